/*
 * Runs the whole import into a real database and checks the stored rows with SQL. The import first
 * makes sure that the tables it fills are empty, then reads the texts, inserts the rows and merges
 * classes and subjects of different school years. The tests follow that path: the report, the rows
 * of each area, repeatable ids, and refusals, where a dump taken before must equal the one after.
 * Expected ids are fixed values, which works because derived ids depend on the export alone.
 */
#include "data/services/database/document_ids.h"
#include "domain/models/week_plan.h"
#include "platform/sql/sql_error.h"
#include "uwp_import_fixture.h"

using namespace Qt::StringLiterals;
using sql::Session;

namespace {

const QString kDeutschId = u"a4232609-de1e-5b6d-8fd7-23726fbdbabe"_s;  // "Faecher/<nil UUID>/1"
// The time of the fixture's clock as the database stores it: local time with its offset, here
// Berlin summer time.
const QString kStamp = u"2025-10-01T14:00:00.000 +02:00"_s;

class UwpImporterTest : public UwpImportFixture {};

TEST_F(UwpImporterTest, ReportsRowsInFirstRowOrderAndEveryWarning) {
    const UwpImportReport report = importFixtures();
    // The order is part of the expectation: a kind stands where its first row was written. The
    // numbers add up to the 30 rows checked below.
    const QList<std::pair<QString, int>> counts = {
        {u"Klassen"_s, 3},       {u"Faecher"_s, 4},          {u"AufwaermUebungen"_s, 1}, {u"Lehrmittel"_s, 1},
        {u"Lernbereiche"_s, 3},  {u"Sequenzen"_s, 2},        {u"Einheiten"_s, 2},        {u"Stunden"_s, 3},
        {u"MaterialItems"_s, 3}, {u"StundenplanSlots"_s, 3}, {u"Wochenplaene"_s, 1},     {u"WochenplanTage"_s, 1},
        {u"WochenplanItems"_s, 2}, {u"Hefteintraege"_s, 1}};
    EXPECT_EQ(report.counts, counts);
    EXPECT_EQ(report.rowsWritten(), 30);
    // Pins the whole text: a heading with the total, one aligned line per kind, then the warnings
    // marked with "!".
    EXPECT_EQ(report.toString(),
              u"Import: 30 Zeilen\n"
              "  Klassen              3\n"
              "  Faecher              4\n"
              "  AufwaermUebungen     1\n"
              "  Lehrmittel           1\n"
              "  Lernbereiche         3\n"
              "  Sequenzen            2\n"
              "  Einheiten            2\n"
              "  Stunden              3\n"
              "  MaterialItems        3\n"
              "  StundenplanSlots     3\n"
              "  Wochenplaene         1\n"
              "  WochenplanTage       1\n"
              "  WochenplanItems      2\n"
              "  Hefteintraege        1\n"
              "  ! 1 doppelte Ids in Stunden neu vergeben (Kopien mit gleicher GUID).\n"
              "  ! 1 doppelte Ids in MaterialItems neu vergeben (Kopien mit gleicher GUID).\n"
              "  ! 1 Verweise auf gelöschte Fächer entfernt.\n"
              "  ! 1 Verweise auf gelöschte Stunden entfernt.\n"
              "  ! 1 Verweise auf gelöschte Aufwärmübungen entfernt.\n"
              "  ! 2 Wochen übersprungen (doppelt oder ohne Kalenderwoche).\n"
              "  ! 2 Tage übersprungen (unbekannter Wochentag oder Datum).\n"_s);
    // Counts are the inserted rows: the merge removed one subject afterwards.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM faecher WHERE deleted_at IS NULL"_s), u"3"_s);
}

TEST_F(UwpImporterTest, ClassesSubjectsAndTheMerge) {
    // The queries join several columns into one text per row. In SQL, joining with NULL gives NULL
    // for the whole text, so columns that may be null go through ifnull and show as "-".
    importFixtures();
    // Grade levels from the titles; the class of the older school year is retired, the one without a
    // school year never is.
    EXPECT_EQ(values(u"SELECT id || ' ' || stufen || ' ' || ifnull(schuljahr, '-') || ' ' || "
                     "(deleted_at IS NOT NULL) FROM klassen ORDER BY sort_index"_s),
              (QStringList{u"k-34 3,4 2022/2023 1"_s, u"k-3a 3 2023/2024 0"_s, u"k-vk  - 0"_s}));
    // The same-titled subject of the older year folds into the newer one; grade levels from the classes.
    EXPECT_EQ(values(u"SELECT id || ' ' || ifnull(klassenstufe, '-') || ' ' || (deleted_at IS NOT NULL) "
                     "FROM faecher ORDER BY id"_s),
              (QStringList{kDeutschId + u" 3 0"_s, u"f-mathe-alt 3 1"_s, u"f-mathe-neu 3 0"_s, u"f-vk - 0"_s}));
    // The exercise names the subject that stays, not the one the merge removed.
    EXPECT_EQ(value(u"SELECT fach_id FROM aufwaerm_uebungen WHERE id = 'aue-1'"_s), u"f-mathe-neu"_s);
    // Colours are stored as positive numbers: 0x80FF0000 is 2164195328, which as a signed 32-bit
    // value would be negative.
    EXPECT_EQ(value(u"SELECT color FROM aufwaerm_uebungen WHERE id = 'aue-1'"_s), QString::number(0x80FF0000));
    EXPECT_EQ(value(u"SELECT color FROM klassen WHERE id = 'k-34'"_s), QString::number(0xFF3366CC));
    // Rows are stamped with the start of the import; the merge stamps what it changes.
    EXPECT_EQ(value(u"SELECT updated_at FROM stunden WHERE id = 's-1'"_s), kStamp);
}

TEST_F(UwpImporterTest, LessonsUnitsAndMaterial) {
    importFixtures();
    // The three digits at the end are planned, double lesson and held, so "110" is a planned
    // double lesson that has not been held. The untitled lesson sorts first.
    EXPECT_EQ(values(u"SELECT id || '|' || title || '|' || inhalt_text || '|' || hausaufgabe_text || '|' || "
                     "geplant || is_doppelstunde || durchgefuehrt FROM stunden ORDER BY title"_s),
              (QStringList{u"ad771397-35a8-5ad1-b700-7219e9a9bd29||||000"_s,  // the string in "Stunden"
                           u"s-1|Bündeln||Seite 4\nNr. 2\nNr. 3|110"_s,
                           u"a4263475-8787-547e-899c-694a56fd679f|Bündeln (Kopie)|||000"_s}));
    // One query for two rules: each imported lesson belongs to a unit, and its content arrives as
    // plain text without a delta.
    EXPECT_EQ(value(u"SELECT count(*) FROM stunden WHERE einheit_id IS NULL OR inhalt_delta IS NOT NULL"_s), u"0"_s);
    // The placeholder is no content; printing is selected unless the unit says otherwise.
    EXPECT_EQ(values(u"SELECT id || '|' || inhalt || '|' || selected_for_printing FROM einheiten ORDER BY id"_s),
              (QStringList{u"e-1||1"_s, u"e-d||0"_s}));
    EXPECT_EQ(value(u"SELECT bearbeitung_abgeschlossen FROM sequenzen WHERE id = 'seq-1'"_s), u"1"_s);
    // A blank material leaves a gap in sort_index.
    EXPECT_EQ(values(u"SELECT id || ' ' || sort_index || ' ' || erledigt FROM material_items WHERE stunde_id = 's-1' "
                     "ORDER BY sort_index"_s),
              (QStringList{u"m-1 0 1"_s, u"m-3 2 0"_s}));
    EXPECT_EQ(value(u"SELECT count(*) FROM lehrmittel"_s), u"1"_s);
}

TEST_F(UwpImporterTest, TimetableWeeksDaysEntriesAndNotes) {
    importFixtures();
    // Two of the three slots have neither subject nor class and are kept all the same; a reference
    // that is missing or dropped does not cost the row.
    EXPECT_EQ(values(u"SELECT id || ' ' || weekday || ' ' || position || ' ' || ifnull(fach_id, '-') || ' ' || "
                     "ifnull(klasse_id, '-') || ' ' || is_doppelstunde FROM stundenplan_slots ORDER BY id"_s),
              (QStringList{u"p-1 1 0 f-mathe-neu k-3a 1"_s, u"p-2 1 3 - - 0"_s, u"p-3 1 2 - - 0"_s}));
    // One week is left after the two that the report lists as skipped.
    EXPECT_EQ(values(u"SELECT id || ' ' || year || ' ' || week FROM wochenplaene"_s),
              (QStringList{u"d098e3df-7749-5d8e-89e5-02cfcd669409 2023 37"_s}));
    // Read as typed rows instead of SQL text, so the stored date can be compared as a DateTime.
    const auto days = job([this](Session& s) { return s.selectRows(db->wochenplanTage()); });
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].id, u"d4bc80f8-91e1-5c45-9e97-aa4a348469fc"_s);
    EXPECT_EQ(days[0].weekday, 1);
    // "2023-09-11T00:00:00+02:00" is the Monday as written.
    EXPECT_EQ(days[0].date, DateTime::utcMidnight(2023, 9, 11));
    EXPECT_EQ(days[0].notiz, u"Elternabend"_s);

    // w-1 keeps its links and texts of its own side by side. w-2 has no links, and its title and
    // text are all that describes it.
    EXPECT_EQ(values(u"SELECT id || '|' || position || '|' || ifnull(stunde_id, '-') || '|' || ifnull(fach_id, '-') "
                     "|| '|' || ifnull(klasse_id, '-') || '|' || ifnull(aue_id, '-') || '|' || eigener_stunde_title || "
                     "'|' || eigener_inhalt_text || '|' || hausaufgabe_text FROM wochenplan_items ORDER BY id"_s),
              (QStringList{u"w-1|0|s-1|f-mathe-neu|k-3a|aue-1|Bündeln||Rechnen\nüben"_s,
                           u"w-2|4|-|-|-|-|Eigene Stunde|Text\nzweite Zeile|"_s}));
    // A lesson already holds the material m-1, so the copy in the week entry gets a derived id.
    // Ids are unique across the table, whichever side owns the row.
    EXPECT_EQ(value(u"SELECT id FROM material_items WHERE wochenplan_item_id = 'w-1'"_s),
              u"e9e8c36b-4aac-5885-8a35-ab7b74a37c02"_s);  // "MaterialItems/m-1/1"

    // The empty note writes no row.
    EXPECT_EQ(values(u"SELECT id || '|' || element_id || '|' || plain_text || '|' || ifnull(delta, '-') FROM hefteintraege"_s),
              (QStringList{u"319b7d0b-0981-5919-b41a-058b486b3e09|Kl. 3a|Grüße an die „3a“\nMorgen € mitbringen.|-"_s}));
}

