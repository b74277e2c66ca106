/*
 * Runs the changes of a week entry as coroutines: take the window's messenger, ask where a
 * question is needed, write through the week plan repository, then show the failure or offer an
 * undo. Each undo holds the repository and whatever the write returned, so it needs neither the
 * calling view nor the provider container when the button is pressed later. Continuing a lesson
 * goes through a dialog that gets a helper object for its second question. EntryActions opens part
 * of this to QML: it finds the container through the context item and hands results to a
 * JavaScript callback.
 */
#include "ui/shared/entry_commands/entry_actions.h"

#include "data/repositories/year_plan_repository.h"
#include "domain/kombi.h"
#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/dialogs.h"
#include "ui/core/components/overlay_launcher.h"
#include "ui/core/components/placement_label.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/shared/pickers/subject_picker.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace {

const QString kUndo = u"Rückgängig"_s;
const QString kPartly = u"Rückgängig war nur teilweise möglich."_s;
const QString kNotRestored = u"Nicht zurückgeholt: Der Platz der Stunde ist inzwischen belegt."_s;

// The window's messenger, taken once before a write.
struct Messenger {
    // Turns null by itself when the controller is destroyed while a write is pending; show and
    // offerUndo then do nothing.
    QPointer<SnackBarController> bar;

    void show(const QString& text, int ms = 4000) const {
        if (bar) bar->replaceCurrent({text, {}, {}, ms});
    }
    void failed(std::exception_ptr error) const { writeFeedback::showFailure(bar, error); }
    // Hides the current bar and offers "Rückgängig". The undo runs in the background; when it reports that
    // it could not bring everything back (false), `notAll` is shown, when it fails the reason.
    void offerUndo(const QString& text, int ms, std::function<QFuture<bool>()> undo, QString notAll = kPartly) const {
        // Without a bar only the offer is dropped; the write before it stands.
        if (!bar) return;
        // The button's lambda gets its own pointer instead of this, because the Messenger is a
        // local of a coroutine that has usually ended when the button is pressed.
        QPointer<SnackBarController> b = bar;
        bar->replaceCurrent({text, kUndo,
                             [b, undo = std::move(undo), notAll] {
                                 // The undo starts before the bar is tested: the data is brought
                                 // back even when nobody can be told about it.
                                 QFuture<bool> running = undo();
                                 if (!b) return;
                                 // The bar is the receiver of the delivery, and the callback
                                 // relies on that when it uses b without another test.
                                 sql::deliver(running, b.data(), [b, notAll](QFuture<bool> done) {
                                     try {
                                         // result() rethrows what the undo threw, so an error goes
                                         // to the catch below, while false means the undo ran but
                                         // did not restore everything.
                                         if (!done.result()) b->replaceCurrent({notAll, {}, {}, 4000});
                                     } catch (...) {
                                         b->replaceCurrent({u"Rückgängig fehlgeschlagen: "_s +
                                                                writeFeedback::errorText(std::current_exception()),
                                                            {}, {}, 4000});
                                     }
                                 });
                             },
                             ms});
    }
};

// A null context gives a messenger without a bar; the command still writes but offers no undo.
Messenger messengerOf(QQuickItem* context) { return {context ? SnackBarController::of(context) : nullptr}; }

// For an undo that returns nothing: finishing counts as complete. If f failed, the continuation is
// skipped and the exception passes on, so offerUndo still shows the reason.
QFuture<bool> asDone(QFuture<void> f) {
    return f.then([] { return true; });
}

QString joinedNames(const WeekSwap& swap) { return QStringList(swap.otherNames).join(u" / "_s); }

// The keys are a contract with the QML of the continue dialog, which gets these maps as its
// targets; renaming one needs a change there too.
QVariantMap slotMap(const ContinuationSlot& slot) {
    return {{u"entryId"_s, slot.entryId},
            {u"label"_s, placementLabel(AppLocalizations::of(), slot.placement)},
            {u"name"_s, slot.name}};
}

}  // namespace

// ---- Plain commands

