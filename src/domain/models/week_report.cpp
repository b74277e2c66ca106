/*
 * Turns a week plan and the settings row into the report a print draws from, and answers questions
 * about that report. The factory copies the plan in and flattens the material texts into a map by
 * entry id, so later lookups need only the report. Holiday names come from one helper and are then
 * compared with the week's banner, so that a day does not repeat it. Changed versions are copies;
 * the report they start from stays as it was.
 */
#include "domain/models/week_report.h"

#include "domain/breaks.h"

WeekReport WeekReport::copyWith(const Changes& changes) const {
    WeekReport copy = *this;
    changes.plan.applyTo(copy.plan);
    changes.weekdays.applyTo(copy.weekdays);
    changes.periodsPerDay.applyTo(copy.periodsPerDay);
    changes.breaksAfter.applyTo(copy.breaksAfter);
    changes.material.applyTo(copy.material);
    changes.showHomework.applyTo(copy.showHomework);
    changes.showDifferentiation.applyTo(copy.showDifferentiation);
    changes.showObservation.applyTo(copy.showObservation);
    changes.showMaterial.applyTo(copy.showMaterial);
    changes.style.applyTo(copy.style);
    changes.theme.applyTo(copy.theme);
    changes.showContent.applyTo(copy.showContent);
    return copy;
}

WeekReport WeekReport::of(const WeekPlan& plan, const EinstellungenRow& settings) {
    WeekReport report;
    report.plan = plan;
    // Weekday 7 is in neither list, so a Sunday row stays in the plan but is not among the printed
    // weekdays.
    report.weekdays = settings.zeigeSamstag ? QList<int>{1, 2, 3, 4, 5, 6} : QList<int>{1, 2, 3, 4, 5};
    report.periodsPerDay = int(settings.stundenProTag);
    // The leading :: is needed: inside this member the plain name finds the field breaksAfter, not
    // the free function.
    report.breaksAfter = ::breaksAfter(settings);
    for (const WeekDay& day : plan.days) {
        for (const WeekEntry& entry : day.entries) {
            if (entry.material.isEmpty()) continue;
            QStringList texts;
            for (const MaterialItemRow& m : entry.material) texts.append(m.material);
            report.material.insert(entry.item.id, texts);
        }
    }
    report.showHomework = settings.wocheZeigeHausaufgabe;
    report.showDifferentiation = settings.wocheZeigeDifferenzierung;
    report.showObservation = settings.wocheZeigeSchuelerbeobachtung;
    report.showMaterial = settings.wocheZeigeMaterial;
    report.style = WeekPrintStyle::styled;
    // The plan copy keeps its own theme. A plan in classic-dark gives report.theme classic, while
    // report.plan.theme stays classic-dark.
    report.theme = &plan.theme->printable();
    report.showContent = settings.wocheZeigeInhalt;
    return report;
}

std::optional<WeekDay> WeekReport::dayOf(int weekday) const {
    for (const WeekDay& day : plan.days)
        if (day.weekday == weekday) return day;
    return std::nullopt;
}

namespace {

// The plan's answer wins. Otherwise the first day row with that weekday decides, even when it has
// no holiday.
std::optional<QString> ownHolidayOf(const WeekReport& report, int weekday) {
    if (std::optional<QString> name = report.plan.holidayOn(weekday)) return name;
    for (const WeekDay& day : report.plan.days)
        if (day.weekday == weekday) return day.holiday;
    return std::nullopt;
}

}  // namespace

std::optional<QString> WeekReport::holidayOn(int weekday) const {
    std::optional<QString> name = ownHolidayOf(*this, weekday);
    const std::optional<QString> banner = holidayBanner();
    // With the banner "Herbstferien", a day of that name gives none, while a day with another name
    // keeps it.
    if (banner && banner == name) return std::nullopt;
    return name;
}

// Ignores the banner, so a day can be a holiday here although holidayOn returns none for it.
bool WeekReport::isHoliday(int weekday) const { return ownHolidayOf(*this, weekday).has_value(); }

// False when the banner already covers each holiday of the printed weekdays; ask holidayBanner as
// well to learn of those.
bool WeekReport::hasHolidays() const {
    for (int weekday : weekdays)
        if (holidayOn(weekday)) return true;
    return false;
}

std::optional<QString> WeekReport::holidayBanner() const { return plan.holidayBanner(weekdays); }

bool WeekReport::hasContent() const {
    for (const WeekDay& day : plan.days)
        if (!day.entries.isEmpty()) return true;
    return false;
}

bool WeekReport::hasDutyAfter(int period) const {
    // The weekday test keeps a Saturday duty from counting in a five-day print.
    for (const WochenplanAufsichtRow& duty : plan.duties)
        if (duty.nachStunde == period && weekdays.contains(int(duty.weekday))) return true;
    return false;
}

// A missing key gives an empty list, so entries without material need no check by the caller.
QStringList WeekReport::materialOf(const WeekEntry& entry) const { return material.value(entry.item.id); }

QList<AppSticker> WeekReport::usedStickers() const {
    QList<AppSticker> out;
    for (const StickerRow& row : plan.stickers) {
        const std::optional<AppSticker> sticker = AppSticker::byKey(row.stickerKey);
        if (sticker && !out.contains(*sticker)) out.append(*sticker);
    }
    return out;
}

WeekReport WeekReport::withPrintOptions(const PlannerTheme& newTheme, const WeekPrintOptions& options) const {
    WeekReport copy = *this;
    // Only the address is kept, so the theme must outlive the copy. Unlike in the factory, a dark
    // theme is not swapped for its light twin here.
    copy.theme = &newTheme;
    copy.showContent = options.showContent.value_or(showContent);
    copy.showDifferentiation = options.showDifferentiation.value_or(showDifferentiation);
    copy.showHomework = options.showHomework.value_or(showHomework);
    copy.showMaterial = options.showMaterial.value_or(showMaterial);
    copy.showObservation = options.showObservation.value_or(showObservation);
    copy.style = options.style.value_or(style);
    return copy;
}
