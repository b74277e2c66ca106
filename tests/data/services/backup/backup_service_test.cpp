/*
 * Tests export, inspection and restore of a whole-database backup on database files in a temporary
 * directory. The usual path fills the synced tables, exports them as JSON text, alters the text or
 * the database, restores, and compares full dumps from before and after. With the fixed clock the
 * time a restore writes is known in advance, so stamps are compared exactly, or blanked where two
 * times are meant to differ. A refused file must leave the dump exactly as it was. An accepted one
 * replaces the live data, keeps most rows it lacks as deleted rows and clears the pushed mark.
 */
#include "data/services/backup/backup_service.h"
#include "data/services/database/document_ids.h"
#include "domain/models/year_plan.h"
#include "platform/firebase/firestore_client.h"

#include "await.h"
#include "backup_fixture.h"
#include "../database/database_dump.h"
#include "platform/sql/live_query.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace backup_fixture;
using sql::Session;

namespace {

// 08:05:09.123456 in Berlin (winter time): 07:05:09.123 UTC.
Clock fixedClock() {
    // Each call gives the same instant, so the stamp of a restore can be predicted to the digit.
    // The 456 microseconds do not show in "createdAt", which ends in .123Z.
    return [] { return DateTime::local(2025, 3, 14, 8, 5, 9, 123, 456); };
}

QByteArray fileText(const Json& root) { return QByteArray::fromStdString(root.dump()); }

// What a restore ended with: "ok", or the refusal's message.
QString outcome(const std::function<void()>& f) {
    // An exception of any other type passes through and fails the test, so a refusal has to come
    // as one of these two.
    try {
        f();
        return u"ok"_s;
    } catch (const BackupFormatException& e) {
        return e.message();
    } catch (const BackupRestoreException& e) {
        return e.message();
    }
}

// Rows with every stamp of updatedAt blanked: a restore stamps every row with its own time.
QStringList restamped(QStringList dumped) {
    // Bars separate the columns of a dumped line, so the match ends at the next bar and the other
    // columns are still compared.
    static const QRegularExpression stamp(u"updated_at=[^|]*"_s);
    for (QString& line : dumped) line.replace(stamp, u"updated_at=*"_s);
    return dumped;
}
QByteArray restamped(QByteArray text) {
    static const QRegularExpression stamp(u"\"updatedAt\":\"[^\"]*\""_s);
    return QString::fromUtf8(text).replace(stamp, u"\"updatedAt\":*"_s).toUtf8();
}

const QString kNotABackup = u"Die Datei ist keine Mirvo-Sicherung."_s;
// Also the answer to a version that is missing or not a whole number, as the cases below show. A
// file of the wrong shape gets the message above.
const QString kNewer = u"Die Sicherung stammt aus einer neueren Version von Mirvo."_s;

}  // namespace

class BackupServiceTest : public ::testing::Test {
protected:
    // The members are built in this order and need it: open() puts its file into dir, and the
    // service takes the database. They are destroyed in reverse, so dir goes last.
    TempDir dir;
    std::shared_ptr<AppDatabase> db = open(u"a.sqlite"_s);
    BackupService service{db, fixedClock()};

    std::shared_ptr<AppDatabase> open(const QString& name) { return std::make_shared<AppDatabase>(dir.file(name)); }

