/*
 * Turns two chained subscriptions into one value: the settings row supplies the state's label, and
 * the label selects which plans to listen to. Each step updates value_ and emits changed, which
 * readers such as the subject dialog connect to. The provider at the end ties the subscriptions to
 * its own lifetime.
 */
#include "ui/features/lessons/view_models/state_curriculum.h"

#include "data/repositories/curriculum_repository.h"
#include "data/repositories/settings_repository.h"

void StateCurriculum::follow(state::Ref& ref) {
    auto& container = ref.container();
    settings_ = ref.listen<AsyncValue<EinstellungenRow>>(
        settingsProvider,
        [this, &container](const AsyncValue<EinstellungenRow>& row) {
            // A row that is loading or failed is skipped, so the last known label and its plans
            // stay in place.
            if (row.hasValue()) stateText(container, row.value().bundesland);
        },
        true);
}

void StateCurriculum::stop() {
    plans_.reset();
    settings_.reset();
}

void StateCurriculum::stateText(state::ProviderContainer& container, const QString& label) {
    if (label_ == label) return;  // the provider re-runs on a change of the state text only
    label_ = label;
    const Bundesland state = Bundesland::byName(label);
    value_ = AsyncValue<StateCurriculumValue>::loading();
    // The new subscription takes the place of the one for the previous state, so plans_ follows a
    // single state at a time.
    plans_ = container.listen<AsyncValue<QList<CurriculumPlan>>>(
        curriculumPlansProvider(state),
        [this, state](const AsyncValue<QList<CurriculumPlan>>& plans) {
            if (plans.hasValue())
                value_ = AsyncValue<StateCurriculumValue>::data({plans.value(), state});
            else if (plans.hasError())
                value_ = AsyncValue<StateCurriculumValue>::error(plans.errorMessage());
            else
                value_ = AsyncValue<StateCurriculumValue>::loading();
            emit changed();
        },
        true);
    // Tells readers about the new label and the reset value without waiting for the plans to
    // change.
    emit changed();
}

const state::Provider<std::shared_ptr<StateCurriculum>> stateCurriculumProvider{
    QStringLiteral("stateCurriculumProvider"), [](state::Ref& ref) {
        auto curriculum = std::make_shared<StateCurriculum>();
        curriculum->follow(ref);
        // A shared pointer in the dispose callback would itself keep the object alive; the weak
        // one lets stop run only if it still exists.
        std::weak_ptr<StateCurriculum> weak = curriculum;
        ref.onDispose([weak] {
            if (auto c = weak.lock()) c->stop();
        });
        return curriculum;
    }};

std::optional<SubjectCurriculum> curriculumIn(const std::optional<StateCurriculumValue>& curriculum,
                                              std::optional<int> grade, const QString& subject) {
    // Grade 0 means no class, so like a missing grade it has no plan.
    if (!curriculum || !grade || *grade <= 0) return std::nullopt;
    auto plan = curriculumFor(curriculum->plans, curriculum->state, grade, subject);
    if (!plan) return std::nullopt;
    return SubjectCurriculum{*plan, curriculum->state};
}
