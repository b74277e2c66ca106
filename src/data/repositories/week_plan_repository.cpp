/*
 * Reads and writes the plan of one calendar week: its days, the entries in them, stickers, duties
 * and reminders. The public methods run as jobs on the database with a captured copy of the
 * repository, while the overloads that take a session hold the work itself, so that createWeek can
 * add entries and duties inside its own job. A read fetches the week row, then its days, then
 * their entries, collects the ids these name, and joins the fetched rows in memory. Rows are
 * removed by setting deletedAt, which is why reads of live data test deleted_at and why a week,
 * day or entry can come back under its old id.
 */
#include "data/repositories/week_plan_repository.h"

#include "data/repositories/query_support.h"
#include "data/services/database/database_provider.h"
#include "data/services/database/week_twins.h"
#include "domain/iso_week.h"
#include "domain/kombi.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using repo::byId;
using repo::idsOf;
using repo::kNull;
using repo::lookup;
using repo::toList;

// No type stays nullopt instead of becoming an empty key; createWeek relies on this when it
// compares the result with a slot's optional wochentyp.
std::optional<QString> keyOf(const std::optional<WeekType>& type) {
    return type ? std::optional(type->key()) : std::nullopt;
}

}  // namespace

// Only the address of the database is kept, so the database must outlive this object and each copy
// that a job or live query has captured.
WeekPlanRepository::WeekPlanRepository(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

// ---- Reading

const QStringList& WeekPlanRepository::watchedTables() {
    static const QStringList tables{u"wochenplaene"_s,  u"wochenplan_tage"_s,       u"wochenplan_items"_s,
                                    u"sticker"_s,       u"wochenplan_aufsichten"_s, u"wochenplan_merkpunkte"_s,
                                    u"material_items"_s, u"stunden"_s,              u"faecher"_s,
                                    u"sonderstunden"_s};
    return tables;
}

std::unique_ptr<sql::LiveQuery<std::optional<WeekPlan>>> WeekPlanRepository::watchWeek(
    WeekQuery query, std::function<void(const std::optional<WeekPlan>&)> onData,
    std::function<void(std::exception_ptr)> onError) const {
    // One calendar for all runs: they run one after another on the worker, which alone touches its caches.
    std::shared_ptr<const HolidayCalendar> calendar;
    // Without holidays in the query the pointer stays null, and loadWeek then leaves the holiday
    // fields of the plan at their defaults.
    if (query.holidays) calendar = std::make_shared<const HolidayCalendar>(std::move(*query.holidays));
    return std::make_unique<sql::LiveQuery<std::optional<WeekPlan>>>(
        *db_, watchedTables(),
        [self = *this, calendar, week = query.week, year = query.year](sql::Session& s) {
            // The raw pointer stays valid during the run because the lambda itself holds the
            // shared calendar.
            return self.loadWeek(s, week, year, calendar.get());
        },
        std::move(onData), std::move(onError));
}

QFuture<std::optional<WeekPlan>> WeekPlanRepository::loadWeek(int week, int year,
                                                               std::optional<HolidayCalendar> holidays) const {
    // The lambda owns the calendar, so the pointer handed to loadWeek is good until the job's
    // function ends; no calendar is passed on as null.
    return db_->run([self = *this, week, year, holidays = std::move(holidays)](sql::Session& s) {
        return self.loadWeek(s, week, year, holidays ? &*holidays : nullptr);
    });
}

// Asks the database once per kind of row, not once per entry, and assembles the plan from lookup
// tables afterwards. The entries must be loaded first, since the ids for the later reads come out
// of them.
std::optional<WeekPlan> WeekPlanRepository::loadWeek(sql::Session& s, int week, int year,
                                                     const HolidayCalendar* holidays) const {
    const auto weekRow = repo::singleOrNull(
        s.selectRows(db_->wochenplaene(), u"WHERE year = ? AND week = ? AND deleted_at IS NULL"_s, {year, week}));
    // A week that does not exist or was removed gives nullopt, which callers can tell from a live
    // week without days.
    if (!weekRow) return std::nullopt;
    const QString& weekId = weekRow->id;

    // The weekday order here becomes the order of plan.days, because the days are appended in the
    // order of these rows.
    const auto dayRows = toList(
        s.selectRows(db_->wochenplanTage(), u"WHERE wochenplan_id = ? AND deleted_at IS NULL ORDER BY weekday"_s, {weekId}));
    // Sorted by position across all days at once. Picking out one day's entries later keeps that
    // order, so no day needs sorting again.
    QList<WochenplanItemRow> entries;
    if (!dayRows.isEmpty()) {
        QStringList dayIds;
        for (const auto& d : dayRows) dayIds << d.id;
        entries = toList(s.selectRows(db_->wochenplanItems(),
                                      u"WHERE "_s + repo::inList(u"tag_id") + u" AND deleted_at IS NULL ORDER BY position"_s,
                                      {repo::listArg(dayIds)}));
    }
    // Shared by three reads; only the notes add an order, so stickers and duties come in no
    // promised order.
    const QString ofWeek = u"WHERE wochenplan_id = ? AND deleted_at IS NULL"_s;
    auto stickers = toList(s.selectRows(db_->sticker(), ofWeek, {weekId}));
    auto duties = toList(s.selectRows(db_->wochenplanAufsichten(), ofWeek, {weekId}));
    auto notes = toList(s.selectRows(db_->wochenplanMerkpunkte(), ofWeek + u" ORDER BY sort_index"_s, {weekId}));

    const auto lessons = _lessonsById(s, entries);
    const auto material = _materialFor(s, entries);
    const auto subjects = _subjectsById(s, entries);
    const auto klassen = _klassenById(s, entries);
    const auto specials = _specialsById(s, entries);
    const Continuations continuations = _continuationsOf(s, entries);

    // A lesson's materials go to every entry of that lesson; an entry without lesson has its own.
    QHash<QString, QList<MaterialItemRow>> byLesson, byEntry;
    // Rows arrive by sort_index and are appended in turn, so each group keeps that order. A row
    // that names both a lesson and an entry lands in both groups.
    for (const auto& m : material) {
        if (m.stundeId) byLesson[*m.stundeId].append(m);
        if (m.wochenplanItemId) byEntry[*m.wochenplanItemId].append(m);
    }

    WeekPlan plan;
    plan.id = weekId;
    plan.year = int(weekRow->year);
    plan.week = int(weekRow->week);
    plan.theme = &PlannerTheme::byKey(weekRow->plannerTheme);
    plan.stickers = std::move(stickers);
    plan.duties = std::move(duties);
    plan.notes = std::move(notes);
    if (holidays) {
        // Both work from the requested year and week, whereas each day's holiday name is looked up
        // by the date stored in its row.
        plan.holidays = weekHolidays(year, week, *holidays);
        plan.schoolHolidays = weekSchoolHolidays(year, week, *holidays);
    }
    for (const auto& dayRow : dayRows) {
        WeekDay day;
        day.weekday = int(dayRow.weekday);
        day.date = dayRow.date;
        day.note = dayRow.notiz;
        if (holidays) day.holiday = holidays->nameOn(dayRow.date);
        for (const auto& row : entries) {
            if (row.tagId != dayRow.id) continue;
            WeekEntry entry;
            entry.item = row;
            entry.lesson = lookup(lessons, row.stundeId);
            entry.subject = lookup(subjects, row.fachId);
            entry.klasse = lookup(klassen, row.klasseId);
            entry.special = lookup(specials, row.sonderstundeId);
            // The entry's lesson decides alone: with a stundeId, material filed under the entry is
            // not shown. A missing key gives an empty list.
            entry.material = row.stundeId ? byLesson.value(*row.stundeId) : byEntry.value(row.id);
            // The two maps have different keys: `from` is keyed by the id of the earlier entry,
            // `into` by the id of the entry being continued, which is this one.
            if (row.fortsetzungVon) entry.continuesFrom = lookup(continuations.from, row.fortsetzungVon);
            entry.continuedIn = lookup(continuations.into, std::optional(row.id));
            day.entries.append(std::move(entry));
        }
        plan.days.append(std::move(day));
    }
    return plan;
}

// Builds one line from the content's name, the subject and the class, leaving out blank parts
// together with their separators. Name "Brüche", subject "Mathe" and class "3a" give "Brüche ·
// Mathe 3a"; without a name it is "Mathe 3a". A removed entry can be described too, because _entry
// does not test deleted_at.
QFuture<QString> WeekPlanRepository::describeEntry(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) {
        const WochenplanItemRow row = self._entry(s, entryId);
        // A list of one, so that the lookups written for whole weeks serve here as well.
        const QList<WochenplanItemRow> rows{row};
        const QString name = _nameOfContent(row, lookup(self._lessonsById(s, rows), row.stundeId));
        const auto subject = lookup(self._subjectsById(s, rows), row.fachId);
        const auto klasse = lookup(self._klassenById(s, rows), row.klasseId);
        // The entry's own title stands in only when no subject row was found, not when the
        // subject's title is blank.
        const QString subjectTitle = (subject ? subject->title : row.title).trimmed();
        const QString klasseTitle = klasse ? klasse->title.trimmed() : QString();
        QStringList where;
        for (const QString& part : {subjectTitle, klasseTitle})
            if (!part.isEmpty()) where << part;
        QStringList line;
        for (const QString& part : {name, where.join(u' ')})
            if (!part.isEmpty()) line << part;
        return line.join(u" · "_s);
    });
}

