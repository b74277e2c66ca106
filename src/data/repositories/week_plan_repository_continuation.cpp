// WeekPlanRepository: continuing lessons (with move-on), the A/B swap of a period, moving, clearing and
// pasting entries, and the margin reminders' writes, each with what its undo needs.
#include "data/repositories/week_plan_repository.h"

#include "data/repositories/query_support.h"
#include "domain/kombi.h"

#include <QHash>


using namespace Qt::StringLiterals;

namespace {

using repo::kNull;
using repo::toList;

// continuationTargets stops collecting at this count, so an entry with eight later matches offers
// the six nearest to it in plan order.
constexpr int kMaxTargets = 6;
// Counted between calendar days, and the limit itself still passes: a source on the 1st reaches an
// entry on the 22nd, but not one on the 23rd.
constexpr qint64 kSourceReachDays = 21;

// An entry with a lesson, an own text or an own title; one without counts as free.
bool _hasContent(const WochenplanItemRow& row) {
    // This test decides where a move-on chain ends, so what it leaves out matters: title, homework
    // and materials do not make an entry occupied here. _isPlanned asks the wider question for the
    // A/B swap. Text of nothing but spaces counts as empty.
    return row.stundeId || !row.eigenerInhaltText.trimmed().isEmpty() || !row.eigenerStundeTitle.trimmed().isEmpty();
}

// The placement's calendar day as a UTC midnight.
DateTime _dayOf(const LessonPlacement& placement) {
    // Dropping the time of day makes the distance between two placements a whole number of days,
    // so the reach test in continuationSourceFor does not depend on when in the day the periods
    // lie.
    const DateTime& d = placement.date;
    return DateTime::utcMidnight(d.year(), d.month(), d.day());
}

// The rows hold the grade level as a 64-bit number, while the domain types and isFree take an int.
// None stays none and means the entry is not limited to one level.
std::optional<int> stufeOf(const std::optional<qint64>& stufe) {
    return stufe ? std::optional(int(*stufe)) : std::nullopt;
}

// Keeps the order of the rows; the result feeds the id lists of the bulk updates and of the
// move-on queries.
QStringList entryIds(const QList<WochenplanItemRow>& rows) {
    QStringList ids;
    for (const auto& row : rows) ids << row.id;
    return ids;
}

// Marks the rows of a material or link table removed (or brings them back with a null stamp).
template <class Companion>
void setRemoved(sql::Session& s, const DateTime& now, const std::optional<DateTime>& deletedAt, const QString& where,
                const sql::Args& args) {
    // One helper serves both directions, so removing and bringing back differ just in the
    // deletedAt passed in. updatedAt is renewed either way, while deletedAt may be an older stamp
    // or none. The where clause decides whether live or removed rows are hit; the helper adds no
    // such test of its own.
    Companion changes;
    changes.updatedAt = now;
    changes.deletedAt = deletedAt;
    s.update(changes, where, args);
}

}  // namespace

// ---- Shared lookups

std::optional<PlacedEntry> WeekPlanRepository::_placed(sql::Session& s, const QString& entryId) const {
    // The lookup goes through PlacementReader because callers need the date and period to compare
    // with other entries, not just the row. Callers must handle none, which stands for an id the
    // reader returns nothing for.
    const auto found = PlacementReader(*db_).entries(s, {u"i.id = ?"_s, {entryId}});
    if (found.isEmpty()) return std::nullopt;
    return found.front();
}

QList<PlacedEntry> WeekPlanRepository::_sameClassAndSubject(sql::Session& s, const WochenplanItemRow& row) const {
    // Continuing and moving on work along one class, one subject and one grade level. An entry
    // that lacks class or subject, or that holds a special period, belongs to no such line, and
    // the empty list makes the callers answer with nothing.
    if (!row.klasseId || !row.fachId || row.sonderstundeId) return {};
    PlacementReader::Condition condition{u"i.klasse_id = ? AND i.fach_id = ? AND i.sonderstunde_id IS NULL AND "_s,
                                         {*row.klasseId, *row.fachId}};
    // The level needs two forms because in SQL a comparison with NULL by = does not match. An
    // entry for the whole class therefore meets just other whole-class entries, and one for level
    // 3 just those of level 3.
    if (row.stufe) {
        condition.sql += u"i.stufe = ?"_s;
        condition.args.push_back(*row.stufe);
    } else {
        condition.sql += u"i.stufe IS NULL"_s;
    }
    return PlacementReader(*db_).entries(s, condition);
}

// Gives the entry itself followed by the later ones of its line. The entry has to be let in by its
// id, since it does not come before itself. _moveOn and movedOffBy rely on it standing at index 0.
// The result is empty when the entry has no class or subject or holds a special period.
QList<PlacedEntry> WeekPlanRepository::_fromOn(sql::Session& s, const PlacedEntry& pair) const {
    QList<PlacedEntry> out;
    for (PlacedEntry& p : _inOrder(_sameClassAndSubject(s, pair.entry)))
        if (p.entry.id == pair.entry.id || _comesBefore(pair.placement, p.placement)) out.append(std::move(p));
    return out;
}