TEST_F(UwpImporterTest, TheSameExportGivesTheSameIdsInAnotherDatabase) {
    importFixtures();
    // A second file in the same folder. Equal dumps mean equal ids and equal stamps, so the fixed
    // clock is needed here as much as the derived ids.
    AppDatabase other(dir.file(u"zweite.sqlite"_s));
    importInto(other);
    const QStringList second = await(other.run([](Session& s) { return dumpRows(s); }));
    EXPECT_EQ(dump(), second);
    EXPECT_EQ(second.size(), 30);  // every imported row, nothing else
}

TEST_F(UwpImporterTest, AnExportWithoutProblemsHasNoWarnings) {
    // The smallest chain worth importing: a class, its subject and one slot. The grade level 5
    // comes from the class title "5b".
    collection = u"[{\"Id\": \"k\", \"Title\": \"5b\", \"Faecher\": [{\"Id\": \"f\", \"Title\": \"Kunst\"}]}]"_s;
    // The slot names only its subject, and its class "k" follows from that. The blanks around
    // "Freitag" must not turn it into an unknown weekday.
    timetable = u"{\"Tage\": [{\"Title\": \" Freitag \", \"Stunden\": [{\"zugeordnetesFach\": \"f\"}]}]}"_s;
    weekPlans = u"{\"Wochen\": []}"_s;
    // Without notes, no line for notebook entries appears in the report: kinds without rows are
    // left out, not shown as 0.
    notes = {};
    const UwpImportReport report = importFixtures();
    EXPECT_TRUE(report.warnings.isEmpty());
    EXPECT_EQ(report.toString(), u"Import: 3 Zeilen\n  Klassen              1\n  Faecher              1\n"
                                 "  StundenplanSlots     1\n"_s);
    EXPECT_EQ(value(u"SELECT klassenstufe FROM faecher"_s), u"5"_s);
    EXPECT_EQ(value(u"SELECT weekday || ' ' || klasse_id FROM stundenplan_slots"_s), u"5 k"_s);
}

