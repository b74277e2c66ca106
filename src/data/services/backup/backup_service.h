#pragma once

// The backup file: every row of every synced table as one compact JSON text (UTF-8), the check of such a
// text before a restore, and the restore, which replaces all synced data in one transaction. Files of
// older format versions are brought up to the current form first. The service touches no files; the
// settings screen picks them, reads and writes them and asks the teacher.

#include "data/services/database/app_database.h"
#include "data/services/database/library_merge.h"
#include "data/services/database/table_codecs.h"
#include "platform/json/json.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// What a backup text holds: the length of every member of "tables" that is a non-empty array, in file
// order, names that are no table of this program included.
struct BackupSummary {
    std::vector<std::pair<QString, qint64>> counts;

    qint64 rows() const;
    friend bool operator==(const BackupSummary&, const BackupSummary&) = default;
};

// A text that cannot be restored at all; the message is shown to the teacher as it is.
class BackupFormatException : public std::runtime_error {
public:
    enum Reason { notABackup, newerVersion };
    explicit BackupFormatException(Reason reason);
    Reason reason() const { return reason_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Reason reason_;
};

// A restore refused a row of the file (unreadable, a duplicate id, a missing parent, a broken rule of
// the table); the database was left as it was. The message names the table and the row's position.
class BackupRestoreException : public std::runtime_error {
public:
    BackupRestoreException(const QString& table, qint64 position);
    const QString& table() const { return table_; }
    qint64 position() const { return position_; }  // 1 for the first element of the table's array
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString table_;
    qint64 position_;
};

struct PreparedRestore;

class BackupService {
public:
    static constexpr qint64 kVersion = 24;
    // Larger texts are refused unread; the screen should check a file's size before reading it whole.
    static constexpr qsizetype kMaxBytes = qsizetype(256) * 1024 * 1024;

    BackupService(std::shared_ptr<AppDatabase> db, Clock clock);

    // The backup of the database at this moment: all tables read in one job, inside one transaction.
    QFuture<QByteArray> exportText();
    // The check of a backup text and its row counts; reads no database, runs on any thread.
    // Throws BackupFormatException.
    static BackupSummary inspect(const QByteArray& text);
    // Replaces every synced table by the file's rows and answers the file's summary. Parses and checks
    // on the thread pool, then writes in one job; fails with BackupFormatException or
    // BackupRestoreException before anything changes, and rolls back on any other error.
    QFuture<BackupSummary> restore(QByteArray text);

private:
    friend struct BackupServiceProbe;  // the tests' view of the upgrade chain

    // The header check: the decoded object, or BackupFormatException.
    static Json _parse(const QByteArray& text);
    static BackupSummary summaryOf(const Json& root);
    std::vector<std::unique_ptr<const TableCodec>> _tables() const;
    // Everything a restore does before it touches the database: check, upgrade, decode every row.
    static std::shared_ptr<PreparedRestore> prepare(const AppDatabase& db, const QByteArray& text);

    // The upgrade chain: brings the rows of a file of `version` to the current form, in place.
    static Json& _bringUpToDate(Json& tables, qint64 version);
    // Subject id -> the grade level and school year of its class, from a file of version 9 or lower.
    static std::map<QString, FachOrigin> _fachOrigins(const Json& tables);
    static void _stickersOntoTheWholeWeek(Json& tables);
    static void _nameLessonsWrittenOntoTheSlot(Json& tables);
    static void _repairLineBreaks(Json& tables);
    static void _classesOntoSlotsAndEntries(Json& tables);

    std::shared_ptr<AppDatabase> db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<BackupService>> backupServiceProvider;
