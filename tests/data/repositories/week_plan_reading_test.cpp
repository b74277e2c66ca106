/*
 * Checks how stored week rows turn into a loaded plan, into names and into lesson placements. Most
 * tests build rows through the fixture, bend some of them with direct updates, then load and
 * compare. Removal is a deletedAt stamp, so many cases leave a row in the table and check whether
 * reading still shows it. Two tests also guard the cost and the timing of reads: one counts SQL
 * statements, the other counts the deliveries of a live query after each write.
 */
#include "data/repositories/live_stream.h"
#include "data/repositories/query_support.h"
#include "data/services/database/week_twins.h"
#include "week_plan_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// Keeps the loaded order, so callers can check sorting as well as membership.
QStringList idsOf(const WeekDay& day) {
    QStringList out;
    for (const auto& e : day.entries) out << e.item.id;
    return out;
}

QStringList materialOf(const WeekEntry& e) {
    QStringList out;
    for (const auto& m : e.material) out << m.material;
    return out;
}

}  // namespace

// Starts each test with an empty week 3 of 2025, which the default arguments of add and load refer
// to.
class WeekReadingTest : public WeekPlanFixture {
protected:
    void SetUp() override {
        WeekPlanFixture::SetUp();
        createWeek();
    }
    // The text is "M " plus the id, so item "a" reads "M a" in the expected lists. Lesson and
    // entry are the two possible owners; the calls set one and leave the other null.
    void material(const QString& id, std::optional<QString> lesson, std::optional<QString> entry, qint64 sortIndex,
                  bool removed = false) {
        job([=, this](sql::Session& s) {
            s.insert(MaterialItemsCompanion::insert(id, *now,
                                                    {.deletedAt = removed ? std::optional(*now) : std::nullopt,
                                                     .stundeId = lesson,
                                                     .wochenplanItemId = entry,
                                                     .material = u"M "_s + id,
                                                     .sortIndex = sortIndex}));
        });
    }
    // Takes the difference of a running counter, so f must wait for its database work to finish;
    // load does, through await.
    quint64 statementsOf(const std::function<void()>& f) {
        const quint64 before = db().statementCount();
        f();
        return db().statementCount() - before;
    }
};

