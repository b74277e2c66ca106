/*
 * Checks the material lists of lessons and week-plan entries: numbering, ticking, removal, labels,
 * the week's list and the two providers. Tests put rows straight into the table or make them
 * through the repository, call the repository, and read the table back without it. The fixture's
 * clock moves on at each reading while clockNow only looks, so a test calls clockNow right before
 * a write to know the stamp that write gets. Another clock reading between the two would spoil the
 * comparison.
 */
#include "data/repositories/material_repository.h"
#include "week_plan_fixture.h"

using namespace Qt::StringLiterals;

class MaterialTest : public WeekPlanFixture {
protected:
    // The flag picks the column that holds the owner's id: true stands for stundeId, false for
    // wochenplanItemId. The other column stays null.
    static inline const ContentOwner kLesson{u"st1"_s, true};

    void SetUp() override {
        WeekPlanFixture::SetUp();
        createWeek();
        // Each reading is 1001 µs after the one before, so stamps differ in both milliseconds and
        // microseconds, and two readings inside one write would show as two values.
        moveClockOnBy(1001);
    }

    MaterialRepository& material() { return *container.read(materialRepositoryProvider); }
    // Filters by id alone, so removed items are found as well. The row has to exist, since at(0)
    // needs at least one result.
    MaterialItemRow stored(const QString& id) {
        return job([this, id](sql::Session& s) { return s.selectRows(db().materialItems(), u"WHERE id = ?"_s, {id}); }).at(0);
    }
    // An item written straight into the table.
    MaterialItemRow put(const QString& id, const ContentOwner& owner, qint64 sortIndex, std::optional<QString> art = std::nullopt,
                        bool removed = false) {
        // A fixed stamp, earlier than the fixture's starting clock of 13 January 2025 and taken
        // without a clock reading, so a write that stamps the row always shows.
        const DateTime t = DateTime::local(2024, 11, 5, 16, 20, 0, 3, 4);
        MaterialItemRow row{.id = id,
                            .updatedAt = t,
                            .deletedAt = removed ? std::optional(t) : std::nullopt,
                            .material = u"Material "_s + id,
                            .art = std::move(art),
                            .sortIndex = sortIndex};
        (owner.isLesson ? row.stundeId : row.wochenplanItemId) = owner.id;
        job([row](sql::Session& s) { s.insert(row); });
        return row;
    }
    QStringList idsOf(const QList<MaterialItemRow>& rows) {
        QStringList ids;
        for (const auto& row : rows) ids << row.id;
        return ids;
    }
};

// A new item's index is one above the highest among the live items of the same owner, or 0 when
// there are none.
TEST_F(MaterialTest, AddNumbersAfterTheOwnersLiveItems) {
    const DateTime at = clockNow();
    const QString first = await(material().add(u" Zirkel"_s, kLesson));
    // The whole row is compared: the text keeps its leading space, the owner goes into stundeId,
    // and the columns not named here hold their defaults.
    EXPECT_EQ(stored(first), (MaterialItemRow{.id = first, .updatedAt = at, .stundeId = u"st1"_s, .material = u" Zirkel"_s}));

    put(u"b"_s, kLesson, 1);
    put(u"c"_s, kLesson, 4);
    put(u"weg"_s, kLesson, 9, std::nullopt, true);  // removed: does not count
    const QString entry = add(1, 0);
    put(u"fremd"_s, {entry, false}, 20);  // another owner
    // The lesson's live items end at index 4, so the next is 5. Counting them would give 3,
    // including the removed one 10, and including the other owner's 21.
    EXPECT_EQ(stored(await(material().add(u"Lineal"_s, kLesson))).sortIndex, 5);

    // An entry's own list starts at 0, and again at 0 once its only item is removed.
    const ContentOwner own{add(2, 0), false};
    const QString only = await(material().add(u"Folie"_s, own));
    EXPECT_EQ(stored(only).sortIndex, 0);
    EXPECT_EQ(stored(only).wochenplanItemId, own.id);
    EXPECT_EQ(stored(only).stundeId, std::nullopt);
    await(material().remove(only));
    EXPECT_EQ(stored(await(material().add(u"Folie"_s, own))).sortIndex, 0);

    // Two adds in flight at once get indexes of their own.
    auto x = material().add(u"x"_s, own);
    auto y = material().add(u"y"_s, own);
    // Both calls start before either is awaited. The live item at 0 leaves 1 and 2 as the next
    // indexes; which call gets which is open, hence the sets. If the highest index were read in
    // one job and used in another, both items could get 1.
    EXPECT_EQ(QSet<qint64>({stored(await(x)).sortIndex, stored(await(y)).sortIndex}), QSet<qint64>({1, 2}));
}

