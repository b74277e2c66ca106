// The table declarations against the schema they must produce, and the generated row and companion members.
#include "data/services/database/app_database.h"
#include "platform/sql/result_row.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sql::ResultRow;
using sql::SqlValue;

namespace {

// Gives the column names in the order of the list, so the tests compare order and selection
// together.
QStringList keysOf(const sql::Columns& columns) {
    QStringList out;
    for (const auto& c : columns) out << c.name.toString();
    return out;
}

// Collects the field names of the columns an insert must supply, in declaration order.
template <class Table>
QStringList requiredFields() {
    QStringList out;
    for (const auto& c : Table::columns())
        if (c.required()) out << c.fieldName.toString();
    return out;
}

}  // namespace

// Compares complete statements as text, so a changed type, default, check, reference or column
// order fails here. A deliberate change to a declaration needs the same change below, and files
// that already exist get it only through an upgrade step.
TEST(TablesTest, CreateStatementsAreExactlyTheSchema) {
    // The columns every synced table starts with.
    const QString synced = uR"("id" TEXT NOT NULL, "updated_at" TEXT NOT NULL, "deleted_at" TEXT NULL)"_s;
    // Adds the columns shared by the tables that have a title, a colour and a sort position.
    const QString content = synced + uR"(, "title" TEXT NOT NULL DEFAULT '', "color" INTEGER NULL, "sort_index" INTEGER NOT NULL DEFAULT 0)"_s;
    // The settings row: 28 columns after the synced ones, every switch with its bool check.
    QString einstellungen = uR"(, "stunden_pro_tag" INTEGER NOT NULL DEFAULT 6, "pausen_nach_stunden" TEXT NOT NULL DEFAULT '2,4')"_s;
    // Appends one boolean column. flag("zeige_samstag", 0) adds: "zeige_samstag" INTEGER NOT NULL
    // DEFAULT 0 CHECK ("zeige_samstag" IN (0, 1)). SQLite has no boolean type, so the check is
    // what limits the value to 0 and 1.
    auto flag = [&](const char* name, int byDefault) {
        einstellungen += u", \""_s + QLatin1String(name) + u"\" INTEGER NOT NULL DEFAULT "_s + QString::number(byDefault) +
                         u" CHECK (\""_s + QLatin1String(name) + u"\" IN (0, 1))"_s;
    };
    flag("zeige_samstag", 0);
    einstellungen += uR"(, "theme_mode" TEXT NOT NULL DEFAULT 'system', "bundesland" TEXT NOT NULL DEFAULT 'Bayern')"_s;
    flag("zeige_feiertage", 1);
    // The calls follow the column order of the table, not the default values; joining the groups
    // by default would change the expected text.
    for (const char* on : {"zeige_hausaufgabe", "zeige_material", "zeige_differenzierung", "zeige_schuelerbeobachtung"}) flag(on, 1);
    for (const char* off : {"zeige_fachbegriffe", "zeige_aue", "zeige_psy"}) flag(off, 0);
    for (const char* on : {"woche_zeige_inhalt", "woche_zeige_hausaufgabe"}) flag(on, 1);
    for (const char* off : {"woche_zeige_material", "woche_zeige_differenzierung", "woche_zeige_schuelerbeobachtung"}) flag(off, 0);
    for (const char* on : {"doku_zeige_inhalt", "doku_zeige_hausaufgabe", "doku_zeige_material", "doku_zeige_differenzierung",
                           "doku_zeige_fachbegriffe", "doku_zeige_aue", "doku_zeige_psy", "doku_zeige_hefteintrag"})
        flag(on, 1);
    flag("doku_zeige_schuelerbeobachtung", 0);
    flag("kastrino_ansicht", 1);
    einstellungen += uR"(, "a_woche_ab" TEXT NULL)"_s;

    // The tail goes behind the primary key and is used for stunden alone. Its check compares two
    // truth values: with both parents NULL it is 1 <> 1 and with neither NULL 0 <> 0, both false,
    // so exactly one parent must be set.
    auto create = [](const QString& table, const QString& columns, const QString& tail = {}) {
        return u"CREATE TABLE IF NOT EXISTS \""_s + table + u"\" ("_s + columns + uR"(, PRIMARY KEY ("id"))"_s + tail + u");"_s;
    };
    // The list follows allSchemaEntities, which differs from the codec order. Some columns that
    // hold ids, such as element_id, sonderstunde_id and fortsetzung_von, have no REFERENCES, so
    // SQLite does not check that their target exists.
    const QStringList expected = {
        create(u"klassen"_s, content + uR"(, "schuljahr" TEXT NULL, "stufen" TEXT NOT NULL DEFAULT '', "jahresplan_ohne_faecher" TEXT NOT NULL DEFAULT '')"_s),
        create(u"faecher"_s, content + uR"(, "klassenstufe" INTEGER NULL)"_s),
        create(u"lernbereiche"_s, content + uR"(, "fach_id" TEXT NOT NULL REFERENCES faecher (id))"_s),
        create(u"sequenzen"_s, content + uR"(, "lernbereich_id" TEXT NOT NULL REFERENCES lernbereiche (id), "bearbeitung_abgeschlossen" INTEGER NOT NULL DEFAULT 0 CHECK ("bearbeitung_abgeschlossen" IN (0, 1)))"_s),
        create(u"einheiten"_s, content + uR"(, "sequenz_id" TEXT NOT NULL REFERENCES sequenzen (id), "inhalt" TEXT NOT NULL DEFAULT '', "selected_for_printing" INTEGER NOT NULL DEFAULT 1 CHECK ("selected_for_printing" IN (0, 1)))"_s),
        create(u"stunden"_s,
               content + uR"(, "einheit_id" TEXT NULL REFERENCES einheiten (id), "sequenz_id" TEXT NULL REFERENCES sequenzen (id), )"_s
                   uR"("inhalt_delta" TEXT NULL, "inhalt_text" TEXT NOT NULL DEFAULT '', "hausaufgabe_delta" TEXT NULL, "hausaufgabe_text" TEXT NOT NULL DEFAULT '', )"_s
                   uR"("schuelerbeobachtung_delta" TEXT NULL, "schuelerbeobachtung_text" TEXT NOT NULL DEFAULT '', )"_s
                   uR"("differenzierung_delta" TEXT NULL, "differenzierung_text" TEXT NOT NULL DEFAULT '', "fachbegriffe" TEXT NOT NULL DEFAULT '', )"_s
                   uR"("aue" TEXT NOT NULL DEFAULT '', "psy" TEXT NOT NULL DEFAULT '', "geplant" INTEGER NOT NULL DEFAULT 0 CHECK ("geplant" IN (0, 1)), )"_s
                   uR"("durchgefuehrt" INTEGER NOT NULL DEFAULT 0 CHECK ("durchgefuehrt" IN (0, 1)), "is_doppelstunde" INTEGER NOT NULL DEFAULT 0 CHECK ("is_doppelstunde" IN (0, 1)))"_s,
               u", CHECK ((einheit_id IS NULL) <> (sequenz_id IS NULL))"_s),
        create(u"aufwaerm_uebungen"_s, content + uR"(, "fach_id" TEXT NOT NULL REFERENCES faecher (id))"_s),
        create(u"lehrmittel"_s, content + uR"(, "fach_id" TEXT NOT NULL REFERENCES faecher (id))"_s),
        create(u"psych_massnahmen"_s, content),
        create(u"sonderstunden"_s, content),
        create(u"stundenplan_slots"_s,
               content + uR"(, "weekday" INTEGER NOT NULL, "position" INTEGER NOT NULL, "fach_id" TEXT NULL REFERENCES faecher (id), )"_s
                   uR"("klasse_id" TEXT NULL REFERENCES klassen (id), "is_doppelstunde" INTEGER NOT NULL DEFAULT 0 CHECK ("is_doppelstunde" IN (0, 1)), )"_s
                   uR"("stufe" INTEGER NULL, "sonderstunde_id" TEXT NULL, "wochentyp" TEXT NULL)"_s),
        create(u"wochenplaene"_s,
               synced + uR"(, "year" INTEGER NOT NULL, "week" INTEGER NOT NULL, "planner_theme" TEXT NOT NULL DEFAULT 'classic', "wochentyp" TEXT NULL)"_s),
        create(u"wochenplan_tage"_s,
               synced + uR"(, "wochenplan_id" TEXT NOT NULL REFERENCES wochenplaene (id), "weekday" INTEGER NOT NULL, "date" TEXT NOT NULL, "notiz" TEXT NOT NULL DEFAULT '')"_s),
        create(u"wochenplan_items"_s,
               content + uR"(, "tag_id" TEXT NOT NULL REFERENCES wochenplan_tage (id), "position" INTEGER NOT NULL, )"_s
                   uR"("stunde_id" TEXT NULL REFERENCES stunden (id), "fach_id" TEXT NULL REFERENCES faecher (id), "klasse_id" TEXT NULL REFERENCES klassen (id), )"_s
                   uR"("aue_id" TEXT NULL REFERENCES aufwaerm_uebungen (id), "eigener_stunde_title" TEXT NOT NULL DEFAULT '', )"_s
                   uR"("eigener_inhalt_delta" TEXT NULL, "eigener_inhalt_text" TEXT NOT NULL DEFAULT '', "hausaufgabe_delta" TEXT NULL, "hausaufgabe_text" TEXT NOT NULL DEFAULT '', )"_s
                   uR"("schuelerbeobachtung_delta" TEXT NULL, "schuelerbeobachtung_text" TEXT NOT NULL DEFAULT '', )"_s
                   uR"("differenzierung_delta" TEXT NULL, "differenzierung_text" TEXT NOT NULL DEFAULT '', "aue" TEXT NOT NULL DEFAULT '', "psy" TEXT NOT NULL DEFAULT '', )"_s
                   uR"("fachbegriffe" TEXT NOT NULL DEFAULT '', "is_doppelstunde" INTEGER NOT NULL DEFAULT 0 CHECK ("is_doppelstunde" IN (0, 1)), )"_s
                   uR"("eigene_fassung" INTEGER NOT NULL DEFAULT 0 CHECK ("eigene_fassung" IN (0, 1)), "stufe" INTEGER NULL, "sonderstunde_id" TEXT NULL, )"_s
                   uR"("wochentyp" TEXT NULL, "fortsetzung_von" TEXT NULL, "fortsetzung_notiz" TEXT NOT NULL DEFAULT '', )"_s
                   uR"("nicht_fertig" INTEGER NOT NULL DEFAULT 0 CHECK ("nicht_fertig" IN (0, 1)))"_s),
        create(u"material_items"_s,
               synced + uR"(, "stunde_id" TEXT NULL REFERENCES stunden (id), "wochenplan_item_id" TEXT NULL REFERENCES wochenplan_items (id), )"_s
                   uR"("material" TEXT NOT NULL DEFAULT '', "erledigt" INTEGER NOT NULL DEFAULT 0 CHECK ("erledigt" IN (0, 1)), "art" TEXT NULL, )"_s
                   uR"("sort_index" INTEGER NOT NULL DEFAULT 0)"_s),
        create(u"stunden_links"_s,
               synced + uR"(, "stunde_id" TEXT NULL REFERENCES stunden (id), "wochenplan_item_id" TEXT NULL REFERENCES wochenplan_items (id), )"_s
                   uR"("art" TEXT NOT NULL, "ziel" TEXT NOT NULL, "titel" TEXT NOT NULL DEFAULT '', "sort_index" INTEGER NOT NULL DEFAULT 0)"_s),
        create(u"hefteintraege"_s, synced + uR"(, "element_id" TEXT NOT NULL, "delta" TEXT NULL, "plain_text" TEXT NOT NULL DEFAULT '')"_s),
        create(u"einstellungen"_s, synced + einstellungen),
        create(u"sticker"_s,
               synced + uR"(, "wochenplan_id" TEXT NOT NULL REFERENCES wochenplaene (id), "weekday" INTEGER NULL, "sticker_key" TEXT NOT NULL, )"_s
                   uR"("x" REAL NOT NULL DEFAULT 0.5, "y" REAL NOT NULL DEFAULT 0.5, "scale" REAL NOT NULL DEFAULT 1.0, "rotation" REAL NOT NULL DEFAULT 0.0, )"_s
                   uR"("sort_index" INTEGER NOT NULL DEFAULT 0)"_s),
        create(u"stundenplan_aufsichten"_s,
               synced + uR"(, "weekday" INTEGER NOT NULL, "nach_stunde" INTEGER NOT NULL, "ort" TEXT NOT NULL DEFAULT '')"_s),
        create(u"wochenplan_aufsichten"_s,
               synced + uR"(, "wochenplan_id" TEXT NOT NULL REFERENCES wochenplaene (id), "weekday" INTEGER NOT NULL, "nach_stunde" INTEGER NOT NULL, "ort" TEXT NOT NULL DEFAULT '')"_s),
        create(u"wochenplan_merkpunkte"_s,
               synced + uR"(, "wochenplan_id" TEXT NOT NULL REFERENCES wochenplaene (id), "inhalt" TEXT NOT NULL DEFAULT '', )"_s
                   uR"("erledigt" INTEGER NOT NULL DEFAULT 0 CHECK ("erledigt" IN (0, 1)), "sort_index" INTEGER NOT NULL DEFAULT 0)"_s),
        create(u"profil"_s, synced + uR"(, "anzeigename" TEXT NOT NULL DEFAULT '', "bild" TEXT NULL)"_s),
        create(u"jahresplan_themen"_s,
               synced + uR"(, "klasse_id" TEXT NOT NULL REFERENCES klassen (id), "fach_id" TEXT NOT NULL REFERENCES faecher (id), )"_s
                   uR"("titel" TEXT NOT NULL DEFAULT '', "von" TEXT NOT NULL, "bis" TEXT NOT NULL, "knoten_id" TEXT NULL, "knoten_ebene" TEXT NULL, )"_s
                   uR"("sort_index" INTEGER NOT NULL DEFAULT 0)"_s),
        create(u"jahresplan_termine"_s,
               synced + uR"(, "klasse_id" TEXT NOT NULL REFERENCES klassen (id), "fach_id" TEXT NULL REFERENCES faecher (id), )"_s
                   uR"("woche" TEXT NOT NULL, "titel" TEXT NOT NULL DEFAULT '', "art" TEXT NOT NULL DEFAULT 'termin', "sort_index" INTEGER NOT NULL DEFAULT 0)"_s),
        uR"(CREATE TABLE IF NOT EXISTS "sync_state" ("key" TEXT NOT NULL, "value" TEXT NOT NULL, PRIMARY KEY ("key"));)"_s,
    };
    QStringList actual;
    for (const sql::TableInfo* t : AppDatabase::allSchemaEntities()) actual << t->createStatement();
    // Must stop the test on a difference, since the loop reads actual at every index of expected.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]);
}

