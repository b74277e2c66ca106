/*
 * Merges live timetable slots that share a key into one slot per key. The pass reads the live
 * slots, buckets them by twinKey, and for each bucket of two or more writes the display values to
 * the smallest id if they differ, then marks the rest deleted. Reading and writing share one
 * transaction. The overload without a session only queues a job that builds a second object and
 * calls the other one.
 */
#include "data/services/database/timetable_twins.h"

#include "data/services/database/app_database.h"
#include "platform/sql/id_list.h"

#include <algorithm>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

using Text = std::optional<QString>;
// weekday, position, wochentyp, stufe, fach_id, klasse_id, sonderstunde_id, title of a free-text slot
using TwinKey = std::tuple<qint64, qint64, Text, std::optional<qint64>, Text, Text, Text, Text>;

TwinKey twinKey(const StundenplanSlotRow& slot) {
    // The title tells free-text slots apart; a subject or special period names the slot by itself.
    const Text title = !slot.fachId && !slot.sonderstundeId ? Text(slot.title) : std::nullopt;
    return {slot.weekday, slot.position, slot.wochentyp, slot.stufe, slot.fachId, slot.klasseId, slot.sonderstundeId, title};
}

}  // namespace

TimetableTwins::TimetableTwins(AppDatabase& db, Clock clock) : db_(db), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return DateTime::now(); };
}

QFuture<void> TimetableTwins::fold() {
    // The job captures a pointer to the database and a copy of the clock instead of this, so it
    // does not need the object that queued it. The AppDatabase must still exist when the job runs.
    return db_.run([db = &db_, clock = clock_](sql::Session& s) { TimetableTwins(*db, clock).fold(s); });
}

void TimetableTwins::fold(sql::Session& s) {
    sql::Transaction tx(s);
    std::map<TwinKey, std::size_t> index;
    std::vector<std::vector<StundenplanSlotRow>> groups;
    for (const auto& slot : s.selectRows(db_.stundenplanSlots(), u"WHERE deleted_at IS NULL"_s)) {
        auto [it, fresh] = index.try_emplace(twinKey(slot), groups.size());
        if (fresh) groups.emplace_back();
        groups[it->second].push_back(slot);
    }
    const DateTime now = clock_().toLocal();

    for (auto& group : groups) {
        if (group.size() < 2) continue;
        std::sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        const StundenplanSlotRow& keeper = group.front();
        // With ids a (10:00), b (10:05) and c (10:05), b is the newest: a takes b's title, colour
        // and double-period flag, then b and c are deleted.
        const StundenplanSlotRow* newest = &keeper;
        for (const auto& slot : group)
            if (slot.updatedAt.isAfter(newest->updatedAt)) newest = &slot;  // ties go to the earlier id

        if (newest->isDoppelstunde != keeper.isDoppelstunde || newest->color != keeper.color || newest->title != keeper.title)
            s.update(StundenplanSlotsCompanion{.updatedAt = now,
                                               .title = newest->title,
                                               .color = newest->color,
                                               .isDoppelstunde = newest->isDoppelstunde},
                     u"id = ?"_s, {keeper.id});

        QStringList others;
        for (std::size_t i = 1; i < group.size(); ++i) others << group[i].id;
        s.update(StundenplanSlotsCompanion{.updatedAt = now, .deletedAt = now}, sql::inList(u"id"), {sql::listArg(others)});
    }
    tx.commit();
}
