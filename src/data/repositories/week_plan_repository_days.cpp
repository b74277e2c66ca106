// The operations of WeekPlanRepository on whole weeks and their days.

#include "data/repositories/query_support.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/database/week_twins.h"

using namespace Qt::StringLiterals;

using repo::kNull;

namespace {

// The statement must return a column called id; the ids keep the order in which the rows arrive.
QStringList idsFrom(sql::Session& s, const QString& sql, const sql::Args& args) {
    QStringList ids;
    for (const auto& row : s.select(sql, args)) ids << row.text(u"id");
    return ids;
}

// The live day ids of the week and the live entry ids on them (no entry query without days).
struct WeekRows {
    // When weekRows is given a stamp, both lists hold the ids of the rows removed with it instead
    // of the live ones.
    QStringList days;
    QStringList entries;
};

// The week's days and entries that are live (no stamp) or were removed with the stamp.
WeekRows weekRows(sql::Session& s, const QString& weekId, const std::optional<DateTime>& stamp) {
    // The same condition ends both queries. With a stamp it adds one placeholder, so args must
    // append the stamp in exactly that case, after the value for the first placeholder.
    const QString removed = stamp ? u" AND deleted_at = ?"_s : u" AND deleted_at IS NULL"_s;
    auto args = [&stamp](sql::SqlValue first) {
        sql::Args out{std::move(first)};
        if (stamp) out.emplace_back(*stamp);
        return out;
    };
    WeekRows rows;
    rows.days = idsFrom(s, u"SELECT id FROM wochenplan_tage WHERE wochenplan_id = ?"_s + removed, args(weekId));
    // Entries are reached only through the days just found, so an entry on a day that fails the
    // condition is left out. The whole id list is bound as one argument, however many days there
    // are.
    if (!rows.days.isEmpty())
        rows.entries = idsFrom(s, u"SELECT id FROM wochenplan_items WHERE "_s + repo::inList(u"tag_id") + removed,
                               args(repo::listArg(rows.days)));
    return rows;
}

// Whether any child of the week still carries the stamp of its deletion.
bool stampStillOn(sql::Session& s, const QString& weekId, const DateTime& stamp) {
    // The numbered placeholders let two arguments serve all five selects, and LIMIT 1 ends the
    // whole union at the first hit. The inner select on days has no deleted_at condition, so a
    // stamped entry counts even when its day is live again.
    const auto found = s.select(
        u"SELECT 1 FROM wochenplan_tage WHERE wochenplan_id = ?1 AND deleted_at = ?2"
        u" UNION ALL SELECT 1 FROM wochenplan_items WHERE deleted_at = ?2"
        u" AND tag_id IN (SELECT id FROM wochenplan_tage WHERE wochenplan_id = ?1)"
        u" UNION ALL SELECT 1 FROM sticker WHERE wochenplan_id = ?1 AND deleted_at = ?2"
        u" UNION ALL SELECT 1 FROM wochenplan_aufsichten WHERE wochenplan_id = ?1 AND deleted_at = ?2"
        u" UNION ALL SELECT 1 FROM wochenplan_merkpunkte WHERE wochenplan_id = ?1 AND deleted_at = ?2 LIMIT 1"_s,
        {weekId, stamp});
    return !found.empty();
}

}  // namespace

// Updates the live row of that weekday if there is one, and otherwise writes a row whose id is
// derived from week and weekday. If a removed row already holds that id, the insert becomes an
// update and kNull clears its stamp, so the day comes back with the new note.
QFuture<void> WeekPlanRepository::setNote(DayNote day) const {
    // The job works on its own copy of the repository, so the caller's object may be gone before
    // it runs; the database behind db_ must still exist.
    return db_->run([self = *this, day = std::move(day)](sql::Session& s) {
        const DateTime now = self.clock_();
        const auto live = repo::singleOrNull(s.selectRows(self.db_->wochenplanTage(),
                                                          u"WHERE wochenplan_id = ? AND weekday = ? AND deleted_at IS NULL"_s,
                                                          {day.wochenplanId, day.weekday}));
        // Only the note and the update time change here; the stored date stays, even if day.date
        // differs.
        if (live) {
            s.update(WochenplanTageCompanion{.updatedAt = now, .notiz = day.note}, u"id = ?"_s, {live->id});
            return;
        }
        // The date's own calendar day: toUtc() would move a local midnight to the day before.
        s.insertOnConflictUpdate(WochenplanTageCompanion{.id = WeekTwins::dayId(day.wochenplanId, day.weekday),
                                                         .updatedAt = now,
                                                         .deletedAt = kNull,
                                                         .wochenplanId = day.wochenplanId,
                                                         .weekday = day.weekday,
                                                         .date = DateTime::utcMidnight(day.date.date()),
                                                         .notiz = day.note});
    });
}

