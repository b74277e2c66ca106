/*
 * Runs the old app's import as one coroutine: file dialog, reading, database import, with each
 * result published through setState. The running state doubles as the lock that keeps a second
 * import out. Exceptions from reading or importing are sorted into a failure kind, whose index the
 * card turns into text.
 */
#include "ui/features/settings/view_models/import_controller.h"

#include "data/services/database/database_provider.h"
#include "data/services/import/uwp_export_files.h"
#include "data/services/import/uwp_importer.h"
#include "platform/async/coroutine.h"
#include "platform/time/clock.h"
#include "ui/core/files/file_dialogs.h"

#include <QDebug>
#include <QPointer>
#include <QWindow>

using namespace Qt::StringLiterals;

// The index follows the order of ImportFailure: alreadyImported is 2, and unreadable, 3, takes the
// default.
QString importFailureText(int index) {
    switch (index) {
    case 0: return u"Es wurden keine Dateien ausgewählt."_s;
    case 1: return u"In der Auswahl fehlt collection.json."_s;
    case 2: return u"Es sind bereits Daten vorhanden. Der Import ist einmalig."_s;
    default: return u"Die Dateien konnten nicht gelesen werden."_s;
    }
}

ImportController::ImportController(state::ProviderContainer& container) : container_(container) {}

std::shared_ptr<ImportController> ImportController::create(state::ProviderContainer& container) {
    // The constructor is private, so make_shared cannot reach it; shared ownership is needed for
    // shared_from_this() in pickAndImport().
    return std::shared_ptr<ImportController>(new ImportController(container));
}

void ImportController::setState(ImportState state) {
    state_ = std::move(state);
    emit stateChanged();
}

void ImportController::dismiss() { setState(ImportIdle{}); }

void ImportController::dataErased() {
    // Going idle during an import would make running() false and let a second one start beside it.
    if (!running()) setState(ImportIdle{});
}

namespace {

// Rethrows the stored exception to sort it by type. Only a file exception passes its message on to
// the card; other errors go to the log and leave the detail empty.
ImportFailed failedImport(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const UwpImportNotEmptyException&) {
        return {ImportFailure::alreadyImported, {}};
    } catch (const UwpImportFileException& e) {
        return {ImportFailure::unreadable, e.message()};
    } catch (const std::exception& e) {
        qWarning().noquote() << "Import der alten App fehlgeschlagen:" << e.what();
    } catch (...) {
        qWarning() << "Import der alten App fehlgeschlagen: unbekannter Fehler";
    }
    return {ImportFailure::unreadable, {}};
}

}  // namespace

QFuture<void> ImportController::pickAndImport(QWindow* parent) {
    if (running()) co_return;
    // Keeps the controller alive in the coroutine's frame until the last setState, even if every
    // other owner lets go during a wait.
    const auto self = shared_from_this();
    const QPointer<QWindow> window(parent);
    const auto dialogs = container_.read(fileDialogsProvider);
    const FileTypeGroup group = FileGroups::oldAppExport();
    // A failing dialog fails the future and leaves the state alone.
    const QFuture<QStringList> picking = dialogs->openFiles(window.data(), group);
    const QStringList paths = co_await picking;
    if (paths.isEmpty()) {
        self->setState(ImportFailed{ImportFailure::cancelled, {}});
        co_return;
    }
    // Set after the choice, so the card does not count as running while the dialog is open.
    self->setState(ImportRunning{});
    try {
        const QFuture<UwpExportFiles> reading = UwpExportFiles::read(paths);
        const UwpExportFiles files = co_await reading;
        // Only the collection is required; the other parts go to the importer as they were read.
        if (!files.collection) {
            self->setState(ImportFailed{ImportFailure::missingCollection, {}});
            co_return;
        }
        // Held in a local across the wait below, as the importer is built on a reference to it.
        const auto db = container_.read(databaseProvider);
        const auto importer = std::make_shared<UwpImporter>(*db, container_.read(clockProvider));
        const QFuture<UwpImportReport> importing =
            importer->importAll(*files.collection, files.notebookEntries, files.timetable, files.weekPlans);
        const UwpImportReport report = co_await importing;
        self->setState(ImportSucceeded{report});
    } catch (...) {
        self->setState(failedImport(std::current_exception()));
    }
}

const state::Provider<std::shared_ptr<ImportController>> importControllerProvider{
    u"importControllerProvider"_s, [](state::Ref& ref) { return ImportController::create(ref.container()); }};
