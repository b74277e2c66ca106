#pragma once

#include "data/repositories/placement_reader.h"
#include "data/services/database/app_database.h"
#include "domain/holidays.h"
#include "domain/iso_week.h"
#include "domain/models/lesson_continuation.h"
#include "domain/models/week_plan.h"
#include "domain/week_rhythm.h"
#include "platform/sql/live_query.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>
#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>

// The undo record of swapping a period to the other week type.
struct WeekSwapDone {
    QString dayId{};             // the day row of the swapped period
    int position = 0;            // the swapped period
    DateTime stamp{};            // deleted_at (and updated_at) of the entries the swap removed
    QList<QString> seededIds{};  // the entries the swap added, in the order added
    QList<QString> removedIds{}; // the entries the swap removed: the undo tells whether all came back

    friend bool operator==(const WeekSwapDone&, const WeekSwapDone&) = default;
};

// The one way the screens read and change week plans. Stateless: every operation is one job on the
// database worker that queries anew; a copy of the repository (the database and the clock) goes into
// the job, never the repository itself, so a repository made for one call may go before its jobs end.
// The Session& forms run inside a caller's job, so that sibling operations share its transaction.
class WeekPlanRepository {
public:
    WeekPlanRepository(AppDatabase& db, Clock clock);

    // ---- Reading

    // The tables whose writes reload a watched week. klassen is read but not listened to.
    static const QStringList& watchedTables();

    struct WeekQuery {
        std::optional<HolidayCalendar> holidays{};  // none: no holiday names
        int week = 0;
        int year = 0;
    };
    // The week now and again after every write to watchedTables(); none while it has no live row.
    // A failed load is delivered to onError and the next write tries again. Lives until destroyed.
    std::unique_ptr<sql::LiveQuery<std::optional<WeekPlan>>> watchWeek(
        WeekQuery query, std::function<void(const std::optional<WeekPlan>&)> onData,
        std::function<void(std::exception_ptr)> onError) const;
    // The week with days, entries, library rows, materials, continuations, stickers, duties, reminders and
    // holidays, in a number of queries that does not grow with the week; none when it has no live row.
    QFuture<std::optional<WeekPlan>> loadWeek(int week, int year,
                                              std::optional<HolidayCalendar> holidays = std::nullopt) const;
    // "Lesson · Subject Class" for the week clipboard; fails when the id names no entry.
    QFuture<QString> describeEntry(const QString& entryId) const;
    // The own lesson titles of the class's entries of that subject in the date's ISO week, first first.
    QFuture<QStringList> namesInWeek(const QString& fachId, const QString& klasseId, const DateTime& date) const;

    // ---- Writing

    struct NewWeek {
        bool fromTimetable = false;
        int week = 0;
        std::optional<WeekType> weekType{};
        int year = 0;
    };
    // Makes the week row (reviving a removed one) and, when asked, copies the timetable's slots of the
    // week type and its duties into it. Returns the week id.
    QFuture<QString> createWeek(NewWeek week) const;

    struct NewEntry {
        std::optional<qint64> color{};
        int position = 0;  // the period, from 0
        QString title{};
        int weekday = 1;
        QString wochenplanId{};
        std::optional<QString> fachId{};
        std::optional<QString> klasseId{};
        std::optional<QString> sonderstundeId{};
        std::optional<QString> stundeId{};
        bool isDoppelstunde = false;
        std::optional<int> stufe{};
        std::optional<WeekType> weekType{};
    };
    // Adds an entry to the period (making its day row when needed); returns its id.
    QFuture<QString> addEntry(NewEntry entry) const;
    QFuture<void> removeEntry(const QString& entryId) const;
    // Brings a removed entry back when its lane of the period is free; otherwise nothing happens. True when
    // the entry is live afterwards.
    QFuture<bool> restoreEntry(const QString& entryId) const;
    // Links a library lesson (or none) and drops the entry's own version and continuation marks.
    QFuture<void> assignLesson(const QString& entryId, const std::optional<QString>& lessonId) const;
    QFuture<void> nameEntry(const QString& entryId, const QString& title) const;
    QFuture<void> splitByStufe(const QString& entryId, int stufe) const;
    // The entry becomes the whole class's; the other lanes of its period are removed.
    QFuture<void> teachTogether(const QString& entryId) const;
    // For every lane of the entry's period.
    QFuture<void> setDoppelstunde(const QString& entryId, bool value) const;

    struct DutyPlace {
        int nachStunde = 0;  // the break after that period (counted from 1)
        int weekday = 1;
        QString wochenplanId{};
    };
    QFuture<void> setDuty(DutyPlace place, QString ort) const;
    QFuture<void> clearDuty(DutyPlace place) const;
    // A margin reminder after the week's others; returns its id.
    QFuture<QString> addReminder(const QString& text, const QString& wochenplanId) const;

    // ==== Continuing, A/B swap, moving, clearing and pasting entries, margin reminders
    // (implemented in week_plan_repository_continuation.cpp)
    //
    // Undo records are plain values the caller keeps. An undo writes recorded rows back whole and finds removed
    // rows by their exact deleted_at stamp; it answers whether everything came back (true) or some rows were
    // gone or changed meanwhile (false).

