#pragma once

// Tables declared once: an X-macro lists a table's columns, and SQL_DECLARE_TABLE derives from it the
// table class (description, map, validateIntegrity), the row struct and the companion struct.
// The heavy generic code lives in table_impl.h and is instantiated once per table by SQL_DEFINE_TABLE.
//
// A column entry reads  C(field, "sql_name", Type, Null|NotNull, default literal or nullptr, referenced table or nullptr)
// for example           C(fachId, "fach_id", Text, NotNull, nullptr, "faecher").

#include "platform/sql/sql_value.h"
#include "platform/time/date_time.h"

#include <QString>
#include <QStringView>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace sql {

class ResultRow;

// Date: a calendar date held as a UTC midnight (a date-time field). Whatever zone the field's value is in, the
// year, month and day it shows there are written as that day's UTC midnight; reading (map, JSON, and
// ResultRow::calendarDate for joins) takes the day a stored text writes, also from an older text with an
// offset. So one date always has one stored text and reads back as the day it was given.
enum class ColumnType { Text, Integer, Colour, Bool, DateTime, Real, Date };
enum class Nullability { NotNull, Null };

struct ColumnInfo {
    QStringView sqlName;    // "updated_at"
    QStringView fieldName;  // "updatedAt": the label of integrity failures, text forms and JSON keys
    ColumnType type;
    bool nullable;
    const char* defaultSql;  // SQL literal ("''", "0", "0.5") or nullptr
    const char* references;  // referenced table (by its id) or nullptr

    // An insert must give a value: NOT NULL without a default.
    constexpr bool required() const { return !nullable && !defaultSql; }
    // The column clause of CREATE TABLE and ADD COLUMN, e.g. "geplant" INTEGER NOT NULL DEFAULT 0 CHECK ("geplant" IN (0, 1)).
    QString definition() const;
};

struct TableInfo {
    QStringView name;            // SQL name
    QStringView rowClass;        // "KlasseRow": the text form of rows
    QStringView companionClass;  // "KlassenCompanion"
    std::span<const ColumnInfo> columns;
    std::span<const char* const> constraints;  // table constraints after the primary key

    // The primary key is always the first column ("id", or "key" for the sync bookkeeping).
    const ColumnInfo& primaryKey() const { return columns.front(); }
    int indexOf(QStringView sqlName) const;
    // CREATE TABLE IF NOT EXISTS "t" (<column clauses>, PRIMARY KEY ("id")[, <constraints>]);
    QString createStatement() const;
    QString nameAsQString() const;
};

// Present/absent value of a companion member. For a nullable column T is std::optional<U>, so a
// present null (Value(std::nullopt)) differs from an absent value (Value()).
template <class T>
class Value {
public:
    Value() = default;
    template <class U>
        requires(std::constructible_from<T, U &&> && !std::same_as<std::remove_cvref_t<U>, Value>)
    Value(U&& v) : v_(std::in_place, std::forward<U>(v)) {}

    static Value absent() { return {}; }
    bool present() const { return v_.has_value(); }
    const T& value() const {
        if (!v_) throw std::logic_error("Value ist nicht gesetzt");
        return *v_;
    }

    friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

private:
    std::optional<T> v_;
};

// A row's JSON form could not be read: a value missing (or null) where the column is NOT NULL, or of the
// wrong JSON kind (Type), or a date-time text that is no ISO-8601 (Format). Nothing is built.
class RowJsonError : public std::runtime_error {
public:
    enum class Kind { Type, Format };
    RowJsonError(Kind kind, QStringView field, const QString& problem);
    Kind kind() const { return kind_; }
    const QString& field() const { return field_; }

private:
    Kind kind_;
    QString field_;
};

// One entry of the mapping from SQL column name to value that rows and companions give for a write.
struct ColumnValue {
    QStringView name;
    SqlValue value;
};
using Columns = std::vector<ColumnValue>;
const SqlValue* findColumn(const Columns& columns, QStringView sqlName);

struct VerificationFailure {
    QString label;
    QString reason;
    friend bool operator==(const VerificationFailure&, const VerificationFailure&) = default;
};

