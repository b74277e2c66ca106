/*
 * Turns the rows and companions of a declared table into SQL columns, JSON, text and hashes, and
 * builds rows from query results or JSON. It all rests on forEachIndexed, which pairs position i
 * of an object's fields() with entry i of the table's kColumns; both must therefore list the
 * fields in the same order. A row carries a value for each field, while a companion wraps each in
 * a Value that may be absent, and absent members are skipped when writing or copying.
 * SQL_DEFINE_TABLE ties these templates to the member functions of one table.
 */
#pragma once

// Generic members of the tables declared with SQL_DECLARE_TABLE. Include this only in the one file
// that defines the tables (SQL_DEFINE_TABLE), so the templates are instantiated once per table.

#include "platform/json/json.h"
#include "platform/sql/result_row.h"
#include "platform/sql/table.h"

#include <QHash>

#include <cmath>
#include <limits>
#include <functional>

namespace sql::detail {

// Calls f(index, field) for each tuple element from left to right, an order the comma fold
// guarantees. The index is passed as an integral_constant, so its value is part of its type and a
// callback can write std::get<i>(other) as well as columns[i].
template <class Tuple, class F>
void forEachIndexed(Tuple&& fields, F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::integral_constant<std::size_t, I>(), std::get<I>(fields)), ...);
    }(std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<Tuple>>>());
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Field -> SQL value (booleans 1/0, date-times as SQL text).
template <class T>
SqlValue toSql(const T& v) {
    // An empty optional becomes a default-constructed SqlValue; a filled one is unwrapped and goes
    // through this template again as its plain type.
    if constexpr (IsOptional<T>::value)
        return v ? toSql(*v) : SqlValue();
    else
        return SqlValue(v);
}

// Field -> SQL value of one column: a calendar date as the UTC midnight of its own day.
template <class T>
SqlValue toSql(const T& v, const ColumnInfo& c) {
    // Only date-times need the column, because the same C++ type serves both calendar dates and
    // points in time. An optional date-time is unwrapped first, so it gets the same cut to the
    // day; other types fall through to the overload without a column.
    if constexpr (std::is_same_v<T, DateTime>)
        return SqlValue(c.type == ColumnType::Date ? v.calendarDay() : v);
    else if constexpr (std::is_same_v<T, std::optional<DateTime>>)
        return v ? toSql(*v, c) : SqlValue();
    else
        return toSql(v);
}

// SQL value -> field, by the column's type mapping.
template <class T>
void readField(T& out, SqlValue v, QStringView prefix, const ColumnInfo& c) {
    // Only an optional field deals with null here. For a plain field a null goes on to the convert
    // function like any other value.
    if constexpr (IsOptional<T>::value) {
        if (v.isNull()) {
            out.reset();
        } else {
            // The inner value is converted completely before it is moved into the field, so a
            // conversion that throws leaves the field as it was.
            typename T::value_type inner{};
            readField(inner, std::move(v), prefix, c);
            out = std::move(inner);
        }
    } else if constexpr (std::is_same_v<T, QString>) {
        out = convert::toText(std::move(v), prefix, c.sqlName);
    } else if constexpr (std::is_same_v<T, bool>) {
        out = convert::toBool(v, prefix, c.sqlName);
    } else if constexpr (std::is_same_v<T, qint64>) {
        out = convert::toInteger(v, prefix, c.sqlName);
    } else if constexpr (std::is_same_v<T, double>) {
        out = convert::toReal(v, prefix, c.sqlName);
    } else {
        // Stops the build for a field type without a conversion, which would otherwise be treated
        // as a date-time.
        static_assert(std::is_same_v<T, DateTime>);
        out = c.type == ColumnType::Date ? convert::toCalendarDate(v, prefix, c.sqlName) : convert::toDateTime(v, prefix, c.sqlName);
    }
}

