#include "platform/sql/database.h"

#include <QMetaObject>

#include <sqlite3.h>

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
};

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
        job(worker_->session.get(), worker_->openError);
    }
    worker_->session.reset();
}

void Database::open() {
    worker_->opened = true;
    try {
        const QString path = resolvePath_();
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

void Database::finishJob(Session* session) { session->endJob(); }

void Database::postChanges(const QSet<QString>& tables) {
    QMetaObject::invokeMethod(this, [this, tables] { emit tablesChanged(tables); }, Qt::QueuedConnection);
}

}  // namespace sql
