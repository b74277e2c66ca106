/*
 * Merges duplicate weekly plans, then duplicate days within live weeks, and finally thins out
 * duplicate duties and blank entries, all in one transaction. Each pass builds on rows the earlier
 * ones rewrote: moving days under one week is what makes them twins for the day pass, and moving
 * entries under one day is what lets the entry pass compare them. The week pass hands its keepers
 * to the duty pass and the day pass hands its own to the entry pass, so both look only where twins
 * exist. Rows are marked deleted, not removed.
 */
#include "data/services/database/week_twins.h"

#include "data/services/database/app_database.h"
#include "platform/sql/id_list.h"

#include <algorithm>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;
using sql::Session;

namespace {

// Groups in the order their first member came.
template <class Key, class Row>
class Grouping {
public:
    // The map stores a position in groups_ rather than a pointer, because groups_ may reallocate
    // as it grows. Within a group, rows keep the order in which they were added.
    void add(const Key& key, const Row& row) {
        auto [it, fresh] = index_.try_emplace(key, groups_.size());
        if (fresh) groups_.emplace_back();
        groups_[it->second].push_back(row);
    }
    const std::vector<std::vector<Row>>& groups() const { return groups_; }

private:
    std::map<Key, std::size_t> index_;
    std::vector<std::vector<Row>> groups_;
};

// The smallest of two ids by UTF-16 code units.
const QString& pick(const QString& a, const QString& b) { return b < a ? b : a; }

// A live row with the derived id wins even over a smaller id; otherwise the smallest live id does.
// With live rows "abc" and "wochenplan-2025-07" for week 7 of 2025, the second is kept; if it were
// deleted, "abc" would be. At least one row must be live, or the final dereference has no value,
// so callers check hasLiveRow first.
template <class Row>
QString keeperOf(const std::vector<Row>& group, const QString& derivedId) {
    std::optional<QString> smallest;
    for (const Row& row : group) {
        if (row.deletedAt) continue;
        if (row.id == derivedId) return derivedId;
        smallest = smallest ? pick(*smallest, row.id) : row.id;
    }
    return *smallest;
}

template <class Row>
bool hasLiveRow(const std::vector<Row>& group) {
    return std::any_of(group.begin(), group.end(), [](const Row& r) { return !r.deletedAt; });
}

bool isBlankText(const QString& text) { return text.trimmed().isEmpty(); }

// Holds the state of one run. now_ is fixed at construction, so all rows a run changes carry the
// same time.
class Folding {
public:
    Folding(Session& s, AppDatabase& db, DateTime now) : s_(s), db_(db), now_(now) {}

    // Reads deleted weeks too, since live children may still hang under one and have to move to
    // the keeper. A group with no live week is left alone. The result names the keeper of each
    // handled group, even when its twins were already deleted before this run.
    QSet<QString> foldWeeks() {
        Grouping<std::pair<qint64, qint64>, WochenplanRow> weeks;
        for (const auto& row : s_.selectRows(db_.wochenplaene())) weeks.add({row.year, row.week}, row);
        QSet<QString> keepers;
        for (const auto& group : weeks.groups()) {
            if (group.size() < 2 || !hasLiveRow(group)) continue;
            const QString keeper = keeperOf(group, WeekTwins::weekId(int(group.front().year), int(group.front().week)));
            keepers.insert(keeper);
            for (const auto& row : group) {
                if (row.id == keeper) continue;
                moveWeekChildren(row.id, keeper);
                // A twin that was deleted earlier keeps its own deletion time; only its children
                // move.
                if (!row.deletedAt)
                    s_.update(WochenplaeneCompanion{.updatedAt = now_, .deletedAt = now_}, u"id = ?"_s, {row.id});
            }
        }
        return keepers;
    }

