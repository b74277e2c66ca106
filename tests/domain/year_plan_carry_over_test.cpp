/*
 * Checks how a class's plan for one school year is moved into the next. rows builds artificial
 * years from blocks, SchoolYearStretches cuts a year at its holidays into runs of school weeks,
 * and carryOverPlan gives an entry the same week of the same run in the new year. The result is a
 * YearPlanFile with calendar week references and German notes about entries that were squeezed or
 * left out. SchoolYearCalendar covers the way back, from a week reference to a Monday. The
 * artificial years are counted with weekAt from two fixed start dates.
 */
#include "domain/year_plan_carry_over.h"

#include "domain/iso_week.h"
#include "year_plan_printers.h"

#include <gtest/gtest.h>

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// A school year from a Monday on: blocks of school weeks (empty name) and named holiday blocks.
struct Block {
    // School weeks are marked by an empty string, not a null pointer, because rows reads the first
    // character.
    const char* holiday;
    int weeks;
};

QList<SchoolYearRow> rows(const DateTime& firstMonday, std::initializer_list<Block> blocks) {
    QList<SchoolYearRow> out;
    DateTime monday = firstMonday;
    for (const Block& b : blocks) {
        if (*b.holiday == '\0') {
            for (int i = 0; i < b.weeks; ++i, monday = monday.addDays(7)) out.append(SchoolWeek{monday});
        } else {
            // School weeks become one row each, a holiday block a single row with all its Mondays.
            // Two holiday blocks in succession thus stay two rows with their own names, which the
            // stretch test depends on.
            HolidayWeeks h{s(b.holiday), {}};
            for (int i = 0; i < b.weeks; ++i, monday = monday.addDays(7)) h.mondays.append(monday);
            out.append(h);
        }
    }
    return out;
}

// Both start dates are Mondays in calendar week 38, and neither 2024 nor 2025 has a week 53, so
// week 9 is calendar week 47 in both school years.
const DateTime kOldStart = DateTime::utcMidnight(2024, 9, 16);
const DateTime kNewStart = DateTime::utcMidnight(2025, 9, 15);

// Monday of week `n` (from 0) counted over all rows from the start, holiday weeks included.
DateTime weekAt(const DateTime& start, int n) { return start.addDays(7 * n); }

YearTopic topic(const char* id, const char* fach, const DateTime& from, const DateTime& to) {
    YearTopic t;
    t.id = s(id);
    t.klasseId = s("alt");
    t.fachId = s(fach);
    t.title = s(id);
    t.from = from;
    t.to = to;
    return t;
}

YearDate dated(const char* id, std::optional<QString> fach, const DateTime& week, YearDateKind kind) {
    return {s(id), s("alt"), std::move(fach), week, s(id), kind};
}

// Id first, then title. The plans refer to subjects by id, the resulting file names them by title;
// the id "gone" used below is not in this list and so has no title.
const QList<SubjectRef> kSubjects = {{"m", "Mathe"}, {"d", "Deutsch"}};

int kw(const DateTime& monday) { return isoWeekNumber(monday); }

}  // namespace

