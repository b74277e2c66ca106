/*
 * Converts between plain JSON and Firestore's typed form, where a value is an object whose single
 * key names its type. When writing, toFirestoreValue and toFirestoreFields call each other down
 * nested maps; when reading, fromFirestoreValue recurses with a depth limit. Reading loses types:
 * times, references and bytes come back as plain text, except that fromFirestoreFields sets
 * top-level timestamps apart. A value that cannot be written throws std::invalid_argument, an
 * unreadable one FirestoreFormatError.
 */
#include "platform/firebase/firestore_values.h"

#include "platform/time/date_time.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Bounds the recursion of fromFirestoreValue: a value at depth 32 is still read, one at 33 throws.
constexpr int kMaxDepth = 32;

// JSON has no literal for NaN or infinity and dump() would write null, so these travel as text.
Json doubleValue(double d) {
    if (std::isnan(d)) return Json{{"doubleValue", "NaN"}};
    if (std::isinf(d)) return Json{{"doubleValue", d > 0 ? "Infinity" : "-Infinity"}};
    return Json{{"doubleValue", d}};
}

double readDouble(const Json& v) {
    // Whole numbers are accepted too, as JSON may carry 3.0 as 3.
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const QString text = json::qstr(v);
        if (text == QLatin1String("NaN")) return std::numeric_limits<double>::quiet_NaN();
        if (text == QLatin1String("Infinity")) return std::numeric_limits<double>::infinity();
        if (text == QLatin1String("-Infinity")) return -std::numeric_limits<double>::infinity();
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok) return d;
    }
    throw FirestoreFormatError("doubleValue unlesbar");
}

qint64 readInteger(const Json& v) {
    if (v.is_number_integer()) {
        // is_number_integer is also true for unsigned numbers, and one above the int64 range would
        // turn negative in the conversion below.
        if (v.is_number_unsigned() && v.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            throw FirestoreFormatError("integerValue zu groß");
        return v.get<qint64>();
    }
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = json::qstr(v).toLongLong(&ok);
        if (ok) return n;
    }
    throw FirestoreFormatError("integerValue unlesbar");
}

}  // namespace

Json toFirestoreValue(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return Json{{"nullValue", nullptr}};
    case Json::value_t::boolean: return Json{{"booleanValue", value.get<bool>()}};
    // Integers go as decimal text, since a reader that takes JSON numbers as doubles loses digits
    // above 2^53: 5 becomes {"integerValue": "5"}.
    case Json::value_t::number_integer: return Json{{"integerValue", std::to_string(value.get<qint64>())}};
    // The JSON parser stores non-negative integers as unsigned, so parsed input regularly takes
    // this branch.
    case Json::value_t::number_unsigned: {
        const auto u = value.get<quint64>();
        if (u > quint64(std::numeric_limits<qint64>::max())) throw std::invalid_argument("Ganzzahl über int64");
        return Json{{"integerValue", std::to_string(u)}};
    }
    case Json::value_t::number_float: return doubleValue(value.get<double>());
    case Json::value_t::string: return Json{{"stringValue", value.get<std::string>()}};
    case Json::value_t::array: {
        Json values = Json::array();
        for (const Json& v : value) values.push_back(toFirestoreValue(v));
        return Json{{"arrayValue", Json{{"values", std::move(values)}}}};
    }
    case Json::value_t::object: return Json{{"mapValue", Json{{"fields", toFirestoreFields(value)}}}};
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
    }
    throw std::invalid_argument("Wert ohne Entsprechung im Dokumentspeicher");
}

Json toFirestoreFields(const Json& object) {
    Json fields = Json::object();
    // Keys stay as they are; the quoting of fieldPathOf is for field paths, not for map keys.
    for (const auto& [key, value] : object.items()) fields[key] = toFirestoreValue(value);
    return fields;
}

std::optional<qint64> parseServerTime(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d{1,9}))?(Z|[+-]\\d{2}:\\d{2})$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const auto base = DateTime::parseIso8601(m.captured(1) + m.captured(3));
    if (!base) return std::nullopt;
    QString fraction = m.captured(2);
    qint64 micros = 0;
    // Padding to nine digits and cutting to six gives microseconds, rounded down: 5 becomes
    // 500000000, then 500000; 123456789 becomes 123456.
    if (!fraction.isEmpty()) micros = (fraction + QString(9 - fraction.size(), QLatin1Char('0'))).left(6).toLongLong();
    return base->microsecondsSinceEpoch() + micros;
}