// The outcome of the check before a write: failures under column labels, in column order.
class VerificationResult {
public:
    static const QString kMissingReason;
    static const QString kNotNullableReason;

    bool isValid() const { return failures_.empty(); }
    const std::vector<VerificationFailure>& failures() const { return failures_; }
    void addMissing(QStringView label);
    void addNullInNotNullable(QStringView label);

private:
    std::vector<VerificationFailure> failures_;
};

// Present columns are checked (NULL where NOT NULL fails); on insert, required columns not present are missing.
VerificationResult verify(const TableInfo& table, const Columns& columns, bool isInserting);

template <ColumnType>
struct FieldOf;
template <>
struct FieldOf<ColumnType::Text> { using type = QString; };
template <>
struct FieldOf<ColumnType::Integer> { using type = qint64; };
template <>
struct FieldOf<ColumnType::Colour> { using type = qint64; };
template <>
struct FieldOf<ColumnType::Bool> { using type = bool; };
template <>
struct FieldOf<ColumnType::DateTime> { using type = DateTime; };
template <>
struct FieldOf<ColumnType::Real> { using type = double; };
template <>
struct FieldOf<ColumnType::Date> { using type = DateTime; };

// The row field type of a column: nullable columns give std::optional.
template <ColumnType type, Nullability n>
using FieldT = std::conditional_t<n == Nullability::Null, std::optional<typename FieldOf<type>::type>,
                                  typename FieldOf<type>::type>;

namespace detail {

// The value of a SQL default literal: '...' text (with '' for a quote), an integer, 0/1 or a real.
QString textOfSqlLiteral(const char* literal);
constexpr double numberOfSqlLiteral(const char* s) {
    const bool negative = *s == '-';
    if (negative) ++s;
    double value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) value = value * 10 + (*s - '0');
    if (*s == '.')
        for (double scale = 0.1; *++s >= '0' && *s <= '9'; scale /= 10) value += (*s - '0') * scale;
    return negative ? -value : value;
}
template <class T>
T fieldDefault(std::nullptr_t) {
    return T{};
}
template <class T>
T fieldDefault(const char* literal) {
    if constexpr (std::is_same_v<T, QString>)
        return textOfSqlLiteral(literal);
    else if constexpr (std::is_same_v<T, bool>)
        return numberOfSqlLiteral(literal) != 0;
    else if constexpr (std::is_same_v<T, qint64>)
        return qint64(numberOfSqlLiteral(literal));
    else if constexpr (std::is_same_v<T, double>)
        return numberOfSqlLiteral(literal);
    else
        return T(fieldDefault<typename T::value_type>(literal));  // a nullable column with a default
}

struct EndOfFields {};
inline EndOfFields endOfFields;

// std::tie of all arguments but the last (the macros end their comma-terminated lists with endOfFields).
// Owner is the row or companion type: it makes the call in their fields() dependent, so that fields(), a
// member template, is compiled only in the files that call it. Compiled in every file that includes the
// tables, the tuples of all tables cost each of them several seconds.
template <class Owner, class... A>
auto tieFields(A&... a) {
    auto all = std::tie(a...);
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::tie(std::get<I>(all)...);
    }(std::make_index_sequence<sizeof...(A) - 1>());
}

template <class Table>
constexpr std::size_t requiredCount() {
    std::size_t n = 0;
    for (const auto& c : Table::kColumns) n += c.required() ? 1 : 0;
    return n;
}

template <class Table>
constexpr auto requiredIndices() {
    std::array<std::size_t, requiredCount<Table>()> out{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < std::size(Table::kColumns); ++i)
        if (Table::kColumns[i].required()) out[n++] = i;
    return out;
}

template <class Table, class = std::make_index_sequence<requiredCount<Table>()>>
struct RequiredSeq;
template <class Table, std::size_t... J>
struct RequiredSeq<Table, std::index_sequence<J...>> {
    using type = std::index_sequence<requiredIndices<Table>()[J]...>;
};

template <class Table, std::size_t I>
using PlainField = typename FieldOf<Table::kColumns[I].type>::type;

}  // namespace detail

