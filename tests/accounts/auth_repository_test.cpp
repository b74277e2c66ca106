/*
 * Checks the parts of the account code that need no emulator: the tables that lead from a service
 * message to a code, a reason and a German text, the reading of token claims, the offline
 * repositories and the cutting of feedback names. An error takes two steps, accountErrorCode from
 * the REST message to a dashed code and authFailureFrom from there to the reason, and the canned
 * server test runs both through a real repository. The table tests use plain functions and can run
 * in any order.
 */
#include "await.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/feedback_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/auth_failure_message.h"
#include "local_http_server.h"
#include "platform/firebase/firebase_error.h"
#include "temp_dir.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using R = AuthFailureReason;

TEST(AuthFailureTablesTest, ServiceCodesToReasons) {
    // Several codes share a reason, such as an unknown user and a wrong password. Whatever the
    // table does not know, the empty code included, has to become unknown and not fail. The REST
    // spelling INVALID_ID_TOKEN counts as unknown too, since only the dashed codes are matched.
    const std::pair<const char*, R> cases[] = {
        {"invalid-email", R::invalidEmail},
        {"user-not-found", R::wrongCredentials},
        {"wrong-password", R::wrongCredentials},
        {"invalid-credential", R::wrongCredentials},
        {"invalid-login-credentials", R::wrongCredentials},
        {"email-already-in-use", R::emailInUse},
        {"credential-already-in-use", R::emailInUse},
        {"weak-password", R::weakPassword},
        {"user-disabled", R::userDisabled},
        {"too-many-requests", R::tooManyRequests},
        {"network-request-failed", R::network},
        {"account-exists-with-different-credential", R::accountExistsWithOtherMethod},
        {"operation-not-allowed", R::methodDisabled},
        {"requires-recent-login", R::requiresRecentLogin},
        {"popup-closed-by-user", R::cancelled},
        {"canceled", R::cancelled},
        {"user-cancelled", R::cancelled},
        {"web-context-cancelled", R::cancelled},
        {"internal-error", R::unknown},
        {"INVALID_ID_TOKEN", R::unknown},
        {"", R::unknown},
    };
    for (const auto& [code, reason] : cases) EXPECT_EQ(authFailureFrom(QString::fromLatin1(code)), reason) << code;
}

// The account service's REST messages in the platform client's words; the part after " : " is detail.
TEST(AuthFailureTablesTest, RestMessagesToCodes) {
    // "WEAK_PASSWORD : Password should be..." is cut to WEAK_PASSWORD and becomes weak-password,
    // which the table above turns into weakPassword. A message without an entry passes through
    // unchanged, so it stays readable in the failure and ends as unknown.
    const std::pair<const char*, const char*> cases[] = {
        {"EMAIL_EXISTS", "email-already-in-use"},
        {"EMAIL_NOT_FOUND", "user-not-found"},
        {"INVALID_PASSWORD", "wrong-password"},
        {"INVALID_LOGIN_CREDENTIALS", "invalid-login-credentials"},
        {"WEAK_PASSWORD : Password should be at least 6 characters", "weak-password"},
        {"INVALID_EMAIL", "invalid-email"},
        {"USER_DISABLED", "user-disabled"},
        {"TOO_MANY_ATTEMPTS_TRY_LATER : Try again later.", "too-many-requests"},
        {"OPERATION_NOT_ALLOWED", "operation-not-allowed"},
        {"PASSWORD_LOGIN_DISABLED", "operation-not-allowed"},
        {"CREDENTIAL_TOO_OLD_LOGIN_AGAIN", "requires-recent-login"},
        {"FEDERATED_USER_ID_ALREADY_LINKED", "credential-already-in-use"},
        {"INVALID_ID_TOKEN", "INVALID_ID_TOKEN"},
        {"internal-error", "internal-error"},
    };
    for (const auto& [message, code] : cases) {
        EXPECT_EQ(accountErrorCode(QString::fromLatin1(message)), QString::fromLatin1(code)) << message;
    }
    // endsSession takes the raw REST message, not the dashed code, and it too has to ignore the
    // detail after the colon. These answers mean that the refresh token will not work again.
    for (const char* permanent : {"INVALID_REFRESH_TOKEN", "USER_NOT_FOUND", "USER_DISABLED", "TOKEN_EXPIRED : x"})
        EXPECT_TRUE(endsSession(QString::fromLatin1(permanent))) << permanent;
    // Too many attempts is a passing state; ending the session for it would sign the user out
    // without need.
    EXPECT_FALSE(endsSession(u"TOO_MANY_ATTEMPTS_TRY_LATER"_s));
}

