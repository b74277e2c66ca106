/*
 * Builds database files at earlier schema versions, opens them through AppDatabase and checks what
 * the upgrade to version 28 makes of them. seedRows fills a file while it is being built, and
 * expectUpgraded holds the results for exactly those rows, so the two have to change together.
 * Layouts are compared with a newly created file, and interrupted upgrades with one that ran
 * straight through. Files are inspected with plain SQLite calls wherever opening them through
 * AppDatabase would already start the upgrade. The remaining tests cover a failing step 10, the
 * copy made before it, refused versions and edge cases of single steps.
 */
#include "database_dump.h"
#include "database_fixture.h"
#include "schema_history.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <set>

using namespace Qt::StringLiterals;
using sql::Session;

namespace {

// Step 10 leaves its copy under this name in the folder of the database file.
const QString kCopyName = u"mirvo-vor-schema-10.sqlite"_s;
// The offset at the end tells seeded stamps from those the merge writes, which end in Z.
const QString kSeedStamp = u"2025-03-01T09:00:00.000 +01:00"_s;

// Statements straight on a file, outside the program's database layer.
void rawExec(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT only leaves this function; the calling test goes on. A missing file is
    // created here, which the test of unknown versions uses to make its file.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // The message was allocated by SQLite and has to be released by it; a null pointer is fine
    // here.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Gives the first column of the first row, or -1 when the statement cannot be prepared or yields
// no row. Opening read-only keeps a missing file from being created by the check itself.
qint64 rawInteger(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

// An empty result stands for an empty file as well as for one that cannot be opened.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows of every version's layout, added as the fixture passes that version.
void seedRows(Session& s, int version) {
    // The first value is the id; the seed stamp is slipped in behind it and the rest follow the
    // column list. For "title, schuljahr" with {k-neu, 5a/6a, 2024/2025} the statement names id,
    // updated_at, title, schuljahr and has four marks. At least two values are needed, and a table
    // without id and updated_at, such as sync_state, cannot be filled this way.
    const auto insert = [&](const QString& table, const QString& columns, const sql::Args& values) {
        QString marks;
        for (std::size_t i = 1; i < values.size(); ++i) marks += i > 1 ? u", ?"_s : u"?"_s;
        s.exec(u"INSERT INTO "_s + table + u" (id, updated_at, "_s + columns + u") VALUES (?, ?, "_s + marks + u")"_s,
               [&] {
                   sql::Args all{values.front(), kSeedStamp};
                   all.insert(all.end(), values.begin() + 1, values.end());
                   return all;
               }());
    };
    switch (version) {
    case 1:
        insert(u"einstellungen"_s, u"zeige_samstag"_s, {u"einstellungen"_s, 1});
        // The title supplies the grade levels ("5a/6a" gives 5 and 6, "5b" gives 5, "Förderkurs"
        // none), and the school year decides which class retires.
        insert(u"klassen"_s, u"title, schuljahr"_s, {u"k-neu"_s, u"5a/6a"_s, u"2024/2025"_s});
        insert(u"klassen"_s, u"title, schuljahr"_s, {u"k-alt"_s, u"5b"_s, u"2023/2024"_s});
        insert(u"klassen"_s, u"title, schuljahr"_s, {u"k-foerder"_s, u"Förderkurs"_s, nullptr});
        // "Deutsch" and "deutsch " differ only in case and a trailing blank. Both end at grade
        // level 5, which makes them twins although their classes differ.
        insert(u"faecher"_s, u"title, klasse_id"_s, {u"f-neu"_s, u"Deutsch"_s, u"k-neu"_s});
        insert(u"faecher"_s, u"title, klasse_id"_s, {u"f-alt"_s, u"deutsch "_s, u"k-alt"_s});
        insert(u"faecher"_s, u"title, klasse_id"_s, {u"f-foerder"_s, u"Mathe"_s, u"k-foerder"_s});
        // From here down to the material each level has one element under either subject with the
        // same title or content, so the merge has to work its way through the whole tree.
        insert(u"lernbereiche"_s, u"title, fach_id"_s, {u"l-neu"_s, u"Lesen"_s, u"f-neu"_s});
        insert(u"lernbereiche"_s, u"title, fach_id"_s, {u"l-alt"_s, u"Lesen"_s, u"f-alt"_s});
        insert(u"sequenzen"_s, u"title, lernbereich_id"_s, {u"q-neu"_s, u"Märchen"_s, u"l-neu"_s});
        insert(u"sequenzen"_s, u"title, lernbereich_id"_s, {u"q-alt"_s, u"Märchen"_s, u"l-alt"_s});
        insert(u"einheiten"_s, u"title, sequenz_id"_s, {u"e-neu"_s, u"Einstieg"_s, u"q-neu"_s});
        insert(u"einheiten"_s, u"title, sequenz_id"_s, {u"e-alt"_s, u"Einstieg"_s, u"q-alt"_s});
        insert(u"stunden"_s, u"title, einheit_id, inhalt_text, durchgefuehrt"_s,
               {u"s-neu"_s, u"Grimm"_s, u"e-neu"_s, u"a\r\nb\rc"_s, 1});
        insert(u"stunden"_s, u"title, einheit_id, hausaufgabe_text"_s, {u"s-alt"_s, u"Grimm"_s, u"e-alt"_s, u"ohne"_s});
        insert(u"material_items"_s, u"stunde_id, material"_s, {u"m-neu"_s, u"s-neu"_s, u"Buch"_s});
        insert(u"material_items"_s, u"stunde_id, material"_s, {u"m-alt"_s, u"s-alt"_s, u"Buch"_s});
        insert(u"hefteintraege"_s, u"element_id, plain_text"_s, {u"h-alt"_s, u"f-alt"_s, u"x"_s});
        insert(u"hefteintraege"_s, u"element_id, plain_text"_s, {u"h-cr"_s, u"s-neu"_s, u"eins\r\nzwei"_s});
        // These two have no counterpart under f-neu, so they must not be deleted but moved to that
        // subject.
        insert(u"aufwaerm_uebungen"_s, u"title, fach_id"_s, {u"a-alt"_s, u"Laufen"_s, u"f-alt"_s});
        insert(u"lehrmittel"_s, u"title, fach_id"_s, {u"lm-alt"_s, u"Fibel"_s, u"f-alt"_s});
        insert(u"psych_massnahmen"_s, u"title"_s, {u"p"_s, u"Balancieren"_s});
        insert(u"wochenplaene"_s, u"year, week"_s, {u"wochenplan-2025-03"_s, 2025, 3});
        insert(u"wochenplan_tage"_s, u"wochenplan_id, weekday, date"_s,
               {u"tag"_s, u"wochenplan-2025-03"_s, 1, u"2025-01-13T00:00:00.000Z"_s});
        // This entry points at a lesson and a subject that both lose to their twins, so both
        // references have to be redirected.
        insert(u"wochenplan_items"_s, u"tag_id, position, stunde_id, fach_id, eigener_inhalt_text"_s,
               {u"i-alt"_s, u"tag"_s, 0, u"s-alt"_s, u"f-alt"_s, u"x\r\ny"_s});
        // A control entry: its subject has no twin, so the merge must leave its stamp alone.
        insert(u"wochenplan_items"_s, u"tag_id, position, fach_id, hausaufgabe_text"_s,
               {u"i-foerder"_s, u"tag"_s, 1, u"f-foerder"_s, u"Seite 5"_s});
        insert(u"stundenplan_slots"_s, u"weekday, position, fach_id"_s, {u"sl-alt"_s, 1, 0, u"f-alt"_s});
        insert(u"stundenplan_slots"_s, u"weekday, position, title"_s, {u"sl-ag"_s, 2, 0, u"AG"_s});
        // One sticker is placed within day 3, the other has no weekday and already lies on the
        // week; only the first needs its x converted.
        insert(u"sticker"_s, u"wochenplan_id, weekday, sticker_key, x, y"_s,
               {u"st-tag"_s, u"wochenplan-2025-03"_s, 3, u"super"_s, 0.5, 0.4});
        insert(u"sticker"_s, u"wochenplan_id, sticker_key, x"_s, {u"st-woche"_s, u"wochenplan-2025-03"_s, u"stern"_s, 0.3});
        break;
    // The theme is set while it is still a column of the settings; expectUpgraded looks for it in
    // the week, as "herbst".
    case 5: s.exec(u"UPDATE einstellungen SET planner_theme = 'halloween'"_s); break;
    case 12:
        // The two "pulled:" entries must disappear on the way to version 28, the other two must
        // stay.
        for (const QString& key : {u"owner"_s, u"pushed"_s, u"pulled:klassen"_s, u"pulled:sticker"_s})
            s.exec(u"INSERT INTO sync_state (key, value) VALUES (?, '7')"_s, {key});
        break;
    // Only one week exists at this point, so the later ones are not affected.
    case 23: s.exec(u"UPDATE wochenplaene SET wochentyp = 'A'"_s); break;
    case 25:
        insert(u"wochenplaene"_s, u"year, week, planner_theme, wochentyp"_s,
               {u"wochenplan-2025-04"_s, 2025, 4, u"klar"_s, u"B"_s});
        break;
    case 26:  // from here on a week may stand twice
        insert(u"wochenplaene"_s, u"year, week"_s, {u"zwilling"_s, 2025, 3});
        break;
    default: break;
    }
}

// What every upgraded file holds, given the version its fixture was built to.
void expectUpgraded(Session& s, const AppDatabase& db, int fixtureVersion) {
    // The current schema version; a new step changes this number and the other places in the tests
    // that name 28.
    EXPECT_EQ(s.selectFirst(u"PRAGMA user_version"_s)->integer(u"user_version"), 28);
    // f-alt loses the merge, so its updated_at is the time of the merge. Other rows written by it
    // are compared with this text, which also demands that they share one single stamp.
    const QString mergeStamp = s.selectFirst(u"SELECT updated_at FROM faecher WHERE id = 'f-alt'"_s)->text(u"updated_at");
    EXPECT_TRUE(mergeStamp.endsWith(u'Z')) << mergeStamp.toStdString();

    // Classes record their grade levels; the class of an earlier school year retires.
    const auto klassen = s.selectRows(db.klassen(), u"ORDER BY id"_s);
    ASSERT_EQ(klassen.size(), 3u);
    // Sorted by id the order is k-alt, k-foerder, k-neu.
    EXPECT_EQ(klassen[0].id, u"k-alt"_s);
    EXPECT_EQ(klassen[0].stufen, u"5"_s);
    EXPECT_EQ(klassen[0].deletedAt->toSqlText(), mergeStamp);
    EXPECT_EQ(klassen[1].stufen, u""_s);  // Förderkurs
    EXPECT_EQ(klassen[1].deletedAt, std::nullopt);
    EXPECT_EQ(klassen[2].stufen, u"5,6"_s);
    EXPECT_EQ(klassen[2].jahresplanOhneFaecher, u""_s);

    // Subjects are keyed by grade level; the twin of the earlier year is folded into the later one.
    const auto faecher = s.selectRows(db.faecher(), u"ORDER BY id"_s);
    ASSERT_EQ(faecher.size(), 3u);
    EXPECT_EQ(faecher[0].klassenstufe, 5);
    EXPECT_TRUE(faecher[0].deletedAt);
    EXPECT_EQ(faecher[1].klassenstufe, std::nullopt);
    // The class of f-neu covers levels 5 and 6; the subject takes the first. Without that it would
    // not meet f-alt at level 5.
    EXPECT_EQ(faecher[2].klassenstufe, 5);
    EXPECT_EQ(faecher[2].deletedAt, std::nullopt);
    // The keeper itself needs no change, so it keeps its seeded stamp.
    EXPECT_EQ(faecher[2].updatedAt.toSqlText(), kSeedStamp);
    EXPECT_EQ(s.select(u"SELECT name FROM pragma_table_info('faecher') WHERE name = 'klasse_id'"_s).size(), 0u);

    // Down the tree the twins fold into the keeper's elements.
    const auto deleted = [&](const QString& table) {
        // Comparing the complete list of deleted ids shows two things at once: the twin is gone,
        // and nothing else in the table was deleted.
        QStringList ids;
        for (const auto& r : s.select(u"SELECT id FROM "_s + table + u" WHERE deleted_at IS NOT NULL ORDER BY id"_s))
            ids << r.text(u"id");
        return ids;
    };
    EXPECT_EQ(deleted(u"lernbereiche"_s), QStringList{u"l-alt"_s});
    EXPECT_EQ(deleted(u"sequenzen"_s), QStringList{u"q-alt"_s});
    EXPECT_EQ(deleted(u"einheiten"_s), QStringList{u"e-alt"_s});
    EXPECT_EQ(deleted(u"stunden"_s), QStringList{u"s-alt"_s});
    EXPECT_EQ(deleted(u"material_items"_s), QStringList{u"m-alt"_s});
    EXPECT_EQ(deleted(u"hefteintraege"_s), QStringList{u"h-alt"_s});

    const auto stunden = s.selectRows(db.stunden(), u"WHERE id = 's-neu'"_s);
    ASSERT_EQ(stunden.size(), 1u);
    // A carriage return followed by a line feed counts as one break, a lone carriage return as
    // another: "a\r\nb\rc" becomes three lines, not four.
    EXPECT_EQ(stunden[0].inhaltText, u"a\nb\nc"_s);
    EXPECT_EQ(stunden[0].einheitId, u"e-neu"_s);
    EXPECT_EQ(stunden[0].sequenzId, std::nullopt);
    EXPECT_TRUE(stunden[0].durchgefuehrt);
    // The text above was rewritten, yet the stamp is still the seeded one: converting line breaks
    // does not count as a change to the row.
    EXPECT_EQ(stunden[0].updatedAt.toSqlText(), kSeedStamp);
    EXPECT_EQ(s.selectRows(db.hefteintraege(), u"WHERE id = 'h-cr'"_s)[0].plainText, u"eins\nzwei"_s);
    EXPECT_EQ(s.selectRows(db.aufwaermUebungen())[0].fachId, u"f-neu"_s);
    EXPECT_EQ(s.selectRows(db.lehrmittel())[0].fachId, u"f-neu"_s);
    EXPECT_EQ(s.selectRows(db.psychMassnahmen()).size(), 1u);

    // Week entries and slots take their class, then follow their subject to the keeper.
    const auto items = s.selectRows(db.wochenplanItems(), u"ORDER BY id"_s);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, u"i-alt"_s);
    EXPECT_EQ(items[0].fachId, u"f-neu"_s);
    // The class comes from the subject the entry had before the merge. Were it read after the
    // redirection to f-neu, it would be k-neu.
    EXPECT_EQ(items[0].klasseId, u"k-alt"_s);
    EXPECT_EQ(items[0].stundeId, u"s-neu"_s);
    EXPECT_EQ(items[0].eigenerInhaltText, u"x\ny"_s);
    EXPECT_EQ(items[0].updatedAt.toSqlText(), mergeStamp);
    EXPECT_EQ(items[1].klasseId, u"k-foerder"_s);
    EXPECT_EQ(items[1].hausaufgabeText, u"Seite 5"_s);
    // The class was filled in here too, but that alone does not move the stamp; only the
    // redirected entry above carries the merge time.
    EXPECT_EQ(items[1].updatedAt.toSqlText(), kSeedStamp);
    EXPECT_FALSE(items[1].nichtFertig || items[1].eigeneFassung);
    EXPECT_EQ(items[1].eigenerStundeTitle, u""_s);
    const auto timetable = s.selectRows(db.stundenplanSlots(), u"ORDER BY id"_s);
    ASSERT_EQ(timetable.size(), 2u);
    // Sorted by id, sl-ag comes first and sl-alt second. The first has only a title and no
    // subject, so there is no class to derive for it.
    EXPECT_EQ(timetable[1].fachId, u"f-neu"_s);
    EXPECT_EQ(timetable[1].klasseId, u"k-alt"_s);
    EXPECT_EQ(timetable[0].klasseId, std::nullopt);
    EXPECT_EQ(timetable[0].wochentyp, std::nullopt);

    // Stickers lie on the whole week: day 3 of 6 (Saturday shown) at 0.5 becomes 2.5 / 6.
    const auto sticker = s.selectRows(db.sticker(), u"ORDER BY id"_s);
    ASSERT_EQ(sticker.size(), 2u);
    EXPECT_DOUBLE_EQ(sticker[0].x, 2.5 / 6);
    EXPECT_DOUBLE_EQ(sticker[0].y, 0.4);
    // Once x is measured across the whole week the day is cleared; otherwise the position would
    // count it twice.
    EXPECT_EQ(sticker[0].weekday, std::nullopt);
    EXPECT_DOUBLE_EQ(sticker[1].x, 0.3);

    // The settings row has every later column at its default; the theme moved to the weeks.
    const auto settings = s.selectRows(db.einstellungen());
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_TRUE(settings[0].zeigeSamstag);
    EXPECT_EQ(settings[0].themeMode, u"system"_s);
    EXPECT_TRUE(settings[0].wocheZeigeInhalt && settings[0].dokuZeigeHefteintrag && settings[0].kastrinoAnsicht);
    EXPECT_FALSE(settings[0].wocheZeigeMaterial || settings[0].dokuZeigeSchuelerbeobachtung);
    EXPECT_EQ(settings[0].aWocheAb, std::nullopt);
    EXPECT_EQ(s.select(u"SELECT name FROM pragma_table_info('einstellungen') WHERE name = 'planner_theme'"_s).size(), 0u);

    const auto weeks = s.selectRows(db.wochenplaene(), u"ORDER BY id"_s);
    // The second week is seeded at version 25 and the repeated one at 26. Their ids sort behind
    // the first week's, so the indexes below hold for each fixture.
    ASSERT_EQ(weeks.size(), fixtureVersion >= 26 ? 3u : fixtureVersion >= 25 ? 2u : 1u);
    // Files built below version 5 never had the theme set and show the default.
    EXPECT_EQ(weeks[0].plannerTheme, fixtureVersion >= 5 ? u"herbst"_s : u"classic"_s);
    EXPECT_EQ(weeks[0].wochentyp, fixtureVersion >= 23 ? std::optional(u"A"_s) : std::nullopt);
    if (fixtureVersion >= 25) {
        EXPECT_EQ(weeks[1].plannerTheme, u"klar"_s);
        EXPECT_EQ(weeks[1].wochentyp, u"B"_s);
    }
    // Origin u marks an index that stems from a UNIQUE constraint. One left on this table would
    // forbid two rows for the same week.
    EXPECT_EQ(s.select(u"SELECT * FROM pragma_index_list('wochenplaene') WHERE origin = 'u'"_s).size(), 0u);

    QStringList keys;
    for (const auto& r : s.select(u"SELECT key FROM sync_state ORDER BY key"_s)) keys << r.text(u"key");
    // Files built below version 12 were never given any keys, so the table must be empty.
    const QStringList kept = fixtureVersion >= 12 ? QStringList{u"owner"_s, u"pushed"_s} : QStringList();
    EXPECT_EQ(keys, kept);
}

// Columns of every table by name (type, NOT NULL, default, key), its references and the number of CHECKs.
QStringList layoutOf(Session& s) {
    // Describes the tables independently of how they came about, so an upgraded file can be
    // compared with a new one.
    QStringList out;
    for (const sql::TableInfo* table : AppDatabase::allSchemaEntities()) {
        const QString name = table->nameAsQString();
        QStringList columns;
        // notnull is a keyword in SQLite and has to be quoted, as do from, table and to in the
        // next query.
        for (const auto& c : s.select(u"SELECT name, type, \"notnull\" AS nn, dflt_value, pk FROM pragma_table_info(?)"_s, {name}))
            columns << u"%1 %2 %3 %4 %5"_s.arg(c.text(u"name"), c.text(u"type"), c.value(u"nn").toString(),
                                                c.value(u"dflt_value").toString(), c.value(u"pk").toString());
        for (const auto& f : s.select(u"SELECT \"from\" AS c, \"table\" AS t, \"to\" AS k FROM pragma_foreign_key_list(?)"_s, {name}))
            columns << u"%1 -> %2 (%3)"_s.arg(f.text(u"c"), f.text(u"t"), f.value(u"k").toString());
        // A column added by a later step stands at the end of its table, while a new file may have
        // it elsewhere; sorting removes that difference.
        columns.sort();
        const QString create = s.selectFirst(u"SELECT sql FROM sqlite_master WHERE name = ?"_s, {name})->text(u"sql");
        out << name + u": "_s + columns.join(u", "_s) + u"; checks "_s + QString::number(create.count(u"CHECK"_s));
    }
    return out;
}

// Merge stamps depend on when the merge ran; a dump with them replaced compares across runs.
QStringList comparableDump(Session& s) {
    // Works only on files filled by seedRows, since it needs the row f-alt.
    const QString mergeStamp = s.selectFirst(u"SELECT updated_at FROM faecher WHERE id = 'f-alt'"_s)->text(u"updated_at");
    QStringList dump = dumpRows(s);
    dump.replaceInStrings(mergeStamp, u"<merge>"_s);
    return dump;
}

// What opening the file ends with: the error text, or empty when it opens.
QString openingError(const QString& path) {
    // The empty job is enough to make a failure to open surface at await. The database object is
    // gone when the function returns, so callers can read the file's bytes afterwards.
    AppDatabase db(path);
    try {
        await(db.run([](Session&) {}));
        return {};
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
}

}  // namespace

// The parameter is the version at which the building of the old file stops. Each test gets a
// folder of its own.
class UpgradeFromVersion : public ::testing::TestWithParam<int> {
protected:
    // Has to stand before path, whose initializer already uses it.
    TempDir dir;
    QString path = dir.file(u"mirvo.sqlite"_s);
};

TEST_P(UpgradeFromVersion, KeepsEveryRowAsTheStepsDescribe) {
    const int version = GetParam();
    buildOldDatabase(path, version, seedRows);
    // Read by plain SQLite, since opening the file through AppDatabase would upgrade it before the
    // check.
    ASSERT_EQ(rawInteger(path, u"PRAGMA user_version"_s), version);

    AppDatabase db(path);
    const auto [layout, pragmas] = await(db.run([&](Session& s) {
        expectUpgraded(s, db, version);
        // Enforcement of foreign keys belongs to a connection and not to the file, so it has to be
        // asked for on the session that follows the upgrade.
        return std::pair{layoutOf(s), s.selectFirst(u"PRAGMA foreign_keys"_s)->integer(u"foreign_keys")};
    }));
    EXPECT_EQ(pragmas, 1);
    TempDir freshDir;
    // The new file lies in its own folder, where a copy could only come from creating it.
    AppDatabase fresh(freshDir.file(u"neu.sqlite"_s));
    EXPECT_EQ(layout, await(fresh.run([](Session& s) { return layoutOf(s); })));
    EXPECT_FALSE(QFileInfo::exists(freshDir.file(kCopyName)));

    // The copy is taken only on the way through step 10, of the file as step 9 left it.
    const QString copy = dir.file(kCopyName);
    ASSERT_EQ(QFileInfo::exists(copy), version < 10);
    if (version < 10) {
        EXPECT_EQ(rawInteger(copy, u"PRAGMA user_version"_s), 9);
        // The copy has to show the layout before step 10: subjects still refer to a class here,
        // while the upgraded file has lost that column.
        EXPECT_EQ(rawInteger(copy, u"SELECT count(*) FROM pragma_table_info('stunden') WHERE name = 'sequenz_id'"_s), 1);
        EXPECT_EQ(rawInteger(copy, u"SELECT count(*) FROM pragma_table_info('faecher') WHERE name = 'klasse_id'"_s), 1);
        EXPECT_EQ(rawInteger(copy, u"SELECT count(*) FROM faecher"_s), 3);
    }
}

TEST_P(UpgradeFromVersion, AnInterruptedUpgradeFinishesAlike) {
    const int version = GetParam();
    buildOldDatabase(path, version, seedRows);
    const QString straightPath = dir.file(u"gerade.sqlite"_s);
    // Copied before anything opens it: the file at path stays at the old version and serves as the
    // source for each interrupted run below.
    QFile::copy(path, straightPath);
    AppDatabase straight(straightPath);
    const QStringList expected = await(straight.run([](Session& s) { return comparableDump(s); }));

    // Stops right after the first step, about halfway and just before the last one. Version 1
    // gives 2, 14 and 27; for version 26 all three are 27, and the set keeps one.
    for (int stop : std::set{version + 1, (version + 28) / 2, 27}) {
        // For version 27 the candidates are 28 and 27, and both drop out: with a single step left
        // there is no place to stop between.
        if (stop <= version || stop >= 28) continue;
        SCOPED_TRACE(stop);
        const QString interrupted = dir.file(u"unterbrochen-%1.sqlite"_s.arg(stop));
        QFile::copy(dir.file(u"mirvo.sqlite"_s), interrupted);
        upgradePartly(interrupted, version, stop);
        ASSERT_EQ(rawInteger(interrupted, u"PRAGMA user_version"_s), stop);
        AppDatabase resumed(interrupted);
        EXPECT_EQ(await(resumed.run([](Session& s) { return comparableDump(s); })), expected);
    }
}

// 9 and 10 lie on either side of the step that takes the copy, 25 and 26 on either side of the one
// that lets a week stand twice.
INSTANTIATE_TEST_SUITE_P(Fixtures, UpgradeFromVersion, ::testing::Values(1, 2, 9, 10, 25, 26, 27));

TEST(UpgradeTest, AStepThatFailsHalfwayLeavesNothingOfItselfAndRunsAgain) {
    TempDir dir;
    const QString path = dir.file(u"mirvo.sqlite"_s);
    const QString copy = dir.file(kCopyName);
    buildOldDatabase(path, 9, seedRows);
    // The comparison run gets its own folder, because its step 10 also writes a copy and would
    // otherwise put it where this test looks for the one of the failed attempt.
    const QString straightPath = dir.file(u"vergleich/mirvo.sqlite"_s);
    QDir().mkpath(QFileInfo(straightPath).path());
    QFile::copy(path, straightPath);
    AppDatabase straight(straightPath);
    const QStringList expected = await(straight.run([](Session& s) { return comparableDump(s); }));

    // Step 10 stops after it has added columns, at the first write of grade levels.
    rawExec(path, u"CREATE TRIGGER stromausfall BEFORE UPDATE ON klassen BEGIN SELECT RAISE(ABORT, 'Stromausfall'); END"_s);
    {
        // The block closes the database before the file is examined and changed by plain SQLite
        // calls.
        AppDatabase db(path);
        try {
            await(db.run([](Session&) {}));
            FAIL() << "the upgrade must fail";
        } catch (const sql::SqlException& e) {
            EXPECT_TRUE(e.message().contains(u"Stromausfall"_s)) << e.what();
        }
    }
    // The version number and the added columns must be rolled back together. If columns stayed
    // behind at version 9, the next run would fail on adding them again.
    EXPECT_EQ(rawInteger(path, u"PRAGMA user_version"_s), 9);
    EXPECT_EQ(rawInteger(path, u"SELECT count(*) FROM pragma_table_info('klassen') WHERE name = 'stufen'"_s), 0);
    EXPECT_EQ(rawInteger(path, u"SELECT count(*) FROM pragma_table_info('wochenplan_items') WHERE name = 'klasse_id'"_s), 0);
    // The copy is a separate file, so the rollback does not remove it.
    EXPECT_EQ(rawInteger(copy, u"SELECT count(*) FROM sqlite_master WHERE name = 'stromausfall'"_s), 1);

    // The next start replaces the copy of the failed attempt and finishes.
    rawExec(path, u"DROP TRIGGER stromausfall"_s);
    AppDatabase db(path);
    EXPECT_EQ(await(db.run([](Session& s) { return comparableDump(s); })), expected);
    // Without the mark, the copy must be a new one made after the trigger was dropped.
    EXPECT_EQ(rawInteger(copy, u"SELECT count(*) FROM sqlite_master WHERE name = 'stromausfall'"_s), 0);
    EXPECT_EQ(rawInteger(copy, u"PRAGMA user_version"_s), 9);
}

TEST(UpgradeTest, AnOldCopyIsReplacedOrTheUpgradeStopsBeforeStep10) {
    TempDir dir;
    const QString path = dir.file(u"mirvo.sqlite"_s);
    const QString copy = dir.file(kCopyName);
    buildOldDatabase(path, 9, seedRows);

    // A folder in the copy's place cannot be removed: the file stays at version 9, unchanged.
    ASSERT_TRUE(QDir().mkpath(copy + u"/inhalt"_s));
    const QByteArray before = fileBytes(path);
    const QString error = openingError(path);
    EXPECT_TRUE(error.startsWith(u"Die alte Kopie „"_s + copy + u"“ kann nicht ersetzt werden"_s)) << error.toStdString();
    // The file is already at version 9, so step 10 is the first to run and not a byte may differ.
    // The comparison covers SQLite's header too, where the version number is kept.
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_TRUE(QFileInfo(copy).isDir());

    // Leftovers of an earlier attempt (the copy and a journal beside it) give way to a fresh copy.
    ASSERT_TRUE(QDir(copy).removeRecursively());
    // SQLite looks for a journal under this name when it opens the copy, so a leftover one must
    // not remain beside the new file.
    for (const QString& file : {copy, copy + u"-journal"_s}) {
        QFile stale(file);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("kein SQLite");
    }
    AppDatabase db(path);
    await(db.run([](Session&) {}));
    // The stale content was no database, so a readable version number shows that the file was
    // replaced.
    EXPECT_EQ(rawInteger(copy, u"PRAGMA user_version"_s), 9);
    EXPECT_EQ(rawInteger(copy, u"SELECT count(*) FROM faecher"_s), 3);
    EXPECT_FALSE(QFileInfo::exists(copy + u"-journal"_s));
}

TEST(UpgradeTest, AFileOfANewerOrUnknownVersionIsRefusedUntouched) {
    // 29 is the first version above the known one; a negative number cannot come from any step and
    // gets its own message.
    for (int version : {29, 1000, -3}) {
        TempDir dir;
        const QString path = dir.file(u"mirvo.sqlite"_s);
        // The version is stored in the file itself, so it is still there when AppDatabase opens
        // it.
        rawExec(path, u"CREATE TABLE zukunft (id TEXT); INSERT INTO zukunft VALUES ('a'); PRAGMA user_version = %1;"_s.arg(version));
        const QByteArray before = fileBytes(path);
        EXPECT_EQ(openingError(path),
                  version > 0 ? u"Die Datenbank stammt aus einer neueren Version der App (Schema-Version %1); diese "
                                "Version kennt nur Schema-Version 28. Bitte die App aktualisieren."_s.arg(version)
                              : u"Die Datenbank hat die unbekannte Schema-Version %1 und wird nicht geöffnet."_s.arg(version));
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_EQ(rawInteger(path, u"PRAGMA user_version"_s), version);
    }
}

TEST(UpgradeTest, SingleStepsOnTheirEdges) {
    struct Case {
        const char* what;
        int from;
        // Called for each version the build passes, with that version as the second argument. The
        // seeds therefore return early unless it is the one just before the step in question.
        std::function<void(Session&, int)> seed;
        std::function<void(Session&)> expect;
    };
    const Case cases[] = {
        {"step 3 without a settings row divides by five", 2,
         [](Session& s, int v) {
             if (v != 2) return;
             s.exec(u"INSERT INTO wochenplaene (id, updated_at, year, week) VALUES ('w', 'x', 2025, 3)"_s);
             // Only the week is inserted, no settings row, so nothing tells the step whether
             // Saturday is shown.
             s.exec(u"INSERT INTO sticker (id, updated_at, wochenplan_id, weekday, sticker_key, x) "
                    "VALUES ('st', 'x', 'w', 3, 'super', 0.5)"_s);
         },
         [](Session& s) {
             EXPECT_DOUBLE_EQ(s.selectFirst(u"SELECT x FROM sticker"_s)->real(u"x"), 2.5 / 5);
         }},
        {"step 4 writes only rows with a carriage return", 3,
         [](Session& s, int v) {
             if (v != 3) return;
             // char(13, 10) puts a carriage return and a line feed into the text. The first row
             // has both kinds of break to convert, the second is already in its final form.
             s.exec(u"INSERT INTO hefteintraege (id, updated_at, element_id, plain_text) VALUES "
                    "('cr', 'alt', 'e', 'a' || char(13, 10) || 'b' || char(13) || 'c'), ('lf', 'alt', 'e', 'a' || char(10) || 'b')"_s);
         },
         [](Session& s) {
             const auto rows = s.select(u"SELECT plain_text FROM hefteintraege ORDER BY id"_s);
             EXPECT_EQ(rows[0].text(u"plain_text"), u"a\nb\nc"_s);
             EXPECT_EQ(rows[1].text(u"plain_text"), u"a\nb"_s);
             // Neither row may have its stamp moved, not even the one whose text was converted.
             EXPECT_EQ(s.select(u"SELECT * FROM hefteintraege WHERE updated_at <> 'alt'"_s).size(), 0u);
         }},
        {"step 26 keeps a week table without a unique key", 25,
         [](Session& s, int v) {
             if (v != 25) return;
             // Replaces the week table with one that has no UNIQUE constraint to remove. SQLite
             // stores the CREATE text as written, including the comment in it, so the comment
             // survives only if the step does not build the table anew.
             s.exec(u"DROP TABLE wochenplaene"_s);
             s.exec(u"CREATE TABLE wochenplaene (id TEXT NOT NULL /* ohne Schlüssel */, updated_at TEXT NOT NULL, "
                    "deleted_at TEXT NULL, year INTEGER NOT NULL, week INTEGER NOT NULL, "
                    "planner_theme TEXT NOT NULL DEFAULT 'classic', wochentyp TEXT NULL, PRIMARY KEY (id))"_s);
             s.exec(u"INSERT INTO sync_state (key, value) VALUES ('pulled:wochenplaene', '3'), ('owner', 'u')"_s);
         },
         [](Session& s) {
             EXPECT_TRUE(s.selectFirst(u"SELECT sql FROM sqlite_master WHERE name = 'wochenplaene'"_s)
                             ->text(u"sql")
                             .contains(u"ohne Schlüssel"_s));
             // Only "owner" may be left: the "pulled:" entry goes even when the table itself is
             // kept.
             EXPECT_EQ(s.select(u"SELECT key FROM sync_state"_s).size(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that neither the database nor a copy from an earlier one
        // is in the way.
        TempDir dir;
        const QString path = dir.file(u"mirvo.sqlite"_s);
        buildOldDatabase(path, c.from, c.seed);
        AppDatabase db(path);
        await(db.run([&](Session& s) { c.expect(s); }));
    }
}
