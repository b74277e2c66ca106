#pragma once

#include "ui/core/routing/app_routes.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// A page's back guard for QML: while `enabled`, the page holds the router's back guard (a leave guard
// that answers back requests only), so a back request (the mouse's back button, a page's back button) is
// refused when the page is on top, and `refused` is emitted instead.
//
//   BackGuard { routeKey: host.routeKey; enabled: unsaved; onRefused: askToDiscard() }
class BackGuard : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString routeKey READ routeKey WRITE setRouteKey NOTIFY routeKeyChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit BackGuard(QObject* parent = nullptr) : QObject(parent) {}
    ~BackGuard() override;
    void classBegin() override;
    void componentComplete() override {}
    // Attaches to a router directly (tests, or when made from C++).
    void attach(RouterPtr router);

    QString routeKey() const { return QString::number(key_); }
    void setRouteKey(const QString& key);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

signals:
    void routeKeyChanged();
    void enabledChanged();
    void refused();

private:
    void apply(quint64 oldKey);

    RouterPtr router_;
    quint64 key_ = 0;
    bool enabled_ = false;
};
