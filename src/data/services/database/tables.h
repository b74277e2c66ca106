/*
 * Describes the database as column lists from which the table, row and companion types are
 * generated. Each list is a macro that takes another macro C and applies it to every column, so
 * one list can be expanded repeatedly for different purposes. The shared lists come first,
 * followed by the library tree, its side tables, the timetable, the week plans, the year plans and
 * the bookkeeping. The same entries are read again at run time as ColumnInfo: referencesTo()
 * follows their declared references, and the codecs turn their SQL defaults into JSON.
 */
#pragma once

// The tables of the database, each declared once as a column list; SQL_DECLARE_TABLE derives the table
// class (`KlassenTable`), the row (`KlasseRow`) and the companion (`KlassenCompanion`) from it.
// Column order is the order of CREATE TABLE, of the row's fields and of its JSON keys.
// Entry: C(field, "sql_name", Type, Null|NotNull, SQL default or nullptr, referenced table or nullptr).

#include "platform/sql/table.h"

// Shared column set of every table but sync_state.
#define SYNCED_TABLE_COLUMNS(C)                                   \
    C(id, "id", Text, NotNull, nullptr, nullptr)                  \
    C(updatedAt, "updated_at", DateTime, NotNull, nullptr, nullptr) \
    C(deletedAt, "deleted_at", DateTime, Null, nullptr, nullptr)

// Shared column set of the content and plan elements, right after the synced columns.
#define CONTENT_ELEMENT_COLUMNS(C)                    \
    C(title, "title", Text, NotNull, "''", nullptr)   \
    C(color, "color", Colour, Null, nullptr, nullptr) \
    C(sortIndex, "sort_index", Integer, NotNull, "0", nullptr)

// A table has the column set `SyncedTable` when its rows carry id, updatedAt and deletedAt.
template <class Table>
concept SyncedTable = requires(typename Table::RowType r) {
    { r.id } -> std::convertible_to<QString>;
    { r.updatedAt } -> std::convertible_to<DateTime>;
    { r.deletedAt } -> std::convertible_to<std::optional<DateTime>>;
};

// A table has the column set `ContentElement` when its rows also carry title, color and sortIndex.
template <class Table>
concept ContentElement = SyncedTable<Table> && requires(typename Table::RowType r) {
    { r.title } -> std::convertible_to<QString>;
    { r.color } -> std::convertible_to<std::optional<qint64>>;
    { r.sortIndex } -> std::convertible_to<qint64>;
};

// ---- The content library: the tree

#define KLASSEN_COLUMNS(C)                                 \
    SYNCED_TABLE_COLUMNS(C)                                \
    CONTENT_ELEMENT_COLUMNS(C)                             \
    C(schuljahr, "schuljahr", Text, Null, nullptr, nullptr) \
    C(stufen, "stufen", Text, NotNull, "''", nullptr)      \
    C(jahresplanOhneFaecher, "jahresplan_ohne_faecher", Text, NotNull, "''", nullptr)
// jahresplan_ohne_faecher packs several subject ids into one text, so it cannot declare a
// reference; when a subject's id changes, renameHiddenSubject() rewrites the list. Its field name
// is in kCodecKeys, so JSON from before this column is completed with the SQL default. schuljahr
// may be NULL or hold a label without a readable start year, and retireOldClasses() leaves such
// classes alone. A column added here is synced unless kCodecKeys names it as device-local, and it
// needs an entry there with a usable default if older JSON may lack it.
SQL_DECLARE_TABLE(KlassenTable, "klassen", KlasseRow, KlassenCompanion, KLASSEN_COLUMNS)

#define FAECHER_COLUMNS(C) \
    SYNCED_TABLE_COLUMNS(C) \
    CONTENT_ELEMENT_COLUMNS(C) \
    C(klassenstufe, "klassenstufe", Integer, Null, nullptr, nullptr)
