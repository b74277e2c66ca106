/*
 * Checks the printable report made from a week plan and the settings row. WeekReport::of takes
 * over the plan, weekdays, breaks, material texts and display switches; withPrintOptions then
 * overrides some of them for one printout. The other cases fill a report by hand to check how
 * holidays, duties and stickers are read from the plan it holds.
 */
#include "domain/models/week_report.h"

#include "week_fixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace fixtures;

namespace {

EinstellungenRow settings() {
    EinstellungenRow s;
    s.id = u"einstellungen"_s;
    s.stundenProTag = 7;
    // Deliberately untidy input: blanks around numbers are ignored, and the empty part and the "x"
    // are dropped, which leaves 2 and 4.
    s.pausenNachStunden = u" 2, 4,,x"_s;
    s.zeigeSamstag = false;
    s.wocheZeigeInhalt = true;
    s.wocheZeigeHausaufgabe = true;
    s.wocheZeigeMaterial = false;
    s.wocheZeigeDifferenzierung = true;
    s.wocheZeigeSchuelerbeobachtung = false;
    return s;
}

WeekDay dayWith(int weekday, const QList<WeekEntry>& entries) {
    WeekDay day;
    day.weekday = weekday;
    day.entries = entries;
    return day;
}

}  // namespace

TEST(WeekReport, NewReportFromSettings) {
    // One entry with two materials and one with none: the report keys the texts by entry id, adds
    // no key for the second, and materialOf then answers with an empty list.
    WeekEntry withLesson = entry(entryRow(u"e1"_s, 0));
    withLesson.material = {materialRow(u"m1"_s, u"Folie"_s), materialRow(u"m2"_s, u"Würfel"_s)};
    const WeekEntry bare = entry(entryRow(u"e2"_s, 1));
    WeekPlan plan;
    plan.theme = &PlannerTheme::classicDark();
    plan.days = {dayWith(1, {withLesson, bare})};

    const WeekReport report = WeekReport::of(plan, settings());
    EXPECT_EQ(report.weekdays, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(report.periodsPerDay, 7);
    EXPECT_EQ(report.breaksAfter, (QList<int>{2, 4}));
    EXPECT_EQ(report.material, (QHash<QString, QStringList>{{u"e1"_s, {u"Folie"_s, u"Würfel"_s}}}));
    EXPECT_EQ(report.materialOf(withLesson), (QStringList{u"Folie"_s, u"Würfel"_s}));
    EXPECT_TRUE(report.materialOf(bare).isEmpty());
    EXPECT_TRUE(report.showContent);
    EXPECT_TRUE(report.showHomework);
    EXPECT_FALSE(report.showMaterial);
    EXPECT_TRUE(report.showDifferentiation);
    EXPECT_FALSE(report.showObservation);
    EXPECT_EQ(report.style, WeekPrintStyle::styled);
    // A dark theme is swapped for its printable counterpart. Comparing addresses works because
    // printable() hands out the same object on each call.
    EXPECT_EQ(report.theme, &PlannerTheme::classicDark().printable());
    EXPECT_FALSE(report.theme->isDark);
    EXPECT_TRUE(report.hasContent());

    EinstellungenRow withSaturday = settings();
    withSaturday.zeigeSamstag = true;
    EXPECT_EQ(WeekReport::of(plan, withSaturday).weekdays, (QList<int>{1, 2, 3, 4, 5, 6}));
    // A plan without days has no content, whatever the settings switch on.
    EXPECT_FALSE(WeekReport::of(WeekPlan{}, settings()).hasContent());
}

TEST(WeekReport, HolidaysUnderTheBanner) {
    WeekReport report;
    report.weekdays = {1, 2, 3, 4, 5};
    for (int weekday = 1; weekday <= 5; ++weekday) {
        report.plan.holidays.insert(weekday, u"Herbstferien"_s);
        report.plan.schoolHolidays.insert(weekday, u"Herbstferien"_s);
    }
    // This replaces Wednesday's name in the general map while the school holidays still cover the
    // day, so the banner holds and Wednesday gets a label of its own.
    report.plan.holidays.insert(3, u"Allerheiligen"_s);
    EXPECT_EQ(report.holidayBanner(), u"Herbstferien"_s);
    // holidayOn leaves out what the banner already says, so null does not mean a school day;
    // isHoliday is the one to ask for that.
    EXPECT_EQ(report.holidayOn(1), std::nullopt);
    EXPECT_TRUE(report.isHoliday(1));
    EXPECT_EQ(report.holidayOn(3), u"Allerheiligen"_s);
    EXPECT_TRUE(report.hasHolidays());
    // With Wednesday back to the banner's name, no day has anything to add, and hasHolidays turns
    // false although the whole week is free.
    report.plan.holidays.insert(3, u"Herbstferien"_s);
    EXPECT_FALSE(report.hasHolidays()) << "the banner alone names every day";

    // Without the plan's maps the day row's own holiday counts.
    WeekReport dayOnly;
    dayOnly.weekdays = {1, 2, 3, 4, 5};
    WeekDay tuesday = dayWith(2, {});
    tuesday.holiday = u"Reformationstag"_s;
    // Two rows for a five-day week: Monday exists without a holiday, and Thursday and Friday have
    // no row at all. Both situations must read as no holiday, and dayOf gives null for a missing
    // row.
    dayOnly.plan.days = {dayWith(1, {}), tuesday};
    EXPECT_EQ(dayOnly.holidayBanner(), std::nullopt);
    EXPECT_EQ(dayOnly.holidayOn(2), u"Reformationstag"_s);
    EXPECT_TRUE(dayOnly.isHoliday(2));
    EXPECT_FALSE(dayOnly.isHoliday(1));
    EXPECT_FALSE(dayOnly.isHoliday(4));
    EXPECT_TRUE(dayOnly.hasHolidays());
    EXPECT_EQ(dayOnly.dayOf(2)->holiday, u"Reformationstag"_s);
    EXPECT_EQ(dayOnly.dayOf(5), std::nullopt);
}

TEST(WeekReport, DutiesOnPrintedWeekdaysOnly) {
    WeekReport report;
    report.weekdays = {1, 2, 3, 4, 5};
    report.plan.duties = {duty(6, 2, u"Hof"_s), duty(3, 4, u"Aula"_s)};
    EXPECT_FALSE(report.hasDutyAfter(2)) << "a Saturday duty is not printed in a five-day week";
    EXPECT_TRUE(report.hasDutyAfter(4));
    EXPECT_FALSE(report.hasDutyAfter(1));
    // Adding Saturday to the printed weekdays is enough to make the same duty count, so the answer
    // is worked out from the current list.
    report.weekdays.append(6);
    EXPECT_TRUE(report.hasDutyAfter(2));
}

TEST(WeekReport, UsedStickersOncePerKnownKey) {
    const QString party = AppSticker(AppSticker::party).key();
    const QString star = AppSticker(AppSticker::star).key();
    WeekReport report;
    // The second star adds nothing and the unknown key is skipped, so four rows give two stickers.
    report.plan.stickers = {sticker(u"a"_s, star), sticker(u"b"_s, u"gibt-es-nicht"_s), sticker(u"c"_s, party),
                            sticker(u"d"_s, star)};
    EXPECT_EQ(report.usedStickers(), (QList<AppSticker>{AppSticker::star, AppSticker::party}));
    report.plan.stickers = {sticker(u"a"_s, party), sticker(u"b"_s, party), sticker(u"c"_s, u"unbekannt"_s)};
    EXPECT_EQ(report.usedStickers(), (QList<AppSticker>{AppSticker::party}));
}

TEST(WeekReport, PrintOptionsReplaceOnlyWhatIsGiven) {
    WeekReport report = WeekReport::of(WeekPlan{}, settings());
    // The theme is a required argument, while the options in braces may be left out one by one.
    const WeekReport clean = report.withPrintOptions(PlannerTheme::klar(), {.style = WeekPrintStyle::clean});
    EXPECT_EQ(clean.style, WeekPrintStyle::clean);
    EXPECT_EQ(clean.theme, &PlannerTheme::klar());
    // Putting style and theme back gives an equal report, which proves that nothing else was
    // touched.
    EXPECT_EQ(clean.copyWith({.style = report.style, .theme = report.theme}), report);

    // Both switches are flipped against the settings, where content is on and material off.
    // Options not given, including the style, keep the report's values.
    const WeekReport changed =
        report.withPrintOptions(PlannerTheme::classic(), {.showContent = false, .showMaterial = true});
    EXPECT_FALSE(changed.showContent);
    EXPECT_TRUE(changed.showMaterial);
    EXPECT_TRUE(changed.showHomework);
    EXPECT_TRUE(changed.showDifferentiation);
    EXPECT_EQ(changed.style, WeekPrintStyle::styled);
    EXPECT_EQ(changed.breaksAfter, report.breaksAfter);
    EXPECT_EQ(changed.periodsPerDay, report.periodsPerDay);
}
