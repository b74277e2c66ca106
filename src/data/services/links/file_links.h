#pragma once

// Local file links of lessons: the safety rule for a path, opening a file or folder with the
// system's handler, testing that it still exists and showing it in the file manager; and the two
// legal pages on the maker's web host.

#include <QFuture>
#include <QString>
#include <QUrl>

class SystemLauncher;

// A path as the file dialog gave it. Network shares and device paths ("\\server\...", "//server/...",
// "\\?\...") are never safe: they must not reach the system handler, the file manager or a file test.
bool isSafeLocalPath(const QString& path);

// The file address of a local path; Windows paths may use "\" or "/".
QUrl fileUrlFor(const QString& path);
// A path cut by the rules of the system that made it: Windows rules when it holds a backslash or starts with a
// drive ("C:"), POSIX rules otherwise. Trailing separators are ignored.
struct LocalPathParts {
    QString folder;  // everything before the last component; the root, or "." without one, for a single component
    QString name;    // the last component; the root itself for a bare root
};
LocalPathParts splitLocalPath(const QString& path);

// The folder that holds the path's last component (splitLocalPath's folder).
QString containingFolder(const QString& path);

QFuture<bool> openFile(SystemLauncher& launcher, const QString& path);
// Tested off the UI thread: a sleeping drive must not freeze the window.
QFuture<bool> fileExists(const QString& path);

// How the file manager is asked to show a file: Windows' explorer selects it, elsewhere the
// containing folder opens.
enum class FileManagerKind { explorer, folder };
FileManagerKind currentFileManagerKind();
QFuture<bool> revealInFolder(SystemLauncher& launcher, const QString& path,
                             FileManagerKind kind = currentFileManagerKind());

QUrl imprintPage(const QString& host = {});
QUrl privacyPolicyPage(const QString& host = {});
// Opens the page in the default browser without waiting for the result.
void openLegalPage(SystemLauncher& launcher, const QUrl& page);

// Web addresses from outside (a manifest, a link) are only opened when they are http or https.
bool isWebAddress(const QUrl& url);
bool openWebAddress(SystemLauncher& launcher, const QUrl& url);
