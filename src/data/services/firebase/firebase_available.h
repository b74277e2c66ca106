#pragma once

#include "platform/state/provider.h"

// Whether the hosted backend started; false unless start-up overrides it.
inline const state::Provider<bool> firebaseAvailableProvider{QStringLiteral("firebaseAvailableProvider"),
                                                             [](state::Ref&) { return false; }};

// Starts the hosted backend: true when it runs, false after a failure, which it writes to the debug console.
// No backend is attached to this build yet, so the program always runs local-only.
bool startFirebase();