// Turns placed entries into the slots shown to the user, in the order given and one slot per
// entry. Callers that pass a single entry may therefore take front() without a test. The library
// lessons are looked up once for the whole list instead of once per entry.
QList<ContinuationSlot> WeekPlanRepository::_slotsFor(sql::Session& s, const QList<PlacedEntry>& pairs) const {
    QList<WochenplanItemRow> rows;
    for (const PlacedEntry& p : pairs) rows << p.entry;
    const auto lessons = _lessonsById(s, rows);
    QList<ContinuationSlot> out;
    for (const PlacedEntry& p : pairs)
        out.append({p.entry.id, p.placement, _nameOfContent(p.entry, repo::lookup(lessons, p.entry.stundeId))});
    return out;
}

// ---- Continuation state

QFuture<QList<ContinuationSlot>> WeekPlanRepository::continuationTargets(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) -> QList<ContinuationSlot> {
        const auto p = self._placed(s, entryId);
        if (!p) return {};
        QList<PlacedEntry> later;
        // The list runs from the earliest placement to the latest, so stopping at the limit keeps
        // the nearest entries. Occupied ones are offered as well; continueLesson can move their
        // lessons on.
        for (PlacedEntry& pair : _inOrder(self._sameClassAndSubject(s, p->entry))) {
            if (later.size() == kMaxTargets) break;
            if (_comesBefore(p->placement, pair.placement)) later.append(std::move(pair));
        }
        return self._slotsFor(s, later);
    });
}

QFuture<std::optional<QString>> WeekPlanRepository::movedOffBy(const QString& targetId) const {
    return db_->run([self = *this, targetId](sql::Session& s) -> std::optional<QString> {
        const auto p = self._placed(s, targetId);
        if (!p) return std::nullopt;
        // Index 0 is the target itself and the rest are the entries its lesson could move into.
        const QList<PlacedEntry> fromOn = self._fromOn(s, *p);
        // Without class, subject or with a special period the entry is not even in its own list.
        if (fromOn.isEmpty()) return std::nullopt;
        // Starts at 1 because the target's own content does not matter for the question. One free
        // entry further on absorbs the shift, so no lesson is lost. With lessons in the target and
        // in two entries after it, the chain has no gap and the last entry's lesson is the one
        // named.
        for (qsizetype i = 1; i < fromOn.size(); ++i)
            if (!_hasContent(fromOn[i].entry)) return std::nullopt;
        return self._slotsFor(s, {fromOn.last()}).front().name;
    });
}

QFuture<std::optional<ContinuationSlot>> WeekPlanRepository::continuationSourceFor(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) -> std::optional<ContinuationSlot> {
        const auto p = self._placed(s, entryId);
        if (!p) return std::nullopt;
        // Used twice below: to find the source, and to find out whether it has been continued
        // already. The source pointer points into this list, so the list must stay unchanged until
        // the slot is built.
        const QList<PlacedEntry> all = _inOrder(self._sameClassAndSubject(s, p->entry));
        const PlacedEntry* source = nullptr;  // only the latest candidate counts
        // Because the list is in plan order, each later match overwrites the pointer and the
        // latest unfinished lesson before the entry remains. Earlier unfinished lessons are not
        // tried when this one is ruled out below.
        for (const PlacedEntry& pair : all)
            if (_comesBefore(pair.placement, p->placement) && pair.entry.nichtFertig && _hasContent(pair.entry))
                source = &pair;
        if (!source) return std::nullopt;
        if (_dayOf(source->placement).microsecondsTo(_dayOf(p->placement)) > kSourceReachDays * DateTime::kMicrosPerDay)
            return std::nullopt;
        const WochenplanItemRow& src = source->entry;
        // A source counts as continued when another entry links to it, or when the same library
        // lesson stands again in a later entry even without a link. The entry asked about is
        // skipped, so its own link or lesson does not hide the source from it.
        for (const PlacedEntry& q : all) {
            if (q.entry.id == p->entry.id || q.entry.id == src.id) continue;
            if (q.entry.fortsetzungVon == src.id) return std::nullopt;
            if (src.stundeId && q.entry.stundeId == src.stundeId && _comesBefore(source->placement, q.placement))
                return std::nullopt;
        }
        return self._slotsFor(s, {*source}).front();
    });
}

QFuture<void> WeekPlanRepository::setNichtFertig(const QString& entryId, bool value) const {
    return db_->run([self = *this, entryId, value](sql::Session& s) { self.setNichtFertig(s, entryId, value); });
}

// Changes the mark alone and leaves links from continuing entries as they are; markFinished is the
// form that ends those too. As a Session form it can run within the transaction of markFinished or
// undoContinuation. An id that matches no row writes nothing.
void WeekPlanRepository::setNichtFertig(sql::Session& s, const QString& entryId, bool value) const {
    s.update(WochenplanItemsCompanion{.updatedAt = clock_(), .nichtFertig = value}, u"id = ?"_s, {entryId});
}

QFuture<void> WeekPlanRepository::setContinuationNote(const QString& entryId, const QString& note) const {
    // The note is trimmed before the job is queued, so a note of spaces is stored as empty, in the
    // same way as _placeLesson does it.
    return db_->run([self = *this, entryId, note = note.trimmed()](sql::Session& s) {
        s.update(WochenplanItemsCompanion{.updatedAt = self.clock_(), .fortsetzungNotiz = note}, u"id = ?"_s, {entryId});
    });
}

