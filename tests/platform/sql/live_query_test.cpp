/*
 * Runs jobs on a real SQLite file and checks two things: which table names the database reports as
 * changed, and how a LiveQuery answers those reports. ChangeTest turns the reports of one job into
 * a list of sets, and LiveQueryTest builds on the same database, recording delivered values in
 * order. Jobs run on a worker while reports and results reach the test through its event loop, so
 * a test must await the job and drain events before it checks anything.
 */
#include "platform/sql/live_query.h"
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <future>

using namespace sql;
using namespace Qt::StringLiterals;

namespace {

QSet<QString> tables(std::initializer_list<const char*> names) {
    QSet<QString> out;
    for (const char* n : names) out.insert(QString::fromLatin1(n));
    return out;
}

}  // namespace

class ChangeTest : public ::testing::Test {
protected:
    // Declared before db, so that the database is destroyed before the directory object that holds
    // its file.
    TempDir dir;
    std::unique_ptr<Database> db = makeTestDatabase(dir);

    // Opens the connection up front, so that setup work is over before a test records reports.
    void SetUp() override { await(db->run([](Session& s) { s.exec(u"SELECT 1"_s); })); }

    // What one job reports, in order.
    template <class F>
    QList<QSet<QString>> reportsOf(F&& f) {
        // Must exist before the job starts, since a spy misses signals emitted earlier.
        QSignalSpy spy(db.get(), &Database::tablesChanged);
        // Some jobs are meant to fail. Only their reports matter here, so a job that fails
        // unexpectedly shows up only as a wrong list.
        try {
            await(db->run(std::forward<F>(f)));
        } catch (...) {
        }
        // The job's result can be there before its report has been handled on this thread.
        drainEvents();
        QList<QSet<QString>> out;
        for (const auto& args : spy) out << args.at(0).value<QSet<QString>>();
        return out;
    }
};

TEST_F(ChangeTest, OneReportPerOutermostCommit) {
    EXPECT_EQ(reportsOf([](Session& s) {
                  Transaction tx(s);
                  s.exec(u"INSERT INTO a (id, n) VALUES ('1', 1)"_s);
                  // The inner commit reports nothing by itself; table b joins the set of the outer
                  // transaction, and a appears once despite its two writes.
                  s.transaction([&] { s.exec(u"INSERT INTO b (id) VALUES ('1')"_s); });
                  s.exec(u"UPDATE a SET n = 2"_s);
                  tx.commit();
              }),
              QList{tables({"a", "b"})});

    // Writes outside a transaction: one report after the job.
    EXPECT_EQ(reportsOf([](Session& s) {
                  // Uses new ids, because the rows with id '1' were committed by the job above and
                  // id is the primary key.
                  s.exec(u"INSERT INTO a (id, n) VALUES ('2', 1)"_s);
                  s.exec(u"INSERT INTO b (id) VALUES ('2')"_s);
              }),
              QList{tables({"a", "b"})});

    // Two transactions in one job: two reports.
    EXPECT_EQ(reportsOf([](Session& s) {
                  // Needs the rows with id '1' left by the first job, as a statement that touches
                  // no row gives no report.
                  s.transaction([&] { s.exec(u"DELETE FROM a WHERE id = '1'"_s); });
                  s.transaction([&] { s.exec(u"DELETE FROM b WHERE id = '1'"_s); });
              }),
              (QList{tables({"a"}), tables({"b"})}));
}

TEST_F(ChangeTest, ReportsNothingForRolledBackOrUnchangedWork) {
    EXPECT_TRUE(reportsOf([](Session& s) {
                    // Never committed, so leaving the lambda rolls the insert back.
                    Transaction tx(s);
                    s.exec(u"INSERT INTO a (id, n) VALUES ('1', 1)"_s);
                }).isEmpty());
    EXPECT_TRUE(reportsOf([](Session& s) {
                    s.transaction([&] {
                        s.exec(u"INSERT INTO b (id) VALUES ('1')"_s);
                        throw std::runtime_error("zurück");
                    });
                }).isEmpty());
    // A refused statement outside a transaction changed nothing.
    EXPECT_TRUE(reportsOf([](Session& s) { s.exec(u"INSERT INTO a (id, n) VALUES ('x', -5)"_s); }).isEmpty());
    // The statement succeeds but matches no row, which must count as no change.
    EXPECT_TRUE(reportsOf([](Session& s) { s.exec(u"UPDATE a SET n = 3 WHERE id = 'none'"_s); }).isEmpty());
}

