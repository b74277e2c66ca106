/*
 * Walks the content tree from class to subject to lesson and hands back what was chosen there.
 * path_ is the shared state: each step down, crumb or topic replaces it through go, which clears
 * the search and has loadLevel read the children of its last entry. A search works beside that
 * tree, on an index cached per class or per subject, and fills fixed row slots. Reads answer
 * later, so loads_ and searches_ number them and an answer with an old number is dropped. The tap,
 * choose and submit methods return true once result_ is set; showLessonPicker then returns the
 * chosen lesson or runs the chosen action.
 */
#include "ui/shared/pickers/lesson_picker.h"

#include "data/repositories/settings_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "domain/curriculum_terms.h"
#include "domain/iso_week.h"
#include "l10n/app_localizations.h"
#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "platform/time/clock.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/overlay_launcher.h"
#include "ui/core/components/placement_label.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/shared/pickers/subject_picker.h"

#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace {

// Limits the rows made per search and is also the number of slots prepared ahead.
constexpr int kShownHits = 100;
// Scopes up to this many items are searched in the keystroke's turn, larger ones on the thread pool.
constexpr qsizetype kInlineSearchItems = 10000;

QString glyphOr(const QString& icon) { return icon; }

// QML numbers are doubles, which hold integers up to 2^53 exactly. A missing colour becomes null
// and not an invalid QVariant, because nodeRowOf uses the invalid one for "no dot".
QVariant colourValue(std::optional<qint64> c) { return c ? QVariant(double(*c)) : QVariant::fromValue(nullptr); }

// The prefix keeps class ids and subject ids apart in one map. With all set the subject is
// ignored, so every subject of a class leads to the same key.
QString scopeKey(bool all, const QString& klasseId, const QString& fachId) {
    return all ? u"klasse:"_s + klasseId : u"fach:"_s + fachId;
}

}  // namespace

// ---- Memory and hand-off

QHash<PickerMemory::Key, RememberedPlace> PickerMemory::remember(const QString& fachId, RememberedPlace place,
                                                                 const QString& klasseId) {
    // A later place replaces the earlier one of the same class and subject, so one place is kept
    // per pair.
    state_.insert({klasseId, fachId}, place);
    return state_;
}

// Takes the class first, while remember takes the subject first; both build the key as class, then
// subject.
std::optional<RememberedPlace> PickerMemory::placeFor(const QString& klasseId, const QString& fachId) const {
    const auto it = state_.constFind({klasseId, fachId});
    return it == state_.cend() ? std::nullopt : std::optional(*it);
}

// Holds a pointer, so remember changes the memory in place and no setState is needed for the next
// reader to find the new place.
const state::Provider<std::shared_ptr<PickerMemory>> pickerMemoryProvider{
    u"pickerMemoryProvider"_s, [](state::Ref&) { return std::make_shared<PickerMemory>(); }};

const state::Provider<std::optional<QString>> pickerHandoffProvider{
    u"pickerHandoffProvider"_s, [](state::Ref&) { return std::optional<QString>(); }};

// Passing nullopt empties the hand-off again.
void PickerHandoff::set(state::ProviderContainer& container, std::optional<QString> entryId) {
    container.setState(pickerHandoffProvider, std::move(entryId));
}

// ---- Reading

QList<ContentEntry> climbPlanned(QList<ContentEntry> tail, const PlanningProgress& progress) {
    // Climbs from the deepest entry while everything below it is planned. With 5 of 8 lessons
    // planned in the first entry and 3 of 3 in the second, the second is dropped and the first
    // stays. An entry without progress or without lessons stops the climb, and a tail that is
    // planned throughout comes back empty, which leaves the subject itself.
    while (!tail.isEmpty()) {
        const auto it = progress.nodes.constFind(tail.last().node.id);
        if (it == progress.nodes.cend() || it->total < 1 || it->planned != it->total) break;
        tail.removeLast();
    }
    return tail;
}

// ---- The model

LessonPickerModel::LessonPickerModel(state::ProviderContainer& container, Args args, QObject* parent)
    : QObject(parent),
      container_(&container),
      args_(std::move(args)),
      sorted_(sortPickerActions(args_.options.actions)),
      resultModel_(new KeyedListModel({u"key"_s, u"row"_s, u"shown"_s}, this)) {
    // Whoever emits changed need not emit searchChanged as well; searchChanged alone leaves the
    // listeners of changed undisturbed.
    connect(this, &LessonPickerModel::changed, this, &LessonPickerModel::searchChanged);
    // Read once: if the settings have no value yet, bundesland_ stays empty and the result rows
    // are made without one.
    const auto settings = container.read(settingsProvider);
    if (settings.hasValue()) bundesland_ = settings.value().bundesland;
    // Only with both ids can the picker start inside a subject; otherwise path_ stays empty and
    // the classes are listed.
    if (args_.klasseId && args_.fachId) {
        opening_ = true;
        openInFach();
    } else {
        loadLevel();
    }
}