// Builds one week that mixes live, removed, shared and missing rows, then checks each part of the
// plan against it.
TEST_F(WeekReadingTest, AssemblesDaysEntriesLibraryRowsAndMaterial) {
    // Added first but placed at position 4, so it comes last only if the load sorts by position
    // and not by insertion.
    const QString late = add(1, 4, std::nullopt, kWeek, u"st1"_s);
    const QString laneA = add(1, 1, 3, kWeek, u"st1"_s);  // two entries of one lesson, parallel lanes
    const QString laneB = add(1, 1, 4);
    const QString removed = add(1, 2);
    const QString own = add(2, 0, std::nullopt, kWeek, u"st2"_s);
    const QString hiddenDay = add(3, 0);
    await(repository().removeEntry(removed));
    // Tuesday's entry shows its own version, yet lists the library lesson's material; the lesson is removed.
    update(WochenplanItemsCompanion{.eigeneFassung = true}, own);
    // The lesson is removed after the entry took it up; the plan must still show it, with its
    // deletedAt set.
    update(StundenCompanion{.deletedAt = *now}, u"st2"_s);
    update(WochenplanTageCompanion{.deletedAt = *now}, u"wochenplan-2025-03_tag3"_s);
    // The sort indexes run against the insertion order: "b" with 1 must come before "a" with 2.
    // The removed item has 0 and would lead the list if it were shown.
    material(u"a"_s, u"st1"_s, std::nullopt, 2);
    material(u"b"_s, u"st1"_s, std::nullopt, 1);
    material(u"gone"_s, u"st1"_s, std::nullopt, 0, true);
    material(u"c"_s, std::nullopt, laneB, 0);
    material(u"d"_s, u"st2"_s, std::nullopt, 0);
    material(u"e"_s, std::nullopt, own, 0);  // an entry with a lesson does not list material of its own
    // One live sticker stands beside a removed one, and the only duty is removed, so the plan must
    // hold one sticker and no duties.
    job([this](sql::Session& s) {
        s.insert(StickerCompanion::insert(u"s1"_s, *now, kWeek, u"star"_s));
        s.insert(StickerCompanion::insert(u"s2"_s, *now, kWeek, u"heart"_s, {.deletedAt = *now}));
        s.insert(WochenplanAufsichtenCompanion::insert(u"a2"_s, *now, kWeek, 2, 2, {.deletedAt = *now}));
    });
    update(WochenplaeneCompanion{.plannerTheme = u"halloween"_s}, kWeek);

    const auto plan = load();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->theme->key, u"halloween"_s);
    ASSERT_EQ(plan->days.size(), 2);  // Wednesday's day row is removed, with it its live entry
    const QStringList monday = idsOf(plan->days[0]);
    ASSERT_EQ(monday.size(), 3);
    EXPECT_EQ(monday.last(), late);  // by period
    // Both lanes share position 1, so their order is left open and only membership is checked.
    EXPECT_TRUE(monday.mid(0, 2).contains(laneA) && monday.mid(0, 2).contains(laneB));
    EXPECT_FALSE(monday.contains(removed));
    EXPECT_FALSE(idsOf(plan->days[1]).contains(hiddenDay));

    // Two of Monday's entries share lesson st1 and must both list its material; the third has no
    // lesson and lists its own item "c".
    for (const WeekEntry& e : plan->days[0].entries) {
        EXPECT_EQ(e.subject->title, u"Mathe"_s);
        EXPECT_EQ(e.klasse->title, u"5a"_s);
        EXPECT_EQ(e.special, std::nullopt);
        if (e.item.stundeId) {
            EXPECT_EQ(e.lesson->title, u"Brüche 1"_s);
            EXPECT_EQ(materialOf(e), (QStringList{u"M b"_s, u"M a"_s}));
        } else {
            EXPECT_EQ(e.lesson, std::nullopt);
            EXPECT_EQ(materialOf(e), QStringList{u"M c"_s});
        }
    }
    const WeekEntry& tuesday = plan->days[1].entries.at(0);
    ASSERT_TRUE(tuesday.lesson);
    EXPECT_TRUE(tuesday.lesson->deletedAt.has_value());
    EXPECT_EQ(materialOf(tuesday), QStringList{u"M d"_s});

    ASSERT_EQ(plan->stickers.size(), 1);
    EXPECT_EQ(plan->stickers[0].id, u"s1"_s);
    EXPECT_TRUE(plan->duties.isEmpty());
    EXPECT_TRUE(plan->holidays.isEmpty());
    EXPECT_EQ(plan->days[0].holiday, std::nullopt);

    // An unknown theme key reads as the classic theme; ids that name no library row leave the field empty.
    update(WochenplaeneCompanion{.plannerTheme = u"neon"_s}, kWeek);
    job([](sql::Session& s) { s.exec(u"PRAGMA foreign_keys = OFF"_s); });
    update(WochenplanItemsCompanion{.fachId = u"weg"_s, .sonderstundeId = u"nirgends"_s}, late);
    job([](sql::Session& s) { s.exec(u"PRAGMA foreign_keys = ON"_s); });
    const auto again = load();
    EXPECT_EQ(again->theme->key, u"classic"_s);
    const WeekEntry& dangling = again->days[0].entries.last();
    EXPECT_EQ(dangling.item.id, late);
    EXPECT_EQ(dangling.subject, std::nullopt);
    EXPECT_EQ(dangling.special, std::nullopt);
}

