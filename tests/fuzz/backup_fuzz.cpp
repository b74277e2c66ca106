// The backup file as a restore reads it: the header check and row counts (inspect), the upgrade chain from
// the file's version, and the restore into a database. A file is either refused (BackupFormatException),
// refused for one of its rows (BackupRestoreException) or restored; nothing else may happen. The chain
// never adds or removes rows or tables.

#include "../data/services/backup/backup_probe.h"
#include "fuzz_support.h"

#include <QCoreApplication>

namespace {

struct Fixture {
    std::shared_ptr<AppDatabase> db = std::make_shared<AppDatabase>(QStringLiteral(":memory:"));
    BackupService service{db, [] { return DateTime::utc(2025, 1, 1); }};
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The length of every array in "tables" (-1 for members that are none).
std::vector<qint64> shapeOf(const Json& tables) {
    std::vector<qint64> out;
    if (tables.is_object())
        for (const auto& [name, value] : tables.items()) out.push_back(value.is_array() ? qint64(value.size()) : -1);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::fixEnvironment();
    static QCoreApplication app(*argc, *argv);  // the database posts its change reports to this thread
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256 * 1024) return 0;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    BackupSummary summary;
    try {
        summary = BackupService::inspect(text);
    } catch (const BackupFormatException&) {
        return 0;
    }
    for (const auto& [name, count] : summary.counts) fuzz::check(count > 0, "an empty table counted:", name);

    // Accepted, so it is JSON with an integer version of at most 24.
    Json root = Json::parse(text.toStdString());
    const Json& version = root["version"];
    const qint64 v = version.is_number_unsigned() ? qint64(version.get<quint64>()) : version.get<qint64>();
    Json tables = root.contains("tables") ? root["tables"] : Json::object();
    const auto before = shapeOf(tables);
    BackupServiceProbe::fachOrigins(tables);
    BackupServiceProbe::bringUpToDate(tables, v);
    fuzz::check(shapeOf(tables) == before, "the upgrade changed the tables' shape");

    Fixture& f = fixture();
    auto restored = f.service.restore(text);
    try {
        restored.waitForFinished();
        fuzz::check(restored.result() == summary, "restore answered another summary than inspect");
    } catch (const BackupRestoreException&) {
    } catch (const std::exception& e) {
        fuzz::fail("a restore neither refused nor done:", QString::fromUtf8(e.what()));
    }
    QCoreApplication::sendPostedEvents();
    return 0;
}
