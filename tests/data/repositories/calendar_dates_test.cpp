// Calendar-date columns keep the day they were given, in zones east and west of UTC: however a date
// arrives (a value in local time or UTC, late in the evening, JSON text or milliseconds, an older stored
// text with an offset), it is stored as that day's UTC midnight and every reader sees that day.
#include "data/repositories/placement_reader.h"
#include "data/repositories/settings_repository.h"
#include "data/services/database/table_codecs.h"
#include "data/services/database/week_twins.h"
#include "domain/week_rhythm.h"
#include "time_zone.h"
#include "week_plan_fixture.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const char* const kZones[] = {"Europe/Berlin", "Pacific/Auckland", "America/Los_Angeles"};

// Monday 2 September 2024, in ISO week 36.
const DateTime kDay = DateTime::utcMidnight(2024, 9, 2);
const QString kWeekId = WeekTwins::weekId(2024, 36);
const QString kDayId = u"tag-montag"_s;

Json dayJson(Json date) {
    return {{"id", kDayId.toStdString()}, {"updatedAt", "2024-09-01T10:00:00.000"}, {"deletedAt", nullptr},
            {"wochenplanId", kWeekId.toStdString()}, {"weekday", 1}, {"date", std::move(date)}, {"notiz", ""}};
}

struct DateCase {
    const char* name;
    // The JSON a sync or a backup brings, or none when the row is written from a value.
    std::function<std::optional<Json>()> json;
    std::function<DateTime()> value;   // when written from a value
    std::function<QString()> olderText;  // when an older file holds it as text
};

std::vector<DateCase> dateCases() {
    return {
        {"local midnight", {}, [] { return DateTime::local(2024, 9, 2); }, {}},
        {"UTC midnight", {}, [] { return kDay; }, {}},
        {"late evening", {}, [] { return DateTime::local(2024, 9, 2, 23, 30); }, {}},
        {"JSON text", [] { return dayJson("2024-09-02T00:00:00.000"); }, {}, {}},
        {"JSON text late in UTC", [] { return dayJson("2024-09-02T23:59:59.999Z"); }, {}, {}},
        {"JSON milliseconds", [] { return dayJson(DateTime::local(2024, 9, 2).millisecondsSinceEpoch()); }, {}, {}},
        {"older text with offset", {}, {}, [] { return *DateTime::local(2024, 9, 2).toSqlText(); }},
    };
}

}  // namespace

class CalendarDatesTest : public WeekPlanFixture {
protected:
    // Writes the day row of 2 September in the case's way, and one entry on it.
    void writeDay(const DateCase& c) {
        job([&](sql::Session& s) {
            s.exec(u"DELETE FROM wochenplan_items"_s);
            s.exec(u"DELETE FROM wochenplan_tage"_s);
            if (c.json) {
                TableCodecOf<WochenplanTageTable>{db().wochenplanTage()}.write(s, *c.json(), TableCodec::Write::Insert);
            } else if (c.value) {
                s.insert(WochenplanTageCompanion::insert(kDayId, *now, kWeekId, 1, c.value()));
            } else {
                s.exec(u"INSERT INTO wochenplan_tage (id, updated_at, wochenplan_id, weekday, date) VALUES (?, ?, ?, 1, ?)"_s,
                       {kDayId, *now, kWeekId, c.olderText()});
            }
            s.insert(WochenplanItemsCompanion::insert(u"e1"_s, *now, kDayId, 2, {.fachId = u"mathe"_s, .klasseId = u"k5a"_s}));
        });
    }
};

TEST_F(CalendarDatesTest, ADateKeepsItsDayInEveryZoneAndForEveryReader) {
    await(repository().createWeek({.week = 36, .year = 2024}));
    auto settings = container.read(settingsRepositoryProvider);
    await(settings->ensureExists());
    const HolidayCalendar nrw(Bundesland::nordrheinWestfalen);
    for (const char* zone : kZones) {
        const ScopedTimeZone inZone(zone);
        for (const DateCase& c : dateCases()) {
            SCOPED_TRACE(std::string(zone) + ": " + c.name);
            writeDay(c);
            const auto [text, row] = job([this](sql::Session& s) {
                return std::pair{s.selectFirst(u"SELECT date FROM wochenplan_tage"_s)->text(u"date"),
                                 s.selectRows(db().wochenplanTage()).at(0)};
            });
            if (!c.olderText) {
                EXPECT_EQ(text, u"2024-09-02T00:00:00.000Z"_s);
            }
            EXPECT_EQ(row.date, kDay);
            EXPECT_EQ(row.toJson()["date"], "2024-09-02T00:00:00.000Z");
            if (c.json) {
                EXPECT_EQ(TableCodecOf<WochenplanTageTable>{db().wochenplanTage()}.decode(*c.json()), row);
            }

            // The week's day and the entry's placement read the same stored row as the same day.
            const auto week = await(repository().loadWeek(36, 2024));
            ASSERT_TRUE(week.has_value());
            ASSERT_EQ(week->days.size(), 1);
            EXPECT_EQ(week->days[0].date, kDay);
            const auto placement = await(PlacementReader(db()).forEntry(u"e1"_s));
            ASSERT_TRUE(placement.has_value());
            EXPECT_EQ(placement->date, week->days[0].date);
        }

        // The A/B anchor: the local Monday 8 September 2025 stays that Monday, so its week is an A week.
        SCOPED_TRACE(zone);
        await(settings->update({.aWocheAb = std::optional(DateTime::local(2025, 9, 8))}));
        const EinstellungenRow stored = await(settings->loadOnce());
        ASSERT_TRUE(stored.aWocheAb.has_value());
        EXPECT_EQ(*stored.aWocheAb, DateTime::utcMidnight(2025, 9, 8));
        EXPECT_EQ(weekTypeOf(DateTime::local(2025, 9, 10, 9), *stored.aWocheAb, nrw), WeekType::a);
        EXPECT_EQ(weekTypeOf(DateTime::local(2025, 9, 15, 9), *stored.aWocheAb, nrw), WeekType::b);
    }
}