SQL_DECLARE_TABLE(FaecherTable, "faecher", FachRow, FaecherCompanion, FAECHER_COLUMNS)

#define LERNBEREICHE_COLUMNS(C) \
    SYNCED_TABLE_COLUMNS(C)     \
    CONTENT_ELEMENT_COLUMNS(C)  \
    C(fachId, "fach_id", Text, NotNull, nullptr, "faecher")
SQL_DECLARE_TABLE(LernbereicheTable, "lernbereiche", LernbereichRow, LernbereicheCompanion, LERNBEREICHE_COLUMNS)

#define SEQUENZEN_COLUMNS(C)                                          \
    SYNCED_TABLE_COLUMNS(C)                                           \
    CONTENT_ELEMENT_COLUMNS(C)                                        \
    C(lernbereichId, "lernbereich_id", Text, NotNull, nullptr, "lernbereiche") \
    C(bearbeitungAbgeschlossen, "bearbeitung_abgeschlossen", Bool, NotNull, "0", nullptr)
SQL_DECLARE_TABLE(SequenzenTable, "sequenzen", SequenzRow, SequenzenCompanion, SEQUENZEN_COLUMNS)

#define EINHEITEN_COLUMNS(C)                                    \
    SYNCED_TABLE_COLUMNS(C)                                     \
    CONTENT_ELEMENT_COLUMNS(C)                                  \
    C(sequenzId, "sequenz_id", Text, NotNull, nullptr, "sequenzen") \
    C(inhalt, "inhalt", Text, NotNull, "''", nullptr)           \
    C(selectedForPrinting, "selected_for_printing", Bool, NotNull, "1", nullptr)
SQL_DECLARE_TABLE(EinheitenTable, "einheiten", EinheitRow, EinheitenCompanion, EINHEITEN_COLUMNS)

// A lesson hangs under exactly one of a unit and a sequence (the table constraint).
#define STUNDEN_COLUMNS(C)                                                          \
    SYNCED_TABLE_COLUMNS(C)                                                         \
    CONTENT_ELEMENT_COLUMNS(C)                                                      \
    C(einheitId, "einheit_id", Text, Null, nullptr, "einheiten")                    \
    C(sequenzId, "sequenz_id", Text, Null, nullptr, "sequenzen")                    \
    C(inhaltDelta, "inhalt_delta", Text, Null, nullptr, nullptr)                    \
    C(inhaltText, "inhalt_text", Text, NotNull, "''", nullptr)                      \
    C(hausaufgabeDelta, "hausaufgabe_delta", Text, Null, nullptr, nullptr)          \
    C(hausaufgabeText, "hausaufgabe_text", Text, NotNull, "''", nullptr)            \
    C(schuelerbeobachtungDelta, "schuelerbeobachtung_delta", Text, Null, nullptr, nullptr) \
    C(schuelerbeobachtungText, "schuelerbeobachtung_text", Text, NotNull, "''", nullptr)   \
    C(differenzierungDelta, "differenzierung_delta", Text, Null, nullptr, nullptr)  \
    C(differenzierungText, "differenzierung_text", Text, NotNull, "''", nullptr)    \
    C(fachbegriffe, "fachbegriffe", Text, NotNull, "''", nullptr)                   \
    C(aue, "aue", Text, NotNull, "''", nullptr)                                     \
    C(psy, "psy", Text, NotNull, "''", nullptr)                                     \
    C(geplant, "geplant", Bool, NotNull, "0", nullptr)                              \
    C(durchgefuehrt, "durchgefuehrt", Bool, NotNull, "0", nullptr)                  \
    C(isDoppelstunde, "is_doppelstunde", Bool, NotNull, "0", nullptr)
SQL_DECLARE_TABLE(StundenTable, "stunden", StundeRow, StundenCompanion, STUNDEN_COLUMNS,
                  "CHECK ((einheit_id IS NULL) <> (sequenz_id IS NULL))")

// ---- The content library: side tables

