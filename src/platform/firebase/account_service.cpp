/*
 * Keeps one account session against a REST account service: it signs in, looks up the user, renews
 * the short-lived ID token and stores the user record and the refresh token. Free functions check
 * the service's answers and translate its errors, and the coroutines do the requests. Sign-ins
 * pass through signedIn(), and session ends through endSession(). Both raise generation_, which a
 * coroutine compares after a wait to notice that its session has been replaced. The object must be
 * owned by a shared_ptr, because the coroutines hold it across their waits.
 */
#include "platform/firebase/account_service.h"

#include "platform/async/coroutine.h"
#include "platform/firebase/firebase_error.h"

#include <QDebug>
#include <QHash>

#include <algorithm>

namespace {

// Marks an answer that lacks a required part; translated() keeps this code and does not look up
// the message.
const QString kInvalidAnswer = QStringLiteral("invalid-answer");

[[noreturn]] void invalidAnswer(const char* what) {
    throw FirebaseError(kInvalidAnswer, QStringLiteral("Die Antwort des Kontodienstes ist unvollständig (%1)").arg(QLatin1String(what)));
}

// A missing key, a value of another type and a non-object all give an empty text, so callers check
// required fields with isEmpty().
QString text(const Json& j, const char* key) {
    if (!j.is_object()) return {};
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? json::qstr(*it) : QString();
}

// Unlike text(), keeps an absent value apart from an empty one.
std::optional<QString> optionalText(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return json::qstr(*it);
}

// "3600" (the service writes numbers as text) or 3600; the default when neither.
qint64 seconds(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end()) return 3600;
    // Held between zero and one day: -5 becomes 0 and 90000 becomes 86400. The text form below
    // gets the same limits, and unreadable text such as "12x" falls back to 3600.
    if (it->is_number_integer()) return std::clamp<qint64>(it->get<qint64>(), 0, 86'400);
    if (it->is_string()) {
        bool ok = false;
        const qint64 v = json::qstr(*it).toLongLong(&ok);
        if (ok) return std::clamp<qint64>(v, 0, 86'400);
    }
    return 3600;
}

// Cuts the explanation off the error key: "WEAK_PASSWORD : Password should be at least 6
// characters" gives "WEAK_PASSWORD".
QString messageHead(const QString& restMessage) {
    const qsizetype cut = restMessage.indexOf(QLatin1String(" : "));
    return (cut < 0 ? restMessage : restMessage.left(cut)).trimmed();
}

// The service's error in the platform client's words; the message stays the service's, except what it
// echoes of the request's secrets (some answers quote the token they could not read).
FirebaseError translated(const FirebaseError& e, const QStringList& secrets = {}) {
    QString message = e.message();
    // Empty entries are skipped, because replacing an empty text would put the mark between all
    // the characters.
    for (const QString& secret : secrets)
        if (!secret.isEmpty()) message.replace(secret, QStringLiteral("…"));
    // Both codes become one, so callers have a single network failure to handle.
    if (e.code() == QLatin1String("unavailable") || e.code() == QLatin1String("deadline-exceeded"))
        return FirebaseError(QStringLiteral("network-request-failed"), message);
    // Without a message there is no key to translate, so the original code stays.
    if (e.code() == kInvalidAnswer || message.isEmpty()) return FirebaseError(e.code(), message);
    return FirebaseError(accountErrorCode(message), message);
}

}  // namespace

QString accountErrorCode(const QString& restMessage) {
    static const QHash<QString, QString> codes{
        {QStringLiteral("EMAIL_EXISTS"), QStringLiteral("email-already-in-use")},
        {QStringLiteral("EMAIL_NOT_FOUND"), QStringLiteral("user-not-found")},
        {QStringLiteral("INVALID_PASSWORD"), QStringLiteral("wrong-password")},
        {QStringLiteral("INVALID_LOGIN_CREDENTIALS"), QStringLiteral("invalid-login-credentials")},
        {QStringLiteral("WEAK_PASSWORD"), QStringLiteral("weak-password")},
        {QStringLiteral("INVALID_EMAIL"), QStringLiteral("invalid-email")},
        {QStringLiteral("USER_DISABLED"), QStringLiteral("user-disabled")},
        {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"), QStringLiteral("too-many-requests")},
        {QStringLiteral("OPERATION_NOT_ALLOWED"), QStringLiteral("operation-not-allowed")},
        {QStringLiteral("PASSWORD_LOGIN_DISABLED"), QStringLiteral("operation-not-allowed")},
        {QStringLiteral("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"), QStringLiteral("requires-recent-login")},
        {QStringLiteral("FEDERATED_USER_ID_ALREADY_LINKED"), QStringLiteral("credential-already-in-use")},
    };
    const QString head = messageHead(restMessage);
    // A key outside the table gives back the whole message as the code, so nothing is lost for the
    // caller.
    return codes.value(head, restMessage);
}

// True just for answers after which the refresh token is of no more use. Other failures, such as a
// lost connection, must not sign the user out.
bool endsSession(const QString& restMessage) {
    static const QStringList permanent{QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("USER_NOT_FOUND"),
                                       QStringLiteral("USER_DISABLED"), QStringLiteral("TOKEN_EXPIRED")};
    return permanent.contains(messageHead(restMessage));
}

// Absent optional values are left out rather than written as null; fromJson() reads them back as
// absent.
Json AccountUser::toJson() const {
    Json j = Json::object();
    j["uid"] = uid.toStdString();
    if (email) j["email"] = email->toStdString();
    if (displayName) j["displayName"] = displayName->toStdString();
    j["emailVerified"] = emailVerified;
    if (lastSignInMicros) j["lastSignInMicros"] = *lastSignInMicros;
    Json p = Json::array();
    for (const QString& provider : providers) p.push_back(provider.toStdString());
    j["providers"] = p;
    return j;
}

// A record without uid is refused as a whole, while other missing or mistyped fields fall back to
// their defaults.
std::optional<AccountUser> AccountUser::fromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    AccountUser u;
    u.uid = text(j, "uid");
    if (u.uid.isEmpty()) return std::nullopt;
    u.email = optionalText(j, "email");
    u.displayName = optionalText(j, "displayName");
    const auto verified = j.find("emailVerified");
    u.emailVerified = verified != j.end() && verified->is_boolean() && verified->get<bool>();
    const auto last = j.find("lastSignInMicros");
    if (last != j.end() && last->is_number_integer()) u.lastSignInMicros = last->get<qint64>();
    const auto providers = j.find("providers");
    if (providers != j.end() && providers->is_array())
        for (const Json& p : *providers)
            if (p.is_string()) u.providers << json::qstr(p);
    return u;
}

SignInAnswer signInAnswerFrom(const Json& answer) {
    if (!answer.is_object()) invalidAnswer("kein Objekt");
    SignInAnswer a;
    const auto confirm = answer.find("needConfirmation");
    a.needConfirmation = confirm != answer.end() && confirm->is_boolean() && confirm->get<bool>();
    // Such an answer is returned before the tokens are checked, with uid and tokens still empty;
    // signInWithIdp() tests the flag before it goes on.
    if (a.needConfirmation) return a;
    a.uid = text(answer, "localId");
    a.idToken = text(answer, "idToken");
    a.refreshToken = text(answer, "refreshToken");
    if (a.uid.isEmpty() || a.idToken.isEmpty() || a.refreshToken.isEmpty()) invalidAnswer("Anmeldung");
    a.expiresInSeconds = seconds(answer, "expiresIn");
    return a;
}

// Both tokens are required. The token endpoint spells its keys with underscores, unlike the
// sign-in answer.
TokenAnswer tokenAnswerFrom(const Json& answer) {
    TokenAnswer t;
    t.idToken = text(answer, "id_token");
    t.refreshToken = text(answer, "refresh_token");
    if (t.idToken.isEmpty() || t.refreshToken.isEmpty()) invalidAnswer("Token");
    t.expiresInSeconds = seconds(answer, "expires_in");
    return t;
}

AccountUser lookupAnswerFrom(const Json& answer) {
    if (!answer.is_object()) invalidAnswer("kein Objekt");
    const auto users = answer.find("users");
    if (users == answer.end() || !users->is_array() || users->empty()) invalidAnswer("kein Benutzer");
    // One ID token was looked up, so the first user is the one wanted.
    const Json& first = users->front();
    AccountUser u;
    u.uid = text(first, "localId");
    if (u.uid.isEmpty()) invalidAnswer("Benutzer ohne Kennung");
    u.email = optionalText(first, "email");
    u.displayName = optionalText(first, "displayName");
    const auto verified = first.find("emailVerified");
    u.emailVerified = verified != first.end() && verified->is_boolean() && verified->get<bool>();
    bool ok = false;
    const qint64 ms = text(first, "lastLoginAt").toLongLong(&ok);
    // Milliseconds arrive as text and are kept as microseconds: "1700000000000" becomes
    // 1700000000000000. Missing text fails the conversion, and the upper bound rejects absurd
    // values and keeps the product within 64 bits.
    if (ok && ms >= 0 && ms < 10'000'000'000'000LL) u.lastSignInMicros = ms * 1000;
    const auto infos = first.find("providerUserInfo");
    if (infos != first.end() && infos->is_array())
        for (const Json& info : *infos) {
            const QString provider = text(info, "providerId");
            if (!provider.isEmpty()) u.providers << provider;
        }
    return u;
}

// Decodes the second of the token's dot-separated parts. Unreadable input gives an empty object
// instead of an exception; so does an empty token, which splits into one part.
Json idTokenClaims(const QString& idToken) {
    const QStringList parts = idToken.split(QLatin1Char('.'));
    if (parts.size() < 2 || parts[1].size() > 64 * 1024) return Json::object();
    // Tokens use the URL alphabet without padding. The abort option makes a stray character fail
    // the decoding, where the default would skip it.
    const auto decoded = QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                                                                 QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return Json::object();
    try {
        Json claims = json::parseLimited(decoded.decoded.toStdString(), {.maxBytes = 64 * 1024, .maxDepth = 16});
        if (claims.is_object()) return claims;
    } catch (const json::ParseError&) {
    }
    return Json::object();
}

AccountService::AccountService(FirebaseEndpoints endpoints, std::shared_ptr<SessionStore> store, Clock clock, int timeoutMs)
    : endpoints_(std::move(endpoints)),
      store_(std::move(store)),
      clock_(std::move(clock)),
      http_(std::make_shared<FirebaseHttp>(nullptr, timeoutMs)) {
    // Only the user record is restored here, without telling listeners. The refresh token is read
    // when refreshNow() first needs it, and a record that cannot be read leaves the service signed
    // out.
    if (const auto saved = store_->readUser()) user_ = AccountUser::fromJson(*saved);
}

AccountService::~AccountService() { *alive_ = false; }

state::Subscription AccountService::onUserChanged(UserListener listener) {
    const int id = nextListener_++;
    listeners_[id] = std::move(listener);
    // The subscription may outlive the service; a weak pointer makes its end harmless then and
    // does not keep the service alive.
    std::weak_ptr<AccountService> weak = weak_from_this();
    return state::Subscription([weak, id] {
        if (auto self = weak.lock()) self->listeners_.erase(id);
    });
}

void AccountService::setUser(std::optional<AccountUser> user) {
    user_ = std::move(user);
    // Listeners may subscribe or unsubscribe while being called, which would invalidate an
    // iteration over the live map. The copy is walked instead, and the lookup skips those removed
    // meanwhile; new ones wait for the next change. user_ is already set, so listeners see the new
    // state.
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot)
        if (listeners_.count(id)) listener(user_);
}

