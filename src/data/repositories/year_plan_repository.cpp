/*
 * Reads and writes the year plan of a class: topics that span weeks, and dates that sit in one
 * week with or without a subject. Public calls queue a job on the database with a copy of the
 * repository, and the reading ones share session-level overloads with the live queries. Rows are
 * never erased but get a deletion stamp, and that stamp is the key by which a bulk removal or an
 * import is later undone. File exchange runs in steps: prepareImport matches a file to subjects
 * and weeks without writing, importPlan stores the result and returns its stamp, undoImport takes
 * that stamp back. The providers at the end turn the live queries into streams.
 */
#include "data/repositories/year_plan_repository.h"

#include "data/repositories/live_stream.h"
#include "data/repositories/query_support.h"
#include "data/services/database/database_provider.h"
#include "domain/iso_week.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using repo::kNull;

namespace {

// The plan tables, in the order the bulk operations walk them.
const QStringList& planTables() {
    // The names are spliced into SQL text, because a table name cannot be a bound parameter, so
    // they come from the table classes and never from input. Both tables need the columns
    // klasse_id, deleted_at and updated_at for the shared statements to work.
    static const QStringList tables{JahresplanThemenTable::actualTableName(), JahresplanTermineTable::actualTableName()};
    return tables;
}

// Removes the class's live plan rows with the stamp.
void removePlanRows(sql::Session& s, const QString& klasseId, const DateTime& stamp) {
    // Rows that were already removed keep their older stamp. A topic deleted yesterday therefore
    // stays deleted when today's clearing is undone, since its deleted_at differs from the stamp
    // written here.
    for (const QString& table : planTables())
        s.exec(u"UPDATE "_s + table + u" SET deleted_at = ?, updated_at = ? WHERE klasse_id = ? AND deleted_at IS NULL"_s,
               {stamp, stamp, klasseId});
}

// Brings back the class's plan rows that carry the stamp.
void restorePlanRows(sql::Session& s, const QString& klasseId, const DateTime& stamp, const DateTime& now) {
    // The match is on the exact stamp, so the caller has to pass back the value that the removal
    // returned. The restored rows take the current time as updated_at, not the old stamp.
    for (const QString& table : planTables())
        s.exec(u"UPDATE "_s + table + u" SET deleted_at = NULL, updated_at = ? WHERE klasse_id = ? AND deleted_at = ?"_s,
               {now, klasseId, stamp});
}

// Together with levelOf this splits a link into its two columns. Both come from the same optional,
// so they are set or absent together; Links treats a row with one of them missing as unlinked.
std::optional<QString> nodeIdOf(const std::optional<ExchangeLink>& link) {
    return link ? std::optional(link->id) : std::nullopt;
}
std::optional<QString> levelOf(const std::optional<ExchangeLink>& link) {
    return link ? std::optional(yearTopicLevelName(link->level)) : std::nullopt;
}

// The live learning areas of each subject in their order. Ties in sort_index keep the insertion order,
// so that a tag counted from the position is the same in every read.
QHash<QString, QList<LernbereichRow>> learningAreasOf(sql::Session& s, const AppDatabase& db, const QString& fachFilter,
                                                      const sql::Args& args) {
    // The filter text is joined into the statement and args fill its placeholders, so the two must
    // agree in number and order. A subject without live areas gets no key at all; callers have to
    // read it with a default.
    QHash<QString, QList<LernbereichRow>> out;
    for (auto& row : s.selectRows(db.lernbereiche(), u"WHERE deleted_at IS NULL AND "_s + fachFilter + u" ORDER BY sort_index, rowid"_s, args))
        out[row.fachId].append(std::move(row));
    return out;
}

// Resolves the content links of one read's topic rows. One per read of a week or a plan and dropped
// with it: it reads the units, sequences and learning areas all rows need in at most three queries,
// each subject's learning areas once, and answers `of` from what it read.
class Links {
public:
    // The reads follow the hierarchy upwards: units name their sequences, sequences name their
    // learning areas, and the areas lead to their subjects. Each step adds ids to the next list,
    // so the order of the blocks cannot be changed.
    Links(sql::Session& s, const AppDatabase& db, const QList<JahresplanThemaRow>& rows) {
        QStringList unitIds, sequenceIds, areaIds;
        for (const auto& row : rows) {
            const auto level = yearTopicLevelByKey(row.knotenEbene.value_or(QString()));
            // A row with no node, or with a level key that is not recognised, asks for nothing
            // here and gets no link from `of` either.
            if (!level || !row.knotenId) continue;
            QStringList& ids = *level == YearTopicLevel::einheit ? unitIds : *level == YearTopicLevel::sequenz ? sequenceIds : areaIds;
            repo::addOnce(ids, *row.knotenId);
        }
        // Only live units are kept, so a topic linked to a removed unit loses its link. The parent
        // sequences join the list of directly linked ones before that list is read.
        if (!unitIds.isEmpty()) {
            for (auto& unit : s.selectRows(db.einheiten(), u"WHERE deleted_at IS NULL AND "_s + repo::inList(u"id"), {repo::listArg(unitIds)})) {
                repo::addOnce(sequenceIds, unit.sequenzId);
                units_.insert(unit.id, std::move(unit));
            }
        }
        // Sequences whatever their state: a unit keeps its link while its sequence is removed.
        sequences_ = repo::byId(s, db.sequenzen(), sequenceIds);
        // Removed sequences contribute their area as well, because a live unit inside one still
        // needs the area's title and tag.
        for (const SequenzRow& sequence : sequences_) repo::addOnce(areaIds, sequence.lernbereichId);
        if (areaIds.isEmpty()) return;
        // The live learning areas of every subject that one of them belongs to: their positions give the tags.
        const auto siblings = learningAreasOf(
            s, db, u"fach_id IN (SELECT fach_id FROM lernbereiche WHERE "_s + repo::inList(u"id") + u")"_s, {repo::listArg(areaIds)});
        // The position counts through all live areas of the subject, not just the linked ones. If
        // a subject has three areas and only the third is linked, that one still gets position 2
        // and so the same tag as elsewhere.
        for (const QList<LernbereichRow>& areas : siblings)
            for (int i = 0; i < areas.size(); ++i) areas_.insert(areas[i].id, {areas[i].title, i});
    }

