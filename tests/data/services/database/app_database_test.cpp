/*
 * Runs AppDatabase against real SQLite files: opening and schema, its lifetime under the provider,
 * and the reading and writing of rows. Work on the data goes into a function that gets a Session;
 * the tests wait for its result before they check anything. Rows are written as full row objects
 * or as companions, in which a column can be absent, null or set, and much of the code checks that
 * these three stay distinct. The remaining tests expect refusals, either by the check before an
 * insert or by SQLite's own constraints.
 */
#include "data/services/database/database_location_io.h"
#include "data/services/database/database_provider.h"
#include "database_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using sql::Session;

namespace {

// Local time must be read after the test main set TZ, so not in a static initialiser.
DateTime stamp() { return DateTime::local(2025, 9, 8, 7, 45, 12, 345, 678); }

// What a freshly opened database reports about itself, collected within one job so that it can be
// compared after the session is gone.
struct Schema {
    QStringList tables;
    qint64 foreignKeys, secureDelete, version;
};

Schema schemaOf(Session& s) {
    Schema out;
    for (const auto& r : s.select(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"_s)) out.tables << r.text(u"name");
    out.foreignKeys = s.selectFirst(u"PRAGMA foreign_keys"_s)->integer(u"foreign_keys");
    out.secureDelete = s.selectFirst(u"PRAGMA secure_delete"_s)->integer(u"secure_delete");
    out.version = s.selectFirst(u"PRAGMA user_version"_s)->integer(u"user_version");
    return out;
}

// A subject, a learning area and a sequence to hang things under.
void seedTree(Session& s) {
    // Parents go first, because foreign keys are enforced: l1 names f1, q1 names l1 and e1 names
    // q1.
    s.insert(FaecherCompanion::insert(u"f1"_s, stamp(), {.title = u"Mathe"_s}));
    s.insert(LernbereicheCompanion::insert(u"l1"_s, stamp(), u"f1"_s));
    s.insert(SequenzenCompanion::insert(u"q1"_s, stamp(), u"l1"_s));
    s.insert(EinheitenCompanion::insert(u"e1"_s, stamp(), u"q1"_s));
}

}  // namespace

class AppDatabaseTest : public DatabaseFixture {};

TEST(AppDatabaseOpenTest, FirstStartCreatesDirectoryFileTablesAndPragmas) {
    TempDir home;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // Two levels that do not exist yet, so opening the database has to create the whole path.
    qputenv("XDG_DATA_HOME", home.file(u"nested/data"_s).toUtf8());
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Stops before anything is opened if the variable had no effect; otherwise the database would
    // be created in the real data directory of the user.
    ASSERT_TRUE(dir.startsWith(home.path()));
    EXPECT_FALSE(QFileInfo::exists(dir));
    {
        // Without a path the database takes its default place, which is the directory worked out
        // above. The block closes it before the file is looked at and opened again.
        AppDatabase db;
        const Schema schema = await(db.run([](Session& s) { return schemaOf(s); }));
        QStringList expected;
        // The expected list comes from the declarations, so a new table needs no change here, but
        // its place in the order counts.
        for (const sql::TableInfo* t : AppDatabase::allSchemaEntities()) expected << t->name.toString();
        EXPECT_EQ(schema.tables, expected);
        EXPECT_EQ(schema.foreignKeys, 1);
        EXPECT_EQ(schema.secureDelete, 1);
        EXPECT_EQ(schema.version, 28);
    }
    EXPECT_TRUE(QFileInfo(dir + u"/mirvo.sqlite"_s).isFile());
    // This is a global variable of the SQLite library, so the setting holds for the whole process
    // and not just for one database.
    EXPECT_EQ(QString::fromUtf8(sqlite3_temp_directory), QDir::tempPath());
    EXPECT_EQ(copyPathBeforeSchema(), dir + QDir::separator() + u"mirvo-vor-schema-10.sqlite"_s);
    {
        // A second open finds version 28: nothing to create, the pragmas on again.
        AppDatabase again;
        const Schema schema = await(again.run([](Session& s) { return schemaOf(s); }));
        EXPECT_EQ(schema.tables.size(), 26);
        // SQLite does not keep this setting in the file, so it has to be turned on with every
        // open.
        EXPECT_EQ(schema.foreignKeys, 1);
    }
    qputenv("XDG_DATA_HOME", saved);
}

TEST_F(AppDatabaseTest, SchemaStepsComeFromTheDeclarations) {
    const auto columns = job([](Session& s) {
        s.exec(u"CREATE TABLE older (id TEXT)"_s);
        // Puts a two-column klassen in place of the full one, as an older schema might have left
        // it, so that addColumn has something to add.
        s.exec(u"DROP TABLE klassen"_s);
        s.exec(u"CREATE TABLE klassen (id TEXT NOT NULL, updated_at TEXT NOT NULL, PRIMARY KEY (id))"_s);
        s.addColumn(KlassenTable::kInfo, u"jahresplan_ohne_faecher");
        s.createTable(KlassenTable::kInfo);  // exists: changes nothing
        // The name notnull is quoted because SQLite also knows it as an operator.
        return s.select(u"SELECT name, dflt_value, \"notnull\" AS nn FROM pragma_table_info('klassen')"_s);
    });
    // Two columns from the statement above and the added one. Had createTable built the table
    // anew, the other declared columns would be here too.
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[2].text(u"name"), u"jahresplan_ohne_faecher"_s);
    // SQLite reports a default as SQL text, so an empty string shows as two quotes. Adding a NOT
    // NULL column is only possible with such a non-null default.
    EXPECT_EQ(columns[2].text(u"dflt_value"), u"''"_s);
    EXPECT_EQ(columns[2].integer(u"nn"), 1);
}

TEST(DatabaseProviderTest, TestsOverrideItWithAFileAndDisposalClosesIt) {
    TempDir dir;
    // Declared outside the block to outlive the container. As this pointer still holds the
    // database at the end, it is the disposal that closes it and not the loss of the last
    // reference.
    std::shared_ptr<AppDatabase> db;
    {
        state::ProviderContainer container({databaseProviderOverride(dir.file(u"p.sqlite"_s))});
        db = container.read(databaseProvider);
        EXPECT_EQ(container.read(databaseProvider), db);  // one database per container
        EXPECT_EQ(await(db->run([](Session& s) { return s.select(u"SELECT * FROM klassen"_s).size(); })), 0u);
        EXPECT_FALSE(db->isClosed());
    }
    EXPECT_TRUE(db->isClosed());
    // Closing leaves the file in place.
    EXPECT_TRUE(QFileInfo::exists(dir.file(u"p.sqlite"_s)));
}



TEST_F(AppDatabaseTest, RowsRoundTripWithTheirStampsForm) {
    // Values that are easy to damage on the way: a local stamp with microseconds next to a UTC
    // one, quotes and umlauts in the title, a negative sort index, and a colour above the signed
    // 32-bit range. Only sequenzId is set, since a lesson may have just one parent.
    const StundeRow lesson{.id = u"s1"_s,
                           .updatedAt = stamp(),
                           .deletedAt = DateTime::utc(2025, 9, 9, 6, 0, 0, 1),
                           .title = u"Brüche „kürzen“ 'it''s'"_s,
                           .color = 0xFFFF9800,
                           .sortIndex = -3,
                           .sequenzId = u"q1"_s,
                           .inhaltDelta = u"[{\"insert\":\"a\\n\"}]"_s,
                           .inhaltText = u"a\n"_s,
                           .schuelerbeobachtungText = u"ruhig"_s,
                           .aue = u"Laufen"_s,
                           .durchgefuehrt = true,
                           .isDoppelstunde = true};
    const auto back = job([&](Session& s) {
        seedTree(s);
        s.insert(lesson);
        return s.selectRows(db->stunden());
    });
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], lesson);
    // The form of each stamp survives as well: local stays local, UTC stays UTC.
    EXPECT_FALSE(back[0].updatedAt.isUtc());
    EXPECT_TRUE(back[0].deletedAt->isUtc());
    // The stored text keeps all six decimals and the offset, which is two hours in September under
    // the time zone of the tests.
    EXPECT_EQ(job([](Session& s) { return s.selectFirst(u"SELECT updated_at FROM stunden"_s)->text(u"updated_at"); }),
              u"2025-09-08T07:45:12.345678 +02:00"_s);

    // Local mean time before 1893 is no whole minute off UTC: such a stamp cannot be stored.
    EXPECT_THROW(job([](Session& s) { s.insert(KlassenCompanion::insert(u"k"_s, DateTime::local(1850, 1, 1))); }),
                 std::invalid_argument);

    // A text without zone reads as UTC.
    job([](Session& s) { s.exec(u"UPDATE stunden SET updated_at = '2024-09-02T08:30:00.000'"_s); });
    EXPECT_EQ(job([&](Session& s) { return s.selectRows(db->stunden()); })[0].updatedAt, DateTime::utc(2024, 9, 2, 8, 30));
}

