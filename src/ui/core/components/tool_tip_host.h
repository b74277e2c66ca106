#pragma once

// `ToolTipHost` in QML: the base of AppToolTip, which makes its popup only when it is first shown. A
// tooltip sits as a plain object among its item's children, so `parent` (the item it belongs to, as a
// popup's `parent` is) is found from the object tree.
//
// `wanted` is the caller's condition (its item hovered, say); `shown` is what the tip does with it. A hover
// state alone can be stale: Qt hovers an item that appears under a resting pointer, and keeps an item
// hovered while a dialog or a sheet lies over it. So a tip shows once the pointer has moved while the
// condition holds and lies over the item with nothing above it that takes pointer input; it goes when
// that ends, when anything covers the item, and on a press (until the condition drops and comes back).

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

class ToolTipHost : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* parent READ parentItem CONSTANT)
    Q_PROPERTY(bool wanted READ wanted WRITE setWanted NOTIFY wantedChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit ToolTipHost(QObject* parent = nullptr);

    // The nearest item among the object's owners; null while it has none.
    QQuickItem* parentItem() const;

    bool wanted() const { return wanted_; }
    void setWanted(bool wanted);
    bool shown() const { return shown_; }

    void classBegin() override {}
    // Its item is known from here on: a tip wanted from the start (made by a Loader on hover) watches now.
    void componentComplete() override {
        if (wanted_) watch(true);
    }

    // True when the window's last pointer position lies on `item` with nothing above it there that takes
    // pointer input (another item, a popup, a dialog's dimmer); tooltips do not count.
    static bool pointerOn(QQuickItem* item);

signals:
    void wantedChanged();
    void shownChanged();

private:
    void watch(bool on);
    void evaluate(bool moved);
    void setShown(bool shown);

    bool wanted_ = false;
    bool shown_ = false;
    bool pressed_ = false;  // hidden by a press until `wanted` drops
    QPointer<QQuickWindow> window_;
    QList<QMetaObject::Connection> connections_;
};
