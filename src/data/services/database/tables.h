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