QUrl AccountService::accountUrl(const QString& verb) const {
    QUrl url = endpoints_.accountService;
    // Appended to the endpoint's own path, so a base path of "/x" gives "/x/v1/accounts:lookup".
    url.setPath(url.path() + QStringLiteral("/v1/accounts:") + verb);
    url.setQuery(QStringLiteral("key=") + QString::fromLatin1(QUrl::toPercentEncoding(endpoints_.apiKey)));
    return url;
}

QFuture<Json> AccountService::call(const QString& verb, const Json& request, const QStringList& given) {
    const auto self = shared_from_this();
    // The arguments are references into the caller, which may be gone once this coroutine waits.
    // Everything needed later is copied before the first co_await, and `self` keeps the service
    // alive until the end.
    const QUrl url = accountUrl(verb);
    const Json body = request;
    const QStringList secrets = given;
    try {
        co_return co_await self->http_->post(url, body, FirebaseHttp::Auth::none);
    } catch (const FirebaseError& e) {
        throw translated(e, secrets);
    }
}

// Completes a sign-in in a fixed order: look up the user, store the refresh token, store the
// record, then switch the state in memory. An exception from the first two steps leaves the memory
// state untouched.
QFuture<void> AccountService::signedIn(const SignInAnswer& given) {
    const auto self = shared_from_this();
    const SignInAnswer answer = given;
    Json body = Json::object();
    body["idToken"] = answer.idToken.toStdString();
    const QString verb = QStringLiteral("lookup");
    const QStringList secrets{answer.idToken};
    const Json found = co_await self->call(verb, body, secrets);
    AccountUser user = lookupAnswerFrom(found);
    // Only a complete sign-in is kept: a failure up to here leaves the previous session as it was.
    const QString refreshToken = answer.refreshToken;
    co_await self->store_->writeRefreshToken(refreshToken);
    try {
        // A failure here is only logged, because the session works from memory for the rest of
        // this run.
        self->store_->writeUser(user.toJson());
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Anmeldung: Benutzerdaten nicht gespeichert: ") + QString::fromUtf8(e.what());
    }
    // Refreshes and reloads begun for the previous session see the new number and discard their
    // results.
    ++self->generation_;
    // Otherwise a later idToken() could join the previous session's refresh.
    self->pendingRefresh_.reset();
    self->idToken_ = answer.idToken;
    self->refreshToken_ = answer.refreshToken;
    // An answer of 3600 seconds puts the expiry 3,600,000,000 microseconds after now.
    self->expiryMicros_ = self->clock_().microsecondsSinceEpoch() + answer.expiresInSeconds * DateTime::kMicrosPerSecond;
    // Last, because listeners may ask for a token at once and must find the new one.
    self->setUser(std::move(user));
}