TEST_F(AppDatabaseTest, InsertsTakeTheColumnDefaults) {
    // The names are bound by position, so they must follow the order of the tuple. The tuple holds
    // copies of the rows, which therefore outlive the temporary query results.
    const auto [klasse, einheit, sequenz, stunde, sonder, eintrag] = job([&](Session& s) {
        seedTree(s);
        s.insert(KlassenCompanion::insert(u"k1"_s, stamp()));
        s.insert(StundenCompanion::insert(u"s1"_s, stamp(), {.einheitId = u"e1"_s}));
        s.insert(SonderstundenCompanion::insert(u"x1"_s, stamp(), {.title = u"AG"_s, .color = 0xFF00FF00}));
        s.insert(HefteintraegeCompanion::insert(u"h1"_s, stamp(), u"nirgendwo"_s));  // element_id is no reference
        return std::tuple{s.selectRows(db->klassen())[0], s.selectRows(db->einheiten())[0], s.selectRows(db->sequenzen())[0],
                          s.selectRows(db->stunden())[0], s.selectRows(db->sonderstunden())[0],
                          s.selectRows(db->hefteintraege())[0]};
    });
    // A row object with only id and stamp equals what the database filled in, so the defaults in
    // C++ and in the schema agree.
    EXPECT_EQ(klasse, (KlasseRow{.id = u"k1"_s, .updatedAt = stamp()}));
    // The one flag checked here that starts as true.
    EXPECT_TRUE(einheit.selectedForPrinting);
    EXPECT_FALSE(sequenz.bearbeitungAbgeschlossen);
    EXPECT_FALSE(stunde.geplant || stunde.durchgefuehrt || stunde.isDoppelstunde);
    EXPECT_EQ(sonder.sortIndex, 0);
    EXPECT_EQ(sonder.deletedAt, std::nullopt);
    // The two texts of an entry differ: without a value delta is null, while plainText is empty.
    EXPECT_EQ(eintrag.delta, std::nullopt);
    EXPECT_EQ(eintrag.plainText, u""_s);
}