TEST(SchoolYearStretches, CutsAtHolidayBlocks) {
    // Counted from 0, weeks 0 and 1 are school, 2 autumn holidays, 3 to 5 school, 6 and 7
    // Christmas, 8 winter holidays, 9 school. The three stretches hold 2, 3 and 1 weeks.
    const SchoolYearStretches year(rows(kOldStart, {{"", 2}, {"Herbstferien", 1}, {"", 3}, {"Weihnachtsferien", 2},
                                                    {"Winterferien", 1}, {"", 1}}));
    ASSERT_EQ(year.stretches.size(), 3);
    EXPECT_EQ(year.stretches[0], (QList<DateTime>{weekAt(kOldStart, 0), weekAt(kOldStart, 1)}));
    EXPECT_EQ(year.stretches[1].size(), 3);
    EXPECT_EQ(year.stretches[2], QList<DateTime>{weekAt(kOldStart, 9)});
    EXPECT_EQ(year.stretchHolidays[0].before, std::nullopt);
    EXPECT_EQ(year.stretchHolidays[0].after, s("Herbstferien"));
    EXPECT_EQ(year.stretchHolidays[1].before, s("Herbstferien"));
    EXPECT_EQ(year.stretchHolidays[1].after, s("Weihnachtsferien"));
    EXPECT_EQ(year.stretchHolidays[2].before, s("Winterferien"));  // two blocks in a row: the second names it
    EXPECT_EQ(year.stretchHolidays[2].after, std::nullopt);
    // A holiday week is filed under the stretch that follows it, so week 2 leads to stretch 1 and
    // week 8 to stretch 2. positionOf then places it in the first week of that stretch.
    EXPECT_EQ(year.holidayStretch.value(weekAt(kOldStart, 2)), 1);
    EXPECT_EQ(year.holidayStretch.value(weekAt(kOldStart, 8)), 2);

    const auto inHoliday = year.positionOf(weekAt(kOldStart, 7));
    ASSERT_TRUE(inHoliday);
    EXPECT_EQ(inHoliday->stretch, 2);
    EXPECT_EQ(inHoliday->week, 0);
    EXPECT_FALSE(year.positionOf(weekAt(kOldStart, -1)));
    EXPECT_FALSE(year.positionOf(weekAt(kOldStart, 10)));
    EXPECT_FALSE(year.positionOf(weekAt(kOldStart, 1).addDays(1)));  // not a Monday

    // Unlike positionOf, at accepts places that the year lacks and falls back to the last week
    // available, with squeezed set. Stretch 1 ends at week 5, its index 2; index 5 lands on the
    // same Monday but squeezed. Stretch 7 does not exist, which gives the last week of the year.
    EXPECT_EQ(year.at({1, 5})->monday, weekAt(kOldStart, 5));
    EXPECT_TRUE(year.at({1, 5})->squeezed);
    EXPECT_FALSE(year.at({1, 2})->squeezed);
    EXPECT_EQ(year.at({7, 0})->monday, weekAt(kOldStart, 9));
    EXPECT_TRUE(year.at({7, 0})->squeezed);
    EXPECT_FALSE(SchoolYearStretches({}).at({0, 0}));
}

TEST(CarryOver, SameHolidayPatternKeepsEveryPlace) {
    // The type deduced here is an initializer_list, which lets one pattern build both years; its
    // elements live as long as pattern does.
    const auto pattern = {Block{"", 3}, Block{"Herbstferien", 1}, Block{"", 4}};
    YearPlan plan;
    plan.topics = {topic("Zahlen", "m", weekAt(kOldStart, 0), weekAt(kOldStart, 5))};
    // The kinds contradict what the first two entries become, so sorting by kind would fail the
    // test. The third entry's subject is unknown, and it turns up in neither list nor in a note.
    plan.dates = {dated("Probe", s("m"), weekAt(kOldStart, 7), YearDateKind::termin),
                  dated("Wandertag", std::nullopt, weekAt(kOldStart, 4), YearDateKind::probe),
                  dated("Verwaist", s("gone"), weekAt(kOldStart, 4), YearDateKind::probe)};

    const YearPlanFile file =
        carryOverPlan(rows(kOldStart, pattern), s("3a"), plan, s("2024/2025"), kSubjects, rows(kNewStart, pattern));
    EXPECT_EQ(file.klasse, s("3a"));
    EXPECT_EQ(file.schuljahr, s("2024/2025"));
    EXPECT_TRUE(file.problems.isEmpty()) << file.problems.join(u'\n').toStdString();
    ASSERT_EQ(file.topics.size(), 1);
    EXPECT_EQ(file.topics[0].fach, s("Mathe"));
    EXPECT_EQ(file.topics[0].from, WeekRef::calendar(kw(weekAt(kNewStart, 0))));
    EXPECT_EQ(file.topics[0].to, WeekRef::calendar(kw(weekAt(kNewStart, 5))));
    // A dated entry with a subject is a test, one without an event, whatever its kind.
    ASSERT_EQ(file.tests.size(), 1);
    EXPECT_EQ(file.tests[0].fach, s("Mathe"));
    EXPECT_EQ(file.tests[0].week, WeekRef::calendar(kw(weekAt(kNewStart, 7))));
    ASSERT_EQ(file.dates.size(), 1);
    EXPECT_EQ(file.dates[0].fach, std::nullopt);
    EXPECT_EQ(file.dates[0].titel, s("Wandertag"));
    EXPECT_EQ(file.subjectIds.value(s("Mathe")), s("m"));
    EXPECT_EQ(file.subjectIds.value(s("Deutsch")), s("d"));
}

