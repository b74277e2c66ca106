/*
 * Keeps the path of opened content nodes and the chosen grade, and runs the writes that QML asks
 * for. Navigation changes path_ or stufe_ first and then calls pathMoved, which starts the next
 * sheet's read before it announces the change. Writes start in the content repository and come
 * back through runWrite: a success usually raises the generation so that the views read again, and
 * a failure ends in a message and a raised generation. Until attach has set the container, writes
 * and clip getters return without doing anything. Names, levels and nodes arrive from QML as
 * strings and variants and are converted before use; an unknown level name ends the call.
 */
#include "ui/features/lessons/view_models/lessons_page_model.h"

#include "ui/features/lessons/view_models/contents_sheet_model.h"

#include "data/repositories/settings_repository.h"
#include "l10n/app_localizations.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/features/lessons/view_models/content_clipboard.h"
#include "ui/features/lessons/view_models/content_variant.h"
#include "ui/features/lessons/view_models/state_curriculum.h"

#include <QTimer>

#include <QJSEngine>
#include <QPointer>

using library::entryToVariant;
using library::levelFromName;
using library::nodeFromVariant;
using library::nodeToVariant;

LessonsPageModel::LessonsPageModel(QObject* parent) : QObject(parent) {}

LessonsPageModel::~LessonsPageModel() {
    // Cuts the clipboard and curriculum signals while the members still exist; QObject's own
    // destructor would do it only after they are gone.
    for (const auto& c : connections_) disconnect(c);
}

void LessonsPageModel::classBegin() {
    // classBegin runs before QML sets the properties, so the first bindings already find the
    // container.
    if (auto* c = AppScope::of(this)) attach(*c);
    // The model listens to its own signal, so a method only emits message to reach the snack bar.
    // The controller is looked up for each message, not kept from the start.
    connect(this, &LessonsPageModel::message, this, [this](const QString& text, int durationMs) {
        if (auto* messenger = SnackBarController::of(this)) messenger->replaceCurrent({text, {}, {}, durationMs});
    });
}

void LessonsPageModel::attach(state::ProviderContainer& container) {
    // A second attach would connect the signals again and emit each change twice, so only the
    // first container counts.
    if (container_) return;
    container_ = &container;
    auto clipboard = container.read(contentClipboardProvider);
    connections_ << connect(clipboard.get(), &ContentClipboard::changed, this, &LessonsPageModel::clipChanged);
    // The term, the suggestions and the card follow the state's curriculum once it arrives.
    auto curriculum = container.read(stateCurriculumProvider);
    connections_ << connect(curriculum.get(), &StateCurriculum::changed, this, &LessonsPageModel::termChanged);
}

// The read of the sheet the path now leads to starts before QML makes that sheet.
void LessonsPageModel::pathMoved() {
    // Callers must have changed path_ or stufe_ before this point, since the prefetch reads the
    // page as it is now. It comes before pathChanged because bindings react within that emit and
    // may make the sheet at once.
    if (container_) prefetchSheet(*container_, *this);
    emit pathChanged();
}

QVariantList LessonsPageModel::path() const {
    QVariantList out;
    for (const auto& e : path_) out << entryToVariant(e);
    return out;
}

std::optional<int> LessonsPageModel::gradeHandedOn() const {
    // Grade 0 is a choice in stufe_ but counts as no grade for everything handed on: 7 gives 7,
    // while 0 and an unset grade both give none.
    if (!stufe_ || *stufe_ == 0) return std::nullopt;
    return stufe_;
}

QVariantList LessonsPageModel::crumbs() const {
    QVariantList out;
    // The index is the one cutPath understands. A path of Fach and Lernbereich gives four crumbs
    // with the indexes -1, -1, 0 and 1; cutPath(-1) keeps no entry and so empties the path.
    const auto crumb = [&](const QString& label, int index) {
        out << QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("index"), index}};
    };
    crumb(QStringLiteral("Unterricht"), -1);
    crumb(library::stufeLabel(stufe_.value_or(0)), -1);
    for (int i = 0; i < path_.size(); ++i) crumb(library::shownTitle(path_[i].node.title), i);
    return out;
}

