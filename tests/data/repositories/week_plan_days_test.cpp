/*
 * Checks the week-level operations of the week plan: deleting and restoring a week, day notes, the
 * theme and the list of available weeks. A delete marks rows with one stamp, and a restore takes
 * that stamp to find the same rows again. The tests therefore seed weeks with live and already
 * removed rows, read the eight tables in full before and after each call, and compare them.
 * Expected stamps are read from the test clock directly before the call, because every reading by
 * the repository moves that clock on.
 */
#include "data/repositories/live_stream.h"
#include "data/services/database/week_twins.h"
#include "domain/iso_week.h"
#include "week_plan_fixture.h"

#include <QSet>

using namespace Qt::StringLiterals;

using WeekRestore = WeekPlanRepository::WeekRestore;

namespace {

// Every row of the eight tables a week spreads over, by id.
struct WeekRows {
    std::vector<WochenplanRow> weeks;
    std::vector<WochenplanTagRow> days;
    std::vector<WochenplanItemRow> entries;
    std::vector<MaterialItemRow> material;
    std::vector<StundenLinkRow> links;
    std::vector<StickerRow> stickers;
    std::vector<WochenplanAufsichtRow> duties;
    std::vector<WochenplanMerkpunktRow> reminders;

    // Applies f to every row of every table.
    template <class F>
    void forEach(F f) {
        // A further table needs a line here, a member above and a select in rows(). Without the
        // line here, the helpers that change stamps would pass over its rows.
        for (auto& r : weeks) f(r);
        for (auto& r : days) f(r);
        for (auto& r : entries) f(r);
        for (auto& r : material) f(r);
        for (auto& r : links) f(r);
        for (auto& r : stickers) f(r);
        for (auto& r : duties) f(r);
        for (auto& r : reminders) f(r);
    }
    // A restore writes new values into this column, so it is blanked in a copy to compare
    // everything else with the state before the delete.
    WeekRows withoutUpdatedAt() const {
        WeekRows copy = *this;
        copy.forEach([](auto& row) { row.updatedAt = DateTime(); });
        return copy;
    }
    // The vectors are compared element by element, so the order counts; rows() sorts by id for
    // that reason.
    bool operator==(const WeekRows&) const = default;
};

}  // namespace

class WeekDaysTest : public WeekPlanFixture {
protected:
    // The deletes and restores are checked against a clock that moves on, with microseconds, at every reading.
    void SetUp() override {
        WeekPlanFixture::SetUp();
        moveClockOnBy(1001);
    }

    // Nothing is filtered, so removed rows are read too, and their old stamps take part in the
    // comparisons. The selects share one job.
    WeekRows rows() {
        return job([this](sql::Session& s) {
            const QString byId = u"ORDER BY id"_s;
            return WeekRows{s.selectRows(db().wochenplaene(), byId),   s.selectRows(db().wochenplanTage(), byId),
                            s.selectRows(db().wochenplanItems(), byId), s.selectRows(db().materialItems(), byId),
                            s.selectRows(db().stundenLinks(), byId),    s.selectRows(db().sticker(), byId),
                            s.selectRows(db().wochenplanAufsichten(), byId),
                            s.selectRows(db().wochenplanMerkpunkte(), byId)};
        });
    }

