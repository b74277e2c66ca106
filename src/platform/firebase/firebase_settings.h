#pragma once

// The hosted backend's project options (build settings) and where its two services are: the
// production hosts, or the local emulators named by the standard variables FIREBASE_AUTH_EMULATOR_HOST
// and FIRESTORE_EMULATOR_HOST. The API key is a secret: nothing here logs or shows it.

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include <optional>

struct FirebaseOptions {
    QString apiKey{};
    QString appId{};
    QString messagingSenderId{};
    QString projectId{};
    QString authDomain{};
    QString storageBucket{};
};

// The options this program was built with; all empty in a build without backend settings.
FirebaseOptions compiledFirebaseOptions();

struct FirebaseEndpoints {
    QString projectId;
    QString apiKey;          // sent to the account service only; a stand-in with the emulators
    QUrl store;              // "https://firestore.googleapis.com" or "http://<FIRESTORE_EMULATOR_HOST>"
    QUrl accountService;     // Identity Toolkit: ".../identitytoolkit.googleapis.com"
    QUrl tokenService;       // Secure Token: ".../securetoken.googleapis.com"
    bool storeEmulated = false;
    bool authEmulated = false;

    // "projects/<id>/databases/(default)/documents": the prefix of every document name.
    QString documentsRoot() const;
    // The store's REST address of the documents root (".../v1/projects/<id>/databases/(default)/documents").
    QUrl documentsUrl() const;
};

// The endpoints for `options`, or why they cannot be used (a German text that names no value).
// Without emulators every option must be given and the API key must look like one; with both
// emulator variables set a project id beginning with "demo-" suffices.
struct EndpointsOrError {
    std::optional<FirebaseEndpoints> endpoints;
    QString error;
};
EndpointsOrError firebaseEndpoints(const FirebaseOptions& options,
                                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// A host:port text of an emulator variable as an http URL on that host; empty when malformed.
QUrl emulatorUrl(const QString& hostAndPort);

// One path segment of a REST address, percent-encoded (a uid, a table or a document id).
QString encodedSegment(const QString& segment);