    // The later entries of the same class, subject and grade level (at most six) a lesson can go on in.
    QFuture<QList<ContinuationSlot>> continuationTargets(const QString& entryId) const;
    // The name of the lesson a move-on into the target would push out of the plan; none when a free entry
    // after the target takes the move-on, or the target has no class and subject.
    QFuture<std::optional<QString>> movedOffBy(const QString& targetId) const;
    // The latest earlier unfinished lesson (within 21 days) the entry could continue, unless already continued.
    QFuture<std::optional<ContinuationSlot>> continuationSourceFor(const QString& entryId) const;
    QFuture<void> setNichtFertig(const QString& entryId, bool value) const;
    QFuture<void> setContinuationNote(const QString& entryId, const QString& note) const;
    // Clears the entry's not-finished mark and ends every continuation of it; returns the rows for restoreEntries.
    QFuture<QList<WochenplanItemRow>> markFinished(const QString& entryId) const;
    QFuture<bool> restoreEntries(QList<WochenplanItemRow> rows) const;

    // Continues the source's lesson in the target; with moveOn the target's lesson and the following ones
    // of the class and subject first move one entry on, up to the next free entry.
    QFuture<ContinuationDone> continueLesson(const QString& sourceId, bool moveOn, const QString& note,
                                             const QString& targetId) const;
    // Takes back a continuation, a paste or a cleared entry.
    QFuture<bool> undoContinuation(ContinuationDone done) const;

    // What holding the other week type's lessons in the entry's period would bring; none when it cannot.
    QFuture<std::optional<WeekSwap>> weekSwapFor(const QString& entryId) const;
    // Replaces the period's entries of the entry's week type by the other type's timetable slots; none
    // (nothing written) for an entry without week type.
    QFuture<std::optional<WeekSwapDone>> swapWeekType(const QString& entryId) const;
    QFuture<bool> undoWeekSwap(WeekSwapDone done) const;

    struct Cell {
        int position = 0;
        int weekday = 1;
        QString wochenplanId{};
    };
    // Swaps the whole contents of the entry's cell and the target cell (making the target's day row).
    QFuture<void> moveEntry(const QString& entryId, Cell to) const;
    // Takes the lesson out of the entry; subject, class and the slot's own columns stay.
    QFuture<ContinuationDone> clearEntry(const QString& entryId) const;
    // Copies the source's lesson with its subject, title and colour over the target.
    QFuture<ContinuationDone> pasteLesson(const QString& sourceEntryId, const QString& targetEntryId) const;
    struct EntryPart {  // one grade-level part of a combined class
        QString klasseId{};
        std::optional<int> stufe{};
    };
    struct PasteAt {
        bool isDoppelstunde = false;
        std::optional<EntryPart> part{};  // none: the source's class and grade level
        int position = 0;
        int weekday = 1;
        QString wochenplanId{};
    };
    // Pastes the source's lesson into a new entry of an empty slot; returns the new entry's id.
    QFuture<QString> pasteLessonAt(const QString& sourceEntryId, PasteAt at) const;
    // Removes the entry pasteLessonAt made, with its materials and links.
    QFuture<void> undoPasteAt(const QString& entryId) const;

    QFuture<void> setReminderDone(const QString& reminderId, bool done) const;
    QFuture<void> removeReminder(const QString& reminderId) const;
    QFuture<void> restoreReminder(const QString& reminderId) const;

    // Inside a job.
    void setNichtFertig(sql::Session& s, const QString& entryId, bool value) const;
    std::optional<WeekSwap> weekSwapFor(sql::Session& s, const QString& entryId) const;
    // Whether anything is planned in the entry: a lesson, a text, a live material or link.
    bool _isPlanned(sql::Session& s, const WochenplanItemRow& entry) const;
    // The name that stands for a timetable slot.
    QString _nameOf(sql::Session& s, const StundenplanSlotRow& slot) const;
    // The live slots of that week type at the weekday and period, by grade level (none first), then id.
    QList<StundenplanSlotRow> _alternatingSlots(sql::Session& s, int position, WeekType type, int weekday) const;
    // Adds an entry for the slot when its period has room; returns its id.
    std::optional<QString> _seedAlternating(sql::Session& s, const QString& wochenplanId,
                                            const StundenplanSlotRow& slot, WeekType type) const;
    // Exactly the lesson-content columns of the row.
    static WochenplanItemsCompanion _contentOf(const WochenplanItemRow& row);
    // ==== end of continuing, swapping, moving, pasting and reminders

    // ---- Inside a job

    std::optional<WeekPlan> loadWeek(sql::Session& s, int week, int year, const HolidayCalendar* holidays) const;
    QString createWeek(sql::Session& s, const NewWeek& week) const;
    QString addEntry(sql::Session& s, const NewEntry& entry) const;
    void setDuty(sql::Session& s, const DutyPlace& place, const QString& ort) const;

