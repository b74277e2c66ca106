/*
 * Reads the values of one result row by column name and converts them to field types. A row either
 * holds its own values or, while cursor_ is set, reads them live from a statement; copying turns
 * the second kind into the first. The typed getters look a value up through value() and hand it to
 * the convert functions, which throw MappingError with the key when it does not fit. The names and
 * the index cache sit in one ResultColumns object shared by copies of a row, so that cache has its
 * own mutex.
 */
#include "platform/sql/result_row.h"

#include "platform/sql/result_columns.h"
#include "platform/sql/table.h"

#include <sqlite3.h>

namespace sql {

namespace {

QString keyOf(QStringView prefix, QStringView column) {
    return prefix.isEmpty() ? column.toString() : prefix.toString() + QLatin1Char('.') + column.toString();
}

// Compares without building the joined key: for "k" and "id" the name must be 1 + 1 + 2 = 4 long,
// start with "k", have a dot at index 1 and end in "id". The length test comes first and keeps
// at() and sliced() in range.
bool keyMatches(const QString& name, QStringView prefix, QStringView column) {
    if (prefix.isEmpty()) return name == column;
    return name.size() == prefix.size() + 1 + column.size() && name.startsWith(prefix) &&
           name.at(prefix.size()) == QLatin1Char('.') && QStringView(name).sliced(prefix.size() + 1) == column;
}

[[noreturn]] void fail(QStringView prefix, QStringView column, const QString& problem) {
    throw MappingError(keyOf(prefix, column), problem);
}

[[noreturn]] void failNull(QStringView prefix, QStringView column) {
    fail(prefix, column, QStringLiteral("fehlt oder ist NULL, die Spalte lässt keinen NULL-Wert zu"));
}

}  // namespace

MappingError::MappingError(const QString& column, const QString& problem)
    : std::runtime_error((QStringLiteral("Spalte ") + column + QStringLiteral(": ") + problem).toStdString()),
      column_(column) {}

// Even an empty row gets a columns object, because the name lookups dereference columns_ without a
// check.
ResultRow::ResultRow() : columns_(std::make_shared<detail::ResultColumns>()) {}

ResultRow::ResultRow(const QStringList& names, std::vector<SqlValue> values)
    : columns_(std::make_shared<detail::ResultColumns>()), values_(std::move(values)) {
    columns_->names = names;
    // Keeps values_ as long as the names, so an index found by indexOf() also fits values_.
    values_.resize(std::size_t(names.size()));
}

// Such a row is only good while the statement stands on it: the next step changes what it reads,
// and releasing the statement ends it.
ResultRow::ResultRow(std::shared_ptr<detail::ResultColumns> columns, sqlite3_stmt* cursor)
    : columns_(std::move(columns)), cursor_(cursor) {}

// cursor_ keeps its default null, so the copy no longer depends on the statement.
ResultRow::ResultRow(const ResultRow& other) : columns_(other.columns_), values_(other.ownValues()) {}

ResultRow& ResultRow::operator=(const ResultRow& other) {
    if (this != &other) {
        columns_ = other.columns_;
        values_ = other.ownValues();
        // Without this reset at() would go on reading the old statement instead of the values just
        // copied.
        cursor_ = nullptr;
    }
    return *this;
}

std::vector<SqlValue> ResultRow::ownValues() const {
    if (!cursor_) return values_;
    std::vector<SqlValue> out;
    for (int i = 0; i < size(); ++i) out.push_back(columnValue(cursor_, i));
    return out;
}

int ResultRow::size() const { return cursor_ ? int(columns_->names.size()) : int(values_.size()); }

QString ResultRow::name(int index) const { return columns_->names.value(index); }

SqlValue ResultRow::at(int index) const {
    if (index < 0 || index >= size()) return {};
    return cursor_ ? columnValue(cursor_, index) : values_[std::size_t(index)];
}

int ResultRow::indexOf(QStringView key) const {
    // The comparison is case-sensitive, and the first of several equal names wins.
    for (int i = 0; i < columns_->names.size(); ++i)
        if (columns_->names[i] == key) return i;
    return -1;
}

// A missing key gives index -1, which at() turns into NULL, so the typed getters report a missing
// column and a stored NULL with the same error.
SqlValue ResultRow::value(QStringView key) const { return at(indexOf(key)); }

bool ResultRow::contains(QStringView key) const { return indexOf(key) >= 0; }

QString ResultRow::text(QStringView key) const { return convert::toText(value(key), {}, key); }
qint64 ResultRow::integer(QStringView key) const { return convert::toInteger(value(key), {}, key); }
double ResultRow::real(QStringView key) const { return convert::toReal(value(key), {}, key); }
bool ResultRow::boolean(QStringView key) const { return convert::toBool(value(key), {}, key); }
DateTime ResultRow::dateTime(QStringView key) const { return convert::toDateTime(value(key), {}, key); }
DateTime ResultRow::calendarDate(QStringView key) const { return convert::toCalendarDate(value(key), {}, key); }

std::optional<QString> ResultRow::optionalText(QStringView key) const {
    SqlValue v = value(key);
    // Must come before the conversion, which throws on NULL; a missing column gives nullopt too.
    if (v.isNull()) return std::nullopt;
    return convert::toText(std::move(v), {}, key);
}

std::optional<qint64> ResultRow::optionalInteger(QStringView key) const {
    const SqlValue v = value(key);
    if (v.isNull()) return std::nullopt;
    return convert::toInteger(v, {}, key);
}

const std::vector<int>& ResultRow::indicesFor(const TableInfo& table, QStringView prefix) const {
    // Held over search and insertion, so two threads mapping rows of one result neither add the
    // same entry twice nor see the deque while it grows.
    std::lock_guard lock(columns_->cacheMutex);
    for (const auto& entry : columns_->cache)
        if (entry.table == &table && entry.prefix == prefix) return entry.indices;
    detail::ResultColumns::CacheEntry entry{&table, prefix.toString(), {}};
    entry.indices.reserve(table.columns.size());
    for (const ColumnInfo& c : table.columns) {
        int found = -1;
        for (int i = 0; i < columns_->names.size() && found < 0; ++i)
            if (keyMatches(columns_->names[i], prefix, c.sqlName)) found = i;
        // A missing column still gets its -1, so that entry i of the indices belongs to
        // table.columns[i].
        entry.indices.push_back(found);
    }
    columns_->cache.push_back(std::move(entry));
    return columns_->cache.back().indices;
}

SqlValue columnValue(sqlite3_stmt* stmt, int i) {
    // Follows the type of the stored value, not the declared column type: SQLite may give
    // different kinds for one column from row to row.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    default: return {};
    }
}

