#pragma once

#include "platform/state/provider.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// Opens the legal pages of the maker's web host for `LegalLinks.qml`.
class LegalLinksModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    using QObject::QObject;
    void classBegin() override;
    void componentComplete() override {}

    Q_INVOKABLE void openPrivacyPolicy() const;
    Q_INVOKABLE void openImprint() const;

private:
    state::ProviderContainer* container_ = nullptr;
};