QFuture<QList<WochenplanItemRow>> WeekPlanRepository::markFinished(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) {
        return s.transaction([&] {
            // The snapshots must be taken before the writes below, because restoreEntries writes
            // these rows back whole. The first is the entry itself, with its mark still as it was,
            // followed by the live entries that continue it.
            QList<WochenplanItemRow> snapshots{self._entry(s, entryId)};
            snapshots += toList(s.selectRows(self.db_->wochenplanItems(),
                                             u"WHERE fortsetzung_von = ? AND deleted_at IS NULL"_s, {entryId}));
            const DateTime now = self.clock_();
            self.setNichtFertig(s, entryId, false);
            // Removed continuations lose their link too; they are not among the snapshots.
            s.update(WochenplanItemsCompanion{.updatedAt = now, .fortsetzungVon = kNull, .fortsetzungNotiz = QString()},
                     u"fortsetzung_von = ?"_s, {entryId});
            return snapshots;
        });
    });
}

QFuture<bool> WeekPlanRepository::restoreEntries(QList<WochenplanItemRow> rows) const {
    return db_->run([self = *this, rows = std::move(rows)](sql::Session& s) {
        return s.transaction([&] {
            const DateTime now = self.clock_();
            bool complete = true;
            // The replace stands to the left of && on purpose: the other way round, the first row
            // that could not be written would make the rest be skipped. So the remaining rows are
            // still restored and the answer merely turns false. updatedAt gets the present time
            // instead of the recorded one.
            for (const auto& row : rows) complete = s.replace(row.copyWith({.updatedAt = now})) && complete;
            return complete;
        });
    });
}

// ---- Continuing

WochenplanItemsCompanion WeekPlanRepository::_contentOf(const WochenplanItemRow& row) {
    // Shared by continuing, pasting and moving on, so a new lesson-content column has to be added
    // here and to the reset list in clearEntry. Title, colour, subject, class, the continuation
    // columns and schuelerbeobachtungText are not included: what is not set by the caller stays as
    // the receiving entry has it.
    return {.stundeId = row.stundeId,
            .eigenerStundeTitle = row.eigenerStundeTitle,
            .eigenerInhaltDelta = row.eigenerInhaltDelta,
            .eigenerInhaltText = row.eigenerInhaltText,
            .hausaufgabeDelta = row.hausaufgabeDelta,
            .hausaufgabeText = row.hausaufgabeText,
            .differenzierungDelta = row.differenzierungDelta,
            .differenzierungText = row.differenzierungText,
            .aue = row.aue,
            .psy = row.psy,
            .fachbegriffe = row.fachbegriffe,
            .eigeneFassung = row.eigeneFassung};
}

QFuture<ContinuationDone> WeekPlanRepository::continueLesson(const QString& sourceId, bool moveOn, const QString& note,
                                                             const QString& targetId) const {
    return db_->run([self = *this, sourceId, moveOn, note, targetId](sql::Session& s) {
        // The entry would continue itself, and the move-on would carry its lesson away from it.
        if (sourceId == targetId) throw repo::UserError(u"Eine Stunde kann nicht in sich selbst fortgesetzt werden."_s);
        return s.transaction([&] {
            // Read before anything is written, so an unknown target id fails here and the undo
            // gets the row as the user last saw it.
            const WochenplanItemRow before = self._entry(s, targetId);
            // The move-on has to come before the placing step, which overwrites the target's
            // content and removes its live materials and links. By then these have been handed to
            // the next entry. Done afterwards, the source's lesson would be moved on in place of
            // the target's.
            const std::optional<MovedOn> moved = moveOn ? self._moveOn(s, sourceId, targetId) : std::nullopt;
            ContinuationDone done = self._placeLesson(s, true, sourceId, targetId, note);
            if (!moved) return done;
            // The placing step read the target after the move-on; the undo must bring back the earlier row.
            done.shifted = moved->shifted;
            done.material = moved->material;
            done.links = moved->links;
            done.previousTarget = before;
            return done;
        });
    });
}