QFuture<void> WeekPlanRepository::setTheme(const QString& weekId, const QString& theme) const {
    return db_->run([self = *this, weekId, theme](sql::Session& s) {
        // There is no condition on deleted_at, so a removed week takes the theme too and keeps its
        // stamp. An unknown id changes no row.
        s.update(WochenplaeneCompanion{.updatedAt = self.clock_(), .plannerTheme = theme}, u"id = ?"_s, {weekId});
    });
}

// Marks the week and everything under it as removed without erasing a row. The returned stamp is
// what restoreWeek needs to undo exactly this deletion.
QFuture<DateTime> WeekPlanRepository::deleteWeek(const QString& weekId) const {
    return db_->run([self = *this, weekId](sql::Session& s) {
        // One stamp for every row, read before the transaction: the undo finds the rows by it.
        const DateTime stamp = self.clock_();
        return s.transaction([&] {
            const WochenplanItemsCompanion removed{.updatedAt = stamp, .deletedAt = stamp};
            // The ids are collected before the first update, because rows stamped further down
            // would no longer match as live.
            const WeekRows live = weekRows(s, weekId, std::nullopt);
            // Entries need no count of their own, since they are found only on live days. Five
            // live days with twelve entries and two stickers give 7.
            int children = int(live.days.size());
            if (!live.entries.isEmpty()) {
                // Rows that were removed earlier keep their own stamp, so undoing this deletion
                // does not bring them back.
                const QString ofEntries = repo::inList(u"wochenplan_item_id") + u" AND deleted_at IS NULL"_s;
                const sql::Args entries{repo::listArg(live.entries)};
                s.update(MaterialItemsCompanion{.updatedAt = stamp, .deletedAt = stamp}, ofEntries, entries);
                s.update(StundenLinksCompanion{.updatedAt = stamp, .deletedAt = stamp}, ofEntries, entries);
                s.update(removed, repo::inList(u"id"), entries);
            }
            if (!live.days.isEmpty())
                s.update(WochenplanTageCompanion{.updatedAt = stamp, .deletedAt = stamp}, repo::inList(u"id"),
                         {repo::listArg(live.days)});
            // These three tables hang directly on the week, so they need no id list, and their
            // updates add the number of changed rows to children.
            const QString ofWeek = u"wochenplan_id = ? AND deleted_at IS NULL"_s;
            children += s.update(StickerCompanion{.updatedAt = stamp, .deletedAt = stamp}, ofWeek, {weekId});
            children += s.update(WochenplanAufsichtenCompanion{.updatedAt = stamp, .deletedAt = stamp}, ofWeek, {weekId});
            children += s.update(WochenplanMerkpunkteCompanion{.updatedAt = stamp, .deletedAt = stamp}, ofWeek, {weekId});

            // Deleting a deleted week again would move its stamp, and the first undo would find nothing.
            const auto week = repo::singleOrNull(s.selectRows(self.db_->wochenplaene(), u"WHERE id = ?"_s, {weekId}));
            // Say the week was deleted at 10:00 and is deleted again at 10:05: with no live child
            // left, 10:00 is returned and the week row is not written. A single sticker added in
            // between makes children 1, and the week takes the 10:05 stamp.
            if (week && week->deletedAt && children == 0) return *week->deletedAt;
            s.update(WochenplaeneCompanion{.updatedAt = stamp, .deletedAt = stamp}, u"id = ?"_s, {weekId});
            return stamp;
        });
    });
}

