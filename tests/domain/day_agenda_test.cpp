#include "domain/day_agenda.h"

#include "models/week_fixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace fixtures;

namespace {

DateTime day(int month, int d) { return DateTime::local(2025, month, d); }

WeekEntry at(const QString& id, int position, bool isDouble = false, std::optional<qint64> stufe = std::nullopt) {
    WeekEntry e = entry(entryRow(id, position));
    e.item.isDoppelstunde = isDouble;
    e.item.stufe = stufe;
    return e;
}

// "L0", "L1x2" (a double lesson), "B" or "B:Hof" per item; lesson entries as "L0[a,b]" when more than one.
QStringList describe(const QList<AgendaItem>& agenda) {
    QStringList out;
    for (const AgendaItem& item : agenda) {
        if (const auto* lesson = std::get_if<AgendaLesson>(&item)) {
            QString text = u"L"_s + QString::number(lesson->period);
            if (lesson->span == 2) text += u"x2"_s;
            if (lesson->entries.size() > 1) {
                QStringList ids;
                for (const WeekEntry& e : lesson->entries) ids << e.item.id;
                text += u'[' + ids.join(u',') + u']';
            }
            out << text;
        } else {
            const auto& pause = std::get<AgendaBreak>(item);
            out << (pause.name ? u"B:"_s + *pause.name : u"B"_s);
        }
    }
    return out;
}

}  // namespace

TEST(SchoolDays, WeekOfADateInLocalDays) {
    const DateTime wednesday = DateTime::local(2025, 3, 12, 14, 30);
    EXPECT_EQ(schoolDaysOfWeek(wednesday, false), (QList<DateTime>{day(3, 10), day(3, 11), day(3, 12), day(3, 13), day(3, 14)}));
    EXPECT_EQ(schoolDaysOfWeek(wednesday, true).size(), 6);
    EXPECT_EQ(schoolDaysOfWeek(wednesday, true).last(), day(3, 15));
    // Across a month end.
    EXPECT_EQ(schoolDaysOfWeek(day(4, 2), false).first(), day(3, 31));
}

TEST(SchoolDays, SteppingSkipsTheWeekend) {
    const DateTime friday = day(3, 28);  // summer time starts on Sunday 30 March
    EXPECT_EQ(schoolDayAt(friday, 1, false), day(3, 31));
    EXPECT_EQ(schoolDayAt(friday, 1, true), day(3, 29));
    EXPECT_EQ(schoolDayAt(day(3, 31), -1, false), friday);
    EXPECT_EQ(schoolDayAt(day(3, 31), -1, true), day(3, 29));
    EXPECT_EQ(schoolDayAt(day(3, 24), 5, false), day(3, 31));
    EXPECT_EQ(schoolDayAt(day(3, 24), -3, false), day(3, 19));
    // n = 0 keeps the time of day; a step lands on 00:00.
    const DateTime afternoon = DateTime::local(2025, 3, 28, 15, 10);
    EXPECT_EQ(schoolDayAt(afternoon, 0, false), afternoon);
    EXPECT_EQ(schoolDayAt(afternoon, 1, false), day(3, 31));

    EXPECT_EQ(schoolDayOffset(friday, day(3, 31), false), 1);
    EXPECT_EQ(schoolDayOffset(day(3, 31), friday, false), -1);
    EXPECT_EQ(schoolDayOffset(friday, friday, false), 0);
    EXPECT_EQ(schoolDayOffset(friday, day(3, 31), true), 2);
    EXPECT_EQ(schoolDayOffset(day(3, 24), day(4, 4), false), 9);
    // A Sunday target ends the count on the Monday beyond it.
    EXPECT_EQ(schoolDayOffset(friday, day(3, 30), false), 1);
}