// An entry linked to a lesson shows the lesson's texts unless it is its own version. Where the old app's
// entry holds texts of its own that say something else, it is imported as its own version, with the lesson's
// texts where it has none, so what it shows is what the old app kept for that week.
TEST_F(UwpImporterTest, AnEntryWithTextsOfItsOwnIsItsOwnVersion) {
    // One lesson with a value in each text field, so that a text taken over from it can be told
    // from an empty one.
    collection = uR"([{"Id": "k", "Title": "3a", "Faecher": [{"Id": "f", "Title": "Mathe", "LBs": [{"Id": "lb",
        "Sequenzen": [{"Id": "seq", "Einheiten": [{"Id": "e", "Stunden": [{"Id": "s", "Title": "Bündeln",
        "Inhalt": "Zehner bündeln", "Hausaufgabe": "AH S. 4", "Differenzierung": "Plättchen", "Fachbegriffe": "Zehner",
        "MaterialListe": [{"Id": "m", "Material": "Folie"}]}]}]}]}]}]}])"_s;
    // One week entry and what the teacher must see for it. The texts are what WeekEntry shows, not
    // the stored columns, since a linked entry that is no own version takes them from the lesson.
    struct Case {
        const char* what;
        const char* entry;  // the keys of the week entry beside its id
        bool own;
        QString subtitle, content, homework, differentiation;
    };
    // An entry becomes its own version when one of its texts is there and differs after trimming
    // and joining of line ends. "AH S. 5" against "AH S. 4" does so, and the missing content is
    // then filled with the lesson's "Zehner bündeln"; " AH S. 4\\r\\n" is the same text and does
    // not. An entry whose lesson is gone has nothing to be a version of and keeps its own texts.
    const Case cases[] = {
        {"the lesson's homework", R"("zugeordneteStunde": "s", "Hausaufgabe": "AH S. 4")", false, u"Bündeln"_s,
         u"Zehner bündeln"_s, u"AH S. 4"_s, u"Plättchen"_s},
        {"no texts", R"("zugeordneteStunde": "s", "zugeordneteStundeTitle": "Bündeln")", false, u"Bündeln"_s,
         u"Zehner bündeln"_s, u"AH S. 4"_s, u"Plättchen"_s},
        {"only blanks differ", R"("zugeordneteStunde": "s", "Hausaufgabe": " AH S. 4\r\n")", false, u"Bündeln"_s,
         u"Zehner bündeln"_s, u"AH S. 4"_s, u"Plättchen"_s},
        {"its own homework and material",
         R"("zugeordneteStunde": "s", "Hausaufgabe": "AH S. 5", "MaterialListe": [{"Id": "t", "Material": "Tafel"}])",
         true, u"Bündeln"_s, u"Zehner bündeln"_s, u"AH S. 5"_s, u"Plättchen"_s},
        {"its own content", R"("zugeordneteStunde": "s", "InhaltOhneZuordnug": "Mit Stäbchen")", true, u"Bündeln"_s,
         u"Mit Stäbchen"_s, u"AH S. 4"_s, u"Plättchen"_s},
        {"its own differentiation", R"("zugeordneteStunde": "s", "Differenzierung": "Rechengeld")", true,
         u"Bündeln"_s, u"Zehner bündeln"_s, u"AH S. 4"_s, u"Rechengeld"_s},
        {"a lesson that is gone", R"("zugeordneteStunde": "weg", "zugeordneteStundeTitle": "Alt", "Hausaufgabe": "AH S. 9")",
         false, u"Alt"_s, QString(), u"AH S. 9"_s, QString()},
    };
    QStringList entries;
    // Id and position both come from the index, so case i is found again as "w" and i. The entry's
    // text goes in last, so a percent sign in it would not be taken for a placeholder.
    for (int i = 0; i < int(std::size(cases)); ++i)
        entries << u"{\"Id\": \"w%1\", \"position\": %1, %2}"_s.arg(i).arg(QString::fromUtf8(cases[i].entry));
    weekPlans = uR"({"Wochen": [{"Year": 2023, "KW": 37, "Tage": [{"Title": "Montag", "Datum": "2023-09-11",
        "Stunden": [)"_s + entries.join(u", "_s) + u"]}]}]}"_s;
    notes = {};
    importFixtures();

    const auto lesson = job([this](Session& s) { return s.selectRows(db->stunden()); });
    ASSERT_EQ(lesson.size(), 1u);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const auto rows = job([this, i](Session& s) { return s.selectRows(db->wochenplanItems(), u"WHERE id = ?"_s, {u"w%1"_s.arg(i)}); });
        ASSERT_EQ(rows.size(), 1u);
        WeekEntry entry{.item = rows[0]};
        // The lesson is attached only if the stored row still names one. For the entry with the
        // lost lesson the link is null, and the title "Alt" has to come from the entry itself.
        if (rows[0].stundeId) entry.lesson = lesson[0];
        EXPECT_EQ(rows[0].eigeneFassung, c.own);
        EXPECT_EQ(entry.subtitle(), c.subtitle);
        EXPECT_EQ(entry.content(), c.content);
        EXPECT_EQ(entry.homework(), c.homework);
        EXPECT_EQ(entry.differentiation(), c.differentiation);
        // An own version holds the whole lesson: its terms too, which the old app's entry does not carry.
        EXPECT_EQ(rows[0].fachbegriffe, c.own ? u"Zehner"_s : QString());
    }
}

