#include "ui/features/lessons/view_models/contents_sheet_model.h"

#include "data/repositories/content_repository.h"
#include "data/repositories/content_changes.h"
#include "data/services/database/database_provider.h"
#include "data/services/links/file_links.h"
#include "l10n/app_localizations.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/features/lessons/view_models/content_clipboard.h"
#include "ui/features/lessons/view_models/content_variant.h"
#include "ui/features/lessons/view_models/lessons_page_model.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUrl>

#include <utility>

using library::nodeToVariant;
using library::shownTitle;

std::optional<SheetCurriculum> sheetCurriculum(const std::optional<SubjectCurriculum>& curriculum, std::optional<int> grade,
                                               ContentLevel opened, const QString& openedTitle,
                                               const QList<ContentEntry>& entries) {
    if (!curriculum || !grade) return std::nullopt;
    if (opened == ContentLevel::fach) {
        SheetCurriculum card{*curriculum, *grade, std::nullopt, {}, true};
        for (const auto& e : entries) card.existing << e.node.title;
        return card;
    }
    if (opened == ContentLevel::lernbereich) {
        auto area = areaFor(curriculum->plan, *grade, openedTitle);
        if (!area) return std::nullopt;
        return SheetCurriculum{*curriculum, *grade, std::move(area), {}, false};
    }
    return std::nullopt;
}

namespace {

// The source button: only a strict http or https address with a host opens; anything else is text.
QVariant sourceOf(const std::optional<QString>& source) {
    if (!source || source->trimmed().isEmpty()) return QVariant::fromValue(nullptr);
    const QUrl url(source->trimmed(), QUrl::StrictMode);
    if (url.isValid() && isWebAddress(url) && !url.host().isEmpty())
        return QVariantMap{{QStringLiteral("host"), url.host()}, {QStringLiteral("url"), url.toString()}};
    return QVariantMap{{QStringLiteral("text"), source->trimmed()}};
}

// Where a sheet reads: the opened node, the element before it (none for a Fach) and the grade handed on.
struct SheetPlace {
    ContentEntry opened;
    std::optional<QString> parentId;
    std::optional<int> grade;
};

SheetPlace placeOf(const LessonsPageModel& page) {
    SheetPlace at{{}, std::nullopt, page.gradeHandedOn()};
    const auto& path = page.pathEntries();
    if (!path.isEmpty()) {
        at.opened = path.last();
        if (path.size() > 1) at.parentId = path[path.size() - 2].node.id;
    }
    return at;
}

// The tables whose rows childCounts(ids, level) counts.
QSet<QString> countedTables(ContentLevel level) {
    switch (level) {
    case ContentLevel::sequenz: return {contentTable(ContentLevel::einheit), contentTable(ContentLevel::stunde)};
    case ContentLevel::fach:
    case ContentLevel::lernbereich:
    case ContentLevel::einheit: return {contentTable(ContentLevel(int(level) + 1))};
    case ContentLevel::klasse:
    case ContentLevel::stunde: break;
    }
    return {};
}

QSet<QString> idsOf(const QList<ContentEntry>& entries) {
    QSet<QString> out;
    for (const auto& e : entries) out.insert(e.node.id);
    return out;
}

QSet<QString> idsOf(const QList<ContentNode>& nodes) {
    QSet<QString> out;
    for (const auto& n : nodes) out.insert(n.id);
    return out;
}

// Reads the parts of a sheet named by `reads`, in one job; the others are taken from `shown` where the
// parts read need them. Lines or siblings that are others than shown get their counts and statuses read.
QFuture<SheetData> readSheet(state::ProviderContainer& container, const SheetPlace& at, SheetReads reads = {},
                             const SheetData& shown = {}) {
    const auto repository = *container.read(contentRepositoryProvider);
    const DateTime now = container.read(clockProvider)();
    auto job = [repository, opened = at.opened, parentId = at.parentId, grade = at.grade, now, reads,
                entries = shown.entries, siblings = shown.siblings](sql::Session& s) mutable {
        SheetData d;
        const auto levels = library::sheetLevels(opened.level);
        if (reads.entries) {
            if (opened.level == ContentLevel::sequenz) {
                d.entries = repository.sequenzContents(s, opened.node.id);
            } else if (!levels.isEmpty()) {
                for (const auto& n : repository.children(s, levels.first(), {opened.node.id, {}}))
                    d.entries << ContentEntry{levels.first(), n};
            }
            if (idsOf(d.entries) != idsOf(entries)) reads.counts = reads.statuses = true;
            entries = d.entries;
        }
        for (ContentLevel l : levels) {
            QStringList ids;
            for (const auto& e : entries)
                if (e.level == l) ids << e.node.id;
            if (l == ContentLevel::stunde && reads.statuses)
                d.statuses = repository.lessonStatus(s, ids, now);
            else if (l != ContentLevel::stunde && reads.counts)
                d.counts.insert(repository.childCounts(s, ids, l));
        }
        if (reads.siblings) {
            d.siblings = opened.level == ContentLevel::fach ? repository.subjectsOf(s, grade)
                                                            : repository.children(s, opened.level, {parentId, {}});
            if (idsOf(d.siblings) != idsOf(siblings)) reads.siblingCounts = true;
            siblings = d.siblings;
        }
        if (reads.siblingCounts) {
            QStringList siblingIds;
            for (const auto& n : siblings) siblingIds << n.id;
            d.siblingCounts = repository.childCounts(s, siblingIds, opened.level);
        }
        d.read = reads;
        return d;
    };
    return container.read(databaseProvider)->run(std::move(job));
}

// The read a path change started for the sheet it leads to; the next sheet made takes it or drops it.
struct SheetPrefetch {
    struct Pending {
        SheetPlace at;
        QFuture<SheetData> future;
        bool is(const ContentEntry& opened, const std::optional<QString>& parentId, std::optional<int> grade) const {
            return at.opened.level == opened.level && at.opened.node.id == opened.node.id && at.parentId == parentId &&
                   at.grade == grade;
        }
    };
    std::optional<Pending> pending;
};

const state::Provider<std::shared_ptr<SheetPrefetch>> sheetPrefetchProvider{
    QStringLiteral("sheetPrefetchProvider"), [](state::Ref&) { return std::make_shared<SheetPrefetch>(); }};

}  // namespace

