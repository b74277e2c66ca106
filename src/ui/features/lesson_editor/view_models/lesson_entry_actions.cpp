// The week-entry actions of the lesson editor: the header's actions menu, the continuation note and what
// the editor does after each (reload, unsaved flag, closing the page). The operations themselves are the
// week screen's entry commands and pickers.
#include "lesson_editor_state.h"

#include "data/repositories/week_plan_repository.h"
#include "domain/iso_week.h"
#include "domain/school_year.h"
#include "l10n/app_localizations.h"
#include "lesson_editor_texts.h"
#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "ui/core/components/placement_label.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/shared/entry_commands/entry_actions.h"
#include "ui/shared/pickers/lesson_picker.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

bool LessonEditorState::hasContent() const {
    // Unsaved typing counts as content, so an entry with nothing stored yet already offers the
    // actions that need some.
    if (unsaved_) return true;
    return lesson_.lessonId || !lesson_.title.isEmpty() || !lesson_.content.text.isEmpty();
}

QVariantList LessonEditorState::entryActions() const {
    QVariantList out;
    const EntrySlot* s = slot();
    if (!s) return out;
    // The action crosses into QML as a plain int and comes back through runEntryAction(), which
    // hands it on to be cast to the enum again.
    for (const auto& item : lessonEditor::entryMenu(*s, hasContent())) {
        out << QVariantMap{{u"action"_s, int(item.action)}, {u"label"_s, item.label}, {u"icon"_s, item.icon}};
    }
    return out;
}

void LessonEditorState::reload() { emit reloadRequested(); }

// Static and given guarded pointers, because the picker calls it later, when the editor may be
// gone. Without an anchor nothing is moved; if the editor goes during the move, the move stands
// and only the reload is skipped.
QFuture<void> LessonEditorState::continueInto(QPointer<LessonEditorState> self, QPointer<QQuickItem> context,
                                              state::ProviderContainer* ref, QString from, QString into) {
    if (!context) co_return;
    QFuture<void> moved = continueLessonInto(context, *ref, from, into);
    co_await moved;
    if (!self) co_return;
    self->reload();
    self->setFlag(self->unsaved_, false);
}

void LessonEditorState::closeAfterEntryAction() {
    // The panel goes with the page, so the guard does not stop at it.
    marginOpen_ = false;
    marginShown_ = false;
    emit marginChanged();
    // Cleared before the close request, since mayLeave() refuses while edits are unsaved or, in
    // the narrow layout, while the panel is open.
    setFlag(unsaved_, false);
    emit closeRequested();
}

void LessonEditorState::runEntryAction(int action) {
    const EntrySlot* s = slot();
    if (!s || busy_ || !dialogAnchor_) return;
    // The slot is passed by value: a reload can replace the lesson, and with it the slot behind
    // this pointer, while the action waits.
    runEntryActionNow(action, *s);
}