// ---- Refusals: nothing of the import stays

template <class E>
QString errorOf(QFuture<UwpImportReport> future) {
    // Catches only the type the test names. Another exception passes through and fails the test,
    // and a successful import returns the marker, which equals no expected message.
    try {
        await(future);
    } catch (const E& e) {
        return QString::fromStdString(e.what());
    }
    return u"(kein Fehler dieser Art)"_s;
}

TEST_F(UwpImporterTest, ADatabaseWithARemovedClassIsNotEmpty) {
    // The class is marked as removed, but its row is still there, and the check counts rows, not
    // visible classes.
    job([](Session& s) {
        const DateTime t = DateTime::local(2025, 9, 1, 8);
        s.insert(KlassenCompanion::insert(u"weg"_s, t, {.deletedAt = t, .title = u"4b"_s}));
    });
    const QStringList before = dump();
    UwpImporter importer(*db, [] { return importStamp(); });
    try {
        // A broken file does not matter: the database is checked before anything is read.
        await(importer.importAll(u"[{"_s, notes, timetable, weekPlans));
        // Without this line an import that went through would leave the try block unnoticed.
        FAIL() << "kein Fehler";
    } catch (const UwpImportNotEmptyException& e) {
        EXPECT_EQ(e.table(), u"klassen"_s);
        EXPECT_EQ(e.rows(), 1);
        EXPECT_EQ(e.toString(), u"Import abgebrochen: Die Datenbank enthält bereits Daten (1 Zeilen in klassen)."_s);
    }
    EXPECT_EQ(dump(), before);
}

