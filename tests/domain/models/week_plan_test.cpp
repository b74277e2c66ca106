/*
 * Checks what a week plan derives from its rows: holiday banner and day labels, the texts and
 * title of an entry, the lanes of a period and the duties of a day. Holiday names come from two
 * maps keyed by weekday, one for any holiday and one for school holidays; the banner is worked out
 * first and then handed to the day labels so that they do not repeat it. Entries choose between
 * their own row and the joined library lesson, subject or special period.
 */
#include "domain/models/week_plan.h"

#include "domain/holidays.h"
#include "week_fixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace fixtures;

namespace {

// Weekdays count from Monday as 1 to Sunday as 7, and the banner looks at just the days passed to
// it.
const QList<int> kMondayToFriday{1, 2, 3, 4, 5};

// Year and week must match the ones the maps were computed for, because dateOf works from the
// plan's own fields while the labels come from the maps.
WeekPlan planWithCalendar(int year, int week, const HolidayCalendar& calendar) {
    WeekPlan plan;
    plan.year = year;
    plan.week = week;
    plan.holidays = weekHolidays(year, week, calendar);
    plan.schoolHolidays = weekSchoolHolidays(year, week, calendar);
    return plan;
}

}  // namespace

TEST(WeekPlanHolidays, BannerAndDayLabelsOfRealWeeks) {
    const HolidayCalendar bayern(Bundesland::bayern);
    // Week 16 of 2025: Osterferien all week, Good Friday inside them.
    const WeekPlan easter = planWithCalendar(2025, 16, bayern);
    // Good Friday has its own name in the general map, yet the banner still stands because the
    // school holidays cover that day too.
    const std::optional<QString> banner = easter.holidayBanner(kMondayToFriday);
    EXPECT_EQ(banner, u"Osterferien"_s);
    EXPECT_EQ(easter.holidayOn(1), u"Osterferien"_s);
    EXPECT_EQ(easter.holidayOn(5), u"Karfreitag"_s);
    // Monday's label equals the banner and is dropped, Friday's differs and stays. Without a
    // banner, as in the third check, Monday has to name the holidays itself.
    EXPECT_EQ(easter.dayHolidayOn(1, banner), std::nullopt);
    EXPECT_EQ(easter.dayHolidayOn(5, banner), u"Karfreitag"_s);
    EXPECT_EQ(easter.dayHolidayOn(1, std::nullopt), u"Osterferien"_s);

    // Week 45: Herbstferien Monday to Friday, an ordinary weekend. With Saturday shown there is no banner.
    const WeekPlan autumn = planWithCalendar(2025, 45, bayern);
    EXPECT_EQ(autumn.holidayBanner(kMondayToFriday), u"Herbstferien"_s);
    EXPECT_EQ(autumn.holidayBanner({1, 2, 3, 4, 5, 6}), std::nullopt);
    EXPECT_EQ(autumn.holidayOn(6), std::nullopt);

    // Week 38: the summer holidays end on Monday; each holiday day keeps its own label.
    const WeekPlan lateSummer = planWithCalendar(2025, 38, bayern);
    // One free day out of five is not enough for a banner, so Monday carries the label and Tuesday
    // has none.
    EXPECT_EQ(lateSummer.holidayBanner(kMondayToFriday), std::nullopt);
    EXPECT_EQ(lateSummer.dayHolidayOn(1, std::nullopt), u"Sommerferien"_s);
    EXPECT_EQ(lateSummer.holidayOn(2), std::nullopt);
    // Dates are UTC midnights counted from the week's Monday: 15 September for day 1, six days
    // later for day 7.
    EXPECT_EQ(lateSummer.dateOf(1), DateTime::utcMidnight(2025, 9, 15));
    EXPECT_EQ(lateSummer.dateOf(7), DateTime::utcMidnight(2025, 9, 21));
}

TEST(WeekPlanHolidays, WithoutCalendarNothingIsNamed) {
    WeekPlan plan;
    plan.year = 2025;
    plan.week = 16;
    EXPECT_EQ(plan.holidayBanner(kMondayToFriday), std::nullopt);
    // Days without an entry in the maps answer with null rather than an empty name.
    for (int weekday = 1; weekday <= 7; ++weekday) EXPECT_EQ(plan.holidayOn(weekday), std::nullopt);
}

TEST(WeekPlanHolidays, HolidaysFromTuesdayOnMakeNoBanner) {
    WeekPlan plan;
    // Monday is left out of both maps, so the five shown days do not agree and the free ones keep
    // their own labels.
    for (int weekday = 2; weekday <= 7; ++weekday) {
        plan.holidays.insert(weekday, u"Osterferien"_s);
        plan.schoolHolidays.insert(weekday, u"Osterferien"_s);
    }
    const std::optional<QString> banner = plan.holidayBanner(kMondayToFriday);
    EXPECT_EQ(banner, std::nullopt);
    EXPECT_EQ(plan.dayHolidayOn(1, banner), std::nullopt);
    EXPECT_EQ(plan.dayHolidayOn(2, banner), u"Osterferien"_s);
    // A public holiday alone never makes a banner.
    WeekPlan feast;
    // Filling just the general map, and asking for that one day alone, shows that the banner
    // depends on the school holidays.
    feast.holidays.insert(3, u"Tag der Deutschen Einheit"_s);
    EXPECT_EQ(feast.holidayBanner({3}), std::nullopt);
}