    template <class F>
    auto job(AppDatabase& d, F&& f) {
        return await(d.run(std::forward<F>(f)), 60000);
    }
    QStringList dump(AppDatabase& d) { return job(d, [](Session& s) { return dumpRows(s); }); }
    // The teacher's data before a restore: two rows a table and the sync bookkeeping.
    void seed(AppDatabase& d, const QString& prefix = u"alt"_s, int perTable = 2) {
        // A restore treats these keys differently: "pushed" has to go, "owner" and
        // "pulled:klassen" stay. Row ids begin with the prefix, so seeding a database again while
        // its old rows are still there takes another prefix.
        job(d, [&d, prefix, perTable](Session& s) {
            fillEveryTable(s, d, prefix, perTable);
            setSyncState(s, u"owner"_s, u"uid-1"_s);
            setSyncState(s, u"pushed"_s, u"2025-03-01T10:00:00.000Z"_s);
            setSyncState(s, u"pulled:klassen"_s, u"1740823200000000"_s);
        });
    }
    QByteArray exportOf(AppDatabase& d) { return await(BackupService(shared(d), fixedClock()).exportText(), 60000); }
    BackupSummary restoreInto(AppDatabase& d, const QByteArray& text) {
        return await(BackupService(shared(d), fixedClock()).restore(text), 60000);
    }
    // A shared pointer that owns nothing: it points to d without a control block, so letting it go
    // deletes nothing. The database has to outlive its use, which the callers see to by awaiting
    // the result.
    std::shared_ptr<AppDatabase> shared(AppDatabase& d) { return {std::shared_ptr<AppDatabase>{}, &d}; }
    std::optional<QString> syncKey(AppDatabase& d, const QString& key) {
        return job(d, [key](Session& s) -> std::optional<QString> {
            const auto r = s.selectFirst(u"SELECT value FROM sync_state WHERE key = ?"_s, {key});
            return r ? std::optional(r->text(u"value")) : std::nullopt;
        });
    }
    qint64 rowsOf(AppDatabase& d, const QString& table) {
        return job(d, [table](Session& s) { return s.selectFirst(u"SELECT count(*) AS n FROM \""_s + table + u"\""_s)->integer(u"n"); });
    }
};

// ---- The file and the round trip

TEST_F(BackupServiceTest, ExportWritesEveryRowOfEveryTableAndRestoresThemUnchanged) {
    // With three rows a table, row 1 is the soft-deleted one (n % 3 == 1), so live and deleted
    // rows both make the round trip.
    seed(*db, u"r"_s, 3);
    const QByteArray text = await(service.exportText(), 60000);

    // Compact UTF-8 without BOM, the members in their order, "createdAt" in UTC with milliseconds.
    EXPECT_TRUE(text.startsWith(R"({"format":"mirvo-backup","version":24,"createdAt":"2025-03-14T07:05:09.123Z","tables":{"klassen":[{"id":"r-klassen-0",)"))
        << text.left(200).toStdString();
    EXPECT_FALSE(text.contains('\n'));
    const Json root = Json::parse(text.toStdString());
    QStringList names;
    for (const auto& [name, rows] : root["tables"].items()) names << json::qstr(name);
    EXPECT_EQ(names, syncedTableNames());
    EXPECT_EQ(root["tables"]["stunden"][0]["schuelerbeobachtungText"], "schuelerbeobachtungText 0 – „Grüße“\n\"zitiert\"");
    // The fixture gives true for even n, so row 1 has false. It must come out as a JSON boolean,
    // not as the number 0.
    EXPECT_EQ(root["tables"]["einstellungen"][1]["kastrinoAnsicht"], false);
    EXPECT_TRUE(root["tables"]["einstellungen"][1]["deletedAt"].is_string());  // soft-deleted rows too

    const BackupSummary summary = BackupService::inspect(text);
    EXPECT_EQ(summary.rows(), 75);
    ASSERT_EQ(summary.counts.size(), 25u);
    EXPECT_EQ(summary.counts.front(), std::pair(u"klassen"_s, qint64(3)));

    // Into the same database: every row as it was but for the restore's stamp; "pushed" is gone.
    QStringList before = dump(*db);
    // The restore removes this key, so it is taken out of the expectation. The other sync keys
    // must come through unchanged.
    before.removeIf([](const QString& line) { return line.startsWith(u"sync_state|key=pushed"_s); });
    EXPECT_EQ(restoreInto(*db, text), summary);
    EXPECT_EQ(restamped(dump(*db)), restamped(before));

    // Into an empty database: the same rows, and an export of it writes the same tables, byte for byte
    // but for the stamps.
    auto fresh = open(u"fresh.sqlite"_s);
    restoreInto(*fresh, text);
    // The first export was made before any restore and still has the sample times, hence the
    // blanking. tablesPart cuts off the header.
    EXPECT_EQ(restamped(tablesPart(exportOf(*fresh))), restamped(tablesPart(text)));
    QStringList freshRows = dump(*fresh), ownRows = dump(*db);
    const auto syncState = [](const QString& line) { return line.startsWith(u"sync_state|"_s); };
    freshRows.removeIf(syncState);
    ownRows.removeIf(syncState);
    // No blanking here: both databases were restored under the same fixed clock and must agree in
    // their stamps as well. The sync keys are left out because the fresh database was not seeded.
    EXPECT_EQ(freshRows, ownRows);
}

// ---- Files that are refused before anything changes

