/*
 * Moves a year plan into another school year by place rather than by date, and turns week
 * references into Mondays. Both years' rows are cut into stretches of school weeks; a date of the
 * old plan becomes a stretch and week index, which is looked up in the new year and written as a
 * calendar week. Where the new year is shorter, the entry is squeezed into a last week, and
 * squeezed or outside entries end as notes in the file. SchoolYearCalendar works on its own rows
 * and resolves such week references to Mondays.
 */
#include "domain/year_plan_carry_over.h"

#include "domain/iso_week.h"

#include <utility>

// Rows must come in calendar order, since a stretch ends wherever a holiday row follows school
// weeks.
SchoolYearStretches::SchoolYearStretches(const QList<SchoolYearRow>& rows) {
    QList<DateTime> current;
    std::optional<QString> previousHoliday;
    // Reads previousHoliday before the current block replaces it, so it names the block in front
    // of the stretch being closed.
    const auto close = [&](std::optional<QString> after) {
        stretches.append(current);
        stretchHolidays.append({std::move(after), previousHoliday});
        current.clear();
    };
    for (const SchoolYearRow& row : rows) {
        if (const auto* week = std::get_if<SchoolWeek>(&row)) {
            current.append(week->monday);
            continue;
        }
        const auto& holiday = std::get<HolidayWeeks>(row);
        if (!current.isEmpty()) close(holiday.name);
        // After close, stretches.size() is the number of the stretch still to come. Holidays that
        // end the year thus get a number with no stretch behind it, which positionOf rejects.
        for (const DateTime& monday : holiday.mondays) holidayStretch.insert(monday, int(stretches.size()));
        // Two blocks in a row: the second one names the gap.
        previousHoliday = holiday.name;
    }
    if (!current.isEmpty()) close(std::nullopt);
}

std::optional<SchoolYearPosition> SchoolYearStretches::positionOf(const DateTime& date) const {
    for (qsizetype s = 0; s < stretches.size(); ++s) {
        // Compares whole DateTime values, so the date must be the Monday just as the rows hold it.
        const qsizetype w = stretches[s].indexOf(date);
        if (w >= 0) return SchoolYearPosition{int(s), int(w)};
    }
    const auto it = holidayStretch.constFind(date);
    if (it != holidayStretch.cend() && *it >= 0 && *it < stretches.size()) return SchoolYearPosition{*it, 0};
    return std::nullopt;
}

std::optional<TargetWeek> SchoolYearStretches::at(const SchoolYearPosition& position) const {
    if (stretches.isEmpty() || position.stretch < 0 || position.week < 0) return std::nullopt;
    // The old year had more stretches than this one. close runs for non-empty stretches alone, so
    // last() has a week to return.
    if (position.stretch >= stretches.size()) return TargetWeek{stretches.last().last(), true};
    const QList<DateTime>& stretch = stretches[position.stretch];
    if (position.week < stretch.size()) return TargetWeek{stretch[position.week], false};
    // With 6 weeks in the stretch, week index 7 lands on index 5.
    return TargetWeek{stretch.last(), true};
}

namespace {

QString stretchName(const SchoolYearStretches& year, int k) {
    if (k < 0 || k >= year.stretchHolidays.size()) return QStringLiteral("am Ende des Schuljahrs");
    const StretchHolidays& h = year.stretchHolidays[k];
    if (h.after && h.before) return QStringLiteral("zwischen ") + *h.before + QStringLiteral(" und ") + *h.after;
    if (h.after) return QStringLiteral("vor den ") + *h.after;
    if (h.before) return QStringLiteral("nach den ") + *h.before;
    return QStringLiteral("im Schuljahr");
}

// Squeezed entries per old stretch, in order of first insertion.
class SqueezeCounts {
public:
    void add(int stretch) {
        for (auto& [k, count] : counts_) {
            if (k == stretch) {
                ++count;
                return;
            }
        }
        counts_.append({stretch, 1});
    }
    const QList<std::pair<int, int>>& entries() const { return counts_; }

private:
    QList<std::pair<int, int>> counts_;
};

}  // namespace

