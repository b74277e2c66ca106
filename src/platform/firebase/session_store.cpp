/*
 * Keeps an account session across runs, with the secret behind SecretStore and the user record in
 * a private file of its own. KeychainStore puts each request to a Keyring and turns to its
 * fallback store when the answer is that no service exists; the first answer other than a refusal
 * settles which of the two serves from then on. Secret requests report failures through their
 * futures, while writePrivateFile and writeUser throw directly. SessionStore ties both halves
 * together under one entry name, so an unreadable user record also takes the token with it.
 */
#include "platform/firebase/session_store.h"

#include "platform/async/coroutine.h"

#include <type_traits>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>
#include <QUrl>

#include <qt6keychain/keychain.h>

#include <cerrno>
#include <functional>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kService = QStringLiteral("Mirvo");


// Returns the exception instead of throwing it; the text ends with the system's message for the
// current errno.
std::runtime_error fileProblem(const QString& what, const QString& path) {
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

void makePrivateFolder(const QString& directory) {
    const QByteArray dir = QFile::encodeName(directory);
    // ::mkdir creates one level only, so the parents are made first, with ordinary rights. A
    // failure here shows up in the ::mkdir below, which then finds no parent.
    QDir().mkpath(QFileInfo(directory).absolutePath());
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) throw fileProblem(QStringLiteral("Ordner nicht angelegt"), directory);
    // An older folder keeps no wider rights than the new one would have.
    if (::chmod(dir.constData(), 0700) != 0) throw fileProblem(QStringLiteral("Ordnerrechte nicht gesetzt"), directory);
}

}  // namespace

// The old file stays untouched until the final rename, so a failure at any earlier step leaves the
// previous content in place. Empty data gives an empty file.
void writePrivateFile(const QString& path, const QByteArray& data) {
    makePrivateFolder(QFileInfo(path).absolutePath());
    const QByteArray target = QFile::encodeName(path);
    // It lies beside the target because a rename works only within one file system. The name is
    // fixed, so a leftover from an interrupted run is unlinked first; otherwise O_EXCL would
    // refuse to create the file.
    const QByteArray temporary = target + ".neu";
    ::unlink(temporary.constData());
    // The mode is the file's from its creation: the secret is never readable by others, not even briefly.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw fileProblem(QStringLiteral("Datei nicht angelegt"), path);
    // ::write may take fewer bytes than offered: of 100 bytes it may take 60, and the next round
    // offers the 40 from offset 60.
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        // A signal arrived before anything was written; the same bytes are offered again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, since the loop would otherwise make no progress and never
        // end.
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.constData());
            throw fileProblem(QStringLiteral("Datei nicht geschrieben"), path);
        }
        written += n;
    }
    // The data must be on disk before the new name points to it, or a crash could leave an empty
    // or partial file in place of the old one.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // After a failed sync the rename is not even tried, so the old file survives.
    if (!synced || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        throw fileProblem(QStringLiteral("Datei nicht ersetzt"), path);
    }
}

FileSecretStore::FileSecretStore(QString directory) : directory_(std::move(directory)) {}

// The encoding also covers the slash, so an entry stays one file name within the folder:
// "konto/p@h" becomes "konto%2Fp%40h.token".
QString FileSecretStore::pathOf(const QString& entry) const {
    return directory_ + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(entry)) + QStringLiteral(".token");
}

// The work is done before the call returns, so the future is already finished. A file that cannot
// be opened, for whatever reason, reads as no entry.
QFuture<std::optional<QString>> FileSecretStore::read(const QString& entry) {
    QFile file(pathOf(entry));
    if (!file.open(QIODevice::ReadOnly)) return QtFuture::makeReadyFuture(std::optional<QString>());
    // Surrounding white space is dropped, so a file holding only a line break counts as no secret.
    const QString secret = QString::fromUtf8(file.read(64 * 1024)).trimmed();
    return QtFuture::makeReadyFuture(secret.isEmpty() ? std::optional<QString>() : std::optional<QString>(secret));
}

// Exceptions are turned into a failed future, so callers meet errors in the same place as with the
// keyring.
QFuture<void> FileSecretStore::write(const QString& entry, const QString& secret) {
    try {
        writePrivateFile(pathOf(entry), secret.toUtf8());
    } catch (...) {
        return async::failed<void>(std::current_exception());
    }
    return async::done();
}

// The result of the removal is not looked at; removing an entry that does not exist succeeds.
QFuture<void> FileSecretStore::remove(const QString& entry) {
    QFile::remove(pathOf(entry));
    return async::done();
}