QFuture<void> AccountService::signUp(const QString& email, const QString& password) {
    return passwordSignIn(QStringLiteral("signUp"), email, password);
}

QFuture<void> AccountService::signInWithPassword(const QString& email, const QString& password) {
    return passwordSignIn(QStringLiteral("signInWithPassword"), email, password);
}

// Shared by signUp() and signInWithPassword(), which differ only in the verb. The reference
// parameters are used only before the first wait.
QFuture<void> AccountService::passwordSignIn(const QString& verb, const QString& email, const QString& password) {
    const auto self = shared_from_this();
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    body["returnSecureToken"] = true;
    const QStringList secrets{password};
    const Json answer = co_await self->call(verb, body, secrets);
    const SignInAnswer signedIn = signInAnswerFrom(answer);
    // `self->` is needed: the local variable of the same name hides the method.
    QFuture<void> kept = self->signedIn(signedIn);
    co_await kept;
}

QFuture<void> AccountService::signInWithIdp(const QString& idToken, const std::optional<QString>& accessToken, const QString& requestUri) {
    const auto self = shared_from_this();
    // The field is form-encoded text inside the JSON body, so the tokens are percent-encoded; a
    // bare "&" or "+" would change its meaning.
    QString postBody = QStringLiteral("id_token=") + QString::fromLatin1(QUrl::toPercentEncoding(idToken));
    if (accessToken) postBody += QStringLiteral("&access_token=") + QString::fromLatin1(QUrl::toPercentEncoding(*accessToken));
    postBody += QStringLiteral("&providerId=google.com");
    Json body = Json::object();
    body["postBody"] = postBody.toStdString();
    body["requestUri"] = requestUri.toStdString();
    body["returnSecureToken"] = true;
    body["returnIdpCredential"] = true;
    const QString verb = QStringLiteral("signInWithIdp");
    const QStringList secrets{idToken, accessToken.value_or(QString()), postBody};
    const Json answer = co_await self->call(verb, body, secrets);
    const SignInAnswer a = signInAnswerFrom(answer);
    // Thrown before signedIn(), so an existing session remains as it was.
    if (a.needConfirmation)
        throw FirebaseError(QStringLiteral("account-exists-with-different-credential"),
                            QStringLiteral("Zu dieser Adresse gibt es ein Konto mit einer anderen Anmeldeart"));
    QFuture<void> kept = self->signedIn(a);
    co_await kept;
}