// Collects the entries' own titles, each once and without blank ones, for one class and subject;
// titles of assigned lessons are not looked at.
QFuture<QStringList> WeekPlanRepository::namesInWeek(const QString& fachId, const QString& klasseId,
                                                     const DateTime& date) const {
    // The year must be the ISO week year, not the calendar year: 30 December 2024 lies in week 1
    // of 2025, and with 2024 the comparison below would miss its entries.
    const int year = isoWeekYear(date);
    const int week = isoWeekNumber(date);
    return db_->run([db = db_, fachId, klasseId, year, week](sql::Session& s) {
        QStringList names;
        const auto placed = PlacementReader(*db).entries(s, {u"i.klasse_id = ? AND i.fach_id = ?"_s, {klasseId, fachId}});
        for (const PlacedEntry& p : placed) {
            if (p.placement.year != year || p.placement.week != week) continue;
            const QString name = p.entry.eigenerStundeTitle.trimmed();
            if (!name.isEmpty()) repo::addOnce(names, name);
        }
        return names;
    });
}

// Does not test deleted_at, so a removed entry is found as well. _periodOf can therefore still
// work out the cell of an entry that is gone.
WochenplanItemRow WeekPlanRepository::_entry(sql::Session& s, const QString& entryId) const {
    return repo::single(s.selectRows(db_->wochenplanItems(), u"WHERE id = ?"_s, {entryId}));
}