TEST_F(AppDatabaseTest, PresentNullAndAbsentInUpdateUpsertAndReplace) {
    const DateTime deleted = DateTime::utc(2025, 9, 1);
    const DateTime later = stamp().addSeconds(60);
    // Reads k1 back within the running job. It takes the first row unchecked, so k1 must exist.
    auto klasse = [&](Session& s) { return s.selectRows(db->klassen(), u"WHERE id = 'k1'"_s)[0]; };
    job([&](Session& s) {
        s.insert(KlassenCompanion::insert(u"k1"_s, stamp(), {.deletedAt = deleted, .title = u"5a"_s, .schuljahr = u"2024/2025"_s}));
    });

    // Upsert with a live row: columns it leaves out (deleted_at, null) keep their stored values.
    const KlasseRow incoming{.id = u"k1"_s, .updatedAt = later, .title = u"5b"_s};
    const KlasseRow upserted = job([&](Session& s) {
        s.insertOnConflictUpdate(incoming);
        return klasse(s);
    });
    EXPECT_EQ(upserted.title, u"5b"_s);
    EXPECT_EQ(upserted.deletedAt, deleted);
    EXPECT_EQ(upserted.schuljahr, u"2024/2025"_s);

    // Update: a present null clears, absent columns stay.
    const auto [changed, restored] = job([&](Session& s) {
        // A nullopt given here counts as a present null, unlike a field that is not named. The
        // result is the number of changed rows.
        const int n = s.update(KlassenCompanion{.updatedAt = later, .deletedAt = std::nullopt}, u"id = ?"_s, {u"k1"_s});
        return std::pair{n, klasse(s)};
    });
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(restored.deletedAt, std::nullopt);
    EXPECT_EQ(restored.title, u"5b"_s);

    // Replace writes every column, nulls as NULL.
    const KlasseRow replaced = job([&](Session& s) {
        // Sets deleted_at again, because the update before cleared it and replace would otherwise
        // have no value to overwrite with NULL.
        s.update(KlassenCompanion{.deletedAt = deleted}, u"id = ?"_s, {u"k1"_s});
        EXPECT_TRUE(s.replace(incoming));
        // Replace does not insert: an id that is not stored gives false.
        EXPECT_FALSE(s.replace(incoming.copyWith({.id = u"none"_s})));
        return klasse(s);
    });
    EXPECT_EQ(replaced, incoming);

    // Upsert with a separate update object; an empty companion runs no statement.
    const auto [title, statements, noChange] = job([&](Session& s) {
        // k1 exists, so the second companion is applied and the title of the first one is dropped.
        s.insertOnConflictUpdate(KlassenCompanion::insert(u"k1"_s, stamp(), {.title = u"ignored"_s}),
                                 KlassenCompanion{.title = u"6a"_s});
        const quint64 before = db->statementCount();
        // The condition would match every row, so the 0 comes from the empty companion and not
        // from the filter.
        const int n = s.update(KlassenCompanion{}, u"1"_s);
        const quint64 statements = db->statementCount() - before;
        return std::tuple{klasse(s).title, statements, n};
    });
    EXPECT_EQ(title, u"6a"_s);
    EXPECT_EQ(statements, 0u);
    EXPECT_EQ(noChange, 0);
}

