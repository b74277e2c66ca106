/*
 * Checks which topics of a class and subject `loadWeekTopics` returns for a week, with the path of
 * each link, and which lines the strip model shows for that week. The fixture runs a provider
 * container over a temporary SQLite file with a fixed clock. Tests write through the repository or
 * straight into the database and then read back through the loader or the model. The strip follows
 * the database asynchronously, so its test waits for a state after a write instead of reading at
 * once.
 */
#include "await.h"
#include "data/repositories/content_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "data/services/database/database_provider.h"
#include "platform/time/clock.h"
#include "temp_dir.h"
#include "ui/features/year_plan/view_models/week_topics.h"
#include "ui/features/year_plan/view_models/year_plan_strip_model.h"
#include "ui/features/year_plan/view_models/year_plan_view_model.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Monday of the week that the fixture's fixed clock (Wednesday 18 March 2026) lies in.
const DateTime kw12 = DateTime::utcMidnight(2026, 3, 16);

// Two classes of 2025/2026 with subjects, a learning area with a sequence and a unit, and the week KW 12.
class WeekTopicsAndStrip : public ::testing::Test {
protected:
    // Must stay declared before the container: the container's initialiser asks it for the
    // database path, and members are destroyed in reverse order, so the folder outlives the
    // container.
    TempDir dir;
    state::ProviderContainer c{{databaseProviderOverride(dir.file(u"test.sqlite"_s)),
                                clockProvider.overrideWithValue([] { return DateTime::local(2026, 3, 18, 9); })}};

    template <class F>
    auto job(F&& f) {
        // Blocks until the database has run the function, so a write is stored before the next
        // test statement runs.
        return await(c.read(databaseProvider)->run(std::forward<F>(f)));
    }
    YearPlanRepository& plans() { return *c.read(yearPlanRepositoryProvider); }

    void SetUp() override {
        const DateTime t = DateTime::local(2025, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k4"_s, t, {.title = u"4a"_s, .sortIndex = 0, .schuljahr = u"2025/2026"_s, .stufen = u"4"_s}));
            // Has no title, which is what the strip's "–" is tested with.
            s.insert(KlassenCompanion::insert(u"leer"_s, t, {.title = u""_s, .sortIndex = 1, .schuljahr = u"2025/2026"_s, .stufen = u"4"_s}));
            // The one subject with a colour. The strip is expected to write it without its alpha,
            // 0xFFE53935 becoming #e53935; subjects without a colour get the neutral one.
            s.insert(FaecherCompanion::insert(u"de"_s, t, {.title = u"Deutsch"_s, .color = 0xFFE53935, .sortIndex = 0}));
            s.insert(FaecherCompanion::insert(u"ma"_s, t, {.title = u"Mathematik"_s, .sortIndex = 1}));
            s.insert(FaecherCompanion::insert(u"mu"_s, t, {.title = u"Musik"_s, .sortIndex = 2}));
            // Learning area, sequence and unit hang on one another by id (lb, seq, e), so a link
            // to the unit has a path of three titles.
            s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"ma"_s, {.title = u"3 Größen"_s}));
            s.insert(SequenzenCompanion::insert(u"seq"_s, t, u"lb"_s, {.title = u"Längen"_s}));
            s.insert(EinheitenCompanion::insert(u"e"_s, t, u"seq"_s, {.title = u"Meter"_s}));
        });
    }
    // Each topic runs from the week before `kw12` to the week after it, 9 to 23 March, so a query
    // for 30 March must miss it.
    QString topic(const QString& fach, const QString& title, std::optional<ExchangeLink> link = std::nullopt,
                  const QString& klasse = u"k4"_s) {
        return await(plans().addTopic({.fachId = fach, .from = kw12.addDays(-7), .klasseId = klasse, .link = link,
                                       .title = title, .to = kw12.addDays(7)}));
    }
    // The kind follows from the subject: with one the date is a test, without one an appointment.
    QString date(const std::optional<QString>& fach, const QString& title, const QString& klasse = u"k4"_s) {
        return await(plans().addDate({.fachId = fach, .kind = fach ? YearDateKind::probe : YearDateKind::termin,
                                      .klasseId = klasse, .title = title, .week = kw12}));
    }
};

}  // namespace