TEST(CarryOver, ShorterStretchSqueezesIntoItsLastWeekWithOneNote) {
    // After the autumn holidays the old year has school weeks 4 to 10, the new one 4 to 9, so only
    // the seventh has no counterpart. The first stretch grows from 2 weeks to 3, which needs no
    // note.
    const auto oldRows = rows(kOldStart, {{"", 2}, {"Herbstferien", 2}, {"", 7}, {"Weihnachtsferien", 2}, {"", 3}});
    const auto newRows = rows(kNewStart, {{"", 3}, {"Herbstferien", 1}, {"", 6}, {"Weihnachtsferien", 2}, {"", 3}});
    const DateTime oldLast = weekAt(kOldStart, 10);  // seventh week after the autumn holidays
    YearPlan plan;
    // Both ends move, yet the topic counts once. Together with the topic that spans the squeeze
    // and the dated entry, this makes the 3 entries in the note.
    plan.topics = {topic("both ends moved", "d", oldLast, oldLast),
                   topic("into the holidays", "m", weekAt(kOldStart, 0), weekAt(kOldStart, 2)),
                   topic("spans the squeeze", "m", weekAt(kOldStart, 10), weekAt(kOldStart, 13))};
    plan.dates = {dated("Probe", s("m"), oldLast, YearDateKind::probe)};

    const YearPlanFile file = carryOverPlan(oldRows, s("3a"), plan, std::nullopt, kSubjects, newRows);
    EXPECT_EQ(file.problems, QStringList{s("Die Wochen zwischen Herbstferien und Weihnachtsferien sind dieses "
                                           "Schuljahr 6 statt 7; 3 Einträge rücken in die letzte von ihnen.")});
    ASSERT_EQ(file.topics.size(), 3);
    const int newLast = kw(weekAt(kNewStart, 9));
    EXPECT_EQ(file.topics[0].from, WeekRef::calendar(newLast));
    EXPECT_EQ(file.topics[0].to, WeekRef::calendar(newLast));
    // Ends in the first week after the autumn holidays, at their new place.
    EXPECT_EQ(file.topics[1].from, WeekRef::calendar(kw(weekAt(kNewStart, 0))));
    // Old week 2 is a holiday and counts as stretch 1, week 0. The new autumn holidays are week 3,
    // so that place is now week 4.
    EXPECT_EQ(file.topics[1].to, WeekRef::calendar(kw(weekAt(kNewStart, 4))));
    // The two ends are moved separately: the start is squeezed from 10 to 9, while the end goes
    // from 13 to 12, the first week after the Christmas holidays in each year.
    EXPECT_EQ(file.topics[2].from, WeekRef::calendar(kw(weekAt(kNewStart, 9))));
    EXPECT_EQ(file.topics[2].to, WeekRef::calendar(kw(weekAt(kNewStart, 12))));
    ASSERT_EQ(file.tests.size(), 1);
    EXPECT_EQ(file.tests[0].week, WeekRef::calendar(newLast));
    EXPECT_EQ(file.schuljahr, std::nullopt);
}