void LessonPickerModel::openInFach() {
    // The container and the arguments are parameters, not captures: a coroutine copies its
    // parameters into its frame, while captures live in the lambda object, which is gone before
    // the first co_await resumes.
    auto open = [](state::ProviderContainer* c, Args a) -> QFuture<QList<ContentEntry>> {
        const auto content = c->read(contentRepositoryProvider);
        const std::optional<PathHead> head = co_await content->pathToFach(*a.fachId, *a.klasseId);
        // Without a way to the subject the path stays empty, and the picker opens on the list of
        // classes.
        if (!head) co_return QList<ContentEntry>();
        QList<ContentEntry> tail;
        if (const auto place = c->read(pickerMemoryProvider)->placeFor(*a.klasseId, *a.fachId)) {
            // A remembered entry that has no path any more leaves the tail empty, so the picker
            // opens at the subject.
            const auto found = co_await content->pathTo(place->id, place->level);
            if (found) tail = *found;
        }
        // Progress is counted per school year; without one the remembered place is taken as it is.
        if (!tail.isEmpty() && a.schoolYear) {
            const PlanningProgress progress =
                co_await content->planningProgress(a.options.forEntryId, *a.fachId, *a.klasseId, *a.schoolYear);
            tail = climbPlanned(tail, progress);
        }
        // Class first, subject second: the rest of the model reads path_[0] and path_[1] by these
        // positions.
        QList<ContentEntry> path{{ContentLevel::klasse, head->klasse}, {ContentLevel::fach, head->fach}};
        co_return path + tail;
    };
    // result() rethrows what the coroutine threw. A failure here shows no error but falls back to
    // the list of classes, and opening_ ends either way.
    sql::deliver(open(container_, args_), this, [this](QFuture<QList<ContentEntry>> done) {
        try {
            path_ = done.result();
        } catch (...) {
            path_.clear();
        }
        opening_ = false;
        loadLevel();
    });
}

// The path comes by value, so callers may build it from path_ itself. The text is cleared before
// clearResults, which copies it into resultsFor_.
void LessonPickerModel::go(QList<ContentEntry> path) {
    path_ = std::move(path);
    offersFolded_ = true;
    searchText_.clear();
    searchAll_ = false;
    clearResults();
    loadLevel();
}

// Announces the loading state first and reads afterwards; level_ keeps its former rows until the
// answer arrives.
void LessonPickerModel::loadLevel() {
    levelLoading_ = true;
    error_.clear();
    emit changed();
    // Numbers this load. If two quick steps start loads 4 and 5 and the answer of 4 comes last, it
    // no longer equals loads_ and cannot put the wrong level under the new path.
    const int load = ++loads_;
    struct Level {
        QList<ContentEntry> nodes;
        std::optional<PlanningProgress> progress;
        QString progressKey;
        QList<WeekTopic> topics;
        QString topicsKey;
    };
    // Gets the path and the cached values as copies, so it touches no member of the model between
    // its co_awaits.
    auto read = [](state::ProviderContainer* c, Args a, QList<ContentEntry> path, QString progressKey,
                   std::optional<PlanningProgress> progress, QString topicsKey, QList<WeekTopic> topics) -> QFuture<Level> {
        const auto content = c->read(contentRepositoryProvider);
        Level out;
        if (path.isEmpty()) {
            const ContentRepository::Under under{.schuljahr = a.schoolYear};
            const QList<ContentNode> classes = co_await content->children(ContentLevel::klasse, under);
            for (const auto& n : classes) out.nodes << ContentEntry{ContentLevel::klasse, n};
        } else if (path.last().level == ContentLevel::sequenz) {
            // The contents of a sequence come as entries with a level of their own, so one list
            // may mix levels; the branch below gives all its nodes the same one.
            out.nodes = co_await content->sequenzContents(path.last().node.id);
        } else {
            const ContentLevel parent = path.last().level;
            // Relies on ContentLevel listing each parent level directly before its child level, as
            // klasse before fach. Reordering the enumerators would ask for the wrong children.
            const ContentLevel level = ContentLevel(int(parent) + 1);
            const ContentRepository::Under under{.parentId = path.last().node.id, .schuljahr = a.schoolYear};
            const QList<ContentNode> nodes = co_await content->children(level, under);
            for (const auto& n : nodes) out.nodes << ContentEntry{level, n};
        }
        // Progress and topics hold for a whole subject. Above it both keys stay empty, which also
        // drops the values kept so far.
        if (path.size() >= 2) {
            const QString klasse = path[0].node.id, fach = path[1].node.id;
            out.progressKey = klasse + u'|' + fach;
            // Stepping deeper within subject f of class k keeps the key "k|f", so the values are
            // handed on without another read. After a write elsewhere they stay as they were until
            // the key changes.
            if (out.progressKey == progressKey) {
                out.progress = progress;
            } else if (a.schoolYear) {
                out.progress = co_await content->planningProgress(a.options.forEntryId, fach, klasse, *a.schoolYear);
            }
            out.topicsKey = out.progressKey;
            if (out.topicsKey == topicsKey) {
                out.topics = topics;
            } else if (a.week) {
                out.topics = co_await loadWeekTopics(*c, klasse, fach, *a.week);
            }
        }
        co_return out;
    };
    sql::deliver(read(container_, args_, path_, progressKey_, progress_, topicsKey_, weekTopics_), this,
                 [this, load](QFuture<Level> done) {
                     // A newer load is under way and will report by itself.
                     if (load != loads_) return;
                     try {
                         // result() throws before anything is assigned, so a failed load leaves
                         // the former level, progress and topics complete.
                         Level level = done.result();
                         level_ = level.nodes;
                         progressKey_ = level.progressKey;
                         progress_ = level.progress;
                         topicsKey_ = level.topicsKey;
                         weekTopics_ = level.topics;
                         levelLoading_ = false;
                     } catch (...) {
                         error_ = u"Konnte nicht geladen werden: "_s + writeFeedback::errorText(std::current_exception());
                     }
                     emit changed();
                 });
}

