/*
 * Builds the editable form of a lesson, either from the library or from an entry of the week plan,
 * and writes the edited texts back to the table they belong to. The overloads that take a session
 * do the reading and can be combined inside one database task; the public ones wrap them in such a
 * task and return a future. For an entry, loading decides whether the library lesson, the entry's
 * own version or a removed lesson is shown, and saving has to follow the same distinction. Rows
 * are removed by setting deleted_at, so each lookup has to choose whether removed rows count.
 */
#include "data/repositories/lesson_repository.h"

#include "data/repositories/live_stream.h"
#include "data/repositories/query_support.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/database/database_provider.h"
#include "domain/klassenstufe.h"
#include "domain/models/week_plan.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Narrows a database integer to int and keeps a missing value missing.
std::optional<int> asInt(const std::optional<qint64>& v) { return v ? std::optional(int(*v)) : std::nullopt; }

// Also finds rows marked as removed, so an entry still shows the title of a removed class or
// subject. A missing id gives no row without asking the database.
template <class Table>
std::optional<typename Table::RowType> rowById(sql::Session& s, const Table& table, const std::optional<QString>& id) {
    if (!id) return std::nullopt;
    return repo::singleOrNull(s.selectRows(table, u"WHERE id = ?"_s, {*id}));
}

// The strict counterpart of rowById: a row with deleted_at set counts as not there.
template <class Table>
std::optional<typename Table::RowType> liveRowById(sql::Session& s, const Table& table, const QString& id) {
    return repo::singleOrNull(s.selectRows(table, u"WHERE id = ? AND deleted_at IS NULL"_s, {id}));
}

QString joinParts(QStringList parts) {
    // A null QString equals an empty one in Qt, so this drops both kinds. "5a" and "Deutsch"
    // become "5a · Deutsch", while an empty class leaves just "Deutsch" without a separator.
    parts.removeAll(QString());
    return parts.join(u" · "_s);
}

// What an entry's rows say about where it stands, read once per load.
struct EntryRows {
    std::optional<FachRow> subject;
    std::optional<KlasseRow> klasse;
    std::optional<SonderstundeRow> special;

    QString classTitle() const { return klasse ? klasse->title : QString(); }
    // The class and the subject (or special period); missing and empty parts dropped.
    QString heading() const { return joinParts({classTitle(), subject ? subject->title : special ? special->title : QString()}); }
};

// The entry's own texts (or, for the week's view of a removed library lesson, what the week shows).
EditableLesson ownVersion(const WochenplanItemRow& entry, const QString& heading, std::optional<QString> lessonId,
                          LessonContext context) {
    // A given lessonId means that the entry overrides a library lesson, and this alone sets
    // isWeekVersion. Without it the entry stands for itself. In both cases id is the entry's, so a
    // save goes to the entry.
    return {.id = entry.id,
            .isLibraryLesson = false,
            .lessonId = lessonId,
            .entryId = entry.id,
            .isWeekVersion = lessonId.has_value(),
            .title = entry.eigenerStundeTitle,
            .path = heading,
            .content = {entry.eigenerInhaltDelta, entry.eigenerInhaltText},
            .homework = {entry.hausaufgabeDelta, entry.hausaufgabeText},
            .differentiation = {entry.differenzierungDelta, entry.differenzierungText},
            .observation = {entry.schuelerbeobachtungDelta, entry.schuelerbeobachtungText},
            .technicalTerms = entry.fachbegriffe,
            .warmUp = entry.aue,
            .psych = entry.psy,
            .context = std::move(context)};
}

}  // namespace

