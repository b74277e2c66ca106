#pragma once
// Poppler's command-line tools, for checking a written PDF as a reader outside this program sees it.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace pdf_tools {

// The folder of the test run's pictures and PDFs for one document kind, made when missing.
inline QString artifacts(const QString& kind) {
    const QString dir = qEnvironmentVariable("MIRVO_TEST_ARTIFACTS", QDir::tempPath()) + QLatin1Char('/') + kind;
    QDir().mkpath(dir);
    return dir;
}

inline bool haveTools() { return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(); }

// The tool's standard output.
inline QString run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace pdf_tools