TEST_F(ChangeTest, SeesDeletesWithoutWhereAndExplicitMarks) {
    await(db->run([](Session& s) { s.exec(u"INSERT INTO a (id, n) VALUES ('1', 1)"_s); }));
    // SQLite can empty a table in one step for a DELETE without WHERE and then calls no update
    // hook per row, so this change has to be noticed another way.
    EXPECT_EQ(reportsOf([](Session& s) { s.exec(u"DELETE FROM a"_s); }), QList{tables({"a"})});
    // No row of b is written; the mark alone makes the report.
    EXPECT_EQ(reportsOf([](Session& s) { s.markChanged(u"b"_s); }), QList{tables({"b"})});
    // Schema statements still work with the delete tracking in place.
    EXPECT_NO_THROW(await(db->run([](Session& s) {
        s.exec(u"CREATE TABLE c (x)"_s);
        s.exec(u"DROP TABLE c"_s);
    })));
    EXPECT_EQ(await(db->run([](Session& s) { return s.select(u"SELECT name FROM sqlite_master WHERE name = 'c'"_s).size(); })), 0u);
    // The cached DELETE, prepared again by SQLite after that schema change, is still seen.
    await(db->run([](Session& s) { s.exec(u"INSERT INTO a (id, n) VALUES ('2', 1)"_s); }));
    EXPECT_EQ(reportsOf([](Session& s) { s.exec(u"DELETE FROM a"_s); }), QList{tables({"a"})});
}

class LiveQueryTest : public ChangeTest {
protected:
    QList<qint64> seen;
    // The sum over an empty table is NULL, which coalesce turns into 0, so the first delivery is
    // 0. An aggregate without GROUP BY yields exactly one row, hence the dereference without a
    // check.
    std::unique_ptr<LiveQuery<qint64>> watchSumOfA() {
        return std::make_unique<LiveQuery<qint64>>(
            *db, QStringList{u"a"_s},
            [](Session& s) { return s.selectFirst(u"SELECT coalesce(sum(n), 0) AS s FROM a"_s)->integer(u"s"); },
            [this](const qint64& v) { seen << v; });
    }
    void write(const QString& sql) {
        await(db->run([sql](Session& s) { s.exec(sql); }));
        drainEvents();
    }
    // Lets every queued run and report arrive.
    void settle() {
        // The empty job waits behind runs already queued, and draining then delivers their results
        // and reports. Those can queue another run, which the second round waits for.
        await(db->run([](Session&) {}));
        drainEvents();
        await(db->run([](Session&) {}));
        drainEvents();
    }
};

TEST_F(LiveQueryTest, RunsNowAndOncePerCommittedWriteToItsTables) {
    auto query = watchSumOfA();
    settle();
    EXPECT_EQ(seen, QList<qint64>{0});

    write(u"INSERT INTO a (id, n) VALUES ('1', 5)"_s);
    settle();
    EXPECT_EQ(seen, (QList<qint64>{0, 5}));

    write(u"INSERT INTO b (id) VALUES ('1')"_s);  // another table
    await(db->run([](Session& s) {                  // rolled back
        Transaction tx(s);
        s.exec(u"INSERT INTO a (id, n) VALUES ('2', 100)"_s);
    }));
    settle();
    EXPECT_EQ(seen, (QList<qint64>{0, 5}));

    write(u"UPDATE a SET n = 6"_s);
    settle();
    EXPECT_EQ(seen, (QList<qint64>{0, 5, 6}));
}

TEST_F(LiveQueryTest, WritesDuringARunQueueExactlyOneMoreRun) {
    auto query = watchSumOfA();  // the first run is queued on the worker before the writes
    QList<QFuture<void>> writes;
    for (int i = 1; i <= 3; ++i)
        writes << db->run([i](Session& s) { s.exec(u"INSERT INTO a (id, n) VALUES (?, ?)"_s, {QString::number(i), i}); });
    for (auto& w : writes) await(w);
    settle();
    // First run, then one run for the first report and exactly one more for the two reports that
    // arrived while it was under way.
    ASSERT_EQ(query->deliveries(), 3);
    // The last run comes after all three inserts and sums 1 + 2 + 3 = 6.
    EXPECT_EQ(seen.last(), 6);
    settle();
    EXPECT_EQ(query->deliveries(), 3);
}