TEST(AuthFailureTablesTest, GermanMessages) {
    const auto& l10n = AppLocalizations::of();
    // Cancelling is the user's own choice, so there is no text, and callers have to handle the
    // empty result.
    EXPECT_FALSE(authFailureMessage(l10n, R::cancelled));
    QSet<QString> texts;
    // Walks the enum by number, which needs invalidEmail to stay the first reason and unknown the
    // last; a reason added outside that range would go unchecked.
    for (int r = int(R::invalidEmail); r <= int(R::unknown); ++r) {
        if (R(r) == R::cancelled) continue;
        const auto text = authFailureMessage(l10n, R(r));
        ASSERT_TRUE(text);
        texts.insert(*text);
    }
    // The set drops duplicates, so 12 means that the 13 reasons without cancelled each have a text
    // of their own. A new reason changes this number.
    EXPECT_EQ(texts.size(), 12);
    EXPECT_EQ(authFailureMessage(l10n, R::unavailable), u"Die Anmeldung ist auf diesem Gerät nicht verfügbar."_s);
    EXPECT_EQ(authFailureMessage(l10n, R::wrongCredentials), u"E-Mail-Adresse oder Passwort stimmen nicht."_s);
}

TEST(AuthFailureTablesTest, TokenClaims) {
    // Builds a token of three parts with an empty signature. The header is not valid Base64 JSON
    // on purpose of the test data: only the middle part is read, as Base64url without padding.
    auto token = [](const QByteArray& payload) {
        return u"kopf."_s + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) + u"."_s;
    };
    EXPECT_EQ(idTokenClaims(token(R"({"email_verified":true,"sub":"ü"})"))["email_verified"], true);
    // The claim keeps its JSON type: the text "true" stays a string and does not turn into the
    // boolean.
    EXPECT_EQ(idTokenClaims(token(R"({"email_verified":"true"})"))["email_verified"], "true");
    // JSON that is no object, a text without dots and a payload that is not Base64 all give empty
    // claims instead of an exception.
    EXPECT_TRUE(idTokenClaims(token("[1]")).empty());
    EXPECT_TRUE(idTokenClaims(u"kein-token"_s).empty());
    EXPECT_TRUE(idTokenClaims(u"a.%%%.b"_s).empty());
}

// Against a canned account service: "internal-error" is wrong credentials only for the e-mail
// sign-in; an address where nothing listens is a network failure; texts carry no address or key.
TEST(AuthRepositoryCannedTest, ServiceErrorsBecomeFailures) {
    TempDir dir;
    LocalHttpServer canned;
    canned.handler = [](const LocalHttpServer::Request&) -> std::optional<LocalHttpServer::Response> {
        // Every request gets the same answer, so the different reasons below can only come from
        // the repository's methods.
        return LocalHttpServer::Response{500, R"({"error":{"code":500,"message":"internal-error"}})"};
    };
    FirebaseEndpoints endpoints;
    endpoints.projectId = u"demo-mirvo"_s;
    endpoints.apiKey = u"AIzaSchluessel-nur-fuer-diesen-Test-12345"_s;
    endpoints.accountService = canned.url({});
    endpoints.accountService.setPath({});
    endpoints.tokenService = endpoints.accountService;
    auto store = std::make_shared<SessionStore>(std::make_shared<FileSecretStore>(dir.file(u"g"_s)), u"konto/test"_s, dir.file(u"s"_s));
    auto repo = std::make_shared<FirebaseAuthRepository>(std::make_shared<AccountService>(endpoints, store, [] { return DateTime::now(); }),
                                                         nullptr, [] { return DateTime::now(); });
    auto failureOf = [](QFuture<void> f) -> AuthFailure {
        try {
            await(f);
        } catch (const AuthFailure& e) {
            return e;
        }
        // Returned when nothing was thrown. No expectation below matches this value, so a missing
        // failure shows up as a failed comparison.
        return AuthFailure(R::cancelled, u"kein Fehler"_s);
    };
    // The comparison covers the detail as well as the reason: the original code is kept although
    // sign-in gives it a reason of its own. The password reset below gets the same answer and
    // keeps the table's unknown.
    EXPECT_EQ(failureOf(repo->signInWithEmail(u"a@example.org"_s, u"pw"_s)), AuthFailure(R::wrongCredentials, u"internal-error"_s));
    EXPECT_EQ(failureOf(repo->sendPasswordReset(u"a@example.org"_s)), AuthFailure(R::unknown, u"internal-error"_s));
    ASSERT_FALSE(canned.requests.isEmpty());
    EXPECT_TRUE(canned.requests[0].target.contains(u"/v1/accounts:signInWithPassword?key="_s));

    endpoints.accountService = QUrl(u"http://127.0.0.1:1"_s);
    auto unreachable = std::make_shared<FirebaseAuthRepository>(
        std::make_shared<AccountService>(endpoints, store, [] { return DateTime::now(); }), nullptr, [] { return DateTime::now(); });
    const AuthFailure offline = failureOf(unreachable->registerWithEmail(u"a@example.org"_s, u"pw"_s));
    EXPECT_EQ(offline.reason(), R::network);
    EXPECT_FALSE(offline.toString().contains(endpoints.apiKey));
    EXPECT_FALSE(offline.toString().contains(u"127.0.0.1"_s));
    // Both repositories write to this one store, so the check covers the failed sign-in as well as
    // the failed registration.
    EXPECT_FALSE(await(store->readRefreshToken()));  // no session for a failed sign-in
}

