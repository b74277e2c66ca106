#include "data/services/import/uwp_importer.h"

#include "data/services/database/app_database.h"
#include "data/services/database/document_ids.h"
#include "data/services/database/library_merge.h"
#include "data/services/import/uwp_import_run.h"
#include "platform/async/coroutine.h"
#include "platform/sql/session.h"

#include <QDebug>

#include <memory>

using namespace Qt::StringLiterals;

UwpImporter::UwpImporter(AppDatabase& db, Clock clock) : db_(db), clock_(std::move(clock)) {}

void UwpImporter::_requireEmptyDatabase(sql::Session& s) {
    static const QString kTables[] = {u"klassen"_s, u"wochenplaene"_s, u"stundenplan_slots"_s, u"psych_massnahmen"_s,
                                      u"hefteintraege"_s};
    for (const QString& table : kTables) {
        const qint64 rows = s.selectFirst(u"SELECT COUNT(*) AS n FROM \"%1\""_s.arg(table))->integer(u"n");
        if (rows > 0) throw UwpImportNotEmptyException(table, rows);
    }
}

uwp::ImportRun UwpImporter::readAll(const DateTime& stamp, const QString& collection,
                                    const UwpNotebookEntries& notebookEntries, const QString& timetable,
                                    const QString& weekPlans) {
    uwp::ImportRun run(stamp);
    // The collection first: the other files' references are checked against what it brought.
    run.readCollection(collection);
    run.readTimetable(timetable);
    run.readWeekPlans(weekPlans);
    run.readNotebookEntries(notebookEntries);
    return run;
}

UwpImportReport UwpImporter::write(sql::Session& s, const uwp::ImportRun& run, const Clock& clock) {
    return s.transaction([&] {
        // Again inside the transaction: a sync pull may have written since the first check.
        _requireEmptyDatabase(s);
        run.insertAll(s);
        LibraryMerge merge(s, clock);
        merge.run(run.fachOrigins);
        merge.retireOldClasses();
        // The old app's ids are GUIDs; one that no document of the account can have (a file edited by
        // hand) would never reach another device. After the merge, whose origins name the file's ids.
        if (const int given = giveRowsDocumentIds(s); given > 0)
            qInfo().noquote() << "Import:" << given << "Einträge mit unbrauchbarer Id haben eine neue bekommen";
        return run.toReport();
    });
}

namespace {

// Every awaited job is a named local: GCC 12 destroys the temporaries of co_await expressions that
// were never made when an earlier co_await throws.
QFuture<UwpImportReport> importAllAsync(AppDatabase* db, Clock clock, QString collection,
                                        UwpNotebookEntries notebookEntries, QString timetable, QString weekPlans) {
    const auto check = [](sql::Session& s) { UwpImporter::_requireEmptyDatabase(s); };
    co_await db->run(check);
    const DateTime stamp = clock();
    // Held by a shared pointer: the records of a large export are not copied between the threads.
    const auto read = [stamp, collection, notebookEntries, timetable, weekPlans] {
        return std::make_shared<const uwp::ImportRun>(
            UwpImporter::readAll(stamp, collection, notebookEntries, timetable, weekPlans));
    };
    const std::shared_ptr<const uwp::ImportRun> run = co_await async::onPool(read);
    const auto write = [run, clock](sql::Session& s) { return UwpImporter::write(s, *run, clock); };
    co_return co_await db->run(write);
}

}  // namespace

QFuture<UwpImportReport> UwpImporter::importAll(const QString& collection, const UwpNotebookEntries& notebookEntries,
                                                const QString& timetable, const QString& weekPlans) {
    return importAllAsync(&db_, clock_, collection, notebookEntries, timetable, weekPlans);
}