TEST_F(UwpImporterTest, ASecondImportIsRefused) {
    importFixtures();
    // Taken after the first import: the refusal must leave those rows exactly as they are. The 3
    // in the message includes the class that the merge retired.
    const QStringList before = dump();
    UwpImporter importer(*db, [] { return importStamp(); });
    EXPECT_EQ(errorOf<UwpImportNotEmptyException>(importer.importAll(collection, notes, timetable, weekPlans)),
              u"Import abgebrochen: Die Datenbank enthält bereits Daten (3 Zeilen in klassen)."_s);
    EXPECT_EQ(dump(), before);
}

TEST_F(UwpImporterTest, SettingsProfileAndSpecialPeriodsDoNotCount) {
    // These tables are not filled by the import, so rows in them cannot collide with it.
    job([](Session& s) {
        const DateTime t = DateTime::local(2025, 9, 1, 8);
        s.insert(EinstellungenCompanion::insert(t));
        s.insert(ProfilCompanion::insert(t));
        s.insert(SonderstundenCompanion::insert(u"ag"_s, t, {.title = u"AG"_s}));
    });
    EXPECT_EQ(importFixtures().rowsWritten(), 30);
}

TEST_F(UwpImporterTest, ASyntaxErrorInAnyFileWritesNothing) {
    const QStringList before = dump();
    // The number is the index into texts below, which lists the JSON inputs without the notes.
    const std::pair<QString, int> broken[] = {{u"collection.json"_s, 0}, {u"stundenplan.json"_s, 1}, {u"wochenplaene.json"_s, 2}};
    for (const auto& [file, which] : broken) {
        // Fresh copies in each pass, so only one file is broken at a time.
        QString texts[] = {collection, timetable, weekPlans};
        // Cuts off the end, so the document is never closed and the parser fails after reading
        // nearly all of it.
        texts[which].chop(3);
        UwpImporter importer(*db, [] { return importStamp(); });
        EXPECT_TRUE(errorOf<UwpImportFileException>(importer.importAll(texts[0], notes, texts[1], texts[2]))
                        .startsWith(u"Die Datei „"_s + file + u"“ ist kein gültiges JSON"_s))
            << file.toStdString();
        // Also holds when the third file is the broken one: the two sound files before it have
        // left no row.
        EXPECT_EQ(dump(), before);
    }
}