// A column is required when it is NOT NULL and has no default. Giving a column a default, or
// taking one away, therefore changes what callers must pass to insert.
TEST(TablesTest, InsertFormsRequireExactlyTheRequiredColumns) {
    // The id and the change time have no default in the synced tables, so each of them requires at
    // least these two.
    const QStringList base{u"id"_s, u"updatedAt"_s};
    EXPECT_EQ(requiredFields<KlassenTable>(), base);
    EXPECT_EQ(requiredFields<FaecherTable>(), base);
    EXPECT_EQ(requiredFields<StundenTable>(), base);
    EXPECT_EQ(requiredFields<PsychMassnahmenTable>(), base);
    EXPECT_EQ(requiredFields<SonderstundenTable>(), base);
    EXPECT_EQ(requiredFields<LernbereicheTable>(), base + QStringList{u"fachId"_s});
    EXPECT_EQ(requiredFields<AufwaermUebungenTable>(), base + QStringList{u"fachId"_s});
    EXPECT_EQ(requiredFields<LehrmittelTable>(), base + QStringList{u"fachId"_s});
    EXPECT_EQ(requiredFields<SequenzenTable>(), base + QStringList{u"lernbereichId"_s});
    EXPECT_EQ(requiredFields<EinheitenTable>(), base + QStringList{u"sequenzId"_s});
    EXPECT_EQ(requiredFields<HefteintraegeTable>(), base + QStringList{u"elementId"_s});
    EXPECT_EQ(requiredFields<StundenplanSlotsTable>(), base + QStringList({u"weekday"_s, u"position"_s}));
    EXPECT_EQ(requiredFields<StundenplanAufsichtenTable>(), base + QStringList({u"weekday"_s, u"nachStunde"_s}));
    EXPECT_EQ(requiredFields<WochenplaeneTable>(), base + QStringList({u"year"_s, u"week"_s}));
    EXPECT_EQ(requiredFields<WochenplanTageTable>(), base + QStringList({u"wochenplanId"_s, u"weekday"_s, u"date"_s}));
    EXPECT_EQ(requiredFields<WochenplanItemsTable>(), base + QStringList({u"tagId"_s, u"position"_s}));
    // No parent is required here: stunde_id and wochenplan_item_id are both nullable, so a
    // material row can belong to either.
    EXPECT_EQ(requiredFields<MaterialItemsTable>(), base);
    EXPECT_EQ(requiredFields<StundenLinksTable>(), base + QStringList({u"art"_s, u"ziel"_s}));
    EXPECT_EQ(requiredFields<StickerTable>(), base + QStringList({u"wochenplanId"_s, u"stickerKey"_s}));
    EXPECT_EQ(requiredFields<WochenplanAufsichtenTable>(), base + QStringList({u"wochenplanId"_s, u"weekday"_s, u"nachStunde"_s}));
    EXPECT_EQ(requiredFields<WochenplanMerkpunkteTable>(), base + QStringList{u"wochenplanId"_s});
    EXPECT_EQ(requiredFields<JahresplanThemenTable>(), base + QStringList({u"klasseId"_s, u"fachId"_s, u"von"_s, u"bis"_s}));
    EXPECT_EQ(requiredFields<JahresplanTermineTable>(), base + QStringList({u"klasseId"_s, u"woche"_s}));
    EXPECT_EQ(requiredFields<EinstellungenTable>(), base);
    EXPECT_EQ(requiredFields<ProfilTable>(), base);
    // Not a synced table: it has neither an id nor a change time, and key is its primary key.
    EXPECT_EQ(requiredFields<SyncStateTable>(), (QStringList{u"key"_s, u"value"_s}));
    EXPECT_EQ(SyncStateTable::primaryKey().sqlName, u"key");

    // Checked by the compiler: an insert that leaves out a required value, here the subject's id
    // or the change time, must not be callable.
    static_assert(std::is_invocable_v<decltype(LernbereicheCompanion::insert), QString, DateTime, QString>);
    static_assert(!std::is_invocable_v<decltype(LernbereicheCompanion::insert), QString, DateTime>);
    static_assert(!std::is_invocable_v<decltype(KlassenCompanion::insert), QString>);
    // hefteintraege has the synced columns but no title, colour or sort position, so it fulfils
    // just the first of the two concepts.
    static_assert(SyncedTable<HefteintraegeTable> && !ContentElement<HefteintraegeTable> && ContentElement<StundenTable>);

    const DateTime now = DateTime::local(2025, 9, 8, 7, 45);
    // Required values are passed by position, the optional ones by name. Only the columns that
    // were set appear in toColumns, in column order, so the database fills in the defaults for the
    // others.
    const auto lesson = StundenCompanion::insert(u"s1"_s, now, {.title = u"Brüche"_s, .sequenzId = u"q1"_s});
    EXPECT_EQ(keysOf(lesson.toColumns()), (QStringList{u"id"_s, u"updated_at"_s, u"title"_s, u"sequenz_id"_s}));
    EXPECT_FALSE(lesson.rowid.present());
    // The reference to the parent is a required value here, so it is the third argument instead of
    // a named one.
    const auto area = LernbereicheCompanion::insert(u"l1"_s, now, u"f1"_s);
    EXPECT_EQ(area.fachId.value(), u"f1"_s);
}