// Holidays belong to the week itself and must be there before any day row exists; a week without a
// row gives no plan at all.
TEST_F(WeekReadingTest, AWeekWithoutDaysStillHasItsHolidaysAndNoRowGivesNone) {
    createWeek(std::nullopt, false, 2);  // 6 to 12 January 2025
    const auto plan = load(2, HolidayCalendar(Bundesland::bayern));
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->days.isEmpty());
    // Keys are weekdays: 6 January 2025 is a Monday, hence 1. The day is a public holiday yet not
    // a school holiday, so the two maps must stay separate.
    EXPECT_EQ(plan->holidays.value(1), u"Heilige Drei Könige"_s);
    EXPECT_FALSE(plan->schoolHolidays.contains(1));
    EXPECT_EQ(plan->holidays, weekHolidays(2025, 2, HolidayCalendar(Bundesland::bayern)));
    EXPECT_EQ(plan->schoolHolidays, weekSchoolHolidays(2025, 2, HolidayCalendar(Bundesland::bayern)));

    // Adding an entry brings a day row into being, and only then is there a day to carry the
    // holiday name. Without a calendar the same day has none.
    add(1, 0, std::nullopt, u"wochenplan-2025-02"_s);
    EXPECT_EQ(load(2, HolidayCalendar(Bundesland::bayern))->days[0].holiday, u"Heilige Drei Könige"_s);
    EXPECT_EQ(load(2)->days[0].holiday, std::nullopt);

    EXPECT_EQ(load(30), std::nullopt);
}

// Links are stored backwards, from a continuation to its source. Reading must also follow them
// forwards and pick the earliest live continuation.
TEST_F(WeekReadingTest, ContinuationsPointToTheSourceAndTheEarliestPlacedContinuation) {
    createWeek(std::nullopt, false, 4);
    const QString source = add(1, 0);
    const QString laterSameDay = add(1, 3), earlier = add(1, 2);  // both continue the source
    const QString nextWeek = add(1, 0, std::nullopt, u"wochenplan-2025-04"_s);
    const QString removedDay = add(4, 0);  // continues `earlier`, but its day goes
    // Two entries name the same source, which makes the forward direction ambiguous: positions 3
    // and 2 on the same Monday, with 3 inserted first.
    for (const QString& id : {laterSameDay, earlier}) update(WochenplanItemsCompanion{.fortsetzungVon = source}, id);
    update(WochenplanItemsCompanion{.fortsetzungVon = earlier}, nextWeek);
    update(WochenplanItemsCompanion{.fortsetzungVon = earlier}, removedDay);
    // Thursday 16 January lies before the other continuation on 20 January, so it would win if
    // entries in removed days counted.
    update(WochenplanTageCompanion{.deletedAt = *now}, u"wochenplan-2025-03_tag4"_s);

    const auto plan = load();
    QHash<QString, WeekEntry> byId;
    for (const auto& d : plan->days)
        for (const auto& e : d.entries) byId.insert(e.item.id, e);
    // Weekday 1 of ISO week 3 is Monday 13 January; the date is compared as midnight UTC.
    const LessonPlacement sourceAt{.year = 2025, .week = 3, .date = DateTime::utc(2025, 1, 13), .position = 0};
    EXPECT_EQ(byId[laterSameDay].continuesFrom, sourceAt);
    EXPECT_EQ(byId[earlier].continuesFrom, sourceAt);
    EXPECT_EQ(byId[source].continuesFrom, std::nullopt);
    // Position 2 wins over position 3, though its entry was inserted later.
    EXPECT_EQ(byId[source].continuedIn,
              (LessonPlacement{.year = 2025, .week = 3, .date = DateTime::utc(2025, 1, 13), .position = 2}));
    // Continued in the next week; the continuation in a removed day does not count.
    EXPECT_EQ(byId[earlier].continuedIn, (LessonPlacement{.year = 2025, .week = 4, .date = DateTime::utc(2025, 1, 20)}));
    EXPECT_EQ(byId[laterSameDay].continuedIn, std::nullopt);
}

