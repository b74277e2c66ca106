#include "platform/sql/database.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <sqlite3.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace sql {

void setTemporaryDirectoryOnce(const QString& path) {
    static std::once_flag once;
    std::call_once(once, [&] {
        // SQLite keeps the pointer; it is allocated with sqlite3_mprintf as its documentation asks.
        sqlite3_temp_directory = sqlite3_mprintf("%s", path.toUtf8().constData());
    });
}

struct Database::Worker {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    bool stopping = false;
    bool opened = false;
    std::exception_ptr openError;
    std::unique_ptr<Session> session;
    mutable std::mutex pathMutex;
    QString path;
    bool restoreFailed = false;  // tried once; writes stay refused (and reported) from then on
};

namespace {

bool isFileDatabase(const QString& path) { return !path.isEmpty() && path != QLatin1String(":memory:"); }

// Whether this process may create files in the folder and write the file (when it exists). Asks the
// system, so a read-only mount or a locked folder counts even for an administrator.
bool mayWrite(const QString& path) {
    const QFileInfo info(path);
    if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0) return false;
    return !info.exists() || ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0;
}

}  // namespace

Database::Database(std::function<QString()> resolvePath, Schema schema, QObject* parent)
    : QObject(parent), resolvePath_(std::move(resolvePath)), schema_(std::move(schema)), worker_(std::make_unique<Worker>()) {
    worker_->thread = std::thread([this] { workerLoop(); });
}

Database::~Database() { close(); }

bool Database::enqueue(Job job) {
    {
        std::lock_guard lock(worker_->mutex);
        if (worker_->stopping) return false;
        worker_->queue.push_back(std::move(job));
    }
    worker_->wake.notify_one();
    return true;
}

void Database::close() {
    if (worker_->thread.get_id() == std::this_thread::get_id())
        throw std::logic_error("Database::close() darf nicht in einem Datenbank-Job laufen");
    {
        std::lock_guard lock(worker_->mutex);
        worker_->stopping = true;
    }
    worker_->wake.notify_one();
    if (worker_->thread.joinable()) worker_->thread.join();
}

bool Database::isClosed() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->stopping;
}

void Database::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(worker_->mutex);
            worker_->wake.wait(lock, [this] { return !worker_->queue.empty() || worker_->stopping; });
            if (worker_->queue.empty()) break;  // stopping, and every job sent before has run
            job = std::move(worker_->queue.front());
            worker_->queue.pop_front();
        }
        if (!worker_->opened) open();
        if (worker_->session && !worker_->restoreFailed && worker_->session->hasMoved()) restoreRemovedFile();
        job(worker_->session.get(), worker_->openError);
    }
    worker_->session.reset();
}

void Database::open() {
    worker_->opened = true;
    try {
        const QString path = resolvePath_();
        {
            std::lock_guard lock(worker_->pathMutex);
            worker_->path = path;
        }
        // SQLite would open a file it may not write read-only, or fail only at the first write; either
        // way edits would be lost. Nothing is opened then, so the file stays as it is.
        if (isFileDatabase(path) && !mayWrite(path))
            throw SqlException(SQLITE_READONLY, SQLITE_READONLY,
                               QStringLiteral("Keine Schreibberechtigung für die Datenbank „%1“ oder ihren Ordner").arg(path));
        worker_->session.reset(new Session(path, &statementCount_, [this](const QSet<QString>& t) { postChanges(t); }));
        Session& s = *worker_->session;
        const auto stored = int(s.selectFirst(QStringLiteral("PRAGMA user_version"))->integer(u"user_version"));
        if (stored == 0) {
            if (schema_.create) schema_.create(s);
        } else if (stored != schema_.version) {
            if (schema_.upgrade) schema_.upgrade(s, stored, schema_.version);
        }
        if (schema_.afterOpen) schema_.afterOpen(s);
        if (stored != schema_.version) s.exec(QStringLiteral("PRAGMA user_version = %1").arg(schema_.version));
        // Nobody can have read before the open; its writes are no news.
        s.discardChanges();
        s.endJob();
    } catch (...) {
        worker_->openError = std::current_exception();
        worker_->session.reset();
    }
}

QString Database::filePath() const {
    std::lock_guard lock(worker_->pathMutex);
    return worker_->path;
}

// The file was removed, moved or replaced while open. Writes through the old handle would vanish with
// it (SQLite refuses them), but the open connection still reads everything saved: when nothing took the
// file's place, that is written back under the file's name and the connection moves over to it.
void Database::restoreRemovedFile() {
    const QString path = filePath();
    if (!isFileDatabase(path) || QFileInfo::exists(path)) return;  // moved or replaced: writes stay refused
    try {
        worker_->session->exec(QStringLiteral("VACUUM INTO ?"), {path});
        std::unique_ptr<Session> restored(new Session(path, &statementCount_, [this](const QSet<QString>& t) { postChanges(t); }));
        if (schema_.afterOpen) schema_.afterOpen(*restored);
        restored->discardChanges();
        restored->endJob();
        worker_->session = std::move(restored);
        qWarning().noquote() << "Die Datenbankdatei war entfernt worden und wurde aus der offenen Verbindung neu geschrieben:" << path;
        QMetaObject::invokeMethod(this, [this] { emit storageProblem(StorageProblem::fileRestored); }, Qt::QueuedConnection);
    } catch (const std::exception& e) {
        worker_->restoreFailed = true;
        qCritical().noquote() << "Die entfernte Datenbankdatei kann nicht neu geschrieben werden:" << path << e.what();
    }
}

void Database::jobFailed(std::exception_ptr error) {
    const StorageProblem problem = storageProblemOf(error);
    if (problem == StorageProblem::none) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCritical().noquote() << "Datenbank-Job gescheitert:" << filePath() << e.what();
    }
    QMetaObject::invokeMethod(this, [this, problem] { emit storageProblem(problem); }, Qt::QueuedConnection);
}

void Database::finishJob(Session* session) { session->endJob(); }

void Database::postChanges(const QSet<QString>& tables) {
    QMetaObject::invokeMethod(this, [this, tables] { emit tablesChanged(tables); }, Qt::QueuedConnection);
}

}  // namespace sql
