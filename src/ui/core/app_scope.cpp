/*
 * Keeps the container's bare address in a dynamic property of the engine. The engine does not own
 * it, so the container must outlive all lookups; without the property, of gives null.
 */
#include "ui/core/app_scope.h"

#include <QQmlEngine>
#include <QVariant>

namespace {
constexpr const char* kProperty = "_mirvoProviderContainer";
}

namespace AppScope {

void install(QQmlEngine& engine, state::ProviderContainer& container) {
    engine.setProperty(kProperty, QVariant::fromValue(static_cast<void*>(&container)));
}

state::ProviderContainer* of(const QObject* qmlObject) {
    const QQmlEngine* engine = qmlObject ? qmlEngine(qmlObject) : nullptr;
    if (!engine) return nullptr;
    return static_cast<state::ProviderContainer*>(engine->property(kProperty).value<void*>());
}

}  // namespace AppScope
