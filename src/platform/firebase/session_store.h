#pragma once

// Where the account session outlives a run. The refresh token goes into the desktop's secret store
// (QtKeychain: the Secret Service over D-Bus); where none answers (headless machines, CI) into a file
// readable only by the user (0600 in a 0700 folder). The user record, which holds no secret, lies
// beside it in a plain file. One log line says which store is in use, never what it holds.

#include "platform/json/json.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

// One secret per entry name.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // None when the entry does not exist.
    virtual QFuture<std::optional<QString>> read(const QString& entry) = 0;
    virtual QFuture<void> write(const QString& entry, const QString& secret) = 0;
    virtual QFuture<void> remove(const QString& entry) = 0;
};

// A file per entry in `directory`: the folder 0700, the file 0600 from its creation on, replaced atomically.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(QString directory);
    QFuture<std::optional<QString>> read(const QString& entry) override;
    QFuture<void> write(const QString& entry, const QString& secret) override;
    QFuture<void> remove(const QString& entry) override;

    // The file of an entry (its name percent-encoded).
    QString pathOf(const QString& entry) const;

private:
    QString directory_;
};

// What the desktop's keyring answered to one request.
enum class KeyringAnswer {
    ok,
    notFound,
    noService,   // no secret service here, or none that can do this
    otherError,  // an unspecific failure: a D-Bus hiccup, a keyring that is still starting
    refused,     // access denied, or the entry could not be changed
};
struct KeyringResult {
    KeyringAnswer answer = KeyringAnswer::ok;
    QString secret;  // read: the stored secret
};

// The requests to the desktop's keyring (QtKeychain: the Secret Service over D-Bus).
class Keyring {
public:
    virtual ~Keyring() = default;
    virtual QFuture<KeyringResult> read(const QString& entry) = 0;
    virtual QFuture<KeyringResult> write(const QString& entry, const QString& secret) = 0;
    virtual QFuture<KeyringResult> remove(const QString& entry) = 0;
};
std::shared_ptr<Keyring> systemKeyring();

// The desktop's secret store, falling back to `fallback` for good when the first answer says there is
// no secret service. An unspecific error is asked again once before it counts as no service.
std::shared_ptr<SecretStore> keychainWithFallback(std::shared_ptr<SecretStore> fallback,
                                                  std::shared_ptr<Keyring> keyring = systemKeyring());

// Writes `data` to `path` through a temporary file created with mode 0600, then renames it over the
// old one; makes the folder with mode 0700. Throws std::runtime_error (a German text naming the path).
void writePrivateFile(const QString& path, const QByteArray& data);

// The session of one account service: the secret refresh token and the plain user record.
class SessionStore {
public:
    // `entry`: a name that tells the project and the service host apart (an emulator session never
    // touches a real one); `directory`: where the user record lies.
    SessionStore(std::shared_ptr<SecretStore> secrets, QString entry, QString directory);

    QFuture<std::optional<QString>> readRefreshToken() { return secrets_->read(entry_); }
    QFuture<void> writeRefreshToken(const QString& token) { return secrets_->write(entry_, token); }
    QFuture<void> removeRefreshToken() { return secrets_->remove(entry_); }

    // The user record; none when missing or unreadable. An unreadable record ends the session: it is
    // removed, and the refresh token with it (a token without its user would stay behind for good).
    std::optional<Json> readUser();
    void writeUser(const Json& user) const;
    void removeUser() const;

    const QString& entry() const { return entry_; }

private:
    QString userPath() const;
    std::shared_ptr<SecretStore> secrets_;
    QString entry_;
    QString directory_;
};

// The program's store: the keychain with the file fallback under the application data folder.
std::shared_ptr<SessionStore> defaultSessionStore(const QString& projectId, const QString& authHost);