// Keeps the database by pointer without owning it. The tasks below copy the whole repository, and
// all copies use this one database, which has to outlive them.
LessonRepository::LessonRepository(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

// ---- Loading

EditableLesson LessonRepository::_fromLesson(const StundeRow& lesson, const QString& heading, LessonContext context,
                                             std::optional<QString> entryId) {
    // The id is the lesson's even when it was opened from the week, so a save changes the library
    // lesson; entryId only records which entry it was opened through.
    return {.id = lesson.id,
            .isLibraryLesson = true,
            .lessonId = lesson.id,
            .entryId = std::move(entryId),
            .isWeekVersion = false,
            .title = lesson.title,
            .path = heading,
            .content = {lesson.inhaltDelta, lesson.inhaltText},
            .homework = {lesson.hausaufgabeDelta, lesson.hausaufgabeText},
            .differentiation = {lesson.differenzierungDelta, lesson.differenzierungText},
            .observation = {lesson.schuelerbeobachtungDelta, lesson.schuelerbeobachtungText},
            .technicalTerms = lesson.fachbegriffe,
            .warmUp = lesson.aue,
            .psych = lesson.psy,
            .context = std::move(context)};
}

std::optional<EditableLesson> LessonRepository::loadLesson(sql::Session& s, const QString& lessonId) const {
    const auto lesson = liveRowById(s, db_->stunden(), lessonId);
    if (!lesson) return std::nullopt;
    // Opened from the library, a lesson has no heading of its own and no slot in the week.
    return _fromLesson(*lesson, {}, _contextOf(s, *lesson));
}

// Gives nothing for an entry that is missing or removed. Otherwise a live library lesson comes
// first, either as the entry's own version of it or as the lesson itself; all other entries are
// built from their own row and, if need be, a removed lesson.
std::optional<EditableLesson> LessonRepository::loadForEntry(sql::Session& s, const QString& entryId) const {
    const auto entry = liveRowById(s, db_->wochenplanItems(), entryId);
    if (!entry) return std::nullopt;
    // A removed lesson counts as none here, so the branch for live lessons is skipped and the
    // removed row is looked up again further down.
    const auto lesson = entry->stundeId ? liveRowById(s, db_->stunden(), *entry->stundeId) : std::nullopt;
    const EntryRows rows{rowById(s, db_->faecher(), entry->fachId), rowById(s, db_->klassen(), entry->klasseId),
                         rowById(s, db_->sonderstunden(), entry->sonderstundeId)};
    const QString heading = rows.heading();
    const std::optional<EntrySlot> slot = _slotOf(s, *entry);

    if (lesson) {
        LessonContext context = _contextOf(s, *lesson, rows.classTitle(), slot);
        // The lesson's id is passed along although the entry's texts are shown, so the result
        // still says which library lesson this version belongs to.
        if (entry->eigeneFassung) return ownVersion(*entry, heading, lesson->id, std::move(context));
        return _fromLesson(*lesson, heading, std::move(context), entry->id);
    }

    // Without a live library lesson: the entry's own texts in the entry's own context.
    LessonContext context{.klasse = rows.classTitle(),
                          .subjectTitle = rows.subject   ? rows.subject->title
                                          : rows.special ? rows.special->title
                                                         : entry->title,
                          .placements = slot ? QList<LessonPlacement>{slot->placement} : QList<LessonPlacement>{},
                          .slot = slot};
    // The first colour that is set wins: the subject's, then the special period's, then the
    // entry's own. If none is set, the context stays without a colour.
    for (const auto& color : {rows.subject ? rows.subject->color : std::nullopt, rows.special ? rows.special->color : std::nullopt,
                              entry->color}) {
        if (color) {
            context.color = color;
            break;
        }
    }
    EditableLesson own = ownVersion(*entry, heading, std::nullopt, std::move(context));
    // An entry that already keeps its own version is left as built above; replacing its texts here
    // would hide what the teacher saved.
    if (entry->stundeId && !entry->eigeneFassung) {
        // The library lesson was removed, but the week still shows it for this entry: open what the week shows,
        // so that saving (which then keeps it as the entry's own version) changes what the teacher sees.
        if (const auto removed = rowById(s, db_->stunden(), entry->stundeId)) {
            // The plain texts come from WeekEntry, the same type the week uses, so both agree,
            // while the rich text comes from the removed lesson. id and isLibraryLesson stay those
            // of the entry, so saving does not reach the removed row.
            const WeekEntry shown{.item = *entry, .lesson = removed};
            own.title = shown.subtitle();
            own.content = {removed->inhaltDelta, shown.content()};
            own.homework = {removed->hausaufgabeDelta, shown.homework()};
            own.differentiation = {removed->differenzierungDelta, shown.differentiation()};
            own.observation = {removed->schuelerbeobachtungDelta, shown.observation()};
            own.technicalTerms = removed->fachbegriffe;
            own.warmUp = removed->aue;
            own.psych = removed->psy;
        }
    }
    return own;
}

LessonContext LessonRepository::_contextOf(sql::Session& s, const StundeRow& lesson, const QString& klasse,
                                           std::optional<EntrySlot> slot) const {
    // Starts the climb from the lesson over unit, sequence and learning area to the subject. Each
    // step passes an empty id on when its row is missing, and rowById answers that with no row, so
    // a gap leaves the upper levels empty instead of failing.
    const auto unit = rowById(s, db_->einheiten(), lesson.einheitId);
    // A lesson under a unit reaches its sequence only through that unit.
    const std::optional<QString> sequenzId = unit ? std::optional(unit->sequenzId) : lesson.einheitId ? std::nullopt : lesson.sequenzId;
    // If the lesson names a unit whose row cannot be found, the id is empty here even when the
    // lesson has a sequence id of its own.
    const auto sequence = rowById(s, db_->sequenzen(), sequenzId);
    const auto area = rowById(s, db_->lernbereiche(), sequence ? std::optional(sequence->lernbereichId) : std::nullopt);
    const auto subject = rowById(s, db_->faecher(), area ? std::optional(area->fachId) : std::nullopt);

    // The subject's colour goes before the lesson's, and the sequence's title stands in when there
    // is no unit.
    LessonContext context{.klasse = klasse,
                          .subjectStufe = subject ? asInt(subject->klassenstufe) : std::nullopt,
                          .subjectTitle = subject ? subject->title : QString(),
                          .color = subject && subject->color ? subject->color : lesson.color,
                          .unitTitle = unit ? unit->title : sequence ? sequence->title : QString(),
                          .slot = std::move(slot)};
    // Gives the lesson's place within its unit, counted from one among the lessons not removed:
    // the second of three gets index 2 and count 3. A lesson without a unit keeps the defaults of
    // both fields.
    if (lesson.einheitId) {
        const auto siblings = s.selectRows(db_->stunden(), u"WHERE einheit_id = ? AND deleted_at IS NULL ORDER BY sort_index"_s,
                                           {*lesson.einheitId});
        const auto at = std::find_if(siblings.begin(), siblings.end(), [&](const StundeRow& r) { return r.id == lesson.id; });
        if (at != siblings.end()) {
            context.index = int(at - siblings.begin()) + 1;
            context.count = int(siblings.size());
        }
    }
    // The reader answers for a list of lessons at once; value() gives an empty list when this
    // lesson is placed nowhere.
    context.placements = PlacementReader(*db_).forLessons(s, {lesson.id}).value(lesson.id);
    return context;
}

// Collects what the editor needs to know about the entry's place in the week. An entry without a
// placement gets no slot at all, which is why that is checked before the other queries.
std::optional<EntrySlot> LessonRepository::_slotOf(sql::Session& s, const WochenplanItemRow& entry) const {
    const PlacementReader reader(*db_);
    const std::optional<LessonPlacement> placement = reader.forEntry(s, entry.id);
    if (!placement) return std::nullopt;

    const auto settings = s.selectRows(db_->einstellungen());
    // Without a settings row the day is taken to have 6 periods.
    const qint64 periodsPerDay = settings.empty() ? 6 : settings.front().stundenProTag;
    const QString live = u"WHERE tag_id = ? AND position = ? AND deleted_at IS NULL"_s;
    // Only asks whether any live entry sits in the next period of the same day, so one row is
    // enough.
    const bool nextTaken = !s.selectRows(db_->wochenplanItems(), live + u" LIMIT 1"_s, {entry.tagId, entry.position + 1}).empty();
    bool othersPlanned = false;
    for (const auto& other : s.selectRows(db_->wochenplanItems(), live + u" AND id <> ?"_s, {entry.tagId, entry.position, entry.id})) {
        // Another entry in the same period counts as planned once it has a library lesson, a text
        // or a title of its own; an entry with none of these does not.
        if (other.stundeId || !other.eigenerInhaltText.isEmpty() || !other.eigenerStundeTitle.isEmpty()) othersPlanned = true;
    }
    const auto klasse = rowById(s, db_->klassen(), entry.klasseId);
    const auto subject = rowById(s, db_->faecher(), entry.fachId);

    std::optional<DoubleBlock> block;
    // Positions count from zero: with 6 periods, position 5 is the last, as 5 + 1 >= 6. The end of
    // the day is tested first, so it is the reason given even if an entry follows. No value means
    // that neither obstacle applies.
    if (entry.position + 1 >= periodsPerDay)
        block = DoubleBlock::lastPeriod;
    else if (nextTaken)
        block = DoubleBlock::nextTaken;

    // The two continuation fields look in opposite directions: continuesFrom follows this entry's
    // own reference, while continuedIn searches for entries that refer to this one. The week swap
    // is looked up only for an entry with a week type.
    return EntrySlot{
        .notFinished = entry.nichtFertig,
        .continuesFrom = entry.fortsetzungVon ? reader.forEntry(s, *entry.fortsetzungVon) : std::nullopt,
        .continuedIn = _continuedIn(s, reader, entry.id),
        .continuationNote = entry.fortsetzungNotiz,
        .weekSwap = entry.wochentyp ? WeekPlanRepository(*db_, clock_).weekSwapFor(s, entry.id) : std::nullopt,
        .isSpecial = entry.sonderstundeId.has_value(),
        .subjectStufe = subject ? asInt(subject->klassenstufe) : std::nullopt,
        .othersPlanned = othersPlanned,
        .entryId = entry.id,
        .klasseId = entry.klasseId,
        .fachId = entry.fachId,
        .stufe = asInt(entry.stufe),
        .classStufen = readStufen(klasse ? klasse->stufen : QString()),
        .placement = *placement,
        .isDouble = entry.isDoppelstunde,
        .doubleBlock = block,
    };
}

// Several entries can name the same one as their origin, so the earliest is chosen by date and
// then by position. Monday's position 4 comes before Tuesday's position 0, and on one day position
// 1 comes before 3. Without any such entry the result is empty.
std::optional<LessonPlacement> LessonRepository::_continuedIn(sql::Session& s, const PlacementReader& reader,
                                                              const QString& entryId) {
    std::optional<LessonPlacement> earliest;
    for (const PlacedEntry& p : reader.entries(s, PlacementReader::Condition::in(u"fortsetzung_von", {entryId}))) {
        const auto key = [](const LessonPlacement& l) { return std::pair(l.date.microsecondsSinceEpoch(), l.position); };
        if (!earliest || key(p.placement) < key(*earliest)) earliest = p.placement;
    }
    return earliest;
}

namespace {
// The rich fields' documents are read here, on the database worker, so the editor only builds them.
std::optional<EditableLesson> withDocuments(const std::optional<EditableLesson>& lesson) {
    return lesson ? std::optional(lesson->withDocuments()) : std::nullopt;
}
}  // namespace

// The task runs later on the database worker, so it takes copies of the repository and the id
// instead of references to the caller's objects.
QFuture<std::optional<EditableLesson>> LessonRepository::loadLesson(const QString& lessonId) const {
    return db_->run([self = *this, lessonId](sql::Session& s) { return withDocuments(self.loadLesson(s, lessonId)); });
}

QFuture<std::optional<EditableLesson>> LessonRepository::loadForEntry(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) { return withDocuments(self.loadForEntry(s, entryId)); });
}