QString LessonsPageModel::topLevel() const { return path_.isEmpty() ? QString() : contentLevelName(path_.last().level); }
QVariantMap LessonsPageModel::topNode() const { return path_.isEmpty() ? QVariantMap() : nodeToVariant(path_.last().node); }

QString LessonsPageModel::childLevel() const {
    if (path_.isEmpty()) return {};
    const auto child = library::childLevelOf(path_.last().level);
    return child ? contentLevelName(*child) : QString();
}

// openSubject puts the Fach first and cutPath shortens only from the end, so the first entry stays
// the subject however deep the path goes.
QString LessonsPageModel::subjectId() const { return path_.isEmpty() ? QString() : path_.first().node.id; }
QString LessonsPageModel::subjectTitle() const { return path_.isEmpty() ? QString() : path_.first().node.title; }

QVariant LessonsPageModel::subjectColor() const {
    // A null variant reaches QML as null, where an invalid one would be undefined.
    if (path_.isEmpty() || !path_.first().node.color) return QVariant::fromValue(nullptr);
    return double(*path_.first().node.color);
}

// The term depends on the state's label and the subject's title, not on the grade. Whatever
// changes one of the two has to emit termChanged.
LevelTerm LessonsPageModel::areaTerm() const {
    if (path_.isEmpty() || !container_) return areaTermFor(std::nullopt, QString());
    return library::areaTermOfState(container_->read(stateCurriculumProvider)->stateLabel(), path_.first().node.title);
}

bool LessonsPageModel::hasClip() const { return container_ && container_->read(contentClipboardProvider)->clip(); }

bool LessonsPageModel::clipCut() const {
    if (!container_) return false;
    const auto& clip = container_->read(contentClipboardProvider)->clip();
    return clip && clip->cut;
}

QString LessonsPageModel::clipTitle() const {
    if (!container_) return {};
    const auto& clip = container_->read(contentClipboardProvider)->clip();
    return clip ? library::clipStripTitle(*clip) : QString();
}

QString LessonsPageModel::clipHint() const {
    if (!container_) return {};
    const auto& clip = container_->read(contentClipboardProvider)->clip();
    return clip ? library::clipStripHint(clip->level, areaTerm()) : QString();
}

// The number only counts up, so a reader that remembers the last value it saw can tell that it has
// to read again.
void LessonsPageModel::raiseGeneration() {
    ++generation_;
    emit generationChanged();
}

void LessonsPageModel::fail(std::exception_ptr error, const QString& prefix) {
    emit message(prefix + library::failureText(error), 4000);
    raiseGeneration();  // shows the stored state again (also undoes a shown reorder)
}

namespace {
using Failed = std::function<void(std::exception_ptr)>;

// done runs outside the try, so an exception thrown by it is not taken for a failed write. Callers
// name T themselves, as in runWrite<QString>, because it cannot be deduced from a lambda passed as
// a std::function.
template <class T>
void runWrite(LessonsPageModel* model, QFuture<T> future, std::function<void(const T&)> done, Failed failed) {
    sql::deliver(future, model, [done = std::move(done), failed = std::move(failed)](QFuture<T> f) {
        std::optional<T> value;
        try {
            value = f.result();
        } catch (...) {
            failed(std::current_exception());
            return;
        }
        if (done) done(*value);
    });
}

// A void future has no value to take; waitForFinished is what throws the stored exception again.
// An empty done is allowed and skipped, as reorder does.
void runWrite(LessonsPageModel* model, QFuture<void> future, std::function<void()> done, Failed failed) {
    sql::deliver(future, model, [done = std::move(done), failed = std::move(failed)](QFuture<void> f) {
        try {
            f.waitForFinished();
        } catch (...) {
            failed(std::current_exception());
            return;
        }
        if (done) done();
    });
}
}  // namespace

