#pragma once

// Account tests against the local Auth emulator: each test signs up accounts of its own, keeps its
// session in a temporary folder (the file store: no keyring here) and runs on a clock it can move.
// Every log line of a test is captured; none may hold a password, a token, the API key or the secret.

#include "await.h"
#include "data/repositories/auth_repository.h"
#include "emulator_account.h"
#include "platform/firebase/firebase_error.h"
#include "temp_dir.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Every message of Qt's logging while it lives.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            QMutexLocker lock(&mutex());
            lines() << text;
        });
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    QStringList captured() const {
        QMutexLocker lock(&mutex());
        return lines();
    }

private:
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    QtMessageHandler previous_;
};

class AccountBackendTest : public ::testing::Test {
protected:
    static inline const QString kPassword = QStringLiteral("geheim-Passwort-1");

    void SetUp() override {
        if (const auto why = backendTestsSkipped()) GTEST_SKIP() << why->toStdString();
        try {
            endpoints = emulatorEndpoints();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        http = std::make_shared<FirebaseHttp>(nullptr, 30'000);
    }

    void TearDown() override {
        if (!http) return;
        QStringList secrets{kPassword, endpoints.apiKey};
        secrets << extraSecrets;
        try {
            for (const auto& s : services)
                if (s->currentUser()) secrets << await(s->idToken(false), 30'000);
            if (const auto refresh = await(store()->readRefreshToken())) secrets << *refresh;
        } catch (...) {
        }
        for (const QString& line : logs.captured())
            for (const QString& secret : secrets)
                if (secret.size() >= 8) {
                    EXPECT_FALSE(line.contains(secret)) << "Geheimnis im Protokoll: " << line.toStdString();
                }
    }

    Clock clock() {
        return [this] { return now ? *now : DateTime::now(); };
    }
    std::shared_ptr<SessionStore> store() {
        return std::make_shared<SessionStore>(std::make_shared<FileSecretStore>(dir.file(QStringLiteral("geheim"))),
                                              QStringLiteral("konto/%1@%2").arg(endpoints.projectId, endpoints.accountService.authority()),
                                              dir.file(QStringLiteral("sitzung")));
    }
    std::shared_ptr<AccountService> service(FirebaseEndpoints at = {}) {
        auto s = std::make_shared<AccountService>(at.projectId.isEmpty() ? endpoints : at, store(), clock());
        services << s;
        return s;
    }
    std::shared_ptr<FirebaseAuthRepository> repository(std::shared_ptr<GoogleDesktopSignIn> google = nullptr,
                                                       FirebaseEndpoints at = {}) {
        return std::make_shared<FirebaseAuthRepository>(service(at), std::move(google), clock());
    }
    static QString newEmail() { return QStringLiteral("t-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128)); }

    QUrl emulatorPath(const QString& path) const {
        QUrl url = endpoints.accountService;
        url.setPath(path);
        return url;
    }
    QUrl accountsUrl(const QString& verb) const {
        QUrl url = endpoints.accountService;
        url.setPath(url.path() + QStringLiteral("/v1/accounts:") + verb);
        url.setQuery(QStringLiteral("key=") + endpoints.apiKey);
        return url;
    }
    // The out-of-band codes the emulator holds for an address and a request type.
    QStringList oobCodes(const QString& email, const char* type) {
        const Json codes = await(http->get(emulatorPath(QStringLiteral("/emulator/v1/projects/%1/oobCodes").arg(endpoints.projectId)),
                                           FirebaseHttp::Auth::none));
        QStringList out;
        for (const Json& c : codes.value("oobCodes", Json::array()))
            if (c.value("email", "") == email.toStdString() && c.value("requestType", "") == type)
                out << QString::fromStdString(c.value("oobCode", ""));
        return out;
    }
    void applyCode(const QString& code) {
        Json body = Json::object();
        body["oobCode"] = code.toStdString();
        await(http->post(accountsUrl(QStringLiteral("update")), body, FirebaseHttp::Auth::none));
    }
    // The code the account service answers a lookup of this token with; empty when it finds the user.
    QString lookupError(const QString& idToken) {
        Json body = Json::object();
        body["idToken"] = idToken.toStdString();
        try {
            await(http->post(accountsUrl(QStringLiteral("lookup")), body, FirebaseHttp::Auth::none));
        } catch (const FirebaseError& e) {
            return e.message();
        }
        return {};
    }
    // The emulator's project setting of improved e-mail privacy (one setting for every test: the tests
    // of this program run one at a time).
    void setImprovedEmailPrivacy(bool on) {
        QNetworkAccessManager manager;
        QNetworkRequest request(emulatorPath(QStringLiteral("/emulator/v1/projects/%1/config").arg(endpoints.projectId)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        const QByteArray body = on ? R"({"emailPrivacyConfig":{"enableImprovedEmailPrivacy":true}})"
                                   : R"({"emailPrivacyConfig":{"enableImprovedEmailPrivacy":false}})";
        QNetworkReply* reply = manager.sendCustomRequest(request, "PATCH", body);
        ASSERT_TRUE(processEventsUntil([reply] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << reply->readAll().toStdString();
        reply->deleteLater();
    }

    // The failure an operation ended with.
    template <class T>
    static std::optional<AuthFailure> failureOf(QFuture<T> future) {
        try {
            await(future, 30'000);
        } catch (const AuthFailure& f) {
            return f;
        }
        return std::nullopt;
    }

    LogCapture logs;
    TempDir dir;
    FirebaseEndpoints endpoints;
    std::shared_ptr<FirebaseHttp> http;
    std::optional<DateTime> now;
    QList<std::shared_ptr<AccountService>> services;
    QStringList extraSecrets;
};

// Records what a watchUser stream delivers.
struct UserRecorder {
    QList<std::optional<AppUser>> seen;
    state::Subscription subscription;
    void watch(AuthRepository& repo) {
        subscription = repo.watchUser([this](const std::optional<AppUser>& u) { seen << u; });
    }
};
