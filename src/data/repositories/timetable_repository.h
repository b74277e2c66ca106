#pragma once

#include "data/services/database/app_database.h"
#include "domain/week_rhythm.h"
#include "platform/sql/live_query.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// One slot of the timetable as the screens get it, with the library rows it names (also removed ones,
// so a slot keeps showing the subject it was planned with).
struct TimetableSlot {
    StundenplanSlotRow slot;
    std::optional<FachRow> subject;
    std::optional<KlasseRow> klasse;
    std::optional<SonderstundeRow> special;

    // A or B for a slot of only those weeks; none for a slot of every week.
    std::optional<WeekType> weekType() const;
    // The special period's title, else the slot's own, else the subject's, else "".
    QString title() const;
    // The grade levels of the slot's class; empty without a class.
    QList<int> classStufen() const;
};

// The weekly timetable template that new week plans are seeded from: slots by weekday and period (a
// period being all live slots of one cell: week types and grade-level parts) and the break duties.
// Stateless: every operation is one job on the database worker with a copy of the repository.
// Cells are checked: a weekday outside Monday to Saturday, a negative period or a break before the
// first period is refused with a German repo::UserError before anything is written.
class TimetableRepository {
public:
    TimetableRepository(AppDatabase& db, Clock clock);

    // ---- Reading

    // The live slots by weekday, then period, each with its subject, class and special period.
    QFuture<QList<TimetableSlot>> loadSlots() const;
    // loadSlots now and after every write to stundenplan_slots, faecher, klassen or sonderstunden.
    std::unique_ptr<sql::LiveQuery<QList<TimetableSlot>>> watchSlots(
        std::function<void(const QList<TimetableSlot>&)> onData, std::function<void(std::exception_ptr)> onError) const;
    // The live duties (unordered) now and after every write to stundenplan_aufsichten.
    std::unique_ptr<sql::LiveQuery<QList<StundenplanAufsichtRow>>> watchDuties(
        std::function<void(const QList<StundenplanAufsichtRow>&)> onData,
        std::function<void(std::exception_ptr)> onError) const;

    // ---- The whole template

    // Removes every live slot and duty with one stamp and returns it.
    QFuture<DateTime> clearAll() const;
    // Brings back the rows removed with the stamp, unless slots were added since: then nothing is
    // restored over them. Whether rows came back.
    QFuture<bool> restoreAll(const DateTime& stamp) const;

    // ---- Slots

    struct NewSlot {
        std::optional<qint64> color{};
        bool isDoppelstunde = false;
        int position = 0;  // the period, from 0
        QString title{};
        std::optional<WeekType> weekType{};
        int weekday = 1;
        std::optional<QString> fachId{};
        std::optional<QString> klasseId{};
        std::optional<QString> sonderstundeId{};
        std::optional<int> stufe{};
    };
    // Returns the new slot's id.
    QFuture<QString> addSlot(NewSlot slot) const;

    struct Cell {
        int position = 0;
        int weekday = 1;
    };
    // Exchanges the slot's whole period with the period of the target cell (which may be empty).
    QFuture<void> moveSlot(const QString& slotId, Cell target) const;
    QFuture<void> removeSlot(const QString& slotId) const;
    // The slot teaches its week type's period for the whole class; the other grade-level parts of that
    // week type are removed.
    QFuture<void> teachTogether(const QString& slotId) const;
    QFuture<void> splitByStufe(const QString& slotId, int stufe) const;
    // The period's every-week slots become A-week slots.
    QFuture<void> alternate(const QString& slotId) const;
    // Exchanges A and B in the slot's period.
    QFuture<void> swapWeeks(const QString& slotId) const;
    // The slot's week type becomes every week; the period's other week type is removed.
    QFuture<void> everyWeek(const QString& slotId) const;
    // For every slot of the period.
    QFuture<void> setDoppelstunde(const QString& slotId, bool value) const;

    // ---- Duties

    struct Break {
        int nachStunde = 1;  // the period before the break, counted from 1
        int weekday = 1;
    };
    // Creates the break's duty or changes its place.
    QFuture<void> setDuty(Break at, QString ort) const;
    // Removes every live duty of the break.
    QFuture<void> clearDuty(Break at) const;

private:
    static const QStringList& _templateTables();
    QList<TimetableSlot> loadSlots(sql::Session& s) const;
    QList<StundenplanSlotRow> _period(sql::Session& s, qint64 weekday, qint64 position) const;
    // The period of the slot with that id, removed or not; fails when no row has the id.
    QList<StundenplanSlotRow> _periodOf(sql::Session& s, const QString& slotId) const;
    std::optional<StundenplanAufsichtRow> _dutyAt(sql::Session& s, int weekday, int nachStunde) const;
    // One transaction, one stamp: each slot of the chosen slot's period gets the change `reshape` gives it
    // (none: untouched), stamped. Fails before writing when the chosen slot is no longer live.
    using Reshape = std::function<std::optional<StundenplanSlotsCompanion>(
        const StundenplanSlotRow& slot, const StundenplanSlotRow& chosen, const DateTime& stamp)>;
    QFuture<void> reshapePeriod(const QString& slotId, Reshape reshape) const;
    // Moves the slots to the cell.
    void place(sql::Session& s, const QList<StundenplanSlotRow>& rows, qint64 weekday, qint64 position,
               const DateTime& stamp) const;

    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<TimetableRepository>> timetableRepositoryProvider;
// The live slots for the whole run; a failed read ends the stream.
extern const state::Provider<AsyncValue<QList<TimetableSlot>>> timetableProvider;
// The live duties for the whole run; a failed read ends the stream.
extern const state::Provider<AsyncValue<QList<StundenplanAufsichtRow>>> timetableDutiesProvider;