namespace convert {

QString toText(SqlValue v, QStringView prefix, QStringView column) {
    switch (v.kind()) {
    case SqlValue::Kind::Text: return std::move(v).takeText();
    case SqlValue::Kind::Null: failNull(prefix, column);
    default: return v.toString();
    }
}

qint64 toInteger(const SqlValue& v, QStringView prefix, QStringView column) {
    switch (v.kind()) {
    case SqlValue::Kind::Integer: return v.integer();
    // Cuts off the fraction: 2.9 gives 2 and -2.9 gives -2.
    case SqlValue::Kind::Real: return qint64(v.real());
    case SqlValue::Kind::Text: {
        bool ok = false;
        // " 42 " gives 42, while "4.2" and an empty text leave ok false and throw.
        const qint64 n = v.text().trimmed().toLongLong(&ok);
        if (!ok) fail(prefix, column, QStringLiteral("„%1“ ist keine ganze Zahl").arg(v.text()));
        return n;
    }
    case SqlValue::Kind::Null: failNull(prefix, column);
    case SqlValue::Kind::Blob: break;
    }
    fail(prefix, column, QStringLiteral("ein Blob ist keine ganze Zahl"));
}

double toReal(const SqlValue& v, QStringView prefix, QStringView column) {
    switch (v.kind()) {
    case SqlValue::Kind::Real: return v.real();
    case SqlValue::Kind::Integer: return double(v.integer());
    case SqlValue::Kind::Text: {
        bool ok = false;
        const double d = v.text().trimmed().toDouble(&ok);
        if (!ok) fail(prefix, column, QStringLiteral("„%1“ ist keine Zahl").arg(v.text()));
        return d;
    }
    case SqlValue::Kind::Null: failNull(prefix, column);
    case SqlValue::Kind::Blob: break;
    }
    fail(prefix, column, QStringLiteral("ein Blob ist keine Zahl"));
}

// By way of toInteger, the text "0" gives false, and "true" throws because it is no whole number.
bool toBool(const SqlValue& v, QStringView prefix, QStringView column) { return toInteger(v, prefix, column) != 0; }

namespace {
// A stored text read by `parse`; `what` names the kind of value in the error.
DateTime fromText(const SqlValue& v, QStringView prefix, QStringView column,
                  std::optional<DateTime> (*parse)(const QString&), const QString& what) {
    // Tested first so that NULL gets its own message; numbers and blobs are refused below rather
    // than read as a time.
    if (v.isNull()) failNull(prefix, column);
    if (v.kind() == SqlValue::Kind::Text) {
        if (auto d = parse(v.text())) return *d;
        fail(prefix, column, QStringLiteral("„%1“ ist %2").arg(v.text(), what));
    }
    fail(prefix, column, QStringLiteral("%1 ist %2").arg(v.toString(), what));
}
}  // namespace

DateTime toDateTime(const SqlValue& v, QStringView prefix, QStringView column) {
    return fromText(v, prefix, column, &DateTime::fromSqlText, QStringLiteral("kein Zeitpunkt"));
}

DateTime toCalendarDate(const SqlValue& v, QStringView prefix, QStringView column) {
    return fromText(v, prefix, column, &DateTime::calendarDayOfText, QStringLiteral("kein Datum"));
}

}  // namespace convert

}  // namespace sql