void prefetchSheet(state::ProviderContainer& container, const LessonsPageModel& page) {
    auto& pending = container.read(sheetPrefetchProvider)->pending;
    const SheetPlace at = placeOf(page);
    if (at.opened.node.id.isEmpty()) {
        pending.reset();
        return;
    }
    pending = SheetPrefetch::Pending{at, readSheet(container, at)};
}

SheetReads sheetReadsAfter(ContentLevel opened, const QSet<QString>& tables) {
    const auto levels = library::sheetLevels(opened);
    SheetReads r = SheetReads::none();
    for (ContentLevel l : levels) {
        r.entries = r.entries || tables.contains(contentTable(l));
        r.counts = r.counts || (l != ContentLevel::stunde && tables.intersects(countedTables(l)));
    }
    // A lesson's margin: its placements in the week plans and its materials.
    static const QSet<QString> statusTables{QStringLiteral("wochenplaene"), QStringLiteral("wochenplan_tage"),
                                            QStringLiteral("wochenplan_items"), QStringLiteral("material_items")};
    r.statuses = levels.contains(ContentLevel::stunde) && tables.intersects(statusTables);
    r.siblings = tables.contains(contentTable(opened));
    r.siblingCounts = tables.intersects(countedTables(opened));
    return r;
}

QVariantMap curriculumCardData(const SheetCurriculum& card) {
    const auto& l10n = AppLocalizations::of();
    const CurriculumPlan& plan = card.curriculum.plan;
    QVariantMap out{{QStringLiteral("stateLine"), l10n.curriculumFor(card.curriculum.state.label(), card.grade)}};
    const LevelTerm term = areaTermOf(plan);
    out.insert(QStringLiteral("createTooltip"), l10n.curriculumCreate(term.singular));
    if (!card.area) {
        QVariantList areas, crossCutting;
        int covered = 0, total = 0;
        for (const CurriculumArea& a : plan.areasAt(card.grade)) {
            if (a.crossCutting) {
                crossCutting << QVariantMap{{QStringLiteral("title"), a.title}};
                continue;
            }
            ++total;
            bool isCovered = false;
            for (const QString& t : card.existing) isCovered = isCovered || coversArea(t, a);
            covered += isCovered ? 1 : 0;
            areas << QVariantMap{{QStringLiteral("title"), a.title}, {QStringLiteral("covered"), isCovered},
                                 {QStringLiteral("creatable"), card.creates && !isCovered}};
        }
        out.insert(QStringLiteral("mode"), QStringLiteral("areas"));
        out.insert(QStringLiteral("heading"), l10n.curriculumCovered(term.dativePlural(), covered, total));
        out.insert(QStringLiteral("areas"), areas);
        out.insert(QStringLiteral("crossCutting"), crossCutting);
        return out;
    }
    const CurriculumArea& area = *card.area;
    QStringList points;
    bool titled = false;
    for (const auto& p : area.parts) titled = titled || !p.title.isEmpty();
    if (titled) {
        for (const auto& p : area.parts)
            if (!p.title.isEmpty()) points << QStringLiteral("· ") + p.title;
    } else {
        for (const auto& p : area.parts)
            for (int i = 0; i < p.contents.size() && i < 4; ++i) points << QStringLiteral("· ") + p.contents[i];
    }
    const auto partTerm = partTermOf(plan);
    out.insert(QStringLiteral("mode"), QStringLiteral("parts"));
    out.insert(QStringLiteral("areaTitle"), area.title);
    out.insert(QStringLiteral("partLabel"), titled && partTerm ? partTerm->plural : QString());
    out.insert(QStringLiteral("points"), points);
    return out;
}