// ---- Navigation

void LessonsPageModel::open(const QString& level, const QVariant& node) {
    // A Stunde never joins the path: it opens as a route of its own, and the sheet beneath stays
    // where it was. The other levels are appended and become the opened node.
    const auto l = levelFromName(level);
    if (!l || !container_) return;
    const ContentNode n = nodeFromVariant(node);
    if (*l == ContentLevel::stunde) {
        const QFuture<void> closed = container_->read(routerProvider)->push(DetailRoute::preparedLesson(n.id));
        // The lesson editor may have changed the lesson: show it again when its page goes.
        sql::deliver(closed, this, [this](QFuture<void>) { raiseGeneration(); });
        return;
    }
    path_ << ContentEntry{*l, n};
    pathMoved();
    emit termChanged();
}

void LessonsPageModel::openSubject(int grade, const QVariant& subject) {
    // Replaces the whole path, not just its end. Grade and path are both set before pathMoved, so
    // the prefetch never sees a new grade with the old subject.
    stufe_ = grade;
    path_ = {ContentEntry{ContentLevel::fach, nodeFromVariant(subject)}};
    pathMoved();
    emit termChanged();
}

void LessonsPageModel::chooseStufe(int grade) {
    // An unset grade equals no number, so even a first choice of 0 gets through. The path is kept,
    // and termChanged is not needed because areaTerm does not read the grade.
    if (stufe_ == grade) return;
    stufe_ = grade;
    pathMoved();
}

// With three entries this is cutPath(1), which keeps two. With an empty path it is cutPath(-2),
// which keeps 0 of 0 and returns without a signal.
void LessonsPageModel::back() { cutPath(int(path_.size()) - 2); }

void LessonsPageModel::cutPath(int index) {
    // index names the last entry to keep. With three entries, index 0 keeps one, while index 2 or
    // more would keep them all and returns before any signal.
    const int keep = std::max(0, index + 1);
    if (keep >= path_.size()) return;
    path_.resize(keep);
    pathMoved();
    emit termChanged();
}

void LessonsPageModel::switchSibling(const QVariant& node) {
    if (path_.isEmpty()) return;
    // Only the node is exchanged; the level stays, as siblings share it.
    path_.last().node = nodeFromVariant(node);
    pathMoved();
    // With one entry the exchanged node is the Fach itself, on which the term depends. Deeper down
    // the subject stays the same.
    if (path_.size() == 1) emit termChanged();
}

void LessonsPageModel::openSequenceDocument(const QString& sequenzId) {
    if (container_ && !sequenzId.isEmpty()) container_->read(routerProvider)->push(DetailRoute::sequenceDocument(sequenzId));
}

// ---- Writes

void LessonsPageModel::addNode(const QString& level, const QString& parentId, const QString& parentLevel,
                               const QString& name) {
    const auto l = levelFromName(level);
    // A name that is empty after cleaning writes nothing and shows no message.
    const QString title = library::cleanName(name);
    if (!l || title.isEmpty() || !container_) return;
    ContentRepository::NewNode node;
    node.parentId = parentId;
    node.parentLevel = levelFromName(parentLevel);
    runWrite<QString>(
        this, container_->read(contentRepositoryProvider)->add(*l, title, node), [this](const QString&) { raiseGeneration(); },
        [this](std::exception_ptr e) { fail(e); });
}

void LessonsPageModel::addFach(int grade, const QString& name, const QVariant& color) {
    const QString title = library::cleanName(name);
    if (title.isEmpty() || !container_) return;
    ContentRepository::NewNode node;
    // Grade 0 or less leaves the stufe unset, matching gradeHandedOn, where 0 means no grade.
    if (grade > 0) node.stufe = grade;
    if (color.isValid() && !color.isNull()) node.color = qint64(color.toDouble());
    runWrite<QString>(
        this, container_->read(contentRepositoryProvider)->add(ContentLevel::fach, title, node),
        [this](const QString&) { raiseGeneration(); }, [this](std::exception_ptr e) { fail(e); });
}