std::optional<WeekPlanRepository::MovedOn> WeekPlanRepository::_moveOn(sql::Session& s, const QString& sourceId,
                                                                      const QString& targetId) const {
    // A free target has no lesson to save, so none is returned and continueLesson keeps the undo
    // record exactly as _placeLesson made it.
    const auto p = _placed(s, targetId);
    if (!p || !_hasContent(p->entry)) return std::nullopt;
    QList<WochenplanItemRow> list;
    // The source is taken out of the line because its lesson must stay where it is: _placeLesson
    // reads it again after the move-on. If it lies after the target, the chain passes over it.
    for (const PlacedEntry& pair : _fromOn(s, *p))
        if (pair.entry.id != sourceId) list << pair.entry;
    // There is no entry to move into, so nothing is shifted and the placing step overwrites the
    // target's lesson. The empty record still lets continueLesson put the earlier target row into
    // the undo.
    if (list.size() < 2) return MovedOn{};

    // The chain runs from the target to the first free entry after it, or to the last entry.
    qsizetype end = list.size() - 1;
    for (qsizetype i = 1; i < list.size(); ++i) {
        if (!_hasContent(list[i])) {
            end = i;
            break;
        }
    }
    const QList<WochenplanItemRow> chain = list.first(end + 1);
    const QStringList ids = entryIds(chain);
    // Maps an entry to the one its lesson moves into. The last entry has no key, which is why the
    // loops over materials and links treat it apart. Links within the chain go through the map as
    // well: if X continues T, then X's lesson, now in Y, points at X, where T's lesson now stands.
    QHash<QString, QString> next;
    for (qsizetype j = 1; j < chain.size(); ++j) next.insert(chain[j - 1].id, chain[j].id);

    const QString ofChain = u"WHERE "_s + repo::inList(u"wochenplan_item_id") + u" AND deleted_at IS NULL"_s;
    // Read before the writes, for two uses: the loops below go by the old owner of each row, and
    // the undo writes these unchanged rows back.
    const auto material = toList(s.selectRows(db_->materialItems(), ofChain, {repo::listArg(ids)}));
    const auto links = toList(s.selectRows(db_->stundenLinks(), ofChain, {repo::listArg(ids)}));

    const DateTime now = clock_();
    // From the end, so that every entry is overwritten only after its own lesson moved on.
    for (qsizetype k = chain.size() - 1; k >= 1; --k) {
        const WochenplanItemRow& prev = chain[k - 1];
        // Only content travels; title and colour stay with the receiving entry. Class, subject and
        // grade level are the same along the chain anyway.
        WochenplanItemsCompanion changes = _contentOf(prev);
        changes.updatedAt = now;
        // A lesson that continued another lesson of the chain keeps pointing at that lesson's new entry.
        changes.fortsetzungVon = prev.fortsetzungVon && next.contains(*prev.fortsetzungVon)
                                     ? std::optional(next.value(*prev.fortsetzungVon))
                                     : prev.fortsetzungVon;
        // Note and not-finished mark describe the lesson and not the slot, so they move along with
        // it.
        changes.fortsetzungNotiz = prev.fortsetzungNotiz;
        changes.nichtFertig = prev.nichtFertig;
        s.update(changes, u"id = ?"_s, {chain[k].id});
    }
    // Materials and links follow their lesson; those of the last entry leave the plan with it.
    const QString& last = chain.last().id;
    // The owner id is set on these rows because the query matched them by it, so it can be
    // dereferenced. The removal stamp used here need not equal the one of the placing step; the
    // undo restores these rows from the snapshots and does not search for them by stamp.
    for (const auto& m : material) {
        if (m.wochenplanItemId == last)
            s.update(MaterialItemsCompanion{.updatedAt = now, .deletedAt = now}, u"id = ?"_s, {m.id});
        else
            s.update(MaterialItemsCompanion{.updatedAt = now, .wochenplanItemId = next.value(*m.wochenplanItemId)},
                     u"id = ?"_s, {m.id});
    }
    for (const auto& l : links) {
        if (l.wochenplanItemId == last)
            s.update(StundenLinksCompanion{.updatedAt = now, .deletedAt = now}, u"id = ?"_s, {l.id});
        else
            s.update(StundenLinksCompanion{.updatedAt = now, .wochenplanItemId = next.value(*l.wochenplanItemId)},
                     u"id = ?"_s, {l.id});
    }
    // These are the rows as read before the shift. The target is left out because continueLesson
    // records it separately as previousTarget.
    return MovedOn{.links = links, .material = material, .shifted = chain.sliced(1)};
}

// Both tables get the same stamp, by which undoContinuation later finds these rows. Restricting
// the update to live rows keeps older removals out of it: they retain their own stamp and are not
// revived by that undo.
void WeekPlanRepository::_removeOwnMaterialAndLinks(sql::Session& s, const QString& entryId, const DateTime& stamp) const {
    const QString live = u"wochenplan_item_id = ? AND deleted_at IS NULL"_s;
    setRemoved<MaterialItemsCompanion>(s, stamp, stamp, live, {entryId});
    setRemoved<StundenLinksCompanion>(s, stamp, stamp, live, {entryId});
}