namespace {

// The line model's roles: a line's texts and flags as plain values (a delegate takes each as a typed property;
// the node goes to QML only when the line is tapped or its menu used).
const QStringList& lineRoles() {
    static const QStringList roles{QStringLiteral("key"),   QStringLiteral("number"),    QStringLiteral("level"),
                                   QStringLiteral("title"), QStringLiteral("count"),     QStringLiteral("lesson"),
                                   QStringLiteral("taught"), QStringLiteral("placement"), QStringLiteral("placed"),
                                   QStringLiteral("chip"),  QStringLiteral("chipDone"),  QStringLiteral("dimmed"),
                                   QStringLiteral("spare")};
    return roles;
}

}  // namespace

ContentsSheetModel::ContentsSheetModel(QObject* parent)
    : QObject(parent), lineModel_(new KeyedListModel(lineRoles(), this)) {}

// The rows first: QML bindings on linesChanged run before any connected slot.
// A row's key stays with its node while the node is shown, so a reload or a reorder keeps the line items.
// The first lines of another node take the keys the rows at their places had: their line items show the
// new lines instead of being made anew.
void ContentsSheetModel::updateLines() {
    if (!data_) return;  // nothing shown yet: the line items wait for the node's read
    rows_.clear();
    madeBefore_ = std::exchange(made_, {});
    lineKeys_.clear();
    // A node added on a reload takes a spare line item before a new one is made.
    QStringList spareKeys;
    if (reuseKeys_.isEmpty())
        for (const QVariantMap& row : lineModel_->rows())
            if (row.value(QStringLiteral("spare")).toBool()) spareKeys << row.value(QStringLiteral("key")).toString();
    QHash<QString, QString> keys;
    const QList<ContentEntry>& entries = std::as_const(data_->entries);
    keys.reserve(entries.size());
    lineKeys_.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const QString& id = entries[i].node.id;
        QString key = keyOf_.value(id);
        if (key.isEmpty()) {
            if (i < reuseKeys_.size())
                key = reuseKeys_[i];
            else if (!spareKeys.isEmpty())
                key = spareKeys.takeFirst();
            else
                key = QString::number(++lastKey_);
        }
        keys.insert(id, key);
        lineKeys_ << key;
    }
    keyOf_ = std::move(keys);
    reuseKeys_.clear();
    // A fresh sheet makes the lines in view first; the view asks for the rest once they show.
    if (fresh_ && madeLimit_ < 0 && firstLines_ > 0 && lineKeys_.size() > firstLines_) {
        madeLimit_ = firstLines_;
        emit linesPendingChanged();
    }
    fresh_ = false;
    showRows();
    emit linesChanged();
}

