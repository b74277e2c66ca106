#include "sync_fixture.h"

#include "data/services/backup/backup_service.h"
#include "data/services/database/tables.h"

#include <QElapsedTimer>
#include <QUuid>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Two devices of one account take seeded random steps: creates, edits, removals and revivals in three
// tables, full and push-only runs, runs that fail at a table or find no network, a run of the other device
// between two tables of a pull, backups and restores (with and without the account), erased devices,
// clocks moved forward up to 3 h and back up to 90 min, and pauses of the store's time. Every few dozen
// steps, and at the end, full runs A, B, A, B settle them; then both devices and the account must hold, for
// every row, the version the model says.
//
// The model: the newest stamp wins among the versions that still exist somewhere. A version exists once
// written (edit or restore) until a device writes over it or is erased while neither the account nor the
// other device holds it. A restore writes the file's rows and removes every other row it knows at its
// time: the device's own and, when the account answers, the account's, all stamped with the restore's
// time. The two clocks keep even and odd milliseconds, so that no two versions share a stamp.
//
// MIRVO_SYNC_MODEL_SEED runs one seed (e.g. one a failure printed), MIRVO_SYNC_MODEL_SEEDS a number of
// seeds from 1, MIRVO_SYNC_MODEL_STEPS the steps per seed.
class TwoDeviceModel : public BackendTest {
protected:
    struct Version {
        qint64 stamp = 0;  // microseconds since the epoch
        bool deleted = false;
        QString title;
        friend bool operator==(const Version&, const Version&) = default;
    };
    using Rows = QHash<QString, Version>;  // "table/id"
    struct Backup {
        QByteArray text;
        Rows rows;  // of the model's tables, stamps unused
    };

    static const QStringList& tables() {
        static const QStringList t{u"klassen"_s, u"faecher"_s, u"lernbereiche"_s};
        return t;
    }

    std::mt19937 rng;
    std::unique_ptr<Device> devs[2];
    std::shared_ptr<HookedStore> hooks[2];
    Rows model;
    QList<Backup> backups;
    QStringList log;
    int titles = 0;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    static QString name(int i) { return i == 0 ? u"A"_s : u"B"_s; }
    Device& dev(int i) { return *devs[i]; }
    void note(int i, const QString& what) {
        log << u"%1 %2 %3 (%4)"_s.arg(log.size()).arg(name(i), what, dev(i).now->toLocal().toDisplayString());
    }
    DateTime latest[2];  // the latest time each clock has shown
    // Moves a clock by an even number of milliseconds, so that it keeps its parity.
    void move(int i, qint64 ms) {
        *dev(i).now = dev(i).now->addMilliseconds(ms - ms % 2);
        latest[i] = std::max(latest[i], *dev(i).now);
    }