#define AUFWAERM_UEBUNGEN_COLUMNS(C) \
    SYNCED_TABLE_COLUMNS(C)          \
    CONTENT_ELEMENT_COLUMNS(C)       \
    C(fachId, "fach_id", Text, NotNull, nullptr, "faecher")
SQL_DECLARE_TABLE(AufwaermUebungenTable, "aufwaerm_uebungen", AufwaermUebungRow, AufwaermUebungenCompanion,
                  AUFWAERM_UEBUNGEN_COLUMNS)

#define LEHRMITTEL_COLUMNS(C) \
    SYNCED_TABLE_COLUMNS(C)   \
    CONTENT_ELEMENT_COLUMNS(C) \
    C(fachId, "fach_id", Text, NotNull, nullptr, "faecher")
SQL_DECLARE_TABLE(LehrmittelTable, "lehrmittel", LehrmittelRow, LehrmittelCompanion, LEHRMITTEL_COLUMNS)

#define PSYCH_MASSNAHMEN_COLUMNS(C) \
    SYNCED_TABLE_COLUMNS(C)         \
    CONTENT_ELEMENT_COLUMNS(C)
SQL_DECLARE_TABLE(PsychMassnahmenTable, "psych_massnahmen", PsychMassnahmeRow, PsychMassnahmenCompanion,
                  PSYCH_MASSNAHMEN_COLUMNS)

#define SONDERSTUNDEN_COLUMNS(C) \
    SYNCED_TABLE_COLUMNS(C)      \
    CONTENT_ELEMENT_COLUMNS(C)
SQL_DECLARE_TABLE(SonderstundenTable, "sonderstunden", SonderstundeRow, SonderstundenCompanion, SONDERSTUNDEN_COLUMNS)

// element_id names any library element and is deliberately not a reference.
#define HEFTEINTRAEGE_COLUMNS(C)                                \
    SYNCED_TABLE_COLUMNS(C)                                     \
    C(elementId, "element_id", Text, NotNull, nullptr, nullptr) \
    C(delta, "delta", Text, Null, nullptr, nullptr)             \
    C(plainText, "plain_text", Text, NotNull, "''", nullptr)
SQL_DECLARE_TABLE(HefteintraegeTable, "hefteintraege", HefteintragRow, HefteintraegeCompanion, HEFTEINTRAEGE_COLUMNS)

// ---- The timetable template

// sonderstunde_id names a special period without a reference; wochentyp is "A", "B" or NULL (every week).
#define STUNDENPLAN_SLOTS_COLUMNS(C)                                     \
    SYNCED_TABLE_COLUMNS(C)                                              \
    CONTENT_ELEMENT_COLUMNS(C)                                           \
    C(weekday, "weekday", Integer, NotNull, nullptr, nullptr)            \
    C(position, "position", Integer, NotNull, nullptr, nullptr)          \
    C(fachId, "fach_id", Text, Null, nullptr, "faecher")                 \
    C(klasseId, "klasse_id", Text, Null, nullptr, "klassen")             \
    C(isDoppelstunde, "is_doppelstunde", Bool, NotNull, "0", nullptr)    \
    C(stufe, "stufe", Integer, Null, nullptr, nullptr)                   \
    C(sonderstundeId, "sonderstunde_id", Text, Null, nullptr, nullptr)   \
    C(wochentyp, "wochentyp", Text, Null, nullptr, nullptr)
SQL_DECLARE_TABLE(StundenplanSlotsTable, "stundenplan_slots", StundenplanSlotRow, StundenplanSlotsCompanion,
                  STUNDENPLAN_SLOTS_COLUMNS)

// nach_stunde counts periods from 1: the break after the slot at position p has nach_stunde p + 1.
#define STUNDENPLAN_AUFSICHTEN_COLUMNS(C)                          \
    SYNCED_TABLE_COLUMNS(C)                                        \
    C(weekday, "weekday", Integer, NotNull, nullptr, nullptr)      \
    C(nachStunde, "nach_stunde", Integer, NotNull, nullptr, nullptr) \
    C(ort, "ort", Text, NotNull, "''", nullptr)
