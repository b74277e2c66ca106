/*
 * Writes the data to a backup file and restores it from one, publishing each step as a
 * BackupState. Both actions are coroutines: they wait for dialogs, thread pool and services
 * without blocking, and hold a shared pointer to the controller so that it survives each wait.
 * File reading, writing and checking run on the pool, while state changes happen in the coroutine.
 * Errors from any step end in one catch block, which turns them into a sentence for the card.
 * Cancelling a dialog leads back to idle, not to a failure.
 */
#include "ui/features/settings/view_models/backup_controller.h"

#include "data/services/backup/held_restore.h"
#include "data/services/sync/sync_controller.h"
#include "platform/async/coroutine.h"
#include "platform/time/clock.h"
#include "ui/core/files/file_access.h"
#include "ui/core/files/file_dialogs.h"

#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

QString quoted(const QString& name) { return u"„"_s + name + u"“"_s; }

// The teacher's sentence for a failure; the technical cause goes to the log.
QString exportFailure(std::exception_ptr error) {
    // Rethrowing lets the handlers sort the error by type. They are tried in order, so the
    // specific type has to stand before std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const FileProblem& p) {
        qWarning().noquote() << "Sicherung nicht gespeichert:" << p.path() << "–" << p.cause();
        return u"Die Sicherung "_s + quoted(p.fileName()) + u" ließ sich nicht speichern: "_s + p.reason() + u'.';
    } catch (const std::exception& e) {
        qWarning().noquote() << "Sicherung nicht erstellt:" << e.what();
    } catch (...) {
        qWarning() << "Sicherung nicht erstellt: unbekannter Fehler";
    }
    // Reached from the two general handlers, whose details go only to the log.
    return u"Die Sicherung ließ sich nicht erstellen: Die Daten konnten nicht gelesen werden."_s;
}

QString restoreFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const BackupFormatException& e) {
        // This exception and the next two bring text meant for the user, so it is shown as it is
        // and not logged.
        return e.message();
    } catch (const BackupRestoreException& e) {
        return e.message();
    } catch (const NoFileDialog& e) {
        return QString::fromUtf8(e.what());
    } catch (const FileProblem& p) {
        qWarning().noquote() << "Sicherung nicht gelesen:" << p.path() << "–" << p.cause();
        return quoted(p.fileName()) + u" ließ sich nicht lesen: "_s + p.reason() + u'.';
    } catch (const std::exception& e) {
        qWarning().noquote() << "Sicherung nicht eingelesen:" << e.what();
    } catch (...) {
        qWarning() << "Sicherung nicht eingelesen: unbekannter Fehler";
    }
    return u"Die Sicherung ließ sich nicht einlesen. Es wurde nichts geändert."_s;
}

// The file's bytes and what they hold, read and checked on the thread pool.
struct ReadBackup {
    // Kept next to the summary so that the restore uses the very bytes that were checked, even if
    // the file changes while the question is open.
    QByteArray text;
    BackupSummary summary;
};

// Runs on a pool thread, so it touches no controller state. What it throws travels through the
// future into the catch block of restore().
ReadBackup readBackup(const QString& path) {
    QByteArray text = readWholeFile(path, BackupService::kMaxBytes);
    // Checked before inspect(), so a wrongly encoded file is named as such rather than as a
    // malformed backup.
    if (!isUtf8(text)) throw FileProblem(path, u"der Text ist nicht in UTF-8 geschrieben"_s, u"invalid UTF-8"_s);
    BackupSummary summary = BackupService::inspect(text);
    return {std::move(text), std::move(summary)};
}

}  // namespace

BackupController::BackupController(state::ProviderContainer& container) : container_(container) {}

// shared_from_this() in both actions works only for an object owned by a shared pointer, so
// controllers are made through here.
std::shared_ptr<BackupController> BackupController::create(state::ProviderContainer& container) {
    return std::shared_ptr<BackupController>(new BackupController(container));
}

// An equal state sends no signal: cancelling twice in a row leaves idle in place and the card is
// not told again.
void BackupController::setState(BackupState state) {
    if (state == state_) return;
    state_ = std::move(state);
    emit stateChanged();
}

