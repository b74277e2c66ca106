#pragma once

#include "platform/time/clock.h"

#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>

class AppDatabase;
struct WochenplanItemRow;

namespace sql {
class Session;
}

// Weeks and days that two devices created under different ids (twins) are joined after the sync has
// taken rows of the week tables: twin weeks into one keeper week, twin days into one keeper day, then
// surplus duties of one break and surplus blank entries of one period of those weeks and days go.
// Nothing is removed: rows are re-pointed or soft-deleted, all with one stamp, so that the next push
// carries the folding to the other devices. Also owns the derived ids of week and day rows.
class WeekTwins {
public:
    explicit WeekTwins(AppDatabase& db, Clock clock = {});

    // Folds in one job of its own, in one transaction.
    QFuture<void> fold();
    // Folds inside the caller's job; joins its transaction when it has one (a failure then rolls the
    // caller's transaction back as well).
    void fold(sql::Session& s);

    // "wochenplan-2025-03": the id of the week row of ISO week `week` of ISO year `year`.
    static QString weekId(int year, int week);
    // "wochenplan-2025-03_tag2": the id of the day row of `weekday` (1 = Monday) of a week.
    static QString dayId(const QString& weekId, int weekday);
    // The notes of two twin days as one: b is left out when blank or equal to a (both trimmed).
    static QString joinNotes(const QString& a, const QString& b);
    // An entry without planning of its own: no library lesson, no own texts, no continuation, not unfinished.
    static bool isBlankEntry(const WochenplanItemRow& e);

private:
    AppDatabase& db_;
    Clock clock_;
};