SQL_DECLARE_TABLE(StundenplanAufsichtenTable, "stundenplan_aufsichten", StundenplanAufsichtRow,
                  StundenplanAufsichtenCompanion, STUNDENPLAN_AUFSICHTEN_COLUMNS)

// ---- The week plans

// No unique key on (year, week): twins from two devices are folded after a pull.
#define WOCHENPLAENE_COLUMNS(C)                                          \
    SYNCED_TABLE_COLUMNS(C)                                              \
    C(year, "year", Integer, NotNull, nullptr, nullptr)                  \
    C(week, "week", Integer, NotNull, nullptr, nullptr)                  \
    C(plannerTheme, "planner_theme", Text, NotNull, "'classic'", nullptr) \
    C(wochentyp, "wochentyp", Text, Null, nullptr, nullptr)
SQL_DECLARE_TABLE(WochenplaeneTable, "wochenplaene", WochenplanRow, WochenplaeneCompanion, WOCHENPLAENE_COLUMNS)

#define WOCHENPLAN_TAGE_COLUMNS(C)                                              \
    SYNCED_TABLE_COLUMNS(C)                                                     \
    C(wochenplanId, "wochenplan_id", Text, NotNull, nullptr, "wochenplaene")    \
    C(weekday, "weekday", Integer, NotNull, nullptr, nullptr)                   \
    C(date, "date", Date, NotNull, nullptr, nullptr)                            \
    C(notiz, "notiz", Text, NotNull, "''", nullptr)
SQL_DECLARE_TABLE(WochenplanTageTable, "wochenplan_tage", WochenplanTagRow, WochenplanTageCompanion,
                  WOCHENPLAN_TAGE_COLUMNS)

// The schuelerbeobachtung pair stays on the device; sonderstunde_id and fortsetzung_von are plain ids.
#define WOCHENPLAN_ITEMS_COLUMNS(C)                                                         \
    SYNCED_TABLE_COLUMNS(C)                                                                 \
    CONTENT_ELEMENT_COLUMNS(C)                                                              \
    C(tagId, "tag_id", Text, NotNull, nullptr, "wochenplan_tage")                           \
    C(position, "position", Integer, NotNull, nullptr, nullptr)                             \
    C(stundeId, "stunde_id", Text, Null, nullptr, "stunden")                                \
    C(fachId, "fach_id", Text, Null, nullptr, "faecher")                                    \
    C(klasseId, "klasse_id", Text, Null, nullptr, "klassen")                                \
    C(aueId, "aue_id", Text, Null, nullptr, "aufwaerm_uebungen")                            \
    C(eigenerStundeTitle, "eigener_stunde_title", Text, NotNull, "''", nullptr)             \
    C(eigenerInhaltDelta, "eigener_inhalt_delta", Text, Null, nullptr, nullptr)             \
    C(eigenerInhaltText, "eigener_inhalt_text", Text, NotNull, "''", nullptr)               \
    C(hausaufgabeDelta, "hausaufgabe_delta", Text, Null, nullptr, nullptr)                  \
    C(hausaufgabeText, "hausaufgabe_text", Text, NotNull, "''", nullptr)                    \
    C(schuelerbeobachtungDelta, "schuelerbeobachtung_delta", Text, Null, nullptr, nullptr)  \
    C(schuelerbeobachtungText, "schuelerbeobachtung_text", Text, NotNull, "''", nullptr)    \
    C(differenzierungDelta, "differenzierung_delta", Text, Null, nullptr, nullptr)          \
    C(differenzierungText, "differenzierung_text", Text, NotNull, "''", nullptr)            \
    C(aue, "aue", Text, NotNull, "''", nullptr)                                             \
    C(psy, "psy", Text, NotNull, "''", nullptr)                                             \
    C(fachbegriffe, "fachbegriffe", Text, NotNull, "''", nullptr)                           \
    C(isDoppelstunde, "is_doppelstunde", Bool, NotNull, "0", nullptr)                       \
    C(eigeneFassung, "eigene_fassung", Bool, NotNull, "0", nullptr)                         \
    C(stufe, "stufe", Integer, Null, nullptr, nullptr)                                      \
    C(sonderstundeId, "sonderstunde_id", Text, Null, nullptr, nullptr)                      \
    C(wochentyp, "wochentyp", Text, Null, nullptr, nullptr)                                 \
    C(fortsetzungVon, "fortsetzung_von", Text, Null, nullptr, nullptr)                      \
    C(fortsetzungNotiz, "fortsetzung_notiz", Text, NotNull, "''", nullptr)                  \
    C(nichtFertig, "nicht_fertig", Bool, NotNull, "0", nullptr)
