/*
 * Turns signals of the week page's model into pickers, clipboard pastes and repository writes. A
 * command first resolves the container from the page and looks up the shown plan or the live
 * entry, and it stops quietly when either is missing. Because pickers and writes finish later,
 * their continuations hold the page through a `QPointer` and look again at what is still there
 * before going on. Writes started here mostly run through `guarded`, which turns a failure into a
 * snack bar. A separate path listens to the picker hand-off: an id set there, for example by the
 * picker's week swap, reopens the lesson picker for that entry after a short delay.
 */
#include "ui/features/week_plan/commands/week_plan_actions.h"

#include "data/repositories/settings_repository.h"
#include "domain/iso_week.h"
#include "domain/school_year.h"
#include "l10n/german_dates.h"
#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "platform/time/clock.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/placement_label.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/shared/entry_commands/entry_actions.h"
#include "ui/shared/pickers/lesson_picker.h"
#include "ui/shared/pickers/subject_picker.h"
#include "ui/features/week_plan/view_models/entry_card_model.h"
#include "ui/features/week_plan/view_models/week_grid_layout.h"

#include <QQuickWindow>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Depth-first search through the visual children, testing an item before its descendants, so the
// first match in that order wins. A null root gives null, which lets `itemNamed` be called without
// a page.
QQuickItem* findNamed(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (auto* child : root->childItems())
        if (auto* found = findNamed(child, name)) return found;
    return nullptr;
}

// Once the page is gone there is no controller to look up, so the error is passed on with a null
// messenger.
void showFailure(QQuickItem* context, std::exception_ptr error) {
    writeFeedback::showFailure(context ? SnackBarController::of(context) : nullptr, error);
}

// Watches a write the view started; its failure is shown.
void guarded(QQuickItem* context, QObject* receiver, QFuture<void> write) {
    // The write may outlive the page. A raw pointer in the callback would dangle, while the
    // `QPointer` turns null.
    const QPointer<QQuickItem> c(context);
    sql::deliver(write, receiver, [c](QFuture<void> done) {
        try {
            // A `QFuture<void>` has no result to fetch; waiting on the finished future is what
            // rethrows the exception stored in it.
            done.waitForFinished();
        } catch (...) {
            showFailure(c, std::current_exception());
        }
    });
}

// Falls back to 6 while the settings have no value, and lifts a negative setting to 0: a stored -2
// gives 0, a stored 8 gives 8.
int periodsPerDayOf(state::ProviderContainer& c) {
    const auto settings = c.read(settingsProvider);
    return settings.hasValue() ? int(std::max<qint64>(settings.value().stundenProTag, 0)) : 6;
}

// Finds the day that holds an equal entry, lays that day out in blocks and returns what the block
// at the entry's position says about doubling. Empty can mean two things: the entry is not in the
// plan, or its block has nothing to report.
std::optional<DoubleBlock> doubleBlockOf(const WeekPlan& plan, const WeekEntry& entry, int periodsPerDay) {
    for (const auto& day : plan.days)
        if (day.entries.contains(entry))
            for (const auto& b : dayBlocks(day, periodsPerDay))
                if (b.position == entry.item.position) return b.doubleBlock;
    return std::nullopt;
}

}  // namespace

WeekPlanActions::WeekPlanActions(QObject* parent) : QObject(parent) {}
WeekPlanActions::~WeekPlanActions() = default;

// The container is found through the page, so a new page also needs a new hand-off subscription;
// it is in place before `pageChanged` is emitted.
void WeekPlanActions::setPage(QQuickItem* page) {
    if (page_ == page) return;
    page_ = page;
    watchHandoff();
    emit pageChanged();
}

