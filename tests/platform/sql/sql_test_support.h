#pragma once

#include "await.h"
#include "platform/sql/database.h"
#include "temp_dir.h"

#include <memory>

// A database on a fresh temporary file with two plain tables, a and b.
inline std::unique_ptr<sql::Database> makeTestDatabase(const TempDir& dir, const QString& name = QStringLiteral("t.sqlite")) {
    sql::Database::Schema schema;
    schema.version = 1;
    schema.create = [](sql::Session& s) {
        s.exec(QStringLiteral("CREATE TABLE a (id TEXT PRIMARY KEY, n INTEGER NOT NULL CHECK (n >= 0))"));
        s.exec(QStringLiteral("CREATE TABLE b (id TEXT PRIMARY KEY, note TEXT)"));
    };
    return std::make_unique<sql::Database>([path = dir.file(name)] { return path; }, schema);
}
