/*
 * Builds SQLite files in the layout of an earlier schema version. The oldest layout comes partly
 * from literal SQL and partly from the current table declarations with the later columns left out.
 * A file of a higher version starts from that layout and is carried forward one step at a time by
 * AppDatabase::upgrade, with rows optionally seeded after each step. A partial upgrade opens an
 * existing file under its own version number, so that just the requested steps run on it.
 */
#include "schema_history.h"

#include "await.h"
#include "data/services/database/app_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A table of version 1 that differs from today's declaration only by the columns added later.
struct Version1Table {
    // Points at the static kInfo of the declaration and does not own it.
    const sql::TableInfo* table;
    // SQL names, not field names, because they are compared with sqlName. A name that matches no
    // column has no effect, so a misspelt entry would leave the later column in.
    std::vector<QStringView> addedLater;
    // A table-level clause placed after the primary key; empty means none.
    QString constraints;
};

// Keeps the columns in declaration order. There is no IF NOT EXISTS, so the statement fails if the
// table is already there.
QString createFromDeclaration(const Version1Table& t) {
    QStringList parts;
    for (const sql::ColumnInfo& c : t.table->columns)
        if (std::find(t.addedLater.begin(), t.addedLater.end(), c.sqlName) == t.addedLater.end()) parts << c.definition();
    // SQLite takes table constraints only after the last column, so the key and any further
    // constraint are appended last.
    parts << u"PRIMARY KEY (\"id\")"_s;
    if (!t.constraints.isEmpty()) parts << t.constraints;
    return u"CREATE TABLE \"%1\" (%2)"_s.arg(t.table->nameAsQString(), parts.join(u", "_s));
}

}  // namespace