// Works without a session, since the address alone names the account.
QFuture<void> AccountService::sendPasswordReset(const QString& email) {
    const auto self = shared_from_this();
    Json body = Json::object();
    body["requestType"] = "PASSWORD_RESET";
    body["email"] = email.toStdString();
    const QString verb = QStringLiteral("sendOobCode");
    const QStringList secrets;
    co_await self->call(verb, body, secrets);
}

QFuture<void> AccountService::sendEmailVerification() {
    const auto self = shared_from_this();
    // Signed out, the future finishes without error, so success alone does not prove that a mail
    // was requested.
    if (!self->user_) co_return;
    const QString token = co_await self->idToken(false);
    // The session may have ended during the wait, which leaves an empty token.
    if (token.isEmpty()) co_return;
    Json body = Json::object();
    body["requestType"] = "VERIFY_EMAIL";
    body["idToken"] = token.toStdString();
    const QString verb = QStringLiteral("sendOobCode");
    const QStringList secrets{token};
    co_await self->call(verb, body, secrets);
}

QFuture<void> AccountService::reload() {
    const auto self = shared_from_this();
    if (!self->user_) co_return;
    // Remembered before the first wait and compared after both, since the user can sign out or
    // change account during either.
    const quint64 generation = self->generation_;
    const QString token = co_await self->idToken(false);
    if (token.isEmpty() || generation != self->generation_) co_return;
    Json body = Json::object();
    body["idToken"] = token.toStdString();
    const QString verb = QStringLiteral("lookup");
    const QStringList secrets{token};
    const Json found = co_await self->call(verb, body, secrets);
    AccountUser user = lookupAnswerFrom(found);
    if (generation != self->generation_ || !self->user_ || self->user_->uid != user.uid) co_return;
    try {
        self->store_->writeUser(user.toJson());
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Anmeldung: Benutzerdaten nicht gespeichert: ") + QString::fromUtf8(e.what());
    }
    // The record is written each time, but listeners are called only when something differs.
    if (user != *self->user_) self->setUser(std::move(user));
}

