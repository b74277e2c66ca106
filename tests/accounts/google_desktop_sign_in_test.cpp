/*
 * Drives the desktop OAuth sign-in from start to end, with a recording launcher instead of a real
 * browser and a local token endpoint behind it. Flow.start() begins the sign-in and takes the
 * state, challenge and redirect port out of the address given to the launcher; a BrowserRequest
 * then plays the browser coming back to that port, and the endpoint answers the exchange. Waiting
 * goes through finished(), which processes events, and has to come before the result is read. The
 * helpers for verifier, challenge, callback address and request head are also tested on their own.
 */
#include "sign_in_support.h"

#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Flow gives this pair both to the sign-in and to the token endpoint, so the endpoint can hold the
// exchange against the same values.
const QString kClientId = QStringLiteral("1234567890123-abcdefghijklmnopqrstuvwxyz012345.apps.example");
const QString kClientSecret = QStringLiteral("GEHEIM-abcdefghijklmnopqrstuvwxyz01");

// One sign-in under way: the flow, the launcher it opened, the token endpoint behind it.
struct Flow {
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    TokenEndpoint tokens;
    // Read by start(), so a test that wants a shorter wait has to change it before that call.
    std::chrono::milliseconds timeout = 20s;
    // Empty until start(); finished() and failure() dereference it and so must not be called
    // earlier.
    std::optional<QFuture<GoogleTokens>> future;
    QUrl address;
    QUrlQuery query;
    // Stays 0 when the launcher recorded no address; the failure test then has no port to probe.
    quint16 port = 0;
    // Keeps the callback's connection alive after the function that opened it has returned.
    std::unique_ptr<BrowserRequest> browser;

    Flow() {
        tokens.clientId = kClientId;
        tokens.clientSecret = kClientSecret;
        tokens.response = {200, R"({"id_token":"kopf.inhalt.","access_token":"zugang","expires_in":3599})"};
    }
    void start() {
        // This object is gone when start() returns while the sign-in is still running, so the
        // running flow must not depend on it.
        const GoogleDesktopSignIn signIn(kClientId, kClientSecret, launcher, timeout, tokens.endpoints());
        future = signIn.signIn();
        if (launcher->opened.isEmpty()) return;
        address = launcher->opened.first();
        query = QUrlQuery(address);
        const QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        port = quint16(redirect.port());
        // The endpoint learns the challenge and the redirect from the opened address, because both
        // are new for each flow and the exchange has to match them.
        tokens.challenge = query.queryItemValue(QStringLiteral("code_challenge"));
        tokens.expectedRedirect = redirect.toString();
    }
    QString state() const { return query.queryItemValue(QStringLiteral("state")); }
    // The callback as the browser sends it.
    QString callback(const QString& code, const QString& state) const {
        // The code goes in as it stands, so callers pass it percent-encoded. Filling both markers
        // in one arg() call keeps the "%2" of a code such as 4%2F0Ab from being taken for a
        // marker.
        return QStringLiteral("/?state=%1&code=%2&scope=email").arg(state, code);
    }
    bool finished(int ms = 10'000) { return processEventsUntil([this] { return future->isFinished(); }, ms); }
    // The failure the flow ended with.
    std::optional<AuthFailure> failure() {
        try {
            // Rethrows the error stored in the future. It blocks without processing events, so
            // finished() has to have returned true first; exceptions other than AuthFailure pass
            // through to the test.
            future->waitForFinished();
        } catch (const AuthFailure& f) {
            return f;
        }
        return std::nullopt;
    }
    bool portRefuses() const {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        // A connection that is refused and one that isn't made within 500 ms both count as
        // refusing.
        return !probe.waitForConnected(500);
    }
};

}  // namespace

TEST(GoogleDesktopSignInTest, VerifierAndChallenge) {
    // RFC 7636, appendix B.
    EXPECT_EQ(codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    // The unreserved characters of a URL: 26 + 26 letters, 10 digits and 4 signs make the 66
    // expected below.
    const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9\\-._~]*$"));
    EXPECT_EQ(codeVerifier().size(), 64);
    EXPECT_EQ(codeVerifier(32).size(), 32);
    QSet<QChar> seen;
    for (int i = 0; i < 200; ++i) {
        const QString v = codeVerifier();
        EXPECT_TRUE(alphabet.match(v).hasMatch()) << v.toStdString();
        for (QChar c : v) seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 66);  // 12,800 draws reach every character
    EXPECT_NE(codeVerifier(), codeVerifier());
}

