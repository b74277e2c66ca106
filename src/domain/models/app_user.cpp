/*
 * Provides the account's copy and display-name logic, and turns sign-in failures into an exception
 * with readable text. The failure text is composed once, when the exception is built, and kept as
 * UTF-8 for what().
 */
#include "domain/models/app_user.h"

using namespace Qt::StringLiterals;

// Each change acts on its own field of a full copy, so a new field needs an entry in Changes and a
// line here.
AppUser AppUser::copyWith(const Changes& changes) const {
    AppUser copy = *this;
    changes.uid.applyTo(copy.uid);
    changes.email.applyTo(copy.email);
    changes.displayName.applyTo(copy.displayName);
    changes.emailVerified.applyTo(copy.emailVerified);
    return copy;
}

QString AppUser::label() const {
    if (displayName && !displayName->isEmpty()) return *displayName;
    if (email) return *email;
    return uid;
}

QString authFailureReasonName(AuthFailureReason reason) {
    switch (reason) {
    case AuthFailureReason::invalidEmail: return u"invalidEmail"_s;
    case AuthFailureReason::wrongCredentials: return u"wrongCredentials"_s;
    case AuthFailureReason::emailInUse: return u"emailInUse"_s;
    case AuthFailureReason::weakPassword: return u"weakPassword"_s;
    case AuthFailureReason::userDisabled: return u"userDisabled"_s;
    case AuthFailureReason::tooManyRequests: return u"tooManyRequests"_s;
    case AuthFailureReason::network: return u"network"_s;
    case AuthFailureReason::accountExistsWithOtherMethod: return u"accountExistsWithOtherMethod"_s;
    case AuthFailureReason::methodDisabled: return u"methodDisabled"_s;
    case AuthFailureReason::cancelled: return u"cancelled"_s;
    case AuthFailureReason::unavailable: return u"unavailable"_s;
    case AuthFailureReason::requiresRecentLogin: return u"requiresRecentLogin"_s;
    case AuthFailureReason::unknown: return u"unknown"_s;
    }
    // Covers a number outside the enum. With no default label above, compilers that check enum
    // switches can flag a reason that lacks a name.
    return u"unknown"_s;
}

// toString() reads reason_ and error_, so what_ must stay declared after them: members are
// initialised in declaration order. Keeping the bytes in a member also keeps the pointer from
// what() valid as long as the exception lives.
AuthFailure::AuthFailure(AuthFailureReason reason, std::optional<QString> error)
    : reason_(reason), error_(std::move(error)), what_(toString().toUtf8()) {}

QString AuthFailure::toString() const {
    QString text = u"AuthFailure(AuthFailureReason."_s + authFailureReasonName(reason_);
    if (error_) text += u": "_s + *error_;
    return text + u')';
}