// Crumb n stands for path_[n], the entry at which goTo(n) ends the path.
QVariantList LessonPickerModel::breadcrumb() const {
    QVariantList out;
    for (const auto& e : path_) out << titleOrDash(e.node.title);
    return out;
}

namespace {

// A row of the tree or of the search results. Pure, so that the search makes its rows on the thread pool;
// `topics` are the week's year-plan topics for the status line (none for search results).
QVariantMap nodeRowOf(const ContentEntry& e, const PlanningProgress* progress, const QList<WeekTopic>* topics,
                      const std::optional<qint64>& subjectColor, const DateTime& now,
                      const std::optional<QString>& currentStundeId) {
    const auto& l10n = AppLocalizations::of();
    const bool lesson = e.level == ContentLevel::stunde;
    // Lessons are judged by their placements, everything above them by the counts in np; only one
    // of the two is filled for a row.
    QList<LessonPlacement> placements;
    if (lesson && progress) placements = progress->placements.value(e.node.id);
    std::optional<NodeProgress> np;
    if (!lesson && progress && progress->nodes.contains(e.node.id)) np = progress->nodes.value(e.node.id);
    // An empty optional equals no id, so without a current lesson no row is marked.
    const bool current = lesson && currentStundeId == e.node.id;
    // The check for at least one lesson matters: a node with 0 of 0 planned would otherwise count
    // as fully planned and be dimmed.
    const bool allPlanned = np && np->total >= 1 && np->planned == np->total;
    // The current lesson stays undimmed although it may be placed, so that it can be found again.
    const bool dimmed = !current && ((lesson && !placements.isEmpty()) || allPlanned);

    QString status;
    bool accent = false;
    if (current) {
        status = u"aktuell gewählt"_s;
        accent = true;
    } else if (lesson && !placements.isEmpty()) {
        // Only the most relevant placement is named; with three placements the label is followed
        // by the note for 2 more.
        const auto relevant = LessonPlacement::mostRelevant(placements, now);
        const bool taught = relevant && PlanningProgress::isTaught({*relevant}, now);
        const QString label = relevant ? placementLabel(l10n, *relevant) : QString();
        status = taught ? l10n.pickerTaught(label) : l10n.pickerPlanned(label);
        if (placements.size() > 1) status += u' ' + l10n.lessonPlacedMore(int(placements.size()) - 1);
    } else if (topics) {
        // A topic marks each entry its path runs through, so it shows on the way down at every
        // level. Topics without a path match no row.
        QStringList labels;
        for (const auto& t : *topics) {
            if (!t.path) continue;
            for (const auto& p : *t.path)
                if (p.node.id == e.node.id) labels << t.topic.label();
        }
        if (!labels.isEmpty()) {
            status = l10n.pickerYearPlanTopics(labels.join(u", "_s));
            accent = true;
        }
    }
    QString detail;
    if (e.level == ContentLevel::fach) {
        if (const auto g = gradeOfDetail(e.node.detail)) detail = l10n.contentStufe(*g);
    } else if (e.level == ContentLevel::klasse || e.level == ContentLevel::einheit) {
        detail = e.node.detail;
    }
    QString trailing, trailingText, tooltip;
    if (lesson) {
        // Asks about all placements together, while the status line asks only about the most
        // relevant one.
        if (!current && !placements.isEmpty()) {
            const bool taught = PlanningProgress::isTaught(placements, now);
            trailing = taught ? u"checkCircle"_s : u"check"_s;
            tooltip = taught ? u"Im Schuljahr schon gehalten"_s : u"Im Schuljahr schon geplant"_s;
        }
    } else if (!np) {
        // Without progress there is nothing to count, so the row only shows that it can be opened.
        trailing = u"chevron"_s;
    } else if (np->total >= 1 && np->taught == np->total) {
        // Tested before allPlanned, so the stronger mark wins. Of 4 lessons, 4 taught give
        // checkCircle, 4 planned with 1 taught give check, and 2 planned fall through to the
        // count.
        trailing = u"checkCircle"_s;
        tooltip = u"Alle Stunden im Schuljahr gehalten"_s;
    } else if (allPlanned) {
        trailing = u"check"_s;
        tooltip = u"Alle Stunden im Schuljahr geplant"_s;
    } else {
        // Also reached by a node without lessons, which then shows a count of 0.
        trailing = u"count"_s;
        trailingText = l10n.contentLessonCount(np->total);
        tooltip = l10n.pickerPlannedCountLabel(np->planned, np->total);
    }
    QVariant dot = QVariant();  // no dot
    // A subject row shows its own colour, or null if it has none. Rows below it take the colour of
    // their subject, and a class gets no dot.
    if (e.level == ContentLevel::fach) dot = colourValue(e.node.color);
    else if (e.level != ContentLevel::klasse && subjectColor) dot = double(*subjectColor);
    // chevronAfterMark is set where a check or a count has taken the trailing place of the
    // chevron. A lesson opens nothing, so it has none.
    return {{u"title"_s, titleOrDash(e.node.title)},
            {u"level"_s, int(e.level)},
            {u"dot"_s, dot},
            {u"dimmed"_s, dimmed},
            {u"status"_s, status},
            {u"statusAccent"_s, accent},
            {u"detail"_s, detail},
            {u"trailing"_s, trailing},
            {u"trailingText"_s, trailingText},
            {u"tooltip"_s, tooltip},
            {u"chevronAfterMark"_s, !lesson && np.has_value()}};
}

}  // namespace