// A table whose rows have a fixed id (the settings row, the profile row) specialises this with static
// `make` overloads; they then stand beside the generic insert form: EinstellungenCompanion::insert(now).
// The specialisation comes before SQL_DECLARE_TABLE of its table (forward-declaring the table and the
// companion): declaring the companion instantiates InsertShortcut<Table>.
template <class Table>
struct InsertShortcut {};

// The companion's `insert` form: the required columns as plain leading arguments, then the rest as a companion.
//   KlassenCompanion::insert(id, now, {.title = u"5a"_s})
template <class Table, class Companion, class Seq = typename detail::RequiredSeq<Table>::type>
struct InsertForm;
template <class Table, class Companion, std::size_t... R>
struct InsertForm<Table, Companion, std::index_sequence<R...>> {
    Companion operator()(detail::PlainField<Table, R>... required, Companion rest = {}) const {
        auto fields = rest.fields();
        ((std::get<R>(fields) = std::move(required)), ...);
        return rest;
    }
    template <class... A>
        requires requires(A&&... a) { InsertShortcut<Table>::make(std::forward<A>(a)...); }
    Companion operator()(A&&... a) const {
        return InsertShortcut<Table>::make(std::forward<A>(a)...);
    }
};

// The table class: description of the table to the query layer. Stateless but for an optional alias.
template <class Table, class Row, class Companion>
class TableBase {
public:
    using RowType = Row;
    using CompanionType = Companion;

    TableBase() = default;
    explicit TableBase(QString alias) : alias_(std::move(alias)) {}

    static const TableInfo& info() { return Table::kInfo; }
    static QString actualTableName() { return Table::kInfo.nameAsQString(); }
    QString aliasedName() const { return alias_.isEmpty() ? actualTableName() : alias_; }
    Table createAlias(QString alias) const { return Table(std::move(alias)); }
    static std::span<const ColumnInfo> columns() { return Table::kInfo.columns; }
    static const ColumnInfo& primaryKey() { return Table::kInfo.primaryKey(); }
    static QString createTableStatement() { return Table::kInfo.createStatement(); }

    // Reads every column under its SQL name (preceded by tablePrefix and "." when given); fails with
    // MappingError when a NOT NULL column is NULL or missing, or a value cannot be converted.
    static Row map(const ResultRow& row, QStringView tablePrefix = {});
    // For outer joins: no row when every column of this table is NULL.
    static std::optional<Row> mapOptional(const ResultRow& row, QStringView tablePrefix);
    static VerificationResult validateIntegrity(const Row& row, bool isInserting = false);
    static VerificationResult validateIntegrity(const Companion& companion, bool isInserting = false);
    // The select list of a join: "a"."id" AS "a.id", ... under aliasedName(), read back with map(row, aliasedName()).
    QString selectColumns() const;

private:
    QString alias_;
};

}  // namespace sql

#define SQL_COLUMN_INFO(field, sqlName, type, nullability, defaultSql, references)                       \
    ::sql::ColumnInfo{u"" sqlName, u"" #field, ::sql::ColumnType::type,                                   \
                      ::sql::Nullability::nullability == ::sql::Nullability::Null, defaultSql, references},
// A row field starts at its column's SQL default, so a row built in code (EinstellungenRow{.id = ...}) reads
// like one the database filled in.
#define SQL_ROW_FIELD(field, sqlName, type, nullability, defaultSql, references)         \
    ::sql::FieldT<::sql::ColumnType::type, ::sql::Nullability::nullability> field =      \
        ::sql::detail::fieldDefault<::sql::FieldT<::sql::ColumnType::type, ::sql::Nullability::nullability>>(defaultSql);
#define SQL_COMPANION_FIELD(field, sqlName, type, nullability, ...) \
    ::sql::Value<::sql::FieldT<::sql::ColumnType::type, ::sql::Nullability::nullability>> field{};
#define SQL_FIELD_NAME(field, ...) field,