void WeekPlanActions::setModel(WeekPlanPageModel* model) {
    if (model_ == model) return;
    // Without this the previous model would stay connected and its taps would still open pickers
    // here.
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (model) {
        // Signals for a whole slot carry no grade or class; they pass an empty `stufe`, an empty
        // class id and no double period. An empty `stufe` is how the later steps tell a slot from
        // a part.
        connect(model, &WeekPlanPageModel::slotTapped, this,
                [this](const QString& w, int day, int pos) { openSubjectPicker(w, day, pos, std::nullopt, {}, false); });
        connect(model, &WeekPlanPageModel::partTapped, this,
                [this](const QString& w, int day, int pos, int stufe, const QString& k, bool dbl) {
                    openSubjectPicker(w, day, pos, stufe, k, dbl);
                });
        connect(model, &WeekPlanPageModel::slotPasteRequested, this,
                [this](const QString& w, int day, int pos) { paste(w, day, pos, std::nullopt, {}, false); });
        connect(model, &WeekPlanPageModel::partPasteRequested, this,
                [this](const QString& w, int day, int pos, int stufe, const QString& k, bool dbl) {
                    paste(w, day, pos, stufe, k, dbl);
                });
        connect(model, &WeekPlanPageModel::lessonPickerRequested, this, &WeekPlanActions::openLessonPicker);
        connect(model, &WeekPlanPageModel::entryActionRequested, this, &WeekPlanActions::runAction);
    }
    emit modelChanged();
}

state::ProviderContainer* WeekPlanActions::container() const { return page_ ? AppScope::of(page_) : nullptr; }

// Folds three cases into one empty result: no container, a plan without a value yet, and a week
// that has no plan.
std::optional<WeekPlan> WeekPlanActions::shownPlan() const {
    auto* c = container();
    if (!c) return std::nullopt;
    const auto plan = c->read(weekPlanProvider);
    return plan.hasValue() ? plan.value() : std::nullopt;
}

// Searches the plan as it is now instead of keeping entries around, so an id whose entry has since
// been removed or lies in another week gives an empty result.
std::optional<WeekEntry> WeekPlanActions::liveEntry(const QString& entryId) const {
    const auto plan = shownPlan();
    if (!plan) return std::nullopt;
    for (const auto& d : plan->days)
        for (const auto& e : d.entries)
            if (e.item.id == entryId) return e;
    return std::nullopt;
}

// The page's signals name a slot, part or card by its keys; its item is looked up only to measure where the
// picker grows from.
QQuickItem* WeekPlanActions::itemNamed(const QString& name) const { return findNamed(page_, name); }

// ---- Empty slots and parts

