/*
 * Decides from the project options and the environment whether the backend can be used, and
 * supplies what requests need. The start check and the endpoints provider both go through
 * firebaseEndpoints: the first turns a missing result into a debug line and false, the second into
 * an exception. Hence the provider is read only after a start that succeeded.
 */
#include "data/services/firebase/firebase_setup.h"

#include "data/repositories/auth_repository.h"
#include "platform/async/coroutine.h"

#include <QDebug>

#include <stdexcept>

bool startFirebase() { return startFirebase(compiledFirebaseOptions(), QProcessEnvironment::systemEnvironment()); }

bool startFirebase(const FirebaseOptions& options, const QProcessEnvironment& env) {
    try {
        const EndpointsOrError result = firebaseEndpoints(options, env);
        if (result.endpoints) return true;
        qDebug().noquote() << QStringLiteral("Firebase nicht verfügbar, weiter nur lokal: ") + result.error;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Firebase nicht verfügbar, weiter nur lokal: ") + QString::fromUtf8(e.what());
    }
    return false;
}

const state::Provider<FirebaseEndpoints> firebaseEndpointsProvider{
    QStringLiteral("firebaseEndpointsProvider"), [](state::Ref&) {
        const EndpointsOrError result = firebaseEndpoints(compiledFirebaseOptions());
        if (!result.endpoints) throw std::logic_error("Das Backend ist nicht verfügbar");
        return *result.endpoints;
    }};

namespace {

class NoTokens final : public IdTokenSource {
public:
    QFuture<QString> idToken() override {
        // The promise is finished before it goes out of scope; Qt cancels the future of a promise
        // destroyed unfinished.
        QPromise<QString> p;
        p.start();
        p.addResult(QString());
        p.finish();
        return p.future();
    }
};

}  // namespace

const state::Provider<std::shared_ptr<IdTokenSource>> idTokenSourceProvider{
    QStringLiteral("idTokenSourceProvider"), [](state::Ref& ref) -> std::shared_ptr<IdTokenSource> {
        // The cast yields null for a repository that is not also a token source, which leads to
        // the fallback below.
        if (auto tokens = std::dynamic_pointer_cast<IdTokenSource>(ref.watch(authRepositoryProvider))) return tokens;
        return std::make_shared<NoTokens>();
    }};
