#pragma once

// The program's lifecycle as the sync needs it. On the desktop, "resumed" is the application
// becoming active again; "hidden" is it becoming inactive or hidden (leaving the active state).

#include "platform/state/provider.h"

#include <functional>
#include <memory>

enum class LifecycleEvent { resumed, hidden };

class AppLifecycle {
public:
    virtual ~AppLifecycle() = default;
    virtual state::Subscription listen(std::function<void(LifecycleEvent)> listener) = 0;
};

// Over QGuiApplication::applicationStateChanged.
std::shared_ptr<AppLifecycle> guiAppLifecycle();

extern const state::Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider;
