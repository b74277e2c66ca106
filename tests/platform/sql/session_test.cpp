/*
 * Checks what a Session does inside a job: binding and reading values, converting them through the
 * row getters, nesting transactions and counting statements. Each test has its own database file,
 * and its jobs build on what earlier jobs of the same test committed. Work goes through job(),
 * which waits for the result, so the checks on rows and counts can run in the test body
 * afterwards.
 */
#include "sql_test_support.h"

#include <gtest/gtest.h>

using namespace sql;
using namespace Qt::StringLiterals;

class SessionTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<Database> db = makeTestDatabase(dir);

    template <class F>
    auto job(F&& f) {
        // An exception thrown in the job comes out of the await, which lets EXPECT_THROW wrap a
        // whole job.
        return await(db->run(std::forward<F>(f)));
    }
};

TEST_F(SessionTest, BoundValuesRoundTripAndStayData) {
    // Spliced into the SQL text, the quote would end the literal and the rest would drop table a.
    // The lookup in sqlite_master below shows that a is still there.
    const QString sneaky = u"x'); DROP TABLE a; -- „Grüße“"_s;
    const auto row = job([&](Session& s) {
        // Columns without a declared type make SQLite store each value with the type it was bound
        // as.
        s.exec(u"CREATE TABLE v (n, r, t, b, z)"_s);
        // 1 << 40 does not fit into 32 bits, and the blob needs its explicit length because it
        // starts with a zero byte.
        s.exec(u"INSERT INTO v VALUES (?, ?, ?, ?, ?)"_s, {qint64(1) << 40, 2.5, sneaky, QByteArray("\x00\x01", 2), nullptr});
        // Returns a copy of the row, which outlives the job.
        return *s.selectFirst(u"SELECT * FROM v"_s);
    });
    EXPECT_EQ(row.integer(u"n"), qint64(1) << 40);
    EXPECT_EQ(row.real(u"r"), 2.5);
    EXPECT_EQ(row.text(u"t"), sneaky);
    EXPECT_EQ(row.value(u"b").blob(), QByteArray("\x00\x01", 2));
    EXPECT_TRUE(row.isNull(u"z"));
    // A column that does not exist reads as null, just like a stored NULL.
    EXPECT_TRUE(row.isNull(u"missing"));
    EXPECT_THROW(row.text(u"z"), MappingError);
    EXPECT_EQ(job([](Session& s) { return s.select(u"SELECT name FROM sqlite_master WHERE name = 'a'"_s).size(); }), 1u);

    // Two statements in one text are refused outright.
    EXPECT_THROW(job([](Session& s) { s.exec(u"SELECT 1; DELETE FROM a"_s); }), SqlException);
}

TEST_F(SessionTest, RowsAreReadByNameAlsoUnderAnAliasPrefix) {
    const auto rows = job([](Session& s) {
        s.exec(u"INSERT INTO a (id, n) VALUES ('a1', 7)"_s);
        s.exec(u"INSERT INTO b (id, note) VALUES ('b1', 'hallo')"_s);
        // The quoted aliases are complete column names, so the row knows "x.id" but no plain "id".
        // The join compares y.id with the bound value only, which pairs the single row of a with
        // b1.
        return s.select(u"SELECT x.id AS \"x.id\", x.n AS \"x.n\", y.note AS \"y.note\" FROM a x LEFT JOIN b y ON y.id = ?"_s,
                        {u"b1"_s});
    });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(u"x.id"), u"a1"_s);
    EXPECT_EQ(rows[0].integer(u"x.n"), 7);
    EXPECT_EQ(rows[0].text(u"y.note"), u"hallo"_s);
    EXPECT_FALSE(rows[0].contains(u"id"));
}

