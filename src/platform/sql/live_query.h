#pragma once

#include "platform/sql/database.h"
#include "platform/sql/deliver.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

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
// more run. A failed run is delivered to onError and the query goes on listening; destroying it stops it,
// also while a run is under way. What onData or onError throw is their own fault, not the query's: it is
// logged (see deliver) and the query goes on.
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
        deliver(db_->run(job_), this, [this](QFuture<T> done) {
            std::optional<T> value;
            std::exception_ptr failure;
            try {
                value.emplace(done.result());
            } catch (...) {
                failure = std::current_exception();
            }
            QPointer<LiveQueryBase> alive(this);  // a callback may destroy the query
            std::exception_ptr receiverFault;
            try {
                if (failure) {
                    if (onError_) onError_(failure);
                } else if (onData_) {
                    onData_(*value);
                }
            } catch (...) {
                receiverFault = std::current_exception();
            }
            if (alive) runFinished();
            if (receiverFault) std::rethrow_exception(receiverFault);
        });
    }

    Job job_;
    std::function<void(const T&)> onData_;
    std::function<void(std::exception_ptr)> onError_;
};

}  // namespace sql
