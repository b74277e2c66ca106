#pragma once

// The special periods of the settings page: the live ones in their order, and adding, editing and
// removing (with "Rückgängig") through the repository. Failed writes are told in the snack bar.

#include "data/services/database/tables.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

class SpecialPeriodsCardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // [{id, title ("–" when empty), color (ARGB or null)}]
    Q_PROPERTY(QVariantList periods READ periods NOTIFY periodsChanged)
    // Empty, loading or failed: the card then says so.
    Q_PROPERTY(bool empty READ empty NOTIFY periodsChanged)
    Q_PROPERTY(QString error READ error NOTIFY periodsChanged)

public:
    explicit SpecialPeriodsCardModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    QVariantList periods() const;
    bool empty() const { return !list_.hasValue() || list_.value().isEmpty(); }
    QString error() const { return list_.hasError() ? list_.errorMessage() : QString(); }

    // The dialogs open over `context`'s window.
    Q_INVOKABLE void add(QQuickItem* context);
    Q_INVOKABLE void edit(QQuickItem* context, const QString& id);
    Q_INVOKABLE void remove(const QString& id);

signals:
    void periodsChanged();

private:
    const SonderstundeRow* find(const QString& id) const;

    state::ProviderContainer* container_ = nullptr;
    AsyncValue<QList<SonderstundeRow>> list_ = AsyncValue<QList<SonderstundeRow>>::loading();
    state::Subscription sub_;
};
