/*
 * Tests the state behind the year plan page on two levels. The selection test drives its
 * operations in containers that hold just a fixed clock, while the fixture tests watch class and
 * subject streams over a temporary database. Writes go through job or a repository, and the
 * recorders collect what the streams deliver while events are processed. After a write, a test
 * therefore waits for a condition before it reads the newest value.
 */
#include "await.h"
#include "data/repositories/content_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "data/services/database/database_provider.h"
#include "platform/time/clock.h"
#include "temp_dir.h"
#include "time_zone.h"
#include "ui/features/year_plan/view_models/year_plan_view_model.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The provided value is itself a function, so the override wraps the fixed time in a lambda, which
// keeps its own copy.
state::Override clockAt(DateTime at) {
    return clockProvider.overrideWithValue([at] { return at; });
}

KlasseRow klasse(const QString& id, std::optional<QString> schuljahr) {
    KlasseRow k;
    k.id = id;
    k.schuljahr = std::move(schuljahr);
    return k;
}

// A temporary database with classes and subjects, and the streams the year plan page watches.
class YearPlanStreams : public ::testing::Test {
protected:
    // Must stay declared before c: the container's initializer needs the path, and reverse
    // destruction removes the container before the directory object.
    TempDir dir;
    state::ProviderContainer c{{databaseProviderOverride(dir.file(u"test.sqlite"_s)), clockAt(DateTime::local(2025, 10, 8, 9))}};

    template <class F>
    auto job(F&& f) {
        return await(c.read(databaseProvider)->run(std::forward<F>(f)));
    }
    void SetUp() override {
        const DateTime t = DateTime::local(2025, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k4"_s, t, {.title = u"4a"_s, .sortIndex = 0, .schuljahr = u"2025/2026"_s, .stufen = u"4"_s}));
            s.insert(KlassenCompanion::insert(u"k3"_s, t, {.title = u"3b"_s, .sortIndex = 1, .schuljahr = u"2025/2026"_s, .stufen = u"3"_s}));
            s.insert(KlassenCompanion::insert(u"old"_s, t, {.title = u"2c"_s, .schuljahr = u"2024/2025"_s, .stufen = u"2"_s}));
            // Both Mathematik rows share title and sortIndex and differ by id and grade, so a list
            // shows by id which grades it took in. Musik has no grade and is expected for k4
            // whatever its levels.
            s.insert(FaecherCompanion::insert(u"m3"_s, t, {.title = u"Mathematik"_s, .sortIndex = 0, .klassenstufe = 3}));
            s.insert(FaecherCompanion::insert(u"m4"_s, t, {.title = u"Mathematik"_s, .sortIndex = 0, .klassenstufe = 4}));
            s.insert(FaecherCompanion::insert(u"musik"_s, t, {.title = u"Musik"_s, .sortIndex = 1}));
        });
    }

    // Collects every value a stream delivers.
    template <class T>
    struct Recorder {
        // Loading and error states are stored too, so the size counts deliveries, not lists.
        QList<AsyncValue<T>> values;
        state::Subscription subscription;
        const AsyncValue<T>& last() const { return values.last(); }
        // With n = 2, a lone first delivery is not enough, and neither is a newest value that is
        // still loading.
        bool settled(int n) { return processEventsUntil([&] { return values.size() >= n && !values.last().isLoading(); }); }
    };
    template <class T>
    std::unique_ptr<Recorder<T>> record(const state::Provider<AsyncValue<T>>& p) {
        // The callback holds a raw pointer to the recorder. Heap storage keeps that address valid
        // when the unique_ptr is returned to the test.
        auto r = std::make_unique<Recorder<T>>();
        r->subscription = c.listen<AsyncValue<T>>(p, [rec = r.get()](const AsyncValue<T>& v) { rec->values << v; }, true);
        return r;
    }
    static QStringList ids(const QList<KlasseRow>& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.id;
        return out;
    }
};

}  // namespace

