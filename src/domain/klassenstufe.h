#pragma once

#include <QList>
#include <QString>

// Grade levels (Klassenstufen) of a class, stored as comma-separated text such as "3,4".

// Integers in stored order; anything else (and empty parts) skipped, duplicates kept.
QList<int> readStufen(const QString& text);
// De-duplicated, ascending, joined with "," and no blanks.
QString writeStufen(const QList<int>& stufen);
// The distinct levels 1 to 13 named by digit runs in a class name ("3/4b" gives 3 and 4), ascending.
QList<int> stufenOf(const QString& text);