QFuture<void> removeEntryWithUndo(QQuickItem* context, state::ProviderContainer& ref, QString entryId) {
    // Messenger and repository are fetched before the first co_await, so nothing after the write
    // touches context or ref. The id is a by-value parameter for the same reason: the coroutine
    // keeps its own copy while it is suspended.
    const Messenger m = messengerOf(context);
    const auto repo = ref.read(weekPlanRepositoryProvider);
    try {
        co_await repo->removeEntry(entryId);
    } catch (...) {
        m.failed(std::current_exception());
        co_return;
    }
    // The id alone is enough to restore the entry. A false result gets its own text here, because
    // it means that the place was filled in the meantime, not that half of the entry came back.
    m.offerUndo(u"Stunde entfernt"_s, 5000, [repo, entryId] { return repo->restoreEntry(entryId); }, kNotRestored);
}

QFuture<void> clearEntryWithUndo(QQuickItem* context, state::ProviderContainer& ref, QString entryId) {
    const Messenger m = messengerOf(context);
    const auto repo = ref.read(weekPlanRepositoryProvider);
    ContinuationDone done;
    try {
        // Clearing returns the same kind of record as pasting over an entry and continuing a
        // lesson, so undoContinuation serves all three.
        done = co_await repo->clearEntry(entryId);
    } catch (...) {
        m.failed(std::current_exception());
        co_return;
    }
    m.offerUndo(u"Zuordnung entfernt"_s, 5000, [repo, done] { return repo->undoContinuation(done); });
}

QFuture<void> markFinishedWithUndo(QQuickItem* context, state::ProviderContainer& ref, QString entryId) {
    const Messenger m = messengerOf(context);
    const auto repo = ref.read(weekPlanRepositoryProvider);
    QList<WochenplanItemRow> saved;
    try {
        // The returned rows are kept only for the undo, which hands them to restoreEntries
        // unchanged.
        saved = co_await repo->markFinished(entryId);
    } catch (...) {
        m.failed(std::current_exception());
        co_return;
    }
    m.offerUndo(u"Als fertig markiert"_s, 5000, [repo, saved] { return repo->restoreEntries(saved); });
}

QFuture<void> copyEntry(state::ProviderContainer& ref, QString entryId) {
    const auto repo = ref.read(weekPlanRepositoryProvider);
    // The description is read before the clipboard is set, so a failed read leaves the former clip
    // in place. The exception is not caught here; it reaches the caller through the future.
    const QString description = co_await repo->describeEntry(entryId);
    WeekClipboard::set(ref, WeekClip{entryId, description});
}

QFuture<bool> pasteOverEntry(QQuickItem* context, state::ProviderContainer& ref, WeekClip clip, QString targetId,
                             QString holds) {
    const Messenger m = messengerOf(context);
    // Covers the time the question is open: if the view is gone when the answer arrives, even a
    // yes no longer leads to a write.
    const QPointer<QQuickItem> view(context);
    const auto repo = ref.read(weekPlanRepositoryProvider);
    // An empty name means a free target, which is pasted into without a question.
    if (!holds.isEmpty()) {
        const QString title = AppLocalizations::of().continueReplaceTitle(holds);
        const QString text =
            u"Dort ist schon etwas geplant. Es wird durch die kopierte Stunde ersetzt und lässt sich gleich danach mit „Rückgängig“ zurückholen."_s;
        const QString verb = u"Ersetzen"_s;
        const bool ok = co_await showConfirmation(context, title, text, verb);
        if (!ok || !view) co_return false;
    }
    ContinuationDone done;
    try {
        // The clip carries only the id of its source, so the lesson is looked up at the time of
        // pasting, not of copying.
        done = co_await repo->pasteLesson(clip.entryId, targetId);
    } catch (...) {
        m.failed(std::current_exception());
        co_return false;
    }
    m.offerUndo(u"Stunde eingefügt"_s, 5000, [repo, done] { return repo->undoContinuation(done); });
    co_return true;
}