// The text forms show the difference between null and absent and between local time and UTC;
// equality and hash must make the same distinctions.
TEST(TablesTest, TextFormsEqualityAndHash) {
    const FachRow local{.id = u"9d4c2b7e-51a0-4f3e-8c61-0b5e2a7d9f14"_s,
                        .updatedAt = DateTime::local(2025, 9, 8, 7, 45, 12, 345),
                        .title = u"Mathematik"_s,
                        .klassenstufe = 3};
    EXPECT_EQ(local.toString(),
              u"FachRow(id: 9d4c2b7e-51a0-4f3e-8c61-0b5e2a7d9f14, updatedAt: 2025-09-08 07:45:12.345, deletedAt: null, "
              "title: Mathematik, color: null, sortIndex: 0, klassenstufe: 3)"_s);
    // 07:45 local becomes 05:45 UTC, so the expected text holds only where the local zone is two
    // hours ahead of UTC on that day, as in German summer time.
    const FachRow utc = local.copyWith({.updatedAt = local.updatedAt.toUtc()});
    EXPECT_TRUE(utc.toString().contains(u"updatedAt: 2025-09-08 05:45:12.345Z"_s));
    EXPECT_NE(local, utc);  // same instant, different form
    const FachRow same = local;
    EXPECT_EQ(local, same);
    // Equal rows must have equal hashes, otherwise QHash and QSet would not find them again.
    EXPECT_EQ(qHash(local), qHash(same));

    EXPECT_TRUE(StundeRow{}.toString().endsWith(u"geplant: false, durchgefuehrt: false, isDoppelstunde: false)"_s));
    // One colon and space for each field: id, updatedAt, deletedAt, title, color and sortIndex.
    // The colons inside a time are followed by digits and do not count.
    EXPECT_EQ(PsychMassnahmeRow{}.toString().count(u": "_s), 6);
    // A companion also lists the fields that were not set, and a value that is present is wrapped
    // in Value(...). This keeps a null that was set apart from a field that was left alone.
    EXPECT_EQ(PsychMassnahmenCompanion{.title = u"Ruhe"_s}.toString(),
              u"PsychMassnahmenCompanion(id: Value.absent(), updatedAt: Value.absent(), deletedAt: Value.absent(), "
              "title: Value(Ruhe), color: Value.absent(), sortIndex: Value.absent(), rowid: Value.absent())"_s);
    EXPECT_TRUE(KlassenCompanion{.deletedAt = std::nullopt}.toString().contains(u"deletedAt: Value(null)"_s));

    // Companions: a present null differs from an absent value.
    const KlassenCompanion cleared{.deletedAt = std::nullopt};
    // If these two were equal, an update that clears the deletion mark could pass for one that
    // changes nothing.
    EXPECT_NE(cleared, KlassenCompanion{});
    EXPECT_EQ(cleared, (KlassenCompanion{.deletedAt = std::nullopt}));
    EXPECT_EQ(qHash(cleared), qHash(KlassenCompanion{.deletedAt = std::nullopt}));
}

