#pragma once

// Carries out what the week page's taps ask for: the subject picker on an empty slot or part, the lesson
// picker on a card (with the card's offers and slot actions), the card menu's commands and the pastes;
// and opens the lesson picker again for the entry a week swap created (the picker hand-off).
// Declared once in the page: WeekPlanActions { page: root; model: pageModel }

#include "platform/state/provider.h"
#include "ui/shared/pickers/picker_action.h"
#include "ui/features/week_plan/view_models/week_plan_page_model.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class WeekPlanActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(WeekPlanPageModel* model READ model WRITE setModel NOTIFY modelChanged)

public:
    explicit WeekPlanActions(QObject* parent = nullptr);
    ~WeekPlanActions() override;

    QQuickItem* page() const { return page_; }
    void setPage(QQuickItem* page);
    WeekPlanPageModel* model() const { return model_; }
    void setModel(WeekPlanPageModel* model);

    void openSubjectPicker(const QString& weekPlanId, int weekday, int position, std::optional<int> stufe,
                           const QString& klasseId, bool isDouble);
    void openLessonPicker(const QString& entryId, bool withActions);
    void runAction(const QString& entryId, const QString& action);
    void paste(const QString& weekPlanId, int weekday, int position, std::optional<int> stufe, const QString& klasseId,
               bool isDouble);

signals:
    void pageChanged();
    void modelChanged();

private:
    state::ProviderContainer* container() const;
    std::optional<WeekPlan> shownPlan() const;
    // The entry while it is live in the shown week.
    std::optional<WeekEntry> liveEntry(const QString& entryId) const;
    QQuickItem* itemNamed(const QString& name) const;
    void watchHandoff();

    QPointer<QQuickItem> page_;
    QPointer<WeekPlanPageModel> model_;
    state::Subscription handoff_;
};

// The offers of a card's lesson picker (continuing the latest unfinished lesson; for a card without content
// the test offers), then, `withActions`, the card's own actions (title, paste, double period, swap …).
QFuture<QList<PickerAction>> entryPickerActions(QQuickItem* context, state::ProviderContainer& ref, WeekEntry entry,
                                                std::optional<DoubleBlock> doubleBlock, DateTime monday,
                                                bool withActions);
