#pragma once

// The break bar's colours and texts, and the results of the break-duty dialog. A duty is a place
// that is given (also an empty one); no place means a plain break.

#include "ui/core/theme/theme_data.h"

#include <QColor>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <QQuickItem>

namespace breakBar {

using Place = std::optional<QString>;

QColor ink(const ThemeData& theme, bool duty);
// The band's pill.
QColor bandFill(const ThemeData& theme, bool duty);
// The compact strip and its ticks.
QColor stripFill(const ThemeData& theme, bool duty);
QColor tickColor(const ThemeData& theme, bool duty);
// "PAUSE", "AUFSICHT" or "AUFSICHT · " and the place as typed.
QString label(const Place& place);
// The ticks' tooltip: "Pause" or "Aufsicht" with " · " and the place, and for an editable bar
// " – Pausenaufsicht eintragen oder ändern".
QString tickTooltip(const Place& place, bool editable);
// "Montag, Pause nach der 3. Stunde".
QString dutyWhen(int weekday, int period);

}  // namespace breakBar

// What the break-duty dialog closed with: `ort` none = "Keine Aufsicht", else the trimmed place.
struct BreakDutyChoice {
    std::optional<QString> ort;
    bool operator==(const BreakDutyChoice&) const = default;
};

// The dialog's answers as they travel through QML: null, {ort: null} or {ort: text}.
namespace breakDutyDialog {
QVariant saved(const QString& typed);
QVariant noDuty();
std::optional<BreakDutyChoice> choiceOf(const QVariant& result);
}  // namespace breakDutyDialog

// Null when cancelled ("Abbrechen", Escape, a tap beside an unchanged dialog).
QFuture<std::optional<BreakDutyChoice>> showBreakDutyDialog(QQuickItem* context, const breakBar::Place& place,
                                                            int period, const QString& note, int weekday);

// `BreakBars` in QML; `place` is null/undefined for no duty, else the place text.
class BreakBars : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit BreakBars(QObject* parent = nullptr) : QObject(parent) {}
    // "band", "rule" or "glow".
    Q_INVOKABLE QString style(const ThemeData& theme) const;
    Q_INVOKABLE QColor ink(const ThemeData& theme, bool duty) const { return breakBar::ink(theme, duty); }
    Q_INVOKABLE QColor bandFill(const ThemeData& theme, bool duty) const { return breakBar::bandFill(theme, duty); }
    Q_INVOKABLE QColor stripFill(const ThemeData& theme, bool duty) const { return breakBar::stripFill(theme, duty); }
    Q_INVOKABLE QColor tickColor(const ThemeData& theme, bool duty) const { return breakBar::tickColor(theme, duty); }
    Q_INVOKABLE bool darkPlanner(const ThemeData& theme) const { return theme.planner.theme().isDark; }
    // Everything above for one theme at once, so a bar asks again only when the theme changes: style,
    // darkPlanner, and under "plain" and "duty" each ink, bandFill, stripFill and tickColor.
    Q_INVOKABLE QVariantMap looks(const ThemeData& theme) const;
    Q_INVOKABLE QString label(const QVariant& place) const { return breakBar::label(placeOf(place)); }
    Q_INVOKABLE QString tickTooltip(const QVariant& place, bool editable) const {
        return breakBar::tickTooltip(placeOf(place), editable);
    }
    Q_INVOKABLE QString dutyWhen(int weekday, int period) const { return breakBar::dutyWhen(weekday, period); }
    Q_INVOKABLE QVariant saved(const QString& typed) const { return breakDutyDialog::saved(typed); }
    Q_INVOKABLE QVariant noDuty() const { return breakDutyDialog::noDuty(); }

    static breakBar::Place placeOf(const QVariant& place);
};