QHash<QString, StundeRow> WeekPlanRepository::_lessonsById(sql::Session& s, const QList<WochenplanItemRow>& rows) const {
    // The explicit reference return lets the lambda hand out the row's own field; a plain lambda
    // would copy the optional string for each row. The three lookups below do the same.
    return byId(s, db_->stunden(), idsOf(rows, [](const auto& r) -> const auto& { return r.stundeId; }));
}

QHash<QString, FachRow> WeekPlanRepository::_subjectsById(sql::Session& s, const QList<WochenplanItemRow>& rows) const {
    return byId(s, db_->faecher(), idsOf(rows, [](const auto& r) -> const auto& { return r.fachId; }));
}

QHash<QString, KlasseRow> WeekPlanRepository::_klassenById(sql::Session& s, const QList<WochenplanItemRow>& rows) const {
    return byId(s, db_->klassen(), idsOf(rows, [](const auto& r) -> const auto& { return r.klasseId; }));
}

QHash<QString, SonderstundeRow> WeekPlanRepository::_specialsById(sql::Session& s,
                                                                 const QList<WochenplanItemRow>& rows) const {
    return byId(s, db_->sonderstunden(), idsOf(rows, [](const auto& r) -> const auto& { return r.sonderstundeId; }));
}

// Sorts the entries into two groups before asking: those with a lesson contribute the lesson's id,
// the others their own. Entries a and b sharing lesson L plus an entry c without one give the
// lesson ids [L] and the own ids [c], so L's material is fetched once for both.
QList<MaterialItemRow> WeekPlanRepository::_materialFor(sql::Session& s, const QList<WochenplanItemRow>& rows) const {
    QStringList ownIds, lessonIds;
    for (const auto& row : rows) {
        if (row.stundeId) repo::addOnce(lessonIds, *row.stundeId);
        else ownIds << row.id;
    }
    if (ownIds.isEmpty() && lessonIds.isEmpty()) return {};
    return toList(s.selectRows(db_->materialItems(),
                               u"WHERE deleted_at IS NULL AND ("_s + repo::inList(u"wochenplan_item_id") + u" OR "_s +
                                   repo::inList(u"stunde_id") + u") ORDER BY sort_index"_s,
                               {repo::listArg(ownIds), repo::listArg(lessonIds)}));
}