TEST(TablesTest, ColumnsOfRowsAndCompanions) {
    // Has a sequence and no unit, so the two parent columns show both cases: one with a value, one
    // NULL.
    const StundeRow lesson{.id = u"s1"_s, .updatedAt = DateTime::utc(2025, 1, 1), .sequenzId = u"q1"_s};
    // With true, NULL values are left out of the list; with false they are included as NULL.
    const auto omitted = lesson.toColumns(true);
    EXPECT_EQ(omitted.size(), 15u);  // the 14 NOT NULL columns and sequenz_id
    // findColumn gives a false result for a name that is not in the list, so this tells an omitted
    // column from one that is NULL.
    EXPECT_FALSE(sql::findColumn(omitted, u"einheit_id"));
    EXPECT_FALSE(sql::findColumn(omitted, u"deleted_at"));
    const auto full = lesson.toColumns(false);
    // The 14 NOT NULL columns and the 8 nullable ones: deleted_at, color, the two parents and the
    // four deltas.
    EXPECT_EQ(full.size(), 22u);
    EXPECT_TRUE(sql::findColumn(full, u"einheit_id")->isNull());
    // Date-times are stored as ISO text, with a Z for UTC, and booleans as the integers 0 and 1.
    EXPECT_EQ(*sql::findColumn(full, u"updated_at"), SqlValue(u"2025-01-01T00:00:00.000Z"_s));
    EXPECT_EQ(*sql::findColumn(full, u"geplant"), SqlValue(0));

    // A companion writes exactly what was set. Its null in deletedAt reaches the database even
    // though nulls are left out of rows on request, and this is how a deleted row is restored.
    const KlassenCompanion restore{.id = u"k1"_s, .updatedAt = DateTime::utc(2025, 1, 1), .deletedAt = std::nullopt};
    const auto columns = restore.toColumns(false);  // the flag plays no part
    EXPECT_EQ(keysOf(columns), (QStringList{u"id"_s, u"updated_at"_s, u"deleted_at"_s}));
    EXPECT_TRUE(columns.back().value.isNull());

    // copyWith: a present null clears, an absent value keeps; NOT NULL fields take a value or nothing.
    const StundeRow moved = lesson.copyWith({.einheitId = u"e1"_s, .sequenzId = std::nullopt, .geplant = true});
    EXPECT_EQ(moved.einheitId, u"e1"_s);
    EXPECT_EQ(moved.sequenzId, std::nullopt);
    EXPECT_TRUE(moved.geplant);
    // An empty change keeps the sequence, which proves that an absent value is not taken as null.
    EXPECT_EQ(lesson.copyWith({}).sequenzId, u"q1"_s);
    EXPECT_EQ(KlassenCompanion{.title = u"5a"_s}.copyWith({.color = 0xFF6699FF}).title.value(), u"5a"_s);
}

