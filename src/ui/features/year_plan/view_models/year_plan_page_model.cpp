/*
 * Turns the selection, the settings, the class list and the chosen class's subjects and plan into
 * one page state. The data listeners store their latest value and call update(), which picks the
 * class, points the per-class streams at it, decides the body and, once everything has arrived,
 * hands the grid a complete input. Nothing is followed before attach() has supplied the container,
 * either directly or through componentComplete(). Choosing a class or year goes to
 * YearPlanSelection instead of changing members here; the page then follows the selection through
 * onSelection().
 */
#include "year_plan_page_model.h"

#include "data/repositories/settings_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "domain/bundesland.h"
#include "domain/iso_week.h"
#include "domain/school_year.h"
#include "l10n/app_localizations.h"
#include "platform/time/clock.h"
#include "ui/core/app_scope.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/year_plan/view_models/year_plan_dialogs.h"

#include <QSet>

using namespace Qt::StringLiterals;

YearPlanPageModel::YearPlanPageModel(QObject* parent) : QObject(parent), grid_(new YearPlanGridModel(this)) {}

void YearPlanPageModel::componentComplete() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void YearPlanPageModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    grid_->setContainer(&container);
    grid_->setArrived([this] {
        if (container_) YearPlanSelection::arrived(*container_);
    });
    // The settings may call update() before a selection is known; the class list is still loading
    // then, so the body stays Loading.
    base_.push_back(container.listen<AsyncValue<EinstellungenRow>>(
        settingsProvider,
        [this](const AsyncValue<EinstellungenRow>& v) {
            settings_ = v;
            update();
        },
        true));
    base_.push_back(container.listen<YearPlanSelectionState>(
        yearPlanSelectionProvider, [this](const YearPlanSelectionState& s) { onSelection(s); }, true));
}

// The fallback to the first class does not touch the selection, so a requested class that turns up
// in a later list is picked after all.
std::optional<KlasseRow> YearPlanPageModel::chosen(const QList<KlasseRow>& classes, const std::optional<QString>& klasseId) {
    if (klasseId)
        for (const KlasseRow& k : classes)
            if (k.id == *klasseId) return k;
    if (classes.isEmpty()) return std::nullopt;
    return classes.first();
}

QList<ContentNode> YearPlanPageModel::shown(const QList<ContentNode>& subjects, const KlasseRow& klasse) {
    const QStringList hidden = readHiddenSubjects(klasse.jahresplanOhneFaecher);
    QList<ContentNode> out;
    for (const ContentNode& s : subjects)
        if (!hidden.contains(s.id)) out.append(s);
    return out;
}

// `selection_` is stored first because the class listener can fire inside listen() and run
// update(), which reads it. Only another school year opens a new class stream; a new class or week
// goes straight to update(). `watchedYear_` starts empty, so the first selection subscribes
// whatever its year is.
void YearPlanPageModel::onSelection(const YearPlanSelectionState& selection) {
    selection_ = selection;
    if (watchedYear_ != selection.schuljahr) {
        watchedYear_ = selection.schuljahr;
        // Reset before listening: the old year's classes must not be chosen from, and a value
        // delivered at once must not be overwritten afterwards.
        classList_ = AsyncValue<QList<KlasseRow>>::loading();
        classes_ = container_->listen<AsyncValue<QList<KlasseRow>>>(
            yearPlanClassesProvider(selection.schuljahr),
            [this](const AsyncValue<QList<KlasseRow>>& v) {
                classList_ = v;
                update();
            },
            true);
    }
    update();
}

// Compares ids only, so a class whose title or hidden subjects changed keeps its open streams. For
// another id the old subscriptions end before the values go back to loading, which keeps one
// class's subjects or plan from showing under another.
void YearPlanPageModel::watchClass(const std::optional<KlasseRow>& klasse) {
    const std::optional<QString> id = klasse ? std::optional(klasse->id) : std::nullopt;
    if (id == watchedClass_) return;
    watchedClass_ = id;
    subjects_.reset();
    plan_.reset();
    subjectList_ = AsyncValue<QList<ContentNode>>::loading();
    planValue_ = AsyncValue<YearPlan>::loading();
    if (!id) return;
    // Values delivered at once (a stream already open) arrive through update's next pass.
    subjects_ = container_->listen<AsyncValue<QList<ContentNode>>>(
        yearPlanSubjectsProvider(*id),
        [this](const AsyncValue<QList<ContentNode>>& v) {
            subjectList_ = v;
            update();
        },
        true);
    plan_ = container_->listen<AsyncValue<YearPlan>>(
        yearPlanProvider(*id),
        [this](const AsyncValue<YearPlan>& v) {
            planValue_ = v;
            update();
        },
        true);
}

QList<ContentNode> YearPlanPageModel::currentSubjects() const {
    return subjectList_.hasValue() ? subjectList_.value() : QList<ContentNode>();
}

