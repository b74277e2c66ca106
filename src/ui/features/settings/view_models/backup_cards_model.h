#pragma once

// What the backup and import cards show of their controllers, and the taps they forward.

#include "platform/state/provider.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class BackupController;
class ImportController;
class QQuickItem;

class BackupCardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The state line: empty for none.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    explicit BackupCardModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    bool busy() const;
    QString message() const;
    bool failed() const;

    Q_INVOKABLE void exportBackup(QQuickItem* context);
    // The restore asks its confirmation over `context`'s window.
    Q_INVOKABLE void restore(QQuickItem* context);

signals:
    void changed();

private:
    std::shared_ptr<BackupController> controller_;
};

class ImportCardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // "idle", "running", "succeeded" or "failed".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool error READ error NOTIFY changed)
    // A finished import: "N Zeilen übernommen", "N kind" per kind, the warnings.
    Q_PROPERTY(QString rowsLine READ rowsLine NOTIFY changed)
    Q_PROPERTY(QStringList countLines READ countLines NOTIFY changed)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY changed)

public:
    explicit ImportCardModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    QString phase() const;
    QString message() const;
    bool error() const;
    QString rowsLine() const;
    QStringList countLines() const;
    QStringList warnings() const;

    Q_INVOKABLE void pick(QQuickItem* context);
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    std::shared_ptr<ImportController> controller_;
};
