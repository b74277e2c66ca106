#pragma once

// The year plan's "more" menu and print button: exporting the plan to a file or the clipboard, clearing
// it with undo, printing it. Every action started here goes on after the menu has closed; what it shows afterwards goes through the
// snack-bar host taken at its start, and clearing checks after each wait that the menu button is still
// on screen.

#include "data/services/database/tables.h"
#include "platform/state/provider.h"
#include "ui/features/year_plan/view_models/year_plan_page_model.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>



namespace yearPlanExchange {

// "jahresplan-4b-2025-2026.json"; a class without school year gives "jahresplan-4b-.json".
QString exportName(const KlasseRow& klasse);
// "Jahresplan 4b 2025/2026", without blanks at either end.
QString jobName(const KlasseRow& klasse);

struct Entry {
    QString key;  // "print", "import", "carryOver", "exportFile", "exportCopy", "prompt", "clear"
    QString label;
    QString icon;  // a glyph of the Material icon font
    bool dividerAfter = false;
};
// The menu's entries top to bottom; printing only in a narrow window, where the app bar has no print button.
QList<Entry> entries(bool narrow);

// Writes `bytes` to `path` through a temporary file that replaces the old one only when complete; throws
// with the reason when it cannot, leaving a file that was there as it was.
void writeFile(const QString& path, const QByteArray& bytes);

// The actions; `button` is the menu button (the window of the dialogs, the snack-bar host, "still on screen").
QFuture<void> exportFile(QQuickItem* button, state::ProviderContainer& container, KlasseRow klasse);
QFuture<void> exportCopy(QQuickItem* button, state::ProviderContainer& container, KlasseRow klasse);
QFuture<void> clear(QQuickItem* button, state::ProviderContainer& container, KlasseRow klasse);

// Waits for the class's subjects, plan and the settings, builds the report once and opens the system
// print dialog in A4 landscape; every page format the dialog settles on gets the PDF built for it. A
// class without a start year prints nothing; a failure says "Der Jahresplan konnte nicht gedruckt werden."
QFuture<void> printYearPlan(QQuickItem* context, state::ProviderContainer& container, KlasseRow klasse);

}  // namespace yearPlanExchange

// For the menu's view: the entries, and choosing one for the class the page shows.
class YearPlanExchangeModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(YearPlanPageModel* page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(bool narrow READ narrow WRITE setNarrow NOTIFY changed)
    // Of each entry: key, label, icon, dividerAfter.
    Q_PROPERTY(QVariantList entries READ entryList NOTIFY changed)

public:
    explicit YearPlanExchangeModel(QObject* parent = nullptr) : QObject(parent) {}
    void classBegin() override {}
    void componentComplete() override;
    void setContainer(state::ProviderContainer* container) { container_ = container; }

    YearPlanPageModel* page() const { return page_; }
    void setPage(YearPlanPageModel* page);
    bool narrow() const { return narrow_; }
    void setNarrow(bool narrow);
    QVariantList entryList() const;

    // Starts the entry's action for the page's class; the menu does not wait for it.
    Q_INVOKABLE void choose(QQuickItem* button, const QString& key);

signals:
    void changed();
    // An action has ended (done, cancelled or failed), for tests.
    void settled(const QString& key);

private:
    state::ProviderContainer* container_ = nullptr;
    QPointer<YearPlanPageModel> page_;
    bool narrow_ = false;
};