namespace {

// What the result rows need besides the hits; copied into the search job.
struct ResultScope {
    // One moment for all rows of a search, so two rows cannot disagree about what counts as
    // taught.
    DateTime now;
    std::optional<QString> currentStundeId;
    QHash<QString, PlanningProgress> progress;  // subject id -> the class's progress in it
    // By subject id; the grade in a row's location is taken from the detail of these nodes.
    QHash<QString, ContentNode> subjects;
    std::optional<QString> bundesland;
    bool withSubject = false;  // all subjects searched: the location starts with the subject
};

// Works only on its arguments, so it gives the same rows in the keystroke's turn and on the pool.
// The rows keep the order of the hits, which tapResult relies on.
QList<QVariantMap> resultRows(const PickerSearchFound& found, const ResultScope& scope) {
    const auto& l10n = AppLocalizations::of();
    const QList<LibrarySearchHit>& hits = found.result.shown;
    QList<QVariantMap> rows;
    rows.reserve(hits.size());
    for (int i = 0; i < hits.size(); ++i) {
        const LibraryItem& item = hits[i].item;
        // A subject without an entry passes no progress, so its rows carry neither status nor
        // check.
        const auto progress = scope.progress.constFind(item.subject.id);
        QVariantMap row = nodeRowOf(item.item, progress == scope.progress.cend() ? nullptr : &*progress, nullptr,
                                    item.subject.color, scope.now, scope.currentStundeId);
        // nodeRowOf leaves the dot out when the subject has no colour; null puts a dot without a
        // colour there instead.
        if (!item.subject.color) row.insert(u"dot"_s, QVariant::fromValue(nullptr));
        // The marks stand in a list parallel to the hits; value(i) gives an empty list where there
        // is no entry.
        row.insert(u"titleHits"_s, QVariant::fromValue(found.titleHits.value(i)));
        // Lessons keep this default. The term for a learning area depends on the federal state and
        // the subject.
        QString kind = u"Stunde"_s;
        if (item.item.level == ContentLevel::lernbereich)
            kind = areaTermIn(scope.bundesland, item.subject.title).singular;
        else if (item.item.level == ContentLevel::sequenz)
            kind = u"Sequenz"_s;
        else if (item.item.level == ContentLevel::einheit)
            kind = u"Einheit"_s;
        QStringList location;
        if (scope.withSubject) {
            QString subject = titleOrDash(item.subject.title);
            // Falls back to the subject carried by the hit when the map does not hold its id.
            if (const auto g = gradeOfDetail(scope.subjects.value(item.subject.id, item.subject).detail))
                subject += u" · "_s + l10n.contentStufe(*g);
            location << subject;
        }
        // item.path covers only the entries between the subject and the hit, so neither of the two
        // is named twice.
        for (const auto& p : item.path) location << titleOrDash(p.node.title);
        const QString where = location.join(u" › "_s);
        // This text goes out as markup, so titles are escaped: a < or & in one would otherwise be
        // read as part of a tag. Title and snippet stay plain text with their marks beside them.
        row.insert(u"kindHtml"_s, u"<i>"_s + kind.toHtmlEscaped() + u"</i>"_s +
                                      (where.isEmpty() ? QString() : u" · "_s + where.toHtmlEscaped()));
        row.insert(u"snippet"_s, hits[i].snippet.value_or(QString()));
        row.insert(u"snippetHits"_s, QVariant::fromValue(found.snippetHits.value(i)));
        rows << row;
    }
    return rows;
}

}  // namespace

QVariantList LessonPickerModel::rows() const {
    QVariantList out;
    const std::optional<qint64> colour = path_.size() >= 2 ? path_[1].node.color : std::nullopt;
    // Topics belong to a subject in a given week; without both, the rows get no topic line at all.
    const bool withTopics = args_.week && path_.size() >= 2;
    const DateTime now = container_->read(clockProvider)();
    for (const auto& e : level_)
        out << nodeRowOf(e, progress_ ? &*progress_ : nullptr, withTopics ? &weekTopics_ : nullptr, colour, now,
                         args_.options.currentStundeId);
    return out;
}

QString LessonPickerModel::emptyText() const {
    switch (emptyKind()) {
    case 0: return u"Für dieses Schuljahr ist noch keine Klasse angelegt."_s;
    case 1:
        return u"Für die Klassenstufe dieser Klasse gibt es noch keine Fächer. Fächer legst du unter „Unterricht“ an."_s;
    default: return u"Hier ist nichts angelegt."_s;
    }
}

// 0 while choosing a class, 1 while choosing a subject, 2 anywhere deeper; emptyText picks its
// sentence by it.
int LessonPickerModel::emptyKind() const { return path_.isEmpty() ? 0 : path_.size() == 1 ? 1 : 2; }

