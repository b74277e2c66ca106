#include "sync_fakes.h"

#include "await.h"
#include "data/services/sync/sync_engine.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

Json klasse(const QString& id, const QString& title) {
    Json j = Json::object();
    j["id"] = id.toStdString();
    j["updatedAt"] = "2025-03-10T08:00:00.000Z";
    j["deletedAt"] = nullptr;
    j["title"] = title.toStdString();
    j["color"] = nullptr;
    j["sortIndex"] = 0;
    j["schuljahr"] = nullptr;
    j["stufen"] = "";
    return j;
}

}  // namespace

// A write whose server time lies below what a pull saw (the store stamps the moment it took the
// request, and the commit becomes visible later) still arrives: the mark stays 10 s below the first
// page's read time, never lower than before, and what is read again changes nothing.
TEST(SyncMarks, DocumentsThatBecomeVisibleLateArrive) {
    TempDir dir;
    auto db = std::make_shared<AppDatabase>(dir.file(u"late.sqlite"_s));
    auto store = std::make_shared<FakeStore>();
    auto engine = SyncEngine::create(db, store, [] { return DateTime::local(2025, 3, 10, 12); });
    const auto mark = [&] {
        return await(db->run([](sql::Session& s) {
            return s.selectFirst(u"SELECT value FROM sync_state WHERE key = 'pulled:klassen'"_s)->text(u"value").toLongLong();
        }));
    };

    store->put(u"u"_s, u"klassen"_s, {klasse(u"k1"_s, u"5a"_s)}, PutMode::overwrite);
    const qint64 first = store->tables[u"klassen"_s][u"k1"_s].server;
    store->readTime = first + 1'000'000;
    EXPECT_EQ(await(engine->sync(u"u"_s, true)), SyncResult::done);
    EXPECT_EQ(mark(), first + 1'000'000 - SyncEngine::kLateVisibleMicros);

    // Taken by the store half a second before k1, visible only now.
    store->tables[u"klassen"_s][u"k2"_s] = {klasse(u"k2"_s, u"5b"_s), first - 500'000};
    store->readTime = first + 2'000'000;
    const int tablesChanged = [&] {
        int n = 0;
        const QMetaObject::Connection counting = QObject::connect(
            db.get(), &sql::Database::tablesChanged, [&n](const QSet<QString>& t) { n += t.contains(u"klassen"_s); });
        await(engine->sync(u"u"_s, true));
        QObject::disconnect(counting);  // n lives only in this scope
        return n;
    }();
    EXPECT_EQ(tablesChanged, 1);  // k2 only; k1 read again and equal
    EXPECT_EQ(await(db->run([](sql::Session& s) { return s.selectFirst(u"SELECT count(*) AS n FROM klassen"_s)->integer(u"n"); })), 2);

    // Long after the last write the mark reaches the newest server time and never goes back.
    store->readTime = first + 60'000'000;
    await(engine->sync(u"u"_s, true));
    EXPECT_EQ(mark(), first);  // the newest server time received
    store->tables[u"klassen"_s][u"k3"_s] = {klasse(u"k3"_s, u"5c"_s), first + 30'000'000};
    await(engine->sync(u"u"_s, true));
    EXPECT_EQ(mark(), first + 30'000'000);
    store->readTime = first;  // a clock that went back does not lower it
    store->tables[u"klassen"_s][u"k4"_s] = {klasse(u"k4"_s, u"5d"_s), first + 40'000'000};
    await(engine->sync(u"u"_s, true));
    EXPECT_EQ(mark(), first + 30'000'000);
    db->close();
}