// Reads the token held in memory, so after a restart the result is empty until idToken() has
// fetched one.
Json AccountService::claims() const { return idTokenClaims(idToken_); }

QFuture<QString> AccountService::idToken(bool force) {
    const auto self = shared_from_this();
    if (!self->user_) co_return QString();
    const qint64 margin = std::chrono::duration_cast<std::chrono::microseconds>(kRefreshMargin).count();
    // A token counts as stale a margin before it expires: with a margin of 60 seconds, one with 50
    // seconds left is renewed now, not during the request that uses it.
    const bool fresh = !self->idToken_.isEmpty() && self->clock_().microsecondsSinceEpoch() + margin < self->expiryMicros_;
    if (force || !fresh) co_await self->refresh();
    // Read after the wait, so a sign-out in between gives an empty text rather than the old token.
    co_return self->idToken_;
}

// Calls that come while a refresh is under way wait for that one.
QFuture<void> AccountService::refresh() {
    // A finished future is ignored and a new refresh begins. While one runs, its waiters share its
    // outcome, including a failure.
    if (pendingRefresh_ && !pendingRefresh_->isFinished()) return *pendingRefresh_;
    pendingRefresh_ = refreshNow();
    return *pendingRefresh_;
}

QFuture<void> AccountService::refreshNow() {
    const auto self = shared_from_this();
    const quint64 generation = self->generation_;
    if (self->refreshToken_.isEmpty()) {
        const std::optional<QString> stored = co_await self->store_->readRefreshToken();
        // The session changed while the store was read, so the token found may belong to the
        // previous one.
        if (generation != self->generation_) co_return;
        if (!stored) {
            // A user record without its token cannot be used: the session is over.
            co_await self->endSession();
            throw FirebaseError(QStringLiteral("user-token-expired"), QStringLiteral("Die gespeicherte Sitzung ist unvollständig"));
        }
        self->refreshToken_ = *stored;
    }
    QUrl url = self->endpoints_.tokenService;
    url.setPath(url.path() + QStringLiteral("/v1/token"));
    url.setQuery(QStringLiteral("key=") + QString::fromLatin1(QUrl::toPercentEncoding(self->endpoints_.apiKey)));
    const QList<QPair<QString, QString>> form{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                              {QStringLiteral("refresh_token"), self->refreshToken_}};
    Json answer;
    try {
        ++self->refreshCount_;
        answer = co_await self->http_->postForm(url, form, FirebaseHttp::Auth::none);
    } catch (const FirebaseError& e) {
        // Copied first, because endSession() clears refreshToken_ before the message is cleaned.
        const QStringList secrets{self->refreshToken_};
        // A refusal that concerns an older session must not end the one that replaced it.
        if (generation == self->generation_ && endsSession(e.message())) {
            // Not awaited, since C++ forbids co_await in a handler. The state in memory is cleared
            // within this call, and only the removal of the stored token continues later.
            self->endSession();
            throw FirebaseError(QStringLiteral("user-token-expired"), translated(e, secrets).message());
        }
        // The session stays, and the next idToken() call can try again.
        throw translated(e, secrets);
    }
    if (generation != self->generation_) co_return;
    const TokenAnswer token = tokenAnswerFrom(answer);
    self->idToken_ = token.idToken;
    self->expiryMicros_ = self->clock_().microsecondsSinceEpoch() + token.expiresInSeconds * DateTime::kMicrosPerSecond;
    // Stored only when the service issued a different refresh token, which saves a write on other
    // refreshes.
    if (token.refreshToken != self->refreshToken_) {
        self->refreshToken_ = token.refreshToken;
        co_await self->store_->writeRefreshToken(token.refreshToken);
    }
}