// Follows the fortsetzungVon links both ways: `from` tells where the entry that a row continues is
// placed, `into` where a row is itself continued. Either end may lie in another week, so the
// placements are read from the database and not taken from the given rows.
WeekPlanRepository::Continuations WeekPlanRepository::_continuationsOf(sql::Session& s,
                                                                       const QList<WochenplanItemRow>& rows) const {
    Continuations out;
    QStringList sources, ids;
    for (const auto& row : rows) {
        if (row.fortsetzungVon) sources << *row.fortsetzungVon;
        ids << row.id;
    }
    if (ids.isEmpty()) return out;
    const PlacementReader placements(*db_);
    if (!sources.isEmpty()) {
        for (const PlacedEntry& p : placements.entries(s, PlacementReader::Condition::in(u"id", sources)))
            out.from.insert(p.entry.id, p.placement);
    }
    // An entry can be continued more than once, and the earliest continuation wins: with one on
    // Monday and one on Wednesday, Monday's is kept. That takes both the sorting and the contains
    // test, since QHash::insert would replace the earlier value. Dereferencing fortsetzungVon is
    // fine because a NULL never matches the list condition.
    for (const PlacedEntry& p : _inOrder(placements.entries(s, PlacementReader::Condition::in(u"fortsetzung_von", ids))))
        if (!out.into.contains(*p.entry.fortsetzungVon)) out.into.insert(*p.entry.fortsetzungVon, p.placement);
    return out;
}

// The calendar day decides first, then the period; the time of day in the dates is ignored. Two
// placements in the same day and period come before each other in neither direction.
bool WeekPlanRepository::_comesBefore(const LessonPlacement& a, const LessonPlacement& b) {
    const QDate da = a.date.date(), db = b.date.date();
    return da < db || (da == db && a.position < b.position);
}

// Entries of one day and period come in id order, so that every read gives the same order. Each calendar
// day is worked out once, not in every comparison: the continuation reads sort all entries of a subject.
QList<PlacedEntry> WeekPlanRepository::_inOrder(QList<PlacedEntry> list) {
    // A small sort key, so that sorting moves these instead of whole entries. It points at the id
    // inside the list, so the list must not change until the sort is done.
    struct Key {
        qint64 day;
        int position;
        const QString* id;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(std::size_t(list.size()));
    // The list is a by-value parameter, and its first non-const access detaches it from any shared
    // data. After that its elements stay where they are, which keeps the id pointers valid.
    for (qsizetype i = 0; i < list.size(); ++i)
        keys.push_back({list[i].placement.date.date().toJulianDay(), list[i].placement.position, &list[i].entry.id, i});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.day != b.day) return a.day < b.day;
        if (a.position != b.position) return a.position < b.position;
        return *a.id < *b.id;
    });
    QList<PlacedEntry> out;
    out.reserve(list.size());
    // Moving starts only now because the comparisons read the ids through the pointers. Each index
    // occurs once, so no element is taken twice.
    for (const Key& k : keys) out.append(std::move(list[k.index]));
    return out;
}

