/*
 * Runs the remote store against the emulators and checks what callers rely on: batch and page
 * sizes, merging writes, exact values, access rules, keepNewer and complete deletion. Rows go up
 * with put and come back through changedSince, which filters and orders by server time. Where a
 * test needs documents that put would not produce, it commits them through a client of its own on
 * the same account. Each test gets a fresh account from the fixture, so counts and contents start
 * from nothing.
 */
#include "backend_fixture.h"

#include "await.h"
#include "platform/firebase/firebase_error.h"

#include <QHash>

namespace {

// Members of extra are assigned last and may replace the id or the time. The default time is the
// same for every row, so tests about newer and older rows must set their own.
Json row(const QString& id, Json extra = Json::object()) {
    Json r = Json::object();
    r["id"] = id.toStdString();
    r["updatedAt"] = "2025-03-10T07:30:00.000";
    for (const auto& [k, v] : extra.items()) r[k] = v;
    return r;
}

// Numbers are padded to four digits, r0000 to r0999 for 1000 rows, so ids are distinct and sort as
// text in the order of their numbers.
QList<Json> rows(int n, const QString& prefix = QStringLiteral("r")) {
    QList<Json> out;
    for (int i = 0; i < n; ++i) out << row(QStringLiteral("%1%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0')));
    return out;
}

// The same members with the same values, in any order (the store keeps its own order of fields).
::testing::AssertionResult sameMembers(const Json& a, const Json& b) {
    // Parsing into nlohmann::json sorts the keys, which removes the order of members from the
    // comparison. Its equality treats 1 and 1.0 as equal, so kinds of number need a check of their
    // own.
    if (nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b.dump())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.dump() << " != " << b.dump();
}

// An empty result means that f ran through. Exceptions of other types are not caught and fail the
// test.
QString codeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const FirebaseError& e) {
        return e.code();
    }
    return {};
}

}  // namespace