TEST(GoogleDesktopSignInTest, CallbackAddresses) {
    struct Case {
        const char* target;
        std::optional<AuthFailureReason> reason;
        const char* text;  // the code, or the failure's text
    };
    // The expected state is "S", and a missing state counts as a mismatch just like a wrong one.
    // The code comes back decoded, 4%2F0Ab as 4/0Ab, and an empty code is treated like an absent
    // one.
    const Case cases[] = {
        {"/?state=S&code=4%2F0Ab", std::nullopt, "4/0Ab"},
        {"/?error=access_denied&state=S", AuthFailureReason::cancelled, "access_denied"},
        {"/?error=server_error&state=S", AuthFailureReason::unknown, "server_error"},
        {"/?state=T&code=abc", AuthFailureReason::unknown, "state mismatch"},
        {"/?code=abc", AuthFailureReason::unknown, "state mismatch"},
        {"/?state=S&code=", AuthFailureReason::unknown, "no code"},
        {"/?state=S", AuthFailureReason::unknown, "no code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The port only completes the address; nothing listens on it.
        const QUrl address = callbackAddress(c.target, 4711);
        ASSERT_TRUE(address.isValid());
        try {
            EXPECT_EQ(codeFromCallback(address, QStringLiteral("S")), QString::fromLatin1(c.text));
            // Reached only when a code was returned, so a row that expects a failure is caught
            // here.
            EXPECT_FALSE(c.reason);
        } catch (const AuthFailure& f) {
            ASSERT_TRUE(c.reason);
            EXPECT_EQ(f.reason(), *c.reason);
            EXPECT_EQ(f.error(), QString::fromLatin1(c.text));
        }
    }
    // A target has to be a path on the loopback server: one that names its own host, with or
    // without a scheme, gives an invalid address and not a callback for another host.
    EXPECT_FALSE(callbackAddress("//example.org/?code=x", 4711).isValid());
    EXPECT_FALSE(callbackAddress("http://example.org/?code=x", 4711).isValid());
}

TEST(GoogleDesktopSignInTest, RequestHeadsArriveInPiecesWithinALimit) {
    using S = LoopbackRequest::State;
    // "GE" can still grow into GET, so more bytes are awaited, whereas "PO" below can't and is
    // dropped at once.
    EXPECT_EQ(readLoopbackRequest("GE").state, S::incomplete);
    EXPECT_EQ(readLoopbackRequest("GET /?code=1 HTTP/1.1\r\nHost: x\r\n").state, S::incomplete);
    const LoopbackRequest whole = readLoopbackRequest("GET /?code=1 HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(whole.state, S::complete);
    EXPECT_EQ(whole.target, "/?code=1");
    EXPECT_EQ(readLoopbackRequest("POST /?code=1 HTTP/1.1\r\n\r\n").state, S::drop);
    EXPECT_EQ(readLoopbackRequest("PO").state, S::drop);
    EXPECT_EQ(readLoopbackRequest("GET /x HTTP/2\r\n\r\n").state, S::drop);
    // No line end has arrived yet, so the size alone must end the wait; otherwise a client could
    // make the buffer grow without bound.
    EXPECT_EQ(readLoopbackRequest("GET /" + QByteArray(9000, 'a')).state, S::drop);
    // The limit also holds for a head that is complete: 16 + 3 + 8,200 + 4 = 8,223 bytes are
    // dropped although the closing blank line is there.
    EXPECT_EQ(readLoopbackRequest("GET / HTTP/1.1\r\nX: " + QByteArray(8200, 'a') + "\r\n\r\n").state, S::drop);
}

// The browser asks for the icon first (ignored), then comes back with the code; the page is served,
// the exchange is checked by the token endpoint, and the server is gone afterwards.
TEST(GoogleDesktopSignInTest, CompletesWithTheCallback) {
    Flow flow;
    flow.start();
    ASSERT_EQ(flow.launcher->opened.size(), 1);

    // The authorization address: parameters in order, the bare loopback redirect.
    const QUrl& a = flow.address;
    EXPECT_EQ(a.scheme(), QStringLiteral("https"));
    EXPECT_EQ(a.host(), QStringLiteral("anmeldung.example"));
    EXPECT_EQ(a.path(), QStringLiteral("/o/oauth2/v2/auth"));
    // Collected in the order of the address, so the comparison covers the order as well as the set
    // of names.
    QStringList names;
    for (const auto& [k, v] : flow.query.queryItems()) names << k;
    EXPECT_EQ(names, (QStringList{u"client_id"_s, u"redirect_uri"_s, u"response_type"_s, u"scope"_s, u"code_challenge"_s,
                                  u"code_challenge_method"_s, u"state"_s, u"prompt"_s}));
    EXPECT_EQ(flow.query.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded), QStringLiteral("http://127.0.0.1:%1").arg(flow.port));
    EXPECT_EQ(flow.query.queryItemValue(u"scope"_s, QUrl::FullyDecoded), u"openid email profile"_s);
    EXPECT_EQ(flow.query.queryItemValue(u"code_challenge_method"_s), u"S256"_s);
    EXPECT_EQ(flow.query.queryItemValue(u"prompt"_s), u"select_account"_s);
    EXPECT_EQ(flow.query.queryItemValue(u"client_id"_s, QUrl::FullyDecoded), kClientId);
    EXPECT_EQ(flow.state().size(), 32);
    // A SHA-256 hash has 32 bytes; in base64url without padding its 256 bits take 43 characters of
    // 6 bits.
    EXPECT_EQ(flow.tokens.challenge.size(), 43);

    // Stays open and unanswered while the flow goes on, which shows that a stray request neither
    // ends the sign-in nor uses up its one callback.
    BrowserRequest icon(flow.port, getRequest(u"/favicon.ico"_s));
    // A head over the limit is dropped; the wait goes on.
    BrowserRequest huge(flow.port, "GET /?code=x&state=" + QByteArray(9000, 'a'));
    ASSERT_TRUE(huge.waitClosed());
    EXPECT_TRUE(huge.answer().isEmpty());
    // The head of the callback arrives in two pieces.
    const QByteArray callback = getRequest(flow.callback(u"4%2F0Ab-code"_s, flow.state()));
    // The cut falls inside the request line, in the middle of the 32-character state, so a server
    // that judged the first piece alone would see a wrong state.
    BrowserRequest browser(flow.port, callback.left(20));
    // Gives the server the chance to read the first piece by itself; sent back to back, the two
    // could arrive as one.
    drainEvents();
    browser.send(callback.mid(20));
    ASSERT_TRUE(flow.finished());
    ASSERT_TRUE(browser.waitClosed());
    EXPECT_TRUE(browser.answer().startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(browser.answer().contains("Content-Type: text/html; charset=utf-8"));
    // The literals are split because a hex escape takes in every hex digit after it: the "e" of
    // "en" and the "c" of "ckkehren" would otherwise become part of the UTF-8 bytes for ß and ü.
    EXPECT_TRUE(browser.answer().endsWith(
        "<p>Die Anmeldung ist abgeschlossen. Du kannst dieses Fenster schlie\xc3\x9f" "en und zu mirvo zur\xc3\xbc" "ckkehren.</p>"));
    EXPECT_TRUE(icon.answer().isEmpty());

    const GoogleTokens tokens = flow.future->result();
    EXPECT_EQ(tokens.idToken, u"kopf.inhalt."_s);
    EXPECT_EQ(tokens.accessToken, u"zugang"_s);
    EXPECT_EQ(tokens.redirectUri, flow.tokens.expectedRedirect);
    EXPECT_TRUE(flow.tokens.problems.isEmpty()) << flow.tokens.problems.join(u"; "_s).toStdString();
    // One exchange only: neither the icon nor the oversized head may have led to a request for
    // tokens.
    ASSERT_EQ(flow.tokens.server.requests.size(), 1);
    // The code was decoded once from the callback and encoded once for the form, so decoding the
    // body gives back 4/0Ab-code.
    EXPECT_TRUE(QUrlQuery(QString::fromLatin1(flow.tokens.server.requests[0].body)).queryItemValue(u"code"_s, QUrl::FullyDecoded) ==
                u"4/0Ab-code"_s);
    EXPECT_TRUE(flow.portRefuses());
}

TEST(GoogleDesktopSignInTest, ServerListensOnIpv4LoopbackOnly) {
    Flow flow;
    flow.start();
    ASSERT_EQ(flow.launcher->opened.size(), 1);
    QTcpSocket six;
    six.connectToHost(QHostAddress(QHostAddress::LocalHostIPv6), flow.port);
    EXPECT_FALSE(six.waitForConnected(500));
    QTcpSocket four;
    four.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), flow.port);
    EXPECT_TRUE(four.waitForConnected(2000));
    four.abort();
    // Completes the sign-in so that the test doesn't end with the flow still waiting; it also
    // shows that the aborted connection before it did no harm.
    BrowserRequest browser(flow.port, getRequest(flow.callback(u"c"_s, flow.state())));
    ASSERT_TRUE(flow.finished());
}