// The rows are made as the model lists them: a long node's lines below the view cost nothing until then.
// A node with fewer lines keeps the line items the one before had beyond them, hidden, so that a longer
// node shown next takes them instead of making its lines anew: those in view with the sheet, and the rest in
// the frames after (a long Sequenz left and opened again made its hundred lines again, and freed them).
void ContentsSheetModel::showRows() {
    const int limit = madeLimit_ < 0 ? int(lineKeys_.size()) : std::min(madeLimit_, int(lineKeys_.size()));
    if (rows_.size() < limit) {
        rows_.reserve(limit);
        const DateTime now = container_->read(clockProvider)();
        const auto& clip = container_->read(contentClipboardProvider)->clip();
        // A reload makes again only the rows of lines that changed: the others keep their maps, which the
        // list model then sees unchanged at a glance (a write to one line of a long Sequenz made them all).
        for (int i = int(rows_.size()); i < limit; ++i) {
            const QString& key = lineKeys_[i];
            LineInputs inputs = lineInputs(i, now, clip);
            const auto before = madeBefore_.constFind(key);
            QVariantMap row;
            if (before != madeBefore_.cend() && before->inputs == inputs) {
                row = before->row;
            } else {
                row = lineMaps(false, i, i + 1).value(0);
                row.insert(QStringLiteral("key"), key);
                row.insert(QStringLiteral("spare"), false);
            }
            made_.insert(key, {row, std::move(inputs)});
            rows_ << row;
        }
    }
    if (madeLimit_ < 0 || rows_.size() >= lineKeys_.size()) madeBefore_.clear();
    QList<QVariantMap> shown = rows_;
    {
        QSet<QString> used;
        for (const QVariantMap& row : std::as_const(rows_)) used.insert(row.value(QStringLiteral("key")).toString());
        for (const QVariantMap& row : lineModel_->rows()) {
            const QString key = row.value(QStringLiteral("key")).toString();
            if (used.contains(key)) continue;
            used.insert(key);
            if (row.value(QStringLiteral("spare")).toBool()) {
                shown << row;  // shared, not copied: the model sees it unchanged at a glance
                continue;
            }
            QVariantMap spare = row;
            spare.insert(QStringLiteral("spare"), true);
            shown << spare;
        }
    }
    lineModel_->setRows(shown);
}

void ContentsSheetModel::makeMoreLines(int upTo) {
    if (madeLimit_ < 0) return;
    if (upTo < 0 || upTo >= lineKeys_.size())
        madeLimit_ = -1;
    else if (upTo > madeLimit_)
        madeLimit_ = upTo;
    else
        return;
    showRows();
    if (madeLimit_ < 0) emit linesPendingChanged();
}

ContentsSheetModel::~ContentsSheetModel() {
    for (const auto& c : connections_) disconnect(c);
}

void ContentsSheetModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void ContentsSheetModel::componentComplete() { load(); }