void WeekPlanActions::openSubjectPicker(const QString& weekPlanId, int weekday, int position, std::optional<int> stufe,
                                        const QString& klasseId, bool isDouble) {
    auto* c = container();
    const auto plan = shownPlan();
    // A tap naming a week other than the shown one is dropped; otherwise the date and title below
    // would be worked out from the wrong plan.
    if (!c || !plan || plan->id != weekPlanId) return;
    const DateTime monday = mondayOfIsoWeek(plan->year, plan->week);
    // Weekdays count from 1 for Monday, so weekday 3 is Monday plus 2 days, a Wednesday. The date
    // decides which school year the picker offers.
    const DateTime date = monday.addDays(weekday - 1);
    const auto& l10n = AppLocalizations::of();
    // Positions count from 0 while people count periods from 1, so position 2 is shown as 3.
    const QString title = stufe ? l10n.partFill(*stufe) : l10n.entryAddAt(germanDates::weekdayShort(weekday), position + 1);
    SubjectPickerOptions options;
    options.offerLessons = true;
    options.subtitle = u"Fach eintragen · Stunde jetzt oder später"_s;
    options.week = monday;
    const auto clip = c->read(weekClipboardProvider);
    if (clip) options.paste = clip->description;
    if (stufe) options.forPart = PartTarget{klasseId, *stufe};
    // Must match the `objectName` of the item in the page, e.g. "emptyPart:2:0:3" for weekday 2,
    // position 0, grade 3, or "emptySlot:2:0" for the whole slot. With no match the picker opens
    // without an origin.
    const QString key = stufe ? u"emptyPart:%1:%2:%3"_s.arg(weekday).arg(position).arg(*stufe)
                              : u"emptySlot:%1:%2"_s.arg(weekday).arg(position);
    QQuickItem* slot = itemNamed(key);
    // An empty slot's outline is fainter than an empty grade part's.
    const auto origin = slot ? FlyOutOrigin::emptySlot(slot, stufe ? 0.6 : 0.3) : std::nullopt;
    QPointer<QQuickItem> context(page_.data());
    sql::deliver(
        showSubjectPicker(page_, origin, schoolYearOf(date), title, options), this,
        [this, context, weekPlanId, weekday, position, stufe, klasseId, isDouble](QFuture<std::optional<SlotChoice>> done) {
            std::optional<SlotChoice> choice;
            try {
                // `result()` rethrows if the picker's future failed or was cancelled; then nothing
                // is written.
                choice = done.result();
            } catch (...) {
                return;
            }
            // Container and plan are read again because the user may have changed the week while
            // the picker was open.
            auto* c = container();
            const auto plan = shownPlan();
            // The choice goes on only while the same week is still shown.
            if (!choice || !c || !plan || plan->id != weekPlanId) return;
            if (std::holds_alternative<PasteChoice>(*choice)) {
                // Goes through the same path as a paste tapped in the page, so the clipboard is
                // read afresh and not taken from the moment the picker opened.
                paste(weekPlanId, weekday, position, stufe, klasseId, isDouble);
                return;
            }
            WeekPlanRepository::NewEntry entry;
            entry.position = position;
            entry.weekday = weekday;
            entry.wochenplanId = weekPlanId;
            entry.isDoppelstunde = isDouble;
            // A subject fills in subject, class and, if one was picked, the lesson; a special row
            // fills in its own id instead. Both copy colour and title into the entry.
            if (const auto* s = std::get_if<SubjectChoice>(&*choice)) {
                entry.color = s->choice.fach.color;
                entry.title = s->choice.fach.title;
                entry.fachId = s->choice.fach.id;
                entry.klasseId = s->choice.klasse.id;
                if (s->choice.stunde) entry.stundeId = s->choice.stunde->id;
                // The grade of the tapped part takes precedence; the choice's own part counts only
                // when the whole slot was tapped.
                entry.stufe = stufe ? stufe : s->choice.part();
            } else if (const auto* sp = std::get_if<SpecialChoice>(&*choice)) {
                entry.color = sp->row.color;
                entry.title = sp->row.title;
                entry.sonderstundeId = sp->row.id;
            }
            // `addEntry` yields the new id, but `guarded` takes a future without a value. The
            // empty continuation drops the id, and an exception still passes through it to
            // `guarded`.
            guarded(context, this, c->read(weekPlanRepositoryProvider)->addEntry(entry).then([](const QString&) {}));
        });
}

// The class id matters only together with a grade: without `stufe` no part is built and the paste
// goes to the whole slot. An empty clipboard ends the call without a message.
void WeekPlanActions::paste(const QString& weekPlanId, int weekday, int position, std::optional<int> stufe,
                            const QString& klasseId, bool isDouble) {
    auto* c = container();
    if (!c) return;
    const auto clip = c->read(weekClipboardProvider);
    if (!clip) return;
    std::optional<WeekPlanRepository::EntryPart> part;
    if (stufe) part = WeekPlanRepository::EntryPart{klasseId, stufe};
    pasteIntoSlot(page_, *c, *clip, position, weekday, weekPlanId, isDouble, part);
}

// ---- Cards

