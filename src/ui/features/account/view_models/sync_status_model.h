#pragma once

// The sync status for the shell's sync controls (and later the account card and pull-to-refresh):
// phase, failure, last sync and the one-line summary, and the sync button's action.

#include "data/services/sync/sync_controller.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

class SyncStatusModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(Failure failure READ failure NOTIFY changed)
    Q_PROPERTY(QString lastSync READ lastSync NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)

public:
    enum Phase { Unavailable, SignedOut, WaitingForConfirmation, Idle, Syncing, Failed, OtherAccount };
    Q_ENUM(Phase)
    enum Failure { NoFailure, Offline, Denied, Unknown };
    Q_ENUM(Failure)

    explicit SyncStatusModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(std::shared_ptr<SyncController> controller);

    Phase phase() const;
    Failure failure() const;
    // "14:05" (hours and minutes, 24-hour clock), empty before the first completed run.
    QString lastSync() const;
    // The sync controls show only while the sync is usable: idle, syncing or failed.
    bool shown() const;
    bool syncing() const { return phase() == Syncing; }
    bool failed() const { return phase() == Failed; }
    // The one-line status text shared by the sync button and tile.
    QString summary() const;
    // "Wird abgeglichen …" while syncing, else "Jetzt abgleichen", a line break and the summary.
    QString tooltip() const;

    // Starts a full run (or queues one behind the running run).
    Q_INVOKABLE void syncNow();

    // The texts for a status (also for views without a model).
    static QString summaryOf(const SyncStatus& status);

signals:
    void changed();

private:
    SyncStatus status() const;
    std::shared_ptr<SyncController> controller_;
};