// Declares TABLE_ (table class), ROW_ and COMPANION_ from the column list COLUMNS_; further arguments are
// table constraints written after the primary key.
#define SQL_DECLARE_TABLE(TABLE_, sqlName, ROW_, COMPANION_, COLUMNS_, ...)                                  \
    struct ROW_;                                                                                            \
    struct COMPANION_;                                                                                      \
    class TABLE_ : public ::sql::TableBase<TABLE_, ROW_, COMPANION_> {                                      \
    public:                                                                                                 \
        static constexpr ::sql::ColumnInfo kColumns[] = {COLUMNS_(SQL_COLUMN_INFO)};                        \
        static constexpr const char* kConstraints[] = {__VA_ARGS__ __VA_OPT__(, ) nullptr};                 \
        static constexpr ::sql::TableInfo kInfo{u"" sqlName, u"" #ROW_, u"" #COMPANION_, kColumns,           \
                                                {kConstraints, std::size(kConstraints) - 1}};               \
        using TableBase::TableBase;                                                                         \
    };                                                                                                      \
    struct ROW_ {                                                                                           \
        using Table = TABLE_;                                                                               \
        COLUMNS_(SQL_ROW_FIELD)                                                                             \
        template <class Self = ROW_>                                                                        \
        auto fields() { return ::sql::detail::tieFields<Self>(COLUMNS_(SQL_FIELD_NAME)::sql::detail::endOfFields); } \
        template <class Self = ROW_>                                                                        \
        auto fields() const {                                                                               \
            return ::sql::detail::tieFields<Self>(COLUMNS_(SQL_FIELD_NAME)::sql::detail::endOfFields);      \
        }                                                                                                   \
        /* SQL column name -> value in column order; with omitNulls a null nullable field gives no entry */ \
        ::sql::Columns toColumns(bool omitNulls = false) const;                                            \
        QString toString() const;                                                                           \
        size_t hashCode() const;                                                                            \
        /* Present members of the companion replace fields; a present null clears a nullable field */      \
        ROW_ copyWith(const COMPANION_& changes) const;                                                     \
        bool operator==(const ROW_& other) const;                                                           \
        /* JSON object: field names as keys in column order, every key written; date-times as ISO-8601 */  \
        ::nlohmann::ordered_json toJson() const;                                                            \
        /* Missing keys read as null; throws RowJsonError for a NOT NULL field without value or a wrong */ \
        /* kind; keys that name no column are ignored */                                                    \
        static ROW_ fromJson(const ::nlohmann::ordered_json& json);                                         \
    };                                                                                                      \
    struct COMPANION_ {                                                                                     \
        using Table = TABLE_;                                                                               \
        using RowType = ROW_;                                                                               \
        COLUMNS_(SQL_COMPANION_FIELD)                                                                       \
        ::sql::Value<qint64> rowid{};                                                                       \
        template <class Self = COMPANION_>                                                                  \
        auto fields() { return ::sql::detail::tieFields<Self>(COLUMNS_(SQL_FIELD_NAME)::sql::detail::endOfFields); } \
        template <class Self = COMPANION_>                                                                  \
        auto fields() const {                                                                               \
            return ::sql::detail::tieFields<Self>(COLUMNS_(SQL_FIELD_NAME)::sql::detail::endOfFields);      \
        }                                                                                                   \
        static constexpr ::sql::InsertForm<TABLE_, COMPANION_> insert{};                                    \
        /* One entry per present member (a present null gives NULL); omitNulls plays no part */            \
        ::sql::Columns toColumns(bool omitNulls = true) const;                                             \
        QString toString() const;                                                                           \
        size_t hashCode() const;                                                                            \
        COMPANION_ copyWith(const COMPANION_& changes) const;                                               \
        bool operator==(const COMPANION_& other) const;                                                     \
    };                                                                                                      \
    inline size_t qHash(const ROW_& r, size_t seed = 0) { return r.hashCode() ^ seed; }                      \
    inline size_t qHash(const COMPANION_& c, size_t seed = 0) { return c.hashCode() ^ seed; }                \
    template <>                                                                                             \
    struct std::hash<ROW_> {                                                                                \
        size_t operator()(const ROW_& r) const noexcept { return r.hashCode(); }                            \
    };                                                                                                      \
    extern template class ::sql::TableBase<TABLE_, ROW_, COMPANION_>;