TEST(GoogleDesktopSignInTest, Failures) {
    struct Case {
        const char* name;
        std::function<void(Flow&)> prepare;                         // before start
        std::function<void(Flow&)> browse;                          // after start
        std::optional<AuthFailureReason> reason;                    // none: not an AuthFailure
        std::optional<QString> text;
    };
    // Builds the browser's part of a case. The state exists only after start(), so {state} is
    // filled in when the function runs; a target without the marker keeps its wrong state. The
    // browser gets its page with status 200 even when the sign-in then fails.
    auto callWith = [](const QString& target) {
        return [target](Flow& f) {
            QString t = target;
            t.replace(u"{state}"_s, f.state());
            f.browser = std::make_unique<BrowserRequest>(f.port, getRequest(t));
            f.finished();
            EXPECT_TRUE(f.browser->waitClosed());
            EXPECT_TRUE(f.browser->answer().startsWith("HTTP/1.1 200 OK"));
        };
    };
    // A declined consent and a time-out both end as cancelled. An AuthFailure carries the
    // endpoint's body as its text for status 400, but no text when the answer lacks the id token;
    // an answer that isn't JSON is an error of another type.
    const Case cases[] = {
        {"declined", {}, callWith(u"/?error=access_denied&state={state}"_s), AuthFailureReason::cancelled, u"access_denied"_s},
        {"altered state", {}, callWith(u"/?state=anders&code=c"_s), AuthFailureReason::unknown, u"state mismatch"_s},
        {"empty code", {}, callWith(u"/?state={state}&code="_s), AuthFailureReason::unknown, u"no code"_s},
        {"token 400", [](Flow& f) { f.tokens.response = {400, R"({"error":"invalid_grant"})"}; },
         callWith(u"/?state={state}&code=c"_s), AuthFailureReason::unknown, uR"({"error":"invalid_grant"})"_s},
        {"token without id", [](Flow& f) { f.tokens.response = {200, R"({"access_token":"zugang"})"}; },
         callWith(u"/?state={state}&code=c"_s), AuthFailureReason::unknown, std::nullopt},
        {"token not json", [](Flow& f) { f.tokens.response = {200, "<html>geheim-123</html>", "text/html"}; },
         callWith(u"/?state={state}&code=c"_s), std::nullopt, std::nullopt},
        {"launch refused", [](Flow& f) { f.launcher->opens = false; }, {}, AuthFailureReason::unknown,
         u"Der Browser ließ sich nicht öffnen."_s},
        {"time-out", [](Flow& f) { f.timeout = 300ms; }, [](Flow& f) { f.finished(); }, AuthFailureReason::cancelled, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flow flow;
        if (c.prepare) c.prepare(flow);
        flow.start();
        if (c.browse) c.browse(flow);
        // The cases without a callback also have to end by themselves: a refused launch straight
        // away, the time-out after its 300 ms.
        ASSERT_TRUE(flow.finished());
        if (c.reason) {
            const auto failure = flow.failure();
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->reason(), *c.reason);
            EXPECT_EQ(failure->error(), c.text);
        } else {
            EXPECT_THROW(flow.future->waitForFinished(), TokenAnswerFormatError);
            try {
                // The future keeps its exception, so a second wait throws it again; this time its
                // text is read, which must not quote the body that contained "geheim-123".
                flow.future->waitForFinished();
            } catch (const std::exception& e) {
                EXPECT_FALSE(QString::fromUtf8(e.what()).contains(u"geheim"_s));
            }
        }
        // Whatever the failure, the loopback server has to be gone once the flow is over.
        if (flow.port) {
            EXPECT_TRUE(flow.portRefuses());
        }
    }
}

TEST(GoogleDesktopSignInTest, UnreachableTokenEndpointIsNetwork) {
    QTcpServer closed;
    // Port 0 lets the system pick a free port; once the server is closed, connections to that
    // number are refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 deadPort = closed.serverPort();
    closed.close();
    auto launcher = std::make_shared<RecordingLauncher>();
    const GoogleDesktopSignIn signIn(kClientId, kClientSecret, launcher, 20s,
                                     {QUrl(u"https://anmeldung.example"_s), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(deadPort))});
    QFuture<GoogleTokens> future = signIn.signIn();
    ASSERT_EQ(launcher->opened.size(), 1);
    const QUrlQuery query(launcher->opened.first());
    const quint16 port = quint16(QUrl(query.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded)).port());
    BrowserRequest browser(port, getRequest(u"/?code=c&state="_s + query.queryItemValue(u"state"_s)));
    ASSERT_TRUE(processEventsUntil([&] { return future.isFinished(); }));
    try {
        future.waitForFinished();
        FAIL() << "kein Fehler";
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f.reason(), AuthFailureReason::network);
        // The text of a network failure must not give away the endpoint's address, for which the
        // port number stands here.
        EXPECT_FALSE(f.error()->contains(QString::number(deadPort)));
    }
}
