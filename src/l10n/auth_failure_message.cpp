/*
 * Turns an AuthFailureReason into a fixed German sentence by one switch, with no state and no
 * lookup. The switch has no default label, so a compiler that warns about unhandled enumerators
 * can point out a reason added to the enum later.
 */
#include "l10n/auth_failure_message.h"

std::optional<QString> authFailureMessage(const AppLocalizations&, AuthFailureReason reason) {
    switch (reason) {
    case AuthFailureReason::invalidEmail: return QStringLiteral("Diese E-Mail-Adresse ist ungültig.");
    case AuthFailureReason::wrongCredentials: return QStringLiteral("E-Mail-Adresse oder Passwort stimmen nicht.");
    case AuthFailureReason::emailInUse: return QStringLiteral("Für diese E-Mail-Adresse gibt es bereits ein Konto.");
    case AuthFailureReason::weakPassword: return QStringLiteral("Das Passwort ist zu schwach. Bitte wähle ein längeres.");
    case AuthFailureReason::userDisabled: return QStringLiteral("Dieses Konto ist gesperrt.");
    case AuthFailureReason::tooManyRequests: return QStringLiteral("Zu viele Versuche. Bitte warte einen Moment.");
    case AuthFailureReason::network: return QStringLiteral("Keine Verbindung. Bitte prüfe die Internetverbindung.");
    case AuthFailureReason::accountExistsWithOtherMethod:
        return QStringLiteral("Zu dieser Adresse gibt es schon ein Konto mit einer anderen Anmeldeart. Bitte melde dich so an wie beim ersten Mal.");
    case AuthFailureReason::methodDisabled: return QStringLiteral("Diese Anmeldeart ist noch nicht freigeschaltet.");
    // No value rather than an empty text, so the caller can tell "show nothing" from a message.
    case AuthFailureReason::cancelled: return std::nullopt;
    case AuthFailureReason::unavailable: return QStringLiteral("Die Anmeldung ist auf diesem Gerät nicht verfügbar.");
    case AuthFailureReason::requiresRecentLogin:
        return QStringLiteral("Zum Löschen muss die Anmeldung ganz frisch sein. Bitte melde dich ab und wieder an, und lösche das Konto dann gleich.");
    case AuthFailureReason::unknown: return QStringLiteral("Die Anmeldung hat nicht geklappt. Bitte versuche es noch einmal.");
    }
    // Reached when the value matches no case, such as a number cast to the enum. Without it the
    // function would run off its end, which is undefined behaviour; the sentence is the one for
    // unknown.
    return QStringLiteral("Die Anmeldung hat nicht geklappt. Bitte versuche es noch einmal.");
}
