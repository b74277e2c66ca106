#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIRVO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MIRVO_ASAN 1
#endif

#ifdef MIRVO_ASAN
#include <dlfcn.h>
#include <link.h>

namespace {
// Mesa unloads its driver when the process ends, before the leak check runs: what the driver keeps to the
// end then has no module name, and the suppression of the driver's own memory misses it. Kept loaded.
void keepGraphicsDriverLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    for (const auto& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace
#endif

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
    // The per-user folders (a signed-in session, a database in its default place, QML compiled on an
    // earlier run, maybe of another checkout, under the same file name) start empty in every run and go
    // with it: nothing one run leaves there changes the next, nor the user's own. Only the graphics
    // driver's shader cache stays where it was, for speed.
    const QString userCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME") ? qEnvironmentVariable("XDG_CACHE_HOME")
                                                                           : QDir::homePath() + QStringLiteral("/.cache");
    if (!qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DIR"))
        qputenv("MESA_SHADER_CACHE_DIR", QFile::encodeName(userCache + QStringLiteral("/mesa_shader_cache")));
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    for (const auto& [variable, folder] : {std::pair{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"}})
        qputenv(variable, QFile::encodeName(home.filePath(QString::fromLatin1(folder))));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirvo-tests"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int failed = RUN_ALL_TESTS();
#ifdef MIRVO_ASAN
    keepGraphicsDriverLoaded();
#endif
    return failed;
}
