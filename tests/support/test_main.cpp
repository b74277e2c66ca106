#include <QApplication>
#include <QLocale>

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirvo-tests"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return RUN_ALL_TESTS();
}
