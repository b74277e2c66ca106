#pragma once

// Accounts on the local Auth emulator for the backend tests and the sync benchmark. The emulators are
// started by tools/emulators/with-emulators.sh, which exports FIREBASE_AUTH_EMULATOR_HOST and
// FIRESTORE_EMULATOR_HOST (and MIRVO_BACKEND_TESTS=skip on a machine without the emulator package).

#include "platform/firebase/firebase_http.h"
#include "platform/firebase/firebase_settings.h"

#include <QString>

#include <memory>
#include <optional>

// Why the backend tests cannot run here, when the emulator script said to skip them.
std::optional<QString> backendTestsSkipped();

// The emulators' endpoints for the project the script started ("demo-mirvo"); throws
// std::runtime_error with a clear message when the emulator variables are missing.
FirebaseEndpoints emulatorEndpoints();

// One account on the Auth emulator with a unique e-mail address; its ID token for the requests.
class EmulatorAccount final : public IdTokenSource {
public:
    // Signs up and, when `confirm`, confirms the e-mail address through the emulator's out-of-band
    // codes and fetches a token that says so. Throws std::runtime_error.
    static std::shared_ptr<EmulatorAccount> create(const FirebaseEndpoints& endpoints, bool confirm = true);

    const QString& uid() const { return uid_; }
    const QString& email() const { return email_; }
    const QString& currentToken() const { return token_; }
    const QString& refreshToken() const { return refreshToken_; }
    // A new ID token through the token service (as a refresh by force does).
    void refresh();

    QFuture<QString> idToken() override;

private:
    EmulatorAccount() = default;
    FirebaseEndpoints endpoints_;
    std::shared_ptr<FirebaseHttp> http_;
    QString uid_, email_, token_, refreshToken_;
};