QFuture<void> LessonEditorState::runEntryActionNow(int action, EntrySlot slot) {
    using A = lessonEditor::EntryAction;
    // Dialogs and writes suspend this coroutine, and the page can be destroyed meanwhile. After
    // each co_await, members may be touched only once self has been tested, and dialogs opened
    // only once context has. The container and the id are taken now, so later steps need not read
    // them through the editor.
    const QPointer<LessonEditorState> self(this);
    const QPointer<QQuickItem> context(dialogAnchor_);
    state::ProviderContainer& ref = *container_;
    const QString id = slot.entryId;
    switch (A(action)) {
    case A::assignOther: {
        QFuture<bool> leave = mayLeaveEdits();
        const bool ok = co_await leave;
        if (!ok || !self || !context) co_return;
        QFuture<std::optional<ContinuationSlot>> sourceAsked = ref.read(weekPlanRepositoryProvider)->continuationSourceFor(id);
        const std::optional<ContinuationSlot> source = co_await sourceAsked;
        if (!self || !context) co_return;
        const DateTime monday = mondayOf(slot.placement.date);
        QList<PickerAction> actions;
        // Continuing is suggested only when an earlier lesson is waiting for it and this entry
        // does not already continue one.
        if (source && !slot.continuesFrom) {
            const auto& l10n = AppLocalizations::of();
            PickerAction go;
            go.icon = u"redo"_s;
            go.label = l10n.pickerContinueLesson(source->name);
            go.detail = l10n.pickerContinueFrom(placementLabel(l10n, source->placement));
            go.place = PickerPlace::suggestion;
            const QString from = source->entryId;
            // Taking the address of a reference yields the container's own address, so the pointer
            // does not dangle when this coroutine's frame is gone.
            go.onSelected = [self, context, ref = &ref, from, id] { return continueInto(self, context, ref, from, id); };
            actions << go;
        }
        // Test actions are offered only for an entry without content. Fetching them suspends once
        // more, hence the second check of both pointers.
        if (!hasContent()) {
            QFuture<QList<PickerAction>> probes =
                probeActions(context, ref, id, slot.fachId, slot.klasseId, monday, [self] {
                    if (!self) return;
                    self->reload();
                    self->setFlag(self->unsaved_, false);
                });
            const QList<PickerAction> tests = co_await probes;
            if (!self || !context) co_return;
            actions << tests;
        }
        LessonPickerOptions options;
        options.actions = actions;
        options.currentStundeId = lesson_.lessonId;
        options.forEntryId = id;
        options.offerSubjectOnly = false;
        QFuture<std::optional<LessonChoice>> picked =
            showLessonPicker(context, schoolYearOf(slot.placement.date), slot.fachId, slot.klasseId, monday, options);
        const std::optional<LessonChoice> choice = co_await picked;
        // A closed picker or a choice without a lesson leaves the entry as it is. The context is
        // no longer needed, as no further dialog opens.
        if (!choice || !choice->stunde || !self) co_return;
        QFuture<void> assigned = ref.read(weekPlanRepositoryProvider)->assignLesson(id, choice->stunde->id);
        try {
            // A failed write is rethrown at this co_await. Leaving from the handler skips the
            // reload and keeps the unsaved flag, so typed edits are still guarded.
            co_await assigned;
        } catch (...) {
            if (self) self->message(u"Nicht gespeichert: "_s + writeFeedback::errorText(std::current_exception()));
            co_return;
        }
        if (!self) co_return;
        reload();
        setFlag(unsaved_, false);
        co_return;
    }
    // Joining and splitting do not ask about unsaved edits and leave their flag alone: the reload
    // keeps the typed texts.
    case A::together: {
        QFuture<bool> done = teachPeriodTogether(context, ref, id, slot.othersPlanned);
        const bool ok = co_await done;
        if (ok && self) reload();
        co_return;
    }
    case A::split: {
        QFuture<void> done = splitPeriodByStufe(ref, slot.classStufen, id, slot.subjectStufe);
        co_await done;
        if (self) reload();
        co_return;
    }
    case A::swapWeek: {
        // The menu offers this only with a swap present, but the action arrives as a bare number,
        // and the value is dereferenced below.
        if (!slot.weekSwap) co_return;
        QFuture<bool> leave = mayLeaveEdits();
        const bool ok = co_await leave;
        if (!ok || !self || !context) co_return;
        QFuture<std::optional<WeekSwapDone>> swapped = swapPeriodWeek(context, ref, id, *slot.weekSwap);
        const auto done = co_await swapped;
        // Without a result the page stays open and the unsaved flag stands.
        if (done && self) closeAfterEntryAction();
        co_return;
    }
    case A::finished: {
        QFuture<void> done = markFinishedWithUndo(context, ref, id);
        co_await done;
        if (self) reload();
        co_return;
    }
    case A::continueLater: {
        // Edits are saved here instead of being asked about, so the stored lesson is up to date
        // before it is continued.
        if (unsaved_) {
            QFuture<bool> saved = saveNow();
            const bool ok = co_await saved;
            if (!ok || !self || !context) co_return;  // a failed save continues nothing
        }
        QFuture<bool> asked = continueLessonLater(context, ref, id, slot.notFinished);
        const bool ok = co_await asked;
        if (ok && self) reload();
        co_return;
    }
    case A::copy: {
        // The copy is made from the entry's id alone and knows nothing of texts still in the
        // fields, so they are saved first.
        if (unsaved_) {
            QFuture<bool> saved = saveNow();
            const bool ok = co_await saved;
            if (!ok || !self) co_return;  // a failed save copies nothing
        }
        QFuture<void> copied = copyEntry(ref, id);
        co_await copied;
        // Only the message needs the page; the copy itself goes through even if the page has
        // closed meanwhile.
        if (const auto clip = ref.read(weekClipboardProvider); clip && context)
            if (auto* m = SnackBarController::of(context))
                m->replaceCurrent({AppLocalizations::of().contentClipCopied(clip->description), {}, {}, 4000});
        co_return;
    }
    case A::remove: {
        QFuture<bool> leave = mayLeaveEdits();
        const bool ok = co_await leave;
        if (!ok || !self || !context) co_return;
        QFuture<void> removed = removeEntryWithUndo(context, ref, id);
        co_await removed;
        // The entry this page showed is gone, so the page closes where other actions reload.
        if (self) closeAfterEntryAction();
        co_return;
    }
    }
}

void LessonEditorState::editContinuationNote() {
    const EntrySlot* s = slot();
    if (!s || busy_ || !dialogAnchor_) return;
    // The lambda captures nothing and takes everything as parameters, which are copied into the
    // coroutine's frame. Captures would live in the temporary lambda, which is destroyed at the
    // end of this statement while the dialog is still open.
    [](QPointer<LessonEditorState> self, QPointer<QQuickItem> context, QString id, QString note) -> QFuture<void> {
        QFuture<std::optional<QString>> asked = askContinuationNote(context, note);
        const std::optional<QString> text = co_await asked;
        // No value means the dialog was given up and nothing is written; an empty text is a value
        // and is stored.
        if (!text || !self) co_return;
        QFuture<void> written = self->container_->read(weekPlanRepositoryProvider)->setContinuationNote(id, *text);
        try {
            co_await written;
        } catch (...) {
            if (self) self->message(u"Nicht gespeichert: "_s + writeFeedback::errorText(std::current_exception()));
            co_return;
        }
        if (self) self->reload();
    }(this, dialogAnchor_, s->entryId, s->continuationNote);
}