// ---- Writing

namespace {
// The text columns stunden and wochenplan_items share by name; a null delta writes NULL.
template <class Companion>
Companion withSharedTexts(Companion row, const LessonFields& f) {
    // Title and main content are not set here, because their columns are named differently in the
    // two tables; each caller fills them in before passing the row.
    row.hausaufgabeDelta = f.homework.delta;
    row.hausaufgabeText = f.homework.text;
    row.schuelerbeobachtungDelta = f.observation.delta;
    row.schuelerbeobachtungText = f.observation.text;
    row.differenzierungDelta = f.differentiation.delta;
    row.differenzierungText = f.differentiation.text;
    row.fachbegriffe = f.technicalTerms;
    row.aue = f.warmUp;
    row.psy = f.psych;
    return row;
}
}  // namespace

// Replaces all text fields of the lesson with the given ones, so the caller has to pass the
// complete set and not just what changed. An id that matches no row changes nothing.
void LessonRepository::_writeLesson(sql::Session& s, const QString& lessonId, const LessonFields& f) const {
    s.update(withSharedTexts(StundenCompanion{.updatedAt = clock_(), .title = f.title, .inhaltDelta = f.content.delta,
                                              .inhaltText = f.content.text},
                             f),
             u"id = ?"_s, {lessonId});
}

