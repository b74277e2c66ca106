#pragma once

#include <QString>

#include <functional>
#include <optional>

// File operations of the database directory. They block on the file system: call them from a database
// job or another background task, never on the UI thread.

inline constexpr auto kDatabaseFileName = "mirvo.sqlite";

// The per-user application-support directory (QStandardPaths::AppDataLocation: one folder named after the
// application), created with all missing parents each time. Data of an earlier layout one folder deeper
// is moved up first (moveNestedDataFolder). Throws std::runtime_error when there is none or it cannot be
// created.
QString mirvoDatabaseDirectory();

// Earlier versions kept their data one folder deeper, in a folder of the application's name inside
// `dir` (organisation and application were both "Mirvo"). When `nested` holds a database and `dir` does
// not, every file of `nested` moves up into `dir`, the database file last, so an interrupted move goes
// on at the next start and a journal never lands apart from its database; `nested` is removed when
// empty. Returns the folder to use: `dir`, or `nested` when a file could not move (it stays in use, so
// nothing is lost).
QString moveNestedDataFolder(const QString& dir, const QString& nested);

// The copy written before the upgrade to schema version 10: "mirvo-vor-schema-10.sqlite" in the database
// directory, joined with the platform's separator; nothing when the directory cannot be resolved.
std::optional<QString> copyPathBeforeSchema();

// Deletes every file of the database directory named mirvo-vor-schema-<digits>.sqlite, optionally with
// -wal, -shm or -journal. Never fails: the first error ends the work quietly.
void deletePreMigrationCopies();

// The same inside `directory`, deleting through `remove` (which reports success); in name order.
void deletePreMigrationCopiesIn(const QString& directory, const std::function<bool(const QString& path)>& remove);