TEST(CarryOver, NotesAndTheirWording) {
    // The old school weeks are 0, 1, 3, 4, 6, 7, 9 and 10, the new ones 0, 1, 3, 5 and 6. The new
    // year thus has no fourth stretch, and its second one is a week shorter.
    const auto fourStretches = rows(kOldStart, {{"", 2}, {"Herbstferien", 1}, {"", 2}, {"Weihnachtsferien", 1},
                                                {"", 2}, {"Osterferien", 1}, {"", 2}});
    const auto threeStretches =
        rows(kNewStart, {{"", 2}, {"Herbstferien", 1}, {"", 1}, {"Weihnachtsferien", 1}, {"", 2}});
    const DateTime stretch4 = weekAt(kOldStart, 9);
    const DateTime before = weekAt(kOldStart, -2);
    const DateTime after = weekAt(kOldStart, 12);
    const struct {
        const char* name;
        QList<YearTopic> topics;
        QList<YearDate> dates;
        QStringList problems;
    } cases[] = {
        {"one entry after holidays the new year lacks",
         {topic("a", "m", stretch4, stretch4)},
         {},
         {s("Ein Eintrag liegt nach Ferien, die dieses Schuljahr nicht hat, und rückt ans Ende des Schuljahrs.")}},
        {"several of them",
         {topic("a", "m", stretch4, stretch4)},
         {dated("b", std::nullopt, stretch4, YearDateKind::termin)},
         {s("2 Einträge liegen nach Ferien, die dieses Schuljahr nicht hat, und rücken ans Ende des Schuljahrs.")}},
        {"one entry outside",
         {topic("a", "m", before, before)},
         {},
         {s("Ein Eintrag liegt außerhalb des früheren Schuljahrs und bleibt draußen.")}},
        {"a topic only half inside counts as outside, as does a dated entry",
         {topic("a", "m", before, weekAt(kOldStart, 1)), topic("b", "m", weekAt(kOldStart, 1), after)},
         {dated("c", s("m"), after, YearDateKind::probe)},
         {s("3 Einträge liegen außerhalb des früheren Schuljahrs und bleiben draußen.")}},
        {"squeezes first, in order of first appearance, then the outside line",
         {topic("a", "m", before, before), topic("b", "m", stretch4, stretch4),
          topic("c", "m", weekAt(kOldStart, 4), weekAt(kOldStart, 4))},
         {},
         {s("Ein Eintrag liegt nach Ferien, die dieses Schuljahr nicht hat, und rückt ans Ende des Schuljahrs."),
          s("Die Wochen zwischen Herbstferien und Weihnachtsferien sind dieses Schuljahr 1 statt 2; ein Eintrag "
            "rückt in die letzte von ihnen."),
          s("Ein Eintrag liegt außerhalb des früheren Schuljahrs und bleibt draußen.")}},
        {"a missing subject drops the entry without a note",
         {topic("a", "gone", stretch4, stretch4), topic("b", "gone", before, weekAt(kOldStart, 0))},
         {dated("c", s("gone"), stretch4, YearDateKind::probe)},
         {s("Ein Eintrag liegt außerhalb des früheren Schuljahrs und bleibt draußen.")}},
    };
    for (const auto& c : cases) {
        YearPlan plan;
        plan.topics = c.topics;
        plan.dates = c.dates;
        // The table's last row shows that place is judged before subject: its topic with one end
        // outside is counted although its subject is unknown. The two entries at stretch4 do have
        // a place, so only the subject check drops them, and no squeeze is noted.
        const YearPlanFile file = carryOverPlan(fourStretches, s("3a"), plan, std::nullopt, kSubjects, threeStretches);
        EXPECT_EQ(file.problems, c.problems) << c.name;
    }

    // The last week of the new year takes what lies beyond its stretches.
    YearPlan plan;
    // The notes do not show where an entry lands. The new weeks run from 0 to 6, so the one from
    // old week 9 must end up in week 6.
    plan.topics = {topic("a", "m", stretch4, stretch4)};
    const YearPlanFile file = carryOverPlan(fourStretches, s("3a"), plan, std::nullopt, kSubjects, threeStretches);
    ASSERT_EQ(file.topics.size(), 1);
    EXPECT_EQ(file.topics[0].from, WeekRef::calendar(kw(weekAt(kNewStart, 6))));
}

