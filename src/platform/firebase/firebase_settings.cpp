/*
 * Decides which project options and service addresses the backend code works with.
 * firebaseEndpoints checks the given options against the two emulator variables and answers either
 * a complete FirebaseEndpoints or an error text, without touching the network. The remaining
 * functions derive document names and request addresses from those values: names carry the project
 * id raw, addresses carry it percent-encoded.
 */
#include "platform/firebase/firebase_settings.h"

#include "build_config.h"

#include <QStringList>

FirebaseOptions compiledFirebaseOptions() {
    // Positional initialisation: the order must follow the members of FirebaseOptions, as two
    // swapped strings would still compile.
    return {QStringLiteral(MIRVO_FIREBASE_API_KEY),       QStringLiteral(MIRVO_FIREBASE_APP_ID),
            QStringLiteral(MIRVO_FIREBASE_MESSAGING_SENDER_ID), QStringLiteral(MIRVO_FIREBASE_PROJECT_ID),
            QStringLiteral(MIRVO_FIREBASE_AUTH_DOMAIN),   QStringLiteral(MIRVO_FIREBASE_STORAGE_BUCKET)};
}

QString FirebaseEndpoints::documentsRoot() const {
    return QStringLiteral("projects/") + projectId + QStringLiteral("/databases/(default)/documents");
}

QUrl FirebaseEndpoints::documentsUrl() const {
    QUrl url = store;
    // StrictMode takes the text as already encoded; the default mode would encode the percent
    // signs again and turn %20 into %2520.
    url.setPath(QStringLiteral("/v1/projects/") + encodedSegment(projectId) + QStringLiteral("/databases/(default)/documents"),
                QUrl::StrictMode);
    return url;
}

QUrl emulatorUrl(const QString& hostAndPort) {
    const QString text = hostAndPort.trimmed();
    if (text.isEmpty() || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('@'))) return {};
    QUrl url(QStringLiteral("http://") + text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0) return {};
    return url;
}

// A slash is encoded too (a/b becomes a%2Fb), so a whole path must go through encodedPath instead.
QString encodedSegment(const QString& segment) { return QString::fromLatin1(QUrl::toPercentEncoding(segment)); }

EndpointsOrError firebaseEndpoints(const FirebaseOptions& options, const QProcessEnvironment& env) {
    const QUrl storeEmulator = emulatorUrl(env.value(QStringLiteral("FIRESTORE_EMULATOR_HOST")));
    const QUrl authEmulator = emulatorUrl(env.value(QStringLiteral("FIREBASE_AUTH_EMULATOR_HOST")));
    const QString projectId = options.projectId.trimmed();
    const bool idOk = !projectId.isEmpty() && !projectId.contains(QLatin1Char('/'));
    // With one emulator set, the other service is still a production host, so the full option
    // check below applies.
    const bool demo = storeEmulator.isValid() && authEmulator.isValid() && idOk && projectId.startsWith(QLatin1String("demo-"));

    if (!demo) {
        QStringList missing;
        if (options.apiKey.isEmpty()) missing << QStringLiteral("API-Schlüssel");
        if (options.appId.isEmpty()) missing << QStringLiteral("App-ID");
        if (options.messagingSenderId.isEmpty()) missing << QStringLiteral("Absender-ID");
        if (!idOk) missing << QStringLiteral("Projekt-ID");
        if (options.authDomain.isEmpty()) missing << QStringLiteral("Auth-Domain");
        if (options.storageBucket.isEmpty()) missing << QStringLiteral("Storage-Bucket");
        if (!missing.isEmpty())
            return {std::nullopt, QStringLiteral("Projektoptionen fehlen im Build (%1)").arg(missing.join(QStringLiteral(", ")))};
        // 39 characters with the vendor's fixed prefix; the value itself is never named.
        if (options.apiKey.size() != 39 || !options.apiKey.startsWith(QLatin1String("AIza")))
            return {std::nullopt, QStringLiteral("Der API-Schlüssel des Builds hat nicht die erwartete Form")};
    }

    FirebaseEndpoints e;
    e.projectId = projectId;
    // An empty key gets this far in the demo case only; the check above rejects it otherwise.
    e.apiKey = options.apiKey.isEmpty() ? QStringLiteral("emulator") : options.apiKey;
    e.storeEmulated = storeEmulator.isValid();
    e.authEmulated = authEmulator.isValid();
    e.store = e.storeEmulated ? storeEmulator : QUrl(QStringLiteral("https://firestore.googleapis.com"));
    if (e.authEmulated) {
        // One emulator serves both services, told apart by the service's host name as the first
        // path segment.
        e.accountService = authEmulator;
        e.accountService.setPath(QStringLiteral("/identitytoolkit.googleapis.com"));
        e.tokenService = authEmulator;
        e.tokenService.setPath(QStringLiteral("/securetoken.googleapis.com"));
    } else {
        e.accountService = QUrl(QStringLiteral("https://identitytoolkit.googleapis.com"));
        e.tokenService = QUrl(QStringLiteral("https://securetoken.googleapis.com"));
    }
    return {e, {}};
}