// Picks the first name that is not blank. The entry's own title leads when there is no lesson or
// when eigeneFassung is set; otherwise the lesson's title leads and the own title is the fallback.
// After these comes the first line of the entry's own text, so the result is empty when that is
// blank too.
QString WeekPlanRepository::_nameOfContent(const WochenplanItemRow& row, const std::optional<StundeRow>& lesson) {
    const QString own = row.eigenerStundeTitle.trimmed();
    if (!own.isEmpty() && (!lesson || row.eigeneFassung)) return own;
    if (lesson) {
        const QString title = lesson->title.trimmed();
        if (!title.isEmpty()) return title;
    }
    if (!own.isEmpty()) return own;
    // Trimming before the cut matters: with leading blank lines in the text, section 0 would
    // otherwise be empty.
    const QString firstLine = row.eigenerInhaltText.trimmed().section(u'\n', 0, 0).trimmed();
    if (firstLine.size() <= 60) return firstLine;
    // The ellipsis counts towards the limit of 60: a line of 61 characters becomes its first 59
    // plus "…", while one of exactly 60 is returned whole above.
    return firstLine.left(59) + u'…';
}

// ---- Writing

QFuture<QString> WeekPlanRepository::createWeek(NewWeek week) const {
    return db_->run([self = *this, week](sql::Session& s) { return self.createWeek(s, week); });
}

// Statements one after another, not one transaction: a failure halfway keeps what was copied so far.
QString WeekPlanRepository::createWeek(sql::Session& s, const NewWeek& w) const {
    // The id follows from year and week, but a removed row of the same week is taken up again
    // first, whatever its id, and its id is then the one returned.
    const QString derived = WeekTwins::weekId(w.year, w.week);
    // The comparison counts as 1 for a match, so DESC puts a removed row with the derived id
    // first; failing that, the smallest id is chosen, which makes the choice repeatable.
    const auto removed = s.selectRows(
        db_->wochenplaene(), u"WHERE year = ? AND week = ? AND deleted_at IS NOT NULL ORDER BY (id = ?) DESC, id LIMIT 1"_s,
        {w.year, w.week, derived});
    const QString weekId = removed.empty() ? derived : removed.front().id;
    const DateTime now = clock_();
    if (!removed.empty()) {
        // Taking a row up again resets its theme and overwrites its week type, so the week does
        // not come back with its former settings. kNull writes a NULL, unlike a field that is not
        // named, which keeps its value.
        s.update(WochenplaeneCompanion{.updatedAt = now, .deletedAt = kNull, .plannerTheme = u"classic"_s, .wochentyp = keyOf(w.weekType)},
                 u"id = ?"_s, {weekId});
    } else {
        s.insert(WochenplaeneCompanion::insert(weekId, now, w.year, w.week, {.wochentyp = keyOf(w.weekType)}));
    }
    if (!w.fromTimetable) return weekId;

    const std::optional<QString> ownType = keyOf(w.weekType);
    // Only values are copied and the entry keeps no id of its slot, so later changes to the
    // timetable do not reach a week that already exists.
    for (const auto& slot : s.selectRows(db_->stundenplanSlots(), u"WHERE deleted_at IS NULL ORDER BY position"_s)) {
        // A slot without a type goes into each week, a typed one only into a week of the same
        // type. An A slot is skipped for a B week, and also for a week without a type, because a
        // key never equals nullopt.
        if (slot.wochentyp && slot.wochentyp != ownType) continue;
        // The day rows need no preparation: the first slot of a weekday makes addEntry create the
        // day, and later slots find it.
        addEntry(s, {.color = slot.color,
                     .position = int(slot.position),
                     .title = slot.title,
                     .weekday = int(slot.weekday),
                     .wochenplanId = weekId,
                     .fachId = slot.fachId,
                     .klasseId = slot.klasseId,
                     .sonderstundeId = slot.sonderstundeId,
                     .isDoppelstunde = slot.isDoppelstunde,
                     .stufe = slot.stufe ? std::optional(int(*slot.stufe)) : std::nullopt,
                     .weekType = WeekType::byKey(slot.wochentyp.value_or(QString()))});
    }
    // Goes through setDuty and not a plain insert, so two template rows for the same break end as
    // one duty carrying the ort of the one read last.
    for (const auto& duty : s.selectRows(db_->stundenplanAufsichten(), u"WHERE deleted_at IS NULL"_s))
        setDuty(s, {.nachStunde = int(duty.nachStunde), .weekday = int(duty.weekday), .wochenplanId = weekId}, duty.ort);
    return weekId;
}

