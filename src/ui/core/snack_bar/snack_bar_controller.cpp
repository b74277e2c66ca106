#include "ui/core/snack_bar/snack_bar_controller.h"

SnackBarController::SnackBarController(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SnackBarController::hideCurrent);
}

void SnackBarController::show(SnackBarRequest request) {
    waiting_.push_back(std::move(request));
    if (!current_) next();
}

void SnackBarController::next() {
    if (waiting_.empty()) return;
    current_ = std::move(waiting_.front());
    waiting_.pop_front();
    timer_.start(current_->durationMs);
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
    auto action = current_->action;
    hideCurrent();
    if (action) action();
}

void SnackBarController::setMounted(bool mounted) {
    if (mounted_ == mounted) return;
    mounted_ = mounted;
    emit mountedChanged();
}