QString serverTimeText(qint64 micros) {
    const DateTime t = DateTime::fromMicrosecondsSinceEpoch(micros, true);
    QString text = t.toIso8601();  // "...SS.mmm[uuu]Z"
    text.chop(1);
    // Relies on the dot and the trailing Z shown above. Padding gives six digits whether three or
    // six came out: .250 becomes .250000.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString fraction = text.mid(dot + 1);
    fraction = (fraction + QStringLiteral("000000")).left(6);
    return text.left(dot + 1) + fraction + QLatin1Char('Z');
}

Json fromFirestoreValue(const Json& value, int depth) {
    if (depth > kMaxDepth) throw FirestoreFormatError("Wert zu tief geschachtelt");
    if (!value.is_object() || value.size() != 1) throw FirestoreFormatError("Wert ohne eindeutige Art");
    const auto first = value.begin();
    const std::string& kind = first.key();
    const Json& v = first.value();
    if (kind == "nullValue") return nullptr;
    if (kind == "booleanValue") {
        if (!v.is_boolean()) throw FirestoreFormatError("booleanValue unlesbar");
        return v.get<bool>();
    }
    if (kind == "integerValue") return readInteger(v);
    if (kind == "doubleValue") return readDouble(v);
    // Nested timestamps end here as plain text; written back through toFirestoreValue they would
    // become a stringValue.
    if (kind == "stringValue" || kind == "timestampValue" || kind == "referenceValue" || kind == "bytesValue") {
        if (!v.is_string()) throw FirestoreFormatError("Text unlesbar");
        return v.get<std::string>();
    }
    if (kind == "arrayValue") {
        if (!v.is_object()) throw FirestoreFormatError("arrayValue unlesbar");
        Json out = Json::array();
        const auto values = v.find("values");
        // A missing list means an empty array, not an error; missing fields of a map are treated
        // likewise below.
        if (values != v.end()) {
            if (!values->is_array()) throw FirestoreFormatError("arrayValue unlesbar");
            for (const Json& element : *values) out.push_back(fromFirestoreValue(element, depth + 1));
        }
        return out;
    }
    if (kind == "mapValue") {
        if (!v.is_object()) throw FirestoreFormatError("mapValue unlesbar");
        Json out = Json::object();
        const auto fields = v.find("fields");
        if (fields != v.end()) {
            if (!fields->is_object()) throw FirestoreFormatError("mapValue unlesbar");
            for (const auto& [key, element] : fields->items()) out[key] = fromFirestoreValue(element, depth + 1);
        }
        return out;
    }
    // Passed on as the raw object; toFirestoreValue would write it back as a map, not as a point.
    if (kind == "geoPointValue") return v;
    throw FirestoreFormatError("Unbekannte Art eines Werts");
}

FirestoreFields fromFirestoreFields(const Json& fields) {
    FirestoreFields out;
    if (fields.is_null()) return out;
    if (!fields.is_object()) throw FirestoreFormatError("fields ist keine Abbildung");
    for (const auto& [key, value] : fields.items()) {
        // Top-level timestamps go to out.timestamps and do not appear in out.values. The text is
        // kept beside the microseconds because parsing drops the last three of nine fraction
        // digits.
        if (value.is_object() && value.size() == 1 && value.contains("timestampValue")) {
            const Json& t = value["timestampValue"];
            if (!t.is_string()) throw FirestoreFormatError("timestampValue unlesbar");
            const QString text = json::qstr(t);
            const auto micros = parseServerTime(text);
            if (!micros) throw FirestoreFormatError("timestampValue unlesbar");
            out.timestamps.insert(QString::fromStdString(key), {text, *micros});
            continue;
        }
        out.values[key] = fromFirestoreValue(value);
    }
    return out;
}

QString fieldPathOf(const QString& name) {
    // Letters outside ASCII, such as ä, and a leading digit are not plain and force quoting.
    const auto plain = [](QChar c, bool first) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || (!first && u >= '0' && u <= '9');
    };
    bool simple = !name.isEmpty();
    for (qsizetype i = 0; simple && i < name.size(); ++i) simple = plain(name[i], i == 0);
    if (simple) return name;
    QString escaped = name;
    // Backslashes are doubled first; the other way round, those added before backticks would be
    // doubled too. Quoted, a.b is one field name and not the field b inside the map a.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('`'), QStringLiteral("\\`"));
    return QLatin1Char('`') + escaped + QLatin1Char('`');
}
