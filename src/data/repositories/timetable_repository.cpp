/*
 * Reads and changes the weekly template, made of lesson slots and break duties. Live slots with
 * the same weekday and position form a period, and they may differ by Stufe or week type; some
 * operations touch one slot, others find the whole period through the id of one of its slots and
 * change it together. Rows are deleted by stamping deleted_at, and the stamp of clearAll is also
 * the key by which restoreAll finds its rows again. The live queries read the tables anew after a
 * write and feed the two stream providers at the end.
 */
#include "data/repositories/timetable_repository.h"

#include "data/repositories/live_stream.h"
#include "data/repositories/query_support.h"
#include "data/services/database/database_provider.h"
#include "domain/klassenstufe.h"

using namespace Qt::StringLiterals;
using repo::kNull;

namespace {

// Slots and duties outside the grid no screen shows would be planted for good: refuse them.
void checkWeekday(int weekday) {
    if (weekday < 1 || weekday > 6)
        throw repo::UserError(u"Der Stundenplan hat nur Montag bis Samstag; Wochentag %1 gibt es darin nicht."_s.arg(weekday));
}

void checkCell(int weekday, int position) {
    checkWeekday(weekday);
    // Positions count from 0 while the message counts from 1, so position -1 is reported as Stunde
    // 0.
    if (position < 0)
        throw repo::UserError(u"Eine %1. Stunde gibt es im Stundenplan nicht."_s.arg(position + 1));
}

void checkBreak(int weekday, int nachStunde) {
    checkWeekday(weekday);
    // Breaks count from 1, unlike positions: the break after the slot at position 0 is nachStunde
    // 1.
    if (nachStunde < 1)
        throw repo::UserError(u"Eine Pause nach der %1. Stunde gibt es nicht; die erste Pause liegt nach der 1. Stunde."_s.arg(nachStunde));
}

QStringList slotIds(const QList<StundenplanSlotRow>& rows) {
    QStringList ids;
    for (const auto& slot : rows) ids << slot.id;
    return ids;
}

// Returns a reference into period, so that list must outlive the result. The slot can be missing
// although its id was found: _periodOf looks the id up whatever its deleted_at but lists live rows
// only, so a slot deleted in the meantime ends in the error below.
const StundenplanSlotRow& chosen(const QList<StundenplanSlotRow>& period, const QString& slotId) {
    for (const auto& slot : period)
        if (slot.id == slotId) return slot;
    throw repo::StateError("Die Stunde ist nicht mehr im Stundenplan");
}

}  // namespace

// ---- TimetableSlot

std::optional<WeekType> TimetableSlot::weekType() const { return WeekType::byKey(slot.wochentyp.value_or(QString())); }

QString TimetableSlot::title() const {
    // The title of the special period wins over the slot's own, and that one over the subject's.
    // An empty title falls through to the next: a slot with no title of its own and the subject
    // Mathe shows Mathe.
    if (special && !special->title.isEmpty()) return special->title;
    if (!slot.title.isEmpty()) return slot.title;
    if (subject) return subject->title;
    return {};
}

QList<int> TimetableSlot::classStufen() const { return klasse ? readStufen(klasse->stufen) : QList<int>(); }

// ---- Reading

