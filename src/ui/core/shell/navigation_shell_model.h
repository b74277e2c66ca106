#pragma once

// The navigation shell around the router's branches: which of the bottom bar, the compact rail or
// the full rail shows, their destinations and selection, and what a selection does.

#include "ui/core/routing/app_routes.h"
#include "ui/core/shell/branch_stack_model.h"

#include <QFont>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

enum class ShellLayout { bottomBar, compactRail, fullRail };

// Below 640 logical pixels a bottom bar; otherwise a compact rail on a phone display, else a full rail.
ShellLayout shellLayoutFor(double width, bool phoneDisplay);

// The text scale of the bottom bar's labels: the current scale, or less so that the widest label
// fits its share of the width (width / count − 8).
double fittedLabelScale(const QStringList& labels, const QFont& font, double currentScale, double maxWidth);

// The width of a rail whose labels stand under the icons: at least 80, and wide enough for the widest
// label (in the selected, heavier weight) with 8 logical pixels on either side.
double railWidthFor(const QStringList& labels, const QFont& font);

// One destination of the shell.
struct ShellDestination {
    int branch;  // -1: "Mehr"
    QString label;
    QString icon;
    QString selectedIcon;
};
const QList<ShellDestination>& shellDestinations();  // the seven, in branch order
// Rail order of the full rail: Wochenplan, Unterricht, Material, Heute, Jahresplan, Stundenplan, Einstellungen.
const QList<int>& fullRailBranches();

class NavigationShellModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
    Q_PROPERTY(int layout READ layoutValue NOTIFY layoutChanged)
    Q_PROPERTY(bool extended READ extended NOTIFY layoutChanged)
    Q_PROPERTY(double barLabelScale READ barLabelScale NOTIFY layoutChanged)
    Q_PROPERTY(double railWidth READ railWidth NOTIFY layoutChanged)
    Q_PROPERTY(double userTextScale READ userTextScale WRITE setUserTextScale NOTIFY layoutChanged)
    Q_PROPERTY(int currentBranch READ currentBranch NOTIFY navigated)
    Q_PROPERTY(int compactSelectedIndex READ compactSelectedIndex NOTIFY navigated)
    Q_PROPERTY(int railSelectedIndex READ railSelectedIndex NOTIFY navigated)
    Q_PROPERTY(QVariantList compactDestinations READ compactDestinations CONSTANT)
    Q_PROPERTY(QVariantList railDestinations READ railDestinations CONSTANT)
    Q_PROPERTY(QVariantList moreDestinations READ moreDestinations CONSTANT)
    Q_PROPERTY(QVariantList branches READ branches CONSTANT)
    Q_PROPERTY(bool error READ error NOTIFY navigated)
    Q_PROPERTY(QString errorLocation READ errorLocation NOTIFY navigated)
    Q_PROPERTY(QString location READ location NOTIFY navigated)

public:
    enum Layout { BottomBar = 0, CompactRail = 1, FullRail = 2 };
    Q_ENUM(Layout)

    explicit NavigationShellModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    // Attaches to a container directly (tests, or when made from C++).
    void attach(state::ProviderContainer& container);

    double availableWidth() const { return width_; }
    void setAvailableWidth(double width);
    double userTextScale() const { return textScale_; }
    void setUserTextScale(double scale);
    ShellLayout layout() const;
    int layoutValue() const { return int(layout()); }
    bool extended() const { return layout() == ShellLayout::fullRail && width_ >= 1200; }
    double barLabelScale() const;
    // 220 when extended; otherwise what the shown destinations' labels need (railWidthFor).
    double railWidth() const;

    int currentBranch() const;
    int compactSelectedIndex() const;
    int railSelectedIndex() const;
    QVariantList compactDestinations() const;
    QVariantList railDestinations() const;
    QVariantList moreDestinations() const;
    QVariantList branches() const;
    bool error() const;
    QString errorLocation() const;
    QString location() const;

    // Bottom bar and compact rail: 0..3 switch branches, 4 ("Mehr") asks the view for the sheet.
    Q_INVOKABLE void selectCompact(int index);
    Q_INVOKABLE void selectRail(int position);
    // Re-selecting the current branch resets it to its first page.
    Q_INVOKABLE void goToBranch(int index);
    // The "Mehr" sheet's result: negative opens the profile, otherwise a branch.
    Q_INVOKABLE void moreChosen(int result);
    Q_INVOKABLE void openProfile();
    Q_INVOKABLE bool pop();
    // A page's back button: refused while the top page holds a back guard.
    Q_INVOKABLE bool back();
    Q_INVOKABLE void push(const QString& location);

    // The title a page shows in its placeholder.
    Q_INVOKABLE QString pageTitle(const QString& page) const;

signals:
    void layoutChanged();
    void navigated();
    void moreRequested();

private:
    void routerChanged();
    bool phoneDisplay() const;

    state::ProviderContainer* container_ = nullptr;
    RouterPtr router_;
    QList<BranchStackModel*> stacks_;
    double width_ = 0;
    double textScale_ = 1.0;
};
