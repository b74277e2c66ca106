/*
 * Moves between school days and turns one day's entries into an ordered agenda and material list.
 * stepSchoolDay does the moving by single days: schoolDayAt repeats it and schoolDayOffset counts
 * its steps. dayAgenda gives lessons and breaks integer keys, sorts by them and then drops them.
 * Nothing is kept between calls.
 */
#include "domain/day_agenda.h"

#include <QSet>

#include <algorithm>

namespace {

bool isSkipped(const DateTime& date, bool withSaturday) {
    const int weekday = date.weekday();
    return weekday == 7 || (weekday == 6 && !withSaturday);
}

// One school day on (step +1) or back (step -1), at local 00:00.
DateTime stepSchoolDay(const DateTime& date, int step, bool withSaturday) {
    DateTime day = date;
    do {
        // Rebuilding from calendar fields instead of adding 24 hours keeps local midnight across a
        // clock change. day() + step can be 0 or 32, so this relies on DateTime::local rolling
        // over into the neighbouring month.
        day = DateTime::local(day.year(), day.month(), day.day() + step);
    } while (isSkipped(day, withSaturday));
    return day;
}

}  // namespace

QList<DateTime> schoolDaysOfWeek(const DateTime& date, bool withSaturday) {
    // Can be zero or negative: for Wednesday the 1st it is 1 - 3 + 1 = -1, the Monday two days
    // earlier.
    const int mondayDay = date.day() - date.weekday() + 1;
    QList<DateTime> days;
    for (int i = 0; i < (withSaturday ? 6 : 5); ++i) days.append(DateTime::local(date.year(), date.month(), mondayDay + i));
    return days;
}

DateTime schoolDayAt(const DateTime& date, int n, bool withSaturday) {
    DateTime day = date;
    const int step = n < 0 ? -1 : 1;
    for (int i = 0; i < std::abs(n); ++i) day = stepSchoolDay(day, step, withSaturday);
    return day;
}

int schoolDayOffset(const DateTime& from, const DateTime& to, bool withSaturday) {
    const int direction = to < from ? -1 : 1;
    int offset = 0;
    DateTime day = from;
    // Stops at or beyond the target. Without Saturdays, Friday to Sunday steps to Monday and gives
    // 1, and Monday back to Sunday steps to Friday and gives -1.
    while (direction > 0 ? day < to : day > to) {
        day = stepSchoolDay(day, direction, withSaturday);
        offset += direction;
    }
    return offset;
}

QList<AgendaItem> dayAgenda(const QList<int>& breakSlots, const QMap<int, QString>& breakNames,
                            const QList<WeekEntry>& entries) {
    QList<int> positions;
    for (const WeekEntry& e : entries)
        if (!positions.contains(int(e.item.position))) positions.append(int(e.item.position));
    if (positions.isEmpty()) return {};
    std::sort(positions.begin(), positions.end());

    // Lessons take the even keys 2p, the break after period d the odd key 2d - 1 between positions d - 1 and d.
    QList<std::pair<int, AgendaItem>> keyed;
    const int first = positions.first();
    int last = first;
    for (int p : positions) {
        QList<WeekEntry> group;
        for (const WeekEntry& e : entries)
            if (e.item.position == p) group.append(e);
        // Entries without a stufe count as 0 and come first; equal ones keep their input order.
        std::stable_sort(group.begin(), group.end(), [](const WeekEntry& a, const WeekEntry& b) {
            return a.item.stufe.value_or(0) < b.item.stufe.value_or(0);
        });
        const bool isDouble = std::any_of(group.begin(), group.end(), [](const WeekEntry& e) { return e.item.isDoppelstunde; });
        const int span = isDouble ? 2 : 1;
        keyed.append({2 * p, AgendaLesson{p, span, group}});
        // A double lesson at 4 also fills 5, so break 5 still counts as inside the day.
        last = std::max(last, p + span - 1);
    }
    for (int d : breakSlots) {
        const auto it = breakNames.constFind(d);
        const std::optional<QString> name = it == breakNames.constEnd() ? std::nullopt : std::optional<QString>(*it);
        if ((d - 1 >= first && last >= d) || name) keyed.append({2 * d - 1, AgendaBreak{name}});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    QList<AgendaItem> agenda;
    for (const auto& [key, item] : keyed) agenda.append(item);
    return agenda;
}

QList<DayMaterial> dayMaterial(const QList<WeekEntry>& entries) {
    QList<WeekEntry> ordered = entries;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const WeekEntry& a, const WeekEntry& b) { return a.item.position < b.item.position; });
    QList<DayMaterial> out;
    QSet<QString> taken;
    for (const WeekEntry& entry : ordered) {
        for (const MaterialItemRow& m : entry.material) {
            // The entries are sorted by now, so the earliest lesson listing a material is the one
            // kept with it.
            if (taken.contains(m.id)) continue;
            taken.insert(m.id);
            out.append({m, entry});
        }
    }
    return out;
}
