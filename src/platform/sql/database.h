#pragma once

#include "platform/sql/session.h"
#include "platform/sql/sql_error.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace sql {

// Sets SQLite's process-wide directory for temporary files; only the first call of a process counts.
void setTemporaryDirectoryOnce(const QString& path);

// The database: one worker thread owning the only SQLite connection. Jobs run there one after another,
// in the order sent; the thread that made the object (the UI thread) never runs SQL.
//
// The connection opens at the first job: the path is resolved, the stored schema version (user_version)
// read, the schema created (version 0) or upgraded (any other version but the current), the after-open
// hook run and the current version stored. When any of it throws, the first job and every later one
// fail with that error.
class Database : public QObject {
    Q_OBJECT

public:
    struct Schema {
        int version = 1;
        std::function<void(Session&)> create;
        std::function<void(Session&, int from, int to)> upgrade;
        std::function<void(Session&)> afterOpen;
    };

    // `resolvePath` runs on the worker before the file is opened (":memory:" for a database in memory).
    Database(std::function<QString()> resolvePath, Schema schema, QObject* parent = nullptr);
    ~Database() override;

    // Runs job(Session&) on the worker. An exception in the job becomes a failed future; sql::deliver
    // (deliver.h) hands the finished future to a receiver on its own thread. A job must not own the
    // database (its destructor would wait for the worker it runs on).
    template <class F>
    auto run(F&& job) -> QFuture<std::invoke_result_t<std::decay_t<F>&, Session&>>;

    // Runs the jobs already sent, closes the connection and ends the worker; later jobs fail.
    // Must not be called from inside a job.
    void close();
    bool isClosed() const;

    // Statements run so far (for benchmarks and tests).
    quint64 statementCount() const { return statementCount_.load(); }

    // The file's path once the worker has resolved it (empty before, or when resolving failed).
    QString filePath() const;

signals:
    // Tables written by a job, posted once after each outermost commit (and once after a job for
    // writes outside a transaction). Rolled-back work reports nothing.
    void tablesChanged(const QSet<QString>& tables);
    // A job of the open database failed for a storage problem (disk full, no permission, I/O error,
    // the file moved away), or the removed file was written back. Failures of the opening itself are
    // the error of every job instead.
    void storageProblem(sql::StorageProblem problem);

private:
    using Job = std::function<void(Session*, std::exception_ptr)>;
    struct Worker;

    bool enqueue(Job job);
    void workerLoop();
    void open();
    void restoreRemovedFile();
    void jobFailed(std::exception_ptr error);
    void postChanges(const QSet<QString>& tables);
    static void finishJob(Session* session);

    std::function<QString()> resolvePath_;
    Schema schema_;
    std::atomic<quint64> statementCount_{0};
    std::unique_ptr<Worker> worker_;
};

template <class F>
auto Database::run(F&& job) -> QFuture<std::invoke_result_t<std::decay_t<F>&, Session&>> {
    using T = std::invoke_result_t<std::decay_t<F>&, Session&>;
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    auto fn = std::make_shared<std::decay_t<F>>(std::forward<F>(job));
    const bool queued = enqueue([this, promise, fn](Session* session, std::exception_ptr error) {
        if (!error) {
            try {
                if constexpr (std::is_void_v<T>)
                    (*fn)(*session);
                else
                    promise->addResult((*fn)(*session));
            } catch (...) {
                error = std::current_exception();
                jobFailed(error);
            }
            finishJob(session);  // reports the job's writes before its future completes
        }
        if (error) promise->setException(error);
        promise->finish();
    });
    if (!queued) {
        promise->setException(std::make_exception_ptr(
            SqlException(21 /* SQLITE_MISUSE */, 21, QStringLiteral("Die Datenbank ist geschlossen"))));
        promise->finish();
    }
    return future;
}

}  // namespace sql