// Text form of a value inside toString.
inline QString textOf(const QString& v) { return v; }
inline QString textOf(qint64 v) { return QString::number(v); }
inline QString textOf(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString textOf(const DateTime& v) { return v.toDisplayString(); }
// Declared ahead of the templates below on purpose: for a type such as double, which belongs to no
// namespace, they find only overloads already declared at their own definition. A new plain type
// needs its overload up here as well.
QString textOf(double v);
template <class T>
QString textOf(const std::optional<T>& v) {
    return v ? textOf(*v) : QStringLiteral("null");
}
template <class T>
QString textOf(const Value<T>& v) {
    // Keeps an absent member apart from one that is present but null: the first prints
    // Value.absent(), the second Value(null).
    return v.present() ? QStringLiteral("Value(") + textOf(v.value()) + QLatin1Char(')') : QStringLiteral("Value.absent()");
}

// Hashes that agree with ==: a date-time by its instant, 0.0 and -0.0 alike.
inline size_t hashOf(const QString& v) { return qHash(v); }
inline size_t hashOf(qint64 v) { return qHash(v); }
inline size_t hashOf(bool v) { return v ? 1231 : 1237; }
inline size_t hashOf(const DateTime& v) { return qHash(v.microsecondsSinceEpoch()); }
inline size_t hashOf(double v) { return v == 0 ? 0 : qHash(v); }
template <class T>
size_t hashOf(const std::optional<T>& v) {
    // An empty optional gets a fixed hash of its own. A filled optional may still share it, which
    // costs only a collision, since equality is decided by ==.
    return v ? hashOf(*v) : 0x9e3779b9;
}
template <class T>
size_t hashOf(const Value<T>& v) {
    // The + 1 separates a present value that hashes to 0 from an absent one: Value(0.0) gives 0 *
    // 31 + 1 = 1, absent gives 0.
    return v.present() ? hashOf(v.value()) * 31 + 1 : 0;
}

// The shifted seed makes the result depend on order, so two fields with swapped values normally
// hash differently. Starting from seed 0 the result is h plus the constant, so a first field that
// hashes to 0 still changes the seed. Overflow simply wraps, as the type is unsigned.
inline size_t combine(size_t seed, size_t h) { return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

// Lists the row's columns in table order. With omitNulls an empty optional is left out altogether;
// without it the column is listed with a null value, which matters when a statement is meant to
// clear it.
template <class Row>
Columns rowToColumns(const Row& row, bool omitNulls) {
    const auto& columns = Row::Table::kColumns;
    Columns out;
    out.reserve(std::size(columns));
    forEachIndexed(row.fields(), [&](auto i, const auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (IsOptional<F>::value) {
            // Returns from the lambda only, so the walk goes on with the next field.
            if (!field && omitNulls) return;
        }
        out.push_back({columns[i].sqlName, toSql(field, columns[i])});
    });
    return out;
}

// Lists only the present members. Presence decides here, not null: a member that is present and
// holds an empty optional is listed with a null value, while an absent one does not appear.
template <class Companion>
Columns companionToColumns(const Companion& c) {
    const auto& columns = Companion::Table::kColumns;
    Columns out;
    forEachIndexed(c.fields(), [&](auto i, const auto& member) {
        if (member.present()) out.push_back({columns[i].sqlName, toSql(member.value(), columns[i])});
    });
    // rowid is not part of fields() and has no entry in kColumns, so the walk above cannot reach
    // it and it is added by hand, last.
    if (c.rowid.present()) out.push_back({u"rowid", c.rowid.value()});
    return out;
}

// Writes the class name and the "name: value" pairs but leaves the parenthesis open, for example
// "Item(id: 7, note: null". The callers close it, which lets a companion add its rowid first.
template <class T>
QString objectToString(const T& object, QStringView className) {
    const auto& columns = T::Table::kColumns;
    QString s = className.toString() + QLatin1Char('(');
    forEachIndexed(object.fields(), [&](auto i, const auto& field) {
        if (i > 0) s += QStringLiteral(", ");
        s += columns[i].fieldName;
        s += QStringLiteral(": ") + textOf(field);
    });
    return s;
}

template <class Row>
QString rowToString(const Row& row) {
    return objectToString(row, Row::Table::kInfo.rowClass) + QLatin1Char(')');
}

template <class Companion>
QString companionToString(const Companion& c) {
    return objectToString(c, Companion::Table::kInfo.companionClass) + QStringLiteral(", rowid: ") + textOf(c.rowid) +
           QLatin1Char(')');
}

// Folds the field hashes in declaration order. A companion's rowid is not among the fields; its
// hashCode combines that in separately.
template <class T>
size_t fieldsHash(const T& object) {
    size_t h = 0;
    forEachIndexed(object.fields(), [&](auto, const auto& field) { h = combine(h, hashOf(field)); });
    return h;
}

// Copies the row and overwrites the fields whose member in changes is present. A present member
// holding an empty optional sets a nullable field to null; an absent one keeps the old value. The
// rowid of changes is not looked at.
template <class Row, class Companion>
Row rowCopyWith(const Row& row, const Companion& changes) {
    Row copy = row;
    // fields() has to give references into the object for this to work: assigning through target
    // is what changes copy. It must be called on copy, not on row.
    auto target = copy.fields();
    forEachIndexed(changes.fields(), [&](auto i, const auto& member) {
        if (member.present()) std::get<i>(target) = member.value();
    });
    return copy;
}

// Merges two companions, with changes winning wherever it has a present member. An absent member
// never overrides, so a value already present in c cannot be made absent this way.
template <class Companion>
Companion companionCopyWith(const Companion& c, const Companion& changes) {
    Companion copy = c;
    auto target = copy.fields();
    forEachIndexed(changes.fields(), [&](auto i, const auto& member) {
        // Assigns the whole Value, not the value inside it as rowCopyWith does, so the target
        // becomes present too.
        if (member.present()) std::get<i>(target) = member;
    });
    if (changes.rowid.present()) copy.rowid = changes.rowid;
    return copy;
}

// ---- The JSON form of a row
// What is the same for every table (one field's value, one key) is compiled once, in table_impl.cpp; only
// the walk over a table's fields is instantiated per table.

Json jsonOf(const QString& v);
Json jsonOf(qint64 v);
Json jsonOf(bool v);
Json jsonOf(double v);
Json jsonOf(const DateTime& v);
template <class T>
Json jsonOf(const std::optional<T>& v) {
    return v ? jsonOf(*v) : Json(nullptr);
}
// The JSON of one column: a calendar date as the UTC midnight of its own day.
template <class T>
Json jsonOf(const T& v, const ColumnInfo& c) {
    // Makes the same choice by column type as the toSql overload above, so a calendar date loses
    // its time of day in JSON just as it does in SQL.
    if constexpr (std::is_same_v<T, DateTime>)
        return jsonOf(c.type == ColumnType::Date ? v.calendarDay() : v);
    else if constexpr (std::is_same_v<T, std::optional<DateTime>>)
        return v ? jsonOf(*v, c) : Json(nullptr);
    else
        return jsonOf(v);
}

// noreturn matters to the callers: they go on to use the value right after the failed check,
// without a return or else branch.
[[noreturn]] void jsonTypeError(const ColumnInfo& c, const QString& problem);

// Throw RowJsonError when the value does not fit the field.
void readJson(QString& out, const Json& v, const ColumnInfo& c);
void readJson(qint64& out, const Json& v, const ColumnInfo& c);
void readJson(bool& out, const Json& v, const ColumnInfo& c);
void readJson(double& out, const Json& v, const ColumnInfo& c);
// An integer counts milliseconds since 1970 and gives a local time; anything else is read as ISO-8601 text.
// A calendar-date column takes the calendar day: that of the local time, or the one the text writes.
void readJson(DateTime& out, const Json& v, const ColumnInfo& c);

// Adds the column's field to a JSON object.
void putJson(Json& object, const ColumnInfo& c, Json value);
// The column's field in a JSON object; null when the key is missing or its value is null.
const Json* jsonField(const Json& object, const ColumnInfo& c);

// A missing key and null are the same: null for a nullable field, an error for any other.
template <class T>
void readJson(T& out, const Json* v, const ColumnInfo& c) {
    if constexpr (IsOptional<T>::value) {
        if (!v) {
            out.reset();
        } else {
            // Read into a temporary first, so a value that does not fit throws before the field is
            // touched.
            typename T::value_type inner{};
            readJson(inner, *v, c);
            out = std::move(inner);
        }
    } else {
        if (!v) jsonTypeError(c, QStringLiteral("Wert fehlt"));
        // Safe to dereference only because jsonTypeError above does not come back when the pointer
        // is null.
        readJson(out, *v, c);
    }
}

// Writes a key for each column, with JSON null for an empty optional. rowFromJson reads that null
// and a missing key alike.
template <class Row>
Json rowToJson(const Row& row) {
    const auto& columns = Row::Table::kColumns;
    Json out = Json::object();
    forEachIndexed(row.fields(), [&](auto i, const auto& field) {
        putJson(out, columns[i], jsonOf(field, columns[i]));
    });
    return out;
}

// Builds a row by looking up each column's key, so keys that match no column are ignored. The
// first value that does not fit throws and the half-filled row is dropped with it.
template <class Row>
Row rowFromJson(const Json& json) {
    // The lookups below expect an object. No single field is to blame here, so the error has an
    // empty field name and names the row class in its text.
    if (!json.is_object())
        throw RowJsonError(RowJsonError::Kind::Type, {}, Row::Table::kInfo.rowClass.toString() + QStringLiteral(": kein JSON-Objekt"));
    const auto& columns = Row::Table::kColumns;
    Row row;
    forEachIndexed(row.fields(), [&](auto i, auto& field) {
        readJson(field, jsonField(json, columns[i]), columns[i]);
    });
    return row;
}

}  // namespace sql::detail

namespace sql {

template <class Table, class Row, class Companion>
Row TableBase<Table, Row, Companion>::map(const ResultRow& result, QStringView tablePrefix) {
    // indices runs parallel to kColumns: entry i holds the position in the result of the table's
    // column i, under the given prefix.
    const auto& indices = result.indicesFor(Table::kInfo, tablePrefix);
    Row row;
    detail::forEachIndexed(row.fields(), [&](auto i, auto& field) {
        detail::readField(field, result.at(indices[i]), tablePrefix, Table::kColumns[i]);
    });
    return row;
}

// Yields no row when all the table's columns are null, as an outer join delivers them for a side
// without a match. One column that is not null is enough for the whole row to be mapped, and then
// map's rules for nulls apply to the rest.
template <class Table, class Row, class Companion>
std::optional<Row> TableBase<Table, Row, Companion>::mapOptional(const ResultRow& result, QStringView tablePrefix) {
    const auto& indices = result.indicesFor(Table::kInfo, tablePrefix);
    for (int index : indices)
        if (!result.at(index).isNull()) return map(result, tablePrefix);
    return std::nullopt;
}

template <class Table, class Row, class Companion>
VerificationResult TableBase<Table, Row, Companion>::validateIntegrity(const Row& row, bool isInserting) {
    // Null fields are left out before the check, so verify sees a null field of a row as a column
    // that was not given.
    return verify(Table::kInfo, row.toColumns(true), isInserting);
}

template <class Table, class Row, class Companion>
VerificationResult TableBase<Table, Row, Companion>::validateIntegrity(const Companion& companion, bool isInserting) {
    // A companion ignores the flag: its present nulls do reach verify, and only absent members are
    // missing.
    return verify(Table::kInfo, companion.toColumns(true), isInserting);
}

// Gives each column an output name made of alias and column, so joined tables with equal column
// names stay apart. For alias t and column id it writes "t"."id" AS "t.id".
template <class Table, class Row, class Companion>
QString TableBase<Table, Row, Companion>::selectColumns() const {
    const QString alias = aliasedName();
    QString s;
    for (const ColumnInfo& c : Table::kColumns) {
        const QString column = c.sqlName.toString();
        if (!s.isEmpty()) s += QStringLiteral(", ");
        s += QLatin1Char('"') + alias + QStringLiteral("\".\"") + column + QStringLiteral("\" AS \"") + alias +
             QLatin1Char('.') + column + QLatin1Char('"');
    }
    return s;
}

}  // namespace sql

// Defines the members of a table declared with SQL_DECLARE_TABLE; use once per table, in one .cpp file.
#define SQL_DEFINE_TABLE(TABLE_, ROW_, COMPANION_)                                                                \
    template class ::sql::TableBase<TABLE_, ROW_, COMPANION_>;                                                   \
    ::sql::Columns ROW_::toColumns(bool omitNulls) const { return ::sql::detail::rowToColumns(*this, omitNulls); } \
    QString ROW_::toString() const { return ::sql::detail::rowToString(*this); }                                  \
    size_t ROW_::hashCode() const { return ::sql::detail::fieldsHash(*this); }                                    \
    ROW_ ROW_::copyWith(const COMPANION_& changes) const { return ::sql::detail::rowCopyWith(*this, changes); }   \
    bool ROW_::operator==(const ROW_& other) const { return this == &other || fields() == other.fields(); }        \
    ::Json ROW_::toJson() const { return ::sql::detail::rowToJson(*this); }                                        \
    ROW_ ROW_::fromJson(const ::Json& json) { return ::sql::detail::rowFromJson<ROW_>(json); }                   \
    ::sql::Columns COMPANION_::toColumns(bool) const { return ::sql::detail::companionToColumns(*this); }         \
    QString COMPANION_::toString() const { return ::sql::detail::companionToString(*this); }                      \
    size_t COMPANION_::hashCode() const {                                                                         \
        return ::sql::detail::combine(::sql::detail::fieldsHash(*this), ::sql::detail::hashOf(rowid));            \
    }                                                                                                             \
    COMPANION_ COMPANION_::copyWith(const COMPANION_& changes) const {                                            \
        return ::sql::detail::companionCopyWith(*this, changes);                                                  \
    }                                                                                                             \
    bool COMPANION_::operator==(const COMPANION_& other) const {                                                  \
        return fields() == other.fields() && rowid == other.rowid;                                                \
    }
