/*
 * Finds and prepares the folder that holds the database, and clears old pre-upgrade copies out of
 * it. mirvoDatabaseDirectory() ends in moveNestedDataFolder(), so copyPathBeforeSchema() and
 * deletePreMigrationCopies(), which both call it, can also create the folder or move data. It
 * throws on failure; those two catch everything, one returning nullopt and the other leaving the
 * copies in place.
 */
#include "data/services/database/database_location_io.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <stdexcept>

namespace {

const QString kWord = QStringLiteral("mirvo");
constexpr int kCopySchemaVersion = 10;

}  // namespace

QString mirvoDatabaseDirectory() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) throw std::runtime_error("Kein Anwendungsdatenordner für die Datenbank gefunden");
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QStringLiteral("Datenbankordner „%1“ kann nicht angelegt werden").arg(dir).toStdString());
    return moveNestedDataFolder(dir, QDir(dir).filePath(QCoreApplication::applicationName()));
}

QString moveNestedDataFolder(const QString& dir, const QString& nested) {
    const QString database = QLatin1String(kDatabaseFileName);
    // Once `dir` has a database this returns at once, so a second call moves nothing, and a
    // database left in `nested` as well is not touched.
    if (!QFileInfo::exists(QDir(nested).filePath(database)) || QFileInfo::exists(QDir(dir).filePath(database))) return dir;
    QStringList names = QDir(nested).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // The database's last place is what lets a move resume: while it is still in `nested` and
    // absent from `dir`, the check above passes again and the remaining files follow.
    names.removeOne(database);
    names.append(database);
    const auto stay = [&](const QString& name) {
        qWarning().noquote() << "Daten bleiben im bisherigen Ordner" << nested << "– nicht verschiebbar:" << name;
        return nested;
    };
    // All names are checked before the first rename, so a clash leaves both folders as they were.
    for (const QString& name : std::as_const(names))
        if (QFileInfo::exists(QDir(dir).filePath(name))) return stay(name);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // With three names and a failure at i = 2, files 0 and 1 go back and `nested` stays in
        // use.
        if (QFile::rename(QDir(nested).filePath(names[i]), QDir(dir).filePath(names[i]))) continue;
        // Back with what moved already: a journal must stay beside its database.
        for (qsizetype j = 0; j < i; ++j) QFile::rename(QDir(dir).filePath(names[j]), QDir(nested).filePath(names[j]));
        return stay(names[i]);
    }
    QDir().rmdir(nested);  // only when empty; anything else stays there
    qInfo().noquote() << "Daten aus" << nested << "nach" << dir << "verschoben";
    return dir;
}

std::optional<QString> copyPathBeforeSchema() {
    try {
        const QString dir = mirvoDatabaseDirectory();
        return QDir::toNativeSeparators(dir) + QDir::separator() + kWord + QStringLiteral("-vor-schema-") +
               QString::number(kCopySchemaVersion) + QStringLiteral(".sqlite");
    } catch (...) {
        return std::nullopt;
    }
}

void deletePreMigrationCopiesIn(const QString& directory, const std::function<bool(const QString&)>& remove) {
    // ^mirvo-vor-schema-[0-9]+\.sqlite(-wal|-shm|-journal)?$, anchored at the very end: a plain "$" would
    // also match before a final line break and so delete a file of another name.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kWord) + QStringLiteral("-vor-schema-[0-9]+\\.sqlite(-wal|-shm|-journal)?")));
    const QFileInfoList entries = QDir(directory).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile()) continue;  // follows links; directories are skipped
        // The whole name has to match: mirvo-vor-schema-10.sqlite-wal does, mirvo.sqlite does not,
        // so the database file itself is not passed to `remove`.
        if (!pattern.match(entry.fileName()).hasMatch()) continue;
        if (!remove(entry.filePath())) return;  // the first failure ends the work
    }
}

void deletePreMigrationCopies() {
    try {
        deletePreMigrationCopiesIn(mirvoDatabaseDirectory(), [](const QString& path) { return QFile::remove(path); });
    } catch (...) {
        // Erasing the device's data goes on without the copies removed.
    }
}