// True means that a lesson was chosen and result_ is set. Stepping into an entry returns false,
// just as an index outside the level does.
bool LessonPickerModel::tapRow(int index) {
    if (index < 0 || index >= level_.size()) return false;
    const ContentEntry e = level_[index];
    if (e.level != ContentLevel::stunde) {
        go(path_ + QList<ContentEntry>{e});
        return false;
    }
    // A choice names class and subject too, so a lesson needs both in the path.
    if (path_.size() < 2) return false;
    remember(path_[1].node.id, path_);
    result_ = LessonChoice{path_[0].node, path_[1].node, e.node};
    return true;
}

void LessonPickerModel::remember(const QString& fachId, const QList<ContentEntry>& parents) {
    // Class and subject alone are no place worth keeping, since the picker opens there anyway. A
    // lesson directly below its subject thus leaves the earlier remembered place as it is.
    if (parents.size() < 3) return;
    container_->read(pickerMemoryProvider)->remember(fachId, {parents.last().node.id, parents.last().level},
                                                     parents[0].node.id);
}

void LessonPickerModel::goTo(int crumb) {
    if (crumb < 0 || crumb >= path_.size()) return;
    // Crumb 1 of a path of four keeps two entries, class and subject. The last crumb keeps the
    // whole path and so reloads the level.
    go(path_.mid(0, crumb + 1));
}

// Leaves the lesson empty, which tells the caller that only class and subject were chosen.
bool LessonPickerModel::chooseSubjectOnly() {
    if (path_.size() < 2) return false;
    result_ = LessonChoice{path_[0].node, path_[1].node, std::nullopt};
    return true;
}

// ---- Search

QString LessonPickerModel::className() const { return path_.isEmpty() ? QString() : titleOrDash(path_[0].node.title); }

QString LessonPickerModel::searchHint() const {
    const auto& l10n = AppLocalizations::of();
    return path_.size() >= 2 ? l10n.pickerSearchIn(titleOrDash(path_[1].node.title)) : l10n.pickerSearchClass(className());
}

QString LessonPickerModel::subjectChip() const { return path_.size() >= 2 ? titleOrDash(path_[1].node.title) : QString(); }
QString LessonPickerModel::allChip() const { return AppLocalizations::of().pickerSearchAllSubjects(className()); }

void LessonPickerModel::setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    // Typing folds the offers away again; changed is emitted only if they were open.
    if (!offersFolded_) {
        offersFolded_ = true;
        emit changed();
    }
    // The same words ("Bruch" and "Bruch "): the results in flight or shown stand.
    if (searching() && SearchQuery(text).words() == searchedWords_ && !resultsLoading_) {
        // With a search on the pool, showFound sets resultsFor_ when the hits arrive. Set here, it
        // would claim the old rows for the new text.
        if (!inFlight_) resultsFor_ = text;
        emit searchChanged();
        return;
    }
    runSearch();
}

void LessonPickerModel::setSearchAll(bool all) {
    if (all == searchAll_) return;
    searchAll_ = all;
    // These words were matched in the former scope, so they are forgotten with it.
    searchedWords_.clear();
    runSearch();
}

QVariantList LessonPickerModel::results() const {
    QVariantList out;
    // Hidden slots still hold a row from an earlier search or from the preparation, so shown
    // decides what counts as a result.
    for (const auto& r : resultModel_->rows())
        if (r.value(u"shown"_s).toBool()) out << r.value(u"row"_s);
    return out;
}

void LessonPickerModel::fillResultSlots(const QList<QVariantMap>& rows) {
    // The rows stand in slots keyed by place that are never taken away while the picker is open: a
    // keystroke fills the rows already made with its hits (only the roles that differ change), and slots
    // beyond the hits keep their last row hidden. So no keystroke makes or drops rows once the slots are
    // there, even when every hit is new (a first letter, a cleared field).
    QList<QVariantMap> filled;
    // A reference to the model's own rows, so the new list is completed before setRows replaces
    // them.
    const QList<QVariantMap>& before = resultModel_->rows();
    // With 100 slots and 7 hits, slots 0 to 6 get new rows while 7 to 99 keep theirs with shown
    // set to false. More hits than slots add slots.
    const qsizetype count = std::max(rows.size(), before.size());
    filled.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const bool hit = i < rows.size();
        filled << QVariantMap{{u"key"_s, QString::number(i)},
                              {u"row"_s, hit ? rows[i] : before[i].value(u"row"_s)},
                              {u"shown"_s, hit}};
    }
    resultModel_->setRows(filled);
}

void LessonPickerModel::prepareResultSlots() {
    // Slots already there may carry real hits, which the blanks would overwrite.
    if (resultModel_->count() > 0) return;
    // A stand-in hit in every slot, marked as hits are: the rows made with it have laid out the marked
    // (bold) and italic text once, which the first search would pay for otherwise.
    PickerSearchFound blank;
    blank.result.shown.fill(
        LibrarySearchHit{LibraryItem{ContentEntry{ContentLevel::stunde, ContentNode{.title = u"a"_s}}}, u"a"_s}, kShownHits);
    blank.titleHits.fill({0, 1}, kShownHits);
    blank.snippetHits.fill({0, 1}, kShownHits);
    const QList<QVariantMap> rows = resultRows(blank, {});
    QList<QVariantMap> blanks;
    for (int i = 0; i < kShownHits; ++i)
        blanks << QVariantMap{{u"key"_s, QString::number(i)}, {u"row"_s, rows[i]}, {u"shown"_s, false}};
    resultModel_->setRows(blanks);
}

