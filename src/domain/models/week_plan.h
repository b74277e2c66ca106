#pragma once

#include "data/services/database/tables.h"
#include "domain/kombi.h"
#include "domain/models/lesson_placement.h"
#include "domain/models/value_change.h"
#include "domain/planner_theme.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class HolidayCalendar;

// One entry of a day with everything its card shows. When the entry has a library lesson and no week
// version of its own (eigeneFassung false), the lesson's texts count; otherwise the entry's own.
struct WeekEntry {
    std::optional<LessonPlacement> continuesFrom{};  // the entry this one continues, when it still exists
    std::optional<LessonPlacement> continuedIn{};    // the first entry continuing this one
    QList<MaterialItemRow> material{};  // the library lesson's when the entry has one, else its own
    WochenplanItemRow item{};
    std::optional<StundeRow> lesson{};
    std::optional<FachRow> subject{};
    std::optional<KlasseRow> klasse{};
    std::optional<SonderstundeRow> special{};

    struct Changes {
        Change<std::optional<LessonPlacement>> continuesFrom{};
        Change<std::optional<LessonPlacement>> continuedIn{};
        Change<QList<MaterialItemRow>> material{};
        Change<WochenplanItemRow> item{};
        Change<std::optional<StundeRow>> lesson{};
        Change<std::optional<FachRow>> subject{};
        Change<std::optional<KlasseRow>> klasse{};
        Change<std::optional<SonderstundeRow>> special{};
    };
    WeekEntry copyWith(const Changes& changes) const;

    bool usesLibraryLesson() const { return lesson && !item.eigeneFassung; }

    // The special period's title, else the entry's, else the subject's, else the library lesson's.
    QString title() const;
    // The library lesson's title when it is used and not empty, else the entry's own lesson title.
    QString subtitle() const;
    QString content() const;
    QString homework() const;
    QString differentiation() const;
    QString observation() const;  // device-local text
    QList<int> classStufen() const;
    // Only a subject is placed: no special period, no library lesson, no own title or content.
    bool isSubjectOnly() const;

    friend bool operator==(const WeekEntry&, const WeekEntry&) = default;
};

struct WeekDay {
    int weekday = 1;
    DateTime date;  // the day row's date as stored
    QString note;
    QList<WeekEntry> entries;        // by position
    std::optional<QString> holiday;  // none without a calendar

    struct Changes {
        Change<int> weekday{};
        Change<DateTime> date{};
        Change<QString> note{};
        Change<QList<WeekEntry>> entries{};
        Change<std::optional<QString>> holiday{};
    };
    WeekDay copyWith(const Changes& changes) const;

    // The entries of a 0-based period, in list order.
    QList<WeekEntry> entriesAt(int position) const;
    bool isDoubleAt(int position) const;
    // The parallel lanes of a combined-class period.
    QList<KombiLane<WeekEntry>> lanesAt(int position) const;

    friend bool operator==(const WeekDay&, const WeekDay&) = default;
};

// One ISO week of the planner as the week screen, the today view and the print read it.
struct WeekPlan {
    QString id;
    int year = 0;  // ISO week-based year
    int week = 0;
    const PlannerTheme* theme = &PlannerTheme::classic();  // one of the built-in constants, never null
    QList<WeekDay> days;                  // one per live day row, by weekday
    QList<StickerRow> stickers;
    QList<WochenplanAufsichtRow> duties;
    QList<WochenplanMerkpunktRow> notes;  // by sort index
    QMap<int, QString> holidays;          // weekday -> public holiday, else school holiday; empty without calendar
    QMap<int, QString> schoolHolidays;    // weekday -> school holiday; empty without calendar

    struct Changes {
        Change<QString> id{};
        Change<int> year{};
        Change<int> week{};
        Change<const PlannerTheme*> theme{};
        Change<QList<WeekDay>> days{};
        Change<QList<StickerRow>> stickers{};
        Change<QList<WochenplanAufsichtRow>> duties{};
        Change<QList<WochenplanMerkpunktRow>> notes{};
        Change<QMap<int, QString>> holidays{};
        Change<QMap<int, QString>> schoolHolidays{};
    };
    WeekPlan copyWith(const Changes& changes) const;

    // Monday of the ISO week plus weekday - 1 days (UTC midnight).
    DateTime dateOf(int weekday) const;
    // Break (nachStunde) -> place of the day's duties; a later row of the same break wins.
    QMap<int, QString> dutiesOn(int weekday) const;
    std::optional<QString> holidayOn(int weekday) const;
    // The day's holiday, left out when the week's banner already names it.
    std::optional<QString> dayHolidayOn(int weekday, const std::optional<QString>& banner) const;
    // The school holiday shared by all the given weekdays; public holidays never make a banner.
    std::optional<QString> holidayBanner(const QList<int>& weekdays) const;

    friend bool operator==(const WeekPlan&, const WeekPlan&) = default;
};

// The single distinct value of the list (which may be none); none for an empty list or several values.
std::optional<QString> holidayBannerOf(const QList<std::optional<QString>>& names);

// The `holidays` and `schoolHolidays` maps of an ISO week (weekdays 1 to 7).
QMap<int, QString> weekHolidays(int year, int week, const HolidayCalendar& calendar);
QMap<int, QString> weekSchoolHolidays(int year, int week, const HolidayCalendar& calendar);
