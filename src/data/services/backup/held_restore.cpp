#include "data/services/backup/held_restore.h"

#include "data/services/sync/sync_controller.h"
#include "platform/async/coroutine.h"

#include <optional>

namespace {

QFuture<void> restoreInto(std::shared_ptr<SyncController> sync, std::shared_ptr<BackupService> backup, QByteArray text,
                          std::shared_ptr<std::optional<BackupSummary>> summary) {
    // The rows the file lacks are removed everywhere: also those the account holds and this device has
    // not pulled yet. Unreachable, the restore goes on with what the device holds.
    const QFuture<bool> pulling = sync->pullHeld();
    co_await pulling;
    const QFuture<BackupSummary> restoring = backup->restore(std::move(text));
    *summary = co_await restoring;
}

}  // namespace

QFuture<BackupSummary> restoreHeld(std::shared_ptr<SyncController> sync, std::shared_ptr<BackupService> backup,
                                   QByteArray text) {
    const auto summary = std::make_shared<std::optional<BackupSummary>>();
    const std::function<QFuture<void>()> job = [sync, backup, text, summary] { return restoreInto(sync, backup, text, summary); };
    const QFuture<void> held = sync->exclusive(job);
    co_await held;
    co_return **summary;
}