    static qint64 storedStamp(const QString& sqlText) { return DateTime::fromSqlText(sqlText).value_or(DateTime()).microsecondsSinceEpoch(); }
    static qint64 jsonStamp(const QString& iso) { return DateTime::parseIso8601(iso).value_or(DateTime()).microsecondsSinceEpoch(); }
    static Rows rowsOf(Device& d) {
        return d.job([](sql::Session& s) {
            Rows out;
            for (const QString& table : tables())
                for (const auto& r : s.select(u"SELECT id, updated_at, deleted_at, title FROM \"%1\""_s.arg(table)))
                    out.insert(table + u'/' + r.text(u"id"),
                               {storedStamp(r.text(u"updated_at")), !r.at(2).isNull(), r.text(u"title")});
            return out;
        });
    }
    Rows accountRows() {
        Rows out;
        for (const QString& table : tables())
            for (const RemoteRow& r : await(store->changedSince(account->uid(), table, std::nullopt), 30'000).rows)
                out.insert(table + u'/' + json::qstr(r.data["id"]),
                           {jsonStamp(json::qstr(r.data["updatedAt"])), !r.data["deletedAt"].is_null(),
                            json::qstr(r.data["title"])});
        return out;
    }
    void take(const QString& key, const Version& v) {
        const auto it = model.constFind(key);
        if (it == model.constEnd() || v.stamp > it->stamp) model.insert(key, v);
    }
    // Device i writes over its own versions (`before` it, `after` it; none after for an erase). A version the
    // model holds as the newest and that nobody else holds is gone: the newest one left wins.
    void overwritten(int i, const Rows& before, const Rows& after, const Rows& onAccount) {
        const Rows other = rowsOf(dev(1 - i));
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const auto kept = model.constFind(it.key());
            if (kept == model.constEnd() || kept->stamp != it->stamp) continue;
            if (onAccount.value(it.key()).stamp == it->stamp || other.value(it.key()).stamp == it->stamp) continue;
            if (after.value(it.key()).stamp == it->stamp) continue;
            model.remove(it.key());
            for (const Rows* place : {&after, &onAccount, &other})
                if (place->contains(it.key())) take(it.key(), place->value(it.key()));
        }
    }

    QStringList ids(Device& d, const QString& table, const QString& where = u"1"_s) {
        return d.job([sql = u"SELECT id FROM \"%1\" WHERE %2 ORDER BY id"_s.arg(table, where)](sql::Session& s) {
            QStringList out;
            for (const auto& r : s.select(sql)) out << r.text(u"id");
            return out;
        });
    }

    void edit(int i) {
        Device& d = dev(i);
        move(i, 2 + pick(3000));
        const QString table = tables()[pick(3)];
        const QString stamp = *d.now->toSqlText();
        const QString title = u"T%1"_s.arg(++titles);
        QString id;
        QString what;
        switch (pick(4)) {
        case 0: {
            id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const DateTime t = *d.now;
            if (table == u"klassen")
                d.job([=](sql::Session& s) { s.insert(KlassenCompanion::insert(id, t, {.title = title})); });
            else if (table == u"faecher")
                d.job([=](sql::Session& s) { s.insert(FaecherCompanion::insert(id, t, {.title = title, .color = 0xFF336699})); });
            else {
                const QStringList parents = ids(d, u"faecher"_s);
                if (parents.isEmpty()) return;
                const QString parent = parents[pick(int(parents.size()))];
                d.job([=](sql::Session& s) { s.insert(LernbereicheCompanion::insert(id, t, parent, {.title = title})); });
            }
            what = u"legt an"_s;
            break;
        }
        case 1: {
            const QStringList all = ids(d, table);
            if (all.isEmpty()) return;
            id = all[pick(int(all.size()))];
            what = u"benennt um"_s;
            break;
        }
        case 2: {
            const QStringList live = ids(d, table, u"deleted_at IS NULL"_s);
            if (live.isEmpty()) return;
            id = live[pick(int(live.size()))];
            what = u"löscht"_s;
            break;
        }
        case 3: {
            const QStringList gone = ids(d, table, u"deleted_at IS NOT NULL"_s);
            if (gone.isEmpty()) return;
            id = gone[pick(int(gone.size()))];
            what = u"holt zurück"_s;
            break;
        }
        }
        const Rows before = rowsOf(d);
        const Rows onAccount = accountRows();
        const QString update = u"UPDATE \"%1\" SET %2, updated_at = ? WHERE id = ?"_s.arg(table);
        if (what == u"benennt um")
            d.exec(update.arg(u"title = ?"_s), {title, stamp, id});
        else if (what == u"löscht")
            d.exec(update.arg(u"deleted_at = ?"_s), {stamp, stamp, id});
        else if (what == u"holt zurück")
            d.exec(update.arg(u"deleted_at = NULL"_s), {stamp, id});
        const QString key = table + u'/' + id;
        const Rows after = rowsOf(d);
        overwritten(i, before, after, onAccount);
        take(key, after.value(key));
        note(i, u"%1 %2 (%3)"_s.arg(what, key, after.value(key).deleted ? u"gelöscht"_s : after.value(key).title));
    }

    void run(int i) {
        Device& d = dev(i);
        HookedStore& h = *hooks[i];
        move(i, 2 + pick(2000));
        switch (pick(5)) {
        case 0:
            d.sync(account->uid());
            note(i, u"gleicht ab"_s);
            break;
        case 1:
            d.sync(account->uid(), false);
            note(i, u"schiebt hoch"_s);
            break;
        case 2: {
            const QString table = tables()[pick(3)];
            h.onceBeforeReading(table, [this, i] { return dev(1 - i).engine->sync(account->uid(), true).then([](SyncResult) {}); });
            d.sync(account->uid());
            h.before = {};
            note(i, u"gleicht ab, %1 dabei vor dem Lesen von %2"_s.arg(name(1 - i), table));
            break;
        }
        case 3: {
            const QString table = tables()[pick(3)];
            const QString op = pick(2) ? u"read"_s : u"put"_s;
            h.failAt(op, table);
            try {
                d.sync(account->uid(), pick(4) != 0);
            } catch (const FirebaseError&) {
            }
            h.before = {};
            note(i, u"Lauf scheitert bei %1 %2"_s.arg(op, table));
            break;
        }
        case 4:
            h.before = [](const QString&, const QString&) { return failWith(u"unavailable"_s); };
            try {
                d.sync(account->uid(), pick(2) != 0);
            } catch (const FirebaseError&) {
            }
            h.before = {};
            note(i, u"Lauf ohne Netz"_s);
            break;
        }
    }

    void backup(int i) {
        Device& d = dev(i);
        Backup b;
        b.text = await(BackupService(d.db, d.clock()).exportText(), 30'000);
        b.rows = rowsOf(d);
        backups << b;
        note(i, u"sichert (Sicherung %1)"_s.arg(backups.size() - 1));
    }

    void restore(int i) {
        if (backups.isEmpty()) return;
        Device& d = dev(i);
        move(i, 2 + pick(2000));
        const int which = pick(int(backups.size()));
        const bool reachable = pick(3) != 0;
        const Rows before = rowsOf(d);
        const Rows onAccount = accountRows();
        // As the program does inside the restore's hold: the pull first, when the account answers.
        if (!reachable) hooks[i]->before = [](const QString&, const QString&) { return failWith(u"unavailable"_s); };
        try {
            await(d.engine->pullOnly(account->uid()), 120'000);
        } catch (const FirebaseError&) {
        }
        hooks[i]->before = {};
        const qint64 at = d.now->microsecondsSinceEpoch();
        const Rows pulled = rowsOf(d);
        await(BackupService(d.db, d.clock()).restore(backups[which].text), 60'000);

        // What the restore writes: the file's rows, and every other row it knows removed.
        Rows written;
        const Rows& file = backups[which].rows;
        for (auto it = file.cbegin(); it != file.cend(); ++it) written.insert(it.key(), {at, it->deleted, it->title});
        QSet<QString> known(before.keyBegin(), before.keyEnd());
        if (reachable)
            for (auto it = onAccount.cbegin(); it != onAccount.cend(); ++it) known.insert(it.key());
        for (const QString& key : known)
            if (!file.contains(key)) written.insert(key, {at, true, pulled.value(key).title});
        const Rows after = rowsOf(d);
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            EXPECT_EQ(after.value(it.key()).stamp, at) << it.key().toStdString();
            EXPECT_TRUE(after.contains(it.key())) << it.key().toStdString();
        }
        EXPECT_EQ(after.size(), written.size());
        overwritten(i, pulled, after, onAccount);
        for (auto it = written.cbegin(); it != written.cend(); ++it) take(it.key(), it.value());
        note(i, u"spielt Sicherung %1 zurück (%2)"_s.arg(which).arg(reachable ? u"mit Konto"_s : u"ohne Netz"_s));
    }

    void erase(int i) {
        const Rows before = rowsOf(dev(i));
        const Rows onAccount = accountRows();
        await(dev(i).engine->forgetDevice(), 60'000);
        overwritten(i, before, {}, onAccount);
        note(i, u"löscht die Gerätedaten"_s);
    }

    // Forward up to 3 h, back up to 90 min, or corrected: a little past the latest time it showed.
    void clock(int i) {
        qint64 ms = 0;
        const int how = pick(20);
        if (how < 7)
            ms = qint64(pick(3 * 3600)) * 1000 + pick(1000);
        else if (how < 16)
            ms = -(qint64(pick(90 * 60)) * 1000 + pick(1000));
        else
            ms = dev(i).now->microsecondsTo(latest[i]) / 1000 + 2 + pick(60'000);
        move(i, ms);
        note(i, u"stellt die Uhr um %1 s"_s.arg(ms / 1000));
    }

    void pause() {
        for (const auto& h : hooks) h->readAheadMicros += 11'000'000;
        log << u"%1 Die Zeit des Speichers vergeht um 11 s"_s.arg(log.size());
    }

    int last = 0;
    void step() {
        // A device often goes on for a few steps, as a teacher works on one for a while.
        const int i = last = pick(10) < 6 ? last : pick(2);
        const int what = pick(100);
        if (what < 41)
            edit(i);
        else if (what < 70)
            run(i);
        else if (what < 74)
            backup(i);
        else if (what < 79)
            restore(i);
        else if (what < 81)
            erase(i);
        else if (what < 94)
            clock(i);
        else
            pause();
    }

    // Full runs A, B, A, B; then every row as the model says on both devices and the account.
    void settle() {
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 2; ++i) {
                move(i, 2 + pick(2000));
                dev(i).sync(account->uid());
            }
        log << u"%1 A, B, A, B gleichen ab"_s.arg(log.size());
        QStringList differences;
        const Rows places[3] = {rowsOf(dev(0)), rowsOf(dev(1)), accountRows()};
        const QString placeNames[3] = {u"A"_s, u"B"_s, u"Konto"_s};
        const auto text = [](const std::optional<Version>& v) {
            if (!v) return u"fehlt"_s;
            const QString when = DateTime::fromMicrosecondsSinceEpoch(v->stamp).toDisplayString();
            return v->deleted ? u"gelöscht @ "_s + when : u"„"_s + v->title + u"“ @ "_s + when;
        };
        QSet<QString> keys(model.keyBegin(), model.keyEnd());
        for (const Rows& place : places) keys.unite(QSet<QString>(place.keyBegin(), place.keyEnd()));
        for (const QString& key : keys) {
            const std::optional<Version> want = model.contains(key) ? std::optional(model.value(key)) : std::nullopt;
            for (int p = 0; p < 3; ++p) {
                const std::optional<Version> got = places[p].contains(key) ? std::optional(places[p].value(key)) : std::nullopt;
                const bool same = want && got && want->stamp == got->stamp && want->deleted == got->deleted &&
                                  (want->deleted || want->title == got->title);
                if (!same && (want || got)) differences << u"%1 auf %2: %3, Modell: %4"_s.arg(key, placeNames[p], text(got), text(want));
            }
        }
        EXPECT_EQ(dev(0).synced(), dev(1).synced());
        if (!differences.isEmpty()) ADD_FAILURE() << "Abweichungen vom Modell:\n" << differences.join(u'\n').toStdString();
    }
};

std::vector<unsigned> modelSeeds() {
    if (const char* one = std::getenv("MIRVO_SYNC_MODEL_SEED")) return {unsigned(std::strtoul(one, nullptr, 10))};
    const char* count = std::getenv("MIRVO_SYNC_MODEL_SEEDS");
    const unsigned n = count ? unsigned(std::strtoul(count, nullptr, 10)) : 8;
    std::vector<unsigned> out;
    for (unsigned s = 1; s <= n; ++s) out.push_back(s);
    return out;
}

}  // namespace

TEST_F(TwoDeviceModel, RandomStepsAgreeWithTheModel) {
    const char* stepsGiven = std::getenv("MIRVO_SYNC_MODEL_STEPS");
    const int steps = stepsGiven ? int(std::strtol(stepsGiven, nullptr, 10)) : 100;
    for (const unsigned seed : modelSeeds()) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " (again: MIRVO_SYNC_MODEL_SEED=" << seed << ")");
        rng.seed(seed);
        account = EmulatorAccount::create(endpoints);
        store = makeStore(account);
        for (int i = 0; i < 2; ++i) {
            hooks[i] = std::make_shared<HookedStore>(makeStore(account));
            devs[i] = std::make_unique<Device>(hooks[i], DateTime::local(2025, 3, 10, 8, 0, 0, i));
            latest[i] = *devs[i]->now;
        }
        model.clear();
        backups.clear();
        log.clear();
        for (int n = 1; n <= steps && !HasFailure(); ++n) {
            step();
            if (n % 20 == 0 || n == steps) settle();
        }
        if (HasFailure()) {
            ADD_FAILURE() << "Schritte:\n" << log.join(u'\n').toStdString();
            break;
        }
        for (auto& d : devs) d.reset();
    }
}
