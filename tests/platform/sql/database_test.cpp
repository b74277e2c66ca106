/*
 * Exercises a database that runs its jobs on a worker thread and answers through futures: job
 * order, exceptions, schema hooks, failed opens and closing. Each test declares its TempDir before
 * the database, so the folder outlives the database using it. The schema tests open one path
 * repeatedly, with hooks that write to a shared log, and send a job through each database before
 * they look at that log.
 */
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QThread>

#include <mutex>
#include <numeric>
#include <thread>

using namespace sql;

namespace {

// The hooks append under the mutex. The tests read and clear entries without it, so they do that
// only after a job has been awaited or the database destroyed.
struct SchemaLog {
    std::mutex mutex;
    QStringList entries;
    void add(const QString& e) {
        std::lock_guard lock(mutex);
        entries << e;
    }
};

// The path is captured by value because the resolver can be called after this function returns.
// The log is captured by reference and must outlive the returned database.
std::unique_ptr<Database> openLogged(const QString& path, int version, SchemaLog& log) {
    Database::Schema schema;
    schema.version = version;
    schema.create = [&log](Session& s) {
        log.add(QStringLiteral("create"));
        s.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t (x INTEGER)"));
    };
    // With version 3 stored and 5 requested, this writes "upgrade 3->5".
    schema.upgrade = [&log](Session&, int from, int to) { log.add(QStringLiteral("upgrade %1->%2").arg(from).arg(to)); };
    schema.afterOpen = [&log](Session&) { log.add(QStringLiteral("afterOpen")); };
    return std::make_unique<Database>([path] { return path; }, schema);
}

// Waiting for this job also means that the opening, hooks included, is over when the function
// returns.
int userVersion(Database& db) {
    return int(await(db.run([](Session& s) { return s.selectFirst(QStringLiteral("PRAGMA user_version"))->integer(u"user_version"); })));
}

}  // namespace

TEST(DatabaseTest, JobsRunInOrderOnTheWorkerNeverOnTheUiThread) {
    TempDir dir;
    auto db = makeTestDatabase(dir);
    const auto ui = std::this_thread::get_id();
    // Shared ownership keeps the vector alive for the jobs. It needs no lock, because the jobs run
    // one after another and it is read only after every future has been awaited.
    auto order = std::make_shared<std::vector<int>>();
    QList<QFuture<std::thread::id>> futures;
    for (int i = 0; i < 30; ++i)
        futures << db->run([i, order](Session& s) {
            s.exec(QStringLiteral("INSERT INTO a (id, n) VALUES (?, ?)"), {QString::number(i), i});
            order->push_back(i);
            return std::this_thread::get_id();
        });
    for (auto& f : futures) EXPECT_NE(await(f), ui);
    std::vector<int> expected(30);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(*order, expected);

    // A session smuggled out of its job refuses to run SQL on the UI thread.
    Session* leaked = await(db->run([](Session& s) { return &s; }));
    EXPECT_THROW(leaked->exec(QStringLiteral("SELECT 1")), std::logic_error);
}

TEST(DatabaseTest, AnExceptionInAJobFailsItsFutureOnly) {
    TempDir dir;
    auto db = makeTestDatabase(dir);
    // The explicit int gives the future a result type; a lambda that only throws would deduce
    // void.
    auto failing = db->run([](Session&) -> int { throw std::runtime_error("kaputt"); });
    try {
        await(failing);
        FAIL() << "expected an exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "kaputt");
    }
    EXPECT_THROW(await(db->run([](Session& s) { s.exec(QStringLiteral("INSERT INTO nowhere VALUES (1)")); })), SqlException);
    // Still getting 42 after two failures shows that the worker goes on taking jobs.
    EXPECT_EQ(await(db->run([](Session& s) { return s.selectFirst(QStringLiteral("SELECT 41 + 1 AS x"))->integer(u"x"); })), 42);
}

TEST(DatabaseTest, SchemaHooksFollowTheStoredVersion) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("s.sqlite"));
    SchemaLog log;
    {
        auto db = openLogged(path, 3, log);
        EXPECT_EQ(userVersion(*db), 3);
    }
    // A new file runs create and no upgrade, even though the version is 3.
    EXPECT_EQ(log.entries, (QStringList{QStringLiteral("create"), QStringLiteral("afterOpen")}));

    log.entries.clear();
    {
        // The previous block has closed its database, so this open finds version 3 already stored
        // in the file.
        auto db = openLogged(path, 3, log);
        EXPECT_EQ(userVersion(*db), 3);
    }
    EXPECT_EQ(log.entries, QStringList{QStringLiteral("afterOpen")});

    log.entries.clear();
    {
        auto db = openLogged(path, 5, log);
        EXPECT_EQ(userVersion(*db), 5);
    }
    // The jump from 3 to 5 is one upgrade call, not one per version.
    EXPECT_EQ(log.entries, (QStringList{QStringLiteral("upgrade 3->5"), QStringLiteral("afterOpen")}));
}

TEST(DatabaseTest, AFailedOpenFailsTheFirstAndEveryLaterJob) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("f.sqlite"));
    Database::Schema schema;
    schema.version = 2;
    schema.create = [](Session& s) {
        s.exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
        throw std::runtime_error("Schema kaputt");
    };
    {
        Database db([path] { return path; }, schema);
        auto first = db.run([](Session&) { return 1; });
        // Sent without waiting for the first, so both jobs must receive the open's own exception.
        auto waiting = db.run([](Session&) { return 2; });
        for (auto* f : {&first, &waiting}) {
            try {
                await(*f);
                FAIL() << "expected the open error";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Schema kaputt");
            }
        }
        EXPECT_THROW(await(db.run([](Session&) {})), std::runtime_error);
    }
    // The version was not stored, so the next open creates again.
    SchemaLog log;
    // The failed create had already issued its CREATE TABLE; the IF NOT EXISTS in openLogged works
    // whether or not that table remained.
    auto db = openLogged(path, 2, log);
    EXPECT_EQ(userVersion(*db), 2);
    // value(0) yields an empty string for an empty log, so a missing entry fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(log.entries.value(0), QStringLiteral("create"));

    // A throwing path resolver does not escape the constructor; the error arrives with the job.
    Database unresolvable([]() -> QString { throw std::runtime_error("kein Ordner"); }, schema);
    EXPECT_THROW(await(unresolvable.run([](Session&) {})), std::runtime_error);
}

TEST(DatabaseTest, CloseRunsWhatWasSentAndRefusesLaterJobs) {
    TempDir dir;
    auto db = makeTestDatabase(dir);
    auto pending = db->run([](Session& s) { return s.exec(QStringLiteral("INSERT INTO a (id, n) VALUES ('x', 1)")); });
    db->close();
    // Checked without await: close() itself has to return only after the job sent before it is
    // done.
    EXPECT_TRUE(pending.isFinished());
    EXPECT_EQ(pending.result(), 1);
    EXPECT_THROW(await(db->run([](Session&) {})), SqlException);
}