// Brings back the rows that carry the given stamp, or changes nothing and reports why. Both
// refusals are decided before the first write.
QFuture<WeekPlanRepository::WeekRestore> WeekPlanRepository::restoreWeek(const DateTime& stamp, const QString& weekId) const {
    return db_->run([self = *this, stamp, weekId](sql::Session& s) {
        const DateTime now = self.clock_();
        return s.transaction([&] {
            // The stamp must match exactly: a week that is live, or was deleted under another
            // stamp, gives no row here.
            const auto week = s.selectRows(self.db_->wochenplaene(), u"WHERE id = ? AND deleted_at = ?"_s, {weekId, stamp});
            if (week.empty()) {
                // Made again over the same row while this deletion's rows still wait: that is another plan.
                const bool madeAgain = !s.selectRows(self.db_->wochenplaene(), u"WHERE id = ? AND deleted_at IS NULL"_s, {weekId}).empty()
                                       && stampStillOn(s, weekId, stamp);
                // A second undo ends in stampNotFound, because the first one cleared the stamp
                // from the week and its children. If the week is live but a sticker still carries
                // the stamp, the answer is otherPlanExists.
                return madeAgain ? WeekRestore::otherPlanExists : WeekRestore::stampNotFound;
            }
            // The week to restore is itself still removed, so a hit is a different row for the
            // same year and week. Restoring anyway would leave two live plans for that week.
            const auto twin = s.selectRows(self.db_->wochenplaene(),
                                           u"WHERE year = ? AND week = ? AND deleted_at IS NULL LIMIT 1"_s,
                                           {week.front().year, week.front().week});
            if (!twin.empty()) return WeekRestore::otherPlanExists;

            // Must run before the stamps are cleared below, since the stamp is the only mark that
            // tells these rows from those removed at another time.
            const WeekRows removed = weekRows(s, weekId, stamp);
            if (!removed.entries.isEmpty()) {
                // A material taken off its entry before the week was deleted has a different stamp
                // and stays removed.
                const QString ofEntries = repo::inList(u"wochenplan_item_id") + u" AND deleted_at = ?"_s;
                const sql::Args entries{repo::listArg(removed.entries), stamp};
                s.update(MaterialItemsCompanion{.updatedAt = now, .deletedAt = kNull}, ofEntries, entries);
                s.update(StundenLinksCompanion{.updatedAt = now, .deletedAt = kNull}, ofEntries, entries);
                s.update(WochenplanItemsCompanion{.updatedAt = now, .deletedAt = kNull}, repo::inList(u"id"),
                         {repo::listArg(removed.entries)});
            }
            if (!removed.days.isEmpty())
                s.update(WochenplanTageCompanion{.updatedAt = now, .deletedAt = kNull}, repo::inList(u"id"),
                         {repo::listArg(removed.days)});
            const QString ofWeek = u"wochenplan_id = ? AND deleted_at = ?"_s;
            s.update(StickerCompanion{.updatedAt = now, .deletedAt = kNull}, ofWeek, {weekId, stamp});
            s.update(WochenplanAufsichtenCompanion{.updatedAt = now, .deletedAt = kNull}, ofWeek, {weekId, stamp});
            s.update(WochenplanMerkpunkteCompanion{.updatedAt = now, .deletedAt = kNull}, ofWeek, {weekId, stamp});
            // All restored rows get the current time as their update time, not the one they had
            // before the deletion.
            s.update(WochenplaeneCompanion{.updatedAt = now, .deletedAt = kNull}, u"id = ?"_s, {weekId});
            return WeekRestore::restored;
        });
    });
}

// No value means there is nothing to tell the user; the other outcomes give a sentence for
// display.
std::optional<QString> WeekPlanRepository::restoreNotice(WeekRestore outcome) {
    switch (outcome) {
    case WeekRestore::restored:
        return std::nullopt;
    case WeekRestore::stampNotFound:
        return u"Nicht wiederhergestellt: Der Wochenplan ist schon zurückgeholt."_s;
    case WeekRestore::otherPlanExists:
        return u"Nicht wiederhergestellt: Für diese Woche gibt es inzwischen einen anderen Wochenplan."_s;
    }
    // Reached only by a value outside the enumerators above. Without a default case, the compiler
    // can warn when a new outcome is not handled.
    return std::nullopt;
}

namespace {

// Serves both the single load and the watcher, so the two agree on filter and order. Newest come
// first: week 2 of 2025 stands before week 51 of 2024.
QList<IsoWeek> availableWeeks(sql::Session& s) {
    QList<IsoWeek> weeks;
    for (const auto& row : s.select(u"SELECT week, year FROM wochenplaene WHERE deleted_at IS NULL ORDER BY year DESC, week DESC"_s))
        weeks.append({.week = int(row.integer(u"week")), .year = int(row.integer(u"year"))});
    return weeks;
}

}  // namespace

QFuture<QList<IsoWeek>> WeekPlanRepository::loadAvailableWeeks() const {
    return db_->run([](sql::Session& s) { return availableWeeks(s); });
}

// The caller owns the returned query and has to keep it for as long as it wants updates.
std::unique_ptr<sql::LiveQuery<QList<IsoWeek>>> WeekPlanRepository::watchAvailableWeeks(
    std::function<void(const QList<IsoWeek>&)> onData, std::function<void(std::exception_ptr)> onError) const {
    // The table list has to name what availableWeeks reads; a join added there needs its table
    // added here.
    return std::make_unique<sql::LiveQuery<QList<IsoWeek>>>(*db_, QStringList{u"wochenplaene"_s}, availableWeeks,
                                                                  std::move(onData), std::move(onError));
}
