#pragma once

// The week page's header: month and week line, paging, decorate mode, the display switches, the week's
// theme, printing and deleting. Apart from the page's grid model, so a delivered week re-evaluates none
// of the header's bindings unless what the header shows changed.

#include "data/services/database/tables.h"
#include "platform/state/provider.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <tuple>
#include <vector>

class SnackBarController;

class WeekHeaderModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int week READ week NOTIFY changed)
    Q_PROPERTY(int year READ year NOTIFY changed)
    Q_PROPERTY(QString monthSpan READ monthSpan NOTIFY changed)
    Q_PROPERTY(QString weekLine READ weekLine NOTIFY changed)
    Q_PROPERTY(QString weekLineNarrow READ weekLineNarrow NOTIFY changed)
    Q_PROPERTY(bool decorating READ decorating NOTIFY changed)
    Q_PROPERTY(bool settingsLoaded READ settingsLoaded NOTIFY changed)
    // Their own signal: paging between planned weeks of one theme changes neither.
    Q_PROPERTY(bool hasWeek READ hasWeek NOTIFY weekShownChanged)
    Q_PROPERTY(QString themeKey READ themeKey NOTIFY weekShownChanged)
    Q_PROPERTY(QVariantList displaySwitches READ displaySwitches NOTIFY displaySwitchesChanged)
    Q_PROPERTY(QVariantList themes READ themes CONSTANT)
    Q_PROPERTY(QString lastPrintJob READ lastPrintJob NOTIFY printed)

public:
    explicit WeekHeaderModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    int week() const { return selected_.week; }
    int year() const { return selected_.year; }
    QString monthSpan() const;
    QString weekLine() const { return weekLineOf(false); }
    QString weekLineNarrow() const { return weekLineOf(true); }
    bool decorating() const { return decorating_; }
    bool settingsLoaded() const { return settings_.has_value(); }
    bool hasWeek() const { return weekId_.has_value(); }
    QString themeKey() const { return themeKey_; }
    QVariantList displaySwitches() const;
    QVariantList themes() const;
    QString lastPrintJob() const { return lastPrintJob_; }

    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void goToToday();
    Q_INVOKABLE void setDecorating(bool on);
    Q_INVOKABLE void toggleDisplay(int index);
    Q_INVOKABLE void setTheme(const QString& key);
    Q_INVOKABLE void deleteWeek();  // after the teacher confirmed
    // Builds the week's report and opens the print dialog over `anchor`'s window.
    Q_INVOKABLE void printWeek(QQuickItem* anchor);

    // The texts the header shows for a week.
    static QString monthSpanOf(const DateTime& monday);
    static QString weekLineOf(int week, const DateTime& monday, bool narrow);

signals:
    void changed();
    void weekShownChanged();
    void displaySwitchesChanged();
    void printed();

private:
    QString weekLineOf(bool narrow) const;
    // Emits changed when what the header shows differs from what it was told last.
    void announce();
    SnackBarController* messenger() const;
    void notify(const QString& text);
    void guard(QFuture<void> write);

    state::ProviderContainer* container_ = nullptr;
    std::vector<state::Subscription> subscriptions_;
    SelectedWeekState selected_{};
    std::optional<EinstellungenRow> settings_;
    std::optional<QString> weekId_;
    QString themeKey_;
    bool decorating_ = false;
    using Shown = std::tuple<int, int, bool, bool>;  // week, year, decorating, settings loaded
    Shown shown_{-1, -1, false, false};
    QString lastPrintJob_;
};
