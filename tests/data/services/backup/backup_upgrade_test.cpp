/*
 * Checks how backup files of older versions are brought up to date, on two levels. The
 * table-driven test and the origins test work on parsed JSON alone, through BackupServiceProbe,
 * and need no database. The tests on the fixture class restore whole files through BackupService
 * into an SQLite file in a temporary directory and read the stored columns back with plain SQL.
 * The first level pins the version at which a step stops applying, the second shows that the
 * upgraded values also reach the tables.
 */
#include "backup_fixture.h"

#include "await.h"
#include "checkout_paths.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::StringLiterals;
using sql::Session;

namespace {

// Takes only the inner object, table name to rows. A whole backup file carries this object under
// "tables".
Json tablesOf(const char* text) { return Json::parse(text); }

// Hands over the file as raw bytes, the form restore() is given. A file that cannot be opened
// throws, so a test stops here and does not go on with empty input.
QByteArray fixture(const char* name) {
    QFile file(checkoutPath(u"tests/data/services/backup/fixtures/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("fixture missing");
    return file.readAll();
}

}  // namespace

// Each step only below its threshold; the versions on both sides of it. Elements that are no objects stay.
TEST(BackupUpgradeTest, EachStepChangesOnlyFilesBelowItsThreshold) {
    // The expected text can hold more than the step in the case's name, because the later steps
    // run on the same data. From version 5, for example, the week without a theme takes halloween
    // from the settings, the halloween step turns that into herbst, and a null wochentyp is added.
    const struct {
        const char* name;
        // The version the tables are said to come from. Pairs with the same input, such as
        // halloween at 7 and at 8, pin the threshold: 7 is still changed, 8 is not.
        qint64 version;
        const char* before;
        // Null where the result has no finite decimal to write down; the loop then compares
        // numbers instead of text.
        const char* after;
    } cases[] = {
        {"sticker onto the week, five days", 2,
         R"({"einstellungen":[{"zeigeSamstag":false}],"sticker":[{"weekday":3,"x":0.5},{"weekday":null,"x":0.3},7,{"weekday":"3","x":0.5}]})",
         R"({"einstellungen":[{"zeigeSamstag":false,"wocheZeigeInhalt":true,"wocheZeigeHausaufgabe":true,"wocheZeigeMaterial":false,"wocheZeigeDifferenzierung":false,"wocheZeigeSchuelerbeobachtung":false,"dokuZeigeInhalt":true,"dokuZeigeHausaufgabe":true,"dokuZeigeMaterial":true,"dokuZeigeDifferenzierung":true,"dokuZeigeFachbegriffe":true,"dokuZeigeAue":true,"dokuZeigePsy":true,"dokuZeigeHefteintrag":true,"dokuZeigeSchuelerbeobachtung":false,"aWocheAb":null,"kastrinoAnsicht":true}],"sticker":[{"weekday":null,"x":0.5},{"weekday":null,"x":0.3},7,{"weekday":"3","x":0.5}]})"},
        {"sticker onto the week, six days", 2,
         R"({"einstellungen":[{"zeigeSamstag":true},{"zeigeSamstag":false}],"sticker":[{"weekday":3,"x":0.5}]})",
         nullptr},  // checked below: x = 2.5 / 6
        {"sticker at version 3 stays", 3, R"({"sticker":[{"weekday":3,"x":0.5}]})", R"({"sticker":[{"weekday":3,"x":0.5}]})"},
        {"line breaks and slot titles below 4", 3,
         R"({"hefteintraege":[{"plainText":"a\r\nb\rc","delta":"x\r\ny"},{"plainText":5}],"wochenplan_items":[{"eigenerStundeTitle":null,"hausaufgabeText":"\r\r\n"},"e"]})",
         R"({"hefteintraege":[{"plainText":"a\nb\nc","delta":"x\r\ny"},{"plainText":5}],"wochenplan_items":[{"eigenerStundeTitle":"","hausaufgabeText":"\n\n","klasseId":null,"eigeneFassung":false,"fachbegriffe":"","stufe":null,"sonderstundeId":null,"wochentyp":null,"fortsetzungVon":null,"fortsetzungNotiz":"","nichtFertig":false},"e"]})"},
        {"line breaks at 4 stay", 4, R"({"hefteintraege":[{"plainText":"a\r\nb"}]})", R"({"hefteintraege":[{"plainText":"a\r\nb"}]})"},
        {"week theme from the settings below 6, then halloween becomes herbst", 5,
         R"({"einstellungen":[{"plannerTheme":"halloween","themeMode":"dark"}],"wochenplaene":[{"id":"w"},{"id":"v","plannerTheme":"meer"}]})",
         R"({"einstellungen":[{"plannerTheme":"halloween","themeMode":"dark","wocheZeigeInhalt":true,"wocheZeigeHausaufgabe":true,"wocheZeigeMaterial":false,"wocheZeigeDifferenzierung":false,"wocheZeigeSchuelerbeobachtung":false,"dokuZeigeInhalt":true,"dokuZeigeHausaufgabe":true,"dokuZeigeMaterial":true,"dokuZeigeDifferenzierung":true,"dokuZeigeFachbegriffe":true,"dokuZeigeAue":true,"dokuZeigePsy":true,"dokuZeigeHefteintrag":true,"dokuZeigeSchuelerbeobachtung":false,"aWocheAb":null,"kastrinoAnsicht":true}],"wochenplaene":[{"id":"w","plannerTheme":"herbst","wochentyp":null},{"id":"v","plannerTheme":"meer","wochentyp":null}]})"},
        {"week theme without settings", 5, R"({"wochenplaene":[{"plannerTheme":null}]})",
         R"({"wochenplaene":[{"plannerTheme":"classic","wochentyp":null}]})"},
        {"halloween at 7", 7, R"({"wochenplaene":[{"plannerTheme":"halloween","wochentyp":"A"}]})",
         R"({"wochenplaene":[{"plannerTheme":"herbst","wochentyp":"A"}]})"},
        {"halloween at 8 stays", 8, R"({"wochenplaene":[{"plannerTheme":"halloween","wochentyp":"A"}]})",
         R"({"wochenplaene":[{"plannerTheme":"halloween","wochentyp":"A"}]})"},
        {"classes onto slots below 10", 9,
         R"({"klassen":[{"title":"5a/6b"},{"title":"14"},{"title":"Deutsch"},{"title":7},{"title":"7c","stufen":"3"}],"faecher":[{"id":"f1","klasseId":"k1"},{"id":"f2"}],"stundenplan_slots":[{"fachId":"f1"},{"fachId":"f9"},{"fachId":"f1","klasseId":"k2"},{"fachId":"f2"}]})",
         R"({"klassen":[{"title":"5a/6b","stufen":"5,6","jahresplanOhneFaecher":""},{"title":"14","stufen":"","jahresplanOhneFaecher":""},{"title":"Deutsch","stufen":"","jahresplanOhneFaecher":""},{"title":7,"stufen":"","jahresplanOhneFaecher":""},{"title":"7c","stufen":"3","jahresplanOhneFaecher":""}],"faecher":[{"id":"f1","klasseId":"k1"},{"id":"f2"}],"stundenplan_slots":[{"fachId":"f1","klasseId":"k1","stufe":null,"sonderstundeId":null,"wochentyp":null},{"fachId":"f9","klasseId":null,"stufe":null,"sonderstundeId":null,"wochentyp":null},{"fachId":"f1","klasseId":"k2","stufe":null,"sonderstundeId":null,"wochentyp":null},{"fachId":"f2","klasseId":null,"stufe":null,"sonderstundeId":null,"wochentyp":null}]})"},
        {"classes at 10 stay", 10, R"({"klassen":[{"title":"5a"}],"stundenplan_slots":[{"fachId":"f1","stufe":2}]})",
         R"({"klassen":[{"title":"5a","jahresplanOhneFaecher":""}],"stundenplan_slots":[{"fachId":"f1","stufe":2,"sonderstundeId":null,"wochentyp":null}]})"},
        {"added with null keeps null and values; missing or null takes the default", 13,
         R"({"material_items":[{},{"art":null},{"art":"kopieren"}],"wochenplan_items":[{"fortsetzungNotiz":null,"nichtFertig":null,"fortsetzungVon":"x"}]})",
         R"({"material_items":[{"art":null},{"art":null},{"art":"kopieren"}],"wochenplan_items":[{"fortsetzungNotiz":"","nichtFertig":false,"fortsetzungVon":"x","eigeneFassung":false,"fachbegriffe":"","stufe":null,"sonderstundeId":null,"wochentyp":null}]})"},
        {"finished flag below 22", 21, R"({"wochenplan_items":[{"nichtFertig":null},{"nichtFertig":true}]})",
         R"({"wochenplan_items":[{"nichtFertig":false},{"nichtFertig":true}]})"},
        {"version 22 only gets the Kastrino view", 22,
         R"({"einstellungen":[{},{"kastrinoAnsicht":null},{"kastrinoAnsicht":false}],"wochenplan_items":[{}]})",
         R"({"einstellungen":[{"kastrinoAnsicht":true},{"kastrinoAnsicht":true},{"kastrinoAnsicht":false}],"wochenplan_items":[{}]})"},
        {"version 23 stays", 23, R"({"einstellungen":[{}],"stunden":[{}],"sticker":[{"weekday":1,"x":0.5}]})",
         R"({"einstellungen":[{}],"stunden":[{}],"sticker":[{"weekday":1,"x":0.5}]})"},
        {"a table that is no array stays", -5, R"({"klassen":{"title":"5a"},"sticker":"x"})", R"({"klassen":{"title":"5a"},"sticker":"x"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed anew for each case, as the upgrade changes the tables in place.
        Json tables = tablesOf(c.before);
        BackupServiceProbe::bringUpToDate(tables, c.version);
        if (c.after) {
            // Both sides pass through the same parser and dump, so spacing in the literals does
            // not count, while a missing, extra or differently typed value does.
            EXPECT_EQ(tables.dump(), tablesOf(c.after).dump());
        } else {
            // Weekday 3 at x 0.5 lies at 3 - 1 + 0.5 = 2.5 days into the week, here divided by
            // six. The five-day case gives 2.5 / 5 = 0.5, which equals the old x, so only this
            // case shows that the division takes place. Its settings rows disagree about Saturday,
            // and the first one, with true, decides.
            EXPECT_DOUBLE_EQ(tables["sticker"][0]["x"].get<double>(), 2.5 / 6);
            EXPECT_TRUE(tables["sticker"][0]["weekday"].is_null());
        }
    }
}

TEST(BackupUpgradeTest, SubjectOriginsComeFromTheirOldClasses) {
    const Json tables = tablesOf(
        R"({"klassen":[{"id":"k1","title":"Klasse 7/8","schuljahr":"2023/2024"},{"id":"k2","title":"Förder","schuljahr":null},
                        {"id":"k1","title":"6a","schuljahr":"2024/2025","deletedAt":"2025-01-01T00:00:00Z"},{"id":3,"title":"9"}],
            "faecher":[{"id":"f1","klasseId":"k1"},{"id":"f2","klasseId":"k2"},{"id":"f3","klasseId":"k9"},{"id":"f4"},{"id":"f5","klasseId":3},5]})");
    const auto origins = BackupServiceProbe::fachOrigins(tables);
    // f3 names a class that is not there, f4 names none, f5 points to a class whose id is a
    // number, and the bare 5 is no object. They get no entry, rather than an empty one.
    ASSERT_EQ(origins.size(), 2u);
    EXPECT_EQ(origins.at(u"f1"_s).klassenstufe, 6);  // the later row of k1 wins, soft-deleted or not
    EXPECT_EQ(origins.at(u"f1"_s).schuljahr, u"2024/2025"_s);
    // A class that exists but yields nothing still gives an entry: "Förder" holds no number, so
    // there is no grade, and the null school year becomes an empty text.
    EXPECT_EQ(origins.at(u"f2"_s).klassenstufe, std::nullopt);
    EXPECT_EQ(origins.at(u"f2"_s).schuljahr, u""_s);
}

// The members build on each other in this order: the database file lies in dir, and the service
// works on db. Reordering them would use a member before it is constructed.
class BackupFixtureFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<AppDatabase> db = std::make_shared<AppDatabase>(dir.file(u"a.sqlite"_s));
    // A fixed clock, so what the service derives from the current time does not depend on the day
    // the test runs.
    BackupService service{db, [] { return DateTime::utc(2025, 10, 1, 12); }};