QFuture<QString> WeekPlanRepository::addEntry(NewEntry entry) const {
    return db_->run([self = *this, entry = std::move(entry)](sql::Session& s) { return self.addEntry(s, entry); });
}

// The day comes first because the entry is stored under the day's id, not under the week and
// weekday.
QString WeekPlanRepository::addEntry(sql::Session& s, const NewEntry& e) const {
    // Read once, so that a day created on the way and the entry carry the same stamp.
    const DateTime now = clock_();
    const QString dayId = _dayFor(s, e.weekday, e.wochenplanId, now);
    const QString id = repo::newId();
    s.insert(WochenplanItemsCompanion::insert(
        id, now, dayId, e.position,
        {.title = e.title,
         .color = e.color,
         .stundeId = e.stundeId,
         .fachId = e.fachId,
         .klasseId = e.klasseId,
         .isDoppelstunde = e.isDoppelstunde,
         .stufe = e.stufe ? std::optional<qint64>(*e.stufe) : std::nullopt,
         .sonderstundeId = e.sonderstundeId,
         .wochentyp = keyOf(e.weekType)}));
    return id;
}

// Returns the id of the live day, whatever that id is, and only creates a day when there is none.
// The existing row is returned untouched, so its note and stamp stay as they are.
QString WeekPlanRepository::_dayFor(sql::Session& s, int weekday, const QString& wochenplanId, const DateTime& now) const {
    const auto live = repo::singleOrNull(s.selectRows(
        db_->wochenplanTage(), u"WHERE wochenplan_id = ? AND weekday = ? AND deleted_at IS NULL"_s, {wochenplanId, weekday}));
    if (live) return live->id;
    // Needed for the date, which is the week's Monday plus weekday - 1 days. In week 2 of 2025,
    // whose Monday is 6 January, weekday 3 gives 8 January.
    const auto week = repo::single(s.selectRows(db_->wochenplaene(), u"WHERE id = ?"_s, {wochenplanId}));
    const QString id = WeekTwins::dayId(wochenplanId, weekday);
    // A removed day row under the derived id comes back, with an empty note.
    s.insertOnConflictUpdate(WochenplanTageCompanion{.id = id,
                                                     .updatedAt = now,
                                                     .deletedAt = kNull,
                                                     .wochenplanId = wochenplanId,
                                                     .weekday = weekday,
                                                     .date = mondayOfIsoWeek(int(week.year), int(week.week)).addDays(weekday - 1),
                                                     .notiz = QString()});
    return id;
}

// All live entries of one cell. There can be several, as grade levels taught apart have an entry
// each.
QList<WochenplanItemRow> WeekPlanRepository::_period(sql::Session& s, const QString& dayId, qint64 position) const {
    return toList(s.selectRows(db_->wochenplanItems(), u"WHERE tag_id = ? AND position = ? AND deleted_at IS NULL"_s,
                               {dayId, position}));
}

// Uses only the day and position of the entry, live or not. For a removed entry the result holds
// whatever is live in its cell now, which may be nothing.
QList<WochenplanItemRow> WeekPlanRepository::_periodOf(sql::Session& s, const QString& entryId) const {
    const WochenplanItemRow row = _entry(s, entryId);
    return _period(s, row.tagId, row.position);
}

