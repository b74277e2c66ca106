/*
 * Puts test files under the system's temporary folder: a uniquely named directory per TempDir, one
 * fixed folder for artifacts.
 */
#include "temp_dir.h"

#include <QDir>

#include <cstdlib>

TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/mirvo-test-XXXXXX")) {}

QString testArtifactsDir() {
    const char* env = std::getenv("MIRVO_TEST_ARTIFACTS");
    const QString dir = env ? QString::fromLocal8Bit(env) : QDir::tempPath() + QStringLiteral("/mirvo-test-artifacts");
    QDir().mkpath(dir);
    return dir;
}
