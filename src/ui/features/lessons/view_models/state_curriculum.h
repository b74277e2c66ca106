#pragma once

// The curriculum plans of the teacher's state, kept for the whole run, and the plan of one subject.

#include "domain/bundesland.h"
#include "domain/curriculum.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"

#include <QObject>

#include <memory>
#include <optional>

struct StateCurriculumValue {
    QList<CurriculumPlan> plans;
    Bundesland state;
};

struct SubjectCurriculum {
    CurriculumPlan plan;
    Bundesland state;
};

// Follows only the settings' state text: another setting never re-reads the plans. Loading until the
// settings row and the plans are there; an error when the state has no plans (read as "no curriculum").
class StateCurriculum : public QObject {
    Q_OBJECT
public:
    const AsyncValue<StateCurriculumValue>& value() const { return value_; }
    std::optional<StateCurriculumValue> current() const { return value_.valueOrNull(); }
    // The stored state label once the settings row is known.
    const std::optional<QString>& stateLabel() const { return label_; }

    void follow(state::Ref& ref);
    // Ends the subscriptions before the container goes.
    void stop();

signals:
    void changed();

private:
    void stateText(state::ProviderContainer& container, const QString& label);

    AsyncValue<StateCurriculumValue> value_ = AsyncValue<StateCurriculumValue>::loading();
    std::optional<QString> label_;
    state::Subscription settings_;
    state::Subscription plans_;
};

extern const state::Provider<std::shared_ptr<StateCurriculum>> stateCurriculumProvider;

// The plan of the subject at the grade in the state's curriculum; none without curriculum or grade.
std::optional<SubjectCurriculum> curriculumIn(const std::optional<StateCurriculumValue>& curriculum,
                                              std::optional<int> grade, const QString& subject);