TEST(CarryOver, StretchNamesAtTheEdgesAndWithoutHolidays) {
    YearPlan plan;
    // Week 3 is the fourth school week in the first two old years below and the second week after
    // the holidays in the third. The wording follows from the sides on which the stretch has
    // holidays: none, after it, before it.
    plan.topics = {topic("a", "m", weekAt(kOldStart, 3), weekAt(kOldStart, 3))};
    EXPECT_EQ(carryOverPlan(rows(kOldStart, {{"", 4}}), s("3a"), plan, std::nullopt, kSubjects,
                            rows(kNewStart, {{"", 3}}))
                  .problems,
              QStringList{s("Die Wochen im Schuljahr sind dieses Schuljahr 3 statt 4; ein Eintrag rückt in die letzte "
                            "von ihnen.")});
    EXPECT_EQ(carryOverPlan(rows(kOldStart, {{"", 4}, {"Herbstferien", 1}, {"", 2}}), s("3a"), plan, std::nullopt,
                            kSubjects, rows(kNewStart, {{"", 2}, {"Herbstferien", 1}, {"", 2}}))
                  .problems,
              QStringList{s("Die Wochen vor den Herbstferien sind dieses Schuljahr 2 statt 4; ein Eintrag rückt in die "
                            "letzte von ihnen.")});
    EXPECT_EQ(carryOverPlan(rows(kOldStart, {{"", 1}, {"Pfingstferien", 1}, {"", 4}}), s("3a"), plan, std::nullopt,
                            kSubjects, rows(kNewStart, {{"", 1}, {"Pfingstferien", 1}, {"", 1}}))
                  .problems,
              QStringList{s("Die Wochen nach den Pfingstferien sind dieses Schuljahr 1 statt 4; ein Eintrag rückt in "
                            "die letzte von ihnen.")});
}

TEST(CarryOver, TopicFieldsLinkAndSubjectIds) {
    const auto pattern = {Block{"", 3}};
    // The topic's own title is empty, so the titel expected below can only come from the link.
    YearTopic linked = topic("", "m", weekAt(kOldStart, 0), weekAt(kOldStart, 1));
    linked.link = YearTopicLink{YearTopicLevel::sequenz, s("node-7"), s("Addition"), s("2 Zahlen"), s("2")};
    YearPlan plan;
    plan.topics = {linked, topic("Lesen", "d", weekAt(kOldStart, 2), weekAt(kOldStart, 2))};
    // Two subjects share the title Mathe. The topic must keep its own id m, while the map by title
    // can hold just one of them.
    const QList<SubjectRef> subjects = {{"m", "Mathe"}, {"d", "Deutsch"}, {"m2", "Mathe"}};

    const YearPlanFile file =
        carryOverPlan(rows(kOldStart, pattern), s("3a"), plan, s("2024/25"), subjects, rows(kNewStart, pattern));
    ASSERT_EQ(file.topics.size(), 2);
    EXPECT_EQ(file.topics[0].titel, s("Addition"));
    EXPECT_EQ(file.topics[0].lernbereich, s("2"));
    EXPECT_EQ(file.topics[0].fachId, s("m"));
    ASSERT_TRUE(file.topics[0].link);
    EXPECT_EQ(file.topics[0].link->id, s("node-7"));
    EXPECT_EQ(file.topics[0].link->level, YearTopicLevel::sequenz);
    EXPECT_EQ(file.topics[1].lernbereich, std::nullopt);
    EXPECT_FALSE(file.topics[1].link);
    EXPECT_EQ(file.topics[1].fachId, s("d"));
    EXPECT_EQ(file.subjectIds.value(s("Mathe")), s("m2"));  // the later subject of one title wins
}