TEST(TablesTest, MapReadsByColumnNameUnderAPrefix) {
    // Names as a join produces them, with the alias k in front. The extra column at the end
    // belongs to no field and must not disturb the mapping.
    const QStringList prefixed{u"k.id"_s, u"k.updated_at"_s, u"k.deleted_at"_s, u"k.title"_s, u"k.color"_s,
                               u"k.sort_index"_s, u"k.schuljahr"_s, u"k.stufen"_s, u"k.jahresplan_ohne_faecher"_s, u"other"_s};
    // The time text carries an offset after a space, which yields a local value, whereas a text
    // ending in Z yields UTC. The colour needs 64 bits, as 0xFF112233 is above the largest signed
    // 32-bit integer.
    const ResultRow row(prefixed, {u"k1"_s, u"2024-09-02T10:30:00.000 +02:00"_s, nullptr, u"5a"_s, qint64(0xFF112233), 2,
                                   nullptr, u"5"_s, u""_s, 99});
    const KlasseRow k = KlassenTable::map(row, u"k");
    EXPECT_EQ(k.id, u"k1"_s);
    EXPECT_FALSE(k.updatedAt.isUtc());
    // 10:30 at +02:00 is 08:30 UTC; the form is local, but the instant is the same.
    EXPECT_TRUE(k.updatedAt.isAtSameMomentAs(DateTime::utc(2024, 9, 2, 8, 30)));
    EXPECT_EQ(k.color, 0xFF112233);
    EXPECT_EQ(k.schuljahr, std::nullopt);
    EXPECT_EQ(k.sortIndex, 2);

    try {
        // The row has id, but under the alias the mapping looks for k.id. The error names the full
        // key it looked for, which tells an alias mix-up from a NULL value.
        KlassenTable::map(ResultRow({u"id"_s, u"updated_at"_s}, {u"k1"_s, u"2024-09-02T08:30:00.000Z"_s}), u"k");
        FAIL() << "unprefixed keys must not be found under a prefix";
    } catch (const sql::MappingError& e) {
        EXPECT_EQ(e.column(), u"k.id"_s);
    }
    QStringList plain = prefixed;
    // Strips the alias, so the same names serve for a mapping without a prefix.
    for (auto& n : plain) n.remove(u"k."_s);
    // The seventh value, schuljahr, is also null, but that column is nullable. The eighth, stufen,
    // is NOT NULL and makes the mapping fail; its default counts for inserts, not for reading.
    const ResultRow stufenNull(plain, {u"k1"_s, u"2024-09-02T08:30:00.000Z"_s, nullptr, u""_s, nullptr, 0, nullptr, nullptr, u""_s});
    try {
        KlassenTable::map(stufenNull);
        FAIL() << "NULL in stufen must fail";
    } catch (const sql::MappingError& e) {
        EXPECT_EQ(e.column(), u"stufen"_s);
    }
    // Where map would throw, mapOptional returns nullopt when the aliased columns hold no values.
    EXPECT_EQ(KlassenTable::mapOptional(ResultRow(prefixed, {}), u"k"), std::nullopt);  // outer join without a match

    // Takes the names from the declaration, so the values below must stand in declaration order;
    // the last one is bearbeitung_abgeschlossen.
    QStringList sequenceColumns;
    for (const auto& c : SequenzenTable::columns()) sequenceColumns << c.sqlName.toString();
    const ResultRow flags(sequenceColumns, {u"q"_s, u"2024-09-02T08:30:00.000Z"_s, nullptr, u""_s, nullptr, 0, u"l"_s, 2});
    // The stored 2 reads as true: on reading, any number other than 0 counts, although the table's
    // check admits only 0 and 1.
    EXPECT_TRUE(SequenzenTable::map(flags).bearbeitungAbgeschlossen);
}