TEST_F(BackupServiceTest, RefusedFilesChangeNothing) {
    seed(*db);
    const QByteArray valid = exportOf(*db);
    QByteArray nested = R"({"format":"mirvo-backup","version":24,"tables":{"x":)";
    // The brackets balance and "x" is an array, as a table should be, so the depth is what has to
    // be refused.
    nested += QByteArray(100000, '[') + QByteArray(100000, ']') + "}}";
    // A million empty tables (13 MB): each member was once checked against every earlier one, for minutes.
    QByteArray wide = R"({"format":"mirvo-backup","version":24,"tables":{)";
    for (int i = 0; i < 1000000; ++i) wide += (i ? ",\"t" : "\"t") + QByteArray::number(i) + "\":[]";
    wide += "}}";
    QByteArray tooLarge = R"({"format":"mirvo-backup","version":24})";
    // Pads to exactly one byte over the limit. Blanks after the closing brace are legal JSON, and
    // a file without "tables" is accepted further down, so the size alone decides.
    tooLarge += QByteArray(BackupService::kMaxBytes + 1 - tooLarge.size(), ' ');
    // The argument brings its own trailing comma, so an empty one leaves the member out and the
    // text is still valid JSON.
    const auto header = [](const char* version) {
        return QByteArray(R"({"format":"mirvo-backup",)") + version + R"("tables":{}})";
    };
    // inspect and restore both get each case and have to agree on the message. The version must be
    // written as a whole number: 24.0 and 2.4e1 equal 24 and are refused all the same. 2^64-1
    // would become -1 if it were forced into a signed 64-bit number, and negative versions are
    // accepted, so the range has to be checked before any conversion.
    const struct {
        const char* name;
        QByteArray text;
        QString message;
    } cases[] = {
        {"empty text", "", kNotABackup},
        {"truncated", valid.left(valid.size() / 2), kNotABackup},
        {"array", "[]", kNotABackup},
        {"empty object", "{}", kNotABackup},
        {"other format", R"({"format":"other-backup","version":24,"tables":{}})", kNotABackup},
        {"format not a string", R"({"format":["mirvo-backup"],"version":24})", kNotABackup},
        {"tables an array", R"({"format":"mirvo-backup","version":24,"tables":[]})", kNotABackup},
        {"table an object", R"({"format":"mirvo-backup","version":24,"tables":{"stunden":{}}})", kNotABackup},
        {"table null", R"({"format":"mirvo-backup","version":24,"tables":{"klassen":null}})", kNotABackup},
        {"nested 100,000 deep", nested, kNotABackup},
        {"a million tables", wide, kNotABackup},
        {"over the size limit", tooLarge, kNotABackup},
        {"no version", header(""), kNewer},
        {"version a string", header(R"("version":"24",)"), kNewer},
        {"version with fraction", header(R"("version":24.0,)"), kNewer},
        {"version with exponent", header(R"("version":2.4e1,)"), kNewer},
        {"version 25", header(R"("version":25,)"), kNewer},
        {"version 2^64-1", header(R"("version":18446744073709551615,)"), kNewer},
    };
    const QStringList before = dump(*db);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome([&] { BackupService::inspect(c.text); }), c.message);
        EXPECT_EQ(outcome([&] { await(service.restore(c.text), 60000); }), c.message);
    }
    // Compared without blanking: not even a stamp may have moved after all these refusals.
    EXPECT_EQ(dump(*db), before);  // "pushed" included
}

TEST_F(BackupServiceTest, OldAndNegativeVersionsAreAccepted) {
    for (const char* version : {"0", "-3"}) {
        SCOPED_TRACE(version);
        // The version doubles as the prefix, so the ids of the second round differ from the
        // deleted rows that the first restore left behind.
        seed(*db, QString::fromLatin1(version));
        const QByteArray text = QByteArray(R"({"format":"mirvo-backup","version":)") + version + R"(,"tables":{}})";
        EXPECT_EQ(BackupService::inspect(text).rows(), 0);
        EXPECT_EQ(await(service.restore(text), 60000).rows(), 0);
        EXPECT_EQ(job(*db, [](Session& s) { return s.selectFirst(u"SELECT count(*) AS n FROM klassen WHERE deleted_at IS NULL"_s)->integer(u"n"); }),
                  0);
    }
}

// ---- Rows the database refuses: one German message, nothing changed

