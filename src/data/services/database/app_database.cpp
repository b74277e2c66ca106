#include "data/services/database/app_database.h"

#include "data/services/database/database_location_io.h"

#include <QDir>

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
    };
    return schema;
}

void AppDatabase::upgrade(sql::Session&, int from, int to) {
    // Steps N run for every N with from < N <= to; a newer file than this program gets none.
    // The steps 2 to 28 are not here yet: refuse rather than stamp an old layout as current.
    if (from < to)
        throw std::runtime_error(
            QStringLiteral("Die Datenbank hat die Schema-Version %1 und kann noch nicht auf %2 gebracht werden")
                .arg(from)
                .arg(to)
                .toStdString());
}
