#include "data/services/database/app_database.h"

#include "data/services/database/database_location_io.h"
#include "data/services/database/library_merge.h"
#include "domain/klassenstufe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Schema order: the order of creation and of allSchemaEntities.
constexpr const sql::TableInfo* kSchemaEntities[] = {
    &KlassenTable::kInfo,
    &FaecherTable::kInfo,
    &LernbereicheTable::kInfo,
    &SequenzenTable::kInfo,
    &EinheitenTable::kInfo,
    &StundenTable::kInfo,
    &AufwaermUebungenTable::kInfo,
    &LehrmittelTable::kInfo,
    &PsychMassnahmenTable::kInfo,
    &SonderstundenTable::kInfo,
    &StundenplanSlotsTable::kInfo,
    &WochenplaeneTable::kInfo,
    &WochenplanTageTable::kInfo,
    &WochenplanItemsTable::kInfo,
    &MaterialItemsTable::kInfo,
    &StundenLinksTable::kInfo,
    &HefteintraegeTable::kInfo,
    &EinstellungenTable::kInfo,
    &StickerTable::kInfo,
    &StundenplanAufsichtenTable::kInfo,
    &WochenplanAufsichtenTable::kInfo,
    &WochenplanMerkpunkteTable::kInfo,
    &ProfilTable::kInfo,
    &JahresplanThemenTable::kInfo,
    &JahresplanTermineTable::kInfo,
    &SyncStateTable::kInfo,
};

// Lookups the week plan and the library make all the time, which would otherwise scan every entry, material
// or lesson row of all years. Not part of the schema version: made on every open when missing, also in
// upgraded files.
constexpr const char* kLookupIndexes[] = {
    "CREATE INDEX IF NOT EXISTS wochenplan_tage_wochenplan_id_idx ON wochenplan_tage (wochenplan_id)",
    "CREATE INDEX IF NOT EXISTS wochenplan_items_tag_id_idx ON wochenplan_items (tag_id, position)",
    "CREATE INDEX IF NOT EXISTS wochenplan_items_stunde_id_idx ON wochenplan_items (stunde_id)",
    "CREATE INDEX IF NOT EXISTS wochenplan_items_fortsetzung_von_idx ON wochenplan_items (fortsetzung_von)",
    "CREATE INDEX IF NOT EXISTS material_items_stunde_id_idx ON material_items (stunde_id)",
    "CREATE INDEX IF NOT EXISTS material_items_wochenplan_item_id_idx ON material_items (wochenplan_item_id)",
    // The library tree: children by parent (a deep copy reads them node by node) and a lesson's links and
    // the notebook entries of a node.
    "CREATE INDEX IF NOT EXISTS lernbereiche_fach_id_idx ON lernbereiche (fach_id)",
    "CREATE INDEX IF NOT EXISTS sequenzen_lernbereich_id_idx ON sequenzen (lernbereich_id)",
    "CREATE INDEX IF NOT EXISTS einheiten_sequenz_id_idx ON einheiten (sequenz_id)",
    "CREATE INDEX IF NOT EXISTS stunden_einheit_id_idx ON stunden (einheit_id)",
    "CREATE INDEX IF NOT EXISTS stunden_sequenz_id_idx ON stunden (sequenz_id)",
    "CREATE INDEX IF NOT EXISTS stunden_links_stunde_id_idx ON stunden_links (stunde_id)",
    "CREATE INDEX IF NOT EXISTS hefteintraege_element_id_idx ON hefteintraege (element_id)",
};

QString resolveFile(const QString& filePath) {
    sql::setTemporaryDirectoryOnce(QDir::tempPath());
    if (!filePath.isEmpty()) return filePath;
    return QDir::toNativeSeparators(mirvoDatabaseDirectory()) + QDir::separator() + QLatin1String(kDatabaseFileName);
}

}  // namespace

AppDatabase::AppDatabase(const QString& filePath, QObject* parent)
    : sql::Database([filePath] { return resolveFile(filePath); }, migration(), parent) {}

std::span<const sql::TableInfo* const> AppDatabase::allSchemaEntities() { return kSchemaEntities; }

