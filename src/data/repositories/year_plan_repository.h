#pragma once

#include "data/services/database/app_database.h"
#include "domain/models/year_plan.h"
#include "domain/school_year_weeks.h"
#include "domain/year_plan_carry_over.h"
#include "domain/year_plan_exchange.h"
#include "platform/sql/live_query.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// One subject of a class in the year plan of one week.
struct YearPlanWeekSubject {
    FachRow subject;
    QList<YearTopic> topics;  // the topics covering the week
    QList<YearDate> dates;    // the subject's dates of the week
};

// One class in the year plan of one week.
struct YearPlanWeek {
    KlasseRow klasse;
    QList<YearPlanWeekSubject> subjects;  // subjects with topics or dates that week, hidden ones left out
    QList<YearDate> dates;                // the class's dates of the week without subject
};

// An exchange file made ready for one class: weeks as Mondays, subject names as the chosen subject ids.
struct YearPlanImport {
    struct Topic {
        QString fachId;
        DateTime from;  // never after `to`
        std::optional<ExchangeLink> link;
        QString titel;
        DateTime to;
    };
    struct Date {
        std::optional<QString> fachId;  // tests have one, events none
        QString titel;
        DateTime week;
    };

    QList<Topic> topics;
    QList<Date> tests;
    QList<Date> dates;
    int skipped = 0;      // topics and tests whose subject name has no chosen subject
    QStringList messages;  // German problem lines: topics, then tests, then events

    int count() const { return int(topics.size() + tests.size() + dates.size()); }
};

// The year plans of the classes: topics over ranges of weeks and dated entries (tests, appointments).
// Stateless: every operation is one job on the database worker with a copy of the repository.
//
// A week is named by its Monday as a calendar date, the UTC midnight of that day. Every week the
// repository takes in (arguments, moves, imports) is first reduced to the UTC midnight of its own
// calendar day, so a Monday given at local midnight names the same week.
//
// Bulk removals read the clock once, before their transaction, write that one stamp into every row
// they remove and return it; their undo finds exactly the rows that carry it.
class YearPlanRepository {
public:
    YearPlanRepository(AppDatabase& db, Clock clock);

    // The tables whose writes reload a watched week or plan.
    static const QStringList& _watched();

    // ---- Reading

    // Every class with topics or dates in the week, in class order; empty when the week has none.
    QFuture<QList<YearPlanWeek>> loadWeek(const DateTime& monday) const;
    // loadWeek now and after every write to _watched().
    std::unique_ptr<sql::LiveQuery<QList<YearPlanWeek>>> watchWeek(
        const DateTime& monday, std::function<void(const QList<YearPlanWeek>&)> onData,
        std::function<void(std::exception_ptr)> onError) const;
    // The class's live topics (by first week, then sort index) and dates (by week, then sort index).
    QFuture<YearPlan> loadPlan(const QString& klasseId) const;
    // loadPlan now and after every write to _watched().
    std::unique_ptr<sql::LiveQuery<YearPlan>> watchPlan(const QString& klasseId, std::function<void(const YearPlan&)> onData,
                                                        std::function<void(std::exception_ptr)> onError) const;
    // Live topics plus live dates of the class.
    QFuture<int> countEntries(const QString& klasseId) const;

    // ---- Whole plans and classes

    // Removes the class's live topics and dates with one stamp and returns it.
    QFuture<DateTime> clearPlan(const QString& klasseId) const;
    QFuture<void> restorePlan(const QString& klasseId, const DateTime& stamp) const;
    // Removes the class row and its plan with one stamp; its week entries, slots and content stay.
    QFuture<DateTime> removeClass(const QString& klasseId) const;
    // The class row comes back when it carries the stamp; the plan rows that carry it come back anyway.
    QFuture<void> restoreClass(const QString& klasseId, const DateTime& stamp) const;
    // The subjects hidden from the class's year plan.
    QFuture<void> setHiddenSubjects(const QString& klasseId, const QStringList& fachIds) const;

    // ---- Topics and dates

    struct NewTopic {
        QString fachId{};
        DateTime from{};
        QString klasseId{};
        std::optional<ExchangeLink> link{};
        QString title{};
        DateTime to{};
    };
    // Returns the new topic's id; it comes after the class's live topics of that subject.
    QFuture<QString> addTopic(NewTopic topic) const;

    struct TopicEdit {
        DateTime from{};
        QString id{};
        std::optional<ExchangeLink> link{};
        QString title{};
        DateTime to{};
    };
    // Title (trimmed), weeks (in order) and link (none clears it); class, subject and order stay.
    QFuture<void> updateTopic(TopicEdit edit) const;
    QFuture<void> removeTopic(const QString& id) const;
    QFuture<void> restoreTopic(const QString& id) const;

