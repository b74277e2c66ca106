#include "data/services/demo/website_demo_overrides.h"
#include "data/services/firebase/firebase_setup.h"
#include "ui/core/app_scope.h"
#include "ui/core/app_setup.h"
#include "ui/core/font_licenses.h"
#include "ui/core/library_licenses.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(MirvoPlugin)

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The data folder is named after the application alone (~/.local/share/Mirvo); earlier versions
    // also named the organisation "Mirvo", one folder deeper, and their data moves up on first open.
    QApplication::setApplicationName(QStringLiteral("Mirvo"));

    // 1. German date names and formats for every screen.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 2. The licence texts of the bundled fonts and the libraries, read when a licence page asks.
    registerFontLicenses();
    registerLibraryLicenses();
    // 3. The UI: Material style and the bundled fonts.
    prepareApplication();
    // 4.-5. A demo build never starts the hosted backend.
    const auto demo = websiteDemoOverrides();
    const bool backendAvailable = demo ? false : startFirebase();
    // 6. The provider container lives for the whole run.
    std::vector<state::Override> overrides{firebaseAvailableProvider.overrideWithValue(backendAvailable)};
    if (demo) overrides.insert(overrides.end(), demo->begin(), demo->end());
    state::ProviderContainer container(std::move(overrides));

    // 7. The root view with the splash above it.
    QQmlApplicationEngine engine;
    AppScope::install(engine, container);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
                     Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Mirvo/MirvoApp.qml")));
    return app.exec();  // the engine (and its views) goes before the container it reads
}
