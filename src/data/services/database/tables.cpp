/*
 * Supplies the definitions for the tables that tables.h declares, one SQL_DEFINE_TABLE for each,
 * and the two functions that build the settings row and the profile row as first created.
 */
#include "data/services/database/tables.h"

#include "platform/sql/table_impl.h"

// Each line repeats the table, row and companion names of its SQL_DECLARE_TABLE, so a new table
// needs both. The sequence of these lines is not the order in which tables are synced or restored;
// that one is set by kCodecKeys.
SQL_DEFINE_TABLE(KlassenTable, KlasseRow, KlassenCompanion)
SQL_DEFINE_TABLE(FaecherTable, FachRow, FaecherCompanion)
SQL_DEFINE_TABLE(LernbereicheTable, LernbereichRow, LernbereicheCompanion)
SQL_DEFINE_TABLE(SequenzenTable, SequenzRow, SequenzenCompanion)
SQL_DEFINE_TABLE(EinheitenTable, EinheitRow, EinheitenCompanion)
SQL_DEFINE_TABLE(StundenTable, StundeRow, StundenCompanion)
SQL_DEFINE_TABLE(AufwaermUebungenTable, AufwaermUebungRow, AufwaermUebungenCompanion)
SQL_DEFINE_TABLE(LehrmittelTable, LehrmittelRow, LehrmittelCompanion)
SQL_DEFINE_TABLE(PsychMassnahmenTable, PsychMassnahmeRow, PsychMassnahmenCompanion)
SQL_DEFINE_TABLE(SonderstundenTable, SonderstundeRow, SonderstundenCompanion)
SQL_DEFINE_TABLE(HefteintraegeTable, HefteintragRow, HefteintraegeCompanion)
SQL_DEFINE_TABLE(StundenplanSlotsTable, StundenplanSlotRow, StundenplanSlotsCompanion)
SQL_DEFINE_TABLE(StundenplanAufsichtenTable, StundenplanAufsichtRow, StundenplanAufsichtenCompanion)
SQL_DEFINE_TABLE(WochenplaeneTable, WochenplanRow, WochenplaeneCompanion)
SQL_DEFINE_TABLE(WochenplanTageTable, WochenplanTagRow, WochenplanTageCompanion)
SQL_DEFINE_TABLE(WochenplanItemsTable, WochenplanItemRow, WochenplanItemsCompanion)
SQL_DEFINE_TABLE(MaterialItemsTable, MaterialItemRow, MaterialItemsCompanion)
SQL_DEFINE_TABLE(StundenLinksTable, StundenLinkRow, StundenLinksCompanion)
SQL_DEFINE_TABLE(StickerTable, StickerRow, StickerCompanion)
SQL_DEFINE_TABLE(WochenplanAufsichtenTable, WochenplanAufsichtRow, WochenplanAufsichtenCompanion)
SQL_DEFINE_TABLE(WochenplanMerkpunkteTable, WochenplanMerkpunktRow, WochenplanMerkpunkteCompanion)
SQL_DEFINE_TABLE(JahresplanThemenTable, JahresplanThemaRow, JahresplanThemenCompanion)
SQL_DEFINE_TABLE(JahresplanTermineTable, JahresplanTerminRow, JahresplanTermineCompanion)
SQL_DEFINE_TABLE(EinstellungenTable, EinstellungenRow, EinstellungenCompanion)
SQL_DEFINE_TABLE(ProfilTable, ProfilRow, ProfilCompanion)
SQL_DEFINE_TABLE(SyncStateTable, SyncStateRow, SyncStateCompanion)

EinstellungenCompanion sql::InsertShortcut<EinstellungenTable>::make(const DateTime& updatedAt) {
    // Designated initializers have to follow the order of the companion's fields, so moving one of
    // these columns in the header can stop this from compiling. The breaks repeat the column's SQL
    // default "'2,4'", here without the SQL quotes; change both together.
    return {.id = QStringLiteral("einstellungen"), .updatedAt = updatedAt, .pausenNachStunden = QStringLiteral("2,4")};
}

// Name and picture stay unset, so the column defaults decide them.
ProfilCompanion sql::InsertShortcut<ProfilTable>::make(const DateTime& updatedAt) {
    return {.id = QStringLiteral("profil"), .updatedAt = updatedAt};
}