TEST(DayAgenda, BreaksBetweenLessonsAndDutiesAlways) {
    const QList<WeekEntry> four = {at(u"a"_s, 0), at(u"b"_s, 1), at(u"c"_s, 2), at(u"d"_s, 3)};
    EXPECT_EQ(describe(dayAgenda({2, 4}, {}, four)), (QStringList{u"L0"_s, u"L1"_s, u"B"_s, u"L2"_s, u"L3"_s}));
    // A break after the last lesson shows only with a duty there.
    EXPECT_EQ(describe(dayAgenda({2, 4}, {{4, u"Hof"_s}}, four)),
              (QStringList{u"L0"_s, u"L1"_s, u"B"_s, u"L2"_s, u"L3"_s, u"B:Hof"_s}));
    // A duty before the first lesson comes first; the plain break there is left out.
    const QList<WeekEntry> late = {at(u"c"_s, 2), at(u"d"_s, 3)};
    EXPECT_EQ(describe(dayAgenda({1, 2}, {{1, u"Aula"_s}}, late)), (QStringList{u"B:Aula"_s, u"L2"_s, u"L3"_s}));
    EXPECT_TRUE(dayAgenda({2, 4}, {{2, u"Hof"_s}}, {}).isEmpty());
}

TEST(DayAgenda, DoubleLessonAndCombinedClass) {
    // A double lesson at position 1 holds the break after period 2 inside; the break follows it.
    EXPECT_EQ(describe(dayAgenda({2}, {}, {at(u"d"_s, 1, true)})), (QStringList{u"L1x2"_s, u"B"_s}));
    // Parts of a combined class: whole class first, then by level; one double entry makes the period double.
    const QList<WeekEntry> parts = {at(u"four"_s, 3, false, 4), at(u"three"_s, 3, true, 3), at(u"whole"_s, 3)};
    EXPECT_EQ(describe(dayAgenda({}, {}, parts)), (QStringList{u"L3x2[whole,three,four]"_s}));
}

// A school day: Mathe with its library lesson's material, a double Sport period with its own, the break
// duty after period 2, and Mathe again later with the same library lesson.
TEST(DayAgenda, SchoolDayWithDoubleDutyAndMergedMaterial) {
    const MaterialItemRow folie = materialRow(u"m-folie"_s, u"Folie"_s);
    const MaterialItemRow zirkel = materialRow(u"m-zirkel"_s, u"Zirkel"_s);
    const MaterialItemRow ball = materialRow(u"m-ball"_s, u"Bälle"_s);
    WeekEntry mathe = at(u"mathe"_s, 0);
    mathe.item.stundeId = u"s-geo"_s;
    mathe.material = {folie, zirkel};
    WeekEntry sport = at(u"sport"_s, 1, true);
    sport.material = {ball};
    WeekEntry matheAgain = at(u"mathe2"_s, 4);
    matheAgain.item.stundeId = u"s-geo"_s;
    matheAgain.material = {folie, zirkel};
    const WeekEntry deutsch = at(u"deutsch"_s, 3);

    WeekPlan plan;
    plan.duties = {duty(2, 2, u"Pausenhof"_s), duty(3, 4, u"Aula"_s)};
    const QList<WeekEntry> entries = {matheAgain, deutsch, mathe, sport};  // as a caller may hand them

    EXPECT_EQ(describe(dayAgenda({2, 4}, plan.dutiesOn(2), entries)),
              (QStringList{u"L0"_s, u"L1x2"_s, u"B:Pausenhof"_s, u"L3"_s, u"B"_s, u"L4"_s}));

    const QList<DayMaterial> material = dayMaterial(entries);
    ASSERT_EQ(material.size(), 3);
    EXPECT_EQ(material[0].material, folie);
    EXPECT_EQ(material[0].entry.item.id, u"mathe"_s);
    EXPECT_EQ(material[1].material, zirkel);
    EXPECT_EQ(material[1].entry.item.id, u"mathe"_s);
    EXPECT_EQ(material[2].material, ball);
    EXPECT_EQ(material[2].entry.item.id, u"sport"_s);
    EXPECT_TRUE(dayMaterial({deutsch}).isEmpty());
}
