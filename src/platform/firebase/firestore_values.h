#pragma once

// Row JSON <-> the document store's typed values.
//
// Written: null, booleans, integers as "integerValue" text (int64), reals always as "doubleValue"
// (also when whole: 1.0 stays a real, and the codecs refuse a real in an integer column), texts (ISO
// date-times stay texts), arrays and maps. Read back the same way, plus "NaN", "Infinity" and numbers
// written as text ("1.0E300"). "timestampValue" is only used for server times: at the top level of a
// document it is kept apart with its text as received and its microseconds (0 to 9 fraction digits,
// never through QDateTime); anywhere deeper it reads as its text.

#include "platform/json/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// One value of the store's JSON form for a JSON value. Throws std::invalid_argument for a number that
// fits no int64 nor double (never for ordinary row JSON).
Json toFirestoreValue(const Json& value);
// A map of fields ("fields" of a document) for a JSON object.
Json toFirestoreFields(const Json& object);

struct ServerTime {
    QString text;        // exactly as the store sent it, for cursors
    qint64 micros = 0;   // since the Unix epoch
    friend bool operator==(const ServerTime&, const ServerTime&) = default;
};

// "2025-01-02T03:04:05.123456789Z" (0-9 fraction digits, "Z" or an offset) -> microseconds; none when
// malformed.
std::optional<qint64> parseServerTime(const QString& text);
// The store's form of a time in microseconds: "2025-01-02T03:04:05.123456Z".
QString serverTimeText(qint64 micros);

class FirestoreFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A document's fields read back: the plain values, and the top-level timestamps apart. (Not named like the
// sequence print's switches: two classes of one name in one program share their inline members.)
struct FirestoreFields {
    Json values = Json::object();
    QHash<QString, ServerTime> timestamps;
};

// Throws FirestoreFormatError for a value of unknown or malformed kind.
Json fromFirestoreValue(const Json& value, int depth = 0);
FirestoreFields fromFirestoreFields(const Json& fields);

// A field path of an update mask or an order: plain names as they are, others in backticks.
QString fieldPathOf(const QString& name);