void LessonRepository::_writeEntry(sql::Session& s, const QString& entryId, const LessonFields& f,
                                   std::optional<bool> eigeneFassung) const {
    WochenplanItemsCompanion row = withSharedTexts(
        WochenplanItemsCompanion{.updatedAt = clock_(), .eigenerStundeTitle = f.title, .eigenerInhaltDelta = f.content.delta,
                                 .eigenerInhaltText = f.content.text},
        f);
    // Without a value the flag is left out of the update and keeps what is stored, so an ordinary
    // save does not turn an entry into a week version or back.
    if (eigeneFassung) row.eigeneFassung = *eigeneFassung;
    s.update(row, u"id = ?"_s, {entryId});
}

// Only clears the flag. The entry's own texts stay in its row, but loadForEntry no longer picks
// them while the entry has a live library lesson, and opens that lesson instead.
void LessonRepository::_setWeekVersion(sql::Session& s, const QString& entryId) const {
    s.update(WochenplanItemsCompanion{.updatedAt = clock_(), .eigeneFassung = false}, u"id = ?"_s, {entryId});
}

// isLesson says which table the id belongs to; it has to match the isLibraryLesson of what was
// loaded, or the update looks for the id in the wrong table.
QFuture<void> LessonRepository::save(const QString& id, bool isLesson, const LessonFields& fields) const {
    return db_->run([self = *this, id, isLesson, fields](sql::Session& s) {
        if (isLesson) {
            self._writeLesson(s, id, fields);
            return;
        }
        // An entry still pointing at a removed library lesson shows that lesson in the week until it keeps its
        // own version: what is saved becomes that version, and the removed lesson stays untouched.
        const bool removedLesson =
            s.selectFirst(u"SELECT 1 AS x FROM wochenplan_items i JOIN stunden l ON l.id = i.stunde_id "
                          u"WHERE i.id = ? AND l.deleted_at IS NOT NULL"_s,
                          {id})
                .has_value();
        // With a removed lesson the flag has to be set together with the texts: otherwise the next
        // loadForEntry would again lay the removed lesson over them and the edit would seem lost.
        // With a live lesson or none at all, the flag stays as it is.
        self._writeEntry(s, id, fields, removedLesson ? std::optional(true) : std::nullopt);
    });
}