QFuture<void> WeekPlanRepository::removeEntry(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) {
        const DateTime now = self.clock_();
        // The row keeps its day, position and content, so restoreEntry only has to clear the mark.
        s.update(WochenplanItemsCompanion{.updatedAt = now, .deletedAt = now}, u"id = ?"_s, {entryId});
    });
}

// Brings a removed entry back only if its place in the period is still open. False means that the
// id is unknown or the place is taken; an entry that is live already counts as success and gets no
// new stamp.
QFuture<bool> WeekPlanRepository::restoreEntry(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) {
        const auto row = repo::singleOrNull(s.selectRows(self.db_->wochenplanItems(), u"WHERE id = ?"_s, {entryId}));
        if (!row) return false;
        if (!row->deletedAt) return true;
        // The grade levels now occupying the cell, with nullopt for an entry of the whole class.
        // The row being restored is not among them, since _period reads live rows only and this
        // one is still marked as removed.
        QList<std::optional<int>> taken;
        for (const auto& lane : self._period(s, row->tagId, row->position))
            taken << (lane.stufe ? std::optional(int(*lane.stufe)) : std::nullopt);
        if (!isFree(row->stufe ? std::optional(int(*row->stufe)) : std::nullopt, taken)) return false;
        s.update(WochenplanItemsCompanion{.updatedAt = self.clock_(), .deletedAt = kNull}, u"id = ?"_s, {entryId});
        return true;
    });
}

QFuture<void> WeekPlanRepository::assignLesson(const QString& entryId, const std::optional<QString>& lessonId) const {
    return db_->run([self = *this, entryId, lessonId](sql::Session& s) {
        // The flags and the continuation link describe the previous content, so they are cleared
        // in the same statement. The entry's own title is left alone: with eigeneFassung off,
        // _nameOfContent prefers the lesson's title, and the own one shows again once the entry
        // has no lesson.
        s.update(WochenplanItemsCompanion{.updatedAt = self.clock_(),
                                          .stundeId = lessonId,
                                          .eigeneFassung = false,
                                          .fortsetzungVon = kNull,
                                          .fortsetzungNotiz = QString(),
                                          .nichtFertig = false},
                 u"id = ?"_s, {entryId});
    });
}

// The title is trimmed before the job starts, so blank input stores an empty name. For an entry
// with a lesson, the new name shows in _nameOfContent only if eigeneFassung is set or the lesson's
// title is blank.
QFuture<void> WeekPlanRepository::nameEntry(const QString& entryId, const QString& title) const {
    return db_->run([self = *this, entryId, title = title.trimmed()](sql::Session& s) {
        s.update(WochenplanItemsCompanion{.updatedAt = self.clock_(), .eigenerStundeTitle = title}, u"id = ?"_s, {entryId});
    });
}

// Changes the chosen entry alone. The other grade level needs an entry of its own in the same
// period, which addEntry can create with its own stufe.
QFuture<void> WeekPlanRepository::splitByStufe(const QString& entryId, int stufe) const {
    return db_->run([self = *this, entryId, stufe](sql::Session& s) {
        s.update(WochenplanItemsCompanion{.updatedAt = self.clock_(), .stufe = std::optional<qint64>(stufe)}, u"id = ?"_s,
                 {entryId});
    });
}

QFuture<void> WeekPlanRepository::teachTogether(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) {
        const DateTime now = self.clock_();
        // Freeing the chosen entry from its grade level and removing the others belong together: a
        // failure in between would otherwise leave a whole-class entry beside a part. The period
        // is read inside the transaction too, so the rows changed are the ones just seen.
        s.transaction([&] {
            for (const auto& row : self._periodOf(s, entryId)) {
                if (row.id == entryId)
                    s.update(WochenplanItemsCompanion{.updatedAt = now, .stufe = kNull}, u"id = ?"_s, {row.id});
                else
                    s.update(WochenplanItemsCompanion{.updatedAt = now, .deletedAt = now}, u"id = ?"_s, {row.id});
            }
        });
    });
}