QString BackupController::suggestedName() const {
    const DateTime now = container_.read(clockProvider)();
    // Month and day are padded to two digits, so month 3 becomes "03" and the names sort by date.
    return u"kastrino-"_s + QString::number(now.year()) + u'-' + QStringLiteral("%1").arg(now.month(), 2, 10, QLatin1Char('0')) +
           u'-' + QStringLiteral("%1").arg(now.day(), 2, 10, QLatin1Char('0')) + u".json"_s;
}

QFuture<void> BackupController::exportBackup(QWindow* parent) {
    if (busy()) co_return;
    // The card may drop its pointer while a dialog is open; this copy in the coroutine frame keeps
    // the controller and its members alive until the end.
    const auto self = shared_from_this();
    const QPointer<QWindow> window(parent);
    // Set before the first wait, so a second tap during the export finds busy() true and returns.
    setState(BackupBusy{});
    try {
        const auto service = container_.read(backupServiceProvider);
        const auto dialogs = container_.read(fileDialogsProvider);
        const QFuture<QByteArray> exported = service->exportText();
        // The data is read before the dialog opens, so a failure to read it shows before the user
        // has picked a place.
        const QByteArray text = co_await exported;
        const QString name = suggestedName();
        const FileTypeGroup group = FileGroups::backup();
        QString path;
        QString fallbackPath;
        // The inner block handles only the missing dialog; other errors pass on to the outer
        // catch.
        try {
            const QFuture<std::optional<QString>> chosen = dialogs->saveFile(window.data(), name, group);
            const std::optional<QString> location = co_await chosen;
            if (!location) {
                self->setState(BackupIdle{});
                co_return;
            }
            path = *location;
        } catch (const NoFileDialog&) {
            // No dialog on this system: the suggested name in the working directory, said on the card.
            path = QDir::current().absoluteFilePath(name);
            // A non-empty fallback path tells the card to name the place; it stays empty when the
            // user chose one.
            fallbackPath = path;
        }
        // The path and text are captured by value because the work runs on another thread.
        const QFuture<qint64> written = async::onPool([path, text] {
            writeWholeFile(path, text);
            // The row count comes from the text just written, not from a second look at the
            // database.
            return BackupService::inspect(text).rows();
        });
        const qint64 rows = co_await written;
        self->setState(BackupWritten{rows, fallbackPath});
    } catch (...) {
        self->setState(BackupFailed{exportFailure(std::current_exception())});
    }
}

// The steps are choose, read and check, confirm, then restore. The state turns busy only after the
// confirmation; a cancel at either question sets idle.
QFuture<void> BackupController::restore(Confirm confirm, QWindow* parent) {
    if (busy()) co_return;
    const auto self = shared_from_this();
    const QPointer<QWindow> window(parent);
    try {
        const auto dialogs = container_.read(fileDialogsProvider);
        const FileTypeGroup group = FileGroups::backup();
        const QFuture<std::optional<QString>> chosen = dialogs->openFile(window.data(), group);
        const std::optional<QString> path = co_await chosen;
        if (!path) {
            self->setState(BackupIdle{});
            co_return;
        }
        const QString file = *path;
        const QFuture<ReadBackup> reading = async::onPool([file] { return readBackup(file); });
        // The file is checked before the question, so a bad one fails without asking and the
        // question can name the number of rows.
        const ReadBackup read = co_await reading;
        // Without a confirm callback the answer is no, so nothing is replaced unasked.
        const QFuture<bool> answer = confirm ? confirm(read.summary) : QtFuture::makeReadyFuture(false);
        const bool replace = co_await answer;
        if (!replace) {
            self->setState(BackupIdle{});
            co_return;
        }
        self->setState(BackupBusy{});
        // A sync run in progress would stamp its end over the restored rows and never push them: the
        // restore waits for it and holds the run flag while it brings the device up to date and writes.
        const auto service = container_.read(backupServiceProvider);
        const auto sync = container_.read(syncControllerProvider);
        const QFuture<BackupSummary> restored = restoreHeld(sync, service, read.text);
        co_await restored;
        // Reports the rows counted in the file before the restore, the same number the
        // confirmation named.
        self->setState(BackupRestored{read.summary.rows()});
    } catch (...) {
        self->setState(BackupFailed{restoreFailure(std::current_exception())});
    }
}

// The controller keeps a reference to the container, reading services from it at each action, so
// the container has to outlive it.
const state::Provider<std::shared_ptr<BackupController>> backupControllerProvider{
    u"backupControllerProvider"_s, [](state::Ref& ref) { return BackupController::create(ref.container()); }};
