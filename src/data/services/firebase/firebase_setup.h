#pragma once

// Starting the hosted backend. Over REST there is no client to initialise: the start checks the
// build's project options (or, with the emulator variables, a "demo-" project id) and makes no network
// call, so start-up stays fast offline. A build without options runs local-only.

#include "data/services/firebase/firebase_available.h"
#include "platform/firebase/firebase_http.h"
#include "platform/firebase/firebase_settings.h"
#include "platform/state/provider.h"

#include <QProcessEnvironment>

#include <memory>

// True when the backend can be used; otherwise writes "Firebase nicht verfügbar, weiter nur lokal: "
// and the reason (never a value of the options) to the debug console and answers false. Never throws.
bool startFirebase();
bool startFirebase(const FirebaseOptions& options, const QProcessEnvironment& env);

// Where the services are, from the build's options and the emulator variables. Read only while the
// backend is available (it throws otherwise).
extern const state::Provider<FirebaseEndpoints> firebaseEndpointsProvider;

// The ID token of the signed-in account for requests: the auth repository when it can give one
// (the backend one does), otherwise a source without tokens. Tests put an emulator account here.
extern const state::Provider<std::shared_ptr<IdTokenSource>> idTokenSourceProvider;
