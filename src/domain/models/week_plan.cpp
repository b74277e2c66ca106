/*
 * Answers what a week plan shows: the texts of an entry, the entries and lanes of a period, and
 * the dates, duties and holidays of a day. WeekEntry chooses between a linked library lesson and
 * the item's own texts, WeekDay filters its entries by position, and WeekPlan looks up its data by
 * weekday, counted from 1 for Monday. weekHolidays and weekSchoolHolidays build maps by weekday
 * from a calendar, and holidayBannerOf reduces the names of several days to one shared name.
 */
#include "domain/models/week_plan.h"

#include "domain/holidays.h"
#include "domain/iso_week.h"
#include "domain/klassenstufe.h"

WeekEntry WeekEntry::copyWith(const Changes& changes) const {
    WeekEntry copy = *this;
    changes.continuesFrom.applyTo(copy.continuesFrom);
    changes.continuedIn.applyTo(copy.continuedIn);
    changes.material.applyTo(copy.material);
    changes.item.applyTo(copy.item);
    changes.lesson.applyTo(copy.lesson);
    changes.subject.applyTo(copy.subject);
    changes.klasse.applyTo(copy.klasse);
    changes.special.applyTo(copy.special);
    return copy;
}

// The first match wins. Empty titles of the special lesson and the item are skipped, but a subject
// ends the search even if its title is empty; the lesson's title is used only without a subject.
QString WeekEntry::title() const {
    if (special && !special->title.isEmpty()) return special->title;
    if (!item.title.isEmpty()) return item.title;
    if (subject) return subject->title;
    if (lesson) return lesson->title;
    return {};
}

// usesLibraryLesson() may be true only while lesson is set, since lesson is dereferenced here and
// in the getters below without another check. An untitled library lesson falls back to the item's
// own title, whereas the getters below return an empty library text as it is.
QString WeekEntry::subtitle() const {
    if (usesLibraryLesson() && !lesson->title.isEmpty()) return lesson->title;
    return item.eigenerStundeTitle;
}

QString WeekEntry::content() const { return usesLibraryLesson() ? lesson->inhaltText : item.eigenerInhaltText; }

QString WeekEntry::homework() const { return usesLibraryLesson() ? lesson->hausaufgabeText : item.hausaufgabeText; }

QString WeekEntry::differentiation() const {
    return usesLibraryLesson() ? lesson->differenzierungText : item.differenzierungText;
}

QString WeekEntry::observation() const {
    return usesLibraryLesson() ? lesson->schuelerbeobachtungText : item.schuelerbeobachtungText;
}

QList<int> WeekEntry::classStufen() const { return readStufen(klasse ? klasse->stufen : QString()); }

bool WeekEntry::isSubjectOnly() const {
    // Homework, differentiation and observation are not looked at, so an entry that has only
    // homework text still counts as subject-only.
    return !item.sonderstundeId && !item.stundeId && item.eigenerInhaltText.isEmpty() &&
           item.eigenerStundeTitle.isEmpty();
}

WeekDay WeekDay::copyWith(const Changes& changes) const {
    WeekDay copy = *this;
    changes.weekday.applyTo(copy.weekday);
    changes.date.applyTo(copy.date);
    changes.note.applyTo(copy.note);
    changes.entries.applyTo(copy.entries);
    changes.holiday.applyTo(copy.holiday);
    return copy;
}

QList<WeekEntry> WeekDay::entriesAt(int position) const {
    QList<WeekEntry> out;
    for (const WeekEntry& e : entries)
        if (e.item.position == position) out.append(e);
    return out;
}

bool WeekDay::isDoubleAt(int position) const {
    for (const WeekEntry& e : entries)
        if (e.item.position == position && e.item.isDoppelstunde) return true;
    return false;
}

QList<KombiLane<WeekEntry>> WeekDay::lanesAt(int position) const {
    const QList<WeekEntry> here = entriesAt(position);
    QList<int> levels;
    for (const WeekEntry& e : here) {
        // Entries without a level add none to the list. The others add all levels of their class,
        // not just their own: if the class has levels 1 and 2, a single entry for level 1 already
        // gives both. The contains check keeps each level once when several entries share a class.
        if (!e.item.stufe) continue;
        for (int level : e.classStufen())
            if (!levels.contains(level)) levels.append(level);
    }
    return lanesOf<WeekEntry>(here, levels, [](const WeekEntry& e) -> std::optional<int> {
        if (!e.item.stufe) return std::nullopt;
        return int(*e.item.stufe);
    });
}