    // A week written straight into the tables, every id starting with `p`. `earlier` stamps what was removed
    // before: a day, an entry, material and a link of a live entry, a sticker and a reminder. The removed
    // entry keeps live material and a live link of its own.
    void seedWeek(const QString& p, const QString& weekId, int week, bool withDays) {
        const DateTime t = DateTime::local(2025, 1, 9, 17, 30, 0, 250, 7);
        // This stamp differs from those of the deletes under test. A delete that marks a removed
        // row again, or a restore that revives rows without matching the stamp, changes these rows
        // and fails the comparison.
        const DateTime earlier = DateTime::local(2025, 1, 10, 9, 15, 0, 1, 2);
        job([=](sql::Session& s) {
            s.insert(WochenplaeneCompanion::insert(weekId, t, 2025, week, {.plannerTheme = u"ocean"_s}));
            if (withDays) {
                const DateTime monday = mondayOfIsoWeek(2025, week);
                s.insert(WochenplanTageCompanion::insert(p + u"tag1"_s, t, weekId, 1, monday, {.notiz = u"Elternabend"_s}));
                s.insert(WochenplanTageCompanion::insert(p + u"tag2"_s, t, weekId, 2, monday.addDays(1)));
                s.insert(WochenplanTageCompanion::insert(p + u"tag3"_s, t, weekId, 3, monday.addDays(2), {.deletedAt = earlier}));
                s.insert(WochenplanItemsCompanion::insert(p + u"e1"_s, t, p + u"tag1"_s, 0, {.title = u"Mathe"_s, .stundeId = u"st1"_s}));
                s.insert(WochenplanItemsCompanion::insert(p + u"e2"_s, t, p + u"tag2"_s, 1, {.title = u"Deutsch"_s}));
                s.insert(WochenplanItemsCompanion::insert(p + u"e3"_s, t, p + u"tag1"_s, 2, {.deletedAt = earlier}));
                // The entry itself is live, but its day is not. The delete must leave it
                // unstamped, as it does with the live material and link of the removed entry e3.
                s.insert(WochenplanItemsCompanion::insert(p + u"e4"_s, t, p + u"tag3"_s, 0));  // on the removed day
                s.insert(MaterialItemsCompanion::insert(p + u"m1"_s, t, {.wochenplanItemId = p + u"e1"_s, .material = u"Zirkel"_s}));
                s.insert(MaterialItemsCompanion::insert(p + u"m2"_s, t, {.deletedAt = earlier, .wochenplanItemId = p + u"e1"_s}));
                s.insert(MaterialItemsCompanion::insert(p + u"m3"_s, t, {.wochenplanItemId = p + u"e3"_s}));
                // This material shares the library lesson st1 with e1 but hangs on no entry. It
                // has to outlive the week.
                s.insert(MaterialItemsCompanion::insert(p + u"m4"_s, t, {.stundeId = u"st1"_s}));  // the lesson's own
                s.insert(StundenLinksCompanion::insert(p + u"l1"_s, t, u"web"_s, u"https://a.de"_s, {.wochenplanItemId = p + u"e1"_s}));
                s.insert(StundenLinksCompanion::insert(p + u"l2"_s, t, u"web"_s, u"https://b.de"_s,
                                                       {.deletedAt = earlier, .wochenplanItemId = p + u"e2"_s}));
                s.insert(StundenLinksCompanion::insert(p + u"l3"_s, t, u"web"_s, u"https://c.de"_s, {.wochenplanItemId = p + u"e3"_s}));
            }
            // Stickers, duties and reminders hang on the week, not on a day. They are written even
            // without day rows, so the delete has to reach them without going through the days.
            s.insert(StickerCompanion::insert(p + u"s1"_s, t, weekId, u"stern"_s, {.x = 0.25, .rotation = -4.5}));
            s.insert(StickerCompanion::insert(p + u"s2"_s, t, weekId, u"herz"_s, {.deletedAt = earlier}));
            s.insert(WochenplanAufsichtenCompanion::insert(p + u"d1"_s, t, weekId, 2, 2, {.ort = u"Hof"_s}));
            s.insert(WochenplanMerkpunkteCompanion::insert(p + u"r1"_s, t, weekId, {.inhalt = u"Kopien"_s}));
            s.insert(WochenplanMerkpunkteCompanion::insert(p + u"r2"_s, t, weekId, {.deletedAt = earlier, .inhalt = u"Alt"_s}));
        });
    }

    // The rows as they were, with the given ids removed by `stamp`.
    static WeekRows removedBy(WeekRows rows, const QSet<QString>& ids, const DateTime& stamp) {
        // Works on the copy passed in and sets both columns, since a removal also counts as a
        // change of the row.
        rows.forEach([&](auto& row) {
            if (!ids.contains(row.id)) return;
            row.deletedAt = stamp;
            row.updatedAt = stamp;
        });
        return rows;
    }
};