ContinuationDone WeekPlanRepository::_placeLesson(sql::Session& s, bool continuation, const QString& sourceId,
                                                  const QString& targetId, const QString& note) const {
    // Both rows are read before the update. The source supplies the content, and the target in its
    // former state becomes the undo's snapshot.
    const WochenplanItemRow source = _entry(s, sourceId);
    const WochenplanItemRow target = _entry(s, targetId);
    const DateTime now = clock_();

    WochenplanItemsCompanion changes = _contentOf(source);
    changes.updatedAt = now;
    // A continuation points back at the source, while a paste clears an earlier link and note of
    // the target. The target starts without a not-finished mark in both cases, whatever the source
    // carried.
    changes.fortsetzungVon = continuation ? std::optional(source.id) : std::nullopt;
    changes.fortsetzungNotiz = continuation ? note.trimmed() : QString();
    changes.nichtFertig = false;
    if (!continuation) {
        // A pasted lesson brings its subject, title and colour, keeps the target's class and ends a special period.
        changes.title = source.title;
        changes.color = source.color;
        changes.fachId = source.fachId;
        // For an entry that pasteLessonAt has just made for one part of a combined class, this
        // keeps the part's class and does not fall back to the source's.
        changes.klasseId = target.klasseId ? target.klasseId : source.klasseId;
        changes.sonderstundeId = kNull;
    }
    s.update(changes, u"id = ?"_s, {targetId});

    ContinuationDone done;
    // The lesson now goes on elsewhere, so the source no longer waits for a continuation. Its id
    // is recorded just when the mark was really set; otherwise the undo would mark a source that
    // had not been marked before.
    if (continuation && source.nichtFertig) {
        s.update(WochenplanItemsCompanion{.updatedAt = now, .nichtFertig = false}, u"id = ?"_s, {sourceId});
        done.clearedSourceId = sourceId;
    }
    // Must run before the copying below. The copies carry the target's id as well and would be
    // removed together with the target's old materials.
    _removeOwnMaterialAndLinks(s, targetId, now);
    // A library lesson's materials and links belong to the lesson, which the target now names too.
    if (!source.stundeId) {
        const QString live = u"WHERE wochenplan_item_id = ? AND deleted_at IS NULL"_s;
        for (const auto& m : s.selectRows(db_->materialItems(), live, {sourceId})) {
            // The source keeps its own row and the target gets a separate one, so ticking off a
            // material in one does not change the other. Copies start as not done. Their ids go
            // into the record, so that the undo can remove exactly these.
            const QString id = repo::newId();
            s.insert(MaterialItemsCompanion::insert(id, now,
                                                    {.stundeId = m.stundeId,
                                                     .wochenplanItemId = targetId,
                                                     .material = m.material,
                                                     .erledigt = false,
                                                     .art = m.art,
                                                     .sortIndex = m.sortIndex}));
            done.newMaterialIds << id;
        }
        for (const auto& l : s.selectRows(db_->stundenLinks(), live, {sourceId})) {
            const QString id = repo::newId();
            s.insert(StundenLinksCompanion::insert(
                id, now, l.art, l.ziel,
                {.stundeId = l.stundeId, .wochenplanItemId = targetId, .titel = l.titel, .sortIndex = l.sortIndex}));
            done.newLinkIds << id;
        }
    }
    done.previousTarget = target;
    // The same value that _removeOwnMaterialAndLinks wrote above. The undo compares for equality,
    // so a second reading of the clock would not find the rows.
    done.stamp = now;
    done.placement = PlacementReader(*db_).forEntry(s, targetId);
    return done;
}

// One undo serves continuing, pasting and clearing; the parts an action did not fill in are empty
// and are skipped. It works from snapshots for entries and shifted materials, and from the stamp
// for what the target itself had lost.
QFuture<bool> WeekPlanRepository::undoContinuation(ContinuationDone done) const {
    return db_->run([self = *this, done = std::move(done)](sql::Session& s) {
        return s.transaction([&] {
            const DateTime now = self.clock_();
            bool complete = true;
            if (done.previousTarget) complete = s.replace(done.previousTarget->copyWith({.updatedAt = now}));
            // The source gets back its mark alone and not its whole row, so edits made to it since
            // the continuation survive.
            if (done.clearedSourceId) self.setNichtFertig(s, *done.clearedSourceId, true);
            const QString copies = repo::inList(u"id");
            if (!done.newMaterialIds.isEmpty())
                setRemoved<MaterialItemsCompanion>(s, now, now, copies, {repo::listArg(done.newMaterialIds)});
            if (!done.newLinkIds.isEmpty())
                setRemoved<StundenLinksCompanion>(s, now, now, copies, {repo::listArg(done.newLinkIds)});
            // Reverses _removeOwnMaterialAndLinks: the exact stamp picks out the rows removed by
            // this action and passes over ones the user had removed earlier.
            if (done.previousTarget) {
                const QString removedByIt = u"wochenplan_item_id = ? AND deleted_at = ?"_s;
                const sql::Args args{done.previousTarget->id, done.stamp};
                setRemoved<MaterialItemsCompanion>(s, now, std::nullopt, removedByIt, args);
                setRemoved<StundenLinksCompanion>(s, now, std::nullopt, removedByIt, args);
            }
            // Snapshots from the move-on; their lists are empty for a paste, a cleared entry or a
            // continuation that shifted nothing. Writing the rows whole returns materials and
            // links to their former owner and revives those that had left the plan with the last
            // entry. The order around && keeps the loop writing after a failure.
            for (const auto& row : done.shifted) complete = s.replace(row.copyWith({.updatedAt = now})) && complete;
            for (const auto& row : done.material) complete = s.replace(row.copyWith({.updatedAt = now})) && complete;
            for (const auto& row : done.links) complete = s.replace(row.copyWith({.updatedAt = now})) && complete;
            return complete;
        });
    });
}

// ---- A/B week swap