TEST(TablesTest, CheckBeforeWrites) {
    const DateTime now = DateTime::utc(2025, 1, 1);
    // The second argument says that the values are meant for an insert, where each required column
    // must be present. Without it the same companion is valid, because an update may leave columns
    // out.
    const auto missingParent = LernbereicheTable::validateIntegrity(LernbereicheCompanion{.id = u"l"_s, .updatedAt = now}, true);
    // Stops the test if there is no failure, as the next line reads the first element.
    ASSERT_EQ(missingParent.failures().size(), 1u);
    EXPECT_EQ(missingParent.failures()[0], (sql::VerificationFailure{u"fachId"_s, u"This value was required, but isn't present"_s}));
    EXPECT_TRUE(LernbereicheTable::validateIntegrity(LernbereicheCompanion{.id = u"l"_s, .updatedAt = now}).isValid());

    const auto empty = KlassenTable::validateIntegrity(KlassenCompanion{}, true);
    // The check collects all failures in column order instead of stopping at the first. The other
    // columns are nullable or have a default, so they are not reported.
    ASSERT_EQ(empty.failures().size(), 2u);
    EXPECT_EQ(empty.failures()[0].label, u"id"_s);
    EXPECT_EQ(empty.failures()[1].label, u"updatedAt"_s);

    // A raw mapping can hold NULL for a NOT NULL column; rows and companions cannot.
    const auto nulled = sql::verify(KlassenTable::kInfo, {{u"id", u"k"_s}, {u"title", nullptr}, {u"schuljahr", nullptr}}, false);
    // Only title fails. schuljahr may be NULL, and the absent updatedAt is not reported because
    // this is not an insert. The default of title does not help, since it applies to an absent
    // column and not to an explicit NULL.
    ASSERT_EQ(nulled.failures().size(), 1u);
    EXPECT_EQ(nulled.failures()[0],
              (sql::VerificationFailure{u"title"_s, u"This column is not nullable and doesn't have a default value. Null fields thus can't be inserted."_s}));
    EXPECT_TRUE(KlassenTable::validateIntegrity(KlasseRow{}, true).isValid());  // a row gives every NOT NULL column
}