void WeekPlanActions::runAction(const QString& entryId, const QString& action) {
    auto* c = container();
    const auto entry = liveEntry(entryId);
    if (!c || !entry) return;
    QQuickItem* context = page_;
    if (action == entryActionKey(EntryAction::remove)) {
        removeEntryWithUndo(context, *c, entryId);
    } else if (action == entryActionKey(EntryAction::clear)) {
        clearEntryWithUndo(context, *c, entryId);
    } else if (action == entryActionKey(EntryAction::finished)) {
        markFinishedWithUndo(context, *c, entryId);
    } else if (action == entryActionKey(EntryAction::continueLater)) {
        continueLessonLater(context, *c, entryId, entry->item.nichtFertig);
    } else if (action == entryActionKey(EntryAction::copy)) {
        guarded(context, this, copyEntry(*c, entryId));
    } else if (action == entryActionKey(EntryAction::paste)) {
        // What the card holds now is worked out at this moment and passed along with the clipboard
        // content.
        if (const auto clip = c->read(weekClipboardProvider))
            pasteOverEntry(context, *c, *clip, entryId, entryCardFacts(*entry, std::nullopt).holds);
    } else if (action == entryActionKey(EntryAction::together)) {
        const auto plan = shownPlan();
        // Asking is needed only if another entry in the same period has content. With an empty
        // neighbour `ask` stays false; with one filled neighbour it becomes true.
        bool ask = false;
        if (plan)
            for (const auto& d : plan->days)
                if (d.entries.contains(*entry))
                    for (const auto& sibling : d.entriesAt(entry->item.position))
                        if (sibling.item.id != entryId && entryCardFacts(sibling, std::nullopt).hasContent) ask = true;
        teachPeriodTogether(context, *c, entryId, ask);
    } else if (action == entryActionKey(EntryAction::split)) {
        // Converts the subject's grade to the `int` that the split expects and keeps a missing
        // subject or a missing grade as empty.
        const std::optional<int> subjectStufe =
            entry->subject && entry->subject->klassenstufe ? std::optional(int(*entry->subject->klassenstufe)) : std::nullopt;
        guarded(context, this, splitPeriodByStufe(*c, entry->classStufen(), entryId, subjectStufe));
    } else if (action == entryActionKey(EntryAction::swapWeek)) {
        // The coroutine takes its values as parameters and not as captures: parameters are copied
        // into its frame, while captures would die with the lambda when this function returns.
        auto swap = [](QPointer<QQuickItem> context, state::ProviderContainer* c, QString id) -> QFuture<void> {
            const auto weeks = c->read(weekPlanRepositoryProvider);
            const auto found = co_await weeks->weekSwapFor(id);
            // The page is looked at after the wait, because it may have closed while the
            // repository was searching.
            QQuickItem* at = context.data();
            if (found && at) co_await swapPeriodWeek(at, *c, id, *found);
        };
        guarded(context, this, swap(context, c, entryId));
    }
}

// Gathers what depends on the shown week up front, then runs the waiting part in a coroutine:
// build the offers, show the picker, assign the lesson.
void WeekPlanActions::openLessonPicker(const QString& entryId, bool withActions) {
    auto* c = container();
    const auto plan = shownPlan();
    const auto entry = liveEntry(entryId);
    if (!c || !plan || !entry) return;
    const DateTime monday = mondayOfIsoWeek(plan->year, plan->week);
    // Starts at Monday and moves to the day that holds the entry. That day's date, not the week's
    // start, picks the school year below.
    DateTime date = monday;
    for (const auto& d : plan->days)
        if (d.entries.contains(*entry)) date = d.date;
    const auto facts = entryCardFacts(*entry, std::nullopt);
    QQuickItem* card = itemNamed(u"entryCard:"_s + entryId);
    // The panel starts looking like the card: its paper, its corners, the entry's colour as a strip on top.
    std::optional<FlyOutOrigin> origin;
    if (card) {
        const ThemeData theme = themeOf(card);
        origin = FlyOutOrigin::of(card, theme.planner.card(), 6,
                                  facts.colour ? QColor::fromRgba(facts.colour) : theme.planner.unnamedSubject());
    }
    // Captures nothing on purpose. The lambda object is gone as soon as this function returns,
    // while the coroutine runs on with its own copies of the parameters.
    auto open = [](QPointer<QQuickItem> context, state::ProviderContainer* c, WeekEntry entry,
                   std::optional<DoubleBlock> block, DateTime monday, DateTime date, bool withActions,
                   std::optional<FlyOutOrigin> origin) -> QFuture<void> {
        LessonPickerOptions options;
        options.currentStundeId = entry.item.stundeId;
        options.forEntryId = entry.item.id;
        options.from = origin;
        options.offerSubjectOnly = false;
        QQuickItem* from = context.data();
        options.actions = co_await entryPickerActions(from, *c, entry, block, monday, withActions);
        // Building the offers waits for the repository. If the page has closed by then, there is
        // nothing to open the picker on.
        if (!context) co_return;
        const std::optional<QString> year = schoolYearOf(date);
        const std::optional<DateTime> week = monday;
        QQuickItem* at = context.data();
        const auto choice = co_await showLessonPicker(at, year, entry.item.fachId, entry.item.klasseId, week, options);
        // A dismissed picker and a choice without a lesson differ: the first leaves the entry
        // untouched, the second assigns an empty lesson.
        if (!choice) co_return;
        const std::optional<QString> lesson = choice->stunde ? std::optional(choice->stunde->id) : std::nullopt;
        const auto weeks = c->read(weekPlanRepositoryProvider);
        co_await weeks->assignLesson(entry.item.id, lesson);
    };
    guarded(page_, this,
            open(page_.data(), c, *entry, doubleBlockOf(*plan, *entry, periodsPerDayOf(*c)), monday, date, withActions,
                 origin));
}

