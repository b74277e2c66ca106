#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>

// What one import of the old app's export wrote: rows per id kind, in the order each kind got its first
// row, and German lines on what had to be repaired or left out.
struct UwpImportReport {
    QList<std::pair<QString, int>> counts;
    QStringList warnings;

    int rowsWritten() const;
    // "Import: 12 Zeilen", one line per kind, one "  ! " line per warning.
    QString toString() const;
};

// The import refused a database that holds data already; nothing was read or written.
class UwpImportNotEmptyException : public std::runtime_error {
public:
    UwpImportNotEmptyException(const QString& table, qint64 rows);
    const QString& table() const { return table_; }
    qint64 rows() const { return rows_; }
    QString toString() const;

private:
    QString table_;
    qint64 rows_;
};