void ContentsSheetModel::attach(state::ProviderContainer& container) {
    if (container_) return;
    container_ = &container;
    // A write shows at once: the sheet reloads unless a load is under way, and then once more when it has
    // landed. The change tick after a burst reloads only when a write came after the last load started.
    // Only the parts the written tables feed are read again.
    connections_ << connect(container.read(databaseProvider).get(), &sql::Database::tablesChanged, this,
                            [this](const QSet<QString>& tables) {
                                if (!tables.intersects(contentChangeTables())) return;
                                unread_.tables.unite(tables);
                                if (!loading_) reload();
                            });
    changes_ = container.listen<AsyncValue<int>>(contentChangesProvider, [this](const AsyncValue<int>& v) {
        if (!v.hasValue()) return;
        if (!data_) load();
        else if (!unread_.empty()) reload();
    });
    // Material ticks do not tick the content changes: the chips follow material writes on their own.
    materialWrites_ = std::make_unique<TableChangeCounter>(
        *container.read(databaseProvider), QSet<QString>{QStringLiteral("material_items")},
        container.read(contentChangesTimerProvider)(), [this](int) {
            unread_.tables.insert(QStringLiteral("material_items"));
            if (!loading_) reload();
        });
    auto clipboard = container.read(contentClipboardProvider);
    connections_ << connect(clipboard.get(), &ContentClipboard::changed, this, [this] {
        emit clipChanged();
        updateLines();
    });
    connections_ << connect(container.read(stateCurriculumProvider).get(), &StateCurriculum::changed, this,
                            [this] { refreshCurriculum(); });
}

void ContentsSheetModel::setPage(LessonsPageModel* page) {
    if (page_ == page || !page) return;
    page_ = page;
    const SheetPlace at = placeOf(*page);
    if (!at.opened.node.id.isEmpty()) opened_ = at.opened;
    parentId_ = at.parentId;
    grade_ = at.grade;
    lastGeneration_ = page->generation();
    connections_ << connect(page, &LessonsPageModel::generationChanged, this, [this] {
        if (!page_ || page_->generation() == lastGeneration_) return;
        lastGeneration_ = page_->generation();
        load();  // same node: the shown lines stay until the new load applies
    });
    connections_ << connect(page, &LessonsPageModel::pathChanged, this, &ContentsSheetModel::retarget);
    connections_ << connect(page, &LessonsPageModel::termChanged, this, [this] {
        refreshLabels();
        refreshCurriculum();
    });
    emit pageChanged();
    refreshLabels();
    refreshCurriculum();
}

// The sheet stays when the path leads to another node: it shows that node from its read on, and until then
// nothing of the node before.
void ContentsSheetModel::retarget() {
    if (!page_) return;
    const SheetPlace at = placeOf(*page_);
    if (at.opened.level == opened_.level && at.opened.node.id == opened_.node.id && at.parentId == parentId_ &&
        at.grade == grade_) {
        if (!at.opened.node.id.isEmpty()) opened_ = at.opened;  // a new title or colour of the same node
        emit pageChanged();
        return;
    }
    opened_ = at.opened;
    parentId_ = at.parentId;
    grade_ = at.grade;
    ++token_;  // a load under way was for the node before
    loading_ = false;
    unread_ = {};
    reading_ = {};
    reloadAfterDrop_ = false;
    data_.reset();
    loadError_.clear();
    reuseKeys_.clear();
    for (const QVariantMap& row : lineModel_->rows()) reuseKeys_ << row.value(QStringLiteral("key")).toString();
    keyOf_.clear();
    rows_.clear();
    made_.clear();
    madeBefore_.clear();
    lineKeys_.clear();
    fresh_ = true;
    const bool pending = linesPending();
    madeLimit_ = -1;
    emit retargeted();
    emit pageChanged();
    refreshLabels();
    if (pending) emit linesPendingChanged();
    if (opened_.node.id.isEmpty() || !container_) {
        // Hidden behind the binder: the line items of a screenful stay for the next node, no more.
        if (lineModel_->count() > firstLines_) lineModel_->setRows(lineModel_->rows().mid(0, firstLines_));
        emit dataChanged();
        emit linesChanged();
        return;
    }
    // The read the path change started is mostly done within a few milliseconds. Waiting for it here
    // shows the node in the next frame; not waiting would draw a frame of an empty sheet first, which
    // takes longer than the wait. A read that takes longer goes on behind the empty sheet.
    auto& prefetched = container_->read(sheetPrefetchProvider)->pending;
    if (prefetched && prefetched->is(opened_, parentId_, grade_)) {
        const QFuture<SheetData> read = prefetched->future;
        QElapsedTimer waited;
        waited.start();
        while (!read.isFinished() && waited.elapsed() < 12) QThread::usleep(100);
        if (read.isFinished()) {
            prefetched.reset();
            try {
                apply(read.result());
                return;
            } catch (...) {
                // read again below, as a load that fails says
            }
        }
    }
    emit dataChanged();
    emit linesChanged();
    load();
}