void LessonsPageModel::createArea(const QString& title) {
    if (path_.isEmpty() || !container_ || title.isEmpty()) return;
    // One press, one Lernbereich: a second press while the first write runs does nothing.
    if (creating_.contains(title)) return;
    // Marked before the write starts and kept by title, so different areas can be created side by
    // side while the same one cannot.
    creating_.insert(title);
    emit busyChanged();
    ContentRepository::NewNode node;
    // The parent is the Fach at the front of the path, even when a deeper node is open.
    node.parentId = path_.first().node.id;
    node.parentLevel = ContentLevel::fach;
    // Has to run on success and on failure alike; a title left in creating_ would block createArea
    // for it as long as the model lives.
    const auto settle = [this, title] {
        creating_.remove(title);
        emit busyChanged();
    };
    runWrite<QString>(
        this, container_->read(contentRepositoryProvider)->add(ContentLevel::lernbereich, title, node),
        [this, settle](const QString&) {
            settle();
            raiseGeneration();
        },
        [this, settle](std::exception_ptr e) {
            settle();
            fail(e);
        });
}

void LessonsPageModel::paste(const QString& targetId, const QString& targetLevel) {
    const auto target = levelFromName(targetLevel);
    if (!target || !container_ || pasting_) return;
    auto clipboard = container_->read(contentClipboardProvider);
    const auto clip = clipboard->clip();
    if (!clip) return;
    // One paste at a time, whatever the target. Both outcomes go through settled, which lifts the
    // block again.
    pasting_ = true;
    emit busyChanged();
    const auto repository = container_->read(contentRepositoryProvider);
    const auto settled = [this] {
        pasting_ = false;
        emit busyChanged();
    };
    // The type inside an exception_ptr shows only by throwing it again. A ContentEditError brings
    // its own text; anything else takes the general way through fail.
    const auto failed = [this, settled](std::exception_ptr e) {
        settled();
        try {
            std::rethrow_exception(e);
        } catch (const ContentEditError& error) {
            // The repository's own German message, word for word; the clip stays.
            emit message(error.message(), 4000);
            raiseGeneration();
        } catch (...) {
            fail(std::current_exception());
        }
    };
    const auto pasted = [this, settled] {
        settled();
        raiseGeneration();
        emit message(QStringLiteral("Eingefügt"), 4000);
    };
    // A cut clip is used up by a successful move, while a copied one stays and can be pasted again
    // elsewhere.
    if (clip->cut) {
        const QString movedId = clip->node.id;
        // Held weakly, so a running move does not keep the clipboard alive; if it is gone by then,
        // there is nothing to clear.
        std::weak_ptr<ContentClipboard> weak = clipboard;
        runWrite(
            this, repository->moveNode(clip->node.id, clip->level, targetId, *target),
            [pasted, weak, movedId] {
                // Only the clip that was moved goes; a new one taken meanwhile stays.
                if (auto c = weak.lock(); c && c->clip() && c->clip()->node.id == movedId && c->clip()->cut) c->clear();
                // Comes after the clearing, so views that read again on the raised generation no
                // longer find the moved clip.
                pasted();
            },
            failed);
    } else {
        runWrite<QString>(
            this, repository->copyNode(clip->node.id, clip->level, targetId, *target), [pasted](const QString&) { pasted(); },
            failed);
    }
}

void LessonsPageModel::hold(const QString& level, const QVariant& node, const QString& parentId, bool cut) {
    const auto l = levelFromName(level);
    if (!l || !container_) return;
    // Holding a cut clip moves nothing yet; the node is moved only when paste runs.
    container_->read(contentClipboardProvider)->hold(ContentClip{*l, nodeFromVariant(node), parentId, cut});
}