TimetableRepository::TimetableRepository(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

// clearAll and restoreAll both walk this list. They must cover the same tables, or a restore would
// leave part of a clearing undone.
const QStringList& TimetableRepository::_templateTables() {
    static const QStringList tables{StundenplanSlotsTable::actualTableName(), StundenplanAufsichtenTable::actualTableName()};
    return tables;
}

QFuture<QList<TimetableSlot>> TimetableRepository::loadSlots() const {
    return db_->run([self = *this](sql::Session& s) { return self.loadSlots(s); });
}

QList<TimetableSlot> TimetableRepository::loadSlots(sql::Session& s) const {
    // Slots of one period are equal under this sort, so their order among themselves is not fixed.
    const auto rows = repo::toList(s.selectRows(db_->stundenplanSlots(), u"WHERE deleted_at IS NULL ORDER BY weekday, position"_s));
    // The rows related to the slots are fetched per table before the loop, not slot by slot inside
    // it.
    const auto subjects = repo::byId(s, db_->faecher(), repo::idsOf(rows, [](const auto& r) -> const auto& { return r.fachId; }));
    const auto klassen = repo::byId(s, db_->klassen(), repo::idsOf(rows, [](const auto& r) -> const auto& { return r.klasseId; }));
    const auto specials =
        repo::byId(s, db_->sonderstunden(), repo::idsOf(rows, [](const auto& r) -> const auto& { return r.sonderstundeId; }));
    QList<TimetableSlot> out;
    out.reserve(rows.size());
    // Each live slot is listed, even one that names no subject, class or special period; title and
    // classStufen test for what is absent.
    for (const auto& row : rows)
        out.append({row, repo::lookup(subjects, row.fachId), repo::lookup(klassen, row.klasseId),
                    repo::lookup(specials, row.sonderstundeId)});
    return out;
}

std::unique_ptr<sql::LiveQuery<QList<TimetableSlot>>> TimetableRepository::watchSlots(
    std::function<void(const QList<TimetableSlot>&)> onData, std::function<void(std::exception_ptr)> onError) const {
    // The related tables are watched too, since renaming a subject changes the result without a
    // write to stundenplan_slots. A further table read by loadSlots has to be added here, or its
    // changes would go unseen.
    return std::make_unique<sql::LiveQuery<QList<TimetableSlot>>>(
        *db_, QStringList{u"stundenplan_slots"_s, u"faecher"_s, u"klassen"_s, u"sonderstunden"_s},
        [self = *this](sql::Session& s) { return self.loadSlots(s); }, std::move(onData), std::move(onError));
}

std::unique_ptr<sql::LiveQuery<QList<StundenplanAufsichtRow>>> TimetableRepository::watchDuties(
    std::function<void(const QList<StundenplanAufsichtRow>&)> onData, std::function<void(std::exception_ptr)> onError) const {
    // Duties are read without related rows, so their own table is the only one to watch. The list
    // has no fixed order.
    return std::make_unique<sql::LiveQuery<QList<StundenplanAufsichtRow>>>(
        *db_, QStringList{u"stundenplan_aufsichten"_s},
        [db = db_](sql::Session& s) { return repo::toList(s.selectRows(db->stundenplanAufsichten(), u"WHERE deleted_at IS NULL"_s)); },
        std::move(onData), std::move(onError));
}

// ---- The whole template

QFuture<DateTime> TimetableRepository::clearAll() const {
    return db_->run([self = *this](sql::Session& s) {
        // One stamp marks the rows of both tables and is returned for a later restoreAll. Rows
        // deleted earlier do not match the condition and keep their own stamp, which is how the
        // two kinds stay apart.
        const DateTime stamp = self.clock_();
        s.transaction([&] {
            for (const QString& table : _templateTables())
                s.exec(u"UPDATE "_s + table + u" SET deleted_at = ?, updated_at = ? WHERE deleted_at IS NULL"_s, {stamp, stamp});
        });
        return stamp;
    });
}

QFuture<bool> TimetableRepository::restoreAll(const DateTime& stamp) const {
    return db_->run([self = *this, stamp](sql::Session& s) {
        const DateTime now = self.clock_();
        return s.transaction([&] {
            // Slots added since the clearing: the teacher has refilled the timetable, and it stays as it is.
            if (!s.selectRows(self.db_->stundenplanSlots(), u"WHERE deleted_at IS NULL LIMIT 1"_s).empty()) return false;
            int restored = 0;
            // Only rows whose deleted_at equals the stamp come back; a slot removed singly before
            // the clearing stays removed. updated_at takes the present time, so the restore counts
            // as a change of its own.
            for (const QString& table : _templateTables())
                restored += s.exec(u"UPDATE "_s + table + u" SET deleted_at = NULL, updated_at = ? WHERE deleted_at = ?"_s, {now, stamp});
            // False as well when no row carries the stamp, as after clearing a timetable that was
            // already empty.
            return restored > 0;
        });
    });
}

// ---- Slots

QFuture<QString> TimetableRepository::addSlot(NewSlot n) const {
    return db_->run([self = *this, n = std::move(n)](sql::Session& s) {
        checkCell(n.weekday, n.position);
        const QString id = repo::newId();
        // Slots already in this cell are no obstacle: the new one joins their period.
        s.insert(StundenplanSlotsCompanion::insert(
            id, self.clock_(), n.weekday, n.position,
            {.title = n.title,
             .color = n.color,
             .fachId = n.fachId,
             .klasseId = n.klasseId,
             .isDoppelstunde = n.isDoppelstunde,
             .stufe = n.stufe ? std::optional<qint64>(*n.stufe) : std::nullopt,
             .sonderstundeId = n.sonderstundeId,
             .wochentyp = n.weekType ? std::optional(n.weekType->key()) : std::nullopt}));
        return id;
    });
}

QList<StundenplanSlotRow> TimetableRepository::_period(sql::Session& s, qint64 weekday, qint64 position) const {
    return repo::toList(s.selectRows(db_->stundenplanSlots(), u"WHERE weekday = ? AND position = ? AND deleted_at IS NULL"_s,
                                     {weekday, position}));
}

// The id is looked up whatever its deleted_at, so a deleted slot still leads to its cell. The
// result may then be empty or hold only other slots, and callers have to allow for both.
QList<StundenplanSlotRow> TimetableRepository::_periodOf(sql::Session& s, const QString& slotId) const {
    const auto slot = repo::single(s.selectRows(db_->stundenplanSlots(), u"WHERE id = ?"_s, {slotId}));
    return _period(s, slot.weekday, slot.position);
}

void TimetableRepository::place(sql::Session& s, const QList<StundenplanSlotRow>& rows, qint64 weekday, qint64 position,
                                const DateTime& stamp) const {
    // The usual case is a move to a free cell, where no slots have to go back the other way.
    if (rows.isEmpty()) return;
    s.update(StundenplanSlotsCompanion{.updatedAt = stamp, .weekday = weekday, .position = position}, repo::inList(u"id"),
             {repo::listArg(slotIds(rows))});
}

QFuture<void> TimetableRepository::moveSlot(const QString& slotId, Cell target) const {
    return db_->run([self = *this, slotId, target](sql::Session& s) {
        checkCell(target.weekday, target.position);
        s.transaction([&] {
            const auto slot = repo::single(s.selectRows(self.db_->stundenplanSlots(), u"WHERE id = ?"_s, {slotId}));
            // Dropping a slot on its own cell ends here; going on would give the period a new
            // updated_at without any move.
            if (slot.weekday == target.weekday && slot.position == target.position) return;
            const DateTime stamp = self.clock_();
            // Both periods are read before either moves, so they change places whole.
            const auto source = self._period(s, slot.weekday, slot.position);
            const auto there = self._period(s, target.weekday, target.position);
            // Moving from weekday 1, position 0 to weekday 3, position 2 first sends the slots
            // found at the target to (1, 0), then the source slots to (3, 2). place goes by id and
            // not by cell, so the second update does not catch the slots that the first has just
            // put there.
            self.place(s, there, slot.weekday, slot.position, stamp);
            self.place(s, source, target.weekday, target.position, stamp);
        });
    });
}

QFuture<void> TimetableRepository::removeSlot(const QString& slotId) const {
    return db_->run([self = *this, slotId](sql::Session& s) {
        const DateTime now = self.clock_();
        // Only this slot goes; others in its period stay, whereas moveSlot takes the whole period
        // along.
        s.update(StundenplanSlotsCompanion{.updatedAt = now, .deletedAt = now}, u"id = ?"_s, {slotId});
    });
}

// Calls reshape once for each live slot of the period, passing the picked slot and one common
// stamp, and writes the change it returns; none leaves that slot as it is. The transaction keeps
// an error part way from leaving the period half changed.
QFuture<void> TimetableRepository::reshapePeriod(const QString& slotId, Reshape reshape) const {
    return db_->run([self = *this, slotId, reshape = std::move(reshape)](sql::Session& s) {
        s.transaction([&] {
            const DateTime stamp = self.clock_();
            const auto period = self._periodOf(s, slotId);
            const StundenplanSlotRow& picked = chosen(period, slotId);
            for (const auto& slot : period) {
                std::optional<StundenplanSlotsCompanion> change = reshape(slot, picked, stamp);
                if (!change) continue;
                // Set here for each change, so the callbacks need the stamp only for deletedAt,
                // and a deleted slot gets the same time in both columns.
                change->updatedAt = stamp;
                s.update(*change, u"id = ?"_s, {slot.id});
            }
        });
    });
}

// Merges the slots that share the week type of the chosen one. With Stufe 3 and Stufe 4 in week a
// and another slot in week b, choosing Stufe 3 clears its Stufe, deletes the slot of Stufe 4 and
// leaves week b alone. Two slots without a week type count as sharing it.
QFuture<void> TimetableRepository::teachTogether(const QString& slotId) const {
    return reshapePeriod(slotId, [](const StundenplanSlotRow& slot, const StundenplanSlotRow& chosen,
                                    const DateTime& stamp) -> std::optional<StundenplanSlotsCompanion> {
        if (slot.wochentyp != chosen.wochentyp) return std::nullopt;  // the other week type stays
        // kNull writes NULL; a field left out would keep the old Stufe.
        if (slot.id == chosen.id) return StundenplanSlotsCompanion{.stufe = kNull};
        return StundenplanSlotsCompanion{.deletedAt = stamp};
    });
}

QFuture<void> TimetableRepository::splitByStufe(const QString& slotId, int stufe) const {
    return db_->run([self = *this, slotId, stufe](sql::Session& s) {
        // Only the given slot gets the Stufe. No second slot is made here, and the rest of the
        // period is not read.
        s.update(StundenplanSlotsCompanion{.updatedAt = self.clock_(), .stufe = std::optional<qint64>(stufe)}, u"id = ?"_s,
                 {slotId});
    });
}

QFuture<void> TimetableRepository::alternate(const QString& slotId) const {
    return db_->run([self = *this, slotId](sql::Session& s) {
        QStringList everyWeek;
        // Slots that already have a week type keep it. Two slots held every week, say for Stufe 3
        // and Stufe 4, both move to week a, so week b is left to whatever is added later.
        for (const auto& slot : self._periodOf(s, slotId))
            if (!slot.wochentyp) everyWeek << slot.id;
        if (everyWeek.isEmpty()) return;
        s.update(StundenplanSlotsCompanion{.updatedAt = self.clock_(), .wochentyp = WeekType(WeekType::a).key()},
                 repo::inList(u"id"), {repo::listArg(everyWeek)});
    });
}

QFuture<void> TimetableRepository::swapWeeks(const QString& slotId) const {
    return db_->run([self = *this, slotId](sql::Session& s) {
        s.transaction([&] {
            const DateTime stamp = self.clock_();
            for (const auto& slot : self._periodOf(s, slotId)) {
                // A slot held every week has no type to exchange; it is skipped and keeps its
                // updated_at.
                const auto type = WeekType::byKey(slot.wochentyp.value_or(QString()));
                if (!type) continue;
                const WeekType other = *type == WeekType::a ? WeekType::b : WeekType::a;
                s.update(StundenplanSlotsCompanion{.updatedAt = stamp, .wochentyp = other.key()}, u"id = ?"_s, {slot.id});
            }
        });
    });
}

// The counterpart of teachTogether: here the slots of another week type are deleted, and those
// sharing the chosen one's type lose it. Choosing a slot of week a with two slots in a and one in
// b keeps both of a, now held every week, and deletes the one of b. Their Stufen are not touched.
QFuture<void> TimetableRepository::everyWeek(const QString& slotId) const {
    return reshapePeriod(slotId, [](const StundenplanSlotRow& slot, const StundenplanSlotRow& chosen,
                                    const DateTime& stamp) -> std::optional<StundenplanSlotsCompanion> {
        if (slot.wochentyp == chosen.wochentyp) return StundenplanSlotsCompanion{.wochentyp = kNull};
        return StundenplanSlotsCompanion{.deletedAt = stamp};
    });
}

QFuture<void> TimetableRepository::setDoppelstunde(const QString& slotId, bool value) const {
    return db_->run([self = *this, slotId, value](sql::Session& s) {
        // The flag goes to the whole period, so slots sharing a cell do not differ in length after
        // this call.
        const QStringList ids = slotIds(self._periodOf(s, slotId));
        if (ids.isEmpty()) return;
        s.update(StundenplanSlotsCompanion{.updatedAt = self.clock_(), .isDoppelstunde = value}, repo::inList(u"id"),
                 {repo::listArg(ids)});
    });
}

// ---- Duties

std::optional<StundenplanAufsichtRow> TimetableRepository::_dutyAt(sql::Session& s, int weekday, int nachStunde) const {
    // Should several live duties match, no order says which one is taken.
    auto rows = s.selectRows(db_->stundenplanAufsichten(), u"WHERE weekday = ? AND nach_stunde = ? AND deleted_at IS NULL LIMIT 1"_s,
                             {weekday, nachStunde});
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

QFuture<void> TimetableRepository::setDuty(Break at, QString ort) const {
    return db_->run([self = *this, at, ort = std::move(ort)](sql::Session& s) {
        checkBreak(at.weekday, at.nachStunde);
        // The lookup and the write share a transaction, so no other write can add a duty for this
        // break between them.
        s.transaction([&] {
            const DateTime stamp = self.clock_();
            // A duty already there keeps its id and only changes its ort; otherwise a new row is
            // made.
            if (const auto duty = self._dutyAt(s, at.weekday, at.nachStunde))
                s.update(StundenplanAufsichtenCompanion{.updatedAt = stamp, .ort = ort}, u"id = ?"_s, {duty->id});
            else
                s.insert(StundenplanAufsichtenCompanion::insert(repo::newId(), stamp, at.weekday, at.nachStunde, {.ort = ort}));
        });
    });
}

QFuture<void> TimetableRepository::clearDuty(Break at) const {
    return db_->run([self = *this, at](sql::Session& s) {
        checkBreak(at.weekday, at.nachStunde);
        const DateTime now = self.clock_();
        // Matches by break and not by id, so all live duties of that break are deleted together.
        // Where there is none, nothing is written.
        s.update(StundenplanAufsichtenCompanion{.updatedAt = now, .deletedAt = now},
                 u"weekday = ? AND nach_stunde = ? AND deleted_at IS NULL"_s, {at.weekday, at.nachStunde});
    });
}

// ---- Providers

const state::Provider<std::shared_ptr<TimetableRepository>> timetableRepositoryProvider{
    u"timetableRepositoryProvider"_s, [](state::Ref& ref) {
        return std::make_shared<TimetableRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const state::Provider<AsyncValue<QList<TimetableSlot>>> timetableProvider{
    u"timetableProvider"_s, [](state::Ref& ref) {
        // The callable below holds this shared pointer by value, which keeps the repository alive
        // while the stream may still call it.
        const auto repository = ref.watch(timetableRepositoryProvider);
        return repo::liveStream<QList<TimetableSlot>>(
            ref, [repository](auto onData, auto onError) { return repository->watchSlots(std::move(onData), std::move(onError)); },
            repo::StreamErrors::endStream);
    }};

const state::Provider<AsyncValue<QList<StundenplanAufsichtRow>>> timetableDutiesProvider{
    u"timetableDutiesProvider"_s, [](state::Ref& ref) {
        // Duties have a stream of their own, so changing one does not read the slots and their
        // related tables again.
        const auto repository = ref.watch(timetableRepositoryProvider);
        return repo::liveStream<QList<StundenplanAufsichtRow>>(
            ref, [repository](auto onData, auto onError) { return repository->watchDuties(std::move(onData), std::move(onError)); },
            repo::StreamErrors::endStream);
    }};