TEST_F(WeekDaysTest, DeletingAndRestoringAWeek) {
    // Each case works on a week of its own (and leaves the week after it alone).
    struct Week {
        // Each case has its own week number, and the prefix keeps the ids of its rows apart from
        // those of the other cases.
        int number;
        QString id, prefix;
    };
    struct Case {
        const char* name;
        bool withDays;
        // What happens between the delete and the restore under test.
        std::function<void(const Week&, const DateTime& stamp)> meanwhile;
        WeekRestore outcome;
    };
    const std::vector<Case> cases = {
        {"a week with days, entries, material and links", true, nullptr, WeekRestore::restored},
        {"a week without day rows", false, nullptr, WeekRestore::restored},
        {"after two deletes the first stamp restores the whole week", true,
         [this](const Week& w, const DateTime& stamp) {
             // Nothing live is left: the second delete changes nothing and names the first stamp.
             const WeekRows before = rows();
             // Because the first stamp is returned, an undo offered after the second delete still
             // finds the rows.
             EXPECT_EQ(await(repository().deleteWeek(w.id)), stamp);
             EXPECT_EQ(rows(), before);
         },
         WeekRestore::restored},
        {"a second restore", true,
         [this](const Week& w, const DateTime& stamp) {
             // The first restore clears the stamp from the rows, so the restore under test finds
             // nothing that carries it.
             EXPECT_EQ(await(repository().restoreWeek(stamp, w.id)), WeekRestore::restored);
         },
         WeekRestore::stampNotFound},
        {"a week created again: another plan", true,
         [this](const Week& w, const DateTime&) { EXPECT_EQ(createWeek(std::nullopt, false, w.number), w.id); },
         WeekRestore::otherPlanExists},
        {"a live twin of the same week", true,
         [this](const Week& w, const DateTime&) {
             // The twin has another id but the same year and week. The restore therefore has to
             // look for a live plan by week, not just under the id it was given.
             job([this, w](sql::Session& s) {
                 s.insert(WochenplaeneCompanion::insert(w.prefix + u"zwilling"_s, clockNow(), 2025, w.number));
             });
         },
         WeekRestore::otherPlanExists},
    };
    // The six cases take weeks 10, 12 and so on up to 20; the step of two leaves each odd week
    // free for the neighbour.
    int number = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Week w{number, WeekTwins::weekId(2025, number), u"c%1-"_s.arg(number)};
        number += 2;
        seedWeek(w.prefix, w.id, w.number, c.withDays);
        // The neighbour gets the full set of rows. None of its ids enters the expected set, so a
        // delete reaching into it would show.
        seedWeek(w.prefix + u"next-"_s, WeekTwins::weekId(2025, w.number + 1), w.number + 1, true);
        const WeekRows before = rows();

        // Reading the test clock here does not move it on; it gives the time the repository will
        // read next. Another repository call in between would make the value stale.
        const DateTime stamp = clockNow();
        EXPECT_EQ(await(repository().deleteWeek(w.id)), stamp);
        // Exactly the live rows of the week carry the stamp; what was removed before keeps its own.
        QSet<QString> live{w.id};
        for (const char16_t* id : {u"s1", u"d1", u"r1"}) live << w.prefix + QString::fromUtf16(id);
        // With days ten ids are expected, without them four. Left out are the rows removed
        // earlier, the live ones below a removed day or entry, and the library lesson's material.
        if (c.withDays)
            for (const char16_t* id : {u"tag1", u"tag2", u"e1", u"e2", u"m1", u"l1"}) live << w.prefix + QString::fromUtf16(id);
        // The test stops here on a difference, because the restore checks mean nothing unless the
        // delete hit exactly these rows.
        ASSERT_EQ(rows(), removedBy(before, live, stamp));
        EXPECT_EQ(load(w.number), std::nullopt);

        if (c.meanwhile) c.meanwhile(w, stamp);
        // Taken again, because the step in between may have written rows itself.
        const WeekRows beforeRestore = rows();
        const DateTime restoredAt = clockNow();
        EXPECT_EQ(await(repository().restoreWeek(stamp, w.id)), c.outcome);
        if (c.outcome != WeekRestore::restored) {
            // A refused restore has to be complete in its refusal: no row may change, and the
            // caller must have a notice to show.
            EXPECT_EQ(rows(), beforeRestore);  // nothing written
            EXPECT_TRUE(WeekPlanRepository::restoreNotice(c.outcome).has_value());
            continue;
        }
        // The whole database is compared, so rows removed before the delete must still be removed,
        // and the weeks of the earlier cases count as well.
        EXPECT_EQ(rows().withoutUpdatedAt(), before.withoutUpdatedAt());
        // The restored rows carry the time of the undo, so the sync sends them again.
        rows().forEach([&](const auto& row) {
            if (live.contains(row.id)) {
                EXPECT_EQ(row.updatedAt, restoredAt) << row.id.toStdString();
            }
        });
        EXPECT_TRUE(load(w.number).has_value());
    }
}

