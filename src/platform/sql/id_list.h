#pragma once

#include "platform/sql/sql_value.h"

#include <QString>
#include <QStringList>

namespace sql {

// `column IN (...)` over a list bound as one JSON array, so the statement text (and its prepared
// statement) stays the same whatever the list's length. Callers skip the query for an empty list.
QString inList(QStringView column);
SqlValue listArg(const QStringList& ids);

}  // namespace sql