TEST_F(UwpImporterTest, AFailingMergeTakesTheWholeImportBack) {
    job([](Session& s) {
        // Fires on an update of the grade level, which the merge makes, and not on the inserts.
        // The failure therefore comes when the rows are already written. ABORT takes back just the
        // failing statement, so the rest must be undone by the import's own transaction.
        s.execScript(u"CREATE TRIGGER merge_fails BEFORE UPDATE OF klassenstufe ON faecher "
                     "BEGIN SELECT RAISE(ABORT, 'Zusammenführen gescheitert'); END;"_s);
    });
    const QStringList before = dump();
    UwpImporter importer(*db, [] { return importStamp(); });
    // The database error reaches the caller as it is, not wrapped as a file error.
    EXPECT_TRUE(errorOf<sql::SqlException>(importer.importAll(collection, notes, timetable, weekPlans))
                    .contains(u"Zusammenführen gescheitert"_s));
    EXPECT_EQ(dump(), before);
    // Nothing blocks a second try once the cause is gone.
    job([](Session& s) { s.execScript(u"DROP TRIGGER merge_fails;"_s); });
    EXPECT_EQ(importFixtures().rowsWritten(), 30);
}

}  // namespace

// An id that no document of the account can have (a file edited by hand) is replaced where it enters,
// the same way on every device, and everything that named it follows: the import is the same but for it.
TEST_F(UwpImporterTest, UnusableIdsAreReplacedAndTheirReferencesFollow) {
    // The reference is an import of the unchanged export into a second database. Its dump is taken
    // before the texts are edited below.
    AppDatabase plain(dir.file(u"plain.sqlite"_s));
    importInto(plain);
    const QStringList expected = await(plain.run([](Session& s) { return dumpRows(s); }));
    plain.close();

    // Replaced in all three texts, so the references still match the subject and the only
    // difference is an id with a slash, which cannot be used.
    for (QString* text : {&collection, &timetable, &weekPlans}) text->replace(u"f-mathe-neu"_s, u"f/mathe"_s);
    importFixtures();
    // Computed from the table and the old id, without any state of the import; that is what makes
    // it the same on each device.
    const QString replaced = documentIdFor(u"faecher"_s, u"f/mathe"_s);
    QStringList rows = dump();
    EXPECT_GE(rows.filter(replaced).size(), 3);  // the subject, and the slot and the entry naming it
    // Puts the old id back into the dump, so that any other difference between the two imports
    // shows.
    rows.replaceInStrings(replaced, u"f-mathe-neu"_s);
    // Both lists are sorted because a different id may have moved its rows within the dump.
    rows.sort();
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(rows, sorted);
    EXPECT_EQ(job([](Session& s) { return rowsWithoutDocumentId(s); }), 0);
}
