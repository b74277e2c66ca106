/*
 * Builds ready-to-use accounts on the Auth emulator by sending the same REST requests a client
 * would. The endpoints come from the environment, and creation stops unless both services are
 * emulated. Creation signs up, then optionally asks for a confirmation code, reads it back from
 * the emulator, redeems it and trades the refresh token for a new ID token. Each request is
 * awaited by spinning the event loop, so callers see plain blocking calls that throw
 * std::runtime_error on failure.
 */
#include "emulator_account.h"

#include "platform/firebase/firebase_error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <stdexcept>

namespace {

// Runs the event loop while waiting, because the reply is delivered through it on this thread;
// blocking outright would stall the request. A request still open after 30 seconds throws instead
// of hanging the test run.
Json waitFor(QFuture<Json> future) {
    QElapsedTimer timer;
    timer.start();
    while (!future.isFinished()) {
        if (timer.elapsed() > 30'000) throw std::runtime_error("Auth-Emulator antwortet nicht");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    try {
        // Rethrows an exception stored in the future, so a FirebaseError surfaces here and is
        // turned into a std::runtime_error with readable text. On success the result is then moved
        // out, which uses up the future.
        future.waitForFinished();
    } catch (const FirebaseError& e) {
        throw std::runtime_error(("Auth-Emulator: " + e.toString()).toStdString());
    }
    return future.takeResult();
}

// The service address with a path below it and the API key as query.
QUrl withPath(QUrl base, const QString& path, const QString& apiKey) {
    // Appends to the path instead of replacing it, so a prefix already in the service address
    // survives.
    base.setPath(base.path() + path);
    base.setQuery(QStringLiteral("key=") + apiKey);
    return base;
}

// Reads a required string field. A missing or non-string value throws with the key's name, so a
// changed answer shows up at once and not as an empty ID or token later.
QString text(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) throw std::runtime_error(std::string("Auth-Emulator: Antwort ohne ") + key);
    return json::qstr(*it);
}

}  // namespace

std::optional<QString> backendTestsSkipped() {
    if (qEnvironmentVariable("MIRVO_BACKEND_TESTS") == QLatin1String("skip"))
        return QStringLiteral("Emulator-Paket fehlt auf diesem Rechner (siehe Ausgabe von tools/emulators/with-emulators.sh)");
    return std::nullopt;
}

FirebaseEndpoints emulatorEndpoints() {
    FirebaseOptions options;
    options.projectId = qEnvironmentVariable("MIRVO_EMULATOR_PROJECT", QStringLiteral("demo-mirvo"));
    const EndpointsOrError result = firebaseEndpoints(options);
    // One emulated service is not enough: if either the store or the auth endpoint is not
    // emulated, this throws before a request can go out.
    if (!result.endpoints || !result.endpoints->storeEmulated || !result.endpoints->authEmulated)
        throw std::runtime_error(
            "FIREBASE_AUTH_EMULATOR_HOST und FIRESTORE_EMULATOR_HOST fehlen: die Backend-Tests laufen nur unter "
            "tools/emulators/with-emulators.sh (scripts/test.sh tut das)");
    return *result.endpoints;
}

std::shared_ptr<EmulatorAccount> EmulatorAccount::create(const FirebaseEndpoints& endpoints, bool confirm) {
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<EmulatorAccount> a(new EmulatorAccount);
    a->endpoints_ = endpoints;
    a->http_ = std::make_shared<FirebaseHttp>(nullptr, 30'000);
    // Id128 gives 32 hex digits without braces or dashes, which fit into the local part of an
    // address and keep accounts apart on a shared emulator.
    a->email_ = QStringLiteral("t-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString key = endpoints.apiKey;

    Json signUp = Json::object();
    signUp["email"] = a->email_.toStdString();
    signUp["password"] = "geheim-123";
    signUp["returnSecureToken"] = true;
    const Json created = waitFor(a->http_->post(withPath(endpoints.accountService, QStringLiteral("/v1/accounts:signUp"), key), signUp,
                                                FirebaseHttp::Auth::none));
    a->uid_ = text(created, "localId");
    a->token_ = text(created, "idToken");
    a->refreshToken_ = text(created, "refreshToken");
    // An unconfirmed account keeps the tokens from sign-up.
    if (!confirm) return a;

    Json send = Json::object();
    send["requestType"] = "VERIFY_EMAIL";
    send["idToken"] = a->token_.toStdString();
    waitFor(a->http_->post(withPath(endpoints.accountService, QStringLiteral("/v1/accounts:sendOobCode"), key), send, FirebaseHttp::Auth::none));

    QUrl codesUrl = endpoints.accountService;
    // Replaces the whole path, unlike withPath: the code list belongs to the emulator's own
    // interface, and no key is sent.
    codesUrl.setPath(QStringLiteral("/emulator/v1/projects/%1/oobCodes").arg(endpoints.projectId));
    const Json codes = waitFor(a->http_->get(codesUrl, FirebaseHttp::Auth::none));
    QString code;
    // The list covers the project, so codes are filtered by address and purpose. If several match,
    // the last one listed is used.
    for (const Json& c : codes.value("oobCodes", Json::array()))
        if (c.value("email", "") == a->email_.toStdString() && c.value("requestType", "") == "VERIFY_EMAIL")
            code = QString::fromStdString(c.value("oobCode", ""));
    if (code.isEmpty()) throw std::runtime_error("Auth-Emulator: kein Bestätigungscode");
    Json update = Json::object();
    update["oobCode"] = code.toStdString();
    waitFor(a->http_->post(withPath(endpoints.accountService, QStringLiteral("/v1/accounts:update"), key), update, FirebaseHttp::Auth::none));
    // The sign-up token was issued before the confirmation and does not carry it; a new one must
    // be fetched.
    a->refresh();
    return a;
}

// Exchanges the stored refresh token and keeps both tokens from the answer, so the next call uses
// the newest refresh token.
void EmulatorAccount::refresh() {
    const Json answer = waitFor(http_->postForm(withPath(endpoints_.tokenService, QStringLiteral("/v1/token"), endpoints_.apiKey),
                                                {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                                 {QStringLiteral("refresh_token"), refreshToken_}}));
    token_ = text(answer, "id_token");
    refreshToken_ = text(answer, "refresh_token");
}

// Returns an already finished future with the current token. Nothing is renewed here; a test that
// needs a newer token calls refresh() first.
QFuture<QString> EmulatorAccount::idToken() {
    QPromise<QString> p;
    p.start();
    p.addResult(token_);
    p.finish();
    return p.future();
}
