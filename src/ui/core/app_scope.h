#pragma once

// The provider container that a QML engine's view models read from: one per engine (per window),
// installed before the first QML load. View models created in QML find it through their engine.

#include "platform/state/provider.h"

class QObject;
class QQmlEngine;

namespace AppScope {
void install(QQmlEngine& engine, state::ProviderContainer& container);
// The container of the engine that created `qmlObject`; null outside such an engine.
state::ProviderContainer* of(const QObject* qmlObject);
}  // namespace AppScope
