/*
 * Converts single field values between C++, JSON and display text, so the templates that walk a
 * table's fields need no code of their own for it. The readers take the ColumnInfo of the field
 * being read: its field name goes into the RowJsonError they throw, and its type tells a calendar
 * date from a point in time. They test the JSON type before extracting, so a mismatch surfaces as
 * that error and not as one of the JSON library's own.
 */
#include "platform/sql/table_impl.h"

#include <limits>

namespace sql::detail {

QString textOf(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    // Keeps a whole number recognisable as a real: 3.0 formats as "3" and becomes "3.0", while
    // 1e+30 already shows it by its exponent.
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QStringLiteral(".0");
    return s;
}

Json jsonOf(const QString& v) { return v.toStdString(); }
Json jsonOf(qint64 v) { return v; }
Json jsonOf(bool v) { return v; }
Json jsonOf(double v) { return v; }
Json jsonOf(const DateTime& v) { return v.toIso8601().toStdString(); }

void jsonTypeError(const ColumnInfo& c, const QString& problem) {
    throw RowJsonError(RowJsonError::Kind::Type, c.fieldName, problem);
}

namespace {

qint64 jsonInteger(const Json& v, const ColumnInfo& c) {
    // Only JSON integers: 1.0 is a real, and a real in an integer column is refused rather than cut.
    if (!v.is_number_integer()) jsonTypeError(c, QStringLiteral("keine ganze Zahl"));
    // The JSON library keeps large positive integers as unsigned. Without this test
    // 9223372036854775808, one above the qint64 maximum, would turn negative in the conversion
    // below.
    if (v.is_number_unsigned() && v.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        jsonTypeError(c, QStringLiteral("Zahl zu groß"));
    return v.get<qint64>();
}

}  // namespace

void readJson(QString& out, const Json& v, const ColumnInfo& c) {
    if (!v.is_string()) jsonTypeError(c, QStringLiteral("kein Text"));
    out = QString::fromStdString(v.get_ref<const std::string&>());
}

void readJson(qint64& out, const Json& v, const ColumnInfo& c) { out = jsonInteger(v, c); }

void readJson(bool& out, const Json& v, const ColumnInfo& c) {
    if (!v.is_boolean()) jsonTypeError(c, QStringLiteral("kein Wahrheitswert"));
    out = v.get<bool>();
}

void readJson(double& out, const Json& v, const ColumnInfo& c) {
    // Integers pass too, so 3 is read as 3.0; beyond 2^53 such an integer may be rounded to the
    // nearest double.
    if (!v.is_number()) jsonTypeError(c, QStringLiteral("keine Zahl"));
    out = v.get<double>();
}

void readJson(DateTime& out, const Json& v, const ColumnInfo& c) {
    const bool date = c.type == ColumnType::Date;
    if (v.is_number_integer()) {
        const qint64 millis = jsonInteger(v, c);
        // The microsecond limits are scaled down rather than millis scaled up, so the comparison
        // itself cannot overflow.
        if (millis < DateTime::kMinMicros / 1000 || millis > DateTime::kMaxMicros / 1000)
            throw RowJsonError(RowJsonError::Kind::Format, c.fieldName, QStringLiteral("Zeitpunkt außerhalb des Bereichs"));
        out = DateTime::fromMillisecondsSinceEpoch(millis, false);
        // The cut comes after the conversion to local time, so the local day counts: 23:30 UTC on
        // 1 January gives 2 January in a zone one hour ahead.
        if (date) out = out.calendarDay();
    } else {
        // A value that is not a string is passed on as its JSON text, so true reaches the parser
        // as "true" and, when that fails, appears in the Format error.
        const QString text = QString::fromStdString(v.is_string() ? v.get_ref<const std::string&>() : v.dump());
        const std::optional<DateTime> parsed = date ? DateTime::calendarDayOfText(text) : DateTime::parseIso8601(text);
        if (!parsed)
            throw RowJsonError(RowJsonError::Kind::Format, c.fieldName, QStringLiteral("kein ISO-8601-Zeitpunkt: ") + text);
        out = *parsed;
    }
    // Local time before the zones (Berlin until 1893 ran 53 min 28 s ahead of UTC) has no SQL form: refused
    // here, before anything is written.
    if (!out.isUtc() && !out.toSqlText())
        throw RowJsonError(RowJsonError::Kind::Format, c.fieldName,
                           QStringLiteral("Ortszeit mit einem UTC-Versatz ohne ganze Minuten lässt sich nicht speichern: ") +
                               out.toDisplayString());
}

void putJson(Json& object, const ColumnInfo& c, Json value) {
    // emplace leaves an existing key untouched, so the first value put under a field name stays.
    object.emplace(c.fieldName.toString().toStdString(), std::move(value));
}

const Json* jsonField(const Json& object, const ColumnInfo& c) {
    // The returned pointer refers into the object and is good only while the object lives and is
    // not changed.
    const auto it = object.find(c.fieldName.toString().toStdString());
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace sql::detail