// Recomputes everything from the stored values, so it can run after any change and in any order of
// arrival.
void YearPlanPageModel::update() {
    if (!container_) return;
    // A listener that fires at once (watchClass) comes back here: the outer pass takes its value.
    if (choosing_) return;
    // The flag covers only the choice and the subscribing. If subjects and plan are both delivered
    // at once, their two nested calls return early with the values already stored, and the code
    // below decides the body once from both.
    choosing_ = true;
    chosen_ = classList_.hasValue() ? chosen(classList_.value(), selection_.klasseId) : std::nullopt;
    watchClass(chosen_);
    choosing_ = false;

    const auto& l10n = AppLocalizations::of();
    message_.clear();
    Body body = Loading;
    std::optional<int> start;
    // The order of the checks matters. Without a class the subject and plan values stay at
    // loading, so NoClasses has to be decided before they are looked at.
    if (classList_.hasError()) {
        body = Error;
        message_ = classList_.errorMessage();
    } else if (classList_.hasValue() && !chosen_) {
        body = NoClasses;
    } else if (chosen_) {
        // The start year comes from the class's own label, not from the selection; a class without
        // a label ends in NoYear like one with an unreadable label.
        const QString label = chosen_->schuljahr.value_or(QString());
        start = startYearOf(label);
        if (!start) {
            body = NoYear;
            message_ = l10n.yearPlanNoYear(label);
        } else if (subjectList_.hasError() || planValue_.hasError() || settings_.hasError()) {
            // Errors are tested before loading, so a failed plan shows its message even while the
            // subjects are still on their way. With several failures the subjects' message wins,
            // then the plan's.
            body = Error;
            message_ = subjectList_.hasError() ? subjectList_.errorMessage()
                       : planValue_.hasError() ? planValue_.errorMessage()
                                               : settings_.errorMessage();
        } else if (subjectList_.isLoading() || planValue_.isLoading() || settings_.isLoading()) {
            body = Loading;
        } else if (subjectList_.value().isEmpty()) {
            // Kept apart from AllHidden: here the class has no subjects at all, there it has some
            // but its hidden list covers each of them.
            body = NoSubjects;
        } else if (shown(subjectList_.value(), *chosen_).isEmpty()) {
            body = AllHidden;
        } else {
            body = Grid;
        }
    }

    if (body == Grid) {
        const QString bundesland = settings_.value().bundesland;
        if (!rowsKey_ || rowsKey_->first != *start || rowsKey_->second != bundesland) {
            rowsKey_ = std::pair(*start, bundesland);
            rows_ = schoolYearRows(*start, Bundesland::byName(bundesland));
        }
        const DateTime now = container_->read(clockProvider)();
        const std::optional<int> thisYear = startYearOf(schoolYearOf(now));
        // `past` compares start years: with today in the school year starting 2025, a class of
        // 2024 is past and one of 2025 or 2026 is not. If today's label gives no start year,
        // nothing counts as past.
        YearPlanGridModel::Input input{.klasse = *chosen_,
                                       .subjects = shown(subjectList_.value(), *chosen_),
                                       .plan = planValue_.value(),
                                       .rows = rows_,
                                       .requested = selection_.week,
                                       .past = thisYear && *start < *thisYear,
                                       .today = mondayOf(now)};
        // Set ahead of setInput() so that whatever reads body() in reaction to the grid's change
        // already finds Grid.
        body_ = body;
        grid_->setInput(std::move(input));
    }
    body_ = body;
    emit changed();
}

QVariantList YearPlanPageModel::classItems() const {
    QVariantList out;
    if (!classList_.hasValue()) return out;
    for (const KlasseRow& k : classList_.value())
        out << QVariantMap{{u"id"_s, k.id}, {u"title"_s, k.title.isEmpty() ? u"–"_s : k.title}};
    return out;
}

// Walks the same list in the same order as classItems(), so the index fits that list; -1 means no
// class is chosen.
int YearPlanPageModel::chosenIndex() const {
    if (!chosen_ || !classList_.hasValue()) return -1;
    const auto& list = classList_.value();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].id == chosen_->id) return i;
    return -1;
}

// Counts only hidden ids that still belong to a delivered subject: with a, b, x hidden and
// subjects a, b, c the result is 2. While the subjects are loading it is 0.
int YearPlanPageModel::hiddenCount() const {
    if (!chosen_) return 0;
    QSet<QString> ids;
    for (const ContentNode& s : currentSubjects()) ids.insert(s.id);
    int n = 0;
    for (const QString& id : readHiddenSubjects(chosen_->jahresplanOhneFaecher))
        if (ids.contains(id)) ++n;
    return n;
}

void YearPlanPageModel::setNarrow(bool narrow) {
    if (narrow == narrow_) return;
    narrow_ = narrow;
    emit narrowChanged();
}

void YearPlanPageModel::showClass(const QString& klasseId) {
    if (container_) YearPlanSelection::showClass(*container_, klasseId);
}

void YearPlanPageModel::showYear(const QString& schoolYear) {
    if (container_ && !schoolYear.isEmpty()) YearPlanSelection::showYear(*container_, schoolYear);
}

// Passes the full subject list rather than the result of shown(), so hidden subjects are in the
// choice too.
void YearPlanPageModel::openSubjectChoice(QQuickItem* view) {
    if (container_ && chosen_ && view) showSubjectChoice(view, *container_, *chosen_, currentSubjects());
}

void YearPlanPageModel::toLibrary() {
    if (container_) container_->read(routerProvider)->go(appRoutePath(AppRoute::lessons));
}