sql::Database::Schema AppDatabase::migration() {
    Schema schema;
    schema.version = schemaVersion;
    schema.create = [](sql::Session& s) {
        for (const sql::TableInfo* table : allSchemaEntities()) s.createTable(*table);
    };
    schema.upgrade = &AppDatabase::upgrade;
    // After creating or upgrading, so tables are rebuilt before foreign keys are enforced.
    schema.afterOpen = [](sql::Session& s) {
        s.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        s.exec(QStringLiteral("PRAGMA secure_delete = ON"));
        for (const char* index : kLookupIndexes) s.exec(QString::fromLatin1(index));
    };
    return schema;
}

// ---- Upgrade steps
//
// Step N brings a file of version N - 1 to version N. Every step is history: it writes the layout as it
// was at its version, never a later one, except where it adds or creates from the current declarations
// (those tables and columns have not changed since). Steps run in a transaction each, so none is ever
// half done; the step's number is stored inside it.

namespace {

using sql::Session;

// Adds a column from its current declaration, unless the file has it already.
void addColumnOnce(Session& s, const sql::TableInfo& table, QStringView column) {
    for (const auto& r : s.select(u"PRAGMA table_info(\""_s + table.nameAsQString() + u"\")"_s))
        if (r.text(u"name") == column) return;
    s.addColumn(table, column);
}

// The rebuild of a table whose layout ALTER TABLE cannot change: `rebuilt` already holds the new layout;
// the given columns move over and it takes the old table's place.
void moveIntoRebuilt(Session& s, const QString& table, const QString& rebuilt, const QString& columns) {
    s.exec(u"INSERT INTO "_s + rebuilt + u" ("_s + columns + u") SELECT "_s + columns + u" FROM "_s + table);
    s.exec(u"DROP TABLE "_s + table);
    s.exec(u"ALTER TABLE "_s + rebuilt + u" RENAME TO "_s + table);
}

void themeMode(Session& s) { addColumnOnce(s, EinstellungenTable::kInfo, u"theme_mode"); }

// Sticker places were fractions of one day column; they become fractions of the whole week area.
void stickersOntoTheWholeWeek(Session& s) {
    const auto settings = s.selectFirst(u"SELECT zeige_samstag FROM einstellungen LIMIT 1"_s);
    const int days = settings && settings->boolean(u"zeige_samstag") ? 6 : 5;
    s.exec(u"UPDATE sticker SET x = ((weekday - 1) + x) / "_s + QString::number(days) +
           u", weekday = NULL WHERE weekday IS NOT NULL"_s);
}

// Plain-text copies of rich text with CR LF or CR get LF; rows without CR stay unwritten.
void repairImportedLineBreaks(Session& s) {
    const std::pair<const char16_t*, const char16_t*> columns[] = {
        {u"stunden", u"inhalt_text"},
        {u"stunden", u"hausaufgabe_text"},
        {u"stunden", u"schuelerbeobachtung_text"},
        {u"stunden", u"differenzierung_text"},
        {u"wochenplan_items", u"eigener_inhalt_text"},
        {u"wochenplan_items", u"hausaufgabe_text"},
        {u"wochenplan_items", u"schuelerbeobachtung_text"},
        {u"wochenplan_items", u"differenzierung_text"},
        {u"hefteintraege", u"plain_text"},
    };
    for (const auto& [table, column] : columns) {
        const QString c = QString::fromUtf16(column);
        s.exec(u"UPDATE "_s + QString::fromUtf16(table) + u" SET "_s + c + u" = replace(replace("_s + c +
               u", char(13) || char(10), char(10)), char(13), char(10)) WHERE instr("_s + c + u", char(13)) > 0"_s);
    }
}

void ownLessonTitle(Session& s) {
    addColumnOnce(s, WochenplanItemsTable::kInfo, u"eigener_stunde_title");
    repairImportedLineBreaks(s);
}

void plannerThemeInSettings(Session& s) {
    s.exec(u"ALTER TABLE einstellungen ADD COLUMN planner_theme TEXT NOT NULL DEFAULT 'classic'"_s);
}

void plannerThemePerWeek(Session& s) {
    addColumnOnce(s, WochenplaeneTable::kInfo, u"planner_theme");
    s.exec(u"UPDATE wochenplaene SET planner_theme = (SELECT planner_theme FROM einstellungen LIMIT 1) "
           "WHERE EXISTS (SELECT 1 FROM einstellungen)"_s);
}

void noPlannerThemeInSettings(Session& s) { s.exec(u"ALTER TABLE einstellungen DROP COLUMN planner_theme"_s); }

void halloweenBecomesHerbst(Session& s) {
    s.exec(u"UPDATE wochenplaene SET planner_theme = 'herbst'\n        WHERE planner_theme = 'halloween'"_s);
}

// A lesson hangs under a unit or, now also, straight under a sequence.
void lessonsStraightInSequences(Session& s) {
    s.exec(u"CREATE TABLE stunden_9 (id TEXT NOT NULL, updated_at TEXT NOT NULL, deleted_at TEXT NULL, "
           "title TEXT NOT NULL DEFAULT '', color INTEGER NULL, sort_index INTEGER NOT NULL DEFAULT 0, "
           "einheit_id TEXT NULL REFERENCES einheiten (id), sequenz_id TEXT NULL REFERENCES sequenzen (id), "
           "inhalt_delta TEXT NULL, inhalt_text TEXT NOT NULL DEFAULT '', hausaufgabe_delta TEXT NULL, "
           "hausaufgabe_text TEXT NOT NULL DEFAULT '', schuelerbeobachtung_delta TEXT NULL, "
           "schuelerbeobachtung_text TEXT NOT NULL DEFAULT '', differenzierung_delta TEXT NULL, "
           "differenzierung_text TEXT NOT NULL DEFAULT '', fachbegriffe TEXT NOT NULL DEFAULT '', "
           "aue TEXT NOT NULL DEFAULT '', psy TEXT NOT NULL DEFAULT '', "
           "geplant INTEGER NOT NULL DEFAULT 0 CHECK (\"geplant\" IN (0, 1)), "
           "durchgefuehrt INTEGER NOT NULL DEFAULT 0 CHECK (\"durchgefuehrt\" IN (0, 1)), "
           "is_doppelstunde INTEGER NOT NULL DEFAULT 0 CHECK (\"is_doppelstunde\" IN (0, 1)), "
           "PRIMARY KEY (id), CHECK ((einheit_id IS NULL) <> (sequenz_id IS NULL)))"_s);
    const QString columns =
        u"id, updated_at, deleted_at, title, color, sort_index, einheit_id, inhalt_delta, inhalt_text, "
        "hausaufgabe_delta, hausaufgabe_text, schuelerbeobachtung_delta, schuelerbeobachtung_text, "
        "differenzierung_delta, differenzierung_text, fachbegriffe, aue, psy, geplant, durchgefuehrt, is_doppelstunde"_s;
    moveIntoRebuilt(s, u"stunden"_s, u"stunden_9"_s, columns);
}

// The copy taken before step 10 lies beside the database file; a database in memory gets none.
std::optional<QString> copyPathBeside(Session& s) {
    for (const auto& r : s.select(u"PRAGMA database_list"_s)) {
        if (r.text(u"name") != u"main") continue;
        const QString file = r.optionalText(u"file").value_or(QString());
        if (file.isEmpty()) return std::nullopt;
        return QFileInfo(file).absoluteDir().filePath(u"mirvo-vor-schema-10.sqlite"_s);
    }
    return std::nullopt;
}

// VACUUM INTO refuses an existing file, and runs only outside a transaction. A copy left by an earlier,
// interrupted attempt is replaced: it was taken from the same, still unchanged, version 9.
void copyBeforeSchema10(Session& s) {
    const auto path = copyPathBeside(s);
    if (!path) return;
    for (const QString& suffix : {QString(), u"-journal"_s, u"-wal"_s, u"-shm"_s}) {
        const QString file = *path + suffix;
        if (QFileInfo::exists(file) && !QFile::remove(file))
            throw std::runtime_error(
                u"Die alte Kopie „%1“ kann nicht ersetzt werden; die Datenbank bleibt auf Schema-Version 9"_s.arg(file)
                    .toStdString());
    }
    s.exec(u"VACUUM INTO ?"_s, {*path});
}

// Subjects stop belonging to a class and are keyed by grade level; classes record their grade levels,
// timetable slots and week entries their class.
void materialByKlassenstufe(Session& s) {
    s.exec(u"ALTER TABLE klassen ADD COLUMN stufen TEXT NOT NULL DEFAULT ''"_s);
    s.exec(u"ALTER TABLE faecher ADD COLUMN klassenstufe INTEGER NULL"_s);
    for (const QString& table : {u"stundenplan_slots"_s, u"wochenplan_items"_s}) {
        s.exec(u"ALTER TABLE "_s + table + u" ADD COLUMN klasse_id TEXT NULL REFERENCES klassen (id)"_s);
        s.exec(u"UPDATE "_s + table + u" SET klasse_id = (SELECT klasse_id FROM faecher WHERE faecher.id = "_s + table +
               u".fach_id)"_s);
    }

    struct Klasse {
        QString schuljahr;
        QList<int> stufen;
    };
    QHash<QString, Klasse> klassen;
    for (const auto& r : s.select(u"SELECT id, title, schuljahr FROM klassen"_s)) {
        const QString id = r.text(u"id");
        const Klasse klasse{r.optionalText(u"schuljahr").value_or(QString()), stufenOf(r.text(u"title"))};
        klassen.insert(id, klasse);
        s.exec(u"UPDATE klassen SET stufen = ? WHERE id = ?"_s, {writeStufen(klasse.stufen), id});
    }
    std::map<QString, FachOrigin> origins;
    for (const auto& r : s.select(u"SELECT id, klasse_id FROM faecher"_s)) {
        const auto klasse = klassen.constFind(r.optionalText(u"klasse_id").value_or(QString()));
        if (klasse == klassen.cend()) continue;
        std::optional<qint64> lowest;
        if (!klasse->stufen.isEmpty()) lowest = klasse->stufen.front();
        origins.insert({r.text(u"id"), FachOrigin{lowest, klasse->schuljahr}});
    }
    LibraryMerge merge(s);
    merge.run(origins);
    merge.retireOldClasses();

    s.exec(u"CREATE TABLE faecher_10 (id TEXT NOT NULL, updated_at TEXT NOT NULL, deleted_at TEXT NULL, "
           "title TEXT NOT NULL DEFAULT '', color INTEGER NULL, sort_index INTEGER NOT NULL DEFAULT 0, "
           "klassenstufe INTEGER NULL, PRIMARY KEY (id))"_s);
    moveIntoRebuilt(s, u"faecher"_s, u"faecher_10"_s, u"id, updated_at, deleted_at, title, color, sort_index, klassenstufe"_s);
}

void breakDuties(Session& s) {
    s.createTable(StundenplanAufsichtenTable::kInfo);
    s.createTable(WochenplanAufsichtenTable::kInfo);
}

void syncState(Session& s) { s.createTable(SyncStateTable::kInfo); }

void weekCardSwitches(Session& s) {
    for (const char16_t* column : {u"woche_zeige_inhalt", u"woche_zeige_hausaufgabe", u"woche_zeige_material",
                                   u"woche_zeige_differenzierung", u"woche_zeige_schuelerbeobachtung"})
        addColumnOnce(s, EinstellungenTable::kInfo, column);
}

void documentSwitches(Session& s) {
    for (const char16_t* column : {u"doku_zeige_inhalt", u"doku_zeige_hausaufgabe", u"doku_zeige_material",
                                   u"doku_zeige_differenzierung", u"doku_zeige_fachbegriffe", u"doku_zeige_aue",
                                   u"doku_zeige_psy", u"doku_zeige_hefteintrag", u"doku_zeige_schuelerbeobachtung"})
        addColumnOnce(s, EinstellungenTable::kInfo, column);
}

void profile(Session& s) { s.createTable(ProfilTable::kInfo); }

void lessonLinks(Session& s) { s.createTable(StundenLinksTable::kInfo); }

void materialKind(Session& s) { addColumnOnce(s, MaterialItemsTable::kInfo, u"art"); }

void ownVersionAndTerms(Session& s) {
    addColumnOnce(s, WochenplanItemsTable::kInfo, u"eigene_fassung");
    addColumnOnce(s, WochenplanItemsTable::kInfo, u"fachbegriffe");
}

void gradeLevelOfSlotsAndEntries(Session& s) {
    addColumnOnce(s, StundenplanSlotsTable::kInfo, u"stufe");
    addColumnOnce(s, WochenplanItemsTable::kInfo, u"stufe");
}

void yearPlan(Session& s) {
    s.createTable(JahresplanThemenTable::kInfo);
    s.createTable(JahresplanTermineTable::kInfo);
}

void yearPlanWithoutSubjects(Session& s) { addColumnOnce(s, KlassenTable::kInfo, u"jahresplan_ohne_faecher"); }

void specialPeriods(Session& s) {
    s.createTable(SonderstundenTable::kInfo);
    addColumnOnce(s, StundenplanSlotsTable::kInfo, u"sonderstunde_id");
    addColumnOnce(s, WochenplanItemsTable::kInfo, u"sonderstunde_id");
}

void weekTypes(Session& s) {
    addColumnOnce(s, StundenplanSlotsTable::kInfo, u"wochentyp");
    addColumnOnce(s, WochenplaeneTable::kInfo, u"wochentyp");
    addColumnOnce(s, WochenplanItemsTable::kInfo, u"wochentyp");
    addColumnOnce(s, EinstellungenTable::kInfo, u"a_woche_ab");
}

void continuations(Session& s) {
    addColumnOnce(s, WochenplanItemsTable::kInfo, u"fortsetzung_von");
    addColumnOnce(s, WochenplanItemsTable::kInfo, u"fortsetzung_notiz");
}

void notFinished(Session& s) { addColumnOnce(s, WochenplanItemsTable::kInfo, u"nicht_fertig"); }

// One calendar week may hold two rows (from two devices) until the twin folding joins them; the sync
// forgets how far it has read, so that its next run reads every table in full.
void weeksMayArriveTwice(Session& s) {
    bool unique = false;
    for (const auto& r : s.select(u"PRAGMA index_list(wochenplaene)"_s)) unique = unique || r.text(u"origin") == u"u";
    if (unique) {
        s.exec(u"CREATE TABLE wochenplaene_26 (id TEXT NOT NULL, updated_at TEXT NOT NULL, deleted_at TEXT NULL, "
               "year INTEGER NOT NULL, week INTEGER NOT NULL, planner_theme TEXT NOT NULL DEFAULT 'classic', "
               "wochentyp TEXT NULL, PRIMARY KEY (id))"_s);
        moveIntoRebuilt(s, u"wochenplaene"_s, u"wochenplaene_26"_s,
                        u"id, updated_at, deleted_at, year, week, planner_theme, wochentyp"_s);
    }
    s.exec(u"DELETE FROM sync_state WHERE key LIKE 'pulled:%'"_s);
}

void notebookMarginView(Session& s) { addColumnOnce(s, EinstellungenTable::kInfo, u"kastrino_ansicht"); }

void marginReminders(Session& s) { s.createTable(WochenplanMerkpunkteTable::kInfo); }

struct UpgradeStep {
    int version;
    void (*run)(Session&);
    // Work that SQLite does not allow inside a transaction, done right before it.
    void (*beforeTransaction)(Session&) = nullptr;
};

constexpr UpgradeStep kUpgradeSteps[] = {
    {2, themeMode},
    {3, stickersOntoTheWholeWeek},
    {4, ownLessonTitle},
    {5, plannerThemeInSettings},
    {6, plannerThemePerWeek},
    {7, noPlannerThemeInSettings},
    {8, halloweenBecomesHerbst},
    {9, lessonsStraightInSequences},
    {10, materialByKlassenstufe, copyBeforeSchema10},
    {11, breakDuties},
    {12, syncState},
    {13, weekCardSwitches},
    {14, documentSwitches},
    {15, profile},
    {16, lessonLinks},
    {17, materialKind},
    {18, ownVersionAndTerms},
    {19, gradeLevelOfSlotsAndEntries},
    {20, yearPlan},
    {21, yearPlanWithoutSubjects},
    {22, specialPeriods},
    {23, weekTypes},
    {24, continuations},
    {25, notFinished},
    {26, weeksMayArriveTwice},
    {27, notebookMarginView},
    {28, marginReminders},
};
static_assert(std::size(kUpgradeSteps) == AppDatabase::schemaVersion - 1);

}  // namespace

void AppDatabase::upgrade(sql::Session& s, int from, int to) {
    // Stamping a newer layout back to ours would let this program write rows it does not understand.
    if (from > schemaVersion)
        throw std::runtime_error(u"Die Datenbank stammt aus einer neueren Version der App (Schema-Version %1); diese "
                                 "Version kennt nur Schema-Version %2. Bitte die App aktualisieren."_s
                                     .arg(from)
                                     .arg(schemaVersion)
                                     .toStdString());
    if (from < 1)
        throw std::runtime_error(u"Die Datenbank hat die unbekannte Schema-Version %1 und wird nicht geöffnet."_s.arg(from)
                                     .toStdString());
    for (const UpgradeStep& step : kUpgradeSteps) {
        if (step.version <= from || step.version > to) continue;
        if (step.beforeTransaction) step.beforeTransaction(s);
        sql::Transaction tx(s);
        step.run(s);
        s.exec(u"PRAGMA user_version = %1"_s.arg(step.version));
        tx.commit();
    }
}
