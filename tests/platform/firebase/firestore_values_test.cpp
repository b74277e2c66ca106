/*
 * Pins the translation between row JSON and the document store's typed values in both directions,
 * and the rules around it: server times, document ids, field paths, error codes and the choice of
 * endpoints. Values go out through toFirestoreFields and come back through fromFirestoreFields,
 * which keeps timestamps apart from the plain values. The tests work on literals, start no server
 * and share no state, so they can run in any order. Most are tables of cases that print the input
 * when a case fails.
 */
#include "platform/firebase/firebase_error.h"
#include "platform/firebase/firebase_settings.h"
#include "platform/firebase/firestore_client.h"
#include "platform/firebase/firestore_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

Json parse(const char* text) { return Json::parse(text); }

}  // namespace

// Row JSON goes out typed as the store wants it and comes back as the same JSON, kinds included.
TEST(FirestoreValues, RowJsonRoundTripsExactly) {
    // The values sit at the edges of the conversion: the largest 64-bit integer, a float without a
    // fraction, text beyond ASCII, and a string that looks like a time but must stay a string.
    const Json row = parse(R"({"id": "a", "n": 9223372036854775807, "neg": -5, "x": 1.0, "y": 0.25, "t": "Grüße 😀",
                              "none": null, "on": true, "at": "2025-03-10T07:30:00.123", "list": [1, "b"], "map": {"k": 2.5}})");
    const Json fields = toFirestoreFields(row);
    // Integers travel as text, since 9223372036854775807 is far above 2^53 and would lose digits
    // in a reader that takes numbers as doubles.
    EXPECT_EQ(fields["n"], parse(R"({"integerValue": "9223372036854775807"})"));
    EXPECT_EQ(fields["x"], parse(R"({"doubleValue": 1.0})"));
    // The comparison above cannot tell 1.0 from 1, because Json compares numbers by value across
    // kinds. The kind needs a check of its own, here and after the way back.
    EXPECT_TRUE(fields["x"]["doubleValue"].is_number_float());
    EXPECT_EQ(fields["at"], parse(R"({"stringValue": "2025-03-10T07:30:00.123"})"));
    EXPECT_EQ(fields["none"], parse(R"({"nullValue": null})"));

    // The detour through dump and parse takes the fields through real text, where a float written
    // as "1" would come back as an integer.
    const FirestoreFields back = fromFirestoreFields(Json::parse(fields.dump()));
    EXPECT_EQ(back.values, row);
    EXPECT_TRUE(back.values["x"].is_number_float());
    EXPECT_TRUE(back.values["n"].is_number_integer());
    // "at" went out as a stringValue, so it must not turn up among the timestamps.
    EXPECT_TRUE(back.timestamps.isEmpty());
}

TEST(FirestoreValues, ReadsTheStoresOtherSpellings) {
    struct Case {
        const char* value;
        Json expected;
    };
    // Numbers are accepted both as text and as JSON numbers. An arrayValue without "values" and a
    // mapValue without "fields" are empty containers, not errors.
    const std::vector<Case> cases = {
        {R"({"integerValue": "-12"})", -12},
        {R"({"integerValue": 7})", 7},
        {R"({"doubleValue": "1.0E300"})", 1.0e300},
        {R"({"doubleValue": 1.0E300})", 1.0e300},
        {R"({"doubleValue": "Infinity"})", std::numeric_limits<double>::infinity()},
        {R"({"arrayValue": {}})", Json::array()},
        {R"({"mapValue": {}})", Json::object()},
    };
    for (const auto& c : cases) EXPECT_EQ(fromFirestoreValue(parse(c.value)), c.expected) << c.value;
    // NaN is unequal to itself, so it cannot stand in the table above. JSON has no literal for it
    // either, hence the text form in both directions.
    EXPECT_TRUE(std::isnan(fromFirestoreValue(parse(R"({"doubleValue": "NaN"})")).get<double>()));
    EXPECT_EQ(toFirestoreValue(std::numeric_limits<double>::quiet_NaN()), parse(R"({"doubleValue": "NaN"})"));

    // In order: text that is no number, an unknown kind, a payload of the wrong type, a value that
    // is no object, and two kinds in one value.
    for (const char* bad : {R"({"integerValue": "x"})", R"({"strange": 1})", R"({"stringValue": 3})", R"(5)",
                            R"({"integerValue": "1", "stringValue": "a"})"})
        EXPECT_THROW(fromFirestoreValue(parse(bad)), FirestoreFormatError) << bad;
}