    // Answers purely from the maps filled by the constructor, without a query. It must be given
    // rows that were in the constructor's list; for another row the node may be absent from the
    // maps and the link would come back empty.
    std::optional<YearTopicLink> of(const JahresplanThemaRow& row) const {
        const auto level = yearTopicLevelByKey(row.knotenEbene.value_or(QString()));
        if (!level || !row.knotenId) return std::nullopt;
        const QString& nodeId = *row.knotenId;
        QString nodeTitle, areaId;
        switch (*level) {
        case YearTopicLevel::einheit: {
            const auto unit = units_.constFind(nodeId);
            if (unit == units_.constEnd()) return std::nullopt;
            // The sequence's own deletion is deliberately not tested in this branch: the unit is
            // what is linked, and the sequence merely leads to the learning area.
            const auto sequence = sequences_.constFind(unit->sequenzId);
            if (sequence == sequences_.constEnd()) return std::nullopt;
            nodeTitle = unit->title;
            areaId = sequence->lernbereichId;
            break;
        }
        case YearTopicLevel::sequenz: {
            const auto sequence = sequences_.constFind(nodeId);
            // Here the sequence itself is the linked node, so a removed one ends the link. The
            // test on deletedAt is needed because sequences_ also holds removed rows, fetched for
            // the sake of their units.
            if (sequence == sequences_.constEnd() || sequence->deletedAt) return std::nullopt;
            nodeTitle = sequence->title;
            areaId = sequence->lernbereichId;
            break;
        }
        // The node is the area itself; its title is filled in after the lookup below has shown
        // that the area is live.
        case YearTopicLevel::lernbereich: areaId = nodeId; break;
        }
        // All three levels meet here, so whatever the node is, a link needs a live learning area
        // above it. Without one there would be neither an area title nor a position to build the
        // tag from.
        const auto area = areas_.constFind(areaId);
        if (area == areas_.constEnd()) return std::nullopt;  // the learning area is removed or missing
        if (*level == YearTopicLevel::lernbereich) nodeTitle = area->title;
        return YearTopicLink{*level, nodeId, nodeTitle, area->title, lernbereichTagOf(area->title, area->position)};
    }

private:
    struct Area {
        QString title;
        int position;  // among the subject's live learning areas
    };
    QHash<QString, EinheitRow> units_;      // live
    QHash<QString, SequenzRow> sequences_;  // whatever their state
    QHash<QString, Area> areas_;            // live
};

}  // namespace