TEST(WeekPlanHolidays, BannerOfNames) {
    // A banner needs at least one day, a name on each day and the same name throughout. Null on
    // all days is agreement too, but gives no banner.
    const std::optional<QString> h = u"Herbstferien"_s;
    const std::optional<QString> none;
    EXPECT_EQ(holidayBannerOf({}), std::nullopt);
    EXPECT_EQ(holidayBannerOf({h, h, h}), h);
    EXPECT_EQ(holidayBannerOf({h, u"Osterferien"_s}), std::nullopt);
    EXPECT_EQ(holidayBannerOf({h, none}), std::nullopt);
    EXPECT_EQ(holidayBannerOf({none, none}), std::nullopt);
}

// The library lesson's texts count unless the entry keeps its own version (eigeneFassung).
TEST(WeekEntry, TextsFollowEigeneFassung) {
    // Own and library texts differ in every field, so each check reveals its source. The own
    // differentiation is empty on purpose: it must not replace the library text now, nor fall back
    // to it later.
    WochenplanItemRow row = entryRow(u"e"_s, 0);
    row.stundeId = u"s"_s;
    row.eigenerStundeTitle = u"Eigener Titel"_s;
    row.eigenerInhaltText = u"eigener Inhalt"_s;
    row.hausaufgabeText = u"eigene HA"_s;
    row.differenzierungText = u""_s;
    row.schuelerbeobachtungText = u"eigene Beobachtung"_s;
    StundeRow lesson = lessonRow(u"s"_s, u"Bruchrechnung"_s);
    lesson.inhaltText = u"Inhalt der Bibliothek"_s;
    lesson.hausaufgabeText = u"S. 12"_s;
    lesson.differenzierungText = u"Sternchen"_s;
    lesson.schuelerbeobachtungText = u"Beobachtung"_s;

    WeekEntry e = entry(row);
    e.lesson = lesson;
    EXPECT_TRUE(e.usesLibraryLesson());
    EXPECT_EQ(e.subtitle(), u"Bruchrechnung"_s);
    EXPECT_EQ(e.content(), u"Inhalt der Bibliothek"_s);
    EXPECT_EQ(e.homework(), u"S. 12"_s);
    EXPECT_EQ(e.differentiation(), u"Sternchen"_s);
    EXPECT_EQ(e.observation(), u"Beobachtung"_s);

    // Own version: own texts, even empty ones, and the own title as subtitle.
    row.eigeneFassung = true;
    // The lesson stays joined in this copy, so the flag on the row alone makes the entry switch to
    // its own texts.
    const WeekEntry own = e.copyWith({.item = row});
    EXPECT_FALSE(own.usesLibraryLesson());
    EXPECT_EQ(own.subtitle(), u"Eigener Titel"_s);
    EXPECT_EQ(own.content(), u"eigener Inhalt"_s);
    EXPECT_EQ(own.homework(), u"eigene HA"_s);
    EXPECT_EQ(own.differentiation(), u""_s);
    EXPECT_EQ(own.observation(), u"eigene Beobachtung"_s);

    // A library lesson without a title leaves the subtitle to the entry; no lesson means own texts.
    lesson.title = u""_s;
    row.eigeneFassung = false;
    EXPECT_EQ(e.copyWith({.item = row, .lesson = lesson}).subtitle(), u"Eigener Titel"_s);
    // The row still carries the lesson's id, but with no lesson joined there is nothing to read
    // from, and the entry's own content is used.
    const WeekEntry bare = e.copyWith({.lesson = std::nullopt});
    EXPECT_EQ(bare.lesson, std::nullopt);
    EXPECT_EQ(bare.content(), u"eigener Inhalt"_s);
}

TEST(WeekEntry, TitlePrefersSpecialThenOwnThenSubjectThenLesson) {
    // Titles are added from the weakest source to the strongest, and each step must override the
    // one before while the weaker ones remain set.
    WeekEntry e = entry(entryRow(u"e"_s, 0));
    EXPECT_EQ(e.title(), u""_s);
    e.lesson = lessonRow(u"s"_s, u"Bruchrechnung"_s);
    EXPECT_EQ(e.title(), u"Bruchrechnung"_s);
    FachRow subject;
    // The subject counts by being present, not by having a title, so the entry goes blank here
    // although the lesson has one.
    subject.title = u""_s;
    e.subject = subject;
    EXPECT_EQ(e.title(), u""_s) << "a subject, even an untitled one, comes before the lesson";
    e.subject->title = u"Mathematik"_s;
    EXPECT_EQ(e.title(), u"Mathematik"_s);
    e.item.title = u"Mathe"_s;
    EXPECT_EQ(e.title(), u"Mathe"_s);
    // A special period works the other way round from a subject: it has to have a title before it
    // takes over.
    SonderstundeRow special;
    e.special = special;
    EXPECT_EQ(e.title(), u"Mathe"_s) << "an untitled special period does not count";
    e.special->title = u"Wandertag"_s;
    EXPECT_EQ(e.title(), u"Wandertag"_s);
}