// Server times: 0 to 9 fraction digits, into microseconds (truncated), with "Z" or an offset.
TEST(FirestoreValues, ServerTimesReadToTheMicrosecond) {
    const qint64 base = 1'733'000'000LL * 1'000'000;  // 2024-11-30T20:53:20Z
    struct Case {
        const char* text;
        std::optional<qint64> micros;
    };
    // The digits ".123456789" end as 123'456, where rounding would give 123'457. With "+01:00",
    // 21:53:20.000001 is one hour earlier in UTC, so base + 1. A tenth digit, a space for the "T"
    // or a missing zone gives no value.
    const std::vector<Case> cases = {
        {"2024-11-30T20:53:20Z", base},
        {"2024-11-30T20:53:20.5Z", base + 500'000},
        {"2024-11-30T20:53:20.961Z", base + 961'000},
        {"2024-11-30T20:53:20.123456Z", base + 123'456},
        {"2024-11-30T20:53:20.123456789Z", base + 123'456},
        {"2024-11-30T21:53:20.000001+01:00", base + 1},
        {"2024-11-30T20:53:20.1234567890Z", std::nullopt},
        {"2024-11-30 20:53:20Z", std::nullopt},
        {"2024-11-30T20:53:20", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseServerTime(QString::fromLatin1(c.text)), c.micros) << c.text;
    // The fraction is padded to six digits, so 961'000 microseconds become ".961000", and 7 must
    // keep its leading zeros to read back as 7.
    EXPECT_EQ(serverTimeText(base + 961'000), QStringLiteral("2024-11-30T20:53:20.961000Z"));
    EXPECT_EQ(parseServerTime(serverTimeText(base + 7)), base + 7);

    // A timestampValue leaves the row values and goes to timestamps, with the store's own text
    // kept beside the microseconds.
    const FirestoreFields f = fromFirestoreFields(parse(R"({"_serverUpdatedAt": {"timestampValue": "2024-11-30T20:53:20.961Z"}, "a": {"integerValue": "1"}})"));
    EXPECT_EQ(f.timestamps.value(QStringLiteral("_serverUpdatedAt")), (ServerTime{QStringLiteral("2024-11-30T20:53:20.961Z"), base + 961'000}));
    EXPECT_EQ(f.values, parse(R"({"a": 1})"));
}

TEST(FirestoreValues, DocumentIdsAndFieldPaths) {
    // "__a" passes because only a name with double underscores at both ends is refused.
    for (const QString& ok : {QStringLiteral("a"), QStringLiteral("wochenplan-2025-03_tag2"), QStringLiteral("_x_"),
                              QStringLiteral("__a"), QString(1500, QLatin1Char('x')), QStringLiteral("ä ö")})
        EXPECT_TRUE(isValidDocumentId(ok)) << ok.left(20).toStdString();
    // The limit of 1500 counts UTF-8 bytes, not characters: 751 times "ä" is 1502 bytes and
    // refused, though 1500 times "x" passes.
    for (const QString& bad : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                               QStringLiteral("__id__"), QString(1501, QLatin1Char('x')), QString(751, QChar(0xE4))})
        EXPECT_FALSE(isValidDocumentId(bad)) << bad.left(20).toStdString();
    // Slashes stay as separators between segments. The percent sign itself is encoded too, or the
    // text would decode to something else.
    EXPECT_EQ(encodedPath(QStringLiteral("users/a b/t/x?y#z%")), QStringLiteral("users/a%20b/t/x%3Fy%23z%25"));
    EXPECT_EQ(fieldPathOf(QStringLiteral("updatedAt")), QStringLiteral("updatedAt"));
    // A name with other characters, such as a hyphen, is put in backticks, and a backtick inside
    // gets a backslash; the doubled backslash here is one in the result.
    EXPECT_EQ(fieldPathOf(QStringLiteral("a-b`c")), QStringLiteral("`a-b\\`c`"));
}

TEST(FirebaseErrors, CodesComeFromTheStatusNeverFromTheMessage) {
    struct Case {
        int http;
        const char* body;
        const char* code;
        const char* message;
    };
    // A usable status in the body decides, even inside an array: FAILED_PRECONDITION wins over
    // what 400 alone would say. With an empty body, an HTML page or an unusable status, the HTTP
    // number gives the code and the message stays empty.
    const std::vector<Case> cases = {
        {403, R"({"error":{"code":403,"message":"false for 'list'","status":"PERMISSION_DENIED"}})", "permission-denied", "false for 'list'"},
        {409, R"({"error":{"code":409,"message":"entity already exists","status":"ALREADY_EXISTS"}})", "already-exists", "entity already exists"},
        {400, R"([{"error":{"code":400,"message":"x","status":"FAILED_PRECONDITION"}}])", "failed-precondition", "x"},
        {401, "", "unauthenticated", ""},
        {503, "<html>down</html>", "unavailable", ""},
        {500, R"({"error":{"status":"not a status"}})", "internal", ""},
    };
    for (const auto& c : cases) {
        const FirebaseError e = FirebaseError::fromResponse(c.http, QByteArray(c.body));
        EXPECT_EQ(e.code(), QString::fromLatin1(c.code)) << c.body;
        EXPECT_EQ(e.message(), QString::fromLatin1(c.message)) << c.body;
    }
    EXPECT_EQ(FirebaseError(QStringLiteral("unavailable"), QStringLiteral("weg")).toString(), QStringLiteral("unavailable weg"));
}

// The start checks the options; with both emulator variables a "demo-" project suffices.
TEST(FirebaseSettings, EndpointsFromOptionsAndEmulatorVariables) {
    // Built by hand and empty, so emulator variables set on the machine that runs the test have no
    // influence.
    QProcessEnvironment none;
    QProcessEnvironment emulators;
    emulators.insert(QStringLiteral("FIREBASE_AUTH_EMULATOR_HOST"), QStringLiteral("127.0.0.1:9099"));
    emulators.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), QStringLiteral("127.0.0.1:8080"));
    // 4 + 35 = 39 characters, a key whose form the check accepts.
    const QString key = QStringLiteral("AIza") + QString(35, QLatin1Char('k'));
    const FirebaseOptions full{key, QStringLiteral("1:2:web:3"), QStringLiteral("2"), QStringLiteral("mirvo-prod"),
                               QStringLiteral("mirvo-prod.firebaseapp.com"), QStringLiteral("mirvo-prod.appspot.com")};

    const auto empty = firebaseEndpoints({}, none);
    EXPECT_FALSE(empty.endpoints);
    EXPECT_TRUE(empty.error.contains(QStringLiteral("Projekt-ID")));

    const auto demo = firebaseEndpoints({.projectId = QStringLiteral("demo-x")}, emulators);
    ASSERT_TRUE(demo.endpoints);
    EXPECT_EQ(demo.endpoints->store, QUrl(QStringLiteral("http://127.0.0.1:8080")));
    // The emulator expects the service's public host name as the first part of the path.
    EXPECT_EQ(demo.endpoints->accountService, QUrl(QStringLiteral("http://127.0.0.1:9099/identitytoolkit.googleapis.com")));
    EXPECT_EQ(demo.endpoints->documentsUrl().toString(),
              QStringLiteral("http://127.0.0.1:8080/v1/projects/demo-x/databases/(default)/documents"));
    // Neither half suffices alone: a "demo-" project without the emulators is refused, and so is
    // another project with them when its remaining options are empty.
    EXPECT_FALSE(firebaseEndpoints({.projectId = QStringLiteral("demo-x")}, none).endpoints);
    EXPECT_FALSE(firebaseEndpoints({.projectId = QStringLiteral("echt")}, emulators).endpoints);

    const auto prod = firebaseEndpoints(full, none);
    ASSERT_TRUE(prod.endpoints);
    EXPECT_EQ(prod.endpoints->store, QUrl(QStringLiteral("https://firestore.googleapis.com")));
    FirebaseOptions shortKey = full;
    shortKey.apiKey = QStringLiteral("AIza-too-short");
    const auto refused = firebaseEndpoints(shortKey, none);
    EXPECT_FALSE(refused.endpoints);
    // The error text may be shown or logged, so it must not repeat the key it refuses.
    EXPECT_FALSE(refused.error.contains(shortKey.apiKey));
    // An emulator address is a host with a port: user information or a missing port makes it
    // invalid.
    EXPECT_FALSE(emulatorUrl(QStringLiteral("user@host:1")).isValid());
    EXPECT_FALSE(emulatorUrl(QStringLiteral("host")).isValid());
}
