#pragma once

// Row ids that cannot name a document of the account (empty, "." or "..", holding "/", of the form
// "__…__", longer than 1500 bytes of UTF-8). The sync leaves such rows out, so they never reach another
// device. The program makes only UUIDs; other ids come from files, which get new ones where they enter.

#include <QString>

namespace sql {
class Session;
}

// The id that a row of `table` with the unusable `id` gets: the same on every device, so that two
// devices restoring one file agree on it.
QString documentIdFor(const QString& table, const QString& id);

// How many rows of the synced tables have such an id.
int rowsWithoutDocumentId(sql::Session& s);

// Gives every such row of the synced tables a new id (documentIdFor, or a random UUID when that one is
// taken) and moves every reference to it
// along: the declared references and the ids kept without one (a notebook entry's element, special
// periods, continuations, year-plan nodes, a class's hidden subjects). Stamps nothing. Runs inside the
// caller's transaction and defers its foreign-key checks to the commit. Answers the number of rows.
int giveRowsDocumentIds(sql::Session& s);