TEST_F(AppDatabaseTest, IntegrityFailuresCarryTheExactMessageAndWriteNothing) {
    // Only fachId is missing among the required columns. The stamp is in UTC, so the message below
    // reads the same in any time zone.
    const LernbereicheCompanion area{.id = u"l1"_s, .updatedAt = DateTime::utc(2025, 9, 8, 5, 45, 12, 345)};
    try {
        job([&](Session& s) { s.insert(area); });
        FAIL() << "the insert must be refused";
    } catch (const sql::InvalidDataException& e) {
        EXPECT_EQ(e.message(),
                  u"Sorry, LernbereicheCompanion(id: Value(l1), updatedAt: Value(2025-09-08 05:45:12.345Z), deletedAt: Value.absent(), "
                  "title: Value.absent(), color: Value.absent(), sortIndex: Value.absent(), fachId: Value.absent(), rowid: Value.absent()) "
                  "cannot be used for that because: \n• fachId: This value was required, but isn't present\n"_s);
    }
    try {
        // Ignoring conflicts does not cover missing values: they are found before the statement
        // runs, and both are listed in one message.
        job([](Session& s) { s.insertOrIgnore(KlassenCompanion{}); });
        FAIL() << "the insert must be refused";
    } catch (const sql::InvalidDataException& e) {
        EXPECT_TRUE(e.message().endsWith(u"because: \n• id: This value was required, but isn't present\n"
                                         "• updatedAt: This value was required, but isn't present\n"_s));
    }
    // An update may leave out required columns, so this passes although fachId is absent. It
    // changes 0 rows, as the refused insert left no l1.
    EXPECT_EQ(job([](Session& s) { return s.update(LernbereicheCompanion{.id = u"l1"_s, .updatedAt = stamp()}, u"id = 'l1'"_s); }), 0);
    EXPECT_EQ(job([&](Session& s) { return s.selectRows(db->lernbereiche()).size() + s.selectRows(db->klassen()).size(); }), 0u);
}

