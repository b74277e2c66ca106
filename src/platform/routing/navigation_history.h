#pragma once

// A browser-like history of every location the router shows, across all branches, for the mouse's
// back and forward side buttons. A navigation that lands on the location on top of a stack counts
// as a step back or forward, whatever caused it.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace routing {

class Router;

class NavigationHistory {
public:
    explicit NavigationHistory(Router& router);
    ~NavigationHistory();
    NavigationHistory(const NavigationHistory&) = delete;
    NavigationHistory& operator=(const NavigationHistory&) = delete;

    // A back request to the router first (a guarded page may refuse it, a pushed page closes);
    // otherwise goes to the previous location.
    void back();
    void forward();

    // Stops following the router.
    void dispose();

    const QStringList& backStack() const { return back_; }
    const QStringList& forwardStack() const { return forward_; }
    std::optional<QString> current() const { return current_; }

    // The router's location, or nothing while it shows its error page.
    static std::optional<QString> locationOf(const Router& router);

private:
    void changed();

    QPointer<Router> router_;
    QMetaObject::Connection connection_;
    QStringList back_;
    QStringList forward_;
    std::optional<QString> current_;
};

// What a pointer-down does to the history: the mouse's back button (0x08) goes back, its forward
// button (0x10) forward; other devices and buttons do nothing.
enum class HistoryButton { None, Back, Forward };
HistoryButton historyButtonFor(bool isMouse, int pressedButtons);

}  // namespace routing