// Called for each new page. The old subscription is dropped before the container is checked, so
// clearing the page also ends the listening.
void WeekPlanActions::watchHandoff() {
    auto* c = container();
    handoff_ = {};
    if (!c) return;
    handoff_ = c->listen<std::optional<QString>>(pickerHandoffProvider, [this](const std::optional<QString>& id) {
        if (!id) return;
        // After the next frame, when the entry is shown and the hand-off still names it.
        QTimer::singleShot(32, this, [this, entryId = *id] {
            auto* c = container();
            // Within the 32 ms another id may have been handed over or the hand-off cleared; then
            // this timer is out of date and does nothing.
            if (!c || c->read(pickerHandoffProvider) != entryId) return;
            const auto entry = liveEntry(entryId);
            // An entry not in the shown week leaves the hand-off set.
            if (!entry) return;
            // Cleared before the picker opens, so one hand-off opens it once. Clearing calls for
            // nothing further, as the listener ignores an empty id.
            PickerHandoff::set(*c, std::nullopt);
            const auto facts = entryCardFacts(*entry, std::nullopt);
            // An entry that already has content, or is a special one, needs no lesson picked; its
            // hand-off is used up all the same.
            if (!facts.hasContent && !facts.special) openLessonPicker(entryId, true);
        });
    });
}

// ---- The card's picker offers

