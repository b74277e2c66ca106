#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

// Tests run in Berlin time (daylight saving matters for stored stamps), in German,
// and offscreen unless a display was given to the UI tests (xvfb-run for screenshots).
int main(int argc, char** argv) {
    if (!std::getenv("TZ")) setenv("TZ", "Europe/Berlin", 1);
    tzset();
    const bool useDisplay = MIRVO_TESTS_USE_DISPLAY && std::getenv("DISPLAY");
    if (!useDisplay && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing tests must not need a window system.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    // The per-user folders (a signed-in session, a database in its default place) start empty in every
    // run and go with it: nothing one run leaves there changes the next, nor the user's own.
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    setenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))).constData(), 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirvo-tests"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return RUN_ALL_TESTS();
}
