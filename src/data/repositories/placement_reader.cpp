/*
 * Answers where week entries stand with one joined SELECT that the lookups share, each supplying
 * only its own condition. The Session& forms do the work inside a job that is already running; the
 * QFuture forms start a job on the database and call them there. Each job holds a copy of the
 * reader, so a temporary PlacementReader may be gone before its job runs, but the AppDatabase it
 * points to must still exist.
 */
#include "data/repositories/placement_reader.h"

#include "data/repositories/query_support.h"

using namespace Qt::StringLiterals;

PlacementReader::Condition PlacementReader::Condition::in(QStringView column, const QStringList& values) {
    // The "i." prefix matches the alias that the shared SELECT gives wochenplan_items. An empty
    // list sets matchesNothing, so entries() returns before touching the session.
    return {repo::inList(u"i."_s + column.toString()), {repo::listArg(values)}, values.isEmpty()};
}

QList<PlacedEntry> PlacementReader::entries(sql::Session& s, const Condition& condition) const {
    if (condition.matchesNothing) return {};
    // These are inner joins, so a live entry whose day or week is deleted or absent yields no row
    // at all.
    static const QString head = u"SELECT "_s + db_->wochenplanItems().createAlias(u"i"_s).selectColumns() +
                                u", t.date AS \"t.date\", w.year AS \"w.year\", w.week AS \"w.week\""
                                u" FROM wochenplan_items i"
                                u" JOIN wochenplan_tage t ON t.id = i.tag_id"
                                u" JOIN wochenplaene w ON w.id = t.wochenplan_id"
                                u" WHERE i.deleted_at IS NULL AND t.deleted_at IS NULL AND w.deleted_at IS NULL AND ("_s;
    // The three joined columns follow the entry's own, so they are read by index, not looked up by name per row.
    static const int date = int(WochenplanItemsTable::kInfo.columns.size());
    // The parentheses around the condition keep an OR inside it from getting past the three
    // deleted_at checks.
    auto rows = s.select(head + condition.sql + u')', condition.args, [](const sql::ResultRow& r) {
        WochenplanItemRow entry = WochenplanItemsTable::map(r, u"i");
        // With 20 entry columns, for example, the entry takes indexes 0 to 19, the date 20, the
        // year 21 and the week 22.
        LessonPlacement placement{.year = int(sql::convert::toInteger(r.at(date + 1), u"w", u"year")),
                                  .week = int(sql::convert::toInteger(r.at(date + 2), u"w", u"week")),
                                  .date = sql::convert::toCalendarDate(r.at(date), u"t", u"date"),
                                  .position = int(entry.position),
                                  .isDouble = entry.isDoppelstunde};
        // The entry is moved only now, after the placement has copied its position and
        // double-lesson mark.
        return PlacedEntry{std::move(entry), placement};
    });
    return QList<PlacedEntry>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

QHash<QString, QList<LessonPlacement>> PlacementReader::forLessons(sql::Session& s, const QStringList& lessonIds) const {
    QHash<QString, QList<LessonPlacement>> out;
    // The dereference relies on the condition: SQL's IN is not true for a null stunde_id, so each
    // returned entry has one.
    for (const PlacedEntry& p : entries(s, Condition::in(u"stunde_id", lessonIds))) out[*p.entry.stundeId].append(p.placement);
    return out;
}

std::optional<LessonPlacement> PlacementReader::forEntry(sql::Session& s, const QString& entryId) const {
    const auto found = entries(s, {u"i.id = ?"_s, {entryId}});
    if (found.isEmpty()) return std::nullopt;
    return found.front().placement;
}

QFuture<QList<PlacedEntry>> PlacementReader::entries(Condition condition) const {
    return db_->run([self = *this, condition = std::move(condition)](sql::Session& s) { return self.entries(s, condition); });
}

QFuture<QHash<QString, QList<LessonPlacement>>> PlacementReader::forLessons(const QStringList& lessonIds) const {
    // No ids means no job either: the finished future is returned at once.
    if (lessonIds.isEmpty()) return QtFuture::makeReadyFuture(QHash<QString, QList<LessonPlacement>>{});
    return db_->run([self = *this, lessonIds](sql::Session& s) { return self.forLessons(s, lessonIds); });
}

QFuture<std::optional<LessonPlacement>> PlacementReader::forEntry(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) { return self.forEntry(s, entryId); });
}
