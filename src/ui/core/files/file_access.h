#pragma once

// Reading and writing a whole file the teacher chose, with the problem said in plain German. A write goes
// through a temporary file beside the target and replaces it only once everything is on disk, so a
// failed write leaves the earlier file as it was and no partial file behind. Both run on any thread.

#include <QByteArray>
#include <QString>

#include <stdexcept>

// What went wrong with a file: `reason` is a German clause for the teacher ("kein Platz auf dem
// Datenträger"), `cause` the system's own text for the log.
class FileProblem : public std::runtime_error {
public:
    FileProblem(QString path, QString reason, QString cause);
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }
    const QString& cause() const { return cause_; }
    // The file's name without its folder.
    QString fileName() const;

private:
    QString path_;
    QString reason_;
    QString cause_;
};

// The whole file, refused by its size, unread, when it is larger than `maxBytes`; throws FileProblem.
QByteArray readWholeFile(const QString& path, qint64 maxBytes);
// Replaces (or creates) the file with `bytes`; throws FileProblem.
void writeWholeFile(const QString& path, const QByteArray& bytes);
// True when the bytes are well-formed UTF-8 (a byte order mark allowed).
bool isUtf8(const QByteArray& bytes);
// "256 MB"
QString megabytes(qint64 bytes);
