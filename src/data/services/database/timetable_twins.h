#pragma once

#include "platform/time/clock.h"

#include <QFuture>

class AppDatabase;

namespace sql {
class Session;
}

// Live timetable slots of one cell that two devices filled alike (same weekday, period, week type,
// grade level, subject, class and special period, and for free-text slots the same title) are twins.
// Of each group the slot with the smallest id stays and takes the display values of the twin changed
// last; the others are soft-deleted. Every write carries one stamp, so the next push sends the folding.
// The result depends only on the twins themselves, so two devices fold alike.
class TimetableTwins {
public:
    explicit TimetableTwins(AppDatabase& db, Clock clock = {});

    // Folds in one job of its own, in one transaction.
    QFuture<void> fold();
    // Folds inside the caller's job; joins its transaction when it has one.
    void fold(sql::Session& s);

private:
    AppDatabase& db_;
    Clock clock_;
};