// The table covers the order in which a name is chosen; the entries after it cover how that name
// joins subject and class.
TEST_F(WeekReadingTest, NameOfContentAndDescribeEntry) {
    const QString sixty(60, u'x');
    // One unit over the limit: the cut keeps 59 units and adds the ellipsis, so the result is 60
    // long again.
    const QString sixtyOne = u"y"_s + sixty;
    const StundeRow lesson{.id = u"st1"_s, .title = u" Brüche "_s};
    const StundeRow untitled{.id = u"st1"_s, .title = u"  "_s};
    struct Case {
        const char* name;
        WochenplanItemRow row;
        std::optional<StundeRow> lesson;
        QString expected;
    };
    // An own version puts its own title first; otherwise the lesson title leads, then the own
    // title, then the first line of the content. Titles are trimmed, and a blank one counts as
    // missing.
    const std::vector<Case> cases = {
        {"own title without lesson", {.eigenerStundeTitle = u" Probe "_s}, std::nullopt, u"Probe"_s},
        {"lesson title over own title", {.eigenerStundeTitle = u"Probe"_s}, lesson, u"Brüche"_s},
        {"own version keeps its title", {.eigenerStundeTitle = u"Probe"_s, .eigeneFassung = true}, lesson, u"Probe"_s},
        {"untitled lesson, own title", {.eigenerStundeTitle = u"Probe"_s}, untitled, u"Probe"_s},
        {"first line of the content", {.eigenerInhaltText = u"  Einstieg \n Arbeit"_s}, untitled, u"Einstieg"_s},
        {"60 code units whole", {.eigenerInhaltText = sixty + u"\nmehr"_s}, std::nullopt, sixty},
        {"61 code units cut", {.eigenerInhaltText = sixtyOne}, std::nullopt, sixtyOne.left(59) + u"…"_s},
        {"nothing at all", {}, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WeekPlanRepository::_nameOfContent(c.row, c.lesson), c.expected);
    }

    // The content name comes first, then a dot and subject with class; without a name the dot goes
    // too.
    const QString withLesson = add(1, 0, std::nullopt, kWeek, u"st3"_s);
    EXPECT_EQ(await(repository().describeEntry(withLesson)), u"Brüche 3 · Mathe 5a"_s);
    const QString bare = add(1, 1);
    EXPECT_EQ(await(repository().describeEntry(bare)), u"Mathe 5a"_s);
    // No subject or class row: the entry's own title stands for the subject; all empty gives "".
    update(WochenplanItemsCompanion{.title = u" Förder "_s, .fachId = std::nullopt, .klasseId = std::nullopt}, bare);
    EXPECT_EQ(await(repository().describeEntry(bare)), u"Förder"_s);
    update(WochenplanItemsCompanion{.title = QString()}, bare);
    EXPECT_EQ(await(repository().describeEntry(bare)), QString());
    await(repository().removeEntry(bare));
    EXPECT_EQ(await(repository().describeEntry(bare)), QString());  // found whether live or removed
    // Only an id with no row at all is an error; a removed entry is still described.
    EXPECT_THROW(await(repository().describeEntry(u"unknown"_s)), repo::StateError);
}

