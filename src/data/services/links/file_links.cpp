/*
 * Checks local paths and web addresses and hands the accepted ones to the system launcher.
 * Opening, testing and revealing a path all begin with isSafeLocalPath and answer with a finished
 * false when it refuses. Web pages, the legal ones included, go through isWebAddress in the same
 * way. Cutting a path into folder and name is pure text work that never touches the disk.
 */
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
    // With one kind of separator a single prefix test covers "//server", "\\server" and mixtures
    // such as "/\server".
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return !p.startsWith(QLatin1String("\\\\"));
}

QUrl fileUrlFor(const QString& path) {
#ifdef Q_OS_WIN
    // Only Windows treats a backslash as a separator. Elsewhere it is an ordinary character of a
    // file name and must stay as it is.
    return QUrl::fromLocalFile(QDir::fromNativeSeparators(path));
#else
    return QUrl::fromLocalFile(path);
#endif
}

// Works inwards from the end and never cuts into the root: "C:\Docs\a.pdf" gives "C:\Docs" and
// "a.pdf", "/a.pdf" gives "/" and "a.pdf", and "a.pdf" gives "." and "a.pdf".
LocalPathParts splitLocalPath(const QString& path) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const bool hasDrive = drive.match(path).hasMatch();
    const bool windows = hasDrive || path.contains(QLatin1Char('\\'));
    const auto isSeparator = [windows](QChar c) { return c == QLatin1Char('/') || (windows && c == QLatin1Char('\\')); };
    const qsizetype length = path.size();

    // The root is 3 characters for "C:\x", 2 for "C:x", 1 for "/x" and 0 for a relative path.
    qsizetype rootLength = 0;
    if (hasDrive)
        rootLength = length > 2 && isSeparator(path.at(2)) ? 3 : 2;
    else if (length > 0 && isSeparator(path.at(0)))
        rootLength = 1;
    const QString root = path.left(rootLength);
    const QString rootOrDot = root.isEmpty() ? QStringLiteral(".") : root;

    qsizetype end = length;
    while (end > rootLength && isSeparator(path.at(end - 1))) --end;
    if (end == rootLength) return {rootOrDot, root};
    qsizetype start = end;
    while (start > rootLength && !isSeparator(path.at(start - 1))) --start;
    // Drops the whole run of separators before the name, so "/a//b" has the folder "/a".
    qsizetype folderEnd = start;
    while (folderEnd > rootLength && isSeparator(path.at(folderEnd - 1))) --folderEnd;
    return {folderEnd == rootLength ? rootOrDot : path.left(folderEnd), path.mid(start, end - start)};
}

QString containingFolder(const QString& path) { return splitLocalPath(path).folder; }

QFuture<bool> openFile(SystemLauncher& launcher, const QString& path) {
    if (!isSafeLocalPath(path)) return QtFuture::makeReadyFuture(false);
    return QtFuture::makeReadyFuture(launcher.openUrl(fileUrlFor(path)));
}

QFuture<bool> fileExists(const QString& path) {
    if (!isSafeLocalPath(path)) return QtFuture::makeReadyFuture(false);
    // A QPromise cannot be copied, so the task shares it, which also keeps it alive until the
    // result is in.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
        const QFileInfo info(path);
        // A folder counts as existing too, since a link may point to one.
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
    // Explorer's /select needs backslashes, hence the native separators.
    if (kind == FileManagerKind::explorer) {
        // Two separate arguments: the path is never parsed by a shell.
        return QtFuture::makeReadyFuture(
            launcher.startDetached(QStringLiteral("explorer.exe"), {QStringLiteral("/select,"), QDir::toNativeSeparators(path)}));
    }
    return QtFuture::makeReadyFuture(launcher.openUrl(fileUrlFor(containingFolder(path))));
}

namespace {
// The path is appended as plain text, so `host` must bring its scheme and no trailing slash.
// Without a scheme isWebAddress refuses the page.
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