SQL_DECLARE_TABLE(WochenplanItemsTable, "wochenplan_items", WochenplanItemRow, WochenplanItemsCompanion,
                  WOCHENPLAN_ITEMS_COLUMNS)

// Owned by a library lesson or by a week entry: the writers set exactly one of the two owner columns.
#define MATERIAL_ITEMS_COLUMNS(C)                                                      \
    SYNCED_TABLE_COLUMNS(C)                                                            \
    C(stundeId, "stunde_id", Text, Null, nullptr, "stunden")                           \
    C(wochenplanItemId, "wochenplan_item_id", Text, Null, nullptr, "wochenplan_items") \
    C(material, "material", Text, NotNull, "''", nullptr)                              \
    C(erledigt, "erledigt", Bool, NotNull, "0", nullptr)                               \
    C(art, "art", Text, Null, nullptr, nullptr)                                        \
    C(sortIndex, "sort_index", Integer, NotNull, "0", nullptr)
SQL_DECLARE_TABLE(MaterialItemsTable, "material_items", MaterialItemRow, MaterialItemsCompanion, MATERIAL_ITEMS_COLUMNS)

#define STUNDEN_LINKS_COLUMNS(C)                                                       \
    SYNCED_TABLE_COLUMNS(C)                                                            \
    C(stundeId, "stunde_id", Text, Null, nullptr, "stunden")                           \
    C(wochenplanItemId, "wochenplan_item_id", Text, Null, nullptr, "wochenplan_items") \
    C(art, "art", Text, NotNull, nullptr, nullptr)                                     \
    C(ziel, "ziel", Text, NotNull, nullptr, nullptr)                                   \
    C(titel, "titel", Text, NotNull, "''", nullptr)                                    \
    C(sortIndex, "sort_index", Integer, NotNull, "0", nullptr)
SQL_DECLARE_TABLE(StundenLinksTable, "stunden_links", StundenLinkRow, StundenLinksCompanion, STUNDEN_LINKS_COLUMNS)

// x and y are fractions of the whole week area; weekday only survives in rows from before whole-week stickers.
#define STICKER_COLUMNS(C)                                                      \
    SYNCED_TABLE_COLUMNS(C)                                                     \
    C(wochenplanId, "wochenplan_id", Text, NotNull, nullptr, "wochenplaene")    \
    C(weekday, "weekday", Integer, Null, nullptr, nullptr)                      \
    C(stickerKey, "sticker_key", Text, NotNull, nullptr, nullptr)               \
    C(x, "x", Real, NotNull, "0.5", nullptr)                                    \
    C(y, "y", Real, NotNull, "0.5", nullptr)                                    \
    C(scale, "scale", Real, NotNull, "1.0", nullptr)                            \
    C(rotation, "rotation", Real, NotNull, "0.0", nullptr)                      \
    C(sortIndex, "sort_index", Integer, NotNull, "0", nullptr)