    // Placements in day-then-period order; entries of one day and period by id.
    static bool _comesBefore(const LessonPlacement& a, const LessonPlacement& b);
    static QList<PlacedEntry> _inOrder(QList<PlacedEntry> list);
    // The one-line name of an entry's lesson.
    static QString _nameOfContent(const WochenplanItemRow& row, const std::optional<StundeRow>& lesson);

    // ---- Whole weeks and their days: notes, theme, deleting and restoring, the weeks that have a plan

    struct DayNote {
        DateTime date;         // the day's date; only its calendar day counts
        QString note;          // stored as given, untrimmed; empty clears the note
        int weekday = 1;
        QString wochenplanId;
    };
    // Writes the note into the week's live day row of that weekday, making (or reviving) the row under its
    // canonical id when there is none. Fails without writing when the week has two live rows of the day.
    QFuture<void> setNote(DayNote day) const;
    // Any key is stored as given; readers take an unknown one for the classic theme.
    QFuture<void> setTheme(const QString& weekId, const QString& theme) const;
    // Removes the week with everything live on it, all with one stamp, and returns that stamp. A week that is
    // already removed and has nothing live left stays as it is; its own stamp is returned.
    QFuture<DateTime> deleteWeek(const QString& weekId) const;

    enum class WeekRestore {
        restored,
        stampNotFound,    // restored already, or restored and removed again later
        otherPlanExists,  // another live plan of the same ISO week wins, also the week made again over its row
    };
    // Brings back exactly the rows that deleteWeek removed with that stamp, and says what happened.
    QFuture<WeekRestore> restoreWeek(const DateTime& stamp, const QString& weekId) const;
    // The German notice for a restore that brought nothing back; none for `restored`.
    static std::optional<QString> restoreNotice(WeekRestore outcome);

    // The ISO weeks of the live week rows, newest first; two live rows of one week are listed twice.
    QFuture<QList<IsoWeek>> loadAvailableWeeks() const;
    // The same now and after every write to wochenplaene. Callers end the stream on a failed read.
    std::unique_ptr<sql::LiveQuery<QList<IsoWeek>>> watchAvailableWeeks(
        std::function<void(const QList<IsoWeek>&)> onData, std::function<void(std::exception_ptr)> onError) const;

private:
    struct Continuations {
        QHash<QString, LessonPlacement> from;  // source entry id -> its placement
        QHash<QString, LessonPlacement> into;  // entry id -> placement of its earliest continuation
    };

    // The entry with that id, live or removed; fails when there is none.
    WochenplanItemRow _entry(sql::Session& s, const QString& entryId) const;
    QHash<QString, StundeRow> _lessonsById(sql::Session& s, const QList<WochenplanItemRow>& rows) const;
    QHash<QString, FachRow> _subjectsById(sql::Session& s, const QList<WochenplanItemRow>& rows) const;
    QHash<QString, KlasseRow> _klassenById(sql::Session& s, const QList<WochenplanItemRow>& rows) const;
    QHash<QString, SonderstundeRow> _specialsById(sql::Session& s, const QList<WochenplanItemRow>& rows) const;
    QList<MaterialItemRow> _materialFor(sql::Session& s, const QList<WochenplanItemRow>& rows) const;
    Continuations _continuationsOf(sql::Session& s, const QList<WochenplanItemRow>& rows) const;

    // The week's live day row of that weekday, made (or revived) with the stamp when missing.
    QString _dayFor(sql::Session& s, int weekday, const QString& wochenplanId, const DateTime& now) const;
    // The live rows of the entry's period; fails when the id names no entry.
    QList<WochenplanItemRow> _periodOf(sql::Session& s, const QString& entryId) const;
    QList<WochenplanItemRow> _period(sql::Session& s, const QString& dayId, qint64 position) const;

    // ==== Continuing, swapping, moving, pasting and reminders (week_plan_repository_continuation.cpp)
    struct MovedOn {
        QList<StundenLinkRow> links;
        QList<MaterialItemRow> material;
        QList<WochenplanItemRow> shifted;
    };
    std::optional<PlacedEntry> _placed(sql::Session& s, const QString& entryId) const;
    QList<PlacedEntry> _sameClassAndSubject(sql::Session& s, const WochenplanItemRow& row) const;
    QList<PlacedEntry> _fromOn(sql::Session& s, const PlacedEntry& pair) const;
    QList<ContinuationSlot> _slotsFor(sql::Session& s, const QList<PlacedEntry>& pairs) const;
    std::optional<MovedOn> _moveOn(sql::Session& s, const QString& sourceId, const QString& targetId) const;
    ContinuationDone _placeLesson(sql::Session& s, bool continuation, const QString& sourceId, const QString& targetId,
                                  const QString& note = {}) const;
    // Removes the entry's live materials and links with the stamp.
    void _removeOwnMaterialAndLinks(sql::Session& s, const QString& entryId, const DateTime& stamp) const;
    void _writeReminder(sql::Session& s, const QString& reminderId, WochenplanMerkpunkteCompanion changes) const;
    // ==== end

    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<WeekPlanRepository>> weekPlanRepositoryProvider;