QList<StundenplanSlotRow> WeekPlanRepository::_alternatingSlots(sql::Session& s, int position, WeekType type,
                                                               int weekday) const {
    // Slots that run in both weeks carry no week type and do not match the comparison, so they
    // take no part in the swap. The fixed order matters to _seedAlternating, where a slot placed
    // earlier can take the room of a later one.
    return toList(s.selectRows(db_->stundenplanSlots(),
                               u"WHERE weekday = ? AND position = ? AND wochentyp = ? AND deleted_at IS NULL "
                               u"ORDER BY stufe, id"_s,
                               {weekday, position, type.key()}));
}

// Asked before a swap, to tell whether work would vanish from the plan. It therefore looks wider
// than _hasContent and also counts homework, notes, materials and links. Cheap tests on the row
// come first; the tables are queried just when the row has nothing.
bool WeekPlanRepository::_isPlanned(sql::Session& s, const WochenplanItemRow& entry) const {
    if (entry.stundeId) return true;
    for (const QString* text : {&entry.eigenerStundeTitle, &entry.eigenerInhaltText, &entry.hausaufgabeText,
                                &entry.schuelerbeobachtungText, &entry.differenzierungText, &entry.aue, &entry.psy,
                                &entry.fachbegriffe})
        if (!text->trimmed().isEmpty()) return true;
    const QString live = u"WHERE wochenplan_item_id = ? AND deleted_at IS NULL LIMIT 1"_s;
    return !s.selectRows(db_->materialItems(), live, {entry.id}).empty() ||
           !s.selectRows(db_->stundenLinks(), live, {entry.id}).empty();
}

QString WeekPlanRepository::_nameOf(sql::Session& s, const StundenplanSlotRow& slot) const {
    // The name comes from the special period first, then from the slot's own title, then from the
    // subject. A special period that is not found or has no title falls through to the next step.
    if (slot.sonderstundeId) {
        const auto special = s.selectRows(db_->sonderstunden(), u"WHERE id = ?"_s, {*slot.sonderstundeId});
        if (!special.empty() && !special.front().title.isEmpty()) return special.front().title;
    }
    // Without a subject there is nothing further to ask, so the slot's title is returned even when
    // it is empty.
    if (!slot.title.isEmpty() || !slot.fachId) return slot.title;
    const auto subject = s.selectRows(db_->faecher(), u"WHERE id = ?"_s, {*slot.fachId});
    return subject.empty() ? QString() : subject.front().title;
}

QFuture<std::optional<WeekSwap>> WeekPlanRepository::weekSwapFor(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) { return self.weekSwapFor(s, entryId); });
}

// A preview that writes nothing. It picks the period, week type and slots in the same way as
// swapWeekType, so a change to one has to be made in the other too.
std::optional<WeekSwap> WeekPlanRepository::weekSwapFor(sql::Session& s, const QString& entryId) const {
    const auto row = repo::singleOrNull(s.selectRows(db_->wochenplanItems(), u"WHERE id = ?"_s, {entryId}));
    if (!row) return std::nullopt;
    const auto type = WeekType::byKey(row->wochentyp.value_or(QString()));
    if (!type) return std::nullopt;
    const auto day = repo::single(s.selectRows(db_->wochenplanTage(), u"WHERE id = ?"_s, {row->tagId}));
    const WeekType other = *type == WeekType::a ? WeekType::b : WeekType::a;
    const auto alternating = _alternatingSlots(s, int(row->position), other, int(day.weekday));
    if (alternating.isEmpty()) return std::nullopt;
    WeekSwap swap;
    swap.otherWeek = other;
    for (const auto& entry : _period(s, row->tagId, row->position)) {
        // Entries of the other week type or of none are left out because swapWeekType leaves them
        // in place. One planned entry is enough for the answer.
        if (entry.wochentyp == row->wochentyp && _isPlanned(s, entry)) {
            swap.isPlanned = true;
            break;
        }
    }
    for (const auto& slot : alternating) swap.otherNames << _nameOf(s, slot);
    return swap;
}

QFuture<std::optional<WeekSwapDone>> WeekPlanRepository::swapWeekType(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) {
        return s.transaction([&]() -> std::optional<WeekSwapDone> {
            const WochenplanItemRow row = self._entry(s, entryId);
            const auto type = WeekType::byKey(row.wochentyp.value_or(QString()));
            if (!type) return std::nullopt;
            const auto day = repo::single(s.selectRows(self.db_->wochenplanTage(), u"WHERE id = ?"_s, {row.tagId}));
            // One stamp is taken for the whole swap; together with day and position it is how
            // undoWeekSwap recognises the removed entries.
            WeekSwapDone done{.dayId = row.tagId, .position = int(row.position), .stamp = self.clock_()};
            // The removal has to come before the seeding. _seedAlternating tests for room against
            // the live entries of the period, and the old lanes would still occupy it.
            for (const auto& entry : self._period(s, row.tagId, row.position)) {
                if (entry.wochentyp != row.wochentyp) continue;
                s.update(WochenplanItemsCompanion{.updatedAt = done.stamp, .deletedAt = done.stamp}, u"id = ?"_s,
                         {entry.id});
                done.removedIds << entry.id;
            }
            const WeekType other = *type == WeekType::a ? WeekType::b : WeekType::a;
            // A slot without room yields no id and is passed over, so seededIds can be shorter
            // than the list of slots.
            for (const auto& slot : self._alternatingSlots(s, int(row.position), other, int(day.weekday)))
                if (auto id = self._seedAlternating(s, day.wochenplanId, slot, other)) done.seededIds << *id;
            return std::optional(done);
        });
    });
}