TEST(YearPlanSelectionTest, StartsInTheSchoolYearOfTodayAndChangesByItsOperations) {
    // The school year turns on 1 August in local time. In a zone ahead of UTC, 00:30 that day is
    // still 31 July in UTC, so these times near midnight catch a calculation based on the UTC
    // date.
    for (const auto& [now, year] : {std::pair{DateTime::local(2025, 8, 1, 0, 30), u"2025/2026"_s},
                                    std::pair{DateTime::local(2025, 7, 31, 23, 30), u"2024/2025"_s}}) {
        state::ProviderContainer c({clockAt(now)});
        EXPECT_EQ(c.read(yearPlanSelectionProvider), (YearPlanSelectionState{std::nullopt, year, std::nullopt}));
    }

    // Set before any local time below is built. Midnight on 16 March 2026 in Berlin is 23:00 UTC
    // on 15 March, so merely converting to UTC would miss the expected Monday.
    const ScopedTimeZone berlin("Europe/Berlin");
    state::ProviderContainer c({clockAt(DateTime::local(2025, 10, 8, 9))});
    const DateTime kw12 = DateTime::utcMidnight(2026, 3, 16);
    struct Step {
        const char* what;
        std::function<void()> run;
        YearPlanSelectionState expected;
    };
    // The steps share one container and build on each other, so their order matters: arrived can
    // keep class k and 2025/2026 just because the first step left them there.
    const Step steps[] = {
        {"open a class without school year: the year stays, the week is its UTC Monday",
         [&] { YearPlanSelection::open(c, klasse(u"k"_s, std::nullopt), DateTime::local(2026, 3, 16)); },
         {u"k"_s, u"2025/2026"_s, kw12}},
        {"arrived keeps class and year", [&] { YearPlanSelection::arrived(c); }, {u"k"_s, u"2025/2026"_s, std::nullopt}},
        {"open a class of another year", [&] { YearPlanSelection::open(c, klasse(u"o"_s, u"2024/2025"_s), kw12); },
         {u"o"_s, u"2024/2025"_s, kw12}},
        {"showClass keeps the year and drops the week", [&] { YearPlanSelection::showClass(c, u"p"_s); },
         {u"p"_s, u"2024/2025"_s, std::nullopt}},
        {"showYear forgets the class", [&] {
             // Opens a class with a week first, so that showYear has both to clear.
             YearPlanSelection::open(c, klasse(u"q"_s, u"2024/2025"_s), kw12);
             YearPlanSelection::showYear(c, u"2026/2027"_s);
         },
         {std::nullopt, u"2026/2027"_s, std::nullopt}},
    };
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(c.read(yearPlanSelectionProvider), step.expected) << step.what;
        if (step.expected.week) {
            EXPECT_TRUE(c.read(yearPlanSelectionProvider).week->isUtc()) << step.what;
        }
    }
}

TEST_F(YearPlanStreams, ClassListFollowsEveryWriteToClasses) {
    auto classes = record(yearPlanClassesProvider(u"2025/2026"_s));
    auto older = record(yearPlanClassesProvider(u"2024/2025"_s));
    ASSERT_TRUE(classes->settled(2));
    ASSERT_TRUE(older->settled(2));
    EXPECT_EQ(ids(classes->last().value()), (QStringList{u"k4"_s, u"k3"_s}));

    // Only the hidden subjects change: a new list with the new row.
    const int before = int(classes->values.size());
    // The count was taken before this write, so the wait below cannot be satisfied by an earlier
    // delivery.
    await(c.read(yearPlanRepositoryProvider)->setHiddenSubjects(u"k4"_s, {u"musik"_s}));
    ASSERT_TRUE(processEventsUntil([&] { return classes->values.size() > before; }));
    EXPECT_EQ(classes->last().value().first().jahresplanOhneFaecher, u"musik"_s);

    // Another school year moves the class from one list to the other.
    job([](sql::Session& s) { s.exec(u"UPDATE klassen SET schuljahr = '2024/2025' WHERE id = 'k3'"_s); });
    // Each list is awaited by its own size, as the two streams may deliver in either order.
    // hasValue comes first because the newest entry may carry no list.
    ASSERT_TRUE(processEventsUntil([&] { return classes->last().hasValue() && classes->last().value().size() == 1; }));
    ASSERT_TRUE(processEventsUntil([&] { return older->last().hasValue() && older->last().value().size() == 2; }));
    EXPECT_EQ(ids(older->last().value()), (QStringList{u"old"_s, u"k3"_s}));
}

TEST_F(YearPlanStreams, SubjectListFollowsTheGradeLevelsAndEndsOnAFailure) {
    auto subjects = record(yearPlanSubjectsProvider(u"k4"_s));
    ASSERT_TRUE(subjects->settled(2));
    const auto titles = [&] {
        QStringList out;
        // Joins id and detail, so an empty detail shows as "musik|".
        for (const auto& s : subjects->last().value()) out << s.id + u"|"_s + s.detail;
        return out;
    };
    EXPECT_EQ(titles(), (QStringList{u"musik|"_s, u"m4|"_s}));

    // A second grade level: the subjects of grade 3 join, each grade subject with its grade as detail.
    await(c.read(contentRepositoryProvider)->setStufen(u"k4"_s, {3, 4}));
    ASSERT_TRUE(processEventsUntil([&] { return subjects->last().hasValue() && subjects->last().value().size() == 3; }));
    EXPECT_EQ(titles(), (QStringList{u"musik|"_s, u"m3|3"_s, u"m4|4"_s}));

    // A failing read ends the stream with its error: later writes bring nothing.
    job([](sql::Session& s) { s.exec(u"ALTER TABLE klassen RENAME TO klassen_weg"_s); });
    job([](sql::Session& s) { s.exec(u"UPDATE faecher SET title = 'Mathe' WHERE id = 'm4'"_s); });
    ASSERT_TRUE(processEventsUntil([&] { return subjects->last().hasError(); }));
    const int ended = int(subjects->values.size());
    // Restores the table and writes again, so a stream that was still alive could read
    // successfully and would add a value.
    job([](sql::Session& s) {
        s.exec(u"ALTER TABLE klassen_weg RENAME TO klassen"_s);
        s.exec(u"UPDATE faecher SET title = 'Mathematik' WHERE id = 'm4'"_s);
    });
    drainEvents();
    // A missing delivery has no condition to wait for, so the test allows a fixed time before
    // comparing counts.
    QTest::qWait(200);
    EXPECT_EQ(subjects->values.size(), ended);
}
