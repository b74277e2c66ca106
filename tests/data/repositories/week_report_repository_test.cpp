/*
 * Checks the report built for printing a week: settings and lessons are written first, build()
 * then assembles the report through the repository from the container, and the result is compared
 * field by field. The report combines the week's plan with print options from the settings, so a
 * test changes the settings and builds again to see the effect.
 */
#include "data/repositories/settings_repository.h"
#include "data/repositories/week_report_repository.h"
#include "week_plan_fixture.h"

using namespace Qt::StringLiterals;

class WeekReportTest : public WeekPlanFixture {
protected:
    // The year is fixed at 2025, so a test picks its week by number alone. The result is empty
    // when that week has no plan, so createWeek() has to run before a test dereferences it.
    std::optional<WeekReport> build(int week = 3) {
        return await(container.read(weekReportRepositoryProvider)->build(week, 2025));
    }
    void settings(EinstellungenCompanion changes) { await(container.read(settingsRepositoryProvider)->update(std::move(changes))); }
};

TEST_F(WeekReportTest, AWeekWithoutAPlanGivesNone) {
    // Only week 4 gets a plan, so asking for week 3 also shows that a neighbouring week is not
    // used instead.
    createWeek(std::nullopt, false, 4);
    EXPECT_EQ(build(3), std::nullopt);
    EXPECT_EQ(rowsOf(db().einstellungen()).size(), 1u);  // the settings row was made on the way
}

TEST_F(WeekReportTest, FillsEveryFieldFromThePlanAndTheSettings) {
    // The break list is unsorted and holds a blank and a non-number: "5, 2,x" has to give 5 and 2,
    // with x dropped.
    settings({.stundenProTag = 8, .pausenNachStunden = u"5, 2,x"_s, .zeigeSamstag = true, .wocheZeigeInhalt = false,
              .wocheZeigeMaterial = true, .wocheZeigeDifferenzierung = true});
    createWeek();
    await(repository().setTheme(kWeek, u"classic-dark"_s));
    // Two ids are in play: the material rows refer to the lesson "st1", while the report files
    // them under the id of the plan entry, which add() returns.
    const QString withLesson = add(1, 0, std::nullopt, kWeek, u"st1"_s);
    const QString bare = add(2, 3);
    job([this](sql::Session& s) {
        // Lineal is inserted first but has sort index 1, so Zirkel, which sets none, is expected
        // ahead of it. Being ticked off does not remove Zirkel from the list; the deleted m3 is
        // left out.
        s.insert(MaterialItemsCompanion::insert(u"m1"_s, *now, {.stundeId = u"st1"_s, .material = u"Lineal"_s, .sortIndex = 1}));
        s.insert(MaterialItemsCompanion::insert(u"m2"_s, *now, {.stundeId = u"st1"_s, .material = u"Zirkel"_s, .erledigt = true}));
        s.insert(MaterialItemsCompanion::insert(u"m3"_s, *now, {.deletedAt = *now, .stundeId = u"st1"_s, .material = u"Alt"_s}));
    });

    const WeekReport report = *build();
    EXPECT_EQ(report.plan, *load());
    EXPECT_EQ(report.plan.theme->key, u"classic-dark"_s);  // the plan keeps its own theme
    EXPECT_EQ(report.theme->key, u"classic"_s);            // printed in its light counterpart
    EXPECT_EQ(report.weekdays, (QList<int>{1, 2, 3, 4, 5, 6}));  // Saturday has no day row, yet is shown
    EXPECT_EQ(report.periodsPerDay, 8);
    EXPECT_EQ(report.breaksAfter, (QList<int>{5, 2}));  // a set, in the order written
    EXPECT_EQ(report.material, (QHash<QString, QStringList>{{withLesson, {u"Zirkel"_s, u"Lineal"_s}}}));
    EXPECT_FALSE(report.material.contains(bare));
    // An entry without material has no key in the hash, and materialOf() answers with an empty
    // list for it.
    EXPECT_TRUE(report.materialOf(report.plan.days[1].entries.front()).isEmpty());
    EXPECT_EQ(report.style, WeekPrintStyle::styled);
    EXPECT_FALSE(report.showContent);
    EXPECT_TRUE(report.showHomework);
    EXPECT_TRUE(report.showDifferentiation);
    EXPECT_FALSE(report.showObservation);
    EXPECT_TRUE(report.showMaterial);

    settings({.zeigeSamstag = false});
    EXPECT_EQ(build()->weekdays, (QList<int>{1, 2, 3, 4, 5}));
}

TEST_F(WeekReportTest, HolidaysFollowTheSettingsAndTheState) {
    // Week 25 of 2025: Corpus Christi on Thursday 19 June is a holiday in Hesse, not in Berlin.
    const QString week = createWeek(std::nullopt, false, 25);
    // The lesson on Thursday makes Thursday the first day of the plan, which is why days.front()
    // is compared with the Thursday holiday below.
    add(4, 0, std::nullopt, week);
    struct Case {
        bool shown;
        QString state;
        std::optional<QString> thursday;
    };
    // A state name that is not known, "Atlantis", is expected to give the same result as Hesse.
    for (const Case& c : {Case{false, u"Hessen"_s, std::nullopt}, Case{true, u"Hessen"_s, u"Fronleichnam"_s},
                          Case{true, u"Berlin"_s, std::nullopt}, Case{true, u"Atlantis"_s, u"Fronleichnam"_s}}) {
        SCOPED_TRACE(c.state.toStdString() + (c.shown ? " shown" : " hidden"));
        settings({.bundesland = c.state, .zeigeFeiertage = c.shown});
        const WeekReport report = *build(25);
        // A missing key reads as an empty string here, whereas the day itself holds an optional.
        EXPECT_EQ(report.plan.holidays.value(4), c.thursday.value_or(QString()));
        EXPECT_EQ(report.plan.days.front().holiday, c.thursday);
        if (!c.shown) {
            EXPECT_TRUE(report.plan.holidays.isEmpty() && report.plan.schoolHolidays.isEmpty());
        }
    }
}