TEST_F(MaterialTest, TickingMovesMakingOnToCopyingThenDone) {
    const MaterialItemRow made = put(u"m"_s, kLesson, 0, u"erstellen"_s);
    struct Step {
        bool done;
        MaterialItemsCompanion expected;  // the row's columns after the step, apart from updated_at
    };
    // The steps run in order on one row, each from the state the last one left. The first tick
    // changes only the kind, the second sets the done flag. After unticking, one tick is enough,
    // because the kind stays at kopieren and does not go back to erstellen.
    const std::vector<Step> steps = {
        {true, {.erledigt = false, .art = u"kopieren"_s}},   // made now, still to be copied
        {true, {.erledigt = true, .art = u"kopieren"_s}},    // copied: done
        {false, {.erledigt = false, .art = u"kopieren"_s}},  // unticking keeps the kind
        {true, {.erledigt = true, .art = u"kopieren"_s}},
    };
    for (const Step& step : steps) {
        const DateTime at = clockNow();
        await(material().setDone(step.done, u"m"_s));
        // The expected row is built from the row as first written, not from the previous step, so
        // a column changed by accident in an earlier step would show too.
        EXPECT_EQ(stored(u"m"_s), made.copyWith(step.expected).copyWith({.updatedAt = at}));
    }

    // Other kinds, none, and a key that names no kind are done with one tick; the kind stays.
    for (const std::optional<QString>& art : {std::optional(u"besorgen"_s), std::optional(u"kopieren"_s),
                                              std::optional(u"basteln"_s), std::optional<QString>()}) {
        // The kind goes into the id to keep the four rows apart; the one without a kind becomes
        // "k-keine". They share index 1, which does no harm because ticking goes by id.
        const MaterialItemRow row = put(u"k-"_s + art.value_or(u"keine"_s), kLesson, 1, art);
        const DateTime at = clockNow();
        await(material().setDone(true, row.id));
        EXPECT_EQ(stored(row.id), row.copyWith({.updatedAt = at, .erledigt = true}));
    }
}

TEST_F(MaterialTest, RemoveSetArtAndWritesOfRemovedItems) {
    const MaterialItemRow row = put(u"m"_s, kLesson, 0, u"besorgen"_s);
    const MaterialItemRow other = put(u"n"_s, kLesson, 1);
    EXPECT_EQ(idsOf(await(material().loadFor(kLesson))), (QStringList{u"m"_s, u"n"_s}));

    const DateTime removedAt = clockNow();
    await(material().remove(u"m"_s));
    // With a second clock reading, deletedAt and updatedAt would be 1001 µs apart.
    EXPECT_EQ(stored(u"m"_s), row.copyWith({.updatedAt = removedAt, .deletedAt = removedAt}));  // one reading for both
    EXPECT_EQ(idsOf(await(material().loadFor(kLesson))), QStringList{u"n"_s});

    // A removed item is still written when named.
    const DateTime doneAt = clockNow();
    await(material().setDone(true, u"m"_s));
    // Ticking does not bring the item back: deletedAt keeps the time of the removal while
    // updatedAt moves on.
    EXPECT_EQ(stored(u"m"_s), row.copyWith({.updatedAt = doneAt, .deletedAt = removedAt, .erledigt = true}));

    const DateTime noKindAt = clockNow();
    await(material().setArt(std::nullopt, u"n"_s));
    EXPECT_EQ(stored(u"n"_s), other.copyWith({.updatedAt = noKindAt, .art = std::nullopt}));
    const DateTime kindAt = clockNow();
    await(material().setArt(MaterialArt::erstellen, u"n"_s));
    EXPECT_EQ(stored(u"n"_s), other.copyWith({.updatedAt = kindAt, .art = u"erstellen"_s}));
    await(material().setArt(std::nullopt, u"n"_s));
    // Asks SQLite itself whether the column is NULL, so that an empty text or a leftover key could
    // not pass as "no kind" through the row mapping.
    EXPECT_EQ(job([](sql::Session& s) { return s.selectFirst(u"SELECT art IS NULL AS none FROM material_items WHERE id = 'n'"_s); })
                  ->boolean(u"none"),
              true);

    // Unknown ids change nothing.
    const auto before = await(material().loadFor(kLesson));
    await(material().setDone(true, u"fehlt"_s));
    await(material().remove(u"fehlt"_s));
    await(material().setArt(MaterialArt::kopieren, u"fehlt"_s));
    EXPECT_EQ(await(material().loadFor(kLesson)), before);
}

