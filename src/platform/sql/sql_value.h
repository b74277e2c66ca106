#pragma once

#include "platform/time/date_time.h"

#include <QByteArray>
#include <QString>

#include <concepts>
#include <optional>
#include <variant>

namespace sql {

// One raw SQLite value: NULL, a 64-bit integer, a real, text or a blob.
// Booleans are stored as 1 and 0, date-times as their SQL text (see DateTime::toSqlText).
class SqlValue {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(std::nullopt_t) {}
    SqlValue(bool b) : v_(qint64(b ? 1 : 0)) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    SqlValue(I i) : v_(qint64(i)) {}
    template <std::floating_point F>
    SqlValue(F f) : v_(double(f)) {}
    SqlValue(QString s) : v_(std::move(s)) {}
    SqlValue(const char16_t* s) : v_(QString::fromUtf16(s)) {}
    SqlValue(QByteArray blob) : v_(std::move(blob)) {}
    // The SQL text form; throws std::invalid_argument for a local time whose offset is no whole minute.
    SqlValue(const DateTime& d);
    template <class T>
    SqlValue(const std::optional<T>& o) {
        if (o) *this = SqlValue(*o);
    }

    Kind kind() const { return Kind(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Plain accessors; they expect the matching kind (checked with an exception).
    qint64 integer() const;
    double real() const;
    const QString& text() const;
    QString takeText() &&;
    const QByteArray& blob() const;

    // Text of the value as SQLite would give it (NULL gives "NULL").
    QString toString() const;

    friend bool operator==(const SqlValue&, const SqlValue&) = default;

private:
    std::variant<std::monostate, qint64, double, QString, QByteArray> v_;
};

}  // namespace sql
