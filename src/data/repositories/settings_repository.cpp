/*
 * Reads and writes the one settings row on the database worker. The methods that return a future
 * queue a job holding a copy of the repository, and the Session overloads do the work inside it:
 * first the insert-or-ignore, then the read or the update. The live query inserts only when its
 * read finds nothing. At the end one provider builds the repository from the database and the
 * clock, and the other turns watch into a shared stream.
 */
#include "data/repositories/settings_repository.h"

#include "data/repositories/live_stream.h"
#include "data/repositories/query_support.h"
#include "data/services/database/database_provider.h"

using namespace Qt::StringLiterals;

SettingsRepository::SettingsRepository(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

void SettingsRepository::ensureExists(sql::Session& s) const {
    // The conflict on the id decides, so no read is needed first and a repeated call changes
    // nothing.
    s.insertOrIgnore(EinstellungenCompanion::insert(rowId, defaultsDated, {.pausenNachStunden = u"2,4"_s}));
}

EinstellungenRow SettingsRepository::readRow(sql::Session& s) const {
    // Callers run ensureExists earlier in the same job, because single, unlike singleOrNull in
    // watch, leaves no way to answer a missing row.
    return repo::single(s.selectRows(db_->einstellungen(), u"WHERE id = ?"_s, {rowId}));
}

QFuture<void> SettingsRepository::ensureExists() const {
    return db_->run([self = *this](sql::Session& s) { self.ensureExists(s); });
}

std::unique_ptr<sql::LiveQuery<EinstellungenRow>> SettingsRepository::watch(
    std::function<void(const EinstellungenRow&)> onData, std::function<void(std::exception_ptr)> onError) const {
    return std::make_unique<sql::LiveQuery<EinstellungenRow>>(
        *db_, QStringList{u"einstellungen"_s},
        [self = *this](sql::Session& s) {
            // No deleted_at test: the one row counts whatever a sync left in it.
            auto row = repo::singleOrNull(s.selectRows(self.db_->einstellungen(), u"WHERE id = ?"_s, {rowId}));
            if (row) return *row;
            // Gone (erased or restored without it): made again; that write runs the query once more.
            self.ensureExists(s);
            return self.readRow(s);
        },
        std::move(onData), std::move(onError));
}

QFuture<EinstellungenRow> SettingsRepository::loadOnce() const {
    return db_->run([self = *this](sql::Session& s) { return self.loadOnce(s); });
}

EinstellungenRow SettingsRepository::loadOnce(sql::Session& s) const {
    ensureExists(s);
    return readRow(s);
}

// Both writes make the row first: an update of a missing row would write nothing, yet report success.
QFuture<void> SettingsRepository::update(EinstellungenCompanion changes) const {
    return db_->run([self = *this, changes = std::move(changes)](sql::Session& s) mutable {
        // The clock is read when the job runs, not when it is queued, so updated_at gives the time
        // of the write.
        changes.updatedAt = self.clock_();
        self.ensureExists(s);
        s.update(changes, u"id = ?"_s, {rowId});
    });
}

QFuture<void> SettingsRepository::updateForDevice(EinstellungenCompanion changes) const {
    return db_->run([self = *this, changes = std::move(changes)](sql::Session& s) {
        self.ensureExists(s);
        // No stamp is added here, so an updatedAt present in changes would be written as it came.
        s.update(changes, u"id = ?"_s, {rowId});
    });
}

QFuture<void> SettingsRepository::setThemeMode(const QString& mode) const {
    return updateForDevice({.themeMode = mode});
}

const state::Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider{
    u"settingsRepositoryProvider"_s, [](state::Ref& ref) {
        return std::make_shared<SettingsRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const state::Provider<AsyncValue<EinstellungenRow>> settingsProvider{
    u"settingsProvider"_s, [](state::Ref& ref) {
        const auto repository = ref.watch(settingsRepositoryProvider);
        return repo::liveStream<EinstellungenRow>(
            ref,
            [repository](auto onData, auto onError) { return repository->watch(std::move(onData), std::move(onError)); },
            repo::StreamErrors::endStream, repository->ensureExists());
    }};
