/*
 * Records the locations a Router passes through in two stacks, so that back() and forward() can
 * retrace them. Both merely ask the router to move; changed() does all the bookkeeping from the
 * router's signal.
 */
#include "platform/routing/navigation_history.h"

#include "platform/routing/router.h"

namespace routing {

NavigationHistory::NavigationHistory(Router& router) : router_(&router), current_(locationOf(router)) {
    connection_ = QObject::connect(&router, &Router::changed, [this] { changed(); });
}

NavigationHistory::~NavigationHistory() { dispose(); }

// With the router cleared, back(), forward() and changed() return at once.
void NavigationHistory::dispose() {
    QObject::disconnect(connection_);
    router_.clear();
}

std::optional<QString> NavigationHistory::locationOf(const Router& router) {
    if (router.isError()) return std::nullopt;
    return router.location();
}

void NavigationHistory::back() {
    if (!router_) return;
    // A refused request stays with the page that refused it; a pop is recorded by changed().
    if (router_->back() != Router::BackResult::nothing) return;
    if (!back_.isEmpty()) router_->go(back_.last());
}

void NavigationHistory::forward() {
    if (!router_ || forward_.isEmpty()) return;
    router_->go(forward_.last());
}

void NavigationHistory::changed() {
    if (!router_) return;
    const auto now = locationOf(*router_);
    // An error page is not recorded; `current_` keeps the last good location.
    if (!now || now == current_) return;
    const auto previous = current_;
    current_ = now;
    if (!previous) return;
    // The stack tops tell a step back from a new visit: at B with back [A], arriving at A leaves
    // back empty and forward [B]. Any other location drops the forward stack.
    if (!back_.isEmpty() && back_.last() == *now) {
        back_.removeLast();
        forward_.append(*previous);
    } else if (!forward_.isEmpty() && forward_.last() == *now) {
        forward_.removeLast();
        back_.append(*previous);
    } else {
        back_.append(*previous);
        forward_.clear();
    }
}

HistoryButton historyButtonFor(bool isMouse, int pressedButtons) {
    if (!isMouse) return HistoryButton::None;
    // Back wins when both bits are set.
    if (pressedButtons & 0x08) return HistoryButton::Back;
    if (pressedButtons & 0x10) return HistoryButton::Forward;
    return HistoryButton::None;
}

}  // namespace routing