QFuture<void> pasteIntoSlot(QQuickItem* context, state::ProviderContainer& ref, WeekClip clip, int position,
                            int weekday, QString weekId, bool isDoppelstunde,
                            std::optional<WeekPlanRepository::EntryPart> part) {
    const Messenger m = messengerOf(context);
    const auto repo = ref.read(weekPlanRepositoryProvider);
    QString created;
    try {
        WeekPlanRepository::PasteAt at;
        at.isDoppelstunde = isDoppelstunde;
        at.part = part;
        at.position = position;
        at.weekday = weekday;
        at.wochenplanId = weekId;
        created = co_await repo->pasteLessonAt(clip.entryId, at);
    } catch (...) {
        m.failed(std::current_exception());
        co_return;
    }
    // undoPasteAt reports no partial result, so through asDone this undo can end only in silence
    // or with the failure text.
    m.offerUndo(u"Stunde eingefügt"_s, 5000, [repo, created] { return asDone(repo->undoPasteAt(created)); });
}

QFuture<std::optional<WeekSwapDone>> swapPeriodWeek(QQuickItem* context, state::ProviderContainer& ref,
                                                    QString entryId, WeekSwap swap) {
    const Messenger m = messengerOf(context);
    const auto repo = ref.read(weekPlanRepositoryProvider);
    const auto& l10n = AppLocalizations::of();
    const QString names = joinedNames(swap);
    const QString type = swap.otherWeek.key();
    // A period without planned content is swapped at once; the undo below is then the only way
    // back.
    if (swap.isPlanned) {
        const QString title = l10n.periodSwapTitle(type);
        const QString text = l10n.periodSwapBody(names);
        const QString verb = u"Tauschen"_s;
        const bool ok = co_await showConfirmation(context, title, text, verb);
        if (!ok) co_return std::nullopt;
    }
    std::optional<WeekSwapDone> done;
    try {
        done = co_await repo->swapWeekType(entryId);
    } catch (...) {
        m.failed(std::current_exception());
        co_return std::nullopt;
    }
    // No value without an exception means that nothing was swapped, so there is nothing to
    // announce or undo.
    if (!done) co_return std::nullopt;
    // The undo gets its own copy of the record, because done itself is returned to the caller.
    m.offerUndo(l10n.periodSwapped(type, names), 6000, [repo, d = *done] { return repo->undoWeekSwap(d); });
    co_return done;
}

QFuture<void> splitPeriodByStufe(state::ProviderContainer& ref, QList<int> classStufen, QString entryId,
                                 std::optional<int> subjectStufe) {
    // The grade to split off is the one partFor finds, else the class's first. If partFor finds
    // none, grades {3, 4} give 3; an empty list gives no grade, and the call ends without a write.
    std::optional<int> grade = partFor(classStufen, subjectStufe);
    if (!grade && !classStufen.isEmpty()) grade = classStufen.first();
    if (!grade) return async::done();
    // The repository's future is passed on as it is: no snack bar appears here, and a failure
    // stays in the future.
    return ref.read(weekPlanRepositoryProvider)->splitByStufe(entryId, *grade);
}

QFuture<bool> teachPeriodTogether(QQuickItem* context, state::ProviderContainer& ref, QString entryId, bool ask) {
    const Messenger m = messengerOf(context);
    const auto repo = ref.read(weekPlanRepositoryProvider);
    // The caller decides whether to ask. With ask false the write starts at once; nothing here
    // checks whether the other grade's lesson would be lost.
    if (ask) {
        const QString title = u"Gemeinsam unterrichten?"_s;
        const QString text = u"Die Stunde der anderen Klassenstufe in diesem Feld wird dabei entfernt."_s;
        const QString verb = u"Gemeinsam unterrichten"_s;
        const bool ok = co_await showConfirmation(context, title, text, verb);
        if (!ok) co_return false;
    }
    try {
        co_await repo->teachTogether(entryId);
    } catch (...) {
        m.failed(std::current_exception());
        co_return false;
    }
    // Success is silent and offers no undo, so the question above is the only chance to stop.
    co_return true;
}