TEST_F(LiveQueryTest, DeliversErrorsKeepsListeningAndStopsWhenDestroyed) {
    QStringList errors;
    auto query = std::make_unique<LiveQuery<qint64>>(
        *db, QStringList{u"a"_s},
        [](Session& s) {
            const qint64 n = s.selectFirst(u"SELECT count(*) AS c FROM a"_s)->integer(u"c");
            // Fails only at one row: the empty table delivers 0, the first insert gives the error,
            // and the second insert delivers 2, which shows that the query still listens after a
            // failure.
            if (n == 1) throw std::runtime_error("eins");
            return n;
        },
        [this](const qint64& v) { seen << v; },
        [&](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                errors << QString::fromUtf8(ex.what());
            }
        });
    settle();
    write(u"INSERT INTO a (id, n) VALUES ('1', 1)"_s);
    settle();
    write(u"INSERT INTO a (id, n) VALUES ('2', 1)"_s);
    settle();
    EXPECT_EQ(seen, (QList<qint64>{0, 2}));
    EXPECT_EQ(errors, QStringList{u"eins"_s});

    // Destroyed while a run is under way (held up behind a blocking job): nothing more arrives.
    std::promise<void> release;
    // Created after settle, so it counts only the report of the insert below.
    QSignalSpy reports(db.get(), &Database::tablesChanged);
    db->run([](Session& s) { s.exec(u"INSERT INTO a (id, n) VALUES ('3', 1)"_s); });
    // The shared future keeps the lambda copyable, which a plain std::future would not.
    auto blocker = db->run([gate = release.get_future().share()](Session&) { gate.wait(); });
    // Once the report is here, the query's new run is queued behind the blocker and cannot finish
    // yet.
    ASSERT_TRUE(processEventsUntil([&] { return reports.count() == 1; }));
    query.reset();
    // Has to come before the await, which would otherwise never return. If the assertion above
    // ends the test early, destroying the promise opens the gate too.
    release.set_value();
    await(blocker);
    settle();
    EXPECT_EQ(seen, (QList<qint64>{0, 2}));
}

TEST_F(LiveQueryTest, AFaultOfTheReceiverIsNoQueryErrorAndTheQueryGoesOn) {
    int errors = 0;
    bool throwOnce = true;
    auto query = std::make_unique<LiveQuery<qint64>>(
        *db, QStringList{u"a"_s},
        [](Session& s) { return s.selectFirst(u"SELECT coalesce(sum(n), 0) AS s FROM a"_s)->integer(u"s"); },
        [&](const qint64& v) {
            seen << v;
            // True only for the first delivery; the value is recorded before the throw, so seen
            // still holds 0.
            if (std::exchange(throwOnce, false)) throw std::runtime_error("Anzeige kaputt");
        },
        [&](std::exception_ptr) { ++errors; });
    settle();
    EXPECT_EQ(seen, QList<qint64>{0});
    EXPECT_EQ(errors, 0);  // the query did not fail

    write(u"INSERT INTO a (id, n) VALUES ('1', 4)"_s);
    settle();
    EXPECT_EQ(seen, (QList<qint64>{0, 4}));
    EXPECT_EQ(errors, 0);
    // The delivery whose receiver threw is counted as well.
    EXPECT_EQ(query->deliveries(), 2);
}

TEST_F(LiveQueryTest, ACallbackMayDestroyTheQuery) {
    // Declared apart from its creation, so that the callback can capture the pointer and reset it.
    std::unique_ptr<LiveQuery<qint64>> query;
    query = std::make_unique<LiveQuery<qint64>>(
        *db, QStringList{u"a"_s}, [](Session&) -> qint64 { return 1; },
        [&](const qint64& v) {
            seen << v;
            // Destroys the query while its own callback is still running, so neither the lambda
            // nor LiveQuery may use the query's members afterwards.
            query.reset();
        });
    settle();
    // Writes to the watched table; a query still listening would deliver a second 1.
    write(u"INSERT INTO a (id, n) VALUES ('1', 4)"_s);
    settle();
    EXPECT_EQ(seen, QList<qint64>{1});
    EXPECT_EQ(query, nullptr);
}