    struct TopicMove {
        DateTime from{};
        QString id{};
        int sortIndex = 0;
        DateTime to{};
    };
    // All moves in one transaction with one stamp.
    QFuture<void> moveTopics(QList<TopicMove> moves) const;

    struct NewDate {
        std::optional<QString> fachId{};
        YearDateKind kind = YearDateKind::termin;
        QString klasseId{};
        QString title{};
        DateTime week{};
    };
    // Returns the new date's id; it comes after the class's live dates of that week.
    QFuture<QString> addDate(NewDate date) const;
    QFuture<void> updateDate(const QString& id, const QString& title, const DateTime& week) const;
    QFuture<void> removeDate(const QString& id) const;
    QFuture<void> restoreDate(const QString& id) const;

    // ---- Exchange files

    // Turns a file into rows-to-be of a class: subject names by `choice` (none: skipped), weeks by the
    // calendar, learning-area texts into links; problems become German lines, never a failure.
    QFuture<YearPlanImport> prepareImport(SchoolYearCalendar calendar, YearPlanFile file,
                                          QHash<QString, std::optional<QString>> choice) const;
    // Writes the import (after the class's topics, or in place of its whole plan) with a stamp no row of
    // the class carried before, and returns it. A failed write changes nothing and gives a German
    // repo::UserError.
    QFuture<DateTime> importPlan(const QString& klasseId, YearPlanImport import, bool replace) const;
    // Removes the imported rows not edited since and brings back the rows a replacing import removed.
    QFuture<void> undoImport(const QString& klasseId, const DateTime& stamp) const;
    // The class's plan as an exchange file.
    QFuture<QString> exportPlan(const KlasseRow& klasse) const;
    // The class's plan re-anchored from its school year's rows into the target year's rows.
    QFuture<YearPlanFile> carryOver(const KlasseRow& klasse, QList<SchoolYearRow> sourceRows,
                                    QList<SchoolYearRow> targetRows) const;

    struct ClassWithPlan {
        int count = 0;
        KlasseRow klasse;
    };
    // The live classes with at least one live entry, newest school year first, then in class order.
    QFuture<QList<ClassWithPlan>> classesWithPlans() const;

    static DateTime _earlier(const DateTime& a, const DateTime& b) { return a.isAfter(b) ? b : a; }
    static DateTime _later(const DateTime& a, const DateTime& b) { return a.isAfter(b) ? a : b; }

private:
    QList<YearPlanWeek> loadWeek(sql::Session& s, const DateTime& monday) const;
    YearPlan loadPlan(sql::Session& s, const QString& klasseId) const;
    int countEntries(sql::Session& s, const QString& klasseId) const;
    // Subject titles by id, removed subjects included, for the plan's topics and dates.
    QList<SubjectRef> subjectsOf(sql::Session& s, const YearPlan& plan) const;
    static YearTopic _topic(const JahresplanThemaRow& row, std::optional<YearTopicLink> link);
    static YearDate _date(const JahresplanTerminRow& row);
    int _nextTopicIndex(sql::Session& s, const QString& klasseId, const QString& fachId) const;
    int _countTopics(sql::Session& s, const QString& klasseId) const;
    // Later than every updated_at and deleted_at stored for the class (compared as instants), and not
    // before now; a local time.
    DateTime _freshStamp(sql::Session& s, const QString& klasseId) const;
    // deleted_at = the stamp (none: restored), updated_at = now, of one row by id.
    void _setDeleted(sql::Session& s, const QString& table, const QString& id, const std::optional<DateTime>& stamp) const;

    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<YearPlanRepository>> yearPlanRepositoryProvider;

// Stream providers of one week and of one class's plan; each member goes when nothing watches it.
using YearPlanWeekProviderFamily = state::ProviderFamily<AsyncValue<QList<YearPlanWeek>>, DateTime>;
// Keyed by the Monday's calendar day: the key is reduced to its UTC midnight, so two spellings of one
// Monday share one member.
struct YearPlanWeekProvider {
    const state::Provider<AsyncValue<QList<YearPlanWeek>>>& operator()(const DateTime& monday) const;
    const YearPlanWeekProviderFamily& family;
};
extern const YearPlanWeekProvider yearPlanWeekProvider;
extern const state::ProviderFamily<AsyncValue<YearPlan>, QString> yearPlanProvider;