std::optional<QString> WeekPlanRepository::_seedAlternating(sql::Session& s, const QString& wochenplanId,
                                                            const StundenplanSlotRow& slot, WeekType type) const {
    const QString dayId = _dayFor(s, int(slot.weekday), wochenplanId, clock_());
    // The second half of the double period before it.
    if (slot.position > 0) {
        for (const auto& entry : _period(s, dayId, slot.position - 1))
            if (entry.isDoppelstunde) return std::nullopt;
    }
    QList<std::optional<int>> taken;
    // Read anew for each slot, so entries seeded just before from the same list count as taken
    // too.
    for (const auto& entry : _period(s, dayId, slot.position)) taken << stufeOf(entry.stufe);
    if (!isFree(stufeOf(slot.stufe), taken)) return std::nullopt;
    // A double period needs the following period to be empty. A double slot at position 2 is added
    // as a single one when position 3 already holds a live entry.
    const bool nextTaken = !_period(s, dayId, slot.position + 1).isEmpty();
    return addEntry(s, {.color = slot.color,
                        .position = int(slot.position),
                        .title = slot.title,
                        .weekday = int(slot.weekday),
                        .wochenplanId = wochenplanId,
                        .fachId = slot.fachId,
                        .klasseId = slot.klasseId,
                        .sonderstundeId = slot.sonderstundeId,
                        .isDoppelstunde = slot.isDoppelstunde && !nextTaken,
                        .stufe = stufeOf(slot.stufe),
                        .weekType = type});
}

QFuture<bool> WeekPlanRepository::undoWeekSwap(WeekSwapDone done) const {
    return db_->run([self = *this, done = std::move(done)](sql::Session& s) {
        return s.transaction([&] {
            const DateTime now = self.clock_();
            // The condition on live rows leaves a seeded entry alone that was removed in the
            // meantime; it keeps its own stamp.
            if (!done.seededIds.isEmpty())
                s.update(WochenplanItemsCompanion{.updatedAt = now, .deletedAt = now},
                         repo::inList(u"id") + u" AND deleted_at IS NULL"_s, {repo::listArg(done.seededIds)});
            const QString removedBySwap = u"tag_id = ? AND position = ? AND deleted_at = ?"_s;
            const sql::Args args{done.dayId, done.position, done.stamp};
            // Every entry the swap removed must still carry its stamp, or the undo cannot bring it back.
            bool complete = true;
            if (!done.removedIds.isEmpty()) {
                sql::Args counted = args;
                counted.push_back(repo::listArg(done.removedIds));
                // The count has to run before the update below, which clears the very stamp it
                // looks for. If the swap removed two entries and one was brought back or moved
                // since, the count is 1 against 2: the undo answers false, yet still revives the
                // other.
                const auto n = s.selectFirst(u"SELECT count(*) AS n FROM wochenplan_items WHERE "_s + removedBySwap +
                                                 u" AND "_s + repo::inList(u"id"),
                                             counted);
                complete = n->integer(u"n") == done.removedIds.size();
            }
            // Matches by day, period and stamp rather than by the id list. An entry removed there
            // at another time has a different stamp and stays removed.
            s.update(WochenplanItemsCompanion{.updatedAt = now, .deletedAt = kNull}, removedBySwap, args);
            return complete;
        });
    });
}

// ---- Moving, clearing and pasting

QFuture<void> WeekPlanRepository::moveEntry(const QString& entryId, Cell to) const {
    return db_->run([self = *this, entryId, to = std::move(to)](sql::Session& s) {
        s.transaction([&] {
            const WochenplanItemRow row = self._entry(s, entryId);
            const DateTime now = self.clock_();
            // Makes the target's day row first when it is missing, because an entry's place
            // consists of a day id and a position.
            const QString targetDay = self._dayFor(s, to.weekday, to.wochenplanId, now);
            if (row.tagId == targetDay && row.position == to.position) return;
            // Both cells are read before either is written, so the two swap whole.
            const QStringList source = entryIds(self._period(s, row.tagId, row.position));
            const QStringList target = entryIds(self._period(s, targetDay, to.position));
            const QString ids = repo::inList(u"id");
            // All live lanes of a cell travel together, so a class split by grade level stays
            // together. An empty target cell makes this a plain move, and the guard skips the
            // update for an empty id list.
            if (!target.isEmpty())
                s.update(WochenplanItemsCompanion{.updatedAt = now, .tagId = row.tagId, .position = row.position}, ids,
                         {repo::listArg(target)});
            if (!source.isEmpty())
                s.update(WochenplanItemsCompanion{.updatedAt = now, .tagId = targetDay, .position = qint64(to.position)},
                         ids, {repo::listArg(source)});
        });
    });
}