SQL_DECLARE_TABLE(StickerTable, "sticker", StickerRow, StickerCompanion, STICKER_COLUMNS)

#define WOCHENPLAN_AUFSICHTEN_COLUMNS(C)                                        \
    SYNCED_TABLE_COLUMNS(C)                                                     \
    C(wochenplanId, "wochenplan_id", Text, NotNull, nullptr, "wochenplaene")    \
    C(weekday, "weekday", Integer, NotNull, nullptr, nullptr)                   \
    C(nachStunde, "nach_stunde", Integer, NotNull, nullptr, nullptr)            \
    C(ort, "ort", Text, NotNull, "''", nullptr)
SQL_DECLARE_TABLE(WochenplanAufsichtenTable, "wochenplan_aufsichten", WochenplanAufsichtRow,
                  WochenplanAufsichtenCompanion, WOCHENPLAN_AUFSICHTEN_COLUMNS)

#define WOCHENPLAN_MERKPUNKTE_COLUMNS(C)                                        \
    SYNCED_TABLE_COLUMNS(C)                                                     \
    C(wochenplanId, "wochenplan_id", Text, NotNull, nullptr, "wochenplaene")    \
    C(inhalt, "inhalt", Text, NotNull, "''", nullptr)                           \
    C(erledigt, "erledigt", Bool, NotNull, "0", nullptr)                        \
    C(sortIndex, "sort_index", Integer, NotNull, "0", nullptr)
SQL_DECLARE_TABLE(WochenplanMerkpunkteTable, "wochenplan_merkpunkte", WochenplanMerkpunktRow,
                  WochenplanMerkpunkteCompanion, WOCHENPLAN_MERKPUNKTE_COLUMNS)

// ---- The year plans (weeks as the UTC midnight of their Monday)

// knoten_id names a learning area, sequence or unit as knoten_ebene says; deliberately not a reference.
#define JAHRESPLAN_THEMEN_COLUMNS(C)                                      \
    SYNCED_TABLE_COLUMNS(C)                                               \
    C(klasseId, "klasse_id", Text, NotNull, nullptr, "klassen")           \
    C(fachId, "fach_id", Text, NotNull, nullptr, "faecher")               \
    C(titel, "titel", Text, NotNull, "''", nullptr)                       \
    C(von, "von", Date, NotNull, nullptr, nullptr)                        \
    C(bis, "bis", Date, NotNull, nullptr, nullptr)                        \
    C(knotenId, "knoten_id", Text, Null, nullptr, nullptr)                \
    C(knotenEbene, "knoten_ebene", Text, Null, nullptr, nullptr)          \
    C(sortIndex, "sort_index", Integer, NotNull, "0", nullptr)
SQL_DECLARE_TABLE(JahresplanThemenTable, "jahresplan_themen", JahresplanThemaRow, JahresplanThemenCompanion,
                  JAHRESPLAN_THEMEN_COLUMNS)

#define JAHRESPLAN_TERMINE_COLUMNS(C)                                     \
    SYNCED_TABLE_COLUMNS(C)                                               \
    C(klasseId, "klasse_id", Text, NotNull, nullptr, "klassen")           \
    C(fachId, "fach_id", Text, Null, nullptr, "faecher")                  \
    C(woche, "woche", Date, NotNull, nullptr, nullptr)                    \
    C(titel, "titel", Text, NotNull, "''", nullptr)                       \
    C(art, "art", Text, NotNull, "'termin'", nullptr)                     \
    C(sortIndex, "sort_index", Integer, NotNull, "0", nullptr)
SQL_DECLARE_TABLE(JahresplanTermineTable, "jahresplan_termine", JahresplanTerminRow, JahresplanTermineCompanion,
                  JAHRESPLAN_TERMINE_COLUMNS)

// ---- Settings, profile and sync bookkeeping

