#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>

// A picked export file that cannot be taken: unreadable, too large, no UTF-8, or JSON that does not
// parse. The German message names the file.
class UwpImportFileException : public std::runtime_error {
public:
    UwpImportFileException(const QString& file, const QString& message);
    const QString& file() const { return file_; }
    const QString& message() const { return message_; }

private:
    QString file_;
    QString message_;
};

// Notebook entries in the order they were picked: key (the RTF file's base name without ".rtf"), RTF text.
using UwpNotebookEntries = QList<std::pair<QString, QString>>;

// The texts of the old app's export files, sorted by name; their content is checked by the importer.
struct UwpExportFiles {
    static constexpr qint64 kMaxJsonBytes = 64LL * 1024 * 1024;
    static constexpr qint64 kMaxRtfBytes = 16LL * 1024 * 1024;
    static constexpr qint64 kMaxTotalBytes = 256LL * 1024 * 1024;

    std::optional<QString> collection;
    QString timetable = QStringLiteral("{\"Tage\":[]}");
    QString weekPlans = QStringLiteral("{\"Wochen\":[]}");
    UwpNotebookEntries notebookEntries;

    // Reads the picked files, in the dialog's order, off the UI thread. Files of other names are never
    // opened. Fails with UwpImportFileException for the first file that cannot be taken.
    static QFuture<UwpExportFiles> read(const QStringList& paths);
    // The same, synchronously, on the calling thread.
    static UwpExportFiles readNow(const QStringList& paths);

    // The part of a path after its last "/" or "\".
    static QString baseName(const QString& path);
    // The text of one file's bytes: valid UTF-8, a leading byte order mark dropped. `file` names it in
    // the error.
    static QString decode(const QString& file, const QByteArray& bytes);
};
