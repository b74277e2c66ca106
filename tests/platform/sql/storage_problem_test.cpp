#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

using namespace sql;
using namespace Qt::StringLiterals;

namespace {

int countRows(Database& db) {
    return int(await(db.run([](Session& s) { return s.selectFirst(u"SELECT count(*) AS n FROM a"_s)->integer(u"n"); })));
}

void insert(Database& db, const QString& id) {
    await(db.run([id](Session& s) { s.exec(u"INSERT INTO a (id, n) VALUES (?, 1)"_s, {id}); }));
}

// The rows of a file read through a connection of its own.
int rowsOnDisk(const TempDir& dir, const QString& name) {
    auto other = makeTestDatabase(dir, name);
    return countRows(*other);
}

// The one storage problem reported so far (none when none or several were).
StorageProblem reported(QSignalSpy& problems) {
    if (!processEventsUntil([&] { return !problems.isEmpty(); })) return StorageProblem::none;
    drainEvents();
    return problems.count() == 1 ? problems.first().first().value<StorageProblem>() : StorageProblem::none;
}

// A database on a fresh file, its storage problems recorded.
class StorageProblemTest : public ::testing::Test {
protected:
    TempDir dir;
    const QString path = dir.file(u"t.sqlite"_s);
    std::unique_ptr<Database> db = makeTestDatabase(dir);
    QSignalSpy problems{db.get(), &Database::storageProblem};
};

}  // namespace

// A write that finds the disk full fails alone and is reported as a storage problem; every row saved
// before stays, and the database takes writes again once there is room.
TEST_F(StorageProblemTest, AFullDiskFailsTheWriteAndKeepsWhatWasSaved) {
    for (int i = 0; i < 5; ++i) insert(*db, QString::number(i));
    // The file may not grow: what a full disk does to SQLite.
    await(db->run([](Session& s) {
        const qint64 pages = s.selectFirst(u"PRAGMA page_count"_s)->integer(u"page_count");
        s.exec(u"PRAGMA max_page_count = %1"_s.arg(pages));
    }));
    const QString big(200'000, u'x');
    try {
        await(db->run([&big](Session& s) { s.exec(u"INSERT INTO b (id, note) VALUES ('big', ?)"_s, {big}); }));
        FAIL() << "the write should not fit";
    } catch (const SqlException& e) {
        EXPECT_EQ(storageProblemOf(std::make_exception_ptr(e)), StorageProblem::full);
    }
    EXPECT_EQ(reported(problems), StorageProblem::full);
    EXPECT_EQ(countRows(*db), 5);

    // A failure of the job's own or a refused constraint is no storage problem.
    EXPECT_THROW(await(db->run([](Session& s) { s.exec(u"INSERT INTO a (id, n) VALUES ('neg', -1)"_s); })), SqlException);
    EXPECT_THROW(await(db->run([](Session&) { throw std::runtime_error("eigener Fehler"); })), std::runtime_error);
    drainEvents();
    EXPECT_EQ(problems.count(), 1);

    await(db->run([](Session& s) { s.exec(u"PRAGMA max_page_count = 1000000"_s); }));
    await(db->run([&big](Session& s) { s.exec(u"INSERT INTO b (id, note) VALUES ('big', ?)"_s, {big}); }));
    db->close();
    EXPECT_EQ(rowsOnDisk(dir, u"t.sqlite"_s), 5);
}

// A file removed while open would take every later write with it: it is written back from the open
// connection before the next job, so the job and everything saved before end up in the file.
TEST_F(StorageProblemTest, ARemovedFileIsWrittenBackBeforeTheNextJob) {
    for (int i = 0; i < 3; ++i) insert(*db, QString::number(i));
    EXPECT_EQ(db->filePath(), path);
    ASSERT_TRUE(QFile::remove(path));

    insert(*db, u"after"_s);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(reported(problems), StorageProblem::fileRestored);
    EXPECT_EQ(countRows(*db), 4);
    EXPECT_EQ(rowsOnDisk(dir, u"t.sqlite"_s), 4);  // a second connection sees the same file
    db->close();
    EXPECT_EQ(rowsOnDisk(dir, u"t.sqlite"_s), 4);
}

// A file replaced by another one is not overwritten: writes are refused and reported, reads go on.
TEST_F(StorageProblemTest, AReplacedFileIsLeftAloneAndWritesAreRefused) {
    insert(*db, u"1"_s);
    ASSERT_TRUE(QFile::rename(path, dir.file(u"moved.sqlite"_s)));
    {
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not ours");
    }
    EXPECT_THROW(insert(*db, u"2"_s), SqlException);
    EXPECT_EQ(reported(problems), StorageProblem::fileMoved);
    EXPECT_EQ(countRows(*db), 1);
    db->close();
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("not ours"));
    EXPECT_EQ(rowsOnDisk(dir, u"moved.sqlite"_s), 1);
}