QFuture<ContinuationDone> WeekPlanRepository::clearEntry(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) {
        return s.transaction([&] {
            ContinuationDone done;
            // The whole row is kept in the form undoContinuation expects, which lets clearing
            // share that undo. No source, copies or shifted rows are recorded, so those steps do
            // nothing there.
            done.previousTarget = self._entry(s, entryId);
            done.stamp = self.clock_();
            // The content columns reset here are those of _contentOf, plus the entry's own
            // continuation link, note and mark. Entries that continue this one are not touched and
            // keep their link to it.
            s.update(WochenplanItemsCompanion{.updatedAt = done.stamp,
                                              .stundeId = kNull,
                                              .eigenerStundeTitle = QString(),
                                              .eigenerInhaltDelta = kNull,
                                              .eigenerInhaltText = QString(),
                                              .hausaufgabeDelta = kNull,
                                              .hausaufgabeText = QString(),
                                              .differenzierungDelta = kNull,
                                              .differenzierungText = QString(),
                                              .aue = QString(),
                                              .psy = QString(),
                                              .fachbegriffe = QString(),
                                              .eigeneFassung = false,
                                              .fortsetzungVon = kNull,
                                              .fortsetzungNotiz = QString(),
                                              .nichtFertig = false},
                     u"id = ?"_s, {entryId});
            // Uses the stamp kept in the record, so that the undo finds these materials and links
            // again.
            self._removeOwnMaterialAndLinks(s, entryId, done.stamp);
            return done;
        });
    });
}

QFuture<ContinuationDone> WeekPlanRepository::pasteLesson(const QString& sourceEntryId, const QString& targetEntryId) const {
    return db_->run([self = *this, sourceEntryId, targetEntryId](sql::Session& s) {
        return s.transaction([&] {
            // For two different entries this is the placing step of a continuation without link
            // and note, and with subject, title and colour carried over.
            if (sourceEntryId != targetEntryId) return self._placeLesson(s, false, sourceEntryId, targetEntryId);
            // Onto itself: the entry already holds the lesson, and clearing its materials first would lose them.
            ContinuationDone done;
            done.previousTarget = self._entry(s, targetEntryId);
            done.stamp = self.clock_();
            done.placement = PlacementReader(*self.db_).forEntry(s, targetEntryId);
            return done;
        });
    });
}

QFuture<QString> WeekPlanRepository::pasteLessonAt(const QString& sourceEntryId, PasteAt at) const {
    return db_->run([self = *this, sourceEntryId, at = std::move(at)](sql::Session& s) {
        return s.transaction([&] {
            const WochenplanItemRow source = self._entry(s, sourceEntryId);
            // Made with the source's subject and colours but without a week type or special
            // period. The grade level has to be set here, because _placeLesson does not change it
            // on its target.
            const QString id = self.addEntry(
                s, {.color = source.color,
                    .position = at.position,
                    .title = source.title,
                    .weekday = at.weekday,
                    .wochenplanId = at.wochenplanId,
                    .fachId = source.fachId,
                    .klasseId = at.part ? std::optional(at.part->klasseId) : source.klasseId,
                    .isDoppelstunde = at.isDoppelstunde,
                    .stufe = at.part ? at.part->stufe : stufeOf(source.stufe)});
            // Fills the new entry with the lesson and copies the source's own materials and links.
            // The returned record is dropped, as there is no earlier row to go back to;
            // undoPasteAt removes the entry instead. Both steps share one transaction, so a
            // failure here leaves no empty entry behind.
            self._placeLesson(s, false, sourceEntryId, id);
            return id;
        });
    });
}

QFuture<void> WeekPlanRepository::undoPasteAt(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) {
        s.transaction([&] {
            const DateTime stamp = self.clock_();
            // The entry is marked removed and stays in the table, with the same stamp as its
            // materials and links. A day row made for the paste is kept.
            s.update(WochenplanItemsCompanion{.updatedAt = stamp, .deletedAt = stamp}, u"id = ?"_s, {entryId});
            self._removeOwnMaterialAndLinks(s, entryId, stamp);
        });
    });
}

// ---- Margin reminders

void WeekPlanRepository::_writeReminder(sql::Session& s, const QString& reminderId,
                                        WochenplanMerkpunkteCompanion changes) const {
    // Set here for all three callers, so a reminder write cannot miss its change time. The changes
    // are taken by value because this line adds to them.
    changes.updatedAt = clock_();
    s.update(changes, u"id = ?"_s, {reminderId});
}

QFuture<void> WeekPlanRepository::setReminderDone(const QString& reminderId, bool done) const {
    return db_->run([self = *this, reminderId, done](sql::Session& s) {
        self._writeReminder(s, reminderId, {.erledigt = done});
    });
}

QFuture<void> WeekPlanRepository::removeReminder(const QString& reminderId) const {
    return db_->run([self = *this, reminderId](sql::Session& s) {
        // A removal is just a stamp, so restoreReminder can bring the row back by its id and needs
        // no undo record.
        self._writeReminder(s, reminderId, {.deletedAt = std::optional(self.clock_())});
    });
}

QFuture<void> WeekPlanRepository::restoreReminder(const QString& reminderId) const {
    return db_->run([self = *this, reminderId](sql::Session& s) {
        // Clears the stamp whatever its value, unlike the undos above, which match it exactly.
        // Text and done state were not touched by the removal and return as they were.
        self._writeReminder(s, reminderId, {.deletedAt = kNull});
    });
}