// Narrows the week's plan to the class and subject, collects the test dates and makes one
// suggestion for each whose title is still free. Only the write behind a suggestion catches its
// errors; a failed read here ends the returned future with the exception.
QFuture<QList<PickerAction>> probeActions(QQuickItem* context, state::ProviderContainer& ref, QString entryId,
                                          std::optional<QString> fachId, std::optional<QString> klasseId,
                                          DateTime monday, std::function<void()> onDone) {
    QList<PickerAction> out;
    if (!fachId || !klasseId) co_return out;
    const auto weeks = ref.read(weekPlanRepositoryProvider);
    const auto yearPlans = ref.read(yearPlanRepositoryProvider);
    const QList<YearPlanWeek> plan = co_await yearPlans->loadWeek(monday);
    QList<YearDate> dates;
    for (const auto& k : plan)
        if (k.klasse.id == *klasseId)
            for (const auto& s : k.subjects)
                if (s.subject.id == *fachId) dates << s.dates;
    // Saves the second read in the usual week without a test.
    if (dates.isEmpty()) co_return out;
    // These names are compared with the finished title from probeTitle, not with the raw one of
    // the year plan, and case counts: "Mathe-Probe" does not hide "Mathe-probe".
    const QStringList taken = co_await weeks->namesInWeek(*fachId, *klasseId, monday);
    const Messenger m = messengerOf(context);
    for (const auto& date : dates) {
        const QString title = probeTitle(AppLocalizations::of(), date.title);
        if (taken.contains(title)) continue;
        PickerAction a;
        a.icon = u"\ue85d"_s;  // assignment
        a.label = title;
        a.detail = u"Probe laut Jahresplan"_s;
        a.place = PickerPlace::suggestion;
        a.isTest = true;
        a.onSelected = [weeks, entryId, title, onDone, m]() -> QFuture<void> {
            try {
                co_await weeks->nameEntry(entryId, title);
            } catch (...) {
                m.failed(std::current_exception());
                co_return;
            }
            // Runs only after the name was written. The test is needed because the default onDone
            // is empty, and calling an empty std::function throws.
            if (onDone) onDone();
        };
        out << a;
    }
    co_return out;
}

// Makes a lesson name from a test's title: "  " becomes "Probe", " Leseprobe " becomes
// "Leseprobe", and a title without that word, such as "Diktat", is put into the localized pattern.
QString probeTitle(const AppLocalizations& l10n, const QString& title) {
    const QString t = title.trimmed();
    if (t.isEmpty()) return u"Probe"_s;
    // Matches inside words and in either case, so "PROBE 2" is kept as written too.
    if (t.toLower().contains(u"probe"_s)) return t;
    return l10n.probeLessonNamed(t);
}

QString periodSwapLabel(const AppLocalizations& l10n, const WeekSwap& swap) {
    return l10n.periodSwap(swap.otherWeek.key(), joinedNames(swap));
}

// The two label texts take their arguments in opposite order: week key then names above, names
// then week key here.
QString periodSwapShortLabel(const AppLocalizations& l10n, const WeekSwap& swap) {
    return l10n.periodSwapShort(joinedNames(swap), swap.otherWeek.key());
}

// A lesson id counts by its presence, so even an empty id that is set makes the entry one with
// content.
bool entryHasContent(const QString& ownText, const QString& ownTitle, const std::optional<QString>& lessonId) {
    return lessonId.has_value() || !ownText.isEmpty() || !ownTitle.isEmpty();
}

// ---- Continuations

