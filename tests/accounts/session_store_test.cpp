#include "await.h"
#include "platform/firebase/session_store.h"
#include "file_mode.h"
#include "temp_dir.h"

#include <QDir>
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

namespace {

// A keyring that gives the answers the test lines up, one per request, and records the requests.
class ScriptedKeyring final : public Keyring {
public:
    QList<KeyringAnswer> answers;
    QStringList requests;
    QString stored;

    QFuture<KeyringResult> read(const QString&) override { return next(u"read"_s); }
    QFuture<KeyringResult> write(const QString&, const QString& secret) override {
        auto answer = next(u"write"_s);
        if (answer.result().answer == KeyringAnswer::ok) stored = secret;
        return answer;
    }
    QFuture<KeyringResult> remove(const QString&) override { return next(u"remove"_s); }

private:
    QFuture<KeyringResult> next(const QString& request) {
        requests << request;
        const KeyringAnswer answer = answers.isEmpty() ? KeyringAnswer::ok : answers.takeFirst();
        return QtFuture::makeReadyFuture(KeyringResult{answer, answer == KeyringAnswer::ok ? stored : QString()});
    }
};

}  // namespace

// An unspecific keyring error is asked again once; only a second one, or "no service" at once, moves the
// session to the file. Refusals stay errors.
TEST(SessionStoreTest, AKeyringErrorIsAskedAgainOnceBeforeTheFile) {
    using A = KeyringAnswer;
    struct Case {
        const char* name;
        QList<A> answers;
        QStringList requests;  // what reached the keyring for one read and then one write
        bool inFile;           // the written token lies in the file
    };
    const std::vector<Case> cases = {
        {"error, then an answer", {A::otherError, A::notFound, A::ok}, {u"read"_s, u"read"_s, u"write"_s}, false},
        {"two errors", {A::otherError, A::otherError}, {u"read"_s, u"read"_s}, true},
        {"no service", {A::noService}, {u"read"_s}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto files = std::make_shared<FileSecretStore>(dir.file(u"sitzung"_s));
        auto keyring = std::make_shared<ScriptedKeyring>();
        keyring->answers = c.answers;
        auto secrets = keychainWithFallback(files, keyring);
        EXPECT_FALSE(await(secrets->read(u"konto"_s)));
        await(secrets->write(u"konto"_s, u"erneuerung"_s));
        EXPECT_EQ(keyring->requests, c.requests);
        EXPECT_EQ(await(files->read(u"konto"_s)), c.inFile ? std::optional(u"erneuerung"_s) : std::nullopt);
        EXPECT_EQ(await(secrets->read(u"konto"_s)), u"erneuerung"_s);
    }

    TempDir dir;
    auto keyring = std::make_shared<ScriptedKeyring>();
    keyring->answers = {A::refused};
    EXPECT_THROW(await(keychainWithFallback(std::make_shared<FileSecretStore>(dir.file(u"s"_s)), keyring)->read(u"konto"_s)),
                 std::runtime_error);
}

// A user file that cannot be read counts as no session, and takes the refresh token with it.
TEST(SessionStoreTest, AnUnreadableUserFileEndsTheSession) {
    TempDir dir;
    const QString folder = dir.file(u"sitzung"_s);
    auto files = std::make_shared<FileSecretStore>(folder);
    SessionStore store(files, u"konto/test"_s, folder);
    await(store.writeRefreshToken(u"erneuerung"_s));
    store.writeUser(Json{{"uid", "u1"}});
    ASSERT_TRUE(store.readUser());

    const QString userFile = QDir(folder).entryList({u"*.user.json"_s}).value(0);
    ASSERT_FALSE(userFile.isEmpty());
    for (const QByteArray& content : {QByteArray("{\"uid\": \"u1\""), QByteArray("[1, 2]")}) {
        SCOPED_TRACE(content.toStdString());
        await(store.writeRefreshToken(u"erneuerung"_s));
        QFile file(QDir(folder).filePath(userFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        EXPECT_FALSE(store.readUser());
        EXPECT_FALSE(QFileInfo::exists(file.fileName()));
        EXPECT_FALSE(await(store.readRefreshToken()));
    }
    // No user file at all is simply no session: a token stays where it is.
    await(store.writeRefreshToken(u"erneuerung"_s));
    EXPECT_FALSE(store.readUser());
    EXPECT_EQ(await(store.readRefreshToken()), u"erneuerung"_s);
}
