#pragma once

#include "platform/sql/session.h"

#include <QString>

#include <functional>

// Database files of earlier schema versions, for the upgrade tests. A file of version v is the layout of
// version 1 brought forward by the program's own upgrade steps 2 to v.

// The layout of schema version 1: the tables of that time, without the columns later steps add and with
// those they take away.
void createSchemaVersion1(sql::Session& s);

// Called with the version just reached (1 after creating the layout, then after each step), so that rows
// can be added in the layout of that version.
using SeedRows = std::function<void(sql::Session&, int version)>;

// Writes a file of schema `version` to `path` (which must not exist). Any copy that step 10 makes on the
// way stays out of `path`'s directory.
void buildOldDatabase(const QString& path, int version, const SeedRows& seed = {});

// Runs the upgrade steps from `from` + 1 to `to` on a file of version `from` and stops there, as an
// upgrade interrupted after step `to` would.
void upgradePartly(const QString& path, int from, int to);
