#pragma once

#include "platform/sql/database.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <exception>
#include <functional>

namespace sql {

// Non-template part of LiveQuery: listens to the database and schedules runs.
class LiveQueryBase : public QObject {
    Q_OBJECT

public:
    const QSet<QString>& tables() const { return tables_; }
    // Runs that have delivered so far (data or error).
    int deliveries() const { return deliveries_; }

protected:
    LiveQueryBase(Database& db, const QStringList& tables);
    // Starts a run now, or queues exactly one more run when one is under way.
    void schedule();
    void runFinished();
    virtual void launch() = 0;

    QPointer<Database> db_;

private:
    void onTablesChanged(const QSet<QString>& changed);

    QSet<QString> tables_;
    bool running_ = false;
    bool rerun_ = false;
    int deliveries_ = 0;
};

// A stream query on the UI thread: runs its job at once and again after every reported write to one of
// its tables, delivering results in order. A write reported while a run is under way queues exactly one
// more run. An error is delivered to onError and the query goes on listening; destroying it stops it.
template <class T>
class LiveQuery final : public LiveQueryBase {
public:
    using Job = std::function<T(Session&)>;

    LiveQuery(Database& db, const QStringList& tables, Job job, std::function<void(const T&)> onData,
              std::function<void(std::exception_ptr)> onError = {})
        : LiveQueryBase(db, tables), job_(std::move(job)), onData_(std::move(onData)), onError_(std::move(onError)) {
        schedule();
    }

private:
    void launch() override {
        if (!db_) return;
        db_->run(job_).then(this, [this](QFuture<T> f) {
            QPointer<LiveQueryBase> alive(this);  // a callback may destroy the query
            try {
                const T value = f.result();
                if (onData_) onData_(value);
            } catch (...) {
                if (onError_) onError_(std::current_exception());
            }
            if (alive) runFinished();
        });
    }

    Job job_;
    std::function<void(const T&)> onData_;
    std::function<void(std::exception_ptr)> onError_;
};

}  // namespace sql
