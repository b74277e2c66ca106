/*
 * Both the normal provider and the test override build their AppDatabase through openDatabase(),
 * differing only in the path.
 */
#include "data/services/database/database_provider.h"

namespace {

std::shared_ptr<AppDatabase> openDatabase(state::Ref& ref, const QString& filePath) {
    auto db = std::make_shared<AppDatabase>(filePath);
    // The captured pointer keeps the database alive until this has run.
    ref.onDispose([db] { db->close(); });
    return db;
}

}  // namespace

const state::Provider<std::shared_ptr<AppDatabase>> databaseProvider{
    QStringLiteral("databaseProvider"), [](state::Ref& ref) { return openDatabase(ref, {}); }};

state::Override databaseProviderOverride(const QString& filePath) {
    return databaseProvider.overrideWith([filePath](state::Ref& ref) { return openDatabase(ref, filePath); });
}
