#pragma once

#include "platform/state/provider.h"

// Whether the hosted backend started; false unless start-up overrides it with startFirebase()'s answer
// (firebase_setup.h). Fixed for the whole run.
inline const state::Provider<bool> firebaseAvailableProvider{QStringLiteral("firebaseAvailableProvider"),
                                                             [](state::Ref&) { return false; }};
