// Restores a backup file into a database file, then exits. The crash test of the restore runs it as a
// process of its own and kills it at random moments.
//   backup_restore_driver <database file> <backup file>
// Prints "restored" once the restore has committed; exits 1 when it failed.

#include "data/services/backup/backup_service.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: backup_restore_driver <database> <backup>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) return 2;
    const QByteArray text = file.readAll();
    auto db = std::make_shared<AppDatabase>(QString::fromLocal8Bit(argv[1]));
    // A fixed clock: the restore stamps every row with it, and every completed run must give the same file.
    auto restored = BackupService(db, [] { return DateTime::utc(2025, 3, 14, 7, 5, 9); }).restore(text);
    try {
        restored.waitForFinished();
        std::printf("restored %lld rows\n", restored.result().rows());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "restore failed: %s\n", e.what());
        return 1;
    }
    std::fflush(stdout);
    db->close();
    return 0;
}
