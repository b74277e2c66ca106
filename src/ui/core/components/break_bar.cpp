/*
 * Chooses the colours and texts of a break and carries its duty place to and from the dialog. A
 * place has three states throughout: no value is a plain break, an empty string is a duty without
 * a named place, and other text is the place itself. The colours depend on the planner's break
 * style and on whether there is a duty; looks gathers both cases into one map for QML.
 */
#include "ui/core/components/break_bar.h"

#include "l10n/app_localizations.h"
#include "l10n/german_dates.h"
#include "ui/core/components/overlay_launcher.h"

#include <QJSValue>

namespace breakBar {

namespace {

QColor argb(quint32 v) { return QColor::fromRgba(v); }

// A share of 0 gives base and 1 gives over; the alpha is always that of base. With a share of
// 0.15, a channel of 1.0 under 0.2 becomes 0.88.
QColor mix(const QColor& over, double share, const QColor& base) {
    return QColor::fromRgbF(float(base.redF() + (over.redF() - base.redF()) * share),
                            float(base.greenF() + (over.greenF() - base.greenF()) * share),
                            float(base.blueF() + (over.blueF() - base.blueF()) * share), base.alphaF());
}

}  // namespace

// The glow style has one ink for both cases. The band style leaves the switch and takes the inks
// that belong to the container colours used by bandFill and stripFill.
QColor ink(const ThemeData& theme, bool duty) {
    switch (theme.planner.theme().breakStyle) {
    case BreakStyle::glow:
        return argb(theme.planner.theme().breakInk);
    case BreakStyle::rule:
        return duty ? theme.colors.tertiary : theme.planner.ink();
    case BreakStyle::band:
        break;
    }
    return duty ? theme.colors.onTertiaryContainer : theme.colors.onSecondaryContainer;
}

QColor bandFill(const ThemeData& theme, bool duty) {
    if (duty) return theme.colors.tertiaryContainer;
    QColor c = theme.colors.secondaryContainer;
    // Only the plain break is half transparent; a duty returned above with its full colour.
    c.setAlphaF(0.5f);
    return c;
}

QColor stripFill(const ThemeData& theme, bool duty) {
    if (theme.planner.theme().breakStyle == BreakStyle::band)
        return duty ? theme.colors.tertiaryContainer : theme.colors.secondaryContainer;
    // The rule and glow styles have no container fill here: the card's colour is tinted with 15 %
    // of the accent and keeps the card's alpha.
    return mix(duty ? theme.colors.tertiary : ink(theme, false), 0.15, theme.planner.card());
}

QColor tickColor(const ThemeData& theme, bool duty) {
    if (duty) return theme.colors.tertiary;
    // Must come before the last line, where ink would give the band style the text colour meant
    // for a container.
    if (theme.planner.theme().breakStyle == BreakStyle::band) return theme.colors.secondary;
    return ink(theme, false);
}

QString label(const Place& place) {
    if (!place) return QStringLiteral("Pause").toUpper();
    QString text = QStringLiteral("AUFSICHT");
    // Only the fixed word is in capitals; the place stays as typed, as in "AUFSICHT · Hof".
    if (!place->isEmpty()) text += QStringLiteral(" · ") + *place;
    return text;
}

QString tickTooltip(const Place& place, bool editable) {
    QString text = QStringLiteral("Pause");
    if (place) {
        text = QStringLiteral("Aufsicht");
        if (!place->isEmpty()) text += QStringLiteral(" · ") + *place;
    }
    if (editable) text += QStringLiteral(" – ") + AppLocalizations::of().breakDutyTooltip();
    return text;
}

// Weekdays count from 1 for Monday: 3 adds two days and gives 3 January, a Wednesday.
QString dutyWhen(int weekday, int period) {
    // 1 January 2024 was a Monday.
    const QString day = germanDates::weekdayLong(QDate(2024, 1, 1).addDays(weekday - 1));
    return AppLocalizations::of().breakDutyWhen(day, period);
}

}  // namespace breakBar

namespace breakDutyDialog {

// Typing only spaces gives an empty string, which is still a duty; only noDuty writes the null
// that removes it.
QVariant saved(const QString& typed) { return QVariantMap{{QStringLiteral("ort"), typed.trimmed()}}; }

QVariant noDuty() { return QVariantMap{{QStringLiteral("ort"), QVariant::fromValue(nullptr)}}; }

// An empty result means no choice was made, so nothing should change. That differs from a choice
// holding no place, which a map with a null or absent "ort" gives.
std::optional<BreakDutyChoice> choiceOf(const QVariant& result) {
    if (result.metaType().id() != QMetaType::QVariantMap) return std::nullopt;
    const QVariant ort = result.toMap().value(QStringLiteral("ort"));
    if (!ort.isValid() || ort.isNull()) return BreakDutyChoice{std::nullopt};
    return BreakDutyChoice{ort.toString()};
}

}  // namespace breakDutyDialog

QFuture<std::optional<BreakDutyChoice>> showBreakDutyDialog(QQuickItem* context, const breakBar::Place& place,
                                                            int period, const QString& note, int weekday) {
    return openOverlay(context, QStringLiteral("BreakDutyDialog.qml"),
                       {{QStringLiteral("place"), place ? QVariant(*place) : QVariant::fromValue(nullptr)},
                        {QStringLiteral("period"), period},
                        {QStringLiteral("note"), note},
                        {QStringLiteral("weekday"), weekday}})
        .then([](const QVariant& result) { return breakDutyDialog::choiceOf(result); });
}

QString BreakBars::style(const ThemeData& theme) const {
    switch (theme.planner.theme().breakStyle) {
    case BreakStyle::rule:
        return QStringLiteral("rule");
    case BreakStyle::glow:
        return QStringLiteral("glow");
    case BreakStyle::band:
        break;
    }
    return QStringLiteral("band");
}

breakBar::Place BreakBars::placeOf(const QVariant& place) {
    QVariant v = place;
    // A value from QML may arrive wrapped in a QJSValue. It is unwrapped first, since a wrapped
    // null or undefined is itself a valid variant and would pass the check below as a duty.
    if (v.canConvert<QJSValue>() && v.metaType() == QMetaType::fromType<QJSValue>()) v = v.value<QJSValue>().toVariant();
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
}

QVariantMap BreakBars::looks(const ThemeData& theme) const {
    const auto shades = [&theme](bool duty) {
        return QVariantMap{{QStringLiteral("ink"), breakBar::ink(theme, duty)},
                           {QStringLiteral("bandFill"), breakBar::bandFill(theme, duty)},
                           {QStringLiteral("stripFill"), breakBar::stripFill(theme, duty)},
                           {QStringLiteral("tickColor"), breakBar::tickColor(theme, duty)}};
    };
    return {{QStringLiteral("style"), style(theme)},
            {QStringLiteral("darkPlanner"), darkPlanner(theme)},
            {QStringLiteral("plain"), shades(false)},
            {QStringLiteral("duty"), shades(true)}};
}