QFuture<bool> continueLessonLater(QQuickItem* context, state::ProviderContainer& ref, QString entryId,
                                  bool nichtFertig) {
    // The function waits twice before it writes, for the targets and for the dialog, and tests
    // view after each wait, since a closed view can neither open a dialog nor go on with its
    // answer.
    const QPointer<QQuickItem> view(context);
    const Messenger m = messengerOf(context);
    const auto repo = ref.read(weekPlanRepositoryProvider);
    QList<ContinuationSlot> targets;
    try {
        targets = co_await repo->continuationTargets(entryId);
    } catch (...) {
        m.failed(std::current_exception());
        co_return false;
    }
    if (!view) co_return false;
    QVariantList rows;
    for (const auto& t : targets) rows << slotMap(t);
    // Created without a parent, so keepWithWindow has to take charge of it before the dialog opens
    // and the first suspension can follow.
    auto* asker = new ContinuationAsker(repo);
    keepWithWindow(asker, context);
    // The asker may be destroyed with the window while the dialog is open; the guarded pointer is
    // then null instead of dangling when it is released.
    const QPointer<ContinuationAsker> askerAlive(asker);
    const QVariantMap properties{{u"targets"_s, rows}, {u"nichtFertig"_s, nichtFertig},
                                 {u"asker"_s, QVariant::fromValue(asker)}};
    const QString dialogFile = u"ContinueDialog.qml"_s;
    const QVariant answer = co_await openOverlay(context, dialogFile, properties);
    releaseAfterClosing(askerAlive);
    const QVariantMap result = answer.toMap();
    // A cancelled dialog gives no map, and toMap() turns that into an empty one, so this single
    // test covers it.
    if (result.isEmpty() || !view) co_return false;
    const QString target = result.value(u"targetId"_s).toString();
    // A confirmed answer without a target only flips the unfinished mark: an entry that came in
    // with nichtFertig false is set to true.
    if (target.isEmpty()) {
        try {
            co_await repo->setNichtFertig(entryId, !nichtFertig);
        } catch (...) {
            m.failed(std::current_exception());
            co_return false;
        }
        co_return true;
    }
    const bool moveOn = result.value(u"moveOn"_s).toBool();
    const QString note = result.value(u"note"_s).toString();
    // Shows its own failure or undo, so the true below says that the dialog was confirmed, not
    // that the lesson was written.
    co_await continueLessonInto(context, ref, entryId, target, moveOn, note);
    co_return true;
}

QFuture<void> continueLessonInto(QQuickItem* context, state::ProviderContainer& ref, QString sourceId,
                                 QString targetId, bool moveOn, QString note) {
    const Messenger m = messengerOf(context);
    const auto repo = ref.read(weekPlanRepositoryProvider);
    const auto& l10n = AppLocalizations::of();
    ContinuationDone done;
    try {
        done = co_await repo->continueLesson(sourceId, moveOn, note, targetId);
    } catch (...) {
        m.failed(std::current_exception());
        co_return;
    }
    // The record may come without a placement; the message is then built with an empty label.
    const QString label = done.placement ? placementLabel(l10n, *done.placement) : QString();
    const int shifted = int(done.shifted.size());
    // With no shifted lessons the short text is used; with two, the text also names the number 2.
    const QString text = shifted == 0 ? l10n.continued(label) : l10n.continuedMovedOn(label, shifted);
    // The record covers the shifted lessons as well, so one undo is given the whole change.
    m.offerUndo(text, 6000, [repo, done] { return repo->undoContinuation(done); });
}

QFuture<std::optional<QString>> askContinuationNote(QQuickItem* context, QString note) {
    const QVariantMap properties{{u"note"_s, note}};
    const QString dialogFile = u"ContinuationNoteDialog.qml"_s;
    const QVariant answer = co_await openOverlay(context, dialogFile, properties);
    // Cancelling arrives as an invalid or null value. An empty string is neither, so a note that
    // was cleared and confirmed returns "" and stays distinct from none.
    if (!answer.isValid() || answer.isNull()) co_return std::nullopt;
    co_return answer.toString();
}