// Batches of 400 and pages of 500: 401 rows cost two commits; 1000 documents are read 500, 500 and
// an empty page; every document comes once, in server-time order.
TEST_F(BackendTest, WritesInBatchesAndReadsInPages) {
    await(store->put(account->uid(), QStringLiteral("klassen"), rows(401), PutMode::overwrite), 60'000);
    EXPECT_EQ(store->counts().commits, 2);

    await(store->put(account->uid(), QStringLiteral("stunden"), rows(1000), PutMode::overwrite), 60'000);
    // 1000 rows take three commits of 400, 400 and 200, on top of the two before.
    EXPECT_EQ(store->counts().commits, 5);
    const int pagesBefore = store->counts().pages;
    const RemoteChanges all = await(store->changedSince(account->uid(), QStringLiteral("stunden"), std::nullopt), 60'000);
    // The second page is full, so only a third, empty one shows that the end is reached.
    EXPECT_EQ(store->counts().pages - pagesBefore, 3);
    ASSERT_EQ(all.rows.size(), 1000);
    QSet<QString> ids;
    for (qsizetype i = 0; i < all.rows.size(); ++i) {
        ids.insert(json::qstr(all.rows[i].data["id"]));
        // Equal neighbours are allowed, since documents written in one commit share their server
        // time. The set of ids catches what this cannot: a row returned twice at a page boundary.
        if (i > 0) { EXPECT_LE(all.rows[i - 1].serverMicros, all.rows[i].serverMicros); }
    }
    EXPECT_EQ(ids.size(), 1000);
    ASSERT_TRUE(all.readMicros);
    EXPECT_GE(*all.readMicros, all.rows.last().serverMicros);

    // Since the newest server time nothing comes; the document exactly at the mark is not returned.
    EXPECT_TRUE(await(store->changedSince(account->uid(), QStringLiteral("stunden"), all.rows.last().serverMicros)).rows.isEmpty());
    const qint64 at = all.rows.last().serverMicros;
    // One microsecond earlier, the documents at the mark itself come back and nothing older does.
    // Together with the empty result above, this pins the bound as strictly greater.
    const RemoteChanges justBefore = await(store->changedSince(account->uid(), QStringLiteral("stunden"), at - 1));
    ASSERT_FALSE(justBefore.rows.isEmpty());
    for (const RemoteRow& r : justBefore.rows) EXPECT_EQ(r.serverMicros, at);
}

// Writes merge (a missing key keeps its value); "_..." keys never reach the data; a document without
// a server time, or with another kind of value there, is left out.
TEST_F(BackendTest, MergesAndLeavesBookkeepingOut) {
    const QString uid = account->uid();
    await(store->put(uid, QStringLiteral("faecher"), {row(QStringLiteral("f1"), {{"title", "Mathe"}, {"color", 5}})}, PutMode::overwrite));
    // No color here, so the 5 from the first write must survive although the mode is overwrite:
    // that mode replaces values, not whole documents.
    await(store->put(uid, QStringLiteral("faecher"), {row(QStringLiteral("f1"), {{"title", "Deutsch"}})}, PutMode::overwrite));

    auto client = makeClient(account);
    // f2 has a real server time and one bookkeeping key: the document has to come back, the key
    // must not.
    FirestoreWrite noted = FirestoreWrite::update(FirestoreRemoteStore::documentPath(uid, QStringLiteral("faecher"), QStringLiteral("f2")),
                                                  row(QStringLiteral("f2"), {{"_note", "intern"}}));
    noted.serverTimeFields << QStringLiteral("_serverUpdatedAt");
    // f3 gets no server time at all, and f4 below a text in its place; neither may be returned.
    const FirestoreWrite untimed = FirestoreWrite::update(FirestoreRemoteStore::documentPath(uid, QStringLiteral("faecher"), QStringLiteral("f3")),
                                                          row(QStringLiteral("f3")));
    const FirestoreWrite textTime = FirestoreWrite::update(FirestoreRemoteStore::documentPath(uid, QStringLiteral("faecher"), QStringLiteral("f4")),
                                                           row(QStringLiteral("f4"), {{"_serverUpdatedAt", "2025-01-01T00:00:00Z"}}));
    await(client->commit({noted, untimed, textTime}));

    const RemoteChanges got = await(store->changedSince(uid, QStringLiteral("faecher"), std::nullopt));
    // f1 was committed before f2, so the order by server time makes the access by index below
    // reliable.
    ASSERT_EQ(got.rows.size(), 2);
    EXPECT_TRUE(sameMembers(got.rows[0].data, row(QStringLiteral("f1"), {{"title", "Deutsch"}, {"color", 5}})));
    EXPECT_TRUE(sameMembers(got.rows[1].data, row(QStringLiteral("f2"))));
}

// A value table round-trips exactly, kinds included.
TEST_F(BackendTest, ValuesRoundTripThroughTheStore) {
    // The large numbers sit at the edge of 64 bits, where a detour through double would round
    // them. 1.0 must not become an integer, and the text that looks like a time must stay text.
    const Json values = Json::parse(R"({"id": "v1", "updatedAt": "2025-03-10T07:30:00.000Z", "big": 9223372036854775807,
        "small": -9223372036854775807, "whole": 1.0, "real": 0.1, "text": "Übung für Jürgen 😀 ß", "none": null, "on": true,
        "off": false, "iso": "2025-03-10T07:30:00.123456", "empty": ""})");
    await(store->put(account->uid(), QStringLiteral("sticker"), {values}, PutMode::overwrite));
    const RemoteChanges got = await(store->changedSince(account->uid(), QStringLiteral("sticker"), std::nullopt));
    ASSERT_EQ(got.rows.size(), 1);
    EXPECT_TRUE(sameMembers(got.rows[0].data, values));
    for (const auto& [key, value] : values.items()) {
        // Needed beside sameMembers, which would accept 1 for 1.0.
        EXPECT_EQ(got.rows[0].data[key].is_number_integer(), value.is_number_integer()) << key;
        EXPECT_EQ(got.rows[0].data[key].is_number_float(), value.is_number_float()) << key;
    }
}

// The access rules: only the own documents, only with a confirmed address.
TEST_F(BackendTest, OtherAccountsAndUnconfirmedAddressesAreRefused) {
    const auto other = EmulatorAccount::create(endpoints);
    // The document exists, so the refusal below comes from the access rules and not from an empty
    // collection.
    await(store->put(account->uid(), QStringLiteral("klassen"), rows(1), PutMode::overwrite));
    auto foreign = makeStore(other);
    EXPECT_EQ(codeOf([&] { await(foreign->changedSince(account->uid(), QStringLiteral("klassen"), std::nullopt)); }),
              QStringLiteral("permission-denied"));
    EXPECT_EQ(codeOf([&] { await(foreign->put(account->uid(), QStringLiteral("klassen"), rows(1), PutMode::overwrite)); }),
              QStringLiteral("permission-denied"));

    const auto unconfirmed = EmulatorAccount::create(endpoints, false);
    auto early = makeStore(unconfirmed);
    // It writes under its own uid, which leaves the unconfirmed address as the only reason for the
    // refusal.
    EXPECT_EQ(codeOf([&] { await(early->put(unconfirmed->uid(), QStringLiteral("klassen"), rows(1), PutMode::overwrite)); }),
              QStringLiteral("permission-denied"));
}

// keepNewer leaves out rows whose document is newer (as an instant) and writes the others.
TEST_F(BackendTest, KeepNewerLeavesNewerDocumentsAlone) {
    const QString uid = account->uid();
    Json newer = row(QStringLiteral("k1"), {{"title", "neu"}});
    newer["updatedAt"] = "2025-03-10T08:00:00.000Z";
    await(store->put(uid, QStringLiteral("klassen"), {newer, row(QStringLiteral("k2"), {{"title", "alt"}})}, PutMode::overwrite));

    Json older = row(QStringLiteral("k1"), {{"title", "offline"}});
    // As text "08:30" is greater than the stored "08:00", so a comparison of strings would
    // overwrite k1. As instants 07:30Z is before 08:00Z, and the stored row stays.
    older["updatedAt"] = "2025-03-10T08:30:00.000+01:00";  // 07:30Z: earlier
    Json later = row(QStringLiteral("k2"), {{"title", "offline"}});
    later["updatedAt"] = "2025-03-10T09:00:00.000Z";
    // k3 has no document yet, so there is nothing newer to keep: k2 and k3 are written, k1 is
    // kept.
    const PutResult result = await(store->put(uid, QStringLiteral("klassen"), {older, later, row(QStringLiteral("k3"))}, PutMode::keepNewer));
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.keptNewer, 1);

    QHash<QString, QString> titles;
    // k3 has no title and is stored with an empty string, hence the check with contains instead of
    // its value.
    for (const RemoteRow& r : await(store->changedSince(uid, QStringLiteral("klassen"), std::nullopt)).rows)
        titles.insert(json::qstr(r.data["id"]), r.data.contains("title") ? json::qstr(r.data["title"]) : QString());
    EXPECT_EQ(titles.value(QStringLiteral("k1")), QStringLiteral("neu"));
    EXPECT_EQ(titles.value(QStringLiteral("k2")), QStringLiteral("offline"));
    EXPECT_TRUE(titles.contains(QStringLiteral("k3")));
}

// deleteAll empties the named tables, any collection a newer version may have added (with what lies
// below it) and the account's document; on an empty account it only deletes that document.
TEST_F(BackendTest, DeleteAllRemovesEveryCollection) {
    const QString uid = account->uid();
    // Nothing has been written yet; this must pass without an error.
    await(store->deleteAll(uid, {QStringLiteral("klassen")}));

    await(store->put(uid, QStringLiteral("klassen"), rows(3), PutMode::overwrite));
    auto client = makeClient(account);
    // The new collection is not among the names passed to deleteAll, and y lies one level below x,
    // so both have to be found by looking at the store.
    await(client->commit({FirestoreWrite::update(QStringLiteral("users/%1/neue_tabelle/x").arg(uid), row(QStringLiteral("x"))),
                          FirestoreWrite::update(QStringLiteral("users/%1/neue_tabelle/x/tiefer/y").arg(uid), row(QStringLiteral("y"))),
                          FirestoreWrite::update(QStringLiteral("users/%1").arg(uid), Json::object())}));
    await(store->deleteAll(uid, {QStringLiteral("klassen")}), 30'000);

    FirestoreQuery everything;
    everything.parent = QStringLiteral("users/") + uid;
    everything.allDescendants = true;
    EXPECT_TRUE(await(client->runQuery(everything)).documents.isEmpty());
    // The query covers only what lies below the account's document, so the document itself needs
    // its own check.
    EXPECT_FALSE(await(client->get(QStringLiteral("users/") + uid)));
}