LevelTerm ContentsSheetModel::term() const { return page_ ? page_->areaTerm() : areaTermFor(std::nullopt, QString()); }

QString ContentsSheetModel::listed() const { return library::listedLabel(opened_.level, term()); }
QString ContentsSheetModel::moreLabel() const { return library::moreLabel(opened_.level, term()); }

void ContentsSheetModel::refreshLabels() {
    emit labelsChanged();
    if (opened_.node.id.isEmpty()) return;  // hidden behind the binder: the buttons stay for the next node
    QVariantList out;
    for (ContentLevel l : library::sheetLevels(opened_.level))
        out << QVariantMap{{QStringLiteral("level"), contentLevelName(l)}, {QStringLiteral("label"), library::addLabel(l, term())}};
    if (out == addButtons_) return;
    addButtons_ = out;
    emit addButtonsChanged();
}

QVariantList ContentsSheetModel::lines() const {
    QVariantList out;
    for (const QVariantMap& line : lineMaps(true)) out << line;
    return out;
}

QList<QVariantMap> ContentsSheetModel::lineMaps(bool withNode, int from, int to) const {
    QList<QVariantMap> out;
    if (!data_ || !container_) return out;
    const DateTime now = container_->read(clockProvider)();
    const auto& clip = container_->read(contentClipboardProvider)->clip();
    const auto& l10n = AppLocalizations::of();
    if (to < 0 || to > data_->entries.size()) to = int(data_->entries.size());
    for (int i = std::max(0, from); i < to; ++i) {
        const ContentEntry& e = data_->entries[i];
        const bool lesson = e.level == ContentLevel::stunde;
        const bool unitInSequence = sequenz() && e.level == ContentLevel::einheit;
        const int count = data_->counts.value(e.node.id);
        QVariantMap line{{QStringLiteral("number"), i + 1},
                         {QStringLiteral("level"), contentLevelName(e.level)},
                         {QStringLiteral("title"), shownTitle(e.node.title)},
                         {QStringLiteral("lesson"), lesson},
                         {QStringLiteral("count"), unitInSequence ? l10n.contentLessonCount(count) : QString::number(count)},
                         {QStringLiteral("dimmed"), clip && clip->cut && clip->node.id == e.node.id}};
        // Every line has every key: the line delegates take them as typed properties.
        const auto m = lesson ? library::lessonMargin(data_->statuses.value(e.node.id), now) : library::LessonMargin{};
        line.insert(QStringLiteral("taught"), m.taught);
        line.insert(QStringLiteral("placement"), m.placement);
        line.insert(QStringLiteral("placed"), m.placed);
        line.insert(QStringLiteral("chip"), m.chip);
        line.insert(QStringLiteral("chipDone"), m.chipDone);
        if (withNode) {
            line.insert(QStringLiteral("id"), e.node.id);
            line.insert(QStringLiteral("node"), nodeToVariant(e.node));
        }
        out << line;
    }
    return out;
}