    // Runs f on the database and waits for its result, so the test bodies can use plain values in
    // order.
    template <class F>
    auto job(F&& f) {
        return await(db->run(std::forward<F>(f)), 60000);
    }
    // Flattens a result into one string, cells joined by a bar and rows by a line break, so one
    // comparison covers number, order and content of the rows. Where null matters, the queries
    // select IS NULL, which arrives as 1 or 0.
    QString text(const QString& sql) {
        return job([sql](Session& s) {
            QStringList out;
            for (const auto& r : s.select(sql)) {
                QStringList cells;
                for (int i = 0; i < r.size(); ++i) cells << r.at(i).toString();
                out << cells.join(u'|');
            }
            return out.join(u'\n');
        });
    }
};

// A file of the first version passes every step and restores with the values the steps gave it.
TEST_F(BackupFixtureFileTest, AVersionOneFileRestores) {
    const BackupSummary summary = await(service.restore(fixture("version-1.json")), 60000);
    EXPECT_EQ(summary.rows(), 14);
    // The grades are read from the class title, as "5a/6b" gives "5,6" above; the empty end is the
    // default of the second column.
    EXPECT_EQ(text(u"SELECT id, stufen, jahresplan_ohne_faecher FROM klassen"_s), u"k1|5,6|"_s);
    // A single row: the line breaks belong to inhalt_text, since further rows would bring their
    // own bars.
    EXPECT_EQ(text(u"SELECT einheit_id, sequenz_id IS NULL, inhalt_text FROM stunden"_s), u"e1|1|Einstieg\nArbeit\nSicherung"_s);
    EXPECT_EQ(text(u"SELECT klasse_id, stufe IS NULL, wochentyp IS NULL FROM stundenplan_slots"_s), u"k1|1|1"_s);
    EXPECT_EQ(text(u"SELECT planner_theme FROM wochenplaene"_s), u"herbst"_s);
    // Empty title, 0 and empty note are stored values here, not nulls, as in the defaults of the
    // JSON cases.
    EXPECT_EQ(text(u"SELECT klasse_id, eigener_stunde_title, nicht_fertig, fortsetzung_notiz FROM wochenplan_items"_s),
              u"k1||0|"_s);
    EXPECT_EQ(text(u"SELECT art IS NULL FROM material_items"_s), u"1"_s);
    EXPECT_EQ(text(u"SELECT weekday IS NULL, x FROM sticker"_s), u"1|0.25"_s);  // (2 - 1 + 0.5) / 6
    EXPECT_EQ(text(u"SELECT plain_text FROM hefteintraege"_s), u"Merksatz\nzweite Zeile"_s);
    // The same defaults as in the JSON cases: of the display flags read here only
    // doku_zeige_schuelerbeobachtung is off.
    EXPECT_EQ(text(u"SELECT theme_mode, woche_zeige_inhalt, doku_zeige_psy, doku_zeige_schuelerbeobachtung, kastrino_ansicht, "
                   u"a_woche_ab IS NULL FROM einstellungen"_s),
              u"system|1|1|0|1|1"_s);
    // Version 1 is below 10: the subject took the grade of its old class.
    EXPECT_EQ(text(u"SELECT klassenstufe FROM faecher"_s), u"5"_s);
}

