#pragma once

// `ToolTipHost` in QML: the base of AppToolTip, which makes its popup only when it is first shown. A
// tooltip sits as a plain object among its item's children, so `parent` (the item it belongs to, as a
// popup's `parent` is) is found from the object tree.

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ToolTipHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* parent READ parentItem CONSTANT)

public:
    explicit ToolTipHost(QObject* parent = nullptr) : QObject(parent) {}

    // The nearest item among the object's owners; null while it has none.
    QQuickItem* parentItem() const;
};
