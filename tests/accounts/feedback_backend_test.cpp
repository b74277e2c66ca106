/*
 * Runs the feedback repository against the Firestore emulator as a newly registered account with a
 * confirmed address. Tests prepare the switch and throttle documents through an owner client that
 * passes the rules, act through the repository with the account's own tokens, and read stored
 * documents back through the owner client. The throttle's count gives the number in the next
 * message's path and its last time decides whether sending is open, so writing that one document
 * steers both. The uid is part of these paths, so SetUp has to register the account before
 * anything else.
 */
#include "account_fixture.h"

#include "data/repositories/feedback_repository.h"
#include "local_http_server.h"
#include "platform/firebase/firestore_client.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The emulator lets "owner" pass every rule: the test's hand on the maker's documents.
class OwnerTokens final : public IdTokenSource {
public:
    QFuture<QString> idToken() override {
        // The future is already finished when it is returned, so a request made as owner has no
        // sign-in to wait for.
        QPromise<QString> p;
        p.start();
        p.addResult(u"owner"_s);
        p.finish();
        return p.future();
    }
};

// The account's tokens, failing the next `failures` requests before they are sent.
class FlakyTokens final : public IdTokenSource {
public:
    explicit FlakyTokens(std::shared_ptr<IdTokenSource> inner) : inner_(std::move(inner)) {}
    QFuture<QString> idToken() override {
        if (failures > 0) {
            --failures;
            // The error travels inside a finished future instead of being thrown here, so the
            // caller meets it where it takes the token, like a failed refresh.
            QPromise<QString> p;
            p.start();
            p.setException(std::make_exception_ptr(FirebaseError(u"unavailable"_s, u"kein Netz"_s)));
            p.finish();
            return p.future();
        }
        return inner_->idToken();
    }
    int failures = 0;

private:
    std::shared_ptr<IdTokenSource> inner_;
};

// Version and platform are fixed so that tests can compare stored fields with known text; a
// message without a name carries nullopt, not an empty string.
FeedbackMessage message(const QString& text, std::optional<QString> name = std::nullopt) {
    return {text, u"1.0.0+1"_s, u"windows"_s, std::move(name)};
}

}  // namespace

