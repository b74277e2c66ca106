#include "platform/sql/result_row.h"

#include "platform/sql/result_columns.h"
#include "platform/sql/table.h"

namespace sql {

namespace {

const SqlValue kNull;

QString keyOf(QStringView prefix, QStringView column) {
    return prefix.isEmpty() ? column.toString() : prefix.toString() + QLatin1Char('.') + column.toString();
}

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

ResultRow::ResultRow() : columns_(std::make_shared<detail::ResultColumns>()) {}

ResultRow::ResultRow(const QStringList& names, std::vector<SqlValue> values)
    : columns_(std::make_shared<detail::ResultColumns>()), values_(std::move(values)) {
    columns_->names = names;
    values_.resize(std::size_t(names.size()));
}

QString ResultRow::name(int index) const { return columns_->names.value(index); }

const SqlValue& ResultRow::at(int index) const {
    return index >= 0 && index < size() ? values_[std::size_t(index)] : kNull;
}

int ResultRow::indexOf(QStringView key) const {
    for (int i = 0; i < columns_->names.size(); ++i)
        if (columns_->names[i] == key) return i;
    return -1;
}

const SqlValue& ResultRow::value(QStringView key) const { return at(indexOf(key)); }

bool ResultRow::contains(QStringView key) const { return indexOf(key) >= 0; }

QString ResultRow::text(QStringView key) const { return convert::toText(value(key), {}, key); }
qint64 ResultRow::integer(QStringView key) const { return convert::toInteger(value(key), {}, key); }
double ResultRow::real(QStringView key) const { return convert::toReal(value(key), {}, key); }
bool ResultRow::boolean(QStringView key) const { return convert::toBool(value(key), {}, key); }
DateTime ResultRow::dateTime(QStringView key) const { return convert::toDateTime(value(key), {}, key); }

std::optional<QString> ResultRow::optionalText(QStringView key) const {
    const SqlValue& v = value(key);
    if (v.isNull()) return std::nullopt;
    return convert::toText(v, {}, key);
}

std::optional<qint64> ResultRow::optionalInteger(QStringView key) const {
    const SqlValue& v = value(key);
    if (v.isNull()) return std::nullopt;
    return convert::toInteger(v, {}, key);
}

const std::vector<int>& ResultRow::indicesFor(const TableInfo& table, QStringView prefix) const {
    std::lock_guard lock(columns_->cacheMutex);
    for (const auto& entry : columns_->cache)
        if (entry.table == &table && entry.prefix == prefix) return entry.indices;
    detail::ResultColumns::CacheEntry entry{&table, prefix.toString(), {}};
    entry.indices.reserve(table.columns.size());
    for (const ColumnInfo& c : table.columns) {
        int found = -1;
        for (int i = 0; i < columns_->names.size() && found < 0; ++i)
            if (keyMatches(columns_->names[i], prefix, c.sqlName)) found = i;
        entry.indices.push_back(found);
    }
    columns_->cache.push_back(std::move(entry));
    return columns_->cache.back().indices;
}

namespace convert {

QString toText(const SqlValue& v, QStringView prefix, QStringView column) {
    switch (v.kind()) {
    case SqlValue::Kind::Text: return v.text();
    case SqlValue::Kind::Null: failNull(prefix, column);
    default: return v.toString();
    }
}

qint64 toInteger(const SqlValue& v, QStringView prefix, QStringView column) {
    switch (v.kind()) {
    case SqlValue::Kind::Integer: return v.integer();
    case SqlValue::Kind::Real: return qint64(v.real());
    case SqlValue::Kind::Text: {
        bool ok = false;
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

bool toBool(const SqlValue& v, QStringView prefix, QStringView column) { return toInteger(v, prefix, column) != 0; }

DateTime toDateTime(const SqlValue& v, QStringView prefix, QStringView column) {
    if (v.isNull()) failNull(prefix, column);
    if (v.kind() == SqlValue::Kind::Text) {
        if (auto d = DateTime::fromSqlText(v.text())) return *d;
        fail(prefix, column, QStringLiteral("„%1“ ist kein Zeitpunkt").arg(v.text()));
    }
    fail(prefix, column, QStringLiteral("%1 ist kein Zeitpunkt").arg(v.toString()));
}

}  // namespace convert

}  // namespace sql
