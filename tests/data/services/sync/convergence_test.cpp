/*
 * Stresses two-way sync by driving two devices of one account through random steps and then
 * checking that they agree. Each step draws a device and either edits its database or runs a sync,
 * which may be cut into by the other device or made to fail. Every choice comes from one seeded
 * generator, so the order of draws is part of a seed's meaning. The texts written to a
 * device-local column are remembered beside the databases and compared at the end.
 */
#include "sync_fixture.h"

#include "data/repositories/settings_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/database/tables.h"

#include <QElapsedTimer>
#include <QUuid>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Two devices, one account, a seeded random sequence of edits through the repositories and of runs
// (full, push-only, the other device's run between two tables of a pull, failed runs). Afterwards
// full runs until nothing changes: every synced row equal on both devices, device-local columns kept.
class Convergence : public BackendTest {
protected:
    std::mt19937 rng;
    // Gives 0 to n - 1. n must be at least 1, as the distribution needs its lower bound not above
    // its upper one; that is why callers test a list for empty before picking from it.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    std::unique_ptr<Device> a, b;
    std::shared_ptr<HookedStore> hookA, hookB;
    // A later text for the same entry replaces the earlier one, so the map holds what the column
    // must contain at the end.
    QHash<QString, QString> localTexts[2];  // entry id -> observation text set on that device

    Device& dev(int i) { return i == 0 ? *a : *b; }
    HookedStore& hook(int i) { return i == 0 ? *hookA : *hookB; }

    QStringList ids(Device& d, const QString& sql) {
        return d.job([sql](sql::Session& s) {
            QStringList out;
            for (const auto& r : s.select(sql)) out << r.text(u"id");
            return out;
        });
    }
    template <class T>
    void wait(QFuture<T> f) {
        await(f, 30'000);
    }

    void edit(int i) {
        Device& d = dev(i);
        // The step is 1 to 3000 and never 0, so the clock moves before the edit takes its stamp.
        d.tick(1 + pick(3000));
        WeekPlanRepository weeks(*d.db, d.clock());
        const QStringList liveWeeks = ids(d, u"SELECT id FROM wochenplaene WHERE deleted_at IS NULL"_s);
        const QStringList subjects = ids(d, u"SELECT id FROM faecher WHERE deleted_at IS NULL"_s);
        const QString now = *d.now->toSqlText();
        switch (pick(9)) {
        case 0: {
            // As the week screen does: only for a week without a live plan.
            const int week = 10 + pick(3);
            // The query sees this device alone, so both devices can create week 11, say, before
            // either has heard of the other's.
            if (ids(d, u"SELECT id FROM wochenplaene WHERE deleted_at IS NULL AND year = 2025 AND week = %1"_s.arg(week)).isEmpty())
                wait(weeks.createWeek({.week = week, .year = 2025}));
            break;
        }
        case 1:
            if (liveWeeks.isEmpty()) break;
            // Braced initialisers are evaluated in written order, which keeps the draws in a fixed
            // order. With no subjects the || skips its draw and the entry goes without one;
            // otherwise about half get a subject.
            wait(weeks.addEntry({.position = pick(6), .title = u"Stunde"_s, .weekday = 1 + pick(5), .wochenplanId = liveWeeks[pick(int(liveWeeks.size()))],
                                 .fachId = subjects.isEmpty() || pick(2) ? std::nullopt : std::optional(subjects[pick(int(subjects.size()))])}));
            break;
        case 2: {
            const QStringList live = ids(d, u"SELECT id FROM wochenplan_items WHERE deleted_at IS NULL"_s);
            if (!live.isEmpty()) wait(weeks.removeEntry(live[pick(int(live.size()))]));
            break;
        }
        case 3: {
            const QStringList gone = ids(d, u"SELECT id FROM wochenplan_items WHERE deleted_at IS NOT NULL"_s);
            if (!gone.isEmpty()) wait(weeks.restoreEntry(gone[pick(int(gone.size()))]));
            break;
        }
        case 4:
            if (!liveWeeks.isEmpty())
                wait(weeks.setDuty({.nachStunde = 2, .weekday = 1 + pick(5), .wochenplanId = liveWeeks[pick(int(liveWeeks.size()))]},
                                   pick(2) ? u"Hof"_s : u"Halle"_s));
            break;
        case 5: wait(SettingsRepository(*d.db, d.clock()).update(EinstellungenCompanion{.stundenProTag = 5 + pick(4)})); break;
        case 6: {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // The subject is written straight to the table, with the device's clock as its stamp.
            d.job([id, t = *d.now](sql::Session& s) { s.insert(FaecherCompanion::insert(id, t, {.title = u"Fach"_s, .color = 0xFF336699})); });
            break;
        }
        case 7: {
            // Removed subjects are included, so a rename can hit a deleted row and an undelete can
            // hit a live one, changing nothing there but the stamp.
            const QStringList all = ids(d, u"SELECT id FROM faecher"_s);
            if (all.isEmpty()) break;
            const QString id = all[pick(int(all.size()))];
            switch (pick(4)) {
            case 0: d.exec(u"UPDATE faecher SET title = ?, updated_at = ? WHERE id = ?"_s, {u"Fach %1"_s.arg(pick(100)), now, id}); break;
            case 1: d.exec(u"UPDATE faecher SET color = NULL, updated_at = ? WHERE id = ?"_s, {now, id}); break;
            case 2: d.exec(u"UPDATE faecher SET deleted_at = ?, updated_at = ? WHERE id = ?"_s, {now, now, id}); break;
            case 3: d.exec(u"UPDATE faecher SET deleted_at = NULL, updated_at = ? WHERE id = ?"_s, {now, id}); break;
            }
            break;
        }
        case 8: {
            // A device-local observation: never stamped, never sent.
            const QStringList entries = ids(d, u"SELECT id FROM wochenplan_items"_s);
            if (entries.isEmpty()) break;
            const QString id = entries[pick(int(entries.size()))];
            const QString text = u"Beobachtung %1 auf Gerät %2"_s.arg(pick(1000)).arg(i);
            // updated_at is left alone on purpose: setting it would make this look like an edit to
            // be synced.
            d.exec(u"UPDATE wochenplan_items SET schuelerbeobachtung_text = ? WHERE id = ?"_s, {text, id});
            localTexts[i][id] = text;
            break;
        }
        }
    }

    void run(int i) {
        Device& d = dev(i);
        HookedStore& h = hook(i);
        switch (pick(4)) {
        case 0: d.sync(account->uid()); break;
        case 1: d.sync(account->uid(), false); break;
        case 2: {
            // The other device runs between two tables of this pull.
            const QString table = pick(2) ? u"wochenplan_tage"_s : u"wochenplan_items"_s;
            // For i = 0 the other device is 1 - 0 = 1, that is b. The empty continuation drops the
            // SyncResult, turning the future into the QFuture<void> a hook returns.
            h.onceBeforeReading(table, [this, i] { return dev(1 - i).engine->sync(account->uid(), true).then([](SyncResult) {}); });
            d.sync(account->uid());
            h.before = {};
            break;
        }
        case 3: {
            // The index runs from 0 to 24, so the list of codecs must hold at least 25 tables.
            const QString table = tableCodecs(*d.db)[std::size_t(pick(25))]->name();
            const QString op = pick(2) ? u"read"_s : u"put"_s;
            h.failAt(op, table);
            try {
                // A failure is allowed but not demanded, and the edits stay for later runs. Any
                // exception other than FirebaseError still ends the test.
                d.sync(account->uid());
            } catch (const FirebaseError&) {
            }
            // Without this the failure could strike later runs, including the final ones that must
            // succeed.
            h.before = {};
            break;
        }
        }
    }
};

}  // namespace