TEST(CarryOver, RealSchoolYearsOfOneState) {
    const auto oldRows = schoolYearRows(2024, Bundesland::bayern);
    const auto newRows = schoolYearRows(2025, Bundesland::bayern);
    const SchoolYearStretches oldYear(oldRows);
    const SchoolYearStretches newYear(newRows);
    // stretches[1] is read below, so the test must stop here if no holidays cut the year.
    ASSERT_GE(oldYear.stretches.size(), 2);
    // The first week after the autumn holidays stays the first week after them.
    YearPlan plan;
    plan.topics = {topic("a", "m", oldYear.stretches[1][0], oldYear.stretches[1][0])};
    const YearPlanFile file = carryOverPlan(oldRows, s("3a"), plan, s("2024/2025"), kSubjects, newRows);
    ASSERT_EQ(file.topics.size(), 1);
    EXPECT_EQ(file.topics[0].from, WeekRef::calendar(kw(newYear.stretches[1][0])));
    EXPECT_EQ(oldYear.stretchHolidays[0].after, newYear.stretchHolidays[0].after);
}

TEST(SchoolYearCalendar, TurnsWeekRefsIntoMondays) {
    // 2025/26: school weeks from 15 September 2025 (KW 38) to 27 July 2026 with holidays in between.
    const SchoolYearCalendar calendar(rows(kNewStart, {{"", 7}, {"Herbstferien", 1}, {"", 36}}), 2025);
    EXPECT_EQ(calendar.startYear(), 2025);
    EXPECT_EQ(calendar.first(), kNewStart);
    EXPECT_EQ(calendar.last(), weekAt(kNewStart, 43));
    const struct {
        WeekRef week;
        std::optional<DateTime> monday;
    } cases[] = {
        {WeekRef::school(1), kNewStart},
        {WeekRef::school(8), weekAt(kNewStart, 8)},  // holiday weeks are not counted
        {WeekRef::school(43), weekAt(kNewStart, 43)},
        {WeekRef::school(44), std::nullopt},
        {WeekRef::calendar(38), kNewStart},
        {WeekRef::calendar(45), DateTime::utcMidnight(2025, 11, 3)},  // a holiday week inside the year
        {WeekRef::calendar(2), DateTime::utcMidnight(2026, 1, 5)},
        {WeekRef::calendar(37), std::nullopt},  // before the first school week in 2025, past the last in 2026
        {WeekRef::calendar(53), std::nullopt},  // 2025 has no week 53, and 2026's lies after the year
    };
    // A school reference counts from 1 and skips holidays: number 7 is week 6, number 8 is week 8.
    // A calendar reference may fall in the start year or the one after, and resolves only if its
    // Monday lies between first and last; holiday weeks are accepted.
    for (const auto& c : cases) EXPECT_EQ(calendar.mondayOf(c.week), c.monday) << c.week.text().toStdString();

    EXPECT_EQ(SchoolYearCalendar({}, 2025).mondayOf(WeekRef::calendar(40)), std::nullopt);
    EXPECT_EQ(SchoolYearCalendar({}, 2025).first(), std::nullopt);

    // 53 Mondays from 1 August 2022 to 31 July 2023: KW 31 occurs twice and resolves to the start year.
    const SchoolYearCalendar longYear(rows(DateTime::utcMidnight(2022, 8, 1), {{"", 53}}), 2022);
    EXPECT_EQ(longYear.mondayOf(WeekRef::calendar(31)), DateTime::utcMidnight(2022, 8, 1));
    EXPECT_EQ(longYear.last(), DateTime::utcMidnight(2023, 7, 31));
}