// Applies to each live entry of the period, so that parts for different grade levels keep the same
// length.
QFuture<void> WeekPlanRepository::setDoppelstunde(const QString& entryId, bool value) const {
    return db_->run([self = *this, entryId, value](sql::Session& s) {
        QStringList ids;
        for (const auto& row : self._periodOf(s, entryId)) ids << row.id;
        // The cell can be empty when the entry was removed; then there is nothing to update.
        if (ids.isEmpty()) return;
        s.update(WochenplanItemsCompanion{.updatedAt = self.clock_(), .isDoppelstunde = value}, repo::inList(u"id"),
                 {repo::listArg(ids)});
    });
}

QFuture<void> WeekPlanRepository::setDuty(DutyPlace place, QString ort) const {
    return db_->run([self = *this, place = std::move(place), ort = std::move(ort)](sql::Session& s) { self.setDuty(s, place, ort); });
}

void WeekPlanRepository::setDuty(sql::Session& s, const DutyPlace& place, const QString& ort) const {
    const DateTime now = clock_();
    // Looking and writing share one transaction, so no other write can create the same duty in
    // between. An existing duty keeps its id and only gets the new ort and stamp.
    s.transaction([&] {
        const auto found = s.selectRows(
            db_->wochenplanAufsichten(),
            u"WHERE wochenplan_id = ? AND weekday = ? AND nach_stunde = ? AND deleted_at IS NULL LIMIT 1"_s,
            {place.wochenplanId, place.weekday, place.nachStunde});
        if (found.empty()) {
            s.insert(WochenplanAufsichtenCompanion::insert(repo::newId(), now, place.wochenplanId, place.weekday,
                                                           place.nachStunde, {.ort = ort}));
        } else {
            s.update(WochenplanAufsichtenCompanion{.updatedAt = now, .ort = ort}, u"id = ?"_s, {found.front().id});
        }
    });
}

QFuture<void> WeekPlanRepository::clearDuty(DutyPlace place) const {
    return db_->run([self = *this, place = std::move(place)](sql::Session& s) {
        const DateTime now = self.clock_();
        // Matches all live duties of the break, whereas setDuty touches just one. Rows removed
        // earlier are excluded, so they keep their first removal stamp.
        s.update(WochenplanAufsichtenCompanion{.updatedAt = now, .deletedAt = now},
                 u"wochenplan_id = ? AND weekday = ? AND nach_stunde = ? AND deleted_at IS NULL"_s,
                 {place.wochenplanId, place.weekday, place.nachStunde});
    });
}

QFuture<QString> WeekPlanRepository::addReminder(const QString& text, const QString& wochenplanId) const {
    return db_->run([self = *this, text, wochenplanId](sql::Session& s) {
        const DateTime now = self.clock_();
        const QString id = repo::newId();
        s.transaction([&] {
            // The new reminder goes to the end: one more than the highest live index, so 0, 1 and
            // 4 give 5, and a week without reminders starts at 0. Taking the highest value and not
            // the count avoids a clash after removals: here the count would give 3, which sorts
            // before 4.
            qint64 sortIndex = 0;
            for (const auto& row : s.selectRows(self.db_->wochenplanMerkpunkte(),
                                                u"WHERE wochenplan_id = ? AND deleted_at IS NULL"_s, {wochenplanId}))
                sortIndex = std::max(sortIndex, row.sortIndex + 1);
            s.insert(WochenplanMerkpunkteCompanion::insert(id, now, wochenplanId, {.inhalt = text, .sortIndex = sortIndex}));
        });
        return id;
    });
}

const state::Provider<std::shared_ptr<WeekPlanRepository>> weekPlanRepositoryProvider{
    u"weekPlanRepositoryProvider"_s, [](state::Ref& ref) {
        // The repository holds nothing but the database address and the clock, so a newly built
        // instance has no state to take over from an earlier one.
        return std::make_shared<WeekPlanRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider));
    }};