YearPlanFile carryOverPlan(const QList<SchoolYearRow>& oldRows, const QString& sourceKlasse, const YearPlan& plan,
                           const std::optional<QString>& sourceSchuljahr, const QList<SubjectRef>& subjects,
                           const QList<SchoolYearRow>& newRows) {
    const SchoolYearStretches oldYear(oldRows);
    const SchoolYearStretches newYear(newRows);
    QHash<QString, QString> titles;
    for (const SubjectRef& s : subjects) titles.insert(s.id, s.title);

    SqueezeCounts squeezed;
    int outside = 0;
    QList<int> entrySqueezed;  // stretches squeezed while carrying the current entry

    // Goes from old date to position to new Monday to ISO week number, and gives none if a step
    // fails. Squeezes are first noted in entrySqueezed, because the entry may still be dropped.
    const auto carry = [&](const DateTime& date) -> std::optional<WeekRef> {
        const auto position = oldYear.positionOf(date);
        if (!position) return std::nullopt;
        const auto target = newYear.at(*position);
        if (!target) return std::nullopt;
        // A topic with both ends squeezed in one stretch counts once there; one reaching across
        // two squeezed stretches counts in both.
        if (target->squeezed && !entrySqueezed.contains(position->stretch)) entrySqueezed.append(position->stretch);
        return WeekRef::calendar(isoWeekNumber(target->monday));
    };
    const auto countSqueezed = [&] {
        for (int k : entrySqueezed) squeezed.add(k);
        entrySqueezed.clear();
    };

    YearPlanFile file;
    file.klasse = sourceKlasse;
    file.schuljahr = sourceSchuljahr;

    for (const YearTopic& topic : plan.topics) {
        const auto from = carry(topic.from);
        const auto to = carry(topic.to);
        const auto title = titles.constFind(topic.fachId);
        // One end without a target week is enough to drop the topic. A topic whose subject is not
        // in `subjects` is left out without a note.
        if (!from || !to) {
            ++outside;
        } else if (title != titles.cend()) {
            countSqueezed();
            std::optional<ExchangeLink> link;
            if (topic.link) link = ExchangeLink{topic.link->nodeId, topic.link->level};
            file.topics.append({*title, topic.label(), *from, *to,
                                topic.link ? std::optional(topic.link->lernbereichTag) : std::nullopt, topic.fachId,
                                link});
        }
        // Discards the marks of an entry that was not carried, so that the next one does not
        // inherit them.
        entrySqueezed.clear();
    }

    for (const YearDate& date : plan.dates) {
        const auto week = carry(date.week);
        // cend() stands for both no subject and an unknown one, so the branches below test
        // date.fachId first.
        const auto title = date.fachId ? titles.constFind(*date.fachId) : titles.cend();
        if (!week) {
            ++outside;
        } else if (!date.fachId) {
            countSqueezed();
            file.dates.append({std::nullopt, date.title, *week});
        } else if (title != titles.cend()) {
            countSqueezed();
            file.tests.append({*title, date.title, *week});
        }
        entrySqueezed.clear();
    }

    for (const SubjectRef& s : subjects) file.subjectIds.insert(s.title, s.id);

    for (const auto& [k, count] : squeezed.entries()) {
        // k counts stretches of the old year. If the new year has that stretch too, it is just
        // shorter, for example 6 weeks instead of 7; otherwise the entries went to the year's last
        // week.
        if (k < newYear.stretches.size()) {
            file.problems.append(QStringLiteral("Die Wochen ") + stretchName(oldYear, k) +
                                 QStringLiteral(" sind dieses Schuljahr %1 statt %2; ")
                                     .arg(newYear.stretches[k].size())
                                     .arg(oldYear.stretches[k].size()) +
                                 (count == 1 ? QStringLiteral("ein Eintrag rückt")
                                             : QStringLiteral("%1 Einträge rücken").arg(count)) +
                                 QStringLiteral(" in die letzte von ihnen."));
        } else {
            file.problems.append(
                (count == 1 ? QStringLiteral("Ein Eintrag liegt") : QStringLiteral("%1 Einträge liegen").arg(count)) +
                QStringLiteral(" nach Ferien, die dieses Schuljahr nicht hat, und ") +
                (count == 1 ? QStringLiteral("rückt") : QStringLiteral("rücken")) +
                QStringLiteral(" ans Ende des Schuljahrs."));
        }
    }
    if (outside > 0) {
        file.problems.append(
            (outside == 1 ? QStringLiteral("Ein Eintrag liegt") : QStringLiteral("%1 Einträge liegen").arg(outside)) +
            QStringLiteral(" außerhalb des früheren Schuljahrs und ") +
            (outside == 1 ? QStringLiteral("bleibt") : QStringLiteral("bleiben")) + QStringLiteral(" draußen."));
    }
    return file;
}

SchoolYearCalendar::SchoolYearCalendar(QList<SchoolYearRow> rows, int startYear)
    : rows_(std::move(rows)), startYear_(startYear) {
    // Loops over rows_, because the parameter rows has been moved from.
    for (const SchoolYearRow& row : rows_) {
        if (const auto* week = std::get_if<SchoolWeek>(&row)) weeks_.append(week->monday);
    }
}

std::optional<DateTime> SchoolYearCalendar::first() const {
    if (weeks_.isEmpty()) return std::nullopt;
    return weeks_.first();
}

std::optional<DateTime> SchoolYearCalendar::last() const {
    if (weeks_.isEmpty()) return std::nullopt;
    return weeks_.last();
}

std::optional<DateTime> SchoolYearCalendar::mondayOf(const WeekRef& week) const {
    if (week.schoolWeek) {
        // Running numbers start at 1, so number 1 is weeks_[0]. If both kinds of week are set, the
        // school week decides.
        const qint64 n = *week.schoolWeek;
        if (n < 1 || n > weeks_.size()) return std::nullopt;
        return weeks_[n - 1];
    }
    if (!week.calendarWeek || weeks_.isEmpty()) return std::nullopt;
    const int k = *week.calendarWeek;
    if (k < 1) return std::nullopt;
    // A calendar week carries no year, so both are tried and the Monday inside the school year
    // wins. For a year from September to July, week 40 is found in startYear_ and week 10 in the
    // next.
    for (const int year : {startYear_, startYear_ + 1}) {
        // 28 December lies in the last ISO week of its year, so this skips week 53 in a year with
        // 52 weeks.
        if (isoWeekNumber(DateTime::utcMidnight(year, 12, 28)) < k) continue;
        const DateTime monday = mondayOfIsoWeek(year, k);
        if (!monday.isBefore(weeks_.first()) && !monday.isAfter(weeks_.last())) return monday;
    }
    return std::nullopt;
}