// The single settings row (id "einstellungen"). theme_mode and the 22 switches from zeige_hausaufgabe to
// kastrino_ansicht are display preferences of this device and never synced.
#define EINSTELLUNGEN_COLUMNS(C)                                                                     \
    SYNCED_TABLE_COLUMNS(C)                                                                          \
    C(stundenProTag, "stunden_pro_tag", Integer, NotNull, "6", nullptr)                              \
    C(pausenNachStunden, "pausen_nach_stunden", Text, NotNull, "'2,4'", nullptr)                     \
    C(zeigeSamstag, "zeige_samstag", Bool, NotNull, "0", nullptr)                                    \
    C(themeMode, "theme_mode", Text, NotNull, "'system'", nullptr)                                   \
    C(bundesland, "bundesland", Text, NotNull, "'Bayern'", nullptr)                                  \
    C(zeigeFeiertage, "zeige_feiertage", Bool, NotNull, "1", nullptr)                                \
    C(zeigeHausaufgabe, "zeige_hausaufgabe", Bool, NotNull, "1", nullptr)                            \
    C(zeigeMaterial, "zeige_material", Bool, NotNull, "1", nullptr)                                  \
    C(zeigeDifferenzierung, "zeige_differenzierung", Bool, NotNull, "1", nullptr)                    \
    C(zeigeSchuelerbeobachtung, "zeige_schuelerbeobachtung", Bool, NotNull, "1", nullptr)            \
    C(zeigeFachbegriffe, "zeige_fachbegriffe", Bool, NotNull, "0", nullptr)                          \
    C(zeigeAue, "zeige_aue", Bool, NotNull, "0", nullptr)                                            \
    C(zeigePsy, "zeige_psy", Bool, NotNull, "0", nullptr)                                            \
    C(wocheZeigeInhalt, "woche_zeige_inhalt", Bool, NotNull, "1", nullptr)                           \
    C(wocheZeigeHausaufgabe, "woche_zeige_hausaufgabe", Bool, NotNull, "1", nullptr)                 \
    C(wocheZeigeMaterial, "woche_zeige_material", Bool, NotNull, "0", nullptr)                       \
    C(wocheZeigeDifferenzierung, "woche_zeige_differenzierung", Bool, NotNull, "0", nullptr)         \
    C(wocheZeigeSchuelerbeobachtung, "woche_zeige_schuelerbeobachtung", Bool, NotNull, "0", nullptr) \
    C(dokuZeigeInhalt, "doku_zeige_inhalt", Bool, NotNull, "1", nullptr)                             \
    C(dokuZeigeHausaufgabe, "doku_zeige_hausaufgabe", Bool, NotNull, "1", nullptr)                   \
    C(dokuZeigeMaterial, "doku_zeige_material", Bool, NotNull, "1", nullptr)                         \
    C(dokuZeigeDifferenzierung, "doku_zeige_differenzierung", Bool, NotNull, "1", nullptr)           \
    C(dokuZeigeFachbegriffe, "doku_zeige_fachbegriffe", Bool, NotNull, "1", nullptr)                 \
    C(dokuZeigeAue, "doku_zeige_aue", Bool, NotNull, "1", nullptr)                                   \
    C(dokuZeigePsy, "doku_zeige_psy", Bool, NotNull, "1", nullptr)                                   \
    C(dokuZeigeHefteintrag, "doku_zeige_hefteintrag", Bool, NotNull, "1", nullptr)                   \
    C(dokuZeigeSchuelerbeobachtung, "doku_zeige_schuelerbeobachtung", Bool, NotNull, "0", nullptr)   \
    C(kastrinoAnsicht, "kastrino_ansicht", Bool, NotNull, "1", nullptr)                              \
    C(aWocheAb, "a_woche_ab", Date, Null, nullptr, nullptr)
