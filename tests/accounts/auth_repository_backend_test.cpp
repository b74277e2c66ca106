/*
 * Drives the e-mail and Google account flows from registration to deletion against the Auth
 * emulator, with a local server in place of the identity provider or the account service where the
 * emulator cannot play the part. A repository passes its calls to an account service, which holds
 * the current user, tells the watchers and keeps a refresh token and a user record in the store.
 * The fixture builds each service over the same store folder, so a second repository in a test
 * starts with the session an earlier one left there. Token renewals are measured as differences of
 * refreshCount, so the baseline has to be read just before the step under test.
 */
#include "account_fixture.h"
#include "file_mode.h"

#include "sign_in_support.h"
#include "l10n/app_localizations.h"
#include "l10n/auth_failure_message.h"

#include <QFileInfo>


using namespace Qt::StringLiterals;
using namespace std::chrono_literals;


// Sign-up signs in, sends the confirmation, and keeps the session in the 0600 file of a 0700 folder.
TEST_F(AccountBackendTest, RegistrationSignsInAndSendsTheConfirmation) {
    // The store folder is still empty here, so the watcher gets a single empty value, and gets it
    // during the call itself.
    auto repo = repository();
    UserRecorder before;
    before.watch(*repo);
    ASSERT_EQ(before.seen, (QList<std::optional<AppUser>>{std::nullopt}));

    const QString email = newEmail();
    // The blanks around the address must be gone before it is sent and stored; the comparison with
    // the bare address below depends on that.
    await(repo->registerWithEmail(u"  "_s + email + u" "_s, kPassword), 30'000);
    ASSERT_TRUE(repo->service()->currentUser());
    EXPECT_EQ(repo->service()->currentUser()->email, email);
    EXPECT_FALSE(repo->service()->currentUser()->emailVerified);
    EXPECT_EQ(oobCodes(email, "VERIFY_EMAIL").size(), 1);
    // At least two: the empty value from before and the new user. Further events in between are
    // allowed, so only the last one is checked.
    ASSERT_GE(before.seen.size(), 2);
    EXPECT_EQ(before.seen.last()->email, email);

    UserRecorder after;
    after.watch(*repo);
    ASSERT_EQ(after.seen.size(), 1);  // the user, before any event
    EXPECT_EQ(after.seen[0]->uid, repo->service()->currentUser()->uid);
    EXPECT_EQ(repo->methods(), QList<SignInMethod>{SignInMethod::email});

    // The fallback store: nothing for others to read.
    FileSecretStore files(dir.file(u"geheim"_s));
    // This second file store has to be opened on the same folder as the one in the fixture's
    // store(), and the entry name has to come from there, or the path would point at nothing.
    const QString tokenFile = files.pathOf(store()->entry());
    ASSERT_TRUE(QFileInfo::exists(tokenFile));
    EXPECT_EQ(fileMode(tokenFile), 0600u);
    EXPECT_EQ(fileMode(dir.file(u"geheim"_s)), 0700u);
}

// The address is trimmed, the password is taken as typed.
TEST_F(AccountBackendTest, PasswordSignInTrimsTheAddressOnly) {
    const QString email = newEmail();
    // The trailing blank is part of the password the account is registered with, so signing in has
    // to send it unchanged.
    const QString blank = kPassword + u" "_s;
    await(repository()->registerWithEmail(email, blank), 30'000);

    auto repo = repository();
    await(repo->signInWithEmail(u"\t "_s + email + u"  "_s, blank), 30'000);
    ASSERT_TRUE(repo->service()->currentUser());
    EXPECT_EQ(repo->service()->currentUser()->email, email);

    auto other = repository();
    // This repository found the session of the sign-in above in the shared store. Taking a copy of
    // its user now lets the last line show that the failed attempt neither signed it out nor
    // swapped the user.
    const auto before = other->service()->currentUser();  // the stored session
    // kPassword lacks the trailing blank and is therefore a different password. Trimming passwords
    // anywhere on the way would make this sign-in succeed.
    const auto failure = failureOf(other->signInWithEmail(email, kPassword));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason(), AuthFailureReason::wrongCredentials);
    EXPECT_EQ(other->service()->currentUser(), before);  // a failed sign-in leaves the state as it was
}

// Both of the service's answers to a wrong password (and to an unknown address) are wrong credentials.
TEST_F(AccountBackendTest, WrongPasswordInBothErrorModes) {
    const QString email = newEmail();
    await(repository()->registerWithEmail(email, kPassword), 30'000);
    for (const bool privacy : {false, true}) {
        SCOPED_TRACE(privacy ? "improved e-mail privacy" : "plain");
        setImprovedEmailPrivacy(privacy);
        // Two addresses per mode: a registered one with a wrong password and a new one nobody
        // registered. All four combinations have to end in the same reason and the same text, so a
        // user cannot tell which part was wrong.
        for (const QString& address : {email, newEmail()}) {
            auto repo = repository();
            const auto failure = failureOf(repo->signInWithEmail(address, u"falsch-falsch-1"_s));
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->reason(), AuthFailureReason::wrongCredentials) << failure->toString().toStdString();
            EXPECT_EQ(authFailureMessage(AppLocalizations::of(), failure->reason()), u"E-Mail-Adresse oder Passwort stimmen nicht."_s);
            // The description of a failure may end up in a log, so the typed password must not be
            // in it.
            EXPECT_FALSE(failure->toString().contains(u"falsch-falsch-1"_s));
        }
    }
    // The setting belongs to the emulator project and not to this test, so it is put back for the
    // tests that follow.
    setImprovedEmailPrivacy(false);
}

// The verified flag lives in two places, the user record and the claims of the ID token. The first
// half lets refreshUser bring both up to date, the second half updates the record alone and leaves
// the token to ensureFreshToken.
TEST_F(AccountBackendTest, ConfirmationReachesTheToken) {
    auto repo = repository();
    const QString email = newEmail();
    await(repo->registerWithEmail(email, kPassword), 30'000);
    auto service = repo->service();

    // Unconfirmed: the check never forces.
    int refreshes = service->refreshCount();
    // The token is fresh and the user unconfirmed, so a new token could bring nothing and the
    // count has to stay.
    await(repo->ensureFreshToken(), 30'000);
    EXPECT_EQ(service->refreshCount(), refreshes);

    UserRecorder recorder;
    recorder.watch(*repo);
    applyCode(oobCodes(email, "VERIFY_EMAIL").value(0));
    // One call both reloads the record and renews the token, at the cost of exactly one refresh.
    await(repo->refreshUser(), 30'000);
    ASSERT_TRUE(recorder.seen.last());
    EXPECT_TRUE(recorder.seen.last()->emailVerified);
    EXPECT_EQ(service->refreshCount(), refreshes + 1);

    // A confirmation newer than the token: the record says so, the token not yet.
    auto second = repository();
    const QString other = newEmail();
    await(second->registerWithEmail(other, kPassword), 30'000);
    applyCode(oobCodes(other, "VERIFY_EMAIL").value(0));
    // reload fetches the user record but no new token, which produces the mismatch this half
    // needs: the record is confirmed while the token was issued before the confirmation.
    await(second->service()->reload(), 30'000);
    ASSERT_TRUE(second->service()->currentUser()->emailVerified);
    // Read again after the reload, so that the one refresh counted below can only come from
    // ensureFreshToken.
    refreshes = second->service()->refreshCount();
    await(second->ensureFreshToken(), 30'000);
    EXPECT_EQ(second->service()->refreshCount(), refreshes + 1);
    // The default is a null value, so a token without the claim fails here just like one that says
    // false.
    EXPECT_EQ(second->service()->claims().value("email_verified", Json()), Json(true));
    // Record and claim agree now, so a second check costs nothing. Without this, a confirmed user
    // would renew the token on every call.
    await(second->ensureFreshToken(), 30'000);
    EXPECT_EQ(second->service()->refreshCount(), refreshes + 1);
}

// Moves the fixture's clock instead of waiting. The service asks that clock on use, so a new value
// of now also reaches a service that already exists.
TEST_F(AccountBackendTest, TokenRefreshNearExpiryForcedAndRefused) {
    const DateTime start = DateTime::now();
    // Set before registering, so that the token's lifetime is counted from start and not from a
    // slightly later moment.
    now = start;
    auto repo = repository();
    await(repo->registerWithEmail(newEmail(), kPassword), 30'000);
    auto service = repo->service();
    const int base = service->refreshCount();

    // With a lifetime of 3600 seconds, 3299 have passed and 301 remain: still enough. At 3301
    // seconds below, 299 remain and the token is renewed, so the limit lies at about 300 seconds.
    now = start.addSeconds(3600 - 301);
    await(service->idToken(false), 30'000);
    EXPECT_EQ(service->refreshCount(), base);
    now = start.addSeconds(3600 - 299);
    await(service->idToken(false), 30'000);
    EXPECT_EQ(service->refreshCount(), base + 1);
    // The new token's expiry is counted from the moved clock, so asking again at the same moment
    // must not renew it once more.
    await(service->idToken(false), 30'000);
    EXPECT_EQ(service->refreshCount(), base + 1);
    await(repo->ensureFreshToken(true), 30'000);
    EXPECT_EQ(service->refreshCount(), base + 2);

    // The user is deleted elsewhere: the refresh is refused for good and ends the session.
    Json body = Json::object();
    // The deletion goes straight to the service's REST address with the user's own token. The
    // AccountService learns nothing of it and still holds a user until its next refresh is
    // refused.
    body["idToken"] = await(service->idToken(false)).toStdString();
    await(http->post(accountsUrl(u"delete"_s), body, FirebaseHttp::Auth::none), 30'000);
    UserRecorder recorder;
    recorder.watch(*repo);
    // The refresh error comes through as a FirebaseError, not turned into an AuthFailure.
    EXPECT_THROW(await(repo->ensureFreshToken(true), 30'000), FirebaseError);
    EXPECT_FALSE(service->currentUser());
    EXPECT_EQ(recorder.seen.last(), std::nullopt);
    // Both stored parts have to go, the refresh token and the user record; otherwise the next
    // start would bring the ended session back.
    EXPECT_FALSE(await(store()->readRefreshToken()));
    EXPECT_FALSE(store()->readUser());
}

// A network failure keeps the session.
TEST_F(AccountBackendTest, UnreachableServiceKeepsTheSession) {
    auto repo = repository();
    await(repo->registerWithEmail(newEmail(), kPassword), 30'000);
    // Only the service addresses change. The fixture names its store entry after its own
    // endpoints, so the offline repository still finds the session registered above.
    FirebaseEndpoints dead = endpoints;
    dead.tokenService = QUrl(u"http://127.0.0.1:1"_s);
    dead.accountService = QUrl(u"http://127.0.0.1:1"_s);
    auto offline = repository(nullptr, dead);
    ASSERT_TRUE(offline->service()->currentUser());
    try {
        // A restored session has no usable ID token yet, so even an unforced request has to go to
        // the token service and fails there.
        await(offline->service()->idToken(false), 30'000);
        FAIL() << "keine Verbindung erwartet";
    } catch (const FirebaseError& e) {
        EXPECT_EQ(e.code(), u"network-request-failed"_s);
    }
    // Unlike a refused refresh, a failed connection says nothing about the account, so both the
    // user and the refresh token stay for a later try.
    EXPECT_TRUE(offline->service()->currentUser());
    EXPECT_TRUE(await(store()->readRefreshToken()));
}

TEST_F(AccountBackendTest, SignOutAndDeletion) {
    auto repo = repository();
    const QString email = newEmail();
    await(repo->registerWithEmail(email, kPassword), 30'000);
    UserRecorder recorder;
    recorder.watch(*repo);
    // Signing out clears the session on this device only; the account remains, which the next
    // sign-in with the same password shows.
    await(repo->signOut());
    EXPECT_EQ(recorder.seen.last(), std::nullopt);
    EXPECT_FALSE(await(store()->readRefreshToken()));
    EXPECT_FALSE(store()->readUser());

    await(repo->signInWithEmail(email, kPassword), 30'000);
    // Fetched before the deletion, because afterwards there is no user left to get a token for.
    const QString token = await(repo->service()->idToken(false), 30'000);
    await(repo->deleteAccount(), 30'000);
    EXPECT_FALSE(repo->service()->currentUser());
    EXPECT_EQ(recorder.seen.last(), std::nullopt);
    // lookupError returns an empty text when the user is found, so this proves that the account is
    // gone from the service and not merely forgotten here.
    EXPECT_EQ(lookupError(token), u"USER_NOT_FOUND"_s);
}

TEST_F(AccountBackendTest, RecentSignIn) {
    auto repo = repository();
    await(repo->registerWithEmail(newEmail(), kPassword), 30'000);
    const auto last = repo->service()->currentUser()->lastSignInMicros;
    ASSERT_TRUE(last);
    const DateTime signedIn = DateTime::fromMicrosecondsSinceEpoch(*last);
    // The limit is 240 seconds and inclusive: exactly 240 still passes, one microsecond more asks
    // for a new sign-in.
    now = signedIn.addSeconds(240);
    EXPECT_NO_THROW(await(repo->ensureRecentSignIn()));
    now = signedIn.addSeconds(240).addMicroseconds(1);
    EXPECT_EQ(failureOf(repo->ensureRecentSignIn())->reason(), AuthFailureReason::requiresRecentLogin);
    now = signedIn.addSeconds(-30);  // a time in the future counts as recent
    EXPECT_NO_THROW(await(repo->ensureRecentSignIn()));
    await(repo->signOut());
    // Without a user there is nothing to confirm again, so the reason differs from that of an old
    // sign-in.
    EXPECT_EQ(failureOf(repo->ensureRecentSignIn())->reason(), AuthFailureReason::unavailable);
}

// A new run over the same store: the user first, without a network call, and a refresh works.
TEST_F(AccountBackendTest, SessionOutlivesTheRun) {
    const QString email = newEmail();
    QString uid;
    {
        // Only the store links this block with the repository below; the uid is carried out of the
        // block for the comparison.
        auto repo = repository();
        await(repo->registerWithEmail(email, kPassword), 30'000);
        uid = repo->service()->currentUser()->uid;
    }
    auto restarted = repository();
    UserRecorder recorder;
    recorder.watch(*restarted);  // delivers at once: no request could have been answered yet
    ASSERT_EQ(recorder.seen.size(), 1);
    ASSERT_TRUE(recorder.seen[0]);
    EXPECT_EQ(recorder.seen[0]->uid, uid);
    EXPECT_EQ(recorder.seen[0]->email, email);
    EXPECT_EQ(restarted->service()->refreshCount(), 0);
    // The first token request of the new run costs one refresh, made with the stored refresh
    // token.
    EXPECT_FALSE(await(restarted->idToken(), 30'000).isEmpty());
    EXPECT_EQ(restarted->service()->refreshCount(), 1);
}

// The test plays the browser; the token endpoint stands in for the provider, and the Auth emulator
// takes its unsigned ID token.
TEST_F(AccountBackendTest, GoogleSignInThroughTheBrowser) {
    const QString email = newEmail();
    TokenEndpoint provider;
    provider.clientId = u"1234567890123-abcdefghijklmnopqrstuvwxyz012345.apps.example"_s;
    provider.clientSecret = u"GEHEIM-abcdefghijklmnopqrstuvwxyz01"_s;
    // The random subject makes each run a new Google account for the emulator. The audience has to
    // be the same client ID the sign-in is built with.
    const QString idToken = unsignedIdToken(u"google-"_s + QUuid::createUuid().toString(QUuid::Id128), email, provider.clientId);
    provider.response = {200, QByteArray::fromStdString(Json{{"id_token", idToken.toStdString()}, {"access_token", "zugang-1234567"}}.dump())};
    // Handed to the fixture before the sign-in starts, so that TearDown also searches the log for
    // these values.
    extraSecrets << idToken << provider.clientSecret << u"zugang-1234567"_s;
    auto launcher = std::make_shared<RecordingLauncher>();
    auto google = std::make_shared<GoogleDesktopSignIn>(provider.clientId, provider.clientSecret, launcher, 20s, provider.endpoints());
    auto repo = repository(google);
    EXPECT_EQ(repo->methods(), (QList<SignInMethod>{SignInMethod::email, SignInMethod::google}));

    // Not awaited yet: the future can finish only after the browser requests below, so waiting
    // here would block the test. The address must already have been opened when the call returns.
    QFuture<void> signIn = repo->signInWith(SignInMethod::google);
    ASSERT_EQ(launcher->opened.size(), 1);
    const QUrlQuery query(launcher->opened[0]);
    // The port of the local redirect address is known only from the opened URL, so the requests
    // have to read it there.
    const QUrl redirect(query.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded));
    provider.challenge = query.queryItemValue(u"code_challenge"_s);
    provider.expectedRedirect = redirect.toString();
    // Browsers ask for an icon on their own. That request carries no state or code and must not
    // end the wait for the real redirect.
    BrowserRequest icon(quint16(redirect.port()), getRequest(u"/favicon.ico"_s));
    // The state is sent back as it was received, and %2F is an encoded slash, so the code arrives
    // as 4/code.
    BrowserRequest browser(quint16(redirect.port()), getRequest(u"/?state="_s + query.queryItemValue(u"state"_s) + u"&code=4%2Fcode"_s));
    await(signIn, 30'000);
    EXPECT_TRUE(provider.problems.isEmpty()) << provider.problems.join(u"; "_s).toStdString();
    const auto& user = repo->service()->currentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->email, email);
    EXPECT_TRUE(user->providers.contains(u"google.com"_s));

    // A method this repository does not offer ends in an AuthFailure, also Google when no helper
    // was passed in. The e-mail method is a caller's mistake here, as it needs an address and a
    // password, and throws invalid_argument.
    EXPECT_EQ(failureOf(repo->signInWith(SignInMethod::apple))->reason(), AuthFailureReason::unavailable);
    EXPECT_THROW(await(repository()->signInWith(SignInMethod::email)), std::invalid_argument);
    EXPECT_EQ(failureOf(repository()->signInWith(SignInMethod::google))->reason(), AuthFailureReason::unavailable);
}

// An answer that asks to confirm a link is no sign-in (canned: the emulator links on its own).
TEST_F(AccountBackendTest, LinkConfirmationIsNoSignIn) {
    LocalHttpServer canned;
    canned.handler = [](const LocalHttpServer::Request& r) -> std::optional<LocalHttpServer::Response> {
        if (r.target.contains(u"signInWithIdp"_s))
            return LocalHttpServer::Response{200, R"({"needConfirmation":true,"email":"a@example.org","providerId":"google.com"})"};
        // Any other request gets an error, so an unexpected call cannot pass for a success.
        return LocalHttpServer::Response{400, R"({"error":{"code":400,"message":"UNEXPECTED"}})"};
    };
    FirebaseEndpoints at = endpoints;
    at.accountService = canned.url({});
    at.accountService.setPath({});
    // The this-> is needed: the new variable hides the method of the same name from its own
    // initializer.
    auto service = this->service(at);
    try {
        // The answer has status 200, so success cannot be judged by the status; needConfirmation
        // has to be turned into an error.
        await(service->signInWithIdp(u"id"_s, std::nullopt, u"http://127.0.0.1:4711"_s));
        FAIL() << "keine Anmeldung erwartet";
    } catch (const FirebaseError& e) {
        EXPECT_EQ(authFailureFrom(e.code()), AuthFailureReason::accountExistsWithOtherMethod);
    }
    EXPECT_FALSE(service->currentUser());
    EXPECT_FALSE(await(store()->readRefreshToken()));
    // One request only: after such an answer the service must not go on to ask for the user.
    ASSERT_EQ(canned.requests.size(), 1);
    Json sent = json::parseLimited(canned.requests[0].body.toStdString());
    // The argument passed as nullopt leaves no empty field in the body.
    EXPECT_EQ(sent["postBody"], "id_token=id&providerId=google.com");
    EXPECT_EQ(sent["requestUri"], "http://127.0.0.1:4711");
    EXPECT_EQ(sent["returnSecureToken"], true);
}
