/*
 * Shows snack bars one at a time. Requests enter through waiting_, and only next() moves one into
 * current_ and starts its timer. Timeout, replacement and the action button all close a bar
 * through hideCurrent(), which pulls the next request by itself. QML follows along through
 * currentChanged.
 */
#include "ui/core/snack_bar/snack_bar_controller.h"

#include <QQmlEngine>
#include <QVariant>

namespace {
constexpr const char* kProperty = "_mirvoMessenger";
}

SnackBarController::SnackBarController(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SnackBarController::hideCurrent);
}

void SnackBarController::show(SnackBarRequest request) {
    waiting_.push_back(std::move(request));
    if (!current_) next();
}

SnackBarController* SnackBarController::of(const QObject* qmlObject) {
    const QQmlEngine* engine = qmlObject ? qmlEngine(qmlObject) : nullptr;
    if (!engine) return nullptr;
    return qobject_cast<SnackBarController*>(engine->property(kProperty).value<QObject*>());
}

void SnackBarController::install(QQmlEngine& engine) {
    engine.setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

void SnackBarController::replaceCurrent(SnackBarRequest request) {
    // Goes to the front so that the next() inside hideCurrent() picks this request before older
    // ones.
    waiting_.push_front(std::move(request));
    if (current_) {
        hideCurrent();
    } else {
        next();
    }
}

void SnackBarController::showMessage(const QString& text, const QString& actionLabel, const QJSValue& action,
                                     int durationMs, bool persist, bool replace) {
    SnackBarRequest request{text, actionLabel, {}, durationMs, persist};
    if (action.isCallable()) request.action = [action]() mutable { action.call(); };
    if (replace) {
        replaceCurrent(std::move(request));
    } else {
        show(std::move(request));
    }
}

void SnackBarController::next() {
    if (waiting_.empty()) return;
    current_ = std::move(waiting_.front());
    waiting_.pop_front();
    // A persistent bar starts no timer, and none is left over from the bar before, because
    // hideCurrent() stopped it.
    if (!current_->persist) timer_.start(current_->durationMs);
    emit currentChanged();
}

void SnackBarController::hideCurrent() {
    if (!current_) return;
    timer_.stop();
    current_.reset();
    emit currentChanged();
    next();
}

void SnackBarController::triggerAction() {
    if (!current_) return;
    // Copied first because hideCurrent() destroys the request; the action then runs when a
    // following bar may already be current.
    auto action = current_->action;
    hideCurrent();
    if (action) action();
}

void SnackBarController::setMounted(bool mounted) {
    if (mounted_ == mounted) return;
    mounted_ = mounted;
    emit mountedChanged();
}