TEST_F(Convergence, TwoDevicesEndEqualAfterRandomEditsAndRuns) {
    // A seed from the environment replaces both defaults. Text that is not a number gives seed 0.
    const char* given = std::getenv("MIRVO_SYNC_SEED");
    const std::vector<unsigned> seeds = given ? std::vector<unsigned>{unsigned(std::strtoul(given, nullptr, 10))}
                                              : std::vector<unsigned>{20250310u, 7u};
    for (const unsigned seed : seeds) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " (again: MIRVO_SYNC_SEED=" << seed << ")");
        rng.seed(seed);
        account = EmulatorAccount::create(endpoints);
        // This store has no hooks and serves the test's own look at the account at the end.
        store = makeStore(account);
        hookA = std::make_shared<HookedStore>(makeStore(account));
        hookB = std::make_shared<HookedStore>(makeStore(account));
        a = std::make_unique<Device>(hookA, DateTime::local(2025, 3, 10, 8, 0, 0, 0));
        // B's clock starts a fraction of a second ahead of A's, so the two don't begin with equal
        // stamps.
        b = std::make_unique<Device>(hookB, DateTime::local(2025, 3, 10, 8, 0, 0, 300));
        localTexts[0].clear();
        localTexts[1].clear();

        QElapsedTimer clock;
        clock.start();
        for (int step = 0; step < 60 && clock.elapsed() < 90'000; ++step) {
            const int i = pick(2);
            // One step in three is a run, about 20 of 60, so edits pile up on both sides between
            // runs.
            if (pick(3) == 0)
                run(i);
            else
                edit(i);
        }
        QStringList lastA, lastB;
        for (int round = 0; round < 6; ++round) {
            a->sync(account->uid());
            b->sync(account->uid());
            const QStringList nowA = a->synced(), nowB = b->synced();
            // Round 0 compares with empty lists, so stopping normally takes a second round.
            // Several may be needed because what B pushes after A's run reaches A only in the next
            // round.
            if (nowA == lastA && nowB == lastB) break;
            lastA = nowA;
            lastB = nowB;
        }
        EXPECT_EQ(a->synced(), b->synced());
        // Guards against a hollow pass, since two empty devices would be equal too.
        EXPECT_GT(a->synced().size(), 3);
        // Each device is checked against its own texts only, as the same entry may carry a
        // different one on the other.
        for (int i = 0; i < 2; ++i)
            for (auto it = localTexts[i].cbegin(); it != localTexts[i].cend(); ++it)
                EXPECT_EQ(dev(i).cell(u"wochenplan_items"_s, it.key(), u"schuelerbeobachtung_text"_s), it.value());
        // No document carries a device-local key.
        for (const RemoteRow& r : await(store->changedSince(account->uid(), u"wochenplan_items"_s, std::nullopt), 30'000).rows)
            EXPECT_FALSE(r.data.contains("schuelerbeobachtungText"));
        // Ends the old devices first; otherwise the next seed would build its new ones while these
        // still existed.
        a.reset();
        b.reset();
    }
}
