#pragma once

#include <QSet>
#include <QString>

// The tables whose writes change what the library shows: the library's own and the week tables. Their
// writes tick contentChangesProvider.
const QSet<QString>& contentChangeTables();
