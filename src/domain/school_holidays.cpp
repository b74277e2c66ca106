#include "domain/school_holidays.h"

#include "domain/iso_week.h"
#include "domain/school_holiday_data.h"

#include <memory>
#include <mutex>

namespace {

std::optional<DateTime> parseDay(const QString& text) {
    return DateTime::parseIso8601(text + QStringLiteral("T00:00:00Z"));
}

qint64 dayNumber(const DateTime& utcMidnight) { return utcMidnight.microsecondsSinceEpoch() / DateTime::kMicrosPerDay; }

}  // namespace

const SchoolHolidayTable& schoolHolidayTable() {
    static const SchoolHolidayTable table = [] {
        SchoolHolidayTable t;
        for (const Bundesland b : Bundesland::values()) t[b];
        for (const SchoolHolidayDataRow& row : schoolHolidayData()) {
            t[row.state].append({QString::fromLatin1(row.start), QString::fromLatin1(row.end),
                                 QString::fromUtf8(reinterpret_cast<const char*>(row.name))});
        }
        return t;
    }();
    return table;
}

SchoolHolidayDays::SchoolHolidayDays(const QList<Schulferien>& spans) {
    for (const Schulferien& span : spans) {
        const std::optional<DateTime> start = parseDay(span.start);
        const std::optional<DateTime> end = parseDay(span.end);
        if (!start || !end) continue;  // an unreadable span names no day
        const qint64 last = dayNumber(*end);
        for (qint64 day = dayNumber(*start); day <= last; ++day) {
            if (!names_.contains(day)) names_.insert(day, span.name);
        }
    }
}

std::optional<QString> SchoolHolidayDays::nameOn(const DateTime& date) const {
    const auto it = names_.constFind(dayNumber(utcMidnightOf(date)));
    if (it == names_.constEnd()) return std::nullopt;
    return *it;
}

std::shared_ptr<const SchoolHolidayDays> schoolHolidayDaysOf(Bundesland bundesland) {
    // One day map per state for the whole run, built on the state's first lookup; the table never changes.
    // Built under a once-flag, as a job on the database worker may ask at the same time as the UI.
    static std::once_flag built[Bundesland::kCount];
    static std::shared_ptr<const SchoolHolidayDays> days[Bundesland::kCount];
    const int index = int(bundesland);
    std::call_once(built[index], [&] {
        const SchoolHolidayTable& table = schoolHolidayTable();
        const auto it = table.find(bundesland);
        days[index] = std::make_shared<const SchoolHolidayDays>(it == table.end() ? QList<Schulferien>{} : it->second);
    });
    return days[index];
}

std::optional<QString> schoolHolidayOn(const DateTime& date, Bundesland bundesland) {
    return schoolHolidayDaysOf(bundesland)->nameOn(date);
}