TEST_F(SessionTest, TypeMappingOfRawValues) {
    const auto row = job([](Session& s) {
        return *s.selectFirst(u"SELECT 2 AS two, 0 AS zero, 3.9 AS real, '12' AS numtext, 'abc' AS word, "
                              "'2024-09-02T10:30:00.000 +02:00' AS local, '2024-09-02T08:30:00.000Z' AS utc, "
                              "'2024-09-02T08:30:00.000' AS bare"_s);
    });
    EXPECT_TRUE(row.boolean(u"two"));
    EXPECT_FALSE(row.boolean(u"zero"));
    // The fraction is cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(row.integer(u"real"), 3);
    EXPECT_EQ(row.integer(u"numtext"), 12);
    EXPECT_THROW(row.integer(u"word"), MappingError);
    EXPECT_THROW(row.dateTime(u"word"), MappingError);
    const DateTime local = row.dateTime(u"local");
    const DateTime utc = row.dateTime(u"utc");
    EXPECT_FALSE(local.isUtc());
    EXPECT_TRUE(utc.isUtc());
    // 10:30 at +02:00 is 08:30 UTC; the two differ only in their UTC flag.
    EXPECT_TRUE(local.isAtSameMomentAs(utc));
    EXPECT_EQ(row.dateTime(u"bare"), utc);  // no zone: taken as UTC
}

TEST_F(SessionTest, NestedTransactionsJoinAndAFailureAnywhereRollsBackTheWhole) {
    auto count = [&] { return job([](Session& s) { return s.selectFirst(u"SELECT count(*) AS c FROM a"_s)->integer(u"c"); }); };

    job([](Session& s) {
        Transaction outer(s);
        s.exec(u"INSERT INTO a (id, n) VALUES ('1', 1)"_s);
        {
            Transaction inner(s);
            s.exec(u"INSERT INTO a (id, n) VALUES ('2', 2)"_s);
            inner.commit();
        }
        // The inner commit has not ended the transaction; only the outer one does.
        EXPECT_TRUE(s.inTransaction());
        outer.commit();
    });
    EXPECT_EQ(count(), 2);

    // The inner failure propagates: everything of the job is gone.
    EXPECT_THROW(job([](Session& s) {
                     s.transaction([&] {
                         s.exec(u"INSERT INTO a (id, n) VALUES ('3', 3)"_s);
                         // The CHECK on n refuses -1, and row 3 goes together with row 4.
                         s.transaction([&] { s.exec(u"INSERT INTO a (id, n) VALUES ('4', -1)"_s); });
                     });
                 }),
                 SqlException);
    EXPECT_EQ(count(), 2);

    // A swallowed inner failure does not let the outer part commit half of it.
    EXPECT_THROW(job([](Session& s) {
                     Transaction outer(s);
                     s.exec(u"INSERT INTO a (id, n) VALUES ('5', 5)"_s);
                     try {
                         Transaction inner(s);
                         s.exec(u"INSERT INTO a (id, n) VALUES ('6', 6)"_s);
                         throw std::runtime_error("Abbruch");
                     } catch (const std::runtime_error&) {
                     }
                     // The inner transaction was already rolled back by the throw, so this commit
                     // must throw and take row 5 along with row 6.
                     outer.commit();
                 }),
                 SqlException);
    EXPECT_EQ(count(), 2);

    // A job that forgets to commit leaves nothing behind, and the next job starts clean.
    job([](Session& s) {
        Transaction tx(s);
        s.exec(u"INSERT INTO a (id, n) VALUES ('7', 7)"_s);
    });
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(job([](Session& s) { return s.inTransaction(); }));
}

TEST_F(SessionTest, CountsStatements) {
    job([](Session& s) { s.exec(u"SELECT 1"_s); });  // opens the connection
    // Taken after the connection is open, so that statements run while opening are not counted.
    const quint64 before = db->statementCount();
    job([](Session& s) {
        Transaction tx(s);  // BEGIN
        s.exec(u"INSERT INTO a (id, n) VALUES ('1', 1)"_s);
        s.select(u"SELECT * FROM a"_s);
        tx.commit();  // COMMIT
    });
    // BEGIN, INSERT, SELECT and COMMIT make four.
    EXPECT_EQ(db->statementCount() - before, 4u);
}