// Keeps a plain pointer to the database, which is not owned and must outlive the repository. The
// jobs capture a copy of the repository, so they do not depend on this object staying alive, but
// each copy points to the same database.
YearPlanRepository::YearPlanRepository(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

// Lists the plan tables and also those that link titles, tags, subject order and hidden subjects
// are derived from. A table newly read by loadWeek or loadPlan belongs here too, otherwise a live
// query is not told to watch it.
const QStringList& YearPlanRepository::_watched() {
    static const QStringList tables{u"jahresplan_themen"_s, u"jahresplan_termine"_s, u"lernbereiche"_s, u"sequenzen"_s,
                                    u"einheiten"_s,         u"faecher"_s,            u"klassen"_s};
    return tables;
}

// The link is resolved by the caller through Links, so that one set of queries serves all rows of
// a read instead of being repeated for each topic.
YearTopic YearPlanRepository::_topic(const JahresplanThemaRow& row, std::optional<YearTopicLink> link) {
    return {row.id, row.klasseId, row.fachId, row.titel, row.von, row.bis, int(row.sortIndex), std::move(link)};
}

YearDate YearPlanRepository::_date(const JahresplanTerminRow& row) {
    return {row.id, row.klasseId, row.fachId, row.woche, row.titel, yearDateKindByKey(row.art)};
}

// ---- Reading

QFuture<QList<YearPlanWeek>> YearPlanRepository::loadWeek(const DateTime& monday) const {
    // The day is normalised before it is captured, since the query compares it for equality with
    // woche, and the writing methods store woche through the same function.
    return db_->run([self = *this, monday = utcMidnightOf(monday)](sql::Session& s) { return self.loadWeek(s, monday); });
}

std::unique_ptr<sql::LiveQuery<QList<YearPlanWeek>>> YearPlanRepository::watchWeek(
    const DateTime& monday, std::function<void(const QList<YearPlanWeek>&)> onData,
    std::function<void(std::exception_ptr)> onError) const {
    return std::make_unique<sql::LiveQuery<QList<YearPlanWeek>>>(
        *db_, _watched(), [self = *this, monday = utcMidnightOf(monday)](sql::Session& s) { return self.loadWeek(s, monday); },
        std::move(onData), std::move(onError));
}

QList<YearPlanWeek> YearPlanRepository::loadWeek(sql::Session& s, const DateTime& monday) const {
    // Both ends count: with Monday 9 September, a topic from 2 to 9 September matches, and one
    // whose bis is 2 September does not. This relies on von never being later than bis, which the
    // writing methods ensure by ordering the two.
    auto topicRows = repo::toList(
        s.selectRows(db_->jahresplanThemen(), u"WHERE deleted_at IS NULL AND von <= ? AND bis >= ?"_s, {monday, monday}));
    auto dateRows = repo::toList(s.selectRows(db_->jahresplanTermine(), u"WHERE deleted_at IS NULL AND woche = ?"_s, {monday}));
    // An empty week ends here, so the class and subject queries below are spared and never get an
    // empty id list from a week without entries.
    if (topicRows.isEmpty() && dateRows.isEmpty()) return {};

    QStringList klasseIds, fachIds;
    for (const auto& row : topicRows) {
        repo::addOnce(klasseIds, row.klasseId);
        repo::addOnce(fachIds, row.fachId);
    }
    // A date without a subject still brings in its class, so a class can appear in the week
    // although no subject of it does.
    for (const auto& row : dateRows) {
        repo::addOnce(klasseIds, row.klasseId);
        if (row.fachId) repo::addOnce(fachIds, *row.fachId);
    }
    // The order of this result is the order of the classes in the answer. A removed class is
    // missing from it, and its entries then drop out because the loop below goes by class.
    const auto klassen = s.selectRows(db_->klassen(), u"WHERE deleted_at IS NULL AND "_s + repo::inList(u"id") + u" ORDER BY sort_index"_s,
                                      {repo::listArg(klasseIds)});
    // Subjects removed since are left out in the same way, with their topics and tests, even if
    // those plan rows are still live.
    const auto subjects = s.selectRows(db_->faecher(),
                                       u"WHERE deleted_at IS NULL AND "_s + repo::inList(u"id") + u" ORDER BY klassenstufe, sort_index"_s,
                                       {repo::listArg(fachIds)});

    // Sorting happens before the rows are converted, so each subject's list, which is picked out
    // in this order, needs no sort of its own. The start week comes first and sort_index decides
    // between topics that start together, as in loadPlan.
    std::stable_sort(topicRows.begin(), topicRows.end(), [](const auto& a, const auto& b) {
        return a.von < b.von || (a.von == b.von && a.sortIndex < b.sortIndex);
    });
    const Links links(s, *db_, topicRows);
    QList<YearTopic> topics;
    for (const auto& row : topicRows) topics.append(_topic(row, links.of(row)));
    std::stable_sort(dateRows.begin(), dateRows.end(), [](const auto& a, const auto& b) { return a.sortIndex < b.sortIndex; });
    QList<YearDate> dates;
    for (const auto& row : dateRows) dates.append(_date(row));

    QList<YearPlanWeek> out;
    for (const KlasseRow& klasse : klassen) {
        // The entries were read for all classes at once and are now handed out by class and
        // subject. Class and subject must both match, because two classes may have plans for the
        // same subject.
        YearPlanWeek week{klasse, {}, {}};
        const QStringList hidden = readHiddenSubjects(klasse.jahresplanOhneFaecher);
        for (const FachRow& subject : subjects) {
            // Hiding takes effect at reading and leaves the rows alone: the topics and tests of
            // the subject are skipped for this class, while loadPlan, countEntries and the export
            // still include them.
            if (hidden.contains(subject.id)) continue;
            YearPlanWeekSubject entry{subject, {}, {}};
            for (const YearTopic& t : topics)
                if (t.klasseId == klasse.id && t.fachId == subject.id) entry.topics.append(t);
            for (const YearDate& d : dates)
                if (d.klasseId == klasse.id && d.fachId == subject.id) entry.dates.append(d);
            // A subject with neither topic nor test this week for this class is left out; it may
            // be in the list just because another class has entries for it.
            if (!entry.topics.isEmpty() || !entry.dates.isEmpty()) week.subjects.append(std::move(entry));
        }
        // Dates without a subject belong to the class as a whole, so the list of hidden subjects
        // does not touch them.
        for (const YearDate& d : dates)
            if (d.klasseId == klasse.id && !d.fachId) week.dates.append(d);
        // The class is added without a test for content. If its entries this week all lie in
        // hidden subjects, it appears with empty lists.
        out.append(std::move(week));
    }
    return out;
}

QFuture<YearPlan> YearPlanRepository::loadPlan(const QString& klasseId) const {
    return db_->run([self = *this, klasseId](sql::Session& s) { return self.loadPlan(s, klasseId); });
}

std::unique_ptr<sql::LiveQuery<YearPlan>> YearPlanRepository::watchPlan(const QString& klasseId,
                                                                        std::function<void(const YearPlan&)> onData,
                                                                        std::function<void(std::exception_ptr)> onError) const {
    return std::make_unique<sql::LiveQuery<YearPlan>>(
        *db_, _watched(), [self = *this, klasseId](sql::Session& s) { return self.loadPlan(s, klasseId); }, std::move(onData),
        std::move(onError));
}

// Reads by class id alone, without looking at the class row, so the plan of a removed class is
// whatever rows of it are still live. Hidden subjects are not filtered.
YearPlan YearPlanRepository::loadPlan(sql::Session& s, const QString& klasseId) const {
    const auto topicRows = repo::toList(s.selectRows(
        db_->jahresplanThemen(), u"WHERE klasse_id = ? AND deleted_at IS NULL ORDER BY von, sort_index"_s, {klasseId}));
    const auto dateRows =
        s.selectRows(db_->jahresplanTermine(), u"WHERE klasse_id = ? AND deleted_at IS NULL ORDER BY woche, sort_index"_s, {klasseId});
    const Links links(s, *db_, topicRows);
    YearPlan plan;
    plan.topics.reserve(topicRows.size());
    for (const auto& row : topicRows) plan.topics.append(_topic(row, links.of(row)));
    plan.dates.reserve(qsizetype(dateRows.size()));
    for (const auto& row : dateRows) plan.dates.append(_date(row));
    return plan;
}

QFuture<int> YearPlanRepository::countEntries(const QString& klasseId) const {
    return db_->run([self = *this, klasseId](sql::Session& s) { return self.countEntries(s, klasseId); });
}

int YearPlanRepository::countEntries(sql::Session& s, const QString& klasseId) const {
    // Adds up topics and dates: 12 topics and 3 dates give 15. COUNT(*) yields one row even when
    // nothing matches, which is why the result can be used without checking for a row.
    int n = 0;
    for (const QString& table : planTables())
        n += int(s.selectFirst(u"SELECT COUNT(*) AS n FROM "_s + table + u" WHERE klasse_id = ? AND deleted_at IS NULL"_s, {klasseId})
                     ->integer(u"n"));
    return n;
}

// ---- Whole plans and classes

QFuture<DateTime> YearPlanRepository::clearPlan(const QString& klasseId) const {
    return db_->run([self = *this, klasseId](sql::Session& s) {
        const DateTime stamp = self.clock_();
        // One stamp and one transaction cover both tables. The stamp goes back to the caller as
        // the sole handle for restorePlan, so it has to be kept for as long as undoing is offered.
        s.transaction([&] { removePlanRows(s, klasseId, stamp); });
        return stamp;
    });
}

QFuture<void> YearPlanRepository::restorePlan(const QString& klasseId, const DateTime& stamp) const {
    return db_->run([self = *this, klasseId, stamp](sql::Session& s) {
        // Two times are in play: stamp finds the rows, now becomes their updated_at. If the stamp
        // matches nothing, the call changes nothing.
        const DateTime now = self.clock_();
        s.transaction([&] { restorePlanRows(s, klasseId, stamp, now); });
    });
}

QFuture<DateTime> YearPlanRepository::removeClass(const QString& klasseId) const {
    return db_->run([self = *this, klasseId](sql::Session& s) {
        const DateTime stamp = self.clock_();
        s.transaction([&] {
            // The class row and its live plan rows share the stamp, which lets restoreClass bring
            // back both with one value. Entries deleted earlier, one by one or by clearPlan, carry
            // other stamps and stay deleted then.
            s.update(KlassenCompanion{.updatedAt = stamp, .deletedAt = stamp}, u"id = ?"_s, {klasseId});
            removePlanRows(s, klasseId, stamp);
        });
        return stamp;
    });
}

QFuture<void> YearPlanRepository::restoreClass(const QString& klasseId, const DateTime& stamp) const {
    return db_->run([self = *this, klasseId, stamp](sql::Session& s) {
        const DateTime now = self.clock_();
        s.transaction([&] {
            // The class returns only if it still carries this very stamp. After a later removal
            // with another stamp, an old undo leaves the class row as it is.
            s.update(KlassenCompanion{.updatedAt = now, .deletedAt = kNull}, u"id = ? AND deleted_at = ?"_s, {klasseId, stamp});
            restorePlanRows(s, klasseId, stamp, now);  // also when the class row did not carry the stamp
        });
    });
}

QFuture<void> YearPlanRepository::setHiddenSubjects(const QString& klasseId, const QStringList& fachIds) const {
    // Replaces the whole list, so the caller passes every subject that is to stay hidden, not just
    // the new one. The stored text is the form that loadWeek takes apart again with
    // readHiddenSubjects.
    return db_->run([self = *this, klasseId, hidden = writeHiddenSubjects(fachIds)](sql::Session& s) {
        s.update(KlassenCompanion{.updatedAt = self.clock_(), .jahresplanOhneFaecher = hidden}, u"id = ?"_s, {klasseId});
    });
}

// ---- Topics and dates

int YearPlanRepository::_nextTopicIndex(sql::Session& s, const QString& klasseId, const QString& fachId) const {
    const auto row = s.selectFirst(
        u"SELECT MAX(sort_index) AS m FROM jahresplan_themen WHERE klasse_id = ? AND fach_id = ? AND deleted_at IS NULL"_s,
        {klasseId, fachId});
    // MAX over no rows still gives one row, holding NULL, and the first topic then gets 0. Taking
    // the largest index rather than the count avoids a clash after a removal: with 0 and 2 left,
    // the next is 3, while the count would give 2 again.
    const auto largest = row->optionalInteger(u"m");
    return largest ? int(*largest) + 1 : 0;
}

// Counts across all subjects of the class, unlike _nextTopicIndex, because importPlan numbers its
// topics in one run over the whole class.
int YearPlanRepository::_countTopics(sql::Session& s, const QString& klasseId) const {
    return int(s.selectFirst(u"SELECT COUNT(*) AS n FROM jahresplan_themen WHERE klasse_id = ? AND deleted_at IS NULL"_s, {klasseId})
                   ->integer(u"n"));
}

QFuture<QString> YearPlanRepository::addTopic(NewTopic n) const {
    return db_->run([self = *this, n = std::move(n)](sql::Session& s) {
        // The two ends may come in either order; _earlier and _later put them right at the insert.
        // A row with von after bis would match no week in loadWeek.
        const DateTime from = utcMidnightOf(n.from), to = utcMidnightOf(n.to);
        const int sortIndex = self._nextTopicIndex(s, n.klasseId, n.fachId);
        const QString id = repo::newId();
        s.insert(JahresplanThemenCompanion::insert(id, self.clock_(), n.klasseId, n.fachId, _earlier(from, to), _later(from, to),
                                                   {.titel = n.title.trimmed(),
                                                    .knotenId = nodeIdOf(n.link),
                                                    .knotenEbene = levelOf(n.link),
                                                    .sortIndex = sortIndex}));
        return id;
    });
}

QFuture<void> YearPlanRepository::updateTopic(TopicEdit e) const {
    return db_->run([self = *this, e = std::move(e)](sql::Session& s) {
        const DateTime from = utcMidnightOf(e.from), to = utcMidnightOf(e.to);
        // Class, subject and sort_index are not part of the edit and keep their values, so a topic
        // moved to other weeks here still has its old rank among topics with the same start. An id
        // that does not exist updates no row.
        s.update(JahresplanThemenCompanion{.updatedAt = self.clock_(),
                                           .titel = e.title.trimmed(),
                                           .von = _earlier(from, to),
                                           .bis = _later(from, to),
                                           .knotenId = nodeIdOf(e.link),
                                           .knotenEbene = levelOf(e.link)},
                 u"id = ?"_s, {e.id});
    });
}

void YearPlanRepository::_setDeleted(sql::Session& s, const QString& table, const QString& id,
                                     const std::optional<DateTime>& stamp) const {
    // A stamp removes the row and serves as updated_at too; no stamp writes NULL to deleted_at and
    // takes the current time for updated_at. The row is found by id alone, so restoring works
    // whatever stamp it carries, including that of a bulk removal.
    s.exec(u"UPDATE "_s + table + u" SET deleted_at = ?, updated_at = ? WHERE id = ?"_s, {stamp, stamp ? *stamp : clock_(), id});
}

QFuture<void> YearPlanRepository::removeTopic(const QString& id) const {
    return db_->run([self = *this, id](sql::Session& s) {
        self._setDeleted(s, JahresplanThemenTable::actualTableName(), id, self.clock_());
    });
}

QFuture<void> YearPlanRepository::restoreTopic(const QString& id) const {
    return db_->run([self = *this, id](sql::Session& s) {
        self._setDeleted(s, JahresplanThemenTable::actualTableName(), id, std::nullopt);
    });
}

QFuture<void> YearPlanRepository::moveTopics(QList<TopicMove> moves) const {
    return db_->run([self = *this, moves = std::move(moves)](sql::Session& s) {
        const DateTime stamp = self.clock_();
        // Moving one topic usually renumbers others, so the list is written as a whole with a
        // common stamp. If one update fails, none of the new positions remain.
        s.transaction([&] {
            for (const TopicMove& m : moves) {
                const DateTime from = utcMidnightOf(m.from), to = utcMidnightOf(m.to);
                s.update(JahresplanThemenCompanion{.updatedAt = stamp,
                                                   .von = _earlier(from, to),
                                                   .bis = _later(from, to),
                                                   .sortIndex = m.sortIndex},
                         u"id = ?"_s, {m.id});
            }
        });
    });
}

QFuture<QString> YearPlanRepository::addDate(NewDate n) const {
    return db_->run([self = *this, n = std::move(n)](sql::Session& s) {
        // Nothing here checks that the day is a Monday. The caller has to pass one, because
        // loadWeek finds a date only when woche equals the Monday asked for.
        const DateTime week = utcMidnightOf(n.week);
        // Numbering restarts for each class and week and runs across subjects: with two live dates
        // in that week, the new one gets 2.
        const qint64 sortIndex =
            s.selectFirst(u"SELECT COUNT(*) AS n FROM jahresplan_termine WHERE klasse_id = ? AND woche = ? AND deleted_at IS NULL"_s,
                          {n.klasseId, week})
                ->integer(u"n");
        const QString id = repo::newId();
        s.insert(JahresplanTermineCompanion::insert(
            id, self.clock_(), n.klasseId, week,
            {.fachId = n.fachId, .titel = n.title.trimmed(), .art = yearDateKindName(n.kind), .sortIndex = sortIndex}));
        return id;
    });
}

QFuture<void> YearPlanRepository::updateDate(const QString& id, const QString& title, const DateTime& week) const {
    return db_->run([self = *this, id, title = title.trimmed(), week = utcMidnightOf(week)](sql::Session& s) {
        // Subject, kind and sort_index stay as they are, also when the date moves to another week.
        s.update(JahresplanTermineCompanion{.updatedAt = self.clock_(), .woche = week, .titel = title}, u"id = ?"_s, {id});
    });
}

QFuture<void> YearPlanRepository::removeDate(const QString& id) const {
    return db_->run([self = *this, id](sql::Session& s) {
        self._setDeleted(s, JahresplanTermineTable::actualTableName(), id, self.clock_());
    });
}

QFuture<void> YearPlanRepository::restoreDate(const QString& id) const {
    return db_->run([self = *this, id](sql::Session& s) {
        self._setDeleted(s, JahresplanTermineTable::actualTableName(), id, std::nullopt);
    });
}

// ---- Exchange files

QFuture<YearPlanImport> YearPlanRepository::prepareImport(SchoolYearCalendar calendar, YearPlanFile file,
                                                          QHash<QString, std::optional<QString>> choice) const {
    // Writes nothing: the result is a proposal with messages, which importPlan stores once it is
    // accepted. An entry that cannot be placed is counted or reported and left out, while the rest
    // goes on.
    return db_->run([db = db_, calendar = std::move(calendar), file = std::move(file), choice = std::move(choice)](sql::Session& s) {
        YearPlanImport out;
        // Three cases give no subject: the entry names none, the name is not in the choice, or it
        // was mapped to nothing on purpose. The callers count all of them as skipped.
        const auto chosen = [&](const std::optional<QString>& name) -> std::optional<QString> {
            if (!name) return std::nullopt;
            return choice.value(*name);
        };

        QHash<QString, QList<LernbereichRow>> areas;  // per subject, read once
        const auto linkFor = [&](const QString& fachId, const QString& text) -> std::optional<ExchangeLink> {
            // The list is stored even when it is empty, so a subject without learning areas is not
            // queried again for each of its topics.
            if (!areas.contains(fachId)) areas.insert(fachId, learningAreasOf(s, *db, u"fach_id = ?"_s, {fachId}).value(fachId));
            const QString needle = text.trimmed().toLower();
            const QList<LernbereichRow>& list = areas[fachId];
            // Either the tag or the title may match, without regard to case, and the first hit
            // wins. The index i stands for the same position as in Links, so a tag written by
            // exportPlan leads back to its area as long as the order and titles have not changed.
            for (int i = 0; i < list.size(); ++i) {
                if (lernbereichTagOf(list[i].title, i).toLower() == needle || list[i].title.trimmed().toLower() == needle)
                    return ExchangeLink{list[i].id, YearTopicLevel::lernbereich};
            }
            return std::nullopt;
        };

        for (const ExchangeTopic& topic : file.topics) {
            const std::optional<QString> fachId = chosen(topic.fach);
            if (!fachId) {
                ++out.skipped;
                continue;
            }
            const QString label = u"„"_s + topic.titel + u"“ ("_s + topic.fach + u")"_s;
            const auto from = calendar.mondayOf(topic.from);
            const auto to = calendar.mondayOf(topic.to);
            // The message names the end that failed. If both lie outside the school year, it is
            // the start.
            if (!from || !to) {
                out.messages << label + u": "_s + (from ? topic.to : topic.from).text() + u" liegt nicht im Schuljahr."_s;
                continue;
            }
            std::optional<ExchangeLink> link;
            // Node ids from the file are used only if its subject id equals the chosen subject;
            // otherwise they would tie the topic to another subject's content. Whether the node
            // still exists is not tested here, and Links gives no link on reading if it does not.
            if (topic.fachId && topic.link && *topic.fachId == *fachId) {
                link = topic.link;
            } else if (topic.lernbereich) {
                link = linkFor(*fachId, *topic.lernbereich);
                // An unknown learning area costs the topic its link but not its place in the
                // import, hence a message without continue.
                if (!link)
                    out.messages << label + u": Einen Lernbereich „"_s + *topic.lernbereich +
                                        u"“ hat das Fach nicht; das Thema kommt ohne Verknüpfung."_s;
            }
            out.topics.append({*fachId, _earlier(*from, *to), link, topic.titel, _later(*from, *to)});
        }

        // Serves both lists of the file. For tests a subject is required; for other dates fachId
        // stays empty, and that emptiness is what importPlan later derives the kind from.
        const auto dates = [&](const QList<ExchangeDate>& entries, bool test) {
            QList<YearPlanImport::Date> list;
            for (const ExchangeDate& entry : entries) {
                std::optional<QString> fachId;
                if (test) {
                    fachId = chosen(entry.fach);
                    if (!fachId) {
                        ++out.skipped;
                        continue;
                    }
                }
                const QString label = test ? u"„"_s + entry.titel + u"“ ("_s + entry.fach.value_or(QString()) + u")"_s
                                           : u"„"_s + entry.titel + u"“"_s;
                const auto monday = calendar.mondayOf(entry.week);
                if (!monday) {
                    out.messages << label + u": "_s + entry.week.text() + u" liegt nicht im Schuljahr."_s;
                    continue;
                }
                // A date in a holiday week is refused with the name of the holidays. Topics get no
                // such test, since a span may run across holidays.
                const HolidayWeeks* holiday = nullptr;
                for (const SchoolYearRow& row : calendar.rows()) {
                    const auto* block = std::get_if<HolidayWeeks>(&row);
                    if (block && block->mondays.contains(*monday)) {
                        holiday = block;
                        break;
                    }
                }
                if (holiday) {
                    out.messages << label + u": "_s + entry.week.text() + u" liegt in den "_s + holiday->name + u"."_s;
                    continue;
                }
                list.append({fachId, entry.titel, *monday});
            }
            return list;
        };
        // Tests go first, so the messages appear in the order topics, tests, dates.
        out.tests = dates(file.tests, true);
        out.dates = dates(file.dates, false);
        return out;
    });
}

DateTime YearPlanRepository::_freshStamp(sql::Session& s, const QString& klasseId) const {
    // Instants, not stored texts: a stamp taken from another device may be written in UTC.
    DateTime stamp = clock_().toLocal();
    // Looks at removed rows as well, and at both columns, because undoImport finds rows through
    // updated_at and deleted_at. The result is later than every time stored in the class's plan,
    // so no older row can be taken for part of the import.
    for (const QString& table : planTables()) {
        for (const sql::ResultRow& row :
             s.select(u"SELECT updated_at, deleted_at FROM "_s + table + u" WHERE klasse_id = ?"_s, {klasseId})) {
            for (const QStringView column : {u"updated_at", u"deleted_at"}) {
                if (row.isNull(column)) continue;
                const DateTime stored = row.dateTime(column);
                // An equal time has to be passed too, not just a later one. If the clock says
                // 10:00:00 and a row carries 10:00:05, the stamp becomes 10:00:05.000001; rows
                // read after that and lying before it leave it unchanged.
                if (!stored.isBefore(stamp)) stamp = stored.addMicroseconds(1).toLocal();
            }
        }
    }
    return stamp;
}

QFuture<DateTime> YearPlanRepository::importPlan(const QString& klasseId, YearPlanImport import, bool replace) const {
    return db_->run([self = *this, klasseId, import = std::move(import), replace](sql::Session& s) {
        // Read in the import's own job: no write can come between the stamp and the transaction.
        const DateTime stamp = self._freshStamp(s, klasseId);
        try {
            s.transaction([&] {
                // Replaced rows get the import's stamp as deleted_at, new rows get it as their
                // time of change. undoImport tells the two groups apart by exactly that.
                if (replace) removePlanRows(s, klasseId, stamp);
                // New topics rank behind the existing ones: with 5 live topics the first import
                // topic gets 5, the next 6. The index decides only between topics with the same
                // start week, since reading sorts by von first.
                const int base = replace ? 0 : self._countTopics(s, klasseId);
                for (int i = 0; i < import.topics.size(); ++i) {
                    const YearPlanImport::Topic& t = import.topics[i];
                    const DateTime from = utcMidnightOf(t.from), to = utcMidnightOf(t.to);
                    s.insert(JahresplanThemenCompanion::insert(repo::newId(), stamp, klasseId, t.fachId, _earlier(from, to),
                                                               _later(from, to),
                                                               {.titel = t.titel,
                                                                .knotenId = nodeIdOf(t.link),
                                                                .knotenEbene = levelOf(t.link),
                                                                .sortIndex = base + i}));
                }
                // Tests and other dates share one numbering with the tests in front. The index
                // thus runs over the whole import rather than restarting each week as in addDate.
                const QList<YearPlanImport::Date> dates = import.tests + import.dates;
                for (int j = 0; j < dates.size(); ++j) {
                    const YearPlanImport::Date& d = dates[j];
                    s.insert(JahresplanTermineCompanion::insert(
                        repo::newId(), stamp, klasseId, utcMidnightOf(d.week),
                        {.fachId = d.fachId,
                         .titel = d.titel,
                         .art = yearDateKindName(d.fachId ? YearDateKind::probe : YearDateKind::termin),
                         .sortIndex = j}));
                }
            });
        } catch (...) {
            // By now the exception has left the transaction, so the text may say that nothing was
            // changed. The original error stays nested inside for whoever logs or inspects it.
            std::throw_with_nested(
                repo::UserError(u"Der Jahresplan konnte nicht übernommen werden; es wurde nichts geändert."_s));
        }
        return stamp;
    });
}

QFuture<void> YearPlanRepository::undoImport(const QString& klasseId, const DateTime& stamp) const {
    return db_->run([self = *this, klasseId, stamp](sql::Session& s) {
        // The rows removed here get a stamp no row of the class carries yet: not the import's, or the second
        // step would bring them back at once, nor one a later undo could mistake for its own.
        const DateTime now = self._freshStamp(s, klasseId);
        s.transaction([&] {
            for (const QString& table : planTables()) {
                // Takes out the rows the import added. Those it replaced have the same updated_at
                // but are already deleted, so the test on deleted_at keeps them out. An imported
                // row edited since carries another updated_at and stays in the plan.
                s.exec(u"UPDATE "_s + table +
                           u" SET deleted_at = ?, updated_at = ? WHERE klasse_id = ? AND deleted_at IS NULL AND updated_at = ?"_s,
                       {now, now, klasseId, stamp});
                // Brings back what the import replaced. After an import without replacing, no row
                // has this deleted_at and the step does nothing.
                s.exec(u"UPDATE "_s + table + u" SET deleted_at = NULL, updated_at = ? WHERE klasse_id = ? AND deleted_at = ?"_s,
                       {now, klasseId, stamp});
            }
        });
    });
}

QList<SubjectRef> YearPlanRepository::subjectsOf(sql::Session& s, const YearPlan& plan) const {
    QStringList ids;
    for (const YearTopic& t : plan.topics) repo::addOnce(ids, t.fachId);
    for (const YearDate& d : plan.dates)
        if (d.fachId) repo::addOnce(ids, *d.fachId);
    QList<SubjectRef> out;
    // Reads the subjects whatever their state, so entries of a removed subject still find its
    // title in an export or a carry-over.
    for (const FachRow& row : repo::byId(s, db_->faecher(), ids)) out.append({row.id, row.title});
    return out;
}

QFuture<QString> YearPlanRepository::exportPlan(const KlasseRow& klasse) const {
    return db_->run([self = *this, klasse](sql::Session& s) {
        // The plan is read afresh, while the title and school year in the file come from the row
        // the caller passed in.
        const YearPlan plan = self.loadPlan(s, klasse.id);
        QHash<QString, QString> titles;
        for (const SubjectRef& subject : self.subjectsOf(s, plan)) titles.insert(subject.id, subject.title);
        QList<ExportTopic> topics;
        // Only the tag of the learning area is passed on, even if the topic is linked to a unit or
        // sequence below it.
        for (const YearTopic& t : plan.topics)
            topics.append({titles.value(t.fachId), t.from, t.link ? std::optional(t.link->lernbereichTag) : std::nullopt,
                           t.label(), t.to});
        QList<ExportDate> tests, events;
        for (const YearDate& d : plan.dates) {
            // Having a subject is what makes a date a test, the same rule that importPlan applies.
            // If the subject row is missing, the test is still exported, without a name.
            if (d.fachId) {
                const auto title = titles.constFind(*d.fachId);
                tests.append({title == titles.constEnd() ? std::nullopt : std::optional(*title), d.title, d.week});
            } else {
                events.append({std::nullopt, d.title, d.week});
            }
        }
        return writeYearPlanFile(klasse.title, klasse.schuljahr.value_or(QString()), topics, tests, events);
    });
}

QFuture<YearPlanFile> YearPlanRepository::carryOver(const KlasseRow& klasse, QList<SchoolYearRow> sourceRows,
                                                    QList<SchoolYearRow> targetRows) const {
    return db_->run([self = *this, klasse, sourceRows = std::move(sourceRows), targetRows = std::move(targetRows)](sql::Session& s) {
        // Reads the plan but stores nothing. The result has the form of an exchange file, so it
        // can go through prepareImport like one that was read from disk.
        const YearPlan plan = self.loadPlan(s, klasse.id);
        return carryOverPlan(sourceRows, klasse.title, plan, klasse.schuljahr, self.subjectsOf(s, plan), targetRows);
    });
}

QFuture<QList<YearPlanRepository::ClassWithPlan>> YearPlanRepository::classesWithPlans() const {
    return db_->run([self = *this](sql::Session& s) {
        QList<ClassWithPlan> out;
        for (auto& klasse : s.selectRows(self.db_->klassen(), u"WHERE deleted_at IS NULL ORDER BY schuljahr DESC, sort_index"_s)) {
            // Counts with two queries per class. The count must be taken before the row is moved
            // into the list, as it needs the class id.
            const int count = self.countEntries(s, klasse.id);
            if (count >= 1) out.append({count, std::move(klasse)});
        }
        return out;
    });
}

// ---- Providers

const state::Provider<std::shared_ptr<YearPlanRepository>> yearPlanRepositoryProvider{
    u"yearPlanRepositoryProvider"_s, [](state::Ref& ref) {
        return std::make_shared<YearPlanRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

namespace {

// Each Monday has its own member with its own live query. The stream holds the repository through
// a shared pointer, so it remains available to the callback that opens the query.
const YearPlanWeekProviderFamily yearPlanWeekMembers{
    u"yearPlanWeekProvider"_s,
    [](state::Ref& ref, const DateTime& monday) {
        const auto repository = ref.watch(yearPlanRepositoryProvider);
        return repo::liveStream<QList<YearPlanWeek>>(
            ref,
            [repository, monday](auto onData, auto onError) {
                return repository->watchWeek(monday, std::move(onData), std::move(onError));
            },
            repo::StreamErrors::endStream);
    },
    state::Lifetime::autoDispose};

}  // namespace

const state::Provider<AsyncValue<QList<YearPlanWeek>>>& YearPlanWeekProvider::operator()(const DateTime& monday) const {
    // Normalising the key makes two times on the same day reach the same member; otherwise each
    // would open a live query of its own for identical data.
    return family(utcMidnightOf(monday));
}

const YearPlanWeekProvider yearPlanWeekProvider{yearPlanWeekMembers};

// Keyed by the class id just as it is given. A change of the plan or of the linked content gives
// listeners a complete new YearPlan, not a difference to the last one.
const state::ProviderFamily<AsyncValue<YearPlan>, QString> yearPlanProvider{
    u"yearPlanProvider"_s,
    [](state::Ref& ref, const QString& klasseId) {
        const auto repository = ref.watch(yearPlanRepositoryProvider);
        return repo::liveStream<YearPlan>(
            ref,
            [repository, klasseId](auto onData, auto onError) {
                return repository->watchPlan(klasseId, std::move(onData), std::move(onError));
            },
            repo::StreamErrors::endStream);
    },
    state::Lifetime::autoDispose};
