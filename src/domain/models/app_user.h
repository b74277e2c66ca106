#pragma once

#include "domain/models/value_change.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// The signed-in account as the account service reports it.
struct AppUser {
    QString uid;
    std::optional<QString> email;
    std::optional<QString> displayName;
    bool emailVerified = false;

    struct Changes {
        Change<QString> uid{};
        Change<std::optional<QString>> email{};
        Change<std::optional<QString>> displayName{};
        Change<bool> emailVerified{};
    };
    AppUser copyWith(const Changes& changes) const;

    // The display name when set and not empty; else the e-mail address when set (even empty); else the uid.
    QString label() const;

    friend bool operator==(const AppUser&, const AppUser&) = default;
};

// The account service's password, Google and Apple providers.
enum class SignInMethod { email, google, apple };

enum class AuthFailureReason {
    invalidEmail,
    wrongCredentials,
    emailInUse,
    weakPassword,
    userDisabled,
    tooManyRequests,
    network,
    accountExistsWithOtherMethod,
    methodDisabled,
    cancelled,
    unavailable,
    requiresRecentLogin,
    unknown,
};

// "invalidEmail", "wrongCredentials", ...
QString authFailureReasonName(AuthFailureReason reason);

// What every account operation throws.
class AuthFailure : public std::exception {
public:
    explicit AuthFailure(AuthFailureReason reason, std::optional<QString> error = std::nullopt);

    AuthFailureReason reason() const { return reason_; }
    // The service's message or a fixed diagnostic text.
    const std::optional<QString>& error() const { return error_; }

    // "AuthFailure(AuthFailureReason.network: timeout)", without ": ..." when there is no error text.
    QString toString() const;
    const char* what() const noexcept override { return what_.constData(); }

    friend bool operator==(const AuthFailure& a, const AuthFailure& b) {
        return a.reason_ == b.reason_ && a.error_ == b.error_;
    }

private:
    AuthFailureReason reason_;
    std::optional<QString> error_;
    QByteArray what_;
};
