#pragma once

// The week page without a plan: the holiday banner, creating the week (from the timetable or empty), the
// first steps while the timetable is empty, and the jump to the last planned week. Made with the empty
// week's view and gone with it, so a shown grid listens to none of this.

#include "data/repositories/setup_progress_repository.h"
#include "platform/state/provider.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class EmptyWeekModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString emptyBanner READ emptyBanner NOTIFY changed)
    Q_PROPERTY(QString lastPlannedLabel READ lastPlannedLabel NOTIFY changed)
    Q_PROPERTY(bool guideShown READ guideShown NOTIFY changed)
    Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)
    Q_PROPERTY(bool creating READ creating NOTIFY changed)

public:
    explicit EmptyWeekModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    QString emptyBanner() const { return emptyBanner_.value_or(QString()); }
    QString lastPlannedLabel() const;
    bool guideShown() const { return progress_ && !progress_->timetableSlots; }
    QVariantList steps() const;
    bool creating() const { return creating_; }

    Q_INVOKABLE void createWeek(bool fromTimetable);
    Q_INVOKABLE void runStep(int number);
    Q_INVOKABLE void goToLastPlanned();
    // asset, label and aspect of a built-in sticker; empty for an unknown key.
    Q_INVOKABLE QVariantMap sticker(const QString& key) const;

signals:
    void changed();
    void classesDialogRequested(const QString& schoolYear);

private:
    state::ProviderContainer* container_ = nullptr;
    std::vector<state::Subscription> subscriptions_;
    SelectedWeekState selected_{};
    QList<IsoWeek> available_;
    std::optional<QString> emptyBanner_;
    std::optional<SetupProgress> progress_;
    bool creating_ = false;
};