TEST_F(WeekDaysTest, DeletingADeletedWeekWithSomethingLiveOnItStampsAgain) {
    // Without days the live rows are the week, a sticker, a duty and a reminder; the first delete
    // stamps these four.
    seedWeek(u"a-"_s, kWeek, 3, false);
    const DateTime first = await(repository().deleteWeek(kWeek));
    // A sticker put on the removed week (another device did not know): the week goes again with it.
    job([this](sql::Session& s) { s.insert(StickerCompanion::insert(u"neu"_s, clockNow(), kWeek, u"stern"_s)); });
    // The week row and the new sticker take the second stamp, while the older sticker, duty and
    // reminder keep the first. A week that is already removed is stamped again when something live
    // hangs on it.
    const DateTime second = await(repository().deleteWeek(kWeek));
    EXPECT_GT(second, first);
    // The week row no longer carries the first stamp, so an undo kept from the first delete has no
    // week to bring back.
    EXPECT_EQ(await(repository().restoreWeek(first, kWeek)), WeekRestore::stampNotFound);
    EXPECT_EQ(await(repository().restoreWeek(second, kWeek)), WeekRestore::restored);
    const WeekPlan plan = *load();
    // One sticker shows that the restore went by the stamp and did not revive everything removed
    // from the week.
    ASSERT_EQ(plan.stickers.size(), 1);
    EXPECT_EQ(plan.stickers.front().id, u"neu"_s);  // the first delete's sticker stays with its own stamp

    // An unknown week changes nothing and still answers with a stamp.
    const WeekRows before = rows();
    // A stamp is returned even though no row carries it, so the restore that follows has to answer
    // that it was not found.
    const DateTime stamp = clockNow();
    EXPECT_EQ(await(repository().deleteWeek(u"wochenplan-1999-01"_s)), stamp);
    EXPECT_EQ(await(repository().restoreWeek(stamp, u"wochenplan-1999-01"_s)), WeekRestore::stampNotFound);
    EXPECT_EQ(rows(), before);
}

TEST_F(WeekDaysTest, SetNoteWritesTheCanonicalDayOfTheDatesOwnCalendarDay) {
    // In this zone midnight on 14 January is 23:00 UTC on the 13th. Under a zone equal to UTC the
    // date check below would pass without testing anything.
    ASSERT_EQ(qgetenv("TZ"), "Europe/Berlin");
    createWeek();
    // The canonical id is the week's id with "_tag" and the weekday, so the test can name the row
    // before it exists.
    const QString tuesday = kWeek + u"_tag2"_s;
    // A local midnight is the previous evening in UTC; the stored date is still the 14th.
    const DateTime stamp = clockNow();
    // No day row exists yet, so the note creates one. The text is stored with its blanks; it is
    // not trimmed.
    await(repository().setNote({.date = DateTime::local(2025, 1, 14), .note = u"  Wandertag "_s, .weekday = 2, .wochenplanId = kWeek}));
    const WochenplanTagRow expected{.id = tuesday,
                                    .updatedAt = stamp,
                                    .wochenplanId = kWeek,
                                    .weekday = 2,
                                    .date = DateTime::utc(2025, 1, 14),
                                    .notiz = u"  Wandertag "_s};
    EXPECT_EQ(rowsOf(db().wochenplanTage()), std::vector{expected});

    // A live row only takes the note and the stamp.
    const DateTime later = clockNow();
    // The date given is 1 February, but the existing row must keep 14 January. An empty note
    // leaves the row in place with an empty text.
    await(repository().setNote({.date = DateTime::local(2025, 2, 1), .note = QString(), .weekday = 2, .wochenplanId = kWeek}));
    EXPECT_EQ(rowsOf(db().wochenplanTage()), std::vector{expected.copyWith({.updatedAt = later, .notiz = QString()})});

    // A removed row under the canonical id comes back with the new note.
    update(WochenplanTageCompanion{.deletedAt = clockNow(), .notiz = u"alt"_s}, tuesday);
    const DateTime revived = clockNow();
    await(repository().setNote({.date = DateTime::local(2025, 1, 14), .note = u"Sportfest "_s, .weekday = 2, .wochenplanId = kWeek}));
    // The expected row has no removal time, so the write must clear it as well as replace the
    // text. A second row for the day would fail the comparison too.
    EXPECT_EQ(rowsOf(db().wochenplanTage()), std::vector{expected.copyWith({.updatedAt = revived, .notiz = u"Sportfest "_s})});
    EXPECT_EQ(load()->days.front().note, u"Sportfest "_s);
}

