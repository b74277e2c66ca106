#include "await.h"
#include "data/services/database/app_database.h"
#include "data/services/database/database_location_io.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(DatabaseLocationTest, DeletesExactlyThePreUpgradeCopies) {
    TempDir home;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString dir = mirvoDatabaseDirectory();

    const QStringList deleted{u"mirvo-vor-schema-10.sqlite"_s, u"mirvo-vor-schema-10.sqlite-wal"_s,
                              u"mirvo-vor-schema-10.sqlite-shm"_s, u"mirvo-vor-schema-10.sqlite-journal"_s,
                              u"mirvo-vor-schema-7.sqlite"_s, u"mirvo-vor-schema-123.sqlite"_s};
    const QStringList kept{u"MIRVO-vor-schema-10.sqlite"_s, u"mirvo-vor-schema-.sqlite"_s,
                           u"mirvo-vor-schema-10.sqlite.bak"_s, u"mirvo.sqlite"_s, u"xmirvo-vor-schema-10.sqlite"_s,
                           u"mirvo-vor-schema-10.sqlite\n"_s};
    for (const QString& name : deleted + kept) touch(dir + u'/' + name);
    ASSERT_TRUE(QDir(dir).mkdir(u"mirvo-vor-schema-11.sqlite"_s));  // a directory is skipped

    deletePreMigrationCopies();
    QStringList expected = kept + QStringList{u"mirvo-vor-schema-11.sqlite"_s};
    expected.sort();
    EXPECT_EQ(entries(dir), expected);
    qputenv("XDG_DATA_HOME", saved);
}

TEST(DatabaseLocationTest, AFailedDeletionEndsTheWorkQuietly) {
    TempDir dir;
    for (const char* name : {"mirvo-vor-schema-1.sqlite", "mirvo-vor-schema-2.sqlite", "mirvo-vor-schema-3.sqlite"})
        touch(dir.file(QString::fromLatin1(name)));
    int calls = 0;
    EXPECT_NO_THROW(deletePreMigrationCopiesIn(dir.path(), [&](const QString& path) {
        ++calls;
        return path.endsWith(u"-1.sqlite"_s) && QFile::remove(path);  // the second one is "locked"
    }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(entries(dir.path()), (QStringList{u"mirvo-vor-schema-2.sqlite"_s, u"mirvo-vor-schema-3.sqlite"_s}));
}

TEST(DatabaseLocationTest, AnUnresolvableDirectoryGivesNoCopyPath) {
    TempDir home;
    touch(home.file(u"blocker"_s));
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.file(u"blocker/data"_s).toUtf8());  // below a file: cannot be created
    EXPECT_THROW(mirvoDatabaseDirectory(), std::runtime_error);
    EXPECT_EQ(copyPathBeforeSchema(), std::nullopt);
    EXPECT_NO_THROW(deletePreMigrationCopies());
    AppDatabase db;  // the failure reaches the first query
    EXPECT_THROW(await(db.run([](sql::Session&) {})), std::runtime_error);
    qputenv("XDG_DATA_HOME", saved);
}

// Data of the earlier layout, one folder deeper, moves up once; a folder that already holds a database
// keeps it, and a file that cannot move keeps the earlier folder in use, so nothing is lost.
TEST(DatabaseLocationTest, DataOfTheEarlierNestedFolderMovesUp) {
    TempDir home;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString nested = dir + u'/' + QCoreApplication::applicationName();
    ASSERT_TRUE(QDir().mkpath(nested));
    {
        AppDatabase db(nested + u"/mirvo.sqlite"_s);
        await(db.run([](sql::Session& s) {
            s.exec(u"CREATE TABLE marker (name TEXT)"_s);
            s.exec(u"INSERT INTO marker VALUES ('5a')"_s);
        }));
        db.close();
    }
    touch(nested + u"/mirvo-vor-schema-10.sqlite"_s);

    EXPECT_EQ(mirvoDatabaseDirectory(), dir);
    EXPECT_EQ(entries(dir), (QStringList{u"mirvo-vor-schema-10.sqlite"_s, u"mirvo.sqlite"_s}));  // the nested folder is gone
    AppDatabase moved(dir + u"/mirvo.sqlite"_s);
    EXPECT_EQ(await(moved.run([](sql::Session& s) { return s.selectFirst(u"SELECT name FROM marker"_s)->text(u"name"); })),
              u"5a"_s);
    moved.close();
    EXPECT_EQ(mirvoDatabaseDirectory(), dir);  // nothing more to do
    qputenv("XDG_DATA_HOME", saved);

    // Both hold a database: the folder's own stays in use, the nested one is left alone.
    TempDir both;
    QDir().mkpath(both.file(u"n"_s));
    touch(both.file(u"mirvo.sqlite"_s));
    touch(both.file(u"n/mirvo.sqlite"_s));
    EXPECT_EQ(moveNestedDataFolder(both.path(), both.file(u"n"_s)), both.path());
    EXPECT_TRUE(QFile::exists(both.file(u"n/mirvo.sqlite"_s)));

    // A companion file would overwrite one of the same name: nothing moves, the nested folder stays in use.
    TempDir clash;
    QDir().mkpath(clash.file(u"n"_s));
    touch(clash.file(u"n/mirvo.sqlite"_s));
    touch(clash.file(u"n/mirvo.sqlite-journal"_s));
    touch(clash.file(u"mirvo.sqlite-journal"_s));
    EXPECT_EQ(moveNestedDataFolder(clash.path(), clash.file(u"n"_s)), clash.file(u"n"_s));
    EXPECT_EQ(entries(clash.file(u"n"_s)), (QStringList{u"mirvo.sqlite"_s, u"mirvo.sqlite-journal"_s}));
}
