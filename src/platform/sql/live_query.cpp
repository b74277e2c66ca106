/*
 * Turns change reports that touch a watched table into calls of launch(), with two flags that keep
 * one run from overlapping the next.
 */
#include "platform/sql/live_query.h"

namespace sql {

LiveQueryBase::LiveQueryBase(Database& db, const QStringList& tables)
    : db_(&db), tables_(tables.begin(), tables.end()) {
    connect(&db, &Database::tablesChanged, this, &LiveQueryBase::onTablesChanged);
}

void LiveQueryBase::onTablesChanged(const QSet<QString>& changed) {
    if (changed.intersects(tables_)) schedule();
}

void LiveQueryBase::schedule() {
    if (running_) {
        rerun_ = true;
        return;
    }
    running_ = true;
    launch();
}

void LiveQueryBase::runFinished() {
    ++deliveries_;
    running_ = false;
    // running_ is false by now, so schedule() launches instead of queuing again; three reports
    // during one run cost one extra run.
    if (std::exchange(rerun_, false)) schedule();
}

}  // namespace sql
