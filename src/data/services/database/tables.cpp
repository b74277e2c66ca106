#include "data/services/database/tables.h"

#include "platform/sql/table_impl.h"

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
