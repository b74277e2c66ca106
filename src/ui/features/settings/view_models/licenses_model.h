#pragma once

// The licence page: the program's name and version, and the licences registered at start, gathered
// when the page opens.

#include "platform/state/provider.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class LicensesModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString version READ version CONSTANT)
    // [{packages: "Qt", text}] in registration order.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)

public:
    explicit LicensesModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}

    QString version() const { return version_; }
    QVariantList entries() const { return entries_; }

private:
    QString version_;
    QVariantList entries_;
};