TEST_F(WeekDaysTest, SetNoteFailsWithoutWritingOnTwinDayRows) {
    createWeek();
    job([this](sql::Session& s) {
        const DateTime t = clockNow();
        // Neither twin has the canonical id, and both are live on the same weekday, so there is no
        // single row for the note to go into.
        s.insert(WochenplanTageCompanion::insert(u"zwilling-1"_s, t, kWeek, 4, DateTime::utc(2025, 1, 16)));
        s.insert(WochenplanTageCompanion::insert(u"zwilling-2"_s, t, kWeek, 4, DateTime::utc(2025, 1, 16)));
    });
    const WeekRows before = rows();
    // The kind of exception is left open; what counts is that the call fails and adds no third
    // row.
    EXPECT_ANY_THROW(await(repository().setNote({.date = DateTime::utc(2025, 1, 16), .note = u"x"_s, .weekday = 4, .wochenplanId = kWeek})));
    EXPECT_EQ(rows(), before);
}

TEST_F(WeekDaysTest, SetThemeStoresAnyKey) {
    createWeek();
    // The key is stored as given, without a check against the known themes. Loading a key it does
    // not know falls back to "classic", while the column keeps the stored value.
    await(repository().setTheme(kWeek, u"regenbogen"_s));
    EXPECT_EQ(rowsOf(db().wochenplaene()).at(0).plannerTheme, u"regenbogen"_s);
    EXPECT_EQ(load()->theme->key, u"classic"_s);
    await(repository().setTheme(kWeek, u"classic-dark"_s));
    EXPECT_EQ(load()->theme->key, u"classic-dark"_s);
}

TEST_F(WeekDaysTest, AvailableWeeksAreNewestFirstAndFollowCreatingAndDeleting) {
    createWeek(std::nullopt, false, 52);  // week 52 of 2025
    job([this](sql::Session& s) {
        // The rows are chosen for the order: week 1 of 2025 must come before week 52 of 2024, so
        // the year decides before the week number. The removed week 2 must not appear.
        const DateTime t = clockNow();
        s.insert(WochenplaeneCompanion::insert(u"wochenplan-2024-52"_s, t, 2024, 52));
        s.insert(WochenplaeneCompanion::insert(u"wochenplan-2025-01"_s, t, 2025, 1));
        s.insert(WochenplaeneCompanion::insert(u"wochenplan-2025-02"_s, t, 2025, 2, {.deletedAt = t}));
    });
    // The pairs are week first, then year.
    const QList<IsoWeek> expected{{52, 2025}, {1, 2025}, {52, 2024}};
    EXPECT_EQ(await(repository().loadAvailableWeeks()), expected);

    // Data and errors go into the same record, so a failing query is recorded as well.
    Deliveries<QList<IsoWeek>> seen;
    auto query = repository().watchAvailableWeeks(
        [&](const auto& weeks) { seen.values.push_back(AsyncValue<QList<IsoWeek>>::data(weeks)); },
        [&](std::exception_ptr e) { seen.values.push_back(AsyncValue<QList<IsoWeek>>::error(repo::errorMessage(e), e)); });
    ASSERT_TRUE(seen.waitForData(1));
    EXPECT_EQ(seen.lastData(), expected);

    // Each change is made after the delivery before it has arrived. Otherwise two changes could be
    // reported together, and the awaited count would no longer match a single step.
    createWeek();  // week 3 of 2025
    ASSERT_TRUE(seen.waitForData(2));
    EXPECT_EQ(seen.lastData(), (QList<IsoWeek>{{52, 2025}, {3, 2025}, {1, 2025}, {52, 2024}}));
    // Week 52 was the newest, so the deletion must take the first element away and leave the order
    // of the others.
    await(repository().deleteWeek(u"wochenplan-2025-52"_s));
    ASSERT_TRUE(seen.waitForData(3));
    EXPECT_EQ(seen.lastData(), (QList<IsoWeek>{{3, 2025}, {1, 2025}, {52, 2024}}));
}