// These two tables cannot come from createFromDeclaration: faecher has a klasse_id that the
// declaration lacks, and stunden has einheit_id as NOT NULL where the declaration allows NULL.
// They name klassen and einheiten before those exist, which SQLite accepts because it looks for
// the parent table when rows are written.
void createSchemaVersion1(sql::Session& s) {
    // Subjects belonged to one class; lessons always hung under a unit.
    s.exec(u"CREATE TABLE faecher (id TEXT NOT NULL, updated_at TEXT NOT NULL, deleted_at TEXT NULL, "
           "title TEXT NOT NULL DEFAULT '', color INTEGER NULL, sort_index INTEGER NOT NULL DEFAULT 0, "
           "klasse_id TEXT NOT NULL REFERENCES klassen (id), PRIMARY KEY (id))"_s);
    s.exec(u"CREATE TABLE stunden (id TEXT NOT NULL, updated_at TEXT NOT NULL, deleted_at TEXT NULL, "
           "title TEXT NOT NULL DEFAULT '', color INTEGER NULL, sort_index INTEGER NOT NULL DEFAULT 0, "
           "einheit_id TEXT NOT NULL REFERENCES einheiten (id), inhalt_delta TEXT NULL, inhalt_text TEXT NOT NULL DEFAULT '', "
           "hausaufgabe_delta TEXT NULL, hausaufgabe_text TEXT NOT NULL DEFAULT '', schuelerbeobachtung_delta TEXT NULL, "
           "schuelerbeobachtung_text TEXT NOT NULL DEFAULT '', differenzierung_delta TEXT NULL, "
           "differenzierung_text TEXT NOT NULL DEFAULT '', fachbegriffe TEXT NOT NULL DEFAULT '', "
           "aue TEXT NOT NULL DEFAULT '', psy TEXT NOT NULL DEFAULT '', "
           "geplant INTEGER NOT NULL DEFAULT 0 CHECK (\"geplant\" IN (0, 1)), "
           "durchgefuehrt INTEGER NOT NULL DEFAULT 0 CHECK (\"durchgefuehrt\" IN (0, 1)), "
           "is_doppelstunde INTEGER NOT NULL DEFAULT 0 CHECK (\"is_doppelstunde\" IN (0, 1)), PRIMARY KEY (id))"_s);

    const Version1Table tables[] = {
        {&KlassenTable::kInfo, {u"stufen", u"jahresplan_ohne_faecher"}, {}},
        {&LernbereicheTable::kInfo, {}, {}},
        {&SequenzenTable::kInfo, {}, {}},
        {&EinheitenTable::kInfo, {}, {}},
        {&AufwaermUebungenTable::kInfo, {}, {}},
        {&LehrmittelTable::kInfo, {}, {}},
        {&PsychMassnahmenTable::kInfo, {}, {}},
        {&StundenplanSlotsTable::kInfo, {u"klasse_id", u"stufe", u"sonderstunde_id", u"wochentyp"}, {}},
        // One row per calendar week, enforced.
        {&WochenplaeneTable::kInfo, {u"planner_theme", u"wochentyp"}, u"UNIQUE (year, week)"_s},
        {&WochenplanTageTable::kInfo, {}, {}},
        {&WochenplanItemsTable::kInfo,
         {u"eigener_stunde_title", u"klasse_id", u"eigene_fassung", u"fachbegriffe", u"stufe", u"sonderstunde_id",
          u"wochentyp", u"fortsetzung_von", u"fortsetzung_notiz", u"nicht_fertig"},
         {}},
        {&MaterialItemsTable::kInfo, {u"art"}, {}},
        {&HefteintraegeTable::kInfo, {}, {}},
        {&EinstellungenTable::kInfo,
         {u"theme_mode", u"woche_zeige_inhalt", u"woche_zeige_hausaufgabe", u"woche_zeige_material",
          u"woche_zeige_differenzierung", u"woche_zeige_schuelerbeobachtung", u"doku_zeige_inhalt",
          u"doku_zeige_hausaufgabe", u"doku_zeige_material", u"doku_zeige_differenzierung", u"doku_zeige_fachbegriffe",
          u"doku_zeige_aue", u"doku_zeige_psy", u"doku_zeige_hefteintrag", u"doku_zeige_schuelerbeobachtung",
          u"a_woche_ab", u"kastrino_ansicht"},
         {}},
        // Stickers still named their day column.
        {&StickerTable::kInfo, {}, {}},
    };
    for (const Version1Table& t : tables) s.exec(createFromDeclaration(t));
}

void buildOldDatabase(const QString& path, int version, const SeedRows& seed) {
    if (QFile::exists(path)) throw std::logic_error("Die Datei gibt es schon");
    QTemporaryDir workshop;
    const QString built = workshop.filePath(u"alt.sqlite"_s);
    {
        sql::Database::Schema schema;
        schema.version = version;
        // For version 3 the order is: layout, seed 1, upgrade 1 to 2, seed 2, upgrade 2 to 3, seed
        // 3. For version 1 the loop does not run.
        schema.create = [&](sql::Session& s) {
            createSchemaVersion1(s);
            if (seed) seed(s, 1);
            for (int v = 2; v <= version; ++v) {
                AppDatabase::upgrade(s, v - 1, v);
                if (seed) seed(s, v);
            }
        };
        sql::Database db([built] { return built; }, schema);
        // Waiting for an empty job ensures that the schema has been created before the scope ends.
        await(db.run([](sql::Session&) {}));
    }
    // The copy comes after the block, when db has been destroyed. QFile::copy does not overwrite
    // and reports failure by returning false, hence the check.
    if (!QFile::copy(built, path)) throw std::runtime_error("Die alte Datenbank lässt sich nicht kopieren");
}

void upgradePartly(const QString& path, int from, int to) {
    // No create function is set, because the file at the path must already exist with version
    // from.
    sql::Database::Schema schema;
    schema.version = from;  // the file's own version: opening it changes nothing
    sql::Database db([path] { return path; }, schema);
    await(db.run([from, to](sql::Session& s) { AppDatabase::upgrade(s, from, to); }));
}