void ContinuationAsker::askReplace(QQuickItem* dialogItem, const QString& targetId, const QString& name,
                                   const QJSValue& done) {
    // The engine is looked up before the waiting starts, because the callback needs it even if the
    // dialog item is gone by then.
    QQmlEngine* engine = dialogItem ? qmlEngine(dialogItem) : nullptr;
    if (!engine) engine = qmlEngine(this);
    const QPointer<QQuickItem> dialog(dialogItem);
    // Everything is passed as a parameter and nothing is captured: parameters are copied into the
    // coroutine, while captures would die with ask when askReplace returns, before the coroutine
    // resumes.
    auto ask = [](QPointer<QQuickItem> dialog, std::shared_ptr<WeekPlanRepository> repo, QString targetId,
                  QString name) -> QFuture<QVariant> {
        const std::optional<QString> movedOff = co_await repo->movedOffBy(targetId);
        // The continue dialog may close during the read; there is then no item to open the second
        // dialog over, and the invalid answer stands for no decision.
        if (!dialog) co_return QVariant();
        const QVariantMap properties{
            {u"title"_s, AppLocalizations::of().continueReplaceTitle(name)},
            {u"movedOff"_s, movedOff ? AppLocalizations::of().continueMovedOff(*movedOff) : QString()}};
        const QString dialogFile = u"MoveOnDialog.qml"_s;
        QQuickItem* over = dialog.data();
        const QVariant answer = co_await openOverlay(over, dialogFile, properties);
        if (!dialog) co_return QVariant();
        co_return answer;
    };
    sql::deliver(ask(dialog, repository_, targetId, name), this, [engine, done](QFuture<QVariant> f) {
        QVariant answer;
        try {
            // A failed read or dialog leaves answer invalid, which the caller gets like a
            // cancelled question.
            answer = f.result();
        } catch (...) {
        }
        callBack(engine, done, answer);
    });
}

// ---- QML

namespace {

// Shared way back to QML: waits for the command, converts its result and calls done on the engine
// of the context item. The delivery is bound to receiver, not to context, so it does not hang on
// the calling view.
template <class T, class F>
void answer(QObject* receiver, QQuickItem* context, QFuture<T> future, const QJSValue& done, F toVariant) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    sql::deliver(future, receiver, [engine, done, toVariant](QFuture<T> f) {
        QVariant v;
        try {
            // If the future holds an exception, v stays invalid and done is still called, so the
            // QML side is not left waiting.
            v = toVariant(f.result());
        } catch (...) {
        }
        callBack(engine, done, v);
    });
}

}  // namespace

void EntryActions::removeEntry(QQuickItem* context, const QString& entryId) {
    // Without a container the call does nothing. The future is not kept, because the command
    // reports its own failure in the snack bar.
    if (auto* c = AppScope::of(context)) removeEntryWithUndo(context, *c, entryId);
}
void EntryActions::clearEntry(QQuickItem* context, const QString& entryId) {
    if (auto* c = AppScope::of(context)) clearEntryWithUndo(context, *c, entryId);
}
void EntryActions::markFinished(QQuickItem* context, const QString& entryId) {
    if (auto* c = AppScope::of(context)) markFinishedWithUndo(context, *c, entryId);
}
void EntryActions::copy(QQuickItem* context, const QString& entryId) {
    auto* c = AppScope::of(context);
    if (!c) return;
    const Messenger m = messengerOf(context);
    // copyEntry has no messenger, so its failure is shown here.
    sql::deliver(copyEntry(*c, entryId), this, [m](QFuture<void> f) {
        try {
            // The future has already finished, so this does not block; it is called to rethrow a
            // stored exception.
            f.waitForFinished();
        } catch (...) {
            m.failed(std::current_exception());
        }
    });
}
void EntryActions::continueLater(QQuickItem* context, const QString& entryId, bool nichtFertig, const QJSValue& done) {
    // Without a container nothing runs and done is not called either.
    if (auto* c = AppScope::of(context))
        answer(this, context, continueLessonLater(context, *c, entryId, nichtFertig), done,
               [](bool b) { return QVariant(b); });
}
void EntryActions::askNote(QQuickItem* context, const QString& note, const QJSValue& done) {
    // Needs no container, since it only opens a dialog. A cancelled question reaches done as an
    // invalid value, an emptied note as an empty string.
    answer(this, context, askContinuationNote(context, note), done,
           [](const std::optional<QString>& s) { return s ? QVariant(*s) : QVariant(); });
}
void EntryActions::teachTogether(QQuickItem* context, const QString& entryId, bool ask, const QJSValue& done) {
    // done gets false both when the question was declined and when the write failed; the failure
    // has already been shown by then.
    if (auto* c = AppScope::of(context))
        answer(this, context, teachPeriodTogether(context, *c, entryId, ask), done, [](bool b) { return QVariant(b); });
}