void LessonsPageModel::clearClip() {
    if (container_) container_->read(contentClipboardProvider)->clear();
}

// Searches the whole path, so renaming or recolouring an opened node's ancestor reaches the crumbs
// too. Title and colour are both taken from the given node, so callers pass the full node and not
// just the field they wrote. A changed entry loses its stufen, so nothing may rely on them there.
void LessonsPageModel::replaceOnPath(const ContentNode& node) {
    bool changed = false;
    for (auto& e : path_) {
        if (e.node.id != node.id) continue;
        e.node.title = node.title;
        e.node.color = node.color;
        e.node.stufen.clear();
        changed = true;
    }
    // A node that is not on the path, such as a listed line, causes no signal and no prefetch.
    if (changed) {
        pathMoved();
        emit termChanged();
    }
}

void LessonsPageModel::rename(const QString& level, const QVariant& node, const QString& name) {
    const auto l = levelFromName(level);
    const QString title = library::cleanName(name);
    if (!l || title.isEmpty() || !container_) return;  // a blank name keeps the title
    ContentNode renamed = nodeFromVariant(node);
    renamed.title = title;
    // Only the title is set in this write.
    ContentRepository::Write w;
    w.title = title;
    runWrite(
        this, container_->read(contentRepositoryProvider)->_write(renamed.id, *l, w),
        [this, renamed] {
            // The path changes only after the write has succeeded, so a failed rename leaves the
            // crumbs as they were.
            replaceOnPath(renamed);
            raiseGeneration();
        },
        [this](std::exception_ptr e) { fail(e); });
}

void LessonsPageModel::recolor(const QString& level, const QVariant& node, const QVariant& color) {
    const auto l = levelFromName(level);
    if (!l || !container_) return;
    ContentNode recoloured = nodeFromVariant(node);
    // Null or undefined from QML means no colour, and that is written as well: it takes the
    // present colour away.
    recoloured.color = (color.isValid() && !color.isNull()) ? std::optional<qint64>(qint64(color.toDouble())) : std::nullopt;
    runWrite(
        this, container_->read(contentRepositoryProvider)->setColor(recoloured.color, recoloured.id, *l),
        [this, recoloured] {
            replaceOnPath(recoloured);
            raiseGeneration();
        },
        [this](std::exception_ptr e) { fail(e); });
}

void LessonsPageModel::remove(const QString& level, const QVariant& node) {
    const auto l = levelFromName(level);
    if (!l || !container_) return;
    runWrite(
        this, container_->read(contentRepositoryProvider)->remove(nodeFromVariant(node).id, *l),
        [this] { raiseGeneration(); }, [this](std::exception_ptr e) { fail(e); });
}

void LessonsPageModel::reorder(const QVariantList& entries) {
    if (!container_) return;
    QList<ContentEntry> list;
    // Entries that cannot be converted are left out, and the order is stored for the rest.
    for (const QVariant& v : entries)
        if (auto e = library::entryFromVariant(v)) list << *e;
    // The view shows the new order already; the change tick reloads it, a failure shows the stored one.
    runWrite(this, container_->read(contentRepositoryProvider)->reorderEntries(list), std::function<void()>(),
                   [this](std::exception_ptr e) { fail(e); });
}

// ---- Texts

QString LessonsPageModel::addLabel(const QString& level) const {
    const auto l = levelFromName(level);
    return l ? library::addLabel(*l, areaTerm()) : QString();
}

QString LessonsPageModel::deleteQuestion(const QVariant& node) const {
    return AppLocalizations::of().contentDeleteConfirm(library::shownTitle(nodeFromVariant(node).title));
}