// Sets up equal titles, another class, another week and an entry with only a library title, so
// each filter has something to leave out.
TEST_F(WeekReadingTest, NamesInWeekTakesTheOwnTitlesOfTheDatesIsoWeek) {
    createWeek(std::nullopt, false, 1);  // 30 December 2024 to 5 January 2025
    const QString a = add(1, 0), b = add(2, 0), c = add(3, 0), d = add(1, 0, std::nullopt, u"wochenplan-2025-01"_s);
    const QString otherClass = add(4, 0), lessonOnly = add(5, 0, std::nullopt, kWeek, u"st1"_s);
    // The spaces matter: trimmed, this title equals the one of entry c, so the two must merge into
    // one name.
    update(WochenplanItemsCompanion{.eigenerStundeTitle = u" Probe 2 "_s}, a);
    update(WochenplanItemsCompanion{.eigenerStundeTitle = u"Probe 1"_s}, b);
    update(WochenplanItemsCompanion{.eigenerStundeTitle = u"Probe 2"_s}, c);
    update(WochenplanItemsCompanion{.eigenerStundeTitle = u"Schulaufgabe"_s}, d);
    // The class row must exist before an entry can refer to it.
    job([](sql::Session& s) { s.insert(KlassenCompanion::insert(u"k6"_s, DateTime::utc(2024, 9, 1))); });
    update(WochenplanItemsCompanion{.klasseId = u"k6"_s, .eigenerStundeTitle = u"Andere"_s}, otherClass);

    const QStringList expected{u"Probe 2"_s, u"Probe 1"_s};
    // 19 January 2025 is a Sunday, the last day of ISO week 3; a week counted from Sunday would
    // miss these entries.
    const QStringList sunday = await(repository().namesInWeek(u"mathe"_s, u"k5a"_s, DateTime::utc(2025, 1, 19)));
    // Compared as sets because the order is left open. A set would hide duplicates, so the size is
    // checked as well.
    EXPECT_EQ(QSet<QString>(sunday.begin(), sunday.end()), QSet<QString>(expected.begin(), expected.end()));
    EXPECT_EQ(sunday.size(), 2);  // once each; library lesson titles are not names
    EXPECT_EQ(await(repository().namesInWeek(u"mathe"_s, u"k5a"_s, DateTime::local(2025, 1, 3, 10))),
              QStringList{u"Schulaufgabe"_s});  // 3 January 2025 lies in week 1 of 2025
    EXPECT_TRUE(await(repository().namesInWeek(u"deutsch"_s, u"k5a"_s, DateTime::utc(2025, 1, 15))).isEmpty());
    Q_UNUSED(lessonOnly);
}

// Guards against lookups made per entry: the statement count may depend on which kinds of rows
// occur, not on how many.
TEST_F(WeekReadingTest, LoadWeekRunsABoundedNumberOfStatements) {
    // A week row alone: week, days, stickers, duties, reminders.
    EXPECT_EQ(statementsOf([&] { load(); }), 5u);

    QString previous;
    const auto fill = [&](int entries) {
        for (int i = 0; i < entries; ++i) {
            // Spreads entries over five weekdays and cycles through three lessons: i = 7 gives
            // weekday 3, position 1 and lesson st2.
            const QString id = add(1 + i % 5, i / 5, std::nullopt, kWeek, u"st%1"_s.arg(1 + i % 3));
            if (i % 4 == 0) update(WochenplanItemsCompanion{.sonderstundeId = u"ag"_s}, id);
            // Chains each entry to the one before. The variable outlives a call, so the second
            // fill carries on the same chain.
            if (!previous.isEmpty()) update(WochenplanItemsCompanion{.fortsetzungVon = previous}, id);
            previous = id;
        }
    };
    // Three entries already bring in every kind of lookup: the first has a special lesson, the
    // other two continue their predecessor. From here on more entries must not add statements.
    fill(3);
    const quint64 small = statementsOf([&] { load(); });
    fill(32);
    const quint64 large = statementsOf([&] { load(); });
    EXPECT_EQ(small, large);
    // week, days, entries, stickers, duties, reminders, lessons, material, subjects, classes, specials,
    // the continued sources and the continuations.
    EXPECT_EQ(large, 13u);
}