ContentsSheetModel::LineInputs ContentsSheetModel::lineInputs(int i, const DateTime& now,
                                                              const std::optional<ContentClip>& clip) const {
    const ContentEntry& e = data_->entries[i];
    LineInputs in;
    in.number = i + 1;
    in.level = e.level;
    in.title = e.node.title;
    in.count = data_->counts.value(e.node.id);
    in.dimmed = clip && clip->cut && clip->node.id == e.node.id;
    if (e.level == ContentLevel::stunde) {
        in.status = data_->statuses.value(e.node.id);
        in.taught = in.status.taughtBy(now);
    }
    return in;
}

QVariant ContentsSheetModel::nodeAt(int index) const {
    if (!data_ || index < 0 || index >= data_->entries.size()) return {};
    return nodeToVariant(data_->entries[index].node);
}

bool ContentsSheetModel::pasteOffered() const {
    if (!container_) return false;
    return library::pasteOffered(container_->read(contentClipboardProvider)->clip(), library::sheetLevels(opened_.level),
                                 opened_.node.id);
}

QString ContentsSheetModel::pasteLabel() const {
    if (!container_) return {};
    const auto& clip = container_->read(contentClipboardProvider)->clip();
    return clip ? AppLocalizations::of().contentPasteHere(shownTitle(clip->node.title)) : QString();
}

QString ContentsSheetModel::plannedNote() const {
    if (!data_ || opened_.level != ContentLevel::einheit) return {};
    int planned = 0, total = 0;
    for (const auto& e : data_->entries) {
        if (e.level != ContentLevel::stunde) continue;
        ++total;
        if (data_->statuses.value(e.node.id).placement) ++planned;
    }
    return total > 0 ? AppLocalizations::of().contentPlannedOfTotal(planned, total) : QString();
}

void ContentsSheetModel::refreshSiblings() {
    QVariantList out;
    if (data_ && data_->siblings.size() > 1)
        for (const auto& s : data_->siblings)
            out << QVariantMap{{QStringLiteral("node"), nodeToVariant(s)},
                               {QStringLiteral("title"), shownTitle(s.title)},
                               {QStringLiteral("count"), data_->siblingCounts.value(s.id)},
                               {QStringLiteral("current"), s.id == opened_.node.id}};
    if (out == siblings_) return;
    siblings_ = out;
    emit siblingsChanged();
}

std::optional<SheetCurriculum> ContentsSheetModel::card() const {
    if (!container_ || !page_) return std::nullopt;
    const auto subject = curriculumIn(container_->read(stateCurriculumProvider)->current(), grade_, page_->subjectTitle());
    return sheetCurriculum(subject, grade_, opened_.level, opened_.node.title,
                           data_ ? data_->entries : QList<ContentEntry>());
}

void ContentsSheetModel::refreshCurriculum() {
    const auto c = card();
    QVariantMap next = c ? curriculumCardData(*c) : QVariantMap();
    if (next == curriculum_) return;
    curriculum_ = std::move(next);
    emit curriculumChanged();
}

QVariantMap ContentsSheetModel::areaDialog(const QString& title) const {
    const auto c = card();
    if (!c) return {};
    for (const CurriculumArea& a : c->curriculum.plan.areasAt(c->grade)) {
        if (a.title != title) continue;
        QVariantList parts;
        for (const auto& p : a.parts) {
            QStringList scope;
            if (!p.scope.isEmpty()) scope << p.scope;
            if (!p.time.isEmpty()) scope << QStringLiteral("Zeitrichtwert: ") + p.time;
            parts << QVariantMap{{QStringLiteral("title"), p.title},
                                 {QStringLiteral("scopeLine"), scope.join(QStringLiteral(" · "))},
                                 {QStringLiteral("verified"), p.verified},
                                 {QStringLiteral("contents"), p.contents}};
        }
        bool covered = false;
        for (const QString& t : c->existing) covered = covered || coversArea(t, a);
        return {{QStringLiteral("title"), a.title},
                {QStringLiteral("planName"), c->curriculum.plan.name},
                {QStringLiteral("parts"), parts},
                {QStringLiteral("source"), sourceOf(a.sourceIn(c->curriculum.plan))},
                {QStringLiteral("creatable"), c->creates && !a.crossCutting && !covered},
                {QStringLiteral("createLabel"), AppLocalizations::of().curriculumCreate(areaTermOf(c->curriculum.plan).singular)}};
    }
    return {};
}