// Stores the texts in the entry and sets the flag in the same update, so from then on this entry
// shows its own version while the library lesson keeps its texts.
QFuture<void> LessonRepository::makeWeekVersion(const QString& entryId, const LessonFields& fields) const {
    return db_->run([self = *this, entryId, fields](sql::Session& s) { self._writeEntry(s, entryId, fields, true); });
}

QFuture<void> LessonRepository::adoptWeekVersion(const QString& entryId, const LessonFields& fields,
                                                 const QString& lessonId) const {
    return db_->run([self = *this, entryId, fields, lessonId](sql::Session& s) {
        // Both steps hold or neither does. If only the lesson were written, the entry would go on
        // showing its own version; if only the flag were cleared, the entry would show the lesson
        // without the adopted texts.
        s.transaction([&] {
            self._writeLesson(s, lessonId, fields);
            self._setWeekVersion(s, entryId);
        });
    });
}

// Writes nothing to the library lesson, and the discarded texts remain in the entry's row until a
// later save overwrites them.
QFuture<void> LessonRepository::discardWeekVersion(const QString& entryId) const {
    return db_->run([self = *this, entryId](sql::Session& s) { self._setWeekVersion(s, entryId); });
}

// ---- Providers

const state::Provider<std::shared_ptr<LessonRepository>> lessonRepositoryProvider{
    u"lessonRepositoryProvider"_s, [](state::Ref& ref) {
        // Both dependencies are watched, so a change of the database or the clock gives a new
        // repository, and the provider below then loads again through it.
        return std::make_shared<LessonRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const state::ProviderFamily<AsyncValue<std::optional<EditableLesson>>, ContentOwner> editableLessonProvider{
    u"editableLessonProvider"_s,
    [](state::Ref& ref, const ContentOwner& key) {
        const auto repository = ref.watch(lessonRepositoryProvider);
        // The key says whether its id is that of a library lesson or of an entry and so chooses
        // the loader. A missing or removed row arrives as an empty optional, not as an error.
        return repo::futureValue(ref, key.isLesson ? repository->loadLesson(key.id) : repository->loadForEntry(key.id));
    },
    state::Lifetime::autoDispose};
