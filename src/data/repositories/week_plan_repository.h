#pragma once

#include "data/repositories/placement_reader.h"
#include "data/services/database/app_database.h"
#include "domain/holidays.h"
#include "domain/iso_week.h"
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
    // Brings a removed entry back when its lane of the period is free; otherwise nothing happens.
    QFuture<void> restoreEntry(const QString& entryId) const;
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

    // ---- Inside a job

    std::optional<WeekPlan> loadWeek(sql::Session& s, int week, int year, const HolidayCalendar* holidays) const;
    QString createWeek(sql::Session& s, const NewWeek& week) const;
    QString addEntry(sql::Session& s, const NewEntry& entry) const;
    void setDuty(sql::Session& s, const DutyPlace& place, const QString& ort) const;

    // Placements in day-then-period order.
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
        stampNotFound,    // restored already, made again, or removed again later
        otherPlanExists,  // another live plan of the same ISO week wins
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

    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<WeekPlanRepository>> weekPlanRepositoryProvider;