// Follows one live query through its first delivery, a write to each table, a failing load and the
// recovery from it.
TEST_F(WeekReadingTest, WatchWeekReloadsOnItsTablesOnlyAndGoesOnAfterAnError) {
    Deliveries<std::optional<WeekPlan>> seen;
    // Plans and errors go into one list, so the last element tells the current state of the
    // stream.
    auto query = repository().watchWeek(
        {.week = 3, .year = 2025}, [&](const auto& plan) { seen.values.push_back(AsyncValue<std::optional<WeekPlan>>::data(plan)); },
        [&](std::exception_ptr e) { seen.values.push_back(AsyncValue<std::optional<WeekPlan>>::error(repo::errorMessage(e), e)); });
    // The first plan arrives without any write.
    ASSERT_TRUE(seen.waitForData(1));
    const QString id = add(1, 0);
    ASSERT_TRUE(processEventsUntil([&] { return seen.lastData() && !seen.lastData()->days.isEmpty(); }));
    // Reloads still pending from the entry just added must be used up here, or they would be
    // counted against the first write below.
    drainEvents();

    // A write to each listed table brings exactly one reload; a write to the classes alone none.
    const QString dayId = WeekTwins::dayId(kWeek, 1);
    // The order counts, because the table names are later compared with watchedTables() as a list.
    // Several writes touch rows this week does not use, such as lesson st1 or special lesson ag:
    // the table alone triggers a reload.
    const std::vector<std::pair<QString, std::function<void(sql::Session&)>>> writes = {
        {u"wochenplaene"_s, [](sql::Session& s) { s.update(WochenplaeneCompanion{.plannerTheme = u"classic-dark"_s}, u"id = ?"_s, {kWeek}); }},
        {u"wochenplan_tage"_s, [&](sql::Session& s) { s.update(WochenplanTageCompanion{.notiz = u"Wandertag"_s}, u"id = ?"_s, {dayId}); }},
        {u"wochenplan_items"_s, [&](sql::Session& s) { s.update(WochenplanItemsCompanion{.title = u"Mathe!"_s}, u"id = ?"_s, {id}); }},
        {u"sticker"_s, [this](sql::Session& s) { s.insert(StickerCompanion::insert(u"s1"_s, *now, kWeek, u"super"_s)); }},
        {u"wochenplan_aufsichten"_s,
         [this](sql::Session& s) { s.insert(WochenplanAufsichtenCompanion::insert(u"a1"_s, *now, kWeek, 1, 2)); }},
        {u"wochenplan_merkpunkte"_s, [this](sql::Session& s) { s.insert(WochenplanMerkpunkteCompanion::insert(u"m1"_s, *now, kWeek)); }},
        {u"material_items"_s,
         [this](sql::Session& s) { s.insert(MaterialItemsCompanion::insert(u"mat1"_s, *now, {.stundeId = u"st1"_s})); }},
        {u"stunden"_s, [](sql::Session& s) { s.update(StundenCompanion{.title = u"Brüche kürzen"_s}, u"id = ?"_s, {u"st1"_s}); }},
        {u"faecher"_s, [](sql::Session& s) { s.update(FaecherCompanion{.title = u"Mathematik"_s}, u"id = ?"_s, {u"mathe"_s}); }},
        {u"sonderstunden"_s, [](sql::Session& s) { s.update(SonderstundenCompanion{.title = u"Chor"_s}, u"id = ?"_s, {u"ag"_s}); }},
        {u"klassen"_s, [](sql::Session& s) { s.update(KlassenCompanion{.title = u"5b"_s}, u"id = ?"_s, {u"k5a"_s}); }},
    };
    QStringList listed;
    for (const auto& [table, write] : writes) {
        SCOPED_TRACE(table.toStdString());
        // Class titles appear in the plan, yet their table is not watched, so a change to one
        // shows only with the next reload.
        const bool watched = table != u"klassen"_s;
        if (watched) listed << table;
        const int before = query->deliveries();
        job(write);
        drainEvents();                                        // the change report arrives
        job([](sql::Session& s) { s.exec(u"SELECT 1"_s); });  // after the reload it started
        drainEvents();
        // An exact count catches both a missed reload and a doubled one.
        EXPECT_EQ(query->deliveries(), before + (watched ? 1 : 0));
    }
    EXPECT_EQ(listed, WeekPlanRepository::watchedTables());
    // The reloads bring what was written.
    EXPECT_EQ(seen.lastData()->days[0].entries[0].subject->title, u"Mathematik"_s);
    EXPECT_EQ(seen.lastData()->days[0].note, u"Wandertag"_s);

    // Twin weeks: the load fails with a state error, and the stream tries again with the next write.
    job([this](sql::Session& s) { s.insert(WochenplaeneCompanion::insert(u"twin"_s, *now, 2025, 3)); });
    // A second live row for the same year and week makes the load ambiguous, and the error must
    // reach the stream instead of ending it.
    ASSERT_TRUE(processEventsUntil([&] { return seen.values.back().hasError(); }));
    EXPECT_NE(seen.values.back().errorMessage().indexOf(u"Mehr als eine Zeile"_s), -1);
    // Marking the twin as removed leaves one live row; the same write triggers the reload that
    // succeeds.
    update(WochenplaeneCompanion{.deletedAt = *now}, u"twin"_s);
    ASSERT_TRUE(processEventsUntil([&] { return seen.values.back().hasValue(); }));
    EXPECT_EQ(seen.lastData()->days[0].entries[0].item.id, id);
}