TEST_F(BackupServiceTest, ABadElementFailsTheWholeRestoreNamingItsTableAndPosition) {
    auto source = open(u"source.sqlite"_s);
    seed(*source, u"neu"_s);
    const Json file = Json::parse(exportOf(*source).toStdString());
    seed(*db);
    const QStringList before = dump(*db);

    // Positions count from 1. With two rows a table, an element added at the end is number 3 and
    // one put in front is number 1. For a doubled id the second occurrence is named, for a broken
    // reference the row that holds it. The last case gives a sequence to a lesson that already has
    // a unit.
    const struct {
        const char* name;
        std::function<void(Json& tables)> spoil;
        const char* table;
        qint64 position;
    } cases[] = {
        {"a number element", [](Json& t) { t["stunden"].push_back(42); }, "stunden", 3},
        {"a string element", [](Json& t) { t["sticker"].insert(t["sticker"].begin(), Json("x")); }, "sticker", 1},
        {"no id", [](Json& t) { t["klassen"][1].erase("id"); }, "klassen", 2},
        {"a string in an integer column", [](Json& t) { t["klassen"][0]["sortIndex"] = "drei"; }, "klassen", 1},
        {"a bad date-time", [](Json& t) { t["profil"][0]["updatedAt"] = "gestern"; }, "profil", 1},
        {"two rows with one id", [](Json& t) { t["lehrmittel"].push_back(t["lehrmittel"][0]); }, "lehrmittel", 3},
        {"an entry whose day is missing", [](Json& t) { t["wochenplan_items"][1]["tagId"] = "fehlt"; }, "wochenplan_items", 2},
        {"a lesson under a unit and a sequence",
         [](Json& t) { t["stunden"][0]["sequenzId"] = t["sequenzen"][0]["id"]; }, "stunden", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, or the damage would add up and an earlier fault
        // could be reported.
        Json spoilt = file;
        c.spoil(spoilt["tables"]);
        try {
            await(service.restore(fileText(spoilt)), 60000);
            ADD_FAILURE() << "restored";
        } catch (const BackupRestoreException& e) {
            EXPECT_EQ(e.table(), QString::fromLatin1(c.table));
            EXPECT_EQ(e.position(), c.position);
        }
        // Checked after each case: the rows ahead of the bad element were in order, and none of
        // them may remain.
        EXPECT_EQ(dump(*db), before);
    }
    Json spoilt = file;
    spoilt["tables"]["klassen"].push_back(file["tables"]["klassen"][0]);
    EXPECT_EQ(outcome([&] { await(service.restore(fileText(spoilt)), 60000); }),
              u"Die Sicherung ist beschädigt: Eintrag 3 in „klassen“ lässt sich nicht einlesen. Es wurde nichts geändert."_s);
}

// ---- What a restore replaces, keeps and reports

TEST_F(BackupServiceTest, AFileWithoutTablesLeavesNoLiveRow) {
    seed(*db);
    const QByteArray text = R"({"format":"mirvo-backup","version":24})";
    EXPECT_EQ(BackupService::inspect(text).rows(), 0);
    EXPECT_EQ(await(service.restore(text), 60000).rows(), 0);
    // Deleted rows only (the settings and the profile go entirely).
    for (const QString& table : syncedTableNames())
        EXPECT_EQ(job(*db, [table](Session& s) {
                      return s.selectFirst(u"SELECT count(*) AS n FROM \""_s + table + u"\" WHERE deleted_at IS NULL"_s)->integer(u"n");
                  }),
                  0)
            << table.toStdString();
    EXPECT_EQ(rowsOf(*db, u"einstellungen"_s), 0);
    // rowsOf counts deleted rows as well: the two seeded classes are still there as such, while
    // the settings rows are gone for good.
    EXPECT_EQ(rowsOf(*db, u"klassen"_s), 2);
    EXPECT_EQ(syncKey(*db, u"owner"_s), u"uid-1"_s);
}

TEST_F(BackupServiceTest, RestoreKeepsTheAccountForgetsWhatWasPushedAndReportsOnce) {
    auto source = open(u"source.sqlite"_s);
    seed(*source, u"neu"_s);
    Json file = Json::parse(exportOf(*source).toStdString());
    file["tables"].erase("wochenplan_merkpunkte");
    // A table the database does not have. Its rows count in the summary but are not read as rows,
    // so empty objects without an id cause no error.
    file["tables"]["notizen_von_morgen"] = Json::array({Json::object(), Json::object(), Json::object()});
    const QByteArray text = fileText(file);

    const BackupSummary summary = BackupService::inspect(text);
    EXPECT_EQ(summary.counts.back(), std::pair(u"notizen_von_morgen"_s, qint64(3)));
    // 24 of the 25 synced tables with 2 rows each and 3 in the unknown one, 51 in all.
    EXPECT_EQ(summary.rows(), 24 * 2 + 3);

    seed(*db);
    int deliveries = 0;
    sql::LiveQuery<qint64> weeks(
        *db, {u"wochenplaene"_s}, [](Session& s) { return s.selectFirst(u"SELECT count(*) AS n FROM wochenplaene"_s)->integer(u"n"); },
        [&](const qint64&) { ++deliveries; });
    // The first delivery is the query's own start. It has to be in before the restore, or it could
    // not be told from the one the restore causes.
    ASSERT_TRUE(processEventsUntil([&] { return deliveries == 1; }));

    EXPECT_EQ(await(service.restore(text), 60000), summary);
    EXPECT_TRUE(processEventsUntil([&] { return deliveries == 2; }));
    // The condition cannot come true, so this lets events run for a while and gives a surplus
    // delivery time to arrive. The restore both deletes and adds weeks, yet must be reported once.
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(deliveries, 2);

    // The file's rows, and the earlier ones as deleted rows only.
    const auto ids = [this](const QString& table, const QString& where) {
        return job(*db, [=](Session& s) {
            QStringList out;
            for (const auto& r : s.select(u"SELECT id FROM \""_s + table + u"\" WHERE "_s + where + u" ORDER BY id"_s)) out << r.text(u"id");
            return out;
        });
    };
    EXPECT_EQ(ids(u"wochenplan_merkpunkte"_s, u"deleted_at IS NULL"_s), QStringList());
    // neu-stunden-1 is soft-deleted in the file and is restored all the same, as a deleted row.
    EXPECT_EQ(ids(u"stunden"_s, u"id LIKE 'neu-%'"_s), (QStringList{u"neu-stunden-0"_s, u"neu-stunden-1"_s}));
    EXPECT_EQ(ids(u"klassen"_s, u"id LIKE 'alt-%' AND deleted_at IS NULL"_s), QStringList());
    EXPECT_EQ(syncKey(*db, u"pushed"_s), std::nullopt);
    EXPECT_EQ(syncKey(*db, u"owner"_s), u"uid-1"_s);
    EXPECT_EQ(syncKey(*db, u"pulled:klassen"_s), u"1740823200000000"_s);
}

// ---- Exports while the teacher keeps working

TEST_F(BackupServiceTest, EveryExportTakenDuringWritesRestores) {
    seed(*db);
    std::atomic<bool> stop = false;
    std::atomic<int> weeksAdded = 0;
    // Whole weeks with their days and entries, each in one job, sent as fast as the worker takes them.
    std::thread writer([&] {
        for (int w = 0; !stop && w < 200; ++w) {
            db->run([w](Session& s) {
                  // A week, its 5 days and their 30 entries commit together. An export that caught
                  // an entry without its day could not be restored, so each export has to read all
                  // tables from one state.
                  sql::Transaction tx(s);
                  const DateTime t = DateTime::local(2025, 1, 1, 8);
                  const QString week = u"w-%1"_s.arg(w);
                  // Gives each w its own pair of year and week: 49 is week 50 of 2030, 50 is week
                  // 1 of 2031.
                  s.insert(WochenplaeneCompanion::insert(week, t, 2030 + w / 50, w % 50 + 1));
                  for (int d = 1; d <= 5; ++d) {
                      const QString day = week + u"-d"_s + QString::number(d);
                      s.insert(WochenplanTageCompanion::insert(day, t, week, d, DateTime::utcMidnight(2030, 1, d)));
                      for (int p = 1; p <= 6; ++p)
                          s.insert(WochenplanItemsCompanion::insert(day + u"-e"_s + QString::number(p), t, day, p, {}));
                  }
                  tx.commit();
              }).waitForFinished();
            ++weeksAdded;
        }
    });
    int exports = 0;
    for (; exports < 8; ++exports) {
        const QByteArray text = await(service.exportText(), 60000);
        auto target = open(u"target-%1.sqlite"_s.arg(exports));
        // Expects rather than asserts, so a failure does not leave the function while the writer
        // runs. A thread destroyed before it is joined ends the whole program.
        EXPECT_NO_THROW(restoreInto(*target, text)) << "export " << exports;
    }
    stop = true;
    writer.join();
    // If no week had been written, the exports would have met no concurrent writes and proved
    // nothing.
    EXPECT_GT(weeksAdded.load(), 0);
}

// ---- A restore that every synced device follows

// Every row the restore leaves carries its time as updatedAt; rows the file lacks stay as deleted rows
// (the settings row goes, as the repository makes it anew); ids no document can have are replaced, their
// references following. What a teacher sees is exactly the file's data.
TEST_F(BackupServiceTest, RestoredRowsAreStampedAndRowsTheFileLacksStayAsDeletedRows) {
    const DateTime before = DateTime::utc(2025, 3, 1, 9);
    const QString earlier = *DateTime::utc(2025, 2, 1, 9).toSqlText();
    job(*db, [&](Session& s) {
        setSyncState(s, u"owner"_s, u"uid-1"_s);
        setSyncState(s, u"pushed"_s, u"2025-03-01T10:00:00.000Z"_s);
        s.insert(KlassenCompanion::insert(u"k1"_s, before, {.title = u"5a"_s}));
        s.insert(KlassenCompanion::insert(u"kd"_s, before, {.title = u"gelöscht in der Sicherung"_s}));
        s.exec(u"UPDATE klassen SET deleted_at = ? WHERE id = 'kd'"_s, {earlier});
        s.insert(FaecherCompanion::insert(u"f1"_s, before, {.title = u"Mathe"_s}));
        s.insert(LernbereicheCompanion::insert(u"lb1"_s, before, u"f1"_s, {.title = u"Brüche"_s}));
        // An id no document can have, with a declared reference, a plain one and a list entry.
        s.insert(FaecherCompanion::insert(u"f/x"_s, before, {.title = u"Fremd"_s}));
        s.insert(LernbereicheCompanion::insert(u"lbx"_s, before, u"f/x"_s, {.title = u"Fremdes"_s}));
        s.insert(HefteintraegeCompanion::insert(u"h1"_s, before, u"f/x"_s, {.plainText = u"Eintrag"_s}));
        // The list holds ids inside one text, which no foreign key covers, so the restore has to
        // rewrite the entry f/x itself.
        s.exec(u"UPDATE klassen SET jahresplan_ohne_faecher = 'f/x,f1' WHERE id = 'k1'"_s);
    });
    const QByteArray text = exportOf(*db);
    // After the backup: an edit, new rows (a subject with its area), an area under a kept subject, a row
    // deleted earlier and the settings row.
    job(*db, [&](Session& s) {
        // Later than the rows in the file, which win all the same: the newer title "5a neu" has to
        // give way to "5a".
        const DateTime later = DateTime::utc(2025, 3, 2, 9);
        s.exec(u"UPDATE klassen SET title = '5a neu', updated_at = ? WHERE id = 'k1'"_s, {*later.toSqlText()});
        s.insert(KlassenCompanion::insert(u"k2"_s, later, {.title = u"5b"_s}));
        s.insert(FaecherCompanion::insert(u"f2"_s, later, {.title = u"Kunst"_s}));
        s.insert(LernbereicheCompanion::insert(u"lb2"_s, later, u"f2"_s, {.title = u"Farben"_s}));
        s.insert(LernbereicheCompanion::insert(u"lb3"_s, later, u"f1"_s, {.title = u"Geometrie"_s}));
        s.insert(KlassenCompanion::insert(u"kx"_s, later, {.title = u"schon weg"_s}));
        s.exec(u"UPDATE klassen SET deleted_at = ? WHERE id = 'kx'"_s, {earlier});
        s.insert(EinstellungenCompanion::insert(u"einstellungen"_s, later, {}));
    });

    restoreInto(*db, text);
    const QString stamp = *fixedClock()().toUtc().toSqlText();
    struct Row {
        QString table, id;
        std::optional<QString> title;  // none: no such row
        QString deletedAt;             // "" live, "now" the restore's time, else that text
    };
    // k2, f2, lb2 and lb3 came after the backup and are marked deleted with the restore's time. kd
    // and kx were deleted earlier and keep that time, kd from the file and kx although the file
    // lacks it. f/x is not found because its row now has another id.
    const std::vector<Row> expected = {
        {u"klassen"_s, u"k1"_s, u"5a"_s, {}},
        {u"klassen"_s, u"kd"_s, u"gelöscht in der Sicherung"_s, earlier},
        {u"klassen"_s, u"k2"_s, u"5b"_s, u"now"_s},
        {u"klassen"_s, u"kx"_s, u"schon weg"_s, earlier},
        {u"faecher"_s, u"f1"_s, u"Mathe"_s, {}},
        {u"faecher"_s, u"f2"_s, u"Kunst"_s, u"now"_s},
        {u"lernbereiche"_s, u"lb1"_s, u"Brüche"_s, {}},
        {u"lernbereiche"_s, u"lb2"_s, u"Farben"_s, u"now"_s},
        {u"lernbereiche"_s, u"lb3"_s, u"Geometrie"_s, u"now"_s},
        {u"faecher"_s, u"f/x"_s, std::nullopt, {}},
        {u"einstellungen"_s, u"einstellungen"_s, std::nullopt, {}},
    };
    for (const Row& r : expected) {
        SCOPED_TRACE((r.table + u'/' + r.id).toStdString());
        const auto row = job(*db, [r](Session& s) {
            return s.selectFirst(u"SELECT * FROM \""_s + r.table + u"\" WHERE id = ?"_s, {r.id});
        });
        ASSERT_EQ(row.has_value(), r.title.has_value());
        if (!row) continue;
        if (r.table != u"einstellungen") {
            EXPECT_EQ(row->text(u"title"), *r.title);
        }
        EXPECT_EQ(row->text(u"updated_at"), stamp);
        // A live row has null in this column, read here as an empty text to match the expected
        // list.
        EXPECT_EQ(row->optionalText(u"deleted_at").value_or(QString()), r.deletedAt == u"now" ? stamp : r.deletedAt);
    }
    // Every row carries the restore's time.
    for (const QString& table : syncedTableNames())
        EXPECT_EQ(job(*db, [table, stamp](Session& s) {
                      return s.selectFirst(u"SELECT count(*) AS n FROM \""_s + table + u"\" WHERE updated_at <> ?"_s, {stamp})->integer(u"n");
                  }),
                  0)
            << table.toStdString();

    // The foreign subject has a usable id, and every reference followed it.
    const QString fremd = job(*db, [](Session& s) { return s.selectFirst(u"SELECT id FROM faecher WHERE title = 'Fremd'"_s)->text(u"id"); });
    // The new id follows from the table and the old id alone, so the test can work it out, and a
    // second restore of the file comes to the same one.
    EXPECT_EQ(fremd, documentIdFor(u"faecher"_s, u"f/x"_s));
    EXPECT_TRUE(isValidDocumentId(fremd));
    EXPECT_EQ(job(*db, [](Session& s) { return s.selectFirst(u"SELECT fach_id FROM lernbereiche WHERE id = 'lbx'"_s)->text(u"fach_id"); }), fremd);
    EXPECT_EQ(job(*db, [](Session& s) { return s.selectFirst(u"SELECT element_id FROM hefteintraege WHERE id = 'h1'"_s)->text(u"element_id"); }),
              fremd);
    // Built with the writer for such lists, so the test need not know whether the new id sorts
    // before or after f1.
    EXPECT_EQ(job(*db, [](Session& s) { return s.selectFirst(u"SELECT jahresplan_ohne_faecher AS h FROM klassen WHERE id = 'k1'"_s)->text(u"h"); }),
              writeHiddenSubjects({fremd, u"f1"_s}));
    EXPECT_EQ(job(*db, [](Session& s) { return rowsWithoutDocumentId(s); }), 0);

    EXPECT_EQ(syncKey(*db, u"owner"_s), u"uid-1"_s);
    EXPECT_EQ(syncKey(*db, u"pushed"_s), std::nullopt);
    // Restored again, the file gives the same live rows: deleted rows only pile up, never come back.
    restoreInto(*db, text);
    // k1 alone is live: the file holds kd as deleted, and k2 and kx, which it lacks, stay deleted
    // through the second restore.
    EXPECT_EQ(job(*db, [](Session& s) {
                  return s.selectFirst(u"SELECT count(*) AS n FROM klassen WHERE deleted_at IS NULL"_s)->integer(u"n");
              }),
              1);
}
