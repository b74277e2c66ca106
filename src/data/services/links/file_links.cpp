#include "data/services/links/file_links.h"

#include "build_config.h"
#include "platform/desktop/system_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QRegularExpression>
#include <QThreadPool>

bool isSafeLocalPath(const QString& path) {
    QString p = path.trimmed();
    if (p.isEmpty()) return false;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return !p.startsWith(QLatin1String("\\\\"));
}

QUrl fileUrlFor(const QString& path) {
#ifdef Q_OS_WIN
    return QUrl::fromLocalFile(QDir::fromNativeSeparators(path));
#else
    return QUrl::fromLocalFile(path);
#endif
}

QString containingFolder(const QString& path) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const bool windows = path.contains(QLatin1Char('\\')) || drive.match(path).hasMatch();
    const qsizetype cut = windows ? qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')))
                                  : path.lastIndexOf(QLatin1Char('/'));
    if (cut < 0) return windows && drive.match(path).hasMatch() ? path.left(2) + QLatin1Char('\\') : QStringLiteral(".");
    if (cut == 0) return path.left(1);
    if (windows && path.at(cut - 1) == QLatin1Char(':')) return path.left(cut + 1);  // drive root
    return path.left(cut);
}

QFuture<bool> openFile(SystemLauncher& launcher, const QString& path) {
    if (!isSafeLocalPath(path)) return QtFuture::makeReadyFuture(false);
    return QtFuture::makeReadyFuture(launcher.openUrl(fileUrlFor(path)));
}

QFuture<bool> fileExists(const QString& path) {
    if (!isSafeLocalPath(path)) return QtFuture::makeReadyFuture(false);
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
        const QFileInfo info(path);
        promise->addResult(info.isFile() || info.isDir());
        promise->finish();
    });
    return future;
}

FileManagerKind currentFileManagerKind() {
#ifdef Q_OS_WIN
    return FileManagerKind::explorer;
#else
    return FileManagerKind::folder;
#endif
}

QFuture<bool> revealInFolder(SystemLauncher& launcher, const QString& path, FileManagerKind kind) {
    if (!isSafeLocalPath(path)) return QtFuture::makeReadyFuture(false);
    if (kind == FileManagerKind::explorer) {
        // Two separate arguments: the path is never parsed by a shell.
        return QtFuture::makeReadyFuture(
            launcher.startDetached(QStringLiteral("explorer.exe"), {QStringLiteral("/select,"), QDir::toNativeSeparators(path)}));
    }
    return QtFuture::makeReadyFuture(launcher.openUrl(fileUrlFor(containingFolder(path))));
}

namespace {
QUrl pageOn(const QString& host, const char* path) {
    const QString base = host.isEmpty() ? QStringLiteral(MIRVO_WEB_HOST) : host;
    return QUrl(base + QLatin1String(path));
}
}  // namespace

QUrl imprintPage(const QString& host) { return pageOn(host, "/impressum/"); }
QUrl privacyPolicyPage(const QString& host) { return pageOn(host, "/datenschutz/"); }

void openLegalPage(SystemLauncher& launcher, const QUrl& page) { openWebAddress(launcher, page); }

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool openWebAddress(SystemLauncher& launcher, const QUrl& url) {
    if (!isWebAddress(url)) return false;
    return launcher.openUrl(url);
}