QFuture<QList<PickerAction>> entryPickerActions(QQuickItem* context, state::ProviderContainer& ref, WeekEntry entry,
                                                std::optional<DoubleBlock> doubleBlock, DateTime monday,
                                                bool withActions) {
    const QPointer<QQuickItem> view(context);
    state::ProviderContainer* c = &ref;
    const auto repo = ref.read(weekPlanRepositoryProvider);
    const auto& l10n = AppLocalizations::of();
    const QString id = entry.item.id;
    const auto facts = entryCardFacts(entry, doubleBlock);
    QList<PickerAction> out;

    // The source is fixed here: selecting the offer later continues from the entry found now,
    // without a second search.
    const std::optional<ContinuationSlot> source = co_await repo->continuationSourceFor(id);
    if (source) {
        PickerAction a;
        a.icon = u"\ue15a"_s;  // redo
        a.label = l10n.pickerContinueLesson(source->name);
        a.detail = l10n.pickerContinueFrom(placementLabel(l10n, source->placement));
        a.place = PickerPlace::suggestion;
        a.onSelected = [view, c, from = source->entryId, id] { return continueLessonInto(view, *c, from, id); };
        out << a;
    }
    if (!facts.hasContent) {
        const QList<PickerAction> probes = co_await probeActions(context, ref, id, entry.item.fachId, entry.item.klasseId, monday);
        out << probes;
    }
    // Callers without `withActions` get just the offers that fill the card: the continuation and,
    // for an empty card, the tests.
    if (!withActions) co_return out;
    {
        PickerAction a;
        a.icon = u"\ue3c9"_s;  // edit
        a.label = u"Titel, z. B. Diktat"_s;
        a.place = PickerPlace::suggestion;
        // This offer has two outcomes: a typed title names the entry in place, while selecting the
        // row opens the entry's detail page.
        a.onTitle = [repo, id](const QString& title) { return repo->nameEntry(id, title); };
        a.onSelected = [c, id]() -> QFuture<void> {
            c->read(routerProvider)->push(DetailRoute::lesson(id));
            return async::done();
        };
        out << a;
    }
    // Skipped when the clipboard came from this very entry, as pasting it onto itself would offer
    // nothing new.
    if (const auto clip = ref.read(weekClipboardProvider); clip && clip->entryId != id) {
        PickerAction a;
        a.icon = u"\ue14f"_s;  // paste
        a.label = l10n.pickerPasteLesson(clip->description);
        a.detail = u"kopiert"_s;
        a.place = PickerPlace::suggestion;
        // Copies the clipboard content, so the paste matches the label even if something else is
        // copied later.
        a.onSelected = [view, c, clip = *clip, id, holds = facts.holds]() -> QFuture<void> {
            QQuickItem* at = view.data();
            co_await pasteOverEntry(at, *c, clip, id, holds);
        };
        out << a;
    }
    {
        PickerAction a;
        a.icon = u"\ue94f"_s;  // expand
        a.label = u"Doppelstunde"_s;
        a.place = PickerPlace::slot;
        a.selected = entry.item.isDoppelstunde;
        // The switch is locked only if there is a block to explain it; the reason shown comes from
        // the same block that `entryCardFacts` was given.
        if (!facts.canToggleDouble && doubleBlock) a.disabledReason = doubleBlockText(*doubleBlock);
        a.onToggle = [view, c, repo, id, position = entry.item.position](bool on) {
            // The view is also the receiver of the write below, so without it nothing is started.
            if (!view) return;
            if (on) {
                // Switched on again in the same picker: the shown week decides.
                const auto plan = c->read(weekPlanProvider);
                if (plan.hasValue() && plan.value())
                    for (const auto& d : plan.value()->days)
                        for (const auto& e : d.entries)
                            if (e.item.id == id && !d.entriesAt(int(position) + 1).isEmpty()) {
                                if (auto* bar = view ? SnackBarController::of(view) : nullptr)
                                    bar->replaceCurrent({u"Die folgende Stunde ist schon belegt."_s, {}, {}, 4000});
                                return;
                            }
            }
            guarded(view, view, repo->setDoppelstunde(id, on));
        };
        out << a;
    }
    // Looked up just for the full set of actions, after the early return above, so the short list
    // does not wait for it.
    const std::optional<WeekSwap> swap = co_await repo->weekSwapFor(id);
    if (swap) {
        PickerAction a;
        a.icon = u"\ue8d4"_s;  // swap
        a.label = periodSwapShortLabel(l10n, *swap);
        a.place = PickerPlace::slot;
        a.onSelected = [view, c, id, swap = *swap]() -> QFuture<void> {
            QQuickItem* at = view.data();
            const auto done = co_await swapPeriodWeek(at, *c, id, swap);
            // Names the first newly created entry in the hand-off, which `watchHandoff` answers by
            // opening the lesson picker for it. A swap that was not carried out or created nothing
            // hands over nothing.
            if (done && !done->seededIds.isEmpty()) PickerHandoff::set(*c, done->seededIds.first());
        };
        out << a;
    }
    if (facts.canTeachTogether) {
        PickerAction a;
        a.icon = u"\ue0b3"_s;  // merge
        a.label = u"Gemeinsam unterrichten"_s;
        a.place = PickerPlace::slotMore;
        a.onSelected = [view, c, id]() -> QFuture<void> {
            QQuickItem* at = view.data();
            // Asks in every case, whereas the card menu in `runAction` first checks whether a
            // neighbour has content.
            co_await teachPeriodTogether(at, *c, id, true);
        };
        out << a;
    }
    if (facts.canSplit) {
        PickerAction a;
        a.icon = u"\ue0b6"_s;  // split
        a.label = u"Nach Klassenstufen teilen"_s;
        a.place = PickerPlace::slotMore;
        const std::optional<int> subjectStufe =
            entry.subject && entry.subject->klassenstufe ? std::optional(int(*entry.subject->klassenstufe)) : std::nullopt;
        // The grades are taken from the entry as it was when the offers were built, not from the
        // plan at the time of the tap.
        a.onSelected = [c, stufen = entry.classStufen(), id, subjectStufe] {
            return splitPeriodByStufe(*c, stufen, id, subjectStufe);
        };
        out << a;
    }
    {
        PickerAction a;
        a.icon = u"\ue872"_s;  // delete
        a.label = u"Eintrag entfernen"_s;
        a.place = PickerPlace::slotMore;
        a.onSelected = [view, c, id] { return removeEntryWithUndo(view, *c, id); };
        out << a;
    }
    co_return out;
}