    // Must run after foldWeeks, whose moved days it reads under their new week. Deleted days of
    // live weeks are included so that live entries still pointing at them reach the keeper.
    QSet<QString> foldDays() {
        Grouping<std::pair<QString, qint64>, WochenplanTagRow> days;
        for (const auto& row : s_.selectRows(db_.wochenplanTage(),
                                             u"WHERE wochenplan_id IN (SELECT id FROM wochenplaene WHERE deleted_at IS NULL)"_s))
            days.add({row.wochenplanId, row.weekday}, row);
        QSet<QString> keepers;
        for (auto group : days.groups()) {
            if (group.size() < 2 || !hasLiveRow(group)) continue;
            const QString keeperId =
                keeperOf(group, WeekTwins::dayId(group.front().wochenplanId, int(group.front().weekday)));
            keepers.insert(keeperId);
            const auto keeper = std::find_if(group.begin(), group.end(), [&](const auto& r) { return r.id == keeperId; });
            // Copied before the sort, which rearranges the rows and leaves the keeper iterator
            // pointing at whichever row lands there.
            const QString keeperNote = keeper->notiz;
            QString joined = keeperNote;
            // Joining in id order makes the combined note independent of the order in which the
            // database returned the rows. The keeper's note comes first in any case.
            std::sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
            for (const auto& row : group) {
                if (row.id == keeperId) continue;
                // Runs before the check for deleted twins, because their live entries must move as
                // well.
                s_.update(WochenplanItemsCompanion{.updatedAt = now_, .tagId = keeperId},
                          u"tag_id = ? AND deleted_at IS NULL"_s, {row.id});
                if (row.deletedAt) continue;  // a twin deleted before keeps its note to itself
                joined = WeekTwins::joinNotes(joined, row.notiz);
                s_.update(WochenplanTageCompanion{.updatedAt = now_, .deletedAt = now_}, u"id = ?"_s, {row.id});
            }
            if (joined != keeperNote)
                s_.update(WochenplanTageCompanion{.updatedAt = now_, .notiz = joined}, u"id = ?"_s, {keeperId});
        }
        return keepers;
    }

    // Keeps one duty per week, weekday and nachStunde, looking only at the weeks passed in.
    void dedupeDuties(const QSet<QString>& weeks) {
        if (weeks.isEmpty()) return;
        const QStringList ids(weeks.cbegin(), weeks.cend());
        Grouping<std::tuple<QString, qint64, qint64>, WochenplanAufsichtRow> breaks;
        for (const auto& row : s_.selectRows(db_.wochenplanAufsichten(),
                                             u"WHERE deleted_at IS NULL AND "_s + sql::inList(u"wochenplan_id"),
                                             {sql::listArg(ids)}))
            breaks.add({row.wochenplanId, row.weekday, row.nachStunde}, row);
        for (auto group : breaks.groups()) {
            if (group.size() < 2) continue;
            // A duty that says where stays before one that does not.
            std::sort(group.begin(), group.end(), [](const auto& a, const auto& b) {
                // A filled place outranks the id: if "a" has a blank ort and "b" has one, b sorts
                // first and a is marked deleted. When both or neither have a place, the smaller id
                // stays.
                const bool aPlaced = !isBlankText(a.ort), bPlaced = !isBlankText(b.ort);
                if (aPlaced != bPlaced) return aPlaced;
                return a.id < b.id;
            });
            QStringList surplus;
            for (std::size_t i = 1; i < group.size(); ++i) surplus << group[i].id;
            markDeleted(u"wochenplan_aufsichten"_s, surplus);
        }
    }

    // Removes blank entries that merging days has put beside others in the same period. An entry
    // with content is not dropped, so a period can still hold several of them afterwards.
    void dedupeEntries(const QSet<QString>& days) {
        if (days.isEmpty()) return;
        const QStringList dayIds(days.cbegin(), days.cend());
        const auto entries = s_.selectRows(
            db_.wochenplanItems(),
            u"WHERE deleted_at IS NULL AND "_s + sql::inList(u"tag_id"), {sql::listArg(dayIds)});
        QStringList entryIds;
        for (const auto& e : entries) entryIds << e.id;
        // Looked up once for all entries, so the blank test below needs no query per entry. An
        // entry with empty fields still counts as planning if material or a link hangs on it.
        const QSet<QString> withMaterial = entriesWithMaterial(entryIds);
        const auto isBlank = [&](const WochenplanItemRow& e) {
            return WeekTwins::isBlankEntry(e) && !withMaterial.contains(e.id);
        };

        Grouping<std::tuple<QString, qint64, std::optional<qint64>>, WochenplanItemRow> periods;
        for (const auto& e : entries) periods.add({e.tagId, e.position, e.stufe}, e);
        QStringList dropped;
        for (const auto& group : periods.groups()) {
            if (group.size() < 2) continue;
            // For example, one entry with homework and two blanks lose both blanks. Two blanks "a"
            // and "b" of the same subject, class and special period lose only b; if their subjects
            // differ, both stay.
            const bool allBlank = std::all_of(group.begin(), group.end(), isBlank);
            for (const auto& e : group) {
                if (!isBlank(e)) continue;
                // Beside planning, a blank entry is surplus; among blanks, only a later one of the same kind.
                const bool surplus = !allBlank || std::any_of(group.begin(), group.end(), [&](const auto& other) {
                    return other.id < e.id && other.fachId == e.fachId && other.klasseId == e.klasseId &&
                           other.sonderstundeId == e.sonderstundeId;
                });
                if (surplus) dropped << e.id;
            }
        }
        markDeleted(u"wochenplan_items"_s, dropped);
    }

private:
    // Moves only live children; deleted ones stay under the old week. The one condition serves all
    // four tables, so each needs both columns.
    void moveWeekChildren(const QString& from, const QString& to) {
        const QString where = u"wochenplan_id = ? AND deleted_at IS NULL"_s;
        s_.update(WochenplanTageCompanion{.updatedAt = now_, .wochenplanId = to}, where, {from});
        s_.update(StickerCompanion{.updatedAt = now_, .wochenplanId = to}, where, {from});
        s_.update(WochenplanAufsichtenCompanion{.updatedAt = now_, .wochenplanId = to}, where, {from});
        s_.update(WochenplanMerkpunkteCompanion{.updatedAt = now_, .wochenplanId = to}, where, {from});
    }