TEST_F(WeekTopicsAndStrip, WeekTopicsWithThePathsOfTheirLinks) {
    // The order of these calls is the order in which the titles are expected back.
    topic(u"ma"_s, u"Längen messen"_s, ExchangeLink{u"e"_s, YearTopicLevel::einheit});
    topic(u"ma"_s, u"Kopfrechnen"_s);
    // No row has the id "weg", so this link leads nowhere; the topic itself must still be listed.
    topic(u"ma"_s, u"Verschwunden"_s, ExchangeLink{u"weg"_s, YearTopicLevel::sequenz});
    topic(u"ma"_s, u"Andere Klasse"_s, std::nullopt, u"leer"_s);
    struct Case {
        QString fach;
        DateTime monday;
        QStringList titles;
    };
    // A subject without topics, a week after the topics' end (16 March plus 14 days is 30 March),
    // and the week in their middle. The topic of class "leer" may not turn up in the last one.
    for (const auto& c_ : {Case{u"de"_s, kw12, {}}, Case{u"ma"_s, kw12.addDays(14), {}},
                           Case{u"ma"_s, kw12, {u"Längen messen"_s, u"Kopfrechnen"_s, u"Verschwunden"_s}}}) {
        const auto topics = await(loadWeekTopics(c, u"k4"_s, c_.fach, c_.monday));
        QStringList titles;
        for (const auto& t : topics) titles << t.topic.title;
        EXPECT_EQ(titles, c_.titles) << c_.fach.toStdString();
    }
    // The same Monday as a local time instead of UTC midnight must find the same three topics.
    const auto topics = await(loadWeekTopics(c, u"k4"_s, u"ma"_s, DateTime::local(2026, 3, 16)));
    ASSERT_EQ(topics.size(), 3);
    ASSERT_TRUE(topics[0].path);
    QStringList path;
    for (const auto& e : *topics[0].path) path << e.node.title;
    EXPECT_EQ(path, (QStringList{u"3 Größen"_s, u"Längen"_s, u"Meter"_s}));
    EXPECT_FALSE(topics[1].path);  // unlinked
    EXPECT_FALSE(topics[2].path);  // its node is gone
}

TEST_F(WeekTopicsAndStrip, StripLinesShowTestsAndAppointmentsNeverTopics) {
    YearPlanStripModel strip;
    strip.attach(c);
    strip.setMonday(QVariant(u"2026-03-16"_s));
    // Fetches the rows anew on each call, so the waits below see the model's current state and not
    // a copy from the start.
    const auto lines = [&] { return strip.lines()->rows(); };
    const auto settleOn = [&](int count) {
        EXPECT_TRUE(processEventsUntil([&] { return lines().size() == count; })) << lines().size();
        drainEvents();
    };
    // Topics only: no line.
    topic(u"ma"_s, u"Kopfrechnen"_s);
    // That no line appears cannot be waited for as a condition, so the model gets a fixed time in
    // which it could wrongly add one.
    QTest::qWait(200);
    EXPECT_TRUE(strip.empty());

    struct Step {
        const char* what;
        std::function<void()> write;
        QString tests, events;
    };
    // The steps build on one another: each writes on top of what the earlier ones left, and its
    // texts describe the sum. An empty `events` or a null `tests` leaves that column unchecked in
    // its step. "%1" stands for the neutral colour, which is known only at run time.
    const Step steps[] = {
        {"one test", [&] { date(u"ma"_s, u"Probe Längen"_s); },
         u"Proben: <font color=\"#%1\">●</font> Mathematik: <b>Probe Längen</b>"_s, u""_s},
        {"two tests of one subject and one of another, in subject order",
         [&] {
             date(u"ma"_s, u"Kopfrechnen"_s);
             date(u"de"_s, u"Diktat <3"_s);
         },
         u"Proben: <font color=\"#e53935\">●</font> Deutsch: <b>Diktat &lt;3</b>&nbsp;&nbsp;&nbsp;&nbsp;"
         u"<font color=\"#%1\">●</font> Mathematik: <b>Probe Längen, Kopfrechnen</b>"_s,
         u""_s},
        {"an appointment", [&] { date(std::nullopt, u"Wandertag"_s); }, {}, u"Termine: <b>Wandertag</b>"_s},
        {"a hidden subject brings no tests", [&] { await(plans().setHiddenSubjects(u"k4"_s, {u"ma"_s})); },
         u"Proben: <font color=\"#e53935\">●</font> Deutsch: <b>Diktat &lt;3</b>"_s, u"Termine: <b>Wandertag</b>"_s},
    };
    // `name()` yields "#rrggbb"; the first character is cut because the expected texts already
    // contain the "#".
    const QString neutral = strip.colors().outlineVariant.name().mid(1);
    QString tests;
    for (const auto& step : steps) {
        step.write();
        // Waits for the texts and not for the number of lines, which stays at one from the first
        // step on and would be met before the new write has arrived.
        ASSERT_TRUE(processEventsUntil([&] {
            return !lines().isEmpty() && (step.events.isEmpty() || lines()[0].value(u"events"_s).toString().endsWith(step.events)) &&
                   (step.tests.isNull() ||
                    lines()[0].value(u"tests"_s).toString().endsWith(QString(step.tests).replace(u"%1"_s, neutral)));
        })) << step.what << ": " << lines().value(0).value(u"tests"_s).toString().toStdString();
        EXPECT_EQ(lines().size(), 1) << step.what;
        EXPECT_EQ(lines()[0].value(u"title"_s).toString(), u"4a"_s);
    }

    // A class with an appointment and an empty title: "–", its own line after the first, no tests pill.
    date(std::nullopt, u"Ausflug"_s, u"leer"_s);
    // Two lines now: the one of 4a from the steps and the new one.
    settleOn(2);
    EXPECT_EQ(lines()[1].value(u"title"_s).toString(), u"–"_s);
    EXPECT_EQ(lines()[1].value(u"tests"_s).toString(), u""_s);

    // Its tap opens the class at the week.
    strip.open(u"k4"_s);
    // The week comes from the Monday given to the strip as "2026-03-16", which must arrive in the
    // selection as the same instant as `kw12`.
    EXPECT_EQ(c.read(yearPlanSelectionProvider).klasseId, u"k4"_s);
    EXPECT_EQ(c.read(yearPlanSelectionProvider).week, kw12);
}