QVariant LessonsPageModel::parseGrade(const QString& text) const {
    const auto g = library::parseGrade(text);
    // Null tells QML that the text held no grade, which keeps it apart from a grade of 0.
    return g ? QVariant(*g) : QVariant::fromValue(nullptr);
}

void LessonsPageModel::areaSuggestions(const QString& subjectId, const QJSValue& callback) {
    // The curriculum of the teacher's state is read once a run: asked for right after the start, the
    // suggestions wait for it (for a few seconds at most: a curriculum that never comes never blocks adding).
    const auto curriculum = container_ ? container_->read(stateCurriculumProvider) : nullptr;
    if (curriculum && curriculum->value().isLoading()) {
        // Shared because proceed must cut a connection that is made only after proceed itself
        // exists; the handle is filled in afterwards.
        auto waiting = std::make_shared<QMetaObject::Connection>();
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        // Runs on a curriculum change or on the timeout, whichever ends the wait first. A change
        // that still leaves the curriculum loading is passed over; the timeout, with late set,
        // goes on regardless and answers from what is there.
        const auto proceed = [this, waiting, timer, curriculum, subjectId, callback](bool late) {
            if (!late && curriculum->value().isLoading()) return;
            // Signal and timer are both stopped before answering, so the callback is called once.
            disconnect(*waiting);
            timer->stop();
            // This may be running inside the timer's own timeout signal, where deleting it
            // directly would be unsafe.
            timer->deleteLater();
            answerAreaSuggestions(subjectId, callback);
        };
        *waiting = connect(curriculum.get(), &StateCurriculum::changed, this, [proceed] { proceed(false); });
        connect(timer, &QTimer::timeout, this, [proceed] { proceed(true); });
        timer->start(kCurriculumWaitMs);
        return;
    }
    answerAreaSuggestions(subjectId, callback);
}

void LessonsPageModel::answerAreaSuggestions(const QString& subjectId, const QJSValue& callback) {
    QJSValue cb = callback;
    // Null when the model was not made by a QML engine; answer then does nothing.
    QJSEngine* engine = qjsEngine(this);
    // The callback gets {state, titles}. An empty state becomes null, which marks an answer
    // without a curriculum.
    const auto answer = [cb, engine](const QString& state, const QStringList& titles) {
        if (!cb.isCallable() || !engine) return;
        QJSValue result = engine->newObject();
        result.setProperty(QStringLiteral("state"), state.isEmpty() ? QJSValue(QJSValue::NullValue) : QJSValue(state));
        result.setProperty(QStringLiteral("titles"), engine->toScriptValue(titles));
        cb.call({result});
    };
    const auto grade = gradeHandedOn();
    const QString subject = subjectTitle();
    // A missing curriculum (no asset for the state) gives no suggestions and never blocks adding.
    const auto plan = container_ ? curriculumIn(container_->read(stateCurriculumProvider)->current(), grade, subject)
                                 : std::nullopt;
    // Suggestions need both a plan and a real grade, so grade 0 ends here. The empty answer still
    // calls back, so the caller is not left waiting.
    if (!plan || !grade) {
        answer(QString(), QStringList());
        return;
    }
    const auto repository = container_->read(contentRepositoryProvider);
    // The existing areas are read from the repository at this moment, so one created shortly
    // before is taken into account.
    sql::deliver(repository->children(ContentLevel::lernbereich, {subjectId, {}}), this,
                 [answer, plan = *plan, grade = *grade](QFuture<QList<ContentNode>> f) {
                     // A failed read gives the same empty answer as a missing plan and shows no
                     // message, since a name can still be typed without suggestions.
                     QStringList existing;
                     try {
                         for (const auto& n : f.result()) existing << n.title;
                     } catch (...) {
                         answer(QString(), QStringList());
                         return;
                     }
                     QStringList titles;
                     for (const auto& a : missingAreas(plan.plan, grade, existing)) titles << a.title;
                     answer(plan.state.label(), titles);
                 });
}
