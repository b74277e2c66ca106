#pragma once

// The year plan page ("/jahresplan"): follows the selection (school year, class, requested week), the
// classes of the school year, and for the chosen class its subjects, its plan and the settings; says
// what the body shows (the grid, an empty state, a message or the progress) and feeds the grid.

#include "data/repositories/content_repository.h"
#include "domain/models/year_plan.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "ui/features/year_plan/view_models/year_plan_grid_model.h"
#include "ui/features/year_plan/view_models/year_plan_view_model.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class YearPlanPageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString schoolYear READ schoolYear NOTIFY changed)
    // {id, title} of the school year's classes
    Q_PROPERTY(QVariantList classItems READ classItems NOTIFY changed)
    Q_PROPERTY(int chosenIndex READ chosenIndex NOTIFY changed)
    Q_PROPERTY(bool hasClass READ hasClass NOTIFY changed)
    Q_PROPERTY(QString klasseId READ klasseId NOTIFY changed)
    Q_PROPERTY(QString klasseTitle READ klasseTitle NOTIFY changed)
    // The subjects button takes no space while the class has no subject.
    Q_PROPERTY(bool subjectsButtonShown READ subjectsButtonShown NOTIFY changed)
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY changed)
    Q_PROPERTY(bool narrow READ narrow WRITE setNarrow NOTIFY narrowChanged)
    Q_PROPERTY(YearPlanGridModel* grid READ grid CONSTANT)

public:
    enum Body { Loading, Error, NoClasses, NoYear, NoSubjects, AllHidden, Grid };
    Q_ENUM(Body)

    explicit YearPlanPageModel(QObject* parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;
    void attach(state::ProviderContainer& container);

    Body body() const { return body_; }
    QString message() const { return message_; }
    QString schoolYear() const { return selection_.schuljahr; }
    QVariantList classItems() const;
    int chosenIndex() const;
    bool hasClass() const { return chosen_.has_value(); }
    QString klasseId() const { return chosen_ ? chosen_->id : QString(); }
    QString klasseTitle() const { return chosen_ ? chosen_->title : QString(); }
    bool subjectsButtonShown() const { return hasClass() && !currentSubjects().isEmpty(); }
    int hiddenCount() const;
    bool narrow() const { return narrow_; }
    void setNarrow(bool narrow);
    YearPlanGridModel* grid() const { return grid_; }

    // The class the page shows (the print and exchange entries of the app bar take it); none without one.
    const std::optional<KlasseRow>& chosenClass() const { return chosen_; }
    // The class's subjects as delivered so far (empty while there are none).
    QList<ContentNode> currentSubjects() const;

    // `YearPlanPage._chosen`: the class of that id, else the first one; none for an empty list.
    static std::optional<KlasseRow> chosen(const QList<KlasseRow>& classes, const std::optional<QString>& klasseId);
    // `_ClassPlan._shown`: the subjects not hidden from the class's plan, in their order.
    static QList<ContentNode> shown(const QList<ContentNode>& subjects, const KlasseRow& klasse);

    Q_INVOKABLE void showClass(const QString& klasseId);
    Q_INVOKABLE void showYear(const QString& schoolYear);
    Q_INVOKABLE void openSubjectChoice(QQuickItem* view);
    Q_INVOKABLE void toLibrary();

signals:
    void changed();
    void narrowChanged();

private:
    void onSelection(const YearPlanSelectionState& selection);
    void watchClass(const std::optional<KlasseRow>& klasse);
    void update();

    state::ProviderContainer* container_ = nullptr;
    std::vector<state::Subscription> base_;
    state::Subscription classes_, subjects_, plan_;
    YearPlanSelectionState selection_;
    AsyncValue<QList<KlasseRow>> classList_ = AsyncValue<QList<KlasseRow>>::loading();
    AsyncValue<QList<ContentNode>> subjectList_ = AsyncValue<QList<ContentNode>>::loading();
    AsyncValue<YearPlan> planValue_ = AsyncValue<YearPlan>::loading();
    AsyncValue<EinstellungenRow> settings_ = AsyncValue<EinstellungenRow>::loading();
    std::optional<QString> watchedYear_;
    std::optional<QString> watchedClass_;
    std::optional<KlasseRow> chosen_;
    Body body_ = Loading;
    QString message_;
    bool narrow_ = false;
    bool choosing_ = false;
    // The rows of the shown school year, made again only for another start year or state.
    std::optional<std::pair<int, QString>> rowsKey_;
    QList<SchoolYearRow> rows_;
    YearPlanGridModel* grid_;
};