namespace {

// The mapping decides what KeychainStore does next: noService leads to the fallback, otherError to
// a second try, and refused to an error for the caller. Errors not named here, such as a denied
// access, count as refused.
KeyringAnswer answerOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError: return KeyringAnswer::ok;
    case QKeychain::EntryNotFound: return KeyringAnswer::notFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: return KeyringAnswer::noService;
    case QKeychain::OtherError: return KeyringAnswer::otherError;
    default: return KeyringAnswer::refused;
    }
}

// The Secret Service through QtKeychain's jobs.
class QtKeychainRing final : public Keyring {
public:
    QFuture<KeyringResult> read(const QString& entry) override {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(entry);
        return start(job, true);
    }
    QFuture<KeyringResult> write(const QString& entry, const QString& secret) override {
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setKey(entry);
        job->setTextData(secret);
        return start(job, false);
    }
    QFuture<KeyringResult> remove(const QString& entry) override {
        auto* job = new QKeychain::DeletePasswordJob(kService);
        job->setKey(entry);
        return start(job, false);
    }

private:
    // Shared by the three requests. The slot's copy of the promise keeps it alive after this
    // function returns, and the connection is made before the job starts so that its end cannot be
    // missed.
    static QFuture<KeyringResult> start(QKeychain::Job* job, bool reading) {
        auto promise = std::make_shared<QPromise<KeyringResult>>();
        promise->start();
        QObject::connect(job, &QKeychain::Job::finished, job, [job, promise, reading] {
            KeyringResult result{answerOf(job->error()), {}};
            // The cast holds only because read() alone passes `reading` as true, together with a
            // ReadPasswordJob.
            if (reading && result.answer == KeyringAnswer::ok)
                result.secret = static_cast<QKeychain::ReadPasswordJob*>(job)->textData();
            promise->addResult(result);
            promise->finish();
        });
        job->start();  // the job deletes itself after finished
        return promise->future();
    }
};