void LessonPickerModel::clearResults() {
    // Makes a search or a load still under way stale, so its answer cannot fill the slots again
    // after they were cleared.
    ++searches_;
    inFlight_ = 0;
    shownHits_.clear();
    moreLine_.clear();
    searchedWords_.clear();
    // Nothing is awaited for the current text, so the empty results already belong to it.
    resultsFor_ = searchText_;
    fillResultSlots({});
}

// Takes one of three ways: nothing to search clears the results, a scope already cached is
// matched, and any other is loaded first and then calls this method again.
void LessonPickerModel::runSearch() {
    if (!searching()) {
        clearResults();
        resultsLoading_ = false;
        emit searchChanged();
        return;
    }
    const QString klasseId = path_[0].node.id;
    const QString fachId = path_.size() >= 2 ? path_[1].node.id : QString();
    const QString key = scopeKey(searchAll(), klasseId, fachId);
    // Items are kept per scope, progress per class. Switching from one subject to all subjects
    // therefore loads items only.
    const bool haveItems = indexes_.contains(key), haveProgress = classProgress_.contains(klasseId);
    if (haveItems && haveProgress) {
        // Matching runs on folded texts and makes rows for the first hits only: in a scope of a few
        // thousand items that is a millisecond or two, done in the keystroke's own turn, so its results
        // make the keystroke's frame (the hand-over to the thread pool and back missed it whenever the
        // machine was busy). Larger scopes match on the thread pool; only the newest search is shown.
        const int search = inFlight_ = ++searches_;
        // Noted before the matching ends, so a keystroke that only adds a space does not start the
        // same search again.
        searchedWords_ = SearchQuery(searchText_).words();
        // The job gets copies, since it may run on another thread while the model goes on changing
        // its own hashes.
        ResultScope scope{container_->read(clockProvider)(), args_.options.currentStundeId,
                          classProgress_.value(klasseId), subjectsById_,
                          bundesland_.isEmpty() ? std::nullopt : std::optional(bundesland_), searchAll()};
        // Shares ownership of the index, so it outlives the model if the picker closes while the
        // job runs.
        auto job = [index = std::shared_ptr<const LibraryIndex>(indexes_.value(key)), text = searchText_,
                    scope = std::move(scope)] {
            PickerSearchFound found = findForPicker(*index, text, kShownHits);
            QList<QVariantMap> rows = resultRows(found, scope);
            return FoundRows{std::move(found.result), std::move(rows)};
        };
        if (indexes_.value(key)->items().size() <= kInlineSearchItems) {
            // The job ends within this call, so nothing is left in flight.
            inFlight_ = 0;
            std::optional<FoundRows> found;
            try {
                found = job();
            } catch (...) {
                error_ = u"Konnte nicht geladen werden: "_s + writeFeedback::errorText(std::current_exception());
                emit changed();
                return;
            }
            showFound(std::move(*found));
            return;
        }
        sql::deliver(async::onPool(std::move(job)), this, [this, search](QFuture<FoundRows> done) {
            // A later keystroke, a change of scope or a cleared search has raised the number;
            // these hits belong to an older text.
            if (search != searches_) return;
            inFlight_ = 0;
            try {
                showFound(done.result());
            } catch (...) {
                error_ = u"Konnte nicht geladen werden: "_s + writeFeedback::errorText(std::current_exception());
                emit changed();
            }
        });
        emit searchChanged();
        return;
    }
    // The scope is missing, so no words have been matched yet and no matching is in flight;
    // resultsLoading_ stays set until showFound or a failure.
    searchedWords_.clear();
    inFlight_ = 0;
    resultsLoading_ = true;
    emit searchChanged();
    const int search = ++searches_;
    struct Scope {
        QList<LibraryItem> items;
        QHash<QString, PlanningProgress> progress;
        QList<ContentNode> subjects;
    };
    auto read = [](state::ProviderContainer* c, Args a, ContentEntry klasse, std::optional<ContentEntry> fach, bool all,
                   bool needItems, bool needProgress) -> QFuture<Scope> {
        const auto content = c->read(contentRepositoryProvider);
        Scope out;
        const ContentRepository::Under under{.parentId = klasse.node.id};
        // Read even when one subject is searched, because progress and subjectsById_ cover the
        // whole class.
        const QList<ContentNode> classSubjects = co_await content->children(ContentLevel::fach, under);
        out.subjects = classSubjects;
        if (needItems) {
            // Without a subject in the path the search can only cover all of them.
            QList<ContentNode> scope = all || !fach ? classSubjects : QList<ContentNode>{fach->node};
            out.items = co_await content->libraryItems(scope);
        }
        // Progress needs a school year; without one the map stays empty and the rows carry no
        // planning marks.
        if (needProgress && a.schoolYear)
            for (const auto& s : classSubjects)
            {
                const PlanningProgress p =
                    co_await content->planningProgress(a.options.forEntryId, s.id, klasse.node.id, *a.schoolYear);
                out.progress.insert(s.id, p);
            }
        co_return out;
    };
    const std::optional<ContentEntry> fach = path_.size() >= 2 ? std::optional(path_[1]) : std::nullopt;
    sql::deliver(read(container_, args_, path_[0], fach, searchAll(), !haveItems, !haveProgress), this,
                 [this, search, key, klasseId, haveItems, haveProgress](QFuture<Scope> done) {
                     if (search != searches_) return;
                     try {
                         Scope scope = done.result();
                         for (const auto& s : scope.subjects) subjectsById_.insert(s.id, s);
                         if (!haveItems) indexes_.insert(key, std::make_shared<LibraryIndex>(scope.items));
                         // Stored even when empty: the key alone tells runSearch that the class is
                         // loaded. Left out, the call below would load again and again when there
                         // is no school year.
                         if (!haveProgress) classProgress_.insert(klasseId, scope.progress);
                     } catch (...) {
                         resultsLoading_ = false;
                         error_ = u"Konnte nicht geladen werden: "_s + writeFeedback::errorText(std::current_exception());
                         emit changed();
                         return;
                     }
                     // Both caches are filled now, so this call goes on to the matching. It uses
                     // the text and scope of this moment, and any change of them that needed
                     // another load has already made this one stale.
                     runSearch();
                 });
}