WeekPlan WeekPlan::copyWith(const Changes& changes) const {
    WeekPlan copy = *this;
    changes.id.applyTo(copy.id);
    changes.year.applyTo(copy.year);
    changes.week.applyTo(copy.week);
    changes.theme.applyTo(copy.theme);
    changes.days.applyTo(copy.days);
    changes.stickers.applyTo(copy.stickers);
    changes.duties.applyTo(copy.duties);
    changes.notes.applyTo(copy.notes);
    changes.holidays.applyTo(copy.holidays);
    changes.schoolHolidays.applyTo(copy.schoolHolidays);
    return copy;
}

// Weekday 1 adds no days and gives the Monday, 7 adds six and gives the Sunday. year must be the
// ISO week-based year, which can differ from the calendar year around New Year.
DateTime WeekPlan::dateOf(int weekday) const { return mondayOfIsoWeek(year, week).addDays(weekday - 1); }

QMap<int, QString> WeekPlan::dutiesOn(int weekday) const {
    QMap<int, QString> out;
    // The map sorts the duties by nachStunde. Two duties on one day with the same nachStunde share
    // a key, so the later one in the list remains.
    for (const WochenplanAufsichtRow& duty : duties)
        if (duty.weekday == weekday) out.insert(int(duty.nachStunde), duty.ort);
    return out;
}

std::optional<QString> WeekPlan::holidayOn(int weekday) const {
    const auto it = holidays.constFind(weekday);
    if (it == holidays.constEnd()) return std::nullopt;
    return *it;
}

std::optional<QString> WeekPlan::dayHolidayOn(int weekday, const std::optional<QString>& banner) const {
    std::optional<QString> name = holidayOn(weekday);
    // A day whose name equals the banner returns none, so the name is not given twice; a different
    // holiday within the same week is still returned.
    if (banner && name == banner) return std::nullopt;
    return name;
}

std::optional<QString> WeekPlan::holidayBanner(const QList<int>& weekdays) const {
    QList<std::optional<QString>> names;
    for (int weekday : weekdays) {
        const auto it = schoolHolidays.constFind(weekday);
        // A day without a school holiday is added as an empty entry, not skipped. If only Monday
        // to Wednesday of a five-day week are named, the two empty entries prevent a banner for
        // the whole week.
        names.append(it == schoolHolidays.constEnd() ? std::nullopt : std::optional<QString>(*it));
    }
    return holidayBannerOf(names);
}

std::optional<QString> holidayBannerOf(const QList<std::optional<QString>>& names) {
    if (names.isEmpty()) return std::nullopt;
    // One differing name is enough for no banner. If all entries are empty they are equal too, and
    // returning the first then also means none.
    for (const std::optional<QString>& name : names)
        if (name != names.first()) return std::nullopt;
    return names.first();
}

namespace {

// Asks nameOf for each of the seven days, weekend included. Days without a name get no key, which
// is how holidayOn and holidayBanner recognise them.
template <class NameOf>
QMap<int, QString> namesOfWeek(int year, int week, NameOf nameOf) {
    const DateTime monday = mondayOfIsoWeek(year, week);
    QMap<int, QString> out;
    for (int weekday = 1; weekday <= 7; ++weekday)
        if (std::optional<QString> name = nameOf(monday.addDays(weekday - 1))) out.insert(weekday, *name);
    return out;
}

}  // namespace

QMap<int, QString> weekHolidays(int year, int week, const HolidayCalendar& calendar) {
    return namesOfWeek(year, week, [&](const DateTime& d) { return calendar.nameOn(d); });
}

QMap<int, QString> weekSchoolHolidays(int year, int week, const HolidayCalendar& calendar) {
    return namesOfWeek(year, week, [&](const DateTime& d) { return calendar.schoolHolidayName(d); });
}
