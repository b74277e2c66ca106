#pragma once

#include "data/services/database/app_database.h"
#include "platform/sql/live_query.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>

#include <memory>

// The single settings row (id "einstellungen"): created on first use, streamed to the whole program,
// changed either as a synced change (update, stamped) or as a display preference of this device
// (updateForDevice, not stamped). Operations are jobs on the database worker; a copy of the repository
// goes into each job, never the repository itself.
class SettingsRepository {
public:
    static inline const QString rowId = QStringLiteral("einstellungen");
    // The updated_at of a row that ensureExists creates: 1970-01-01 00:00 UTC, older than any real change.
    static constexpr DateTime defaultsDated{};

    SettingsRepository(AppDatabase& db, Clock clock);

    // Creates the row with its defaults when it is missing; an existing row stays untouched.
    QFuture<void> ensureExists() const;
    // The row now and after every write to einstellungen; a missing row is created first, so a result
    // is never empty. Lives until the returned query is destroyed.
    std::unique_ptr<sql::LiveQuery<EinstellungenRow>> watch(std::function<void(const EinstellungenRow&)> onData,
                                                             std::function<void(std::exception_ptr)> onError) const;
    // ensureExists, then the row.
    QFuture<EinstellungenRow> loadOnce() const;
    // Writes the present columns and updated_at = now (a present updatedAt in `changes` is overridden).
    // A missing row is made first.
    QFuture<void> update(EinstellungenCompanion changes) const;
    // Writes only the present columns, without a new updated_at: display preferences of this device.
    // A missing row is made first.
    QFuture<void> updateForDevice(EinstellungenCompanion changes) const;
    // "light", "dark" or "system".
    QFuture<void> setThemeMode(const QString& mode) const;

    // Inside a job: the insert-or-ignore of the default row; loadOnce.
    void ensureExists(sql::Session& s) const;
    EinstellungenRow loadOnce(sql::Session& s) const;

private:
    EinstellungenRow readRow(sql::Session& s) const;

    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider;
// The settings row for the whole run; a failed read ends the stream with that error.
extern const state::Provider<AsyncValue<EinstellungenRow>> settingsProvider;