// Everything up to the last line runs before the first wait, so even a caller that does not wait
// finds the session ended on return. The user record goes before the refresh token: if the program
// stops in between, the next start finds no user and is signed out.
QFuture<void> AccountService::endSession() {
    const auto self = shared_from_this();
    ++self->generation_;
    self->pendingRefresh_.reset();
    self->idToken_.clear();
    self->refreshToken_.clear();
    self->expiryMicros_ = 0;
    self->store_->removeUser();
    const bool hadUser = self->user_.has_value();
    // Ending a session twice tells the listeners once.
    if (hadUser) self->setUser(std::nullopt);
    co_await self->store_->removeRefreshToken();
}

QFuture<void> AccountService::deleteUser() {
    const auto self = shared_from_this();
    if (!self->user_) co_return;
    const QString token = co_await self->idToken(false);
    Json body = Json::object();
    body["idToken"] = token.toStdString();
    const QString verb = QStringLiteral("delete");
    const QStringList secrets{token};
    co_await self->call(verb, body, secrets);
    // Reached only after the service accepted the deletion; a refusal such as
    // requires-recent-login throws above and keeps the session.
    co_await self->endSession();
}

// Sends nothing to the account service, so it works without a connection.
QFuture<void> AccountService::signOut() { return endSession(); }