// The offline variants stand in where there is no service. Calls that have nothing to do, such as
// signing out or forgetting, succeed quietly, while deleting an account or sending feedback fails,
// so that nobody takes it for done.
TEST(OfflineVariantsTest, NoAccountNoFeedback) {
    auto auth = OfflineAuthRepository::instance();
    QList<std::optional<AppUser>> seen;
    // No event loop runs before the check, so the empty user has to be delivered during the call.
    auth->watchUser([&](const std::optional<AppUser>& u) { seen << u; });
    EXPECT_EQ(seen, (QList<std::optional<AppUser>>{std::nullopt}));
    EXPECT_TRUE(auth->methods().isEmpty());
    EXPECT_NO_THROW(await(auth->signOut()));
    EXPECT_NO_THROW(await(auth->ensureFreshToken(true)));
    EXPECT_THROW(await(auth->deleteAccount()), AuthFailure);

    auto feedback = OfflineFeedbackRepository::instance();
    EXPECT_FALSE(await(feedback->isEnabled()));
    EXPECT_EQ(await(feedback->check(u"u"_s)), FeedbackState(FeedbackSwitchedOff{}));
    try {
        await(feedback->send(u"u"_s, {u"Hallo"_s, u"1.0.0+1"_s, u"windows"_s, std::nullopt}));
        FAIL();
    } catch (const FeedbackFailure& f) {
        EXPECT_EQ(f.reason(), FeedbackFailureReason::unknown);
        EXPECT_EQ(f.toString(), u"FeedbackFailure(FeedbackFailureReason.unknown)"_s);
    }
    EXPECT_NO_THROW(await(feedback->forget(u"u"_s)));
}

// The limit is 120 UTF-16 units, not characters, and a cut must never leave half of a pair behind.
TEST(FeedbackNameTest, CutBeforeASurrogatePair) {
    const QString emoji = u"\U0001F600"_s;  // two UTF-16 units
    EXPECT_EQ(feedbackName(QString(120, u'a')), QString(120, u'a'));
    EXPECT_EQ(feedbackName(QString(130, u'a')), QString(120, u'a'));
    // The pair takes units 120 and 121. A plain cut at 120 would keep only its first half, so the
    // whole emoji goes and 119 units remain.
    const QString split = QString(119, u'a') + emoji + u"bc"_s;
    EXPECT_EQ(feedbackName(split), QString(119, u'a'));
    // Here the pair takes units 119 and 120 and just fits; only "bc" is dropped.
    const QString whole = QString(118, u'a') + emoji + u"bc"_s;
    EXPECT_EQ(feedbackName(whole), QString(118, u'a') + emoji);
}