    // Returns those of the given entries that a live material item or a live link refers to.
    QSet<QString> entriesWithMaterial(const QStringList& entryIds) {
        QSet<QString> out;
        if (entryIds.isEmpty()) return out;
        const QString where = u"WHERE deleted_at IS NULL AND "_s + sql::inList(u"wochenplan_item_id");
        for (const auto& m : s_.selectRows(db_.materialItems(), where, {sql::listArg(entryIds)}))
            if (m.wochenplanItemId) out.insert(*m.wochenplanItemId);
        for (const auto& l : s_.selectRows(db_.stundenLinks(), where, {sql::listArg(entryIds)}))
            if (l.wochenplanItemId) out.insert(*l.wochenplanItemId);
        return out;
    }

    // The table name becomes part of the SQL text, since names cannot be bound as parameters, so
    // pass only fixed names as the callers do. The times and ids are bound.
    void markDeleted(const QString& table, const QStringList& ids) {
        if (ids.isEmpty()) return;
        s_.exec(u"UPDATE "_s + table + u" SET deleted_at = ?, updated_at = ? WHERE "_s + sql::inList(u"id"),
                {now_, now_, sql::listArg(ids)});
    }

    Session& s_;
    AppDatabase& db_;
    const DateTime now_;
};

}  // namespace

WeekTwins::WeekTwins(AppDatabase& db, Clock clock) : db_(db), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return DateTime::now(); };
}

QFuture<void> WeekTwins::fold() {
    return db_.run([db = &db_, clock = clock_](Session& s) { WeekTwins(*db, clock).fold(s); });
}

void WeekTwins::fold(Session& s) {
    Folding folding(s, db_, clock_().toLocal());
    sql::Transaction tx(s);
    const QSet<QString> weeks = folding.foldWeeks();
    const QSet<QString> days = folding.foldDays();
    folding.dedupeDuties(weeks);
    folding.dedupeEntries(days);
    tx.commit();
}

// Pads the week to two digits: year 2025 and week 7 give "wochenplan-2025-07". keeperOf compares
// stored ids with this exact text, so a changed format would no longer match existing rows.
QString WeekTwins::weekId(int year, int week) { return u"wochenplan-%1-%2"_s.arg(year).arg(week, 2, 10, QChar(u'0')); }

// Builds on the week id it is given: "wochenplan-2025-07" and weekday 3 give
// "wochenplan-2025-07_tag3".
QString WeekTwins::dayId(const QString& weekId, int weekday) { return weekId + u"_tag"_s + QString::number(weekday); }

// Returns a unchanged when b is blank or differs only in outer whitespace, which lets foldDays
// skip the write. If only a is blank, b is returned as it stands; otherwise a blank line separates
// the two.
QString WeekTwins::joinNotes(const QString& a, const QString& b) {
    const QString bt = b.trimmed();
    if (bt.isEmpty() || bt == a.trimmed()) return a;
    if (isBlankText(a)) return b;
    return a + u"\n\n"_s + b;
}

// Subject, class and special period do not count as content, so an entry with nothing else is
// blank. A new content field must be added here, or dedupeEntries may drop entries that hold only
// that field.
bool WeekTwins::isBlankEntry(const WochenplanItemRow& e) {
    return !e.stundeId && isBlankText(e.eigenerStundeTitle) && isBlankText(e.eigenerInhaltText) &&
           isBlankText(e.hausaufgabeText) && isBlankText(e.schuelerbeobachtungText) && isBlankText(e.differenzierungText) &&
           isBlankText(e.aue) && isBlankText(e.psy) && isBlankText(e.fachbegriffe) && !e.fortsetzungVon &&
           isBlankText(e.fortsetzungNotiz) && !e.nichtFertig;
}