TEST_F(AppDatabaseTest, ALessonHangsUnderExactlyOneParent) {
    job([](Session& s) { seedTree(s); });
    // Tells a broken constraint from other SQL errors, which count as not refused, so a mistake in
    // the statement cannot pass for the expected refusal.
    auto refused = [&](const StundenCompanion& c) {
        try {
            job([&](Session& s) { s.insert(c); });
        } catch (const sql::SqlException& e) {
            return e.isConstraintViolation();
        }
        return false;
    };
    // Both parents at once and no parent at all are the two ways to break the rule.
    EXPECT_TRUE(refused(StundenCompanion::insert(u"both"_s, stamp(), {.einheitId = u"e1"_s, .sequenzId = u"q1"_s})));
    EXPECT_TRUE(refused(StundenCompanion::insert(u"none"_s, stamp())));
    job([](Session& s) { s.insert(StundenCompanion::insert(u"s1"_s, stamp(), {.einheitId = u"e1"_s})); });

    // Setting the sequence alone leaves both set and is refused; moving sets one and clears the other.
    EXPECT_THROW(job([](Session& s) { s.update(StundenCompanion{.sequenzId = u"q1"_s}, u"id = 's1'"_s); }), sql::SqlException);
    // Both columns change in one statement. In two steps the row would for a moment have two
    // parents or none, and the first step would be refused.
    const StundeRow moved = job([&](Session& s) {
        s.update(StundenCompanion{.einheitId = std::nullopt, .sequenzId = u"q1"_s}, u"id = 's1'"_s);
        return s.selectRows(db->stunden())[0];
    });
    EXPECT_EQ(moved.einheitId, std::nullopt);
    EXPECT_EQ(moved.sequenzId, u"q1"_s);

    // A bool column takes only 0 and 1.
    EXPECT_THROW(job([](Session& s) { s.exec(u"UPDATE stunden SET geplant = 2"_s); }), sql::SqlException);
}

TEST_F(AppDatabaseTest, ReferencesAreEnforcedAlsoToSoftDeletedParents) {
    job([](Session& s) { seedTree(s); });
    try {
        job([](Session& s) { s.insert(LernbereicheCompanion::insert(u"l2"_s, stamp(), u"missing"_s)); });
        FAIL() << "a missing parent must be refused";
    } catch (const sql::SqlException& e) {
        // The extended code names the foreign key, so a missing required value or a duplicate id
        // would not satisfy the test.
        EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    EXPECT_THROW(job([](Session& s) { s.insert(LehrmittelCompanion::insert(u"m1"_s, stamp(), u"missing"_s)); }), sql::SqlException);
    job([](Session& s) {
        // Soft deletion only fills deleted_at. The row of f1 is still there, so new references to
        // it are accepted.
        s.update(FaecherCompanion{.deletedAt = stamp()}, u"id = 'f1'"_s);
        s.insert(LernbereicheCompanion::insert(u"l2"_s, stamp(), u"f1"_s));
        s.insert(AufwaermUebungenCompanion::insert(u"a1"_s, stamp(), u"f1"_s));
    });
    // A real delete is refused while l1, l2 and a1 still point to f1, so the children are neither
    // removed nor left without a parent.
    EXPECT_THROW(job([](Session& s) { s.exec(u"DELETE FROM faecher WHERE id = 'f1'"_s); }), sql::SqlException);
}

TEST_F(AppDatabaseTest, JoinsMapEachTableUnderItsAlias) {
    const auto rows = job([&](Session& s) {
        seedTree(s);
        // A subject without a learning area, so the left join gives one row whose right side is
        // all NULL.
        s.insert(FaecherCompanion::insert(u"f2"_s, stamp(), {.title = u"Kunst"_s}));
        // These aliases must match those written in the FROM clause, as the selected columns and
        // the mapping are both based on them.
        const auto f = db->faecher().createAlias(u"f"_s);
        const auto l = db->lernbereiche().createAlias(u"l"_s);
        return s.select(u"SELECT "_s + f.selectColumns() + u", "_s + l.selectColumns() +
                            u" FROM faecher f LEFT JOIN lernbereiche l ON l.fach_id = f.id ORDER BY f.id"_s,
                        {}, [&](const sql::ResultRow& r) {
                            // The left table always has a row and is mapped directly. The right
                            // one may be missing, and mapOptional turns its NULL columns into
                            // nullopt.
                            return std::pair{FaecherTable::map(r, f.aliasedName()), LernbereicheTable::mapOptional(r, u"l")};
                        });
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first.title, u"Mathe"_s);
    // Stops here if there is no learning area, as the next line dereferences it.
    ASSERT_TRUE(rows[0].second);
    EXPECT_EQ(rows[0].second->fachId, u"f1"_s);
    EXPECT_EQ(rows[1].first.title, u"Kunst"_s);
    EXPECT_EQ(rows[1].second, std::nullopt);
}