// Keeps hits and slots in step: shown slot n is shownHits_[n], which tapResult looks up.
void LessonPickerModel::showFound(FoundRows found) {
    shownHits_ = std::move(found.result.shown);
    fillResultSlots(found.rows);
    // total counts all matches, not only the rows made: 130 matches show 100 rows and announce 30
    // more.
    moreLine_ = found.result.total > kShownHits ? AppLocalizations::of().pickerSearchMore(found.result.total - kShownHits)
                                                : QString();
    resultsLoading_ = false;
    resultsFor_ = searchText_;
    emit searchChanged();
}

bool LessonPickerModel::tapResult(int index) {
    if (index < 0 || index >= shownHits_.size() || path_.isEmpty()) return false;
    const LibraryItem item = shownHits_[index].item;
    // The subject comes from the hit and not from path_[1], since a search over all subjects may
    // find a lesson in another one.
    const QList<ContentEntry> head{path_[0], {ContentLevel::fach, item.subject}};
    if (item.item.level != ContentLevel::stunde) {
        // Anything but a lesson is opened in the tree at its own place, which also ends the
        // search.
        go(head + item.path + QList<ContentEntry>{item.item});
        return false;
    }
    remember(item.subject.id, head + item.path);
    result_ = LessonChoice{path_[0].node, item.subject, item.item.node};
    return true;
}

// ---- Offers and actions

bool LessonPickerModel::hasOffers() const {
    return !sorted_.suggestions.isEmpty() || !weekTopics_.isEmpty() || sorted_.title.has_value();
}

QString LessonPickerModel::foldedLine() const {
    QStringList parts;
    for (const auto& a : sorted_.suggestions) parts << a.label;
    for (const auto& t : weekTopics_) parts << titleOrDash(t.topic.label());
    if (sorted_.title) parts << u"Selbst schreiben"_s;
    return parts.join(u" · "_s);
}

QVariantList LessonPickerModel::suggestions() const {
    QVariantList out;
    for (const auto& a : sorted_.suggestions)
        out << QVariantMap{{u"icon"_s, glyphOr(a.icon)},
                           {u"label"_s, a.label},
                           {u"detail"_s, a.detail.value_or(QString())},
                           {u"isTest"_s, a.isTest}};
    return out;
}

QVariantList LessonPickerModel::topics() const {
    QVariantList out;
    // The line names the calendar week, so without a week there is nothing to list.
    if (!args_.week) return out;
    const int week = isoWeekNumber(*args_.week);
    for (const auto& t : weekTopics_) {
        const QString label = t.topic.label();
        QString line = u"Jahresplan KW "_s + QString::number(week);
        if (t.topic.link) {
            line += u" · LB "_s + t.topic.link->lernbereichTag;
            // The linked node is named only if its title differs from the topic's label, so that
            // the row does not say the same thing twice.
            if (t.topic.link->nodeTitle != label) line += u" · "_s + t.topic.link->nodeTitle;
        }
        out << QVariantMap{{u"title"_s, titleOrDash(label)}, {u"line"_s, line}, {u"canOpen"_s, t.path.has_value()}};
    }
    return out;
}

void LessonPickerModel::openTopic(int index) {
    if (index < 0 || index >= weekTopics_.size() || !weekTopics_[index].path || path_.size() < 2) return;
    // A topic's path starts below the subject, so only class and subject are kept in front of it,
    // however deep the picker stands.
    go(path_.mid(0, 2) + *weekTopics_[index].path);
}

// Lasts until the next step in the tree or the next change of the search text, both of which fold
// the offers again.
void LessonPickerModel::unfold() {
    offersFolded_ = false;
    emit changed();
}

bool LessonPickerModel::chooseSuggestion(int index) {
    if (index < 0 || index >= sorted_.suggestions.size()) return false;
    result_ = sorted_.suggestions[index];
    return true;
}

