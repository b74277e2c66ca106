#include "platform/firebase/firebase_error.h"
#include "platform/firebase/firebase_http.h"

#include "await.h"
#include "local_http_server.h"

#include <gtest/gtest.h>

#include <QTcpServer>

namespace {

FirebaseError failureOf(QFuture<Json> future) {
    try {
        await(future, 20'000);
    } catch (const FirebaseError& e) {
        return e;
    }
    ADD_FAILURE() << "no FirebaseError";
    return FirebaseError({}, {});
}

struct SecretToken final : IdTokenSource {
    QFuture<QString> idToken() override {
        QPromise<QString> p;
        p.start();
        p.addResult(QStringLiteral("eyJ-secret-token"));
        p.finish();
        return p.future();
    }
};

}  // namespace

// A server that never answers fails the request after the time-out; no connection is "unavailable";
// neither text names the address (the account service's carries the API key) nor the token.
TEST(FirebaseHttp, TimeOutsAndMissingConnectionsBecomeCodes) {
    LocalHttpServer server;
    server.bodies.insert(QStringLiteral("/ok"), QByteArray());
    auto http = std::make_shared<FirebaseHttp>(std::make_shared<SecretToken>(), 300);

    QUrl hanging = server.url(QStringLiteral("/never"));
    hanging.setQuery(QStringLiteral("key=AIzaSECRET"));
    const FirebaseError late = failureOf(http->post(hanging, Json::object()));
    EXPECT_EQ(late.code(), QStringLiteral("deadline-exceeded"));

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QUrl nowhere(QStringLiteral("http://127.0.0.1:%1/v1/x?key=AIzaSECRET").arg(port));
    const FirebaseError gone = failureOf(http->get(nowhere));
    EXPECT_EQ(gone.code(), QStringLiteral("unavailable"));

    for (const FirebaseError& e : {late, gone}) {
        EXPECT_FALSE(e.toString().contains(QStringLiteral("SECRET"))) << e.toString().toStdString();
        EXPECT_FALSE(e.toString().contains(QStringLiteral("127.0.0.1"))) << e.toString().toStdString();
        EXPECT_FALSE(e.toString().contains(QStringLiteral("eyJ"))) << e.toString().toStdString();
    }

    // An empty answer is an empty object.
    EXPECT_EQ(await(http->get(server.url(QStringLiteral("/ok")))), Json::object());
}

// Answers arrive whole whatever their size: small ones, and pages of megabytes that come in many
// pieces and are put together off the UI thread.
TEST(FirebaseHttp, AnswersArriveWholeWhateverTheirSize) {
    LocalHttpServer server;
    std::string large = "[";
    for (int i = 0; i < 60'000; ++i) large += (i ? ",\"" : "\"") + std::to_string(i * 7919) + "-Größe\"";
    large += "]";
    const QByteArray small = R"({"a":1})";
    server.bodies.insert(QStringLiteral("/small"), small);
    server.bodies.insert(QStringLiteral("/large"), QByteArray::fromStdString(large));
    ASSERT_GT(large.size(), 1'000'000u);
    auto http = std::make_shared<FirebaseHttp>(nullptr);

    EXPECT_EQ(await(http->postRaw(server.url(QStringLiteral("/small")), "{}"), 20'000), small);
    EXPECT_EQ(await(http->postRaw(server.url(QStringLiteral("/large")), "{}"), 20'000), QByteArray::fromStdString(large));
    const Json parsed = await(http->get(server.url(QStringLiteral("/large"))), 20'000);
    ASSERT_TRUE(parsed.is_array());
    EXPECT_EQ(parsed.size(), 60'000u);
    EXPECT_EQ(parsed.back(), std::to_string(59'999 * 7919) + "-Größe");
}
