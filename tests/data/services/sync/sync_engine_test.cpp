#include "sync_fixture.h"
#include "sync_fakes.h"

#include "data/services/backup/backup_service.h"
#include "data/services/database/tables.h"

#include <QRegularExpression>

#include <map>

using namespace Qt::StringLiterals;

namespace {

QStringList g_lines;
void collect(QtMsgType, const QMessageLogContext&, const QString& message) { g_lines << message; }

struct LogCapture {
    QtMessageHandler previous;
    LogCapture() {
        g_lines.clear();
        previous = qInstallMessageHandler(collect);
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
};

class SyncEngineTest : public BackendTest {
protected:
    std::unique_ptr<Device> device(DateTime start = DateTime::local(2025, 3, 10, 8), std::shared_ptr<RemoteStore> remote = {}) {
        return std::make_unique<Device>(remote ? remote : store, start);
    }
    static void addClass(Device& d, const QString& id, const QString& title) {
        d.job([=, t = *d.now](sql::Session& s) { s.insert(KlassenCompanion::insert(id, t, {.title = title})); });
    }
    static void addSubject(Device& d, const QString& id, const QString& title) {
        d.job([=, t = *d.now](sql::Session& s) { s.insert(FaecherCompanion::insert(id, t, {.title = title})); });
    }
    static void addArea(Device& d, const QString& id, const QString& fach) {
        d.job([=, t = *d.now](sql::Session& s) { s.insert(LernbereicheCompanion::insert(id, t, fach, {.title = u"LB"_s})); });
    }
    static void setTitle(Device& d, const QString& table, const QString& id, const QString& title) {
        d.exec(u"UPDATE \"%1\" SET title = ?, updated_at = ? WHERE id = ?"_s.arg(table), {title, *d.now->toSqlText(), id});
    }
};

}  // namespace

// First run of an account on a device with data: adopted, everything pushed, "pushed" written; a second
// device gets it all, its lesson observations staying its own (the empty text for a new lesson).
TEST_F(SyncEngineTest, FirstRunAdoptsTheDatabaseAndASecondDeviceReceivesIt) {
    auto a = device();
    addSubject(*a, u"f1"_s, u"Mathe"_s);
    a->job([t = *a->now](sql::Session& s) {
        s.insert(LernbereicheCompanion::insert(u"lb1"_s, t, u"f1"_s, {}));
        s.insert(SequenzenCompanion::insert(u"sq1"_s, t, u"lb1"_s, {}));
        s.insert(StundenCompanion::insert(u"st1"_s, t, {.title = u"Brüche"_s, .sequenzId = u"sq1"_s, .schuelerbeobachtungText = u"Tim fehlt"_s}));
    });
    EXPECT_EQ(a->sync(account->uid()), SyncResult::done);
    EXPECT_EQ(a->key(u"owner"_s), account->uid());
    EXPECT_EQ(a->key(u"pushed"_s), u"2025-03-10T07:00:00.000Z"_s);

    auto b = device(DateTime::local(2025, 3, 10, 9));
    EXPECT_EQ(b->sync(account->uid()), SyncResult::done);
    EXPECT_EQ(b->cell(u"stunden"_s, u"st1"_s, u"title"_s), u"Brüche"_s);
    EXPECT_EQ(b->cell(u"stunden"_s, u"st1"_s, u"schuelerbeobachtung_text"_s), QString());
    EXPECT_EQ(a->synced(), b->synced());
    EXPECT_TRUE(b->key(u"pulled:stunden"_s));
    EXPECT_FALSE(b->key(u"pulled:klassen"_s));  // an empty pull writes no mark

    // Another account finds the database taken: nothing read or written.
    const QStringList before = b->synced();
    EXPECT_EQ(b->sync(u"someone-else"_s), SyncResult::otherAccount);
    EXPECT_EQ(b->key(u"owner"_s), account->uid());
    EXPECT_EQ(b->synced(), before);
}

// The later updatedAt wins as an instant: equal keeps the local row, a millisecond newer is taken;
// a removal, a restore and a cleared field arrive; an older live version never revives a row removed
// later here.
TEST_F(SyncEngineTest, NewerRowsWinAndEveryColumnArrives) {
    auto a = device();
    auto b = device();
    addClass(*a, u"k1"_s, u"5a"_s);
    addClass(*a, u"k2"_s, u"5b"_s);
    addClass(*a, u"k3"_s, u"5c"_s);
    a->exec(u"UPDATE klassen SET schuljahr = '2024/2025' WHERE id = 'k3'"_s);
    a->sync(account->uid());
    b->sync(account->uid());

    // Same stamp, different title on b: b keeps its own.
    b->exec(u"UPDATE klassen SET title = 'b-Titel' WHERE id = 'k1'"_s);
    a->tick(1);
    a->exec(u"UPDATE klassen SET deleted_at = ?, updated_at = ? WHERE id = 'k2'"_s, {*a->now->toSqlText(), *a->now->toSqlText()});
    a->exec(u"UPDATE klassen SET schuljahr = NULL, updated_at = ? WHERE id = 'k3'"_s, {*a->now->toSqlText()});
    a->sync(account->uid());
    b->sync(account->uid());
    EXPECT_EQ(b->cell(u"klassen"_s, u"k1"_s, u"title"_s), u"b-Titel"_s);
    EXPECT_NE(b->cell(u"klassen"_s, u"k2"_s, u"deleted_at"_s), QString());
    EXPECT_EQ(b->cell(u"klassen"_s, u"k3"_s, u"schuljahr"_s), QString());

    // The restore arrives too.
    a->tick(1000);
    a->exec(u"UPDATE klassen SET deleted_at = NULL, updated_at = ? WHERE id = 'k2'"_s, {*a->now->toSqlText()});
    a->sync(account->uid());
    b->sync(account->uid());
    EXPECT_EQ(b->cell(u"klassen"_s, u"k2"_s, u"deleted_at"_s), QString());

    // b removes k1 later than a's offline edit of it: a's older version never revives it.
    b->tick(60'000);
    b->exec(u"UPDATE klassen SET deleted_at = ?, updated_at = ? WHERE id = 'k1'"_s, {*b->now->toSqlText(), *b->now->toSqlText()});
    a->tick(10'000);
    setTitle(*a, u"klassen"_s, u"k1"_s, u"a-offline"_s);
    b->sync(account->uid());
    a->sync(account->uid());
    b->sync(account->uid());
    EXPECT_NE(a->cell(u"klassen"_s, u"k1"_s, u"deleted_at"_s), QString());
    EXPECT_NE(b->cell(u"klassen"_s, u"k1"_s, u"deleted_at"_s), QString());
    EXPECT_EQ(a->synced(), b->synced());
}

// Stamps in "Z", "+02:00" and "-05:00" are selected as instants, not as text.
TEST_F(SyncEngineTest, PushSelectsStampsAsInstants) {
    auto a = device();
    addClass(*a, u"k1"_s, u"alt"_s);
    a->sync(account->uid());  // pushed = 07:00Z
    a->exec(u"UPDATE klassen SET title = 'vorher' WHERE id = 'k1'"_s);
    a->job([](sql::Session& s) {
        const DateTime t = DateTime::utc(2025, 3, 10, 7);
        s.insert(KlassenCompanion::insert(u"before"_s, t, {.title = u"x"_s}));
        s.insert(KlassenCompanion::insert(u"afterWest"_s, t, {.title = u"x"_s}));
        s.insert(KlassenCompanion::insert(u"afterZ"_s, t, {.title = u"x"_s}));
    });
    // 06:30Z written as 08:30 +02:00 (text after the mark), 07:30Z as 02:30 -05:00 (text before it).
    a->exec(u"UPDATE klassen SET updated_at = '2025-03-10T08:30:00.000 +02:00' WHERE id IN ('k1', 'before')"_s);
    a->exec(u"UPDATE klassen SET updated_at = '2025-03-10T02:30:00.000 -05:00' WHERE id = 'afterWest'"_s);
    a->exec(u"UPDATE klassen SET updated_at = '2025-03-10T07:00:00.000Z' WHERE id = 'afterZ'"_s);
    a->sync(account->uid(), false);

    auto b = device();
    b->sync(account->uid());
    EXPECT_EQ(b->cell(u"klassen"_s, u"k1"_s, u"title"_s), u"alt"_s);  // not sent again
    EXPECT_FALSE(b->cell(u"klassen"_s, u"before"_s, u"id"_s));
    EXPECT_TRUE(b->cell(u"klassen"_s, u"afterWest"_s, u"id"_s));
    EXPECT_TRUE(b->cell(u"klassen"_s, u"afterZ"_s, u"id"_s));  // at the mark counts
}

// A child whose parent is pushed between two tables of this device's pull is refused for the missing
// parent; the table's mark stays below it, so the next pull brings it.
TEST_F(SyncEngineTest, ChildRefusedForItsMissingParentArrivesWithTheNextPull) {
    auto a = device();
    auto hooked = std::make_shared<HookedStore>(store);
    auto b = device(DateTime::local(2025, 3, 10, 8), hooked);
    addSubject(*a, u"f0"_s, u"Alt"_s);
    a->sync(account->uid());
    b->sync(account->uid());

    a->tick();
    addSubject(*a, u"f1"_s, u"Neu"_s);
    addArea(*a, u"lb1"_s, u"f1"_s);
    bool once = true;
    hooked->before = [&](const QString& op, const QString& table) -> QFuture<void> {
        if (op == u"read"_s && table == u"lernbereiche"_s && once) {
            once = false;
            return a->engine->sync(account->uid(), true).then([](SyncResult) {});
        }
        return async::done();
    };
    LogCapture log;
    b->sync(account->uid());
    EXPECT_FALSE(b->cell(u"lernbereiche"_s, u"lb1"_s, u"id"_s));
    EXPECT_TRUE(g_lines.filter(u"Sync: lernbereiche/lb1 übersprungen: "_s).size() == 1) << g_lines.join(u'\n').toStdString();
    b->sync(account->uid());
    EXPECT_TRUE(b->cell(u"lernbereiche"_s, u"lb1"_s, u"id"_s));
    EXPECT_EQ(a->synced(), b->synced());
}

// An offline edit older than another device's version never replaces it, also when the other device
// commits between this push's read and its commit.
TEST_F(SyncEngineTest, AnOlderOfflineEditNeverReplacesANewerDocument) {
    auto hooked = std::make_shared<HookedStore>(store);
    auto a = device(DateTime::local(2025, 3, 10, 8), hooked);
    auto b = device(DateTime::local(2025, 3, 10, 8));
    addClass(*a, u"k1"_s, u"5a"_s);
    addClass(*a, u"k2"_s, u"5b"_s);
    a->sync(account->uid());
    b->sync(account->uid());

    a->tick(1000);
    setTitle(*a, u"klassen"_s, u"k1"_s, u"a-offline"_s);  // older
    setTitle(*a, u"klassen"_s, u"k2"_s, u"a-offline"_s);
    b->tick(5000);
    setTitle(*b, u"klassen"_s, u"k1"_s, u"b-neuer"_s);     // newer, pushed before a's push
    b->sync(account->uid(), false);

    // b's newer k2 lands while a's push of klassen is under way.
    b->tick(1000);
    setTitle(*b, u"klassen"_s, u"k2"_s, u"b-dazwischen"_s);
    bool once = true;
    hooked->before = [&](const QString& op, const QString& table) -> QFuture<void> {
        if (op == u"put"_s && table == u"klassen"_s && once) {
            once = false;
            return b->engine->sync(account->uid(), false).then([](SyncResult) {});
        }
        return async::done();
    };
    a->sync(account->uid(), false);
    a->sync(account->uid());
    b->sync(account->uid());
    for (Device* d : {a.get(), b.get()}) {
        EXPECT_EQ(d->cell(u"klassen"_s, u"k1"_s, u"title"_s), u"b-neuer"_s);
        EXPECT_EQ(d->cell(u"klassen"_s, u"k2"_s, u"title"_s), u"b-dazwischen"_s);
    }
}

// Failures stop the run at their table ("pushed" stays); the next runs resume and converge. Rows
// whose ids cannot be document ids are left out with a log line; no log line holds the token.
TEST_F(SyncEngineTest, FailedRunsResumeAndBadIdsAreLeftOut) {
    auto hooked = std::make_shared<HookedStore>(store);
    auto a = device(DateTime::local(2025, 3, 10, 8), hooked);
    for (int i = 0; i < 5; ++i) addClass(*a, u"k%1"_s.arg(i), u"Klasse"_s);
    addClass(*a, u"a/b"_s, u"schräg"_s);
    addClass(*a, u"__x__"_s, u"reserviert"_s);
    addSubject(*a, u"f1"_s, u"Mathe"_s);

    LogCapture log;
    hooked->before = [](const QString& op, const QString& table) {
        return op == u"put"_s && table == u"faecher"_s ? failWith(u"unavailable"_s) : async::done();
    };
    EXPECT_THROW(a->sync(account->uid()), FirebaseError);
    EXPECT_FALSE(a->key(u"pushed"_s));
    EXPECT_EQ(g_lines.filter(u"Sync: Schreiben von 1 Zeilen in faecher abgewiesen: unavailable eingespielt"_s).size(), 1);
    EXPECT_EQ(g_lines.filter(u"Sync: klassen/a/b übersprungen: "_s).size(), 1);
    EXPECT_EQ(g_lines.filter(u"Sync: klassen/__x__ übersprungen: "_s).size(), 1);

    auto b = device(DateTime::local(2025, 3, 10, 9), hooked);
    hooked->before = [](const QString& op, const QString& table) {
        return op == u"read"_s && table == u"faecher"_s ? failWith(u"deadline-exceeded"_s) : async::done();
    };
    EXPECT_THROW(b->sync(account->uid()), FirebaseError);
    EXPECT_EQ(g_lines.filter(u"Sync: Lesen von faecher abgewiesen: deadline-exceeded eingespielt"_s).size(), 1);
    EXPECT_TRUE(b->cell(u"klassen"_s, u"k0"_s, u"id"_s));  // earlier tables stay applied

    hooked->before = {};
    a->sync(account->uid());
    b->sync(account->uid());
    QStringList aRows = a->synced();
    aRows.removeIf([](const QString& r) { return r.contains(u"schräg"_s) || r.contains(u"reserviert"_s); });
    EXPECT_EQ(aRows, b->synced());
    for (const QString& line : g_lines) EXPECT_FALSE(line.contains(account->currentToken().left(40))) << line.toStdString();
}

// Erasing the device empties every synced table and the bookkeeping; pushEverythingNextTime makes
// the next run push every row.
TEST_F(SyncEngineTest, EraseAndPushEverything) {
    auto a = device();
    addClass(*a, u"k1"_s, u"5a"_s);
    a->sync(account->uid());
    await(SyncEngine::pushEverythingNextTime(*a->db));
    EXPECT_FALSE(a->key(u"pushed"_s));
    await(a->engine->forgetDevice());
    EXPECT_TRUE(a->synced().isEmpty());
    EXPECT_FALSE(a->key(u"owner"_s));
}

// Tables are read one after another in codec order: while a table's read is under way no other table is
// read. A failed read stops the run at its table; the tables after it are neither read nor changed.
TEST(SyncEngineReads, OneTableAfterAnotherAndStopAtAFailedTable) {
    const QString uid = u"konto"_s;
    auto fake = std::make_shared<FakeStore>();
    Device a(fake, DateTime::local(2025, 3, 10, 8));
    a.job([t = *a.now](sql::Session& s) {
        s.insert(KlassenCompanion::insert(u"k1"_s, t, {.title = u"5a"_s}));
        s.insert(FaecherCompanion::insert(u"f1"_s, t, {.title = u"Mathe"_s}));
        s.insert(LernbereicheCompanion::insert(u"lb1"_s, t, u"f1"_s, {.title = u"LB"_s}));
        s.insert(SequenzenCompanion::insert(u"sq1"_s, t, u"lb1"_s, {}));
    });
    ASSERT_EQ(a.sync(uid), SyncResult::done);

    struct Case {
        const char* name;
        QString held;     // this table's read ends only when the test says so
        QString failing;  // this table's read fails
        QStringList arrived, missing;
    };
    const std::vector<Case> cases{
        {"a held read", u"faecher"_s, {}, {u"klassen/k1"_s, u"faecher/f1"_s, u"lernbereiche/lb1"_s, u"sequenzen/sq1"_s}, {}},
        {"a failed read", {}, u"lernbereiche"_s,
         {u"klassen/k1"_s, u"faecher/f1"_s}, {u"lernbereiche/lb1"_s, u"sequenzen/sq1"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hooked = std::make_shared<HookedStore>(fake);
        Device b(hooked, DateTime::local(2025, 3, 10, 9));
        fake->failure = [&](const QString& call) { return call == u"read "_s + c.failing ? u"unavailable"_s : QString(); };
        QPromise<void> gate;
        gate.start();
        QStringList started;
        hooked->before = [&](const QString& op, const QString& table) -> QFuture<void> {
            if (op != u"read"_s) return async::done();
            started << table;
            return table == c.held ? gate.future() : async::done();
        };
        QFuture<SyncResult> run = b.engine->sync(uid, true);
        if (!c.held.isEmpty()) {
            ASSERT_TRUE(processEventsUntil([&] { return started.contains(c.held); }));
            processEventsUntil([] { return false; }, 300);
            EXPECT_EQ(started.constLast(), c.held);  // nothing read beside the held table
            EXPECT_FALSE(run.isFinished());
        }
        gate.finish();
        ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }, 20'000));
        if (c.failing.isEmpty()) {
            EXPECT_EQ(run.result(), SyncResult::done);
        } else {
            EXPECT_THROW(run.waitForFinished(), FirebaseError);
            EXPECT_EQ(started.constLast(), c.failing);  // no table read after it
        }
        for (const QString& row : c.arrived) EXPECT_TRUE(b.cell(row.section(u'/', 0, 0), row.section(u'/', 1), u"id"_s)) << row.toStdString();
        for (const QString& row : c.missing) EXPECT_FALSE(b.cell(row.section(u'/', 0, 0), row.section(u'/', 1), u"id"_s)) << row.toStdString();
        fake->failure = {};
    }
}

namespace {

// Edits a class's title on `d` and runs a push of it: another device, between two steps of a run.
QFuture<void> editAndPush(Device* d, QString uid, QString id, QString title) {
    const auto edit = [id, title, t = *d->now->toSqlText()](sql::Session& s) {
        s.exec(u"UPDATE klassen SET title = ?, updated_at = ? WHERE id = ?"_s, {title, t, id});
    };
    co_await d->db->run(edit);
    d->tick();  // the run starts after the edit, as it does 5 s later in the program
    const QFuture<SyncResult> run = d->engine->sync(uid, false);
    co_await run;
}

}  // namespace

// Two devices on one account. No run puts an older version over a newer one (a device without a "pushed"
// mark pushing only; a first run overtaken between its pull and its push), an edit made after the clock
// was set back reaches the other device, and a restore replaces the data on every device (the row edited
// and the row added after the backup included). Each case ends, after full runs on both, with the devices
// and the account equal, and one more round changes nothing.
TEST_F(SyncEngineTest, TwoDevicesEndWithTheNewestVersionEverywhere) {
    struct Ctx {
        QString uid;
        std::unique_ptr<Device> a, b;
        std::shared_ptr<HookedStore> hookB;
        void at(Device& d, int hour, int minute, int second = 0) { *d.now = DateTime::local(2025, 3, 10, hour, minute, second); }
    };
    struct Case {
        const char* name;
        std::function<void(Ctx&)> steps;
        std::map<QString, QString> live;  // class id -> its title, live on both devices and the account ("": gone)
    };
    const std::vector<Case> cases = {
        {"a device without a mark pushes only",
         [](Ctx& c) {
             c.at(*c.a, 8, 0);
             addClass(*c.a, u"k1"_s, u"v1"_s);
             c.a->sync(c.uid);
             c.b->sync(c.uid);
             c.at(*c.b, 8, 0, 5);
             setTitle(*c.b, u"klassen"_s, u"k1"_s, u"v2"_s);
             await(SyncEngine::pushEverythingNextTime(*c.b->db));
             c.at(*c.a, 8, 0, 10);
             setTitle(*c.a, u"klassen"_s, u"k1"_s, u"v3"_s);
             c.a->tick();
             c.a->sync(c.uid);
             c.at(*c.b, 8, 0, 20);
             c.b->sync(c.uid, false);
         },
         {{u"k1"_s, u"v3"_s}}},
        {"a first run overtaken between its pull and its push",
         [](Ctx& c) {
             c.at(*c.a, 8, 0);
             addClass(*c.a, u"k1"_s, u"v1"_s);
             c.a->sync(c.uid);
             c.at(*c.b, 8, 0, 5);
             addClass(*c.b, u"k1"_s, u"v2"_s);  // the same row, on a device that never synced
             bool once = true;
             c.hookB->before = [&c, once](const QString& op, const QString& table) mutable -> QFuture<void> {
                 if (op != u"put"_s || table != u"klassen"_s || !once) return async::done();
                 once = false;
                 c.at(*c.a, 8, 0, 10);
                 return editAndPush(c.a.get(), c.uid, u"k1"_s, u"v3"_s);
             };
             c.b->sync(c.uid);
             c.hookB->before = {};
         },
         {{u"k1"_s, u"v3"_s}}},
        {"edits after the clock was set back",
         [](Ctx& c) {
             c.at(*c.a, 8, 0);
             addClass(*c.a, u"k1"_s, u"v1"_s);
             c.a->sync(c.uid);
             c.at(*c.a, 9, 0);  // ran ahead
             c.a->sync(c.uid);
             c.b->sync(c.uid);
             c.at(*c.a, 8, 30);  // corrected
             setTitle(*c.a, u"klassen"_s, u"k1"_s, u"v2"_s);
             addClass(*c.a, u"k2"_s, u"neu"_s);
             for (int minute = 31; minute <= 33; ++minute) {
                 c.at(*c.a, 8, minute);
                 c.a->sync(c.uid);
             }
             c.at(*c.b, 8, 34);
             c.b->sync(c.uid);
         },
         {{u"k1"_s, u"v2"_s}, {u"k2"_s, u"neu"_s}}},
        {"a restore replaces the data on every device",
         [](Ctx& c) {
             c.at(*c.a, 8, 0);
             addClass(*c.a, u"k1"_s, u"5a"_s);
             addClass(*c.a, u"k2"_s, u"5b"_s);
             c.a->sync(c.uid);
             c.b->sync(c.uid);
             const QByteArray backup = await(BackupService(c.a->db, c.a->clock()).exportText());
             c.at(*c.b, 8, 5);
             setTitle(*c.b, u"klassen"_s, u"k1"_s, u"b-neu"_s);
             addClass(*c.b, u"k9"_s, u"nach der Sicherung"_s);
             c.b->sync(c.uid);
             c.at(*c.a, 8, 6);
             c.a->sync(c.uid);
             c.at(*c.a, 8, 7);
             await(BackupService(c.a->db, c.a->clock()).restore(backup));
             c.a->sync(c.uid);
             c.at(*c.b, 8, 8);
             c.b->sync(c.uid);
         },
         {{u"k1"_s, u"5a"_s}, {u"k2"_s, u"5b"_s}, {u"k9"_s, QString()}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Ctx c;
        account = EmulatorAccount::create(endpoints);
        store = makeStore(account);
        c.uid = account->uid();
        c.hookB = std::make_shared<HookedStore>(makeStore(account));
        c.a = device(DateTime::local(2025, 3, 10, 8), makeStore(account));
        c.b = device(DateTime::local(2025, 3, 10, 8), c.hookB);
        test.steps(c);

        for (int round = 0; round < 2; ++round) {
            for (Device* d : {c.a.get(), c.b.get()}) {
                d->tick(60'000);
                d->sync(c.uid);
            }
        }
        const QStringList settled = c.a->synced();
        EXPECT_EQ(c.b->synced(), settled);
        QHash<QString, Json> documents;
        for (const RemoteRow& r : await(store->changedSince(c.uid, u"klassen"_s, std::nullopt), 30'000).rows)
            documents.insert(json::qstr(r.data["id"]), r.data);
        for (const auto& [id, title] : test.live) {
            SCOPED_TRACE(id.toStdString());
            for (Device* d : {c.a.get(), c.b.get()}) {
                const bool live = d->cell(u"klassen"_s, id, u"id"_s) && d->cell(u"klassen"_s, id, u"deleted_at"_s) == QString();
                EXPECT_EQ(live ? *d->cell(u"klassen"_s, id, u"title"_s) : QString(), title);
            }
            const Json doc = documents.value(id);
            const bool live = doc.is_object() && doc["deletedAt"].is_null();
            EXPECT_EQ(live ? json::qstr(doc["title"]) : QString(), title);
        }
        for (Device* d : {c.a.get(), c.b.get()}) {
            d->tick(60'000);
            d->sync(c.uid);
        }
        EXPECT_EQ(c.a->synced(), settled);
        EXPECT_EQ(c.b->synced(), settled);
    }
}