QVariantList LessonPickerModel::slotChips() const {
    QVariantList out;
    // Chips and the actions of the "more" list share sorted_.slot. The index handed out is the
    // place in that list, not the number of the chip, and tapChip and chooseMore expect it so.
    for (int i = 0; i < sorted_.slot.size(); ++i) {
        const auto& a = sorted_.slot[i];
        if (a.place != PickerPlace::slot) continue;
        const bool toggled = toggles_.contains(i);
        // A chip toggled here shows its own new state, because the action still holds the value
        // from opening. Its reason for being disabled is dropped along with that value.
        const std::optional<bool> selected = toggled ? std::optional(toggles_.value(i)) : a.selected;
        const QString reason = toggled ? QString() : a.disabledReason.value_or(QString());
        out << QVariantMap{{u"index"_s, i},
                           {u"icon"_s, a.icon},
                           {u"label"_s, a.label},
                           {u"filter"_s, selected.has_value()},
                           {u"selected"_s, selected.value_or(false)},
                           {u"reason"_s, reason}};
    }
    return out;
}

QVariantList LessonPickerModel::moreActions() const {
    QVariantList out;
    for (int i = 0; i < sorted_.slot.size(); ++i) {
        const auto& a = sorted_.slot[i];
        if (a.place != PickerPlace::slotMore) continue;
        out << QVariantMap{{u"index"_s, i},
                           {u"icon"_s, a.icon},
                           {u"label"_s, a.label},
                           {u"reason"_s, a.disabledReason.value_or(QString())}};
    }
    return out;
}

bool LessonPickerModel::tapChip(int index) {
    if (index < 0 || index >= sorted_.slot.size()) return false;
    const auto& a = sorted_.slot[index];
    const bool toggled = toggles_.contains(index);
    // The reason counts only until the first toggle, as in slotChips; a chip once switched can be
    // switched back.
    if (!toggled && a.disabledReason) return false;
    const std::optional<bool> selected = toggled ? std::optional(toggles_.value(index)) : a.selected;
    // A toggle keeps the picker open, hence false. A chip that starts unselected stores and
    // reports true at the first tap, then false at the second. The new state is stored and
    // announced before the callback runs.
    if (a.onToggle && selected) {
        toggles_.insert(index, !*selected);
        emit changed();
        a.onToggle(!*selected);
        return false;
    }
    // Without a state or a callback for toggling, the chip is an ordinary action and closes the
    // picker as its result.
    result_ = a;
    return true;
}

bool LessonPickerModel::chooseMore(int index) {
    if (index < 0 || index >= sorted_.slot.size() || sorted_.slot[index].disabledReason) return false;
    result_ = sorted_.slot[index];
    return true;
}

bool LessonPickerModel::submitTitle(const QString& text, bool andOpen) {
    // An empty title is accepted only together with andOpen, where opening alone is a result. The
    // text is kept untrimmed.
    if (!sorted_.title || (!andOpen && text.trimmed().isEmpty())) return false;
    result_ = TitleRecord{*sorted_.title, andOpen, text};
    return true;
}

void LessonPickerModel::openLibrary() { container_->read(routerProvider)->go(appRoutePath(AppRoute::lessons)); }

// ---- Opening and running the result

QFuture<std::optional<LessonChoice>> showLessonPicker(QQuickItem* context, std::optional<QString> schoolYear,
                                                      std::optional<QString> fachId, std::optional<QString> klasseId,
                                                      std::optional<DateTime> week, LessonPickerOptions options) {
    state::ProviderContainer* container = context ? AppScope::of(context) : nullptr;
    if (!container) co_return std::nullopt;
    // Guarded pointers, here and for the model, since either object may be destroyed while the
    // overlay is open.
    const QPointer<SnackBarController> bar = SnackBarController::of(context);
    // Copied before options is moved into the model on the next line.
    const std::optional<FlyOutOrigin> from = options.from;
    auto* model = new LessonPickerModel(*container, {schoolYear, fachId, klasseId, week, std::move(options)});
    keepWithWindow(model, context);
    const QPointer<LessonPickerModel> picker(model);
    QVariantMap properties{{u"model"_s, QVariant::fromValue(model)}};
    if (from) properties.insert(u"origin"_s, QVariant::fromValue(*from));
    const QString route = from ? u"LessonPickerFlyOut.qml"_s : u"LessonPickerSheet.qml"_s;
    const QVariant answer = co_await openOverlay(context, route, properties);
    releaseAfterClosing(picker);
    // An empty answer counts as dismissed, even if result_ was set before.
    if (answer.toMap().isEmpty() || !picker || !picker->result()) co_return std::nullopt;
    // A copy, because the callbacks below are awaited and the model may be gone before they
    // finish.
    const LessonPickerModel::Result result = *picker->result();
    // Only a lesson or subject goes back to the caller. Actions run here and end in nullopt, which
    // looks to the caller like a dismissed picker.
    if (const auto* choice = std::get_if<LessonChoice>(&result)) co_return *choice;
    try {
        if (const auto* action = std::get_if<PickerAction>(&result)) {
            if (action->onSelected) co_await action->onSelected();
        } else if (const auto* title = std::get_if<LessonPickerModel::TitleRecord>(&result)) {
            // The title is written before the entry is opened. A blank one is not written, but
            // opening still goes ahead.
            if (!title->title.trimmed().isEmpty() && title->action.onTitle) co_await title->action.onTitle(title->title);
            if (title->andOpen && title->action.onSelected) co_await title->action.onSelected();
        }
    } catch (...) {
        // A failing callback ends on the snack bar and does not reach the caller; if writing the
        // title fails, nothing is opened.
        writeFeedback::showFailure(bar, std::current_exception());
    }
    co_return std::nullopt;
}
