#pragma once

#include "domain/models/app_sticker.h"
#include "domain/models/value_change.h"
#include "domain/models/week_plan.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The looks of a printed week; never stored.
enum class WeekPrintStyle {
    clean,       // only the grid, for copying
    styled,      // subject colours, handwriting and stickers
    likeScreen,  // additionally the paper tone of the screen
};

// The print options a caller may change on a report; absent options are kept.
struct WeekPrintOptions {
    std::optional<bool> showContent{};
    std::optional<bool> showDifferentiation{};
    std::optional<bool> showHomework{};
    std::optional<bool> showMaterial{};
    std::optional<bool> showObservation{};
    std::optional<WeekPrintStyle> style{};
};

// Everything one printed week needs.
struct WeekReport {
    WeekPlan plan;                       // with holidays when the settings show them
    QList<int> weekdays;                 // 1 to 5, or 1 to 6 with Saturday
    int periodsPerDay = 6;
    QList<int> breaksAfter;              // period numbers followed by a break
    QHash<QString, QStringList> material;  // entry id -> its material texts; entries without material have no key
    bool showHomework = true;
    bool showDifferentiation = false;
    bool showObservation = false;
    bool showMaterial = false;
    WeekPrintStyle style = WeekPrintStyle::styled;
    const PlannerTheme* theme = &PlannerTheme::classic();  // one of the built-in constants, never null
    bool showContent = true;

    struct Changes {
        Change<WeekPlan> plan{};
        Change<QList<int>> weekdays{};
        Change<int> periodsPerDay{};
        Change<QList<int>> breaksAfter{};
        Change<QHash<QString, QStringList>> material{};
        Change<bool> showHomework{};
        Change<bool> showDifferentiation{};
        Change<bool> showObservation{};
        Change<bool> showMaterial{};
        Change<WeekPrintStyle> style{};
        Change<const PlannerTheme*> theme{};
        Change<bool> showContent{};
    };
    WeekReport copyWith(const Changes& changes) const;

    // A new report of the plan under the settings: the styled look in the printable form of the plan's theme.
    static WeekReport of(const WeekPlan& plan, const EinstellungenRow& settings);

    // The first day of the plan with that weekday.
    std::optional<WeekDay> dayOf(int weekday) const;
    // The day's holiday (the plan's, else the day's own), left out when the banner says it.
    std::optional<QString> holidayOn(int weekday) const;
    bool isHoliday(int weekday) const;
    bool hasHolidays() const;
    std::optional<QString> holidayBanner() const;
    bool hasContent() const;
    // A duty in the break after that period on a printed weekday.
    bool hasDutyAfter(int period) const;
    QStringList materialOf(const WeekEntry& entry) const;
    // The stickers of the week, each once in first-seen order; unknown keys skipped.
    QList<AppSticker> usedStickers() const;
    WeekReport withPrintOptions(const PlannerTheme& theme, const WeekPrintOptions& options) const;

    friend bool operator==(const WeekReport&, const WeekReport&) = default;
};
