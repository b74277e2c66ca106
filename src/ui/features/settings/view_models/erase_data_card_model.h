#pragma once

// The erase card: asks first (with the text that fits the sync state read at the press), then erases
// the device's data through the sync controller; busy meanwhile. A failure is told on the card.

#include "data/services/sync/sync_controller.h"
#include "platform/state/provider.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace eraseCard {
// The confirmation's text for a sync phase: with a syncing account the data comes back from it.
QString confirmationText(SyncPhase phase);
inline const QString kDone = QStringLiteral("Die Daten auf diesem Gerät sind gelöscht.");
inline const QString kFailed = QStringLiteral("Die Daten konnten nicht gelöscht werden. Es wurde nichts gelöscht.");
}  // namespace eraseCard

class EraseDataCardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)

public:
    explicit EraseDataCardModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    bool busy() const { return busy_; }
    QString failure() const { return failure_; }

    // The confirmation opens over `context`'s window.
    Q_INVOKABLE void erase(QQuickItem* context);

signals:
    void changed();

private:
    state::ProviderContainer* container_ = nullptr;
    bool busy_ = false;
    QString failure_;
};
