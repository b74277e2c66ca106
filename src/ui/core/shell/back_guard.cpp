#include "ui/core/shell/back_guard.h"

#include "ui/core/app_scope.h"

BackGuard::~BackGuard() {
    if (router_ && key_) router_->setBackGuard(key_, false);
}

void BackGuard::classBegin() {
    if (auto* c = AppScope::of(this)) attach(c->read(routerProvider));
}

void BackGuard::attach(RouterPtr router) {
    if (router_ || !router) return;
    router_ = std::move(router);
    connect(router_.get(), &routing::Router::backRefused, this, [this](quint64 key) {
        if (key_ && key == key_) emit refused();
    });
    apply(0);
}

void BackGuard::setRouteKey(const QString& key) {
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
    if (oldKey) router_->setBackGuard(oldKey, false);
    if (key_) router_->setBackGuard(key_, enabled_);
}
