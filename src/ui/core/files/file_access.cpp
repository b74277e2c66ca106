/*
 * Reads and writes whole files and turns failures into a FileProblem that pairs a German clause
 * with the system's own text. Reading checks existence, kind and size before it opens the file,
 * then checks the size again on the bytes it got. Writing goes through QSaveFile, and
 * folderProblem or writeProblem picks the clause when a step fails.
 */
#include "ui/core/files/file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

// The base class is built first, so reason and cause are still whole when what() is composed, as
// in "das ist ein Ordner (is a directory)"; the moves come after.
FileProblem::FileProblem(QString path, QString reason, QString cause)
    : std::runtime_error((reason + u" ("_s + cause + u')').toStdString()),
      path_(std::move(path)),
      reason_(std::move(reason)),
      cause_(std::move(cause)) {}

QString FileProblem::fileName() const { return QFileInfo(path_).fileName(); }

// Integer division rounds down: 1572864 bytes give "1 MB", and less than 1048576 gives "0 MB".
QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)) + u" MB"_s; }

namespace {

// Looks for the cause after a failure, from the folder down to the file; the last clause stands
// when no check explains it.
QString folderProblem(const QString& path) {
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.exists()) return u"den Ordner gibt es nicht"_s;
    if (!folder.isWritable()) return u"keine Berechtigung, in diesem Ordner zu schreiben"_s;
    // A missing file also counts as not writable, hence the exists() test first.
    const QFileInfo file(path);
    if (file.exists() && !file.isWritable()) return u"keine Berechtigung, die Datei zu ersetzen"_s;
    return u"die Datei ließ sich nicht anlegen"_s;
}

QString writeProblem(QFileDevice::FileError error) {
    return error == QFileDevice::ResourceError ? u"kein Platz auf dem Datenträger"_s
                                               : u"beim Schreiben ist ein Fehler aufgetreten"_s;
}

}  // namespace

QByteArray readWholeFile(const QString& path, qint64 maxBytes) {
    const QFileInfo info(path);
    if (!info.exists()) throw FileProblem(path, u"die Datei gibt es nicht (mehr)"_s, u"not found"_s);
    if (info.isDir()) throw FileProblem(path, u"das ist ein Ordner"_s, u"is a directory"_s);
    if (info.size() > maxBytes)
        throw FileProblem(path, u"die Datei ist größer als "_s + megabytes(maxBytes), QString::number(info.size()) + u" bytes"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString reason = info.isReadable() ? u"die Datei ließ sich nicht öffnen"_s : u"keine Berechtigung, die Datei zu lesen"_s;
        throw FileProblem(path, reason, file.errorString());
    }
    // Read one byte past the limit: a file that grew since it was measured is refused too.
    QByteArray bytes = file.read(maxBytes + 1);
    // A failed read can return an empty array just like an empty file; error() tells them apart.
    if (file.error() != QFileDevice::NoError) throw FileProblem(path, u"beim Lesen ist ein Fehler aufgetreten"_s, file.errorString());
    // With a limit of 10, a file measured at 8 that grew to 12 yields 11 bytes and is refused;
    // exactly 10 pass.
    if (bytes.size() > maxBytes)
        throw FileProblem(path, u"die Datei ist größer als "_s + megabytes(maxBytes), u"grew while reading"_s);
    return bytes;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Never write into the target itself: without a temporary file beside it, nothing is written.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) throw FileProblem(path, folderProblem(path), file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // Taken before cancelWriting(), which sets an error of its own and would hide the real
        // one.
        const auto error = file.error();
        const QString cause = file.errorString();
        file.cancelWriting();
        throw FileProblem(path, writeProblem(error), cause);
    }
    if (!file.commit()) {
        const auto error = file.error();
        // Writes are buffered, so a full disk may show up only at commit; other errors, such as a
        // failed rename, point to the folder.
        const QString reason = error == QFileDevice::ResourceError || error == QFileDevice::WriteError
                                   ? writeProblem(error)
                                   : folderProblem(path);
        throw FileProblem(path, reason, file.errorString());
    }
}

bool isUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error instead of holding it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding runs when the result becomes a QString, so hasError() means nothing without this
    // variable.
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}
