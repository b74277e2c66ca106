#pragma once

#include "data/services/import/uwp_export_files.h"
#include "data/services/import/uwp_import_report.h"
#include "platform/time/clock.h"

#include <QFuture>
#include <QString>

#include <optional>

class AppDatabase;

namespace sql {
class Session;
}

namespace uwp {
class ImportRun;
}

// Brings the old app's export into a database that holds no data yet, all or nothing: the rows, the
// library merge and the retiring of old classes commit together, or nothing of the import stays.
class UwpImporter {
public:
    // `db` outlives every import it runs (it lives for the whole program).
    explicit UwpImporter(AppDatabase& db, Clock clock = [] { return DateTime::now(); });

    // Refuses a database with data (UwpImportNotEmptyException) before reading anything; then reads all
    // inputs off the UI thread (a file that cannot be taken fails with UwpImportFileException) and writes
    // everything in one job on the database worker.
    QFuture<UwpImportReport> importAll(const QString& collection, const UwpNotebookEntries& notebookEntries,
                                       const QString& timetable, const QString& weekPlans);

    // Throws UwpImportNotEmptyException for the first table of the import's set that holds any row,
    // removed ones included.
    static void _requireEmptyDatabase(sql::Session& s);
    // Reads every input into a run (pure, any thread).
    static uwp::ImportRun readAll(const DateTime& stamp, const QString& collection,
                                  const UwpNotebookEntries& notebookEntries, const QString& timetable,
                                  const QString& weekPlans);
    // The write: the emptiness check again, every insert, the merge and the retiring of old classes, in one
    // transaction.
    static UwpImportReport write(sql::Session& s, const uwp::ImportRun& run, const Clock& clock);

private:
    AppDatabase& db_;
    Clock clock_;
};
