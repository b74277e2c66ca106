/*
 * Keeps the router's leave guard for one page in step with the route key and the enabled flag;
 * changes to either go through apply.
 */
#include "ui/core/shell/back_guard.h"

#include "ui/core/app_scope.h"

#include <QPointer>

BackGuard::~BackGuard() {
    if (router_ && key_) router_->setLeaveGuard(key_, {});
}

void BackGuard::classBegin() {
    if (auto* c = AppScope::of(this)) attach(c->read(routerProvider));
}

void BackGuard::attach(RouterPtr router) {
    if (router_ || !router) return;
    router_ = std::move(router);
    apply(0);
}

void BackGuard::setRouteKey(const QString& key) {
    // Text that isn't a number gives 0, which apply treats as no key.
    const quint64 k = key.toULongLong();
    if (k == key_) return;
    const quint64 old = key_;
    key_ = k;
    apply(old);
    emit routeKeyChanged();
}

void BackGuard::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    apply(0);
    emit enabledChanged();
}

void BackGuard::apply(quint64 oldKey) {
    if (!router_) return;
    if (oldKey) router_->setLeaveGuard(oldKey, {});
    if (!key_) return;
    // The router may keep the callback longer than this object lives; the QPointer is then null.
    const QPointer<BackGuard> self(this);
    router_->setLeaveGuard(key_, enabled_ ? routing::Router::backGuard([self] {
        if (self) emit self->refused();
    }) : routing::Router::LeaveGuard());
}