// EinstellungenCompanion::insert(updatedAt): the settings row as first created, id "einstellungen" and the
// breaks "2,4" written out, every other column left to its default. Declared before the table: the
// companion's insert form looks for it as the table is declared.
class EinstellungenTable;
// make() below returns this type. An incomplete type is enough to declare a function that returns
// it by value; the full struct is needed only where make() is defined, in tables.cpp, after
// SQL_DECLARE_TABLE has supplied the fields.
struct EinstellungenCompanion;
// C++ requires an explicit specialization to be declared before the first use that would
// instantiate the template for the same type. Moved below SQL_DECLARE_TABLE, it would come after
// the companion has already looked for it, and the program would be ill-formed. The table class is
// only a template argument here, so its forward declaration is enough.
template <>
struct sql::InsertShortcut<EinstellungenTable> {
    // updated_at is NotNull and has no SQL default, so the caller has to supply the stamp. Fields
    // that make() does not name are left to the database: stunden_pro_tag becomes 6, theme_mode
    // becomes system, and deleted_at and a_woche_ab become NULL. Because the id is a fixed text
    // and not a UUID, two devices that each create their settings name the same document, and the
    // sync does not end up with two settings rows.
    static EinstellungenCompanion make(const DateTime& updatedAt);
};
// A new column here is synced by default, because a codec encodes every column and
// withoutLocalOnly() removes just the keys listed in kCodecKeys. A further display switch
// therefore also needs its field name, such as "zeigeAue", in the device-local list of
// table_codecs.cpp. The defaults of device-local columns have a second use: localOnly() offers
// them as the values for a row that is new on this device. A synced column that older JSON may
// lack belongs in the other list, as aWocheAb does; being a nullable date without a default, it is
// filled in as null.
SQL_DECLARE_TABLE(EinstellungenTable, "einstellungen", EinstellungenRow, EinstellungenCompanion, EINSTELLUNGEN_COLUMNS)

// The single profile row (id "profil"), stamped in UTC; bild is Base64 of a JPEG.
#define PROFIL_COLUMNS(C)                                       \
    SYNCED_TABLE_COLUMNS(C)                                     \
    C(anzeigename, "anzeigename", Text, NotNull, "''", nullptr) \
    C(bild, "bild", Text, Null, nullptr, nullptr)
// ProfilCompanion::insert(updatedAt): the profile row with id "profil", no name and no picture.
class ProfilTable;
// Declared ahead for the same reason as the settings companion: the return type of make() must
// have a name before the table macro defines it.
struct ProfilCompanion;
// The specialization is chosen by table type, so this one and the one for the settings do not
// affect each other. A further table with a fixed first row would follow the same pattern: forward
// declarations, specialization, then SQL_DECLARE_TABLE, with make() defined in tables.cpp.
template <>
struct sql::InsertShortcut<ProfilTable> {
    // The stamp is stored as given, without a conversion, so the caller has to pass it in UTC. The
    // name comes from the column default, the empty text, and the picture is NULL. As with the
    // settings, the fixed id makes the rows of several devices one document.
    static ProfilCompanion make(const DateTime& updatedAt);
};
// Both lists for this table in kCodecKeys are empty. Nothing is held back as device-local, so name
// and picture leave the device with the sync, and nothing is filled in: decode() hands the JSON to
// the row as it came. A column added here therefore needs an entry in the defaults list if stored
// JSON from before it must still be readable. Unlike a lesson or a subject, the row is not named
// by a reference from another table, so its place in the list of synced tables is not bound by
// parents or children.
SQL_DECLARE_TABLE(ProfilTable, "profil", ProfilRow, ProfilCompanion, PROFIL_COLUMNS)

// The sync's bookkeeping on this device: "owner", "pushed" and "pulled:<table>". Never synced.
#define SYNC_STATE_COLUMNS(C)                        \
    C(key, "key", Text, NotNull, nullptr, nullptr)   \
    C(value, "value", Text, NotNull, nullptr, nullptr)
SQL_DECLARE_TABLE(SyncStateTable, "sync_state", SyncStateRow, SyncStateCompanion, SYNC_STATE_COLUMNS)