void ContentsSheetModel::setDragging(bool dragging) {
    if (dragging_ == dragging) return;
    dragging_ = dragging;
    emit draggingChanged();
    if (!dragging_ && reloadAfterDrop_) {
        reloadAfterDrop_ = false;
        load();
    }
}

void ContentsSheetModel::load() {
    unread_.all = true;
    reload();
}

void ContentsSheetModel::reload() {
    if (!container_ || !page_ || opened_.node.id.isEmpty()) return;
    if (dragging_) {
        reloadAfterDrop_ = true;
        return;
    }
    // A load under way is dropped for this one (a later load wins), so this one reads for its tables too.
    reading_.tables.unite(unread_.tables);
    reading_.all = reading_.all || unread_.all || !data_;
    unread_ = {};
    const SheetReads reads = reading_.all ? SheetReads{} : sheetReadsAfter(opened_.level, reading_.tables);
    if (!reads.any()) {  // nothing shown comes from what was written
        if (!loading_) reading_ = {};
        return;
    }
    const quint64 token = ++token_;
    loading_ = true;
    // A fresh sheet takes the read its path change started, when it is for this sheet.
    QFuture<SheetData> read;
    auto& prefetched = container_->read(sheetPrefetchProvider)->pending;
    if (!data_ && prefetched && prefetched->is(opened_, parentId_, grade_))
        read = prefetched->future;
    else
        read = readSheet(*container_, {opened_, parentId_, grade_}, reads, data_ ? *data_ : SheetData{});
    if (!data_) prefetched.reset();
    sql::deliver(read, this, [this, token](QFuture<SheetData> f) {
        if (token != token_) return;  // a later load wins
        loading_ = false;
        const Unread covered = std::exchange(reading_, {});
        try {
            apply(f.result());
        } catch (...) {
            // What it read for stays unread: the next change reads it again.
            unread_.tables.unite(covered.tables);
            unread_.all = unread_.all || covered.all;
            // Before the first load the teacher sees why; later failures keep what is shown.
            if (!data_) {
                loadError_ = QStringLiteral("Nicht geladen: ") + library::failureText(std::current_exception());
                emit dataChanged();
            }
            return;
        }
        if (!unread_.empty()) reload();  // written while this load ran
    });
}

void ContentsSheetModel::apply(SheetData data) {
    if (dragging_) {  // the drop decides first; the reload follows it
        unread_.all = true;
        reloadAfterDrop_ = true;
        return;
    }
    // The parts not read stay as shown (a line moved meanwhile keeps its place).
    if (data_) {
        if (!data.read.entries) data.entries = data_->entries;
        if (!data.read.counts) data.counts = data_->counts;
        if (!data.read.statuses) data.statuses = data_->statuses;
        if (!data.read.siblings) data.siblings = data_->siblings;
        if (!data.read.siblingCounts) data.siblingCounts = data_->siblingCounts;
    }
    data_ = std::move(data);
    loadError_.clear();
    emit dataChanged();
    updateLines();
    refreshSiblings();
    refreshCurriculum();
}

void ContentsSheetModel::moveLine(const QString& id, int to) {
    if (!data_ || !page_) return;
    int from = -1;
    for (int i = 0; i < data_->entries.size(); ++i)
        if (data_->entries[i].node.id == id) from = i;
    if (from < 0 || from == to) return;
    data_->entries = library::reordered(data_->entries, from, to);
    updateLines();
    QVariantList entries;
    for (const auto& e : data_->entries) entries << library::entryToVariant(e);
    page_->reorder(entries);
}
