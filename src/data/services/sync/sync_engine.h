#pragma once

// Keeps the 25 synced tables in step with the documents of one account. One sync() is one run: it
// checks that the database belongs to the account, pulls every table's changed documents (when asked
// to) and pushes every row changed since the start of the last completed run, never over a newer
// version on the account: that version comes to this device in the same run instead. When the clock
// reads earlier than that start, at a run or at a local write (noteWrite), the next completed run
// pushes every row. The later updatedAt wins, compared as instants; device-local columns never travel.
// Database work runs as jobs on the worker, network work asynchronously on the UI thread; the caller
// never starts two runs at once.
//
// Bookkeeping in sync_state: "owner" (the account), "pushed" (start of the last completed run, UTC
// with milliseconds and "Z"; none: push every row), "pushing" (start of the run in progress, or of the
// last failed one, in the same form), "pulled:<table>" (server-time mark in decimal microseconds).

#include "data/services/database/app_database.h"
#include "data/services/firebase/remote_store.h"
#include "platform/time/clock.h"

#include <QFuture>
#include <QHash>
#include <QMetaObject>
#include <QString>

#include <memory>
#include <optional>

enum class SyncResult { done, otherAccount };

class SyncEngine : public std::enable_shared_from_this<SyncEngine> {
public:
    // How far below the first page's read time a table's mark stays: a write whose server time (the
    // moment the store took the request) lies before a pull's read may become visible only after it.
    static constexpr qint64 kLateVisibleMicros = 10'000'000;

    static std::shared_ptr<SyncEngine> create(std::shared_ptr<AppDatabase> db, std::shared_ptr<RemoteStore> remote,
                                              Clock clock);

    // One run for the account uid. Fails with the first error of a pull or push.
    QFuture<SyncResult> sync(const QString& uid, bool pull);
    // The pull of a run alone: brings the device up to date, pushes nothing and leaves "pushed" alone.
    QFuture<SyncResult> pullOnly(const QString& uid);
    QFuture<std::optional<QString>> owner();
    // Rows that the last completed run found without a usable document id: they stay on this device.
    int unsyncable() const { return unsyncable_; }
    // Erases the device's data and forgets what the last pulls wrote.
    QFuture<void> forgetDevice();
    QFuture<void> deleteCloudData(const QString& uid);

    // Deletes every row of sync_state: the local data stays, tied to no account.
    static QFuture<void> forgetAccount(AppDatabase& db);
    // Empties every synced table and sync_state in one transaction. Then, as a job of its own, compacts
    // the file and removes the copies made before schema upgrades; a failure there is logged and leaves
    // the erase done.
    static QFuture<void> eraseDevice(AppDatabase& db);
    // Deletes "pushed", so that the next run pushes every row (after a restore).
    static QFuture<void> pushEverythingNextTime(AppDatabase& db);
    static void pushEverythingNextTime(sql::Session& s);
    // A synced table was written at `at` (the clock when the write was reported). Stamped before
    // "pushed", or before the start of the run in progress, the write would never be selected once the
    // clock has caught up: the next run that completes its push then pushes every row.
    static QFuture<void> noteWrite(AppDatabase& db, DateTime at);
    // Hands every reported write of a synced table to noteWrite with the clock's time, while `context` lives.
    static QMetaObject::Connection watchWrites(AppDatabase& db, Clock clock, QObject* context);

    // Keys of sync_state.
    static QString pulledKey(const QString& table) { return QStringLiteral("pulled:") + table; }

private:
    SyncEngine(std::shared_ptr<AppDatabase> db, std::shared_ptr<RemoteStore> remote, Clock clock);
    QStringList tableNames() const;
    // False when the database belongs to another account; a database without owner is adopted.
    QFuture<bool> adopt(QString uid);
    QFuture<void> pullAll(QString uid, QStringList tables);
    QFuture<void> pullTables(QString uid, QStringList tables, QHash<QString, qint64> marks);
    QFuture<void> applyPulled(QString table, std::optional<qint64> mark, RemoteChanges changes);
    QFuture<void> applyNewer(QString table, QList<RemoteRow> rows);
    QFuture<void> pushTable(QString uid, QString table, std::optional<DateTime> since);

    std::shared_ptr<AppDatabase> db_;
    std::shared_ptr<RemoteStore> remote_;
    Clock clock_;
    // "table/id" -> the updatedAt the pulls since the last pulling run wrote for that row. Touched only
    // by database jobs (one after another on the worker), so that thousands of keys never pass the UI thread.
    std::shared_ptr<QHash<QString, DateTime>> justPulled_;
    int unsyncable_ = 0;
};

// The text of a failure for the sync's debug lines: a backend error as its code, a blank and its
// message; anything else as its own text.
QString syncErrorText(std::exception_ptr error);