// A file of version 9 merges same-titled subjects of one grade and retires the classes of older years.
TEST_F(BackupFixtureFileTest, AVersionNineFileMergesSubjectsAndRetiresOldClasses) {
    await(service.restore(fixture("version-9.json")), 60000);
    // Retiring sets deleted_at and keeps the row, so both classes are still found.
    EXPECT_EQ(text(u"SELECT id, deleted_at IS NOT NULL FROM klassen ORDER BY id"_s), u"k-alt|1\nk-neu|0"_s);
    // The merged subject also stays as a soft-deleted row; both carry grade 5.
    EXPECT_EQ(text(u"SELECT id, klassenstufe, deleted_at IS NOT NULL FROM faecher ORDER BY id"_s), u"f-alt|5|1\nf-neu|5|0"_s);
    EXPECT_EQ(text(u"SELECT fach_id FROM lernbereiche"_s), u"f-neu"_s);  // moved to the kept subject

    // Without any subject under a class in the file, the old classes still retire.
    Json file = Json::parse(fixture("version-9.json").toStdString());
    // Iterates by reference, so the keys vanish from file itself before it is dumped again.
    for (Json& fach : file["tables"]["faecher"]) fach.erase("klasseId");
    // Restores over the result of the first restore. The subjects had grade 5 there, so the null
    // grades expected below can only come from this second file.
    await(service.restore(QByteArray::fromStdString(file.dump())), 60000);
    EXPECT_EQ(text(u"SELECT id, deleted_at IS NOT NULL FROM klassen ORDER BY id"_s), u"k-alt|1\nk-neu|0"_s);
    EXPECT_EQ(text(u"SELECT id, klassenstufe IS NULL FROM faecher ORDER BY id"_s), u"f-alt|1\nf-neu|1"_s);
}