TEST(WeekEntry, SubjectOnlyAndClassLevels) {
    WeekEntry e = entry(entryRow(u"e"_s, 0));
    FachRow subject;
    subject.title = u"Sport"_s;
    e.subject = subject;
    EXPECT_TRUE(e.isSubjectOnly());
    EXPECT_EQ(e.title(), u"Sport"_s);
    // Without a class there are no levels; once one is joined, its comma-separated text "3,4"
    // becomes the numbers 3 and 4.
    EXPECT_TRUE(e.classStufen().isEmpty());
    KlasseRow klasse;
    klasse.stufen = u"3,4"_s;
    e.klasse = klasse;
    EXPECT_EQ(e.classStufen(), (QList<int>{3, 4}));

    // The variants below each start from the same subject-only entry and add a single thing, which
    // is enough to end that state. For the library case the id on the row suffices, without a
    // joined lesson.
    WeekEntry special = e;
    special.item.sonderstundeId = u"so"_s;
    EXPECT_FALSE(special.isSubjectOnly());
    WeekEntry titled = e;
    titled.item.eigenerStundeTitle = u"Ballspiele"_s;
    EXPECT_FALSE(titled.isSubjectOnly());
    WeekEntry planned = e;
    planned.item.eigenerInhaltText = u"Zirkel"_s;
    EXPECT_FALSE(planned.isSubjectOnly());
    WeekEntry library = e;
    library.item.stundeId = u"s"_s;
    EXPECT_FALSE(library.isSubjectOnly());
}

TEST(WeekDay, EntriesDoublesAndLanesOfAPeriod) {
    KlasseRow combined;
    combined.stufen = u"3,4"_s;
    // Both entries sit in period 2. This one has no level and stands for the whole class, the next
    // is tied to level 4 of a class that combines 3 and 4.
    WeekEntry whole = entry(entryRow(u"whole"_s, 2));
    WeekEntry four = entry(entryRow(u"four"_s, 2));
    four.item.stufe = 4;
    four.klasse = combined;
    WeekEntry first = entry(entryRow(u"first"_s, 0));
    first.item.isDoppelstunde = true;
    WeekDay day;
    day.entries = {first, whole, four};

    // Entries of a period come back in the order of the day's list, and a free period gives an
    // empty list.
    EXPECT_EQ(day.entriesAt(2), (QList<WeekEntry>{whole, four}));
    EXPECT_TRUE(day.entriesAt(5).isEmpty());
    EXPECT_TRUE(day.isDoubleAt(0));
    EXPECT_FALSE(day.isDoubleAt(2));

    // Whole class first; then one lane per level of the class, level 3 empty.
    const QList<KombiLane<WeekEntry>> lanes = day.lanesAt(2);
    // One lane for the whole class plus one each for levels 3 and 4 makes three. The lane for
    // level 3 holds no item but keeps its level, so the gap stays visible. The size is asserted
    // before the lanes are indexed.
    ASSERT_EQ(lanes.size(), 3);
    EXPECT_EQ(lanes[0].item->item.id, u"whole"_s);
    EXPECT_EQ(lanes[0].stufe, std::nullopt);
    EXPECT_EQ(lanes[1].item, std::nullopt);
    EXPECT_EQ(lanes[1].stufe, 3);
    EXPECT_EQ(lanes[2].item->item.id, u"four"_s);
    EXPECT_EQ(lanes[2].stufe, 4);
}

TEST(WeekPlan, DutiesOfADayLaterRowWins) {
    WeekPlan plan;
    // Monday has two duties after period 2, and the later one, "Eingang", replaces "Hof".
    // Tuesday's duty after the same period must not leak in.
    plan.duties = {duty(1, 2, u"Hof"_s), duty(2, 2, u"Aula"_s), duty(1, 4, u"Halle"_s), duty(1, 2, u"Eingang"_s)};
    const QMap<int, QString> monday = plan.dutiesOn(1);
    EXPECT_EQ(monday, (QMap<int, QString>{{2, u"Eingang"_s}, {4, u"Halle"_s}}));
    EXPECT_TRUE(plan.dutiesOn(3).isEmpty());
    // The plan holds a pointer to the theme, so the theme has to outlive the plan.
    EXPECT_EQ(plan.copyWith({.theme = &PlannerTheme::herbst()}).theme->key, u"herbst"_s);
}
