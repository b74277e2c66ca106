/*
 * Reduces Qt's application states to two events, resumed and hidden. Each listener gets its own
 * connection and its own memory of the last state, and the returned subscription cuts that
 * connection.
 */
#include "platform/desktop/app_lifecycle.h"

#include <QGuiApplication>

namespace {

class GuiAppLifecycle final : public AppLifecycle {
public:
    state::Subscription listen(std::function<void(LifecycleEvent)> listener) override {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        // Without a GUI application there is nothing to observe, so the subscription is empty.
        if (!app) return {};
        // Starts from the present state, so the first event is a real change. The shared pointer
        // lets the non-mutable lambda update the value.
        auto active = std::make_shared<bool>(QGuiApplication::applicationState() == Qt::ApplicationActive);
        const auto connection = QObject::connect(app, &QGuiApplication::applicationStateChanged, app,
                                                 [listener = std::move(listener), active](Qt::ApplicationState state) {
                                                     const bool nowActive = state == Qt::ApplicationActive;
                                                     // Active, inactive, hidden gives one hidden event:
                                                     // the second step stays outside the active state.
                                                     if (nowActive == *active) return;
                                                     *active = nowActive;
                                                     listener(nowActive ? LifecycleEvent::resumed : LifecycleEvent::hidden);
                                                 });
        return state::Subscription([connection] { QObject::disconnect(connection); });
    }
};

}  // namespace

std::shared_ptr<AppLifecycle> guiAppLifecycle() { return std::make_shared<GuiAppLifecycle>(); }

const state::Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider{
    QStringLiteral("appLifecycleProvider"), [](state::Ref&) { return guiAppLifecycle(); }};