class FeedbackBackendTest : public AccountBackendTest {
protected:
    void SetUp() override {
        AccountBackendTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so without
        // this check the registration below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        auth = repository();
        const QString email = newEmail();
        await(auth->registerWithEmail(email, kPassword), 30'000);
        applyCode(oobCodes(email, "VERIFY_EMAIL").value(0));
        // The address was confirmed at the server, so the user held on this side has to be fetched
        // again before the tests act for it.
        await(auth->refreshUser(), 30'000);
        uid = auth->service()->currentUser()->uid;
        admin = std::make_shared<FirestoreClient>(endpoints, std::make_shared<FirebaseHttp>(std::make_shared<OwnerTokens>()));
        tokens = std::make_shared<FlakyTokens>(auth);
        feedback = make(endpoints);
        // Tests begin with the switch on; only those about the switch need to touch it.
        setSwitch(Json(true));
    }

    // Repositories built here share tokens, so one failures counter reaches them all; the
    // silent-store test shortens the timeout.
    std::shared_ptr<FirestoreFeedbackRepository> make(const FirebaseEndpoints& at, std::chrono::milliseconds timeout = 20s) {
        auto client = std::make_shared<FirestoreClient>(at, std::make_shared<FirebaseHttp>(tokens));
        return std::make_shared<FirestoreFeedbackRepository>(client, auth, clock(), timeout);
    }

    // "config/feedback" with this "enabled", or no document for a null value.
    void setSwitch(const Json& enabled) {
        if (enabled.is_null()) {
            await(admin->deleteDocument(u"config/feedback"_s), 30'000);
            return;
        }
        // The value keeps its JSON type, which lets a test store the text "true" where a boolean
        // belongs.
        FirestoreWrite w = FirestoreWrite::update(u"config/feedback"_s, Json{{"enabled", enabled}});
        w.merge = false;
        await(admin->commit({w}), 30'000);
    }
    // The throttle document as the store would hold it.
    void setThrottle(const DateTime& last, int count) {
        // A raw commit lets the test choose the last time itself. Firestore's REST form wraps a
        // value in its type and carries integers as text, so a count of 3 becomes {"integerValue":
        // "3"}.
        Json fields = Json::object();
        fields["last"] = Json{{"timestampValue", serverTimeText(last.microsecondsSinceEpoch()).toStdString()}};
        fields["count"] = Json{{"integerValue", std::to_string(count)}};
        Json write = Json{{"update", Json{{"name", admin->documentName(u"feedbackThrottle/"_s + uid).toStdString()}, {"fields", fields}}}};
        QUrl url = endpoints.documentsUrl();
        url.setPath(url.path() + u":commit"_s);
        await(std::make_shared<FirebaseHttp>(std::make_shared<OwnerTokens>())->post(url, Json{{"writes", Json::array({write})}}), 30'000);
    }
    std::optional<FirestoreDocument> read(const QString& path) { return await(admin->get(path), 30'000); }

    FeedbackState checked() { return await(feedback->check(uid), 30'000); }
    // Turns an expected FeedbackFailure into a value to compare: nullopt means the message was
    // sent, and an exception of another type still ends the test.
    std::optional<FeedbackFailure> sendFailure(const FeedbackMessage& m) {
        try {
            await(feedback->send(uid, m), 30'000);
        } catch (const FeedbackFailure& f) {
            return f;
        }
        return std::nullopt;
    }

    std::shared_ptr<FirebaseAuthRepository> auth;
    QString uid;
    std::shared_ptr<FirestoreClient> admin;
    std::shared_ptr<FlakyTokens> tokens;
    std::shared_ptr<FirestoreFeedbackRepository> feedback;
};

TEST_F(FeedbackBackendTest, TheSwitch) {
    struct Case {
        const char* name;
        Json enabled;
        bool on;
    };
    const Case cases[] = {{"no document", Json(), false}, {"the text true", Json("true"), false}, {"false", Json(false), false},
                          {"true", Json(true), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSwitch(c.enabled);
        EXPECT_EQ(await(feedback->isEnabled(), 30'000), c.on);
        EXPECT_EQ(checked(), c.on ? FeedbackState(FeedbackOpen{}) : FeedbackState(FeedbackSwitchedOff{}));
    }
    // Signed out, the switch still reads.
    auto anonymous = std::make_shared<FirestoreFeedbackRepository>(
        std::make_shared<FirestoreClient>(endpoints, std::make_shared<FirebaseHttp>(nullptr)), auth, clock());
    // Holds because the loop's last case left the switch on; the null token source means the
    // request carries no identity.
    EXPECT_TRUE(await(anonymous->isEnabled(), 30'000));
}

TEST_F(FeedbackBackendTest, ThePause) {
    const DateTime last = DateTime::utc(2025, 3, 10, 7, 30);
    setThrottle(last, 3);
    // The pause is 600 s: 599 s after the last message 1 s remains, and at exactly 600 s sending
    // is open again.
    now = last.addSeconds(599);
    EXPECT_EQ(checked(), FeedbackState(FeedbackTooSoon{1s}));
    now = last.addSeconds(600);
    EXPECT_EQ(checked(), FeedbackState(FeedbackOpen{}));
}

TEST_F(FeedbackBackendTest, MessagesAndTheirNumbers) {
    await(feedback->send(uid, message(u"Danke für die Wochenansicht!"_s)), 30'000);
    auto first = read(u"feedback/"_s + uid + u"_1"_s);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fields.values["text"], "Danke für die Wochenansicht!");
    EXPECT_EQ(first->fields.values["appVersion"], "1.0.0+1");
    EXPECT_EQ(first->fields.values["platform"], "windows");
    EXPECT_FALSE(first->fields.values.contains("name"));
    EXPECT_TRUE(first->fields.timestamps.contains(u"createdAt"_s));
    auto throttle = read(u"feedbackThrottle/"_s + uid);
    ASSERT_TRUE(throttle);
    EXPECT_EQ(throttle->fields.values["count"], 1);
    EXPECT_TRUE(throttle->fields.timestamps.contains(u"last"_s));

    // Within 600 s the rules refuse the next one: too soon, with the time left.
    const auto soon = sendFailure(message(u"Noch etwas"_s));
    ASSERT_TRUE(soon);
    EXPECT_EQ(soon->reason(), FeedbackFailureReason::tooSoon);
    ASSERT_TRUE(soon->remaining());
    // The lower bound leaves 10 s for the time between the first send and this check.
    EXPECT_GT(*soon->remaining(), 590s);
    EXPECT_LE(*soon->remaining(), 600s);

    struct Case {
        std::optional<QString> name;
        std::optional<QString> stored;
    };
    const QString long130 = QString(130, u'N');
    const Case cases[] = {{u""_s, std::nullopt}, {long130, long130.left(120)}, {u"Frau Sommer"_s, u"Frau Sommer"_s}};
    // The number follows the stored count, not the messages actually sent: counts 4, 7 and 10 give
    // the documents 5, 8 and 11.
    int count = 4;
    for (const Case& c : cases) {
        // A last message 700 s ago lies beyond the 600 s pause, so only the handling of the name
        // is under test.
        setThrottle(DateTime::now().addSeconds(-700), count);
        await(feedback->send(uid, message(u"Nachricht"_s, c.name)), 30'000);
        auto sent = read(QStringLiteral("feedback/%1_%2").arg(uid).arg(count + 1));
        ASSERT_TRUE(sent) << count + 1;
        if (c.stored)
            EXPECT_EQ(json::qstr(sent->fields.values["name"]), *c.stored);
        else
            EXPECT_FALSE(sent->fields.values.contains("name"));
        count += 3;
    }
}

TEST_F(FeedbackBackendTest, RefusedMessages) {
    setSwitch(Json(false));
    EXPECT_EQ(sendFailure(message(u"Hallo"_s))->reason(), FeedbackFailureReason::switchedOff);
    // Has to be on again, or the check after the refusal would report switchedOff for the next
    // message too.
    setSwitch(Json(true));
    // Refused without a reason that the check sees: the text is over the rules' limit.
    EXPECT_EQ(sendFailure(message(QString(2001, u'x')))->reason(), FeedbackFailureReason::unknown);
    // The account is new, so a message let through by mistake would have been stored under number
    // 1.
    EXPECT_FALSE(read(u"feedback/"_s + uid + u"_1"_s));
}

// A failed read of the count no longer replaces the first message: the stale number is refused and
// the count is read again.
TEST_F(FeedbackBackendTest, AFailedCountReadReplacesNothing) {
    await(feedback->send(uid, message(u"Die erste"_s)), 30'000);
    // Keeps the true count of 1 and only moves the time back, so the pause can't be what refuses
    // the second message.
    setThrottle(DateTime::now().addSeconds(-700), 1);
    // Hits the next request sent with the account's tokens; the owner's requests use their own
    // source and don't use up the failure.
    tokens->failures = 1;
    await(feedback->send(uid, message(u"Die zweite"_s)), 30'000);
    EXPECT_EQ(read(u"feedback/"_s + uid + u"_1"_s)->fields.values["text"], "Die erste");
    EXPECT_EQ(read(u"feedback/"_s + uid + u"_2"_s)->fields.values["text"], "Die zweite");
    EXPECT_EQ(read(u"feedbackThrottle/"_s + uid)->fields.values["count"], 2);
}

TEST_F(FeedbackBackendTest, Forget) {
    await(feedback->send(uid, message(u"Tschüss"_s)), 30'000);
    await(feedback->forget(uid), 30'000);
    // Only the throttle document goes; the message already sent stays.
    EXPECT_FALSE(read(u"feedbackThrottle/"_s + uid));
    EXPECT_TRUE(read(u"feedback/"_s + uid + u"_1"_s));
    await(feedback->forget(uid), 30'000);  // nothing left: quiet

    // A store that never answers: done after the time-out, failing nothing.
    LocalHttpServer silent;
    // Only the store's address changes: the tokens still come from the account signed in at the
    // emulator, so the silence is the store's alone.
    FirebaseEndpoints at = endpoints;
    at.store = silent.url({});
    at.store.setPath({});
    auto stuck = make(at, 300ms);
    await(stuck->forget(uid), 10'000);
    try {
        await(stuck->check(uid), 10'000);
        FAIL() << "Zeitüberschreitung erwartet";
    } catch (const FeedbackFailure& f) {
        EXPECT_EQ(f.reason(), FeedbackFailureReason::network);
    }
    // A switch that can't be read counts as off, while check reports the same silence as a network
    // failure.
    EXPECT_FALSE(await(stuck->isEnabled(), 10'000));
}
