#include "await.h"
#include "platform/firebase/session_store.h"
#include "file_mode.h"
#include "temp_dir.h"

#include <QFileInfo>

#include <gtest/gtest.h>


using namespace Qt::StringLiterals;


// Without a secret service (no session bus here) the token goes to the file store, readable by the user only.
TEST(SessionStoreTest, FallsBackToAPrivateFile) {
    TempDir dir;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.file(u"kein-bus"_s)));
    const QString folder = dir.file(u"sitzung"_s);
    auto files = std::make_shared<FileSecretStore>(folder);
    SessionStore store(keychainWithFallback(files), u"konto/demo-mirvo@127.0.0.1:9099"_s, folder);

    EXPECT_FALSE(await(store.readRefreshToken(), 30'000));
    await(store.writeRefreshToken(u"erneuerung-1"_s), 30'000);
    EXPECT_EQ(await(store.readRefreshToken(), 30'000), u"erneuerung-1"_s);
    const QString file = files->pathOf(store.entry());
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(fileMode(file), 0600u);
    EXPECT_EQ(fileMode(folder), 0700u);
    EXPECT_FALSE(QFileInfo(file).fileName().contains(u'/'));

    // A folder made earlier with wider rights is narrowed; the file is replaced, never appended.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    await(store.writeRefreshToken(u"erneuerung-2"_s), 30'000);
    EXPECT_EQ(fileMode(folder), 0700u);
    EXPECT_EQ(await(store.readRefreshToken(), 30'000), u"erneuerung-2"_s);

    store.writeUser(Json{{"uid", "u1"}});
    EXPECT_EQ(store.readUser(), Json({{"uid", "u1"}}));
    await(store.removeRefreshToken(), 30'000);
    store.removeUser();
    EXPECT_FALSE(await(store.readRefreshToken(), 30'000));
    EXPECT_FALSE(store.readUser());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}