// The label joins class, title and lesson with " · " and leaves out a missing part together with
// its separator. The entries are built by hand, so no rows are needed.
TEST_F(MaterialTest, LabelsNameClassTitleAndADifferingLesson) {
    const KlasseRow klasse{.id = u"k"_s, .title = u"5a"_s};
    const StundeRow lesson{.id = u"st"_s, .title = u"Brüche"_s};
    struct Case {
        const char* name;
        std::optional<KlasseRow> klasse;
        std::optional<StundeRow> lesson;
        WochenplanItemRow item;
        QString label;
    };
    // A lesson named like the entry's title is not repeated: "Mathe" twice gives "5a · Mathe".
    // eigeneFassung decides whether eigenerStundeTitle replaces the lesson's title; without that
    // flag the own title is ignored, even when there is no lesson.
    const std::vector<Case> cases = {
        {"class, title and lesson", klasse, lesson, {.title = u"Mathe"_s}, u"5a · Mathe · Brüche"_s},
        {"no class", std::nullopt, lesson, {.title = u"Mathe"_s}, u"Mathe · Brüche"_s},
        {"a class without title", KlasseRow{.id = u"k"_s}, lesson, {.title = u"Mathe"_s}, u"Mathe · Brüche"_s},
        {"lesson named like the title", klasse, StundeRow{.id = u"st"_s, .title = u"Mathe"_s}, {.title = u"Mathe"_s}, u"5a · Mathe"_s},
        {"own version", klasse, lesson, {.title = u"Mathe"_s, .eigenerStundeTitle = u"Eigene"_s, .eigeneFassung = true},
         u"5a · Mathe · Eigene"_s},
        {"no lesson, own title", klasse, std::nullopt, {.title = u"Mathe"_s, .eigenerStundeTitle = u"Eigene"_s}, u"5a · Mathe"_s},
        {"nothing at all", std::nullopt, std::nullopt, {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeekEntry entry;
        entry.item = c.item;
        entry.klasse = c.klasse;
        entry.lesson = c.lesson;
        EXPECT_EQ(MaterialRepository::_describe(entry), c.label);
    }
}

TEST_F(MaterialTest, TheWeekListsDayByDayEntryByEntryItemByIndex) {
    EXPECT_TRUE(await(material().loadForWeek(4, 2025)).isEmpty());  // no plan

    // Added before the entry at 1 of the same day but expected after it: the place in the day
    // decides, not the order of writing.
    const QString lessonLater = add(1, 3, std::nullopt, kWeek, u"st1"_s);
    const QString subjectOnly = add(1, 1);
    const QString ownVersion = add(2, 0, std::nullopt, kWeek, u"st1"_s);  // the same lesson once more
    // An entry without material adds nothing to the list, not even an empty line.
    const QString empty = add(3, 0);
    update(WochenplanItemsCompanion{.eigenerStundeTitle = u"Eigene"_s, .eigeneFassung = true}, ownVersion);
    put(u"L2"_s, kLesson, 2);
    put(u"L1"_s, kLesson, 1);
    put(u"Lweg"_s, kLesson, 0, std::nullopt, true);
    put(u"own"_s, {ownVersion, false}, 0);  // not listed: the entry shows the lesson's items
    put(u"S1"_s, {subjectOnly, false}, 0, u"erstellen"_s);
    const DateTime monday = DateTime::utc(2025, 1, 13), tuesday = DateTime::utc(2025, 1, 14);

    const QList<WeekMaterial> week = await(material().loadForWeek(3, 2025));
    QStringList seen;
    for (const WeekMaterial& m : week) seen << m.item.id + u" "_s + m.date.date().toString(Qt::ISODate) + u" "_s + m.label;
    // Lesson st1 stands in two entries, so its items L1 and L2 come twice, each time with that
    // entry's date and label. They were written in reverse, so their order comes from the index.
    EXPECT_EQ(seen, (QStringList{u"S1 2025-01-13 5a · Mathe"_s, u"L1 2025-01-13 5a · Mathe · Brüche 1"_s,
                                 u"L2 2025-01-13 5a · Mathe · Brüche 1"_s, u"L1 2025-01-14 5a · Mathe · Eigene"_s,
                                 u"L2 2025-01-14 5a · Mathe · Eigene"_s}));
    EXPECT_EQ(week.front(), (WeekMaterial{stored(u"S1"_s), monday, u"5a · Mathe"_s}));
    EXPECT_EQ(week.back().date, tuesday);
    Q_UNUSED(lessonLater);
    Q_UNUSED(empty);

    // A deleted week reads like one without a plan: an empty list, not an error.
    await(repository().deleteWeek(kWeek));
    EXPECT_TRUE(await(material().loadForWeek(3, 2025)).isEmpty());
}

// A provider runs its query again when a table it depends on changes, and is disposed once nobody
// listens. Statement counts show that no query runs where none is wanted.
TEST_F(MaterialTest, ProvidersFollowTheirTablesAndStopWithTheirLastListener) {
    Deliveries<QList<MaterialItemRow>> items;
    auto itemsSub = container.listen<AsyncValue<QList<MaterialItemRow>>>(
        materialProvider(kLesson), [&](const auto& v) { items.values.push_back(v); }, true);
    ASSERT_TRUE(items.waitForData(1));
    EXPECT_TRUE(items.lastData().isEmpty());
    const QString id = await(material().add(u"Zirkel"_s, kLesson));
    ASSERT_TRUE(items.waitForData(2));
    EXPECT_EQ(idsOf(items.lastData()), QStringList{id});

    const QString entry = add(1, 0, std::nullopt, kWeek, u"st1"_s);
    Deliveries<QList<WeekMaterial>> week;
    auto weekSub = container.listen<AsyncValue<QList<WeekMaterial>>>(
        weekMaterialProvider({3, 2025}), [&](const auto& v) { week.values.push_back(v); }, true);
    ASSERT_TRUE(week.waitForData(1));
    ASSERT_EQ(week.lastData().size(), 1);
    EXPECT_EQ(week.lastData().front().label, u"5a · Mathe · Brüche 1"_s);

    // A lesson renamed reaches the week's labels; a class alone does not re-run it.
    update(StundenCompanion{.title = u"Bruchrechnen"_s}, u"st1"_s);
    // The new label arrives through the event loop after the update, so the test processes events
    // until it is there.
    ASSERT_TRUE(processEventsUntil([&] { return week.lastData().front().label == u"5a · Mathe · Bruchrechnen"_s; }));
    itemsSub.reset();
    EXPECT_FALSE(container.exists(materialProvider(kLesson)));  // disposed with its only listener
    // Lets outstanding deliveries arrive before the two counts are taken; a late one would
    // otherwise be blamed on the class update.
    drainEvents();
    const int deliveries = int(week.values.size());
    const quint64 statements = db().statementCount();
    update(KlassenCompanion{.title = u"5b"_s}, u"k5a"_s);
    drainEvents();
    // The marker goes through the database like any other job, so a query set off by the update
    // has had its turn before the count is read.
    job([](sql::Session& s) { s.exec(u"SELECT 1"_s); });
    EXPECT_EQ(db().statementCount(), statements + 2);  // the update and the marker: no query re-ran
    EXPECT_EQ(int(week.values.size()), deliveries);

    // The week's member goes with its listener too, and its query with it.
    weekSub.reset();
    EXPECT_FALSE(container.exists(weekMaterialProvider({3, 2025})));
    const quint64 quiet = db().statementCount();
    await(material().remove(id));
    drainEvents();
    job([](sql::Session& s) { s.exec(u"SELECT 1"_s); });
    // The removal is one statement and the marker the other. A provider still alive would have
    // added its own query, since its table has changed.
    EXPECT_EQ(db().statementCount(), quiet + 2);
    Q_UNUSED(entry);
}