// Hands the outcome of `future` to `promise` (no coroutines here: this file builds apart from the
// platform library, which it must not need).
template <class T>
void forward(QFuture<T> future, std::shared_ptr<QPromise<T>> promise) {
    // The continuation takes the future itself, not its value, so it runs after a failure too.
    // result() and waitForFinished() rethrow the stored exception, which then moves on to
    // `promise`; that one must already be started.
    future.then(QtFuture::Launch::Sync, [promise](QFuture<T> done) {
        try {
            if constexpr (std::is_void_v<T>)
                done.waitForFinished();
            else
                promise->addResult(done.result());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
}

// The keyring, or the fallback from the first answer that says there is none.
class KeychainStore final : public SecretStore, public std::enable_shared_from_this<KeychainStore> {
public:
    // Must be owned by a shared_ptr, as keychainWithFallback makes it: the requests call
    // shared_from_this() to keep the store alive until their answer arrives.
    KeychainStore(std::shared_ptr<SecretStore> fallback, std::shared_ptr<Keyring> keyring)
        : fallback_(std::move(fallback)), keyring_(std::move(keyring)) {}

    QFuture<std::optional<QString>> read(const QString& entry) override {
        if (useFallback_) return fallback_->read(entry);
        const auto self = shared_from_this();
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        ask([self, entry] { return self->keyring_->read(entry); })
            .then(QtFuture::Launch::Sync, [self, promise, entry](QFuture<KeyringResult> asked) {
                const KeyringResult result = asked.result();
                // A refusal is an error and not "no entry", so a locked keyring is not mistaken
                // for a missing session. It also leaves the choice of store open.
                if (result.answer == KeyringAnswer::refused) {
                    promise->setException(std::make_exception_ptr(std::runtime_error("Schlüsselbund nicht lesbar")));
                    promise->finish();
                } else if (result.answer != KeyringAnswer::noService) {
                    // notFound lands here as well: a keyring that answers so is working, it just
                    // holds no such entry.
                    self->chosen(false);
                    promise->addResult(result.answer == KeyringAnswer::ok ? std::optional<QString>(result.secret) : std::nullopt);
                    promise->finish();
                } else {
                    self->chosen(true);
                    forward(self->fallback_->read(entry), promise);
                }
            });
        return promise->future();
    }

    QFuture<void> write(const QString& entry, const QString& secret) override {
        if (useFallback_) return fallback_->write(entry, secret);
        const auto self = shared_from_this();
        return change([self, entry, secret] { return self->keyring_->write(entry, secret); },
                      [self, entry, secret] { return self->fallback_->write(entry, secret); });
    }

    QFuture<void> remove(const QString& entry) override {
        if (useFallback_) return fallback_->remove(entry);
        const auto self = shared_from_this();
        return change([self, entry] { return self->keyring_->remove(entry); },
                      [self, entry] { return self->fallback_->remove(entry); });
    }

private:
    using Request = std::function<QFuture<KeyringResult>()>;

    // One request, asked again once after an unspecific error; a second one counts as no keyring.
    static QFuture<KeyringResult> ask(Request request) {
        auto promise = std::make_shared<QPromise<KeyringResult>>();
        promise->start();
        request().then(QtFuture::Launch::Sync, [promise, request](QFuture<KeyringResult> first) {
            const KeyringResult result = first.result();
            if (result.answer != KeyringAnswer::otherError) {
                promise->addResult(result);
                promise->finish();
                return;
            }
            qInfo().noquote() << QStringLiteral("Anmeldung: der Schlüsselbund meldet einen Fehler, zweiter Versuch");
            request().then(QtFuture::Launch::Sync, [promise](QFuture<KeyringResult> second) {
                KeyringResult again = second.result();
                if (again.answer == KeyringAnswer::otherError) again.answer = KeyringAnswer::noService;
                promise->addResult(again);
                promise->finish();
            });
        });
        return promise->future();
    }

    // Common path of write() and remove(). `fallback` is called only on noService; notFound passes
    // as success, so removing an absent entry does not fail.
    QFuture<void> change(Request request, std::function<QFuture<void>()> fallback) {
        const auto self = shared_from_this();
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        ask(std::move(request)).then(QtFuture::Launch::Sync, [self, promise, fallback](QFuture<KeyringResult> asked) {
            const KeyringResult result = asked.result();
            if (result.answer == KeyringAnswer::refused) {
                promise->setException(std::make_exception_ptr(std::runtime_error("Schlüsselbund nicht beschreibbar")));
                promise->finish();
            } else if (result.answer != KeyringAnswer::noService) {
                self->chosen(false);
                promise->finish();
            } else {
                self->chosen(true);
                forward(fallback(), promise);
            }
        });
        return promise->future();
    }

    // Only the first call has an effect: it fixes the store and writes the one log line.
    void chosen(bool fallback) {
        if (announced_) return;
        announced_ = true;
        useFallback_ = fallback;
        qInfo().noquote() << (fallback ? QStringLiteral("Anmeldung: kein Schlüsselbund erreichbar, die Sitzung liegt in einer Datei nur für diesen Benutzer")
                                       : QStringLiteral("Anmeldung: die Sitzung liegt im Schlüsselbund des Systems"));
    }

    std::shared_ptr<SecretStore> fallback_;
    std::shared_ptr<Keyring> keyring_;
    // False also while nothing is decided yet; `announced_` tells the two states apart.
    bool useFallback_ = false;
    bool announced_ = false;
};

}  // namespace

std::shared_ptr<Keyring> systemKeyring() { return std::make_shared<QtKeychainRing>(); }

std::shared_ptr<SecretStore> keychainWithFallback(std::shared_ptr<SecretStore> fallback, std::shared_ptr<Keyring> keyring) {
    return std::make_shared<KeychainStore>(std::move(fallback), std::move(keyring));
}

SessionStore::SessionStore(std::shared_ptr<SecretStore> secrets, QString entry, QString directory)
    : secrets_(std::move(secrets)), entry_(std::move(entry)), directory_(std::move(directory)) {}

// The ending differs from that of FileSecretStore, so both files of one entry can share a folder.
QString SessionStore::userPath() const {
    return directory_ + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(entry_)) + QStringLiteral(".user.json");
}

// A missing file returns early and leaves the token alone. A file that cannot be opened or parsed,
// or that holds something other than an object, ends the session; parsing reports errors by a
// discarded value, not by throwing.
std::optional<Json> SessionStore::readUser() {
    QFile file(userPath());
    if (!file.exists()) return std::nullopt;
    if (file.open(QIODevice::ReadOnly)) {
        // A small file of our own; whatever it holds, an unreadable record is no record.
        const Json user = Json::parse(file.read(256 * 1024).toStdString(), nullptr, false);
        if (user.is_object()) return user;
    }
    qWarning().noquote() << QStringLiteral("Anmeldung: die gespeicherten Benutzerdaten sind unlesbar, die Sitzung wird entfernt");
    removeUser();
    removeRefreshToken();  // runs on; a failure leaves the token as before
    return std::nullopt;
}

// Throws when the file cannot be written.
void SessionStore::writeUser(const Json& user) const { writePrivateFile(userPath(), QByteArray::fromStdString(user.dump())); }

void SessionStore::removeUser() const { QFile::remove(userPath()); }

// Host and project are both part of the entry, so "konto/demo@localhost" never meets the session
// of another host.
std::shared_ptr<SessionStore> defaultSessionStore(const QString& projectId, const QString& authHost) {
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/sitzung");
    auto secrets = keychainWithFallback(std::make_shared<FileSecretStore>(directory));
    return std::make_shared<SessionStore>(secrets, QStringLiteral("konto/%1@%2").arg(projectId, authHost), directory);
}
