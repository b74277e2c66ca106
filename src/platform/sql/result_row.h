#pragma once

#include "platform/sql/sql_value.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3_stmt;

namespace sql {

struct TableInfo;

// A result value that cannot be read as asked (NULL in a NOT NULL column, a missing key, a text that is
// no number or no date-time). `column()` is the key that was read, e.g. "k.id".
class MappingError : public std::runtime_error {
public:
    MappingError(const QString& column, const QString& problem);
    const QString& column() const { return column_; }

private:
    QString column_;
};

namespace detail {
struct ResultColumns;
}

// One row of a select, read by column name. A join names its columns "alias.column" (see
// TableBase::selectColumns), and a table's map reads them with that alias as prefix.
class ResultRow {
public:
    ResultRow();
    // A row made by hand (values beyond the names are dropped, missing ones are NULL).
    ResultRow(const QStringList& names, std::vector<SqlValue> values);
    // A copy of a row read straight from a statement holds its own values.
    ResultRow(const ResultRow& other);
    ResultRow& operator=(const ResultRow& other);
    ResultRow(ResultRow&&) noexcept = default;
    ResultRow& operator=(ResultRow&&) noexcept = default;

    int size() const;
    QString name(int index) const;
    SqlValue at(int index) const;  // NULL for an index out of range
    // The value under a column name; NULL when the row has no such column.
    SqlValue value(QStringView key) const;
    bool contains(QStringView key) const;
    bool isNull(QStringView key) const { return value(key).isNull(); }

    // Typed reads by the database's type mapping; each throws MappingError on NULL or a value it cannot convert.
    QString text(QStringView key) const;
    qint64 integer(QStringView key) const;
    double real(QStringView key) const;
    bool boolean(QStringView key) const;  // 0 is false, any other number true
    DateTime dateTime(QStringView key) const;
    // A calendar-date column, read as its table's map reads it (see convert::toCalendarDate).
    DateTime calendarDate(QStringView key) const;
    std::optional<QString> optionalText(QStringView key) const;
    std::optional<qint64> optionalInteger(QStringView key) const;

    // Indices of a table's columns under a prefix (-1 where missing), worked out once per result.
    const std::vector<int>& indicesFor(const TableInfo& table, QStringView prefix) const;

private:
    friend class Statement;
    ResultRow(std::shared_ptr<detail::ResultColumns> columns, sqlite3_stmt* cursor);
    int indexOf(QStringView key) const;
    std::vector<SqlValue> ownValues() const;

    std::shared_ptr<detail::ResultColumns> columns_;
    std::vector<SqlValue> values_;
    // Set while a select maps rows straight from its statement (no copy of the values in between).
    sqlite3_stmt* cursor_ = nullptr;
};

// The database's type mapping from a raw value to a field value; `prefix` and `column` name the key for errors.
// Reads one column of a statement standing on a row.
SqlValue columnValue(sqlite3_stmt* stmt, int index);
namespace convert {
QString toText(SqlValue v, QStringView prefix, QStringView column);
qint64 toInteger(const SqlValue& v, QStringView prefix, QStringView column);
double toReal(const SqlValue& v, QStringView prefix, QStringView column);
bool toBool(const SqlValue& v, QStringView prefix, QStringView column);
DateTime toDateTime(const SqlValue& v, QStringView prefix, QStringView column);
// A calendar date: the UTC midnight of the day the stored text writes, whatever its zone part.
DateTime toCalendarDate(const SqlValue& v, QStringView prefix, QStringView column);
}  // namespace convert

}  // namespace sql
