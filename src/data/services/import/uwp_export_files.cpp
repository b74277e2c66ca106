/*
 * Turns a list of picked paths into the decoded texts that the importer parses. Each path is
 * sorted by its base name, read under a size cap for its kind, added to a running total, decoded
 * as strict UTF-8 and stored in its slot. Any failure throws and discards what was gathered so
 * far. The asynchronous entry runs the same synchronous code on the pool, so both follow the same
 * rules.
 */
#include "data/services/import/uwp_export_files.h"

#include "platform/async/coroutine.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

UwpImportFileException::UwpImportFileException(const QString& file, const QString& message)
    : std::runtime_error(message.toStdString()), file_(file), message_(message) {}

namespace {

enum class Kind { collection, timetable, weekPlans, notebookEntry, other };

// The whole name must match, in any letter case: "Collection.JSON" is taken, "collection (1).json"
// is not. Only RTF files go by their ending.
Kind kindOf(const QString& baseName) {
    const QString name = baseName.toLower();
    if (name == u"collection.json") return Kind::collection;
    if (name == u"stundenplan.json") return Kind::timetable;
    if (name == u"wochenplaene.json") return Kind::weekPlans;
    if (name.endsWith(u".rtf")) return Kind::notebookEntry;
    return Kind::other;
}

// Whole-number division, exact for the limits because they are multiples of 1 MiB: 16777216 gives
// "16 MiB".
QString mebibytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)) + u" MiB"_s; }

// Reads at most limit + 1 bytes, so an oversized file is told apart without reading it whole.
QByteArray readLimited(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UwpImportFileException(path, u"Die Datei „%1“ konnte nicht geöffnet werden: %2"_s.arg(path, file.errorString()));
    QByteArray bytes = file.read(limit + 1);
    // Checked before the size, since a failed read can return fewer bytes and would otherwise pass
    // for a short file.
    if (file.error() != QFileDevice::NoError)
        throw UwpImportFileException(path, u"Die Datei „%1“ konnte nicht gelesen werden: %2"_s.arg(path, file.errorString()));
    if (bytes.size() > limit)
        throw UwpImportFileException(path, u"Die Datei „%1“ ist größer als %2."_s.arg(path, mebibytes(limit)));
    return bytes;
}

}  // namespace

QString UwpExportFiles::baseName(const QString& path) {
    // Without a separator both searches give -1, so the cut is at 0 and the whole path is
    // returned.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString UwpExportFiles::decode(const QString& file, const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would hold it
    // back for a next call.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode() returns a lazy proxy. Storing it as a QString runs the conversion here, before
    // hasError() is asked.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw UwpImportFileException(file, u"Die Datei „%1“ ist kein gültiger UTF-8-Text."_s.arg(file));
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

UwpExportFiles UwpExportFiles::readNow(const QStringList& paths) {
    UwpExportFiles files;
    qint64 total = 0;
    for (const QString& path : paths) {
        const QString name = baseName(path);
        const Kind kind = kindOf(name);
        if (kind == Kind::other) continue;
        const QByteArray bytes = readLimited(path, kind == Kind::notebookEntry ? kMaxRtfBytes : kMaxJsonBytes);
        // Counts raw bytes, and only of files that are taken.
        total += bytes.size();
        if (total > kMaxTotalBytes)
            throw UwpImportFileException(
                path, u"Mit der Datei „%1“ sind die gewählten Dateien zusammen größer als %2."_s.arg(path, mebibytes(kMaxTotalBytes)));
        QString text = decode(name, bytes);  // named as the parse errors name it
        switch (kind) {
        // When two picked files share one of these names, the later one replaces the earlier.
        case Kind::collection: files.collection = std::move(text); break;
        case Kind::timetable: files.timetable = std::move(text); break;
        case Kind::weekPlans: files.weekPlans = std::move(text); break;
        case Kind::notebookEntry: {
            // Cuts the ending in whatever case it was written and keeps the case of the rest:
            // "Heft.RTF" gives "Heft".
            const QString key = name.chopped(4);
            auto same = std::find_if(files.notebookEntries.begin(), files.notebookEntries.end(),
                                     [&](const auto& e) { return e.first == key; });
            // Equal names from different folders share a key: the later text wins but keeps the
            // first one's place in the order.
            if (same != files.notebookEntries.end()) same->second = std::move(text);
            else files.notebookEntries.append({key, std::move(text)});
            break;
        }
        case Kind::other: break;
        }
    }
    return files;
}

QFuture<UwpExportFiles> UwpExportFiles::read(const QStringList& paths) {
    return async::onPool([paths] { return readNow(paths); });
}
