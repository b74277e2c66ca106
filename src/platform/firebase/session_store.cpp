#include "platform/firebase/session_store.h"

#include "platform/async/coroutine.h"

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


std::runtime_error fileProblem(const QString& what, const QString& path) {
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

void makePrivateFolder(const QString& directory) {
    const QByteArray dir = QFile::encodeName(directory);
    QDir().mkpath(QFileInfo(directory).absolutePath());
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) throw fileProblem(QStringLiteral("Ordner nicht angelegt"), directory);
    // An older folder keeps no wider rights than the new one would have.
    if (::chmod(dir.constData(), 0700) != 0) throw fileProblem(QStringLiteral("Ordnerrechte nicht gesetzt"), directory);
}

}  // namespace

void writePrivateFile(const QString& path, const QByteArray& data) {
    makePrivateFolder(QFileInfo(path).absolutePath());
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".neu";
    ::unlink(temporary.constData());
    // The mode is the file's from its creation: the secret is never readable by others, not even briefly.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw fileProblem(QStringLiteral("Datei nicht angelegt"), path);
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.constData());
            throw fileProblem(QStringLiteral("Datei nicht geschrieben"), path);
        }
        written += n;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        throw fileProblem(QStringLiteral("Datei nicht ersetzt"), path);
    }
}

FileSecretStore::FileSecretStore(QString directory) : directory_(std::move(directory)) {}

QString FileSecretStore::pathOf(const QString& entry) const {
    return directory_ + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(entry)) + QStringLiteral(".token");
}

QFuture<std::optional<QString>> FileSecretStore::read(const QString& entry) {
    QFile file(pathOf(entry));
    if (!file.open(QIODevice::ReadOnly)) return QtFuture::makeReadyFuture(std::optional<QString>());
    const QString secret = QString::fromUtf8(file.read(64 * 1024)).trimmed();
    return QtFuture::makeReadyFuture(secret.isEmpty() ? std::optional<QString>() : std::optional<QString>(secret));
}

QFuture<void> FileSecretStore::write(const QString& entry, const QString& secret) {
    try {
        writePrivateFile(pathOf(entry), secret.toUtf8());
    } catch (...) {
        return async::failed<void>(std::current_exception());
    }
    return async::done();
}

QFuture<void> FileSecretStore::remove(const QString& entry) {
    QFile::remove(pathOf(entry));
    return async::done();
}

namespace {

// The Secret Service through QtKeychain, or the fallback from the first answer that says there is none.
class KeychainStore final : public SecretStore, public std::enable_shared_from_this<KeychainStore> {
public:
    explicit KeychainStore(std::shared_ptr<SecretStore> fallback) : fallback_(std::move(fallback)) {}

    QFuture<std::optional<QString>> read(const QString& entry) override {
        if (useFallback_) return fallback_->read(entry);
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(entry);
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        auto self = shared_from_this();
        QObject::connect(job, &QKeychain::Job::finished, job, [self, job, promise, entry] {
            if (job->error() == QKeychain::NoError) {
                self->chosen(false);
                promise->addResult(std::optional<QString>(job->textData()));
                promise->finish();
            } else if (job->error() == QKeychain::EntryNotFound) {
                self->chosen(false);
                promise->addResult(std::optional<QString>());
                promise->finish();
            } else if (self->noService(job->error())) {
                self->fallback_->read(entry).then(QtFuture::Launch::Sync, [promise](QFuture<std::optional<QString>> f) {
                    try {
                        promise->addResult(f.result());
                    } catch (...) {
                        promise->setException(std::current_exception());
                    }
                    promise->finish();
                });
            } else {
                promise->setException(std::make_exception_ptr(std::runtime_error("Schlüsselbund nicht lesbar")));
                promise->finish();
            }
        });
        job->start();
        return promise->future();
    }

    QFuture<void> write(const QString& entry, const QString& secret) override {
        if (useFallback_) return fallback_->write(entry, secret);
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setKey(entry);
        job->setTextData(secret);
        return finish(job, [entry, secret](SecretStore& s) { return s.write(entry, secret); });
    }

    QFuture<void> remove(const QString& entry) override {
        if (useFallback_) return fallback_->remove(entry);
        auto* job = new QKeychain::DeletePasswordJob(kService);
        job->setKey(entry);
        return finish(job, [entry](SecretStore& s) { return s.remove(entry); });
    }

private:
    // No service (or one that cannot be reached): the fallback from now on.
    bool noService(QKeychain::Error error) {
        if (error != QKeychain::NoBackendAvailable && error != QKeychain::OtherError && error != QKeychain::NotImplemented)
            return false;
        chosen(true);
        return true;
    }
    void chosen(bool fallback) {
        if (announced_) return;
        announced_ = true;
        useFallback_ = fallback;
        qInfo().noquote() << (fallback ? QStringLiteral("Anmeldung: kein Schlüsselbund erreichbar, die Sitzung liegt in einer Datei nur für diesen Benutzer")
                                       : QStringLiteral("Anmeldung: die Sitzung liegt im Schlüsselbund des Systems"));
    }

    QFuture<void> finish(QKeychain::Job* job, std::function<QFuture<void>(SecretStore&)> again) {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        auto self = shared_from_this();
        QObject::connect(job, &QKeychain::Job::finished, job, [self, job, promise, again] {
            if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound) {
                self->chosen(false);
                promise->finish();
            } else if (self->noService(job->error())) {
                again(*self->fallback_).then(QtFuture::Launch::Sync, [promise](QFuture<void> f) {
                    try {
                        f.waitForFinished();
                    } catch (...) {
                        promise->setException(std::current_exception());
                    }
                    promise->finish();
                });
            } else {
                promise->setException(std::make_exception_ptr(std::runtime_error("Schlüsselbund nicht beschreibbar")));
                promise->finish();
            }
        });
        job->start();
        return promise->future();
    }

    std::shared_ptr<SecretStore> fallback_;
    bool useFallback_ = false;
    bool announced_ = false;
};

}  // namespace

std::shared_ptr<SecretStore> keychainWithFallback(std::shared_ptr<SecretStore> fallback) {
    return std::make_shared<KeychainStore>(std::move(fallback));
}

SessionStore::SessionStore(std::shared_ptr<SecretStore> secrets, QString entry, QString directory)
    : secrets_(std::move(secrets)), entry_(std::move(entry)), directory_(std::move(directory)) {}

QString SessionStore::userPath() const {
    return directory_ + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(entry_)) + QStringLiteral(".user.json");
}

std::optional<Json> SessionStore::readUser() const {
    QFile file(userPath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // A small file of our own; whatever it holds, an unreadable record is no record.
    const Json user = Json::parse(file.read(256 * 1024).toStdString(), nullptr, false);
    if (user.is_object()) return user;
    return std::nullopt;
}

void SessionStore::writeUser(const Json& user) const { writePrivateFile(userPath(), QByteArray::fromStdString(user.dump())); }

void SessionStore::removeUser() const { QFile::remove(userPath()); }

std::shared_ptr<SessionStore> defaultSessionStore(const QString& projectId, const QString& authHost) {
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/sitzung");
    auto secrets = keychainWithFallback(std::make_shared<FileSecretStore>(directory));
    return std::make_shared<SessionStore>(secrets, QStringLiteral("konto/%1@%2").arg(projectId, authHost), directory);
}