// Tests the placement lookup directly on the database, without loading a week around it.
class PlacementReaderTest : public WeekPlanFixture {
protected:
    PlacementReader reader() { return PlacementReader(db()); }
};

// Removes an entry, a day and a week in turn, since a placement needs all three levels to be live.
TEST_F(PlacementReaderTest, OnlyLiveEntriesInLiveDaysAndWeeksArePlaced) {
    createWeek();
    createWeek(std::nullopt, false, 4);
    const QString monday = add(1, 2, std::nullopt, kWeek, u"st1"_s);
    const QString tuesday = add(2, 0, std::nullopt, kWeek, u"st1"_s);
    const QString removed = add(3, 0, std::nullopt, kWeek, u"st2"_s);
    // This entry and the next stay live themselves; only the day or week above them is removed.
    const QString inRemovedDay = add(4, 0, std::nullopt, kWeek, u"st2"_s);
    const QString inRemovedWeek = add(1, 0, std::nullopt, u"wochenplan-2025-04"_s, u"st3"_s);
    update(WochenplanItemsCompanion{.isDoppelstunde = true}, monday);
    await(repository().removeEntry(removed));
    update(WochenplanTageCompanion{.deletedAt = *now}, u"wochenplan-2025-03_tag4"_s);
    update(WochenplaeneCompanion{.deletedAt = *now}, u"wochenplan-2025-04"_s);

    // The double lesson flag set on the row must come through in the placement.
    EXPECT_EQ(await(reader().forEntry(monday)),
              (LessonPlacement{.year = 2025, .week = 3, .date = DateTime::utc(2025, 1, 13), .position = 2, .isDouble = true}));
    // Removed at any level or unknown, the answer is the same: no placement, and no error.
    for (const QString& id : {removed, inRemovedDay, inRemovedWeek, u"unknown"_s})
        EXPECT_EQ(await(reader().forEntry(id)), std::nullopt);

    // Lessons without a live placement get no key, so st2 and st3 are absent instead of mapped to
    // empty lists.
    const auto byLesson = await(reader().forLessons({u"st1"_s, u"st2"_s, u"st3"_s}));
    EXPECT_EQ(byLesson.size(), 1);
    ASSERT_EQ(byLesson.value(u"st1"_s).size(), 2);  // two placements in one week
    EXPECT_TRUE(await(reader().forLessons({})).isEmpty());

    const quint64 before = db().statementCount();
    // This form takes an open session and so runs inside a job; the one further down is awaited on
    // its own.
    EXPECT_TRUE(job([this](sql::Session& s) { return reader().entries(s, PlacementReader::Condition::in(u"id", {})); }).isEmpty());
    EXPECT_EQ(db().statementCount(), before);  // an empty list asks nothing
    // Three ids are asked for, but the removed entry drops out, which leaves two.
    const auto both = await(reader().entries(PlacementReader::Condition::in(u"id", {monday, tuesday, removed})));
    EXPECT_EQ(both.size(), 2);
}
