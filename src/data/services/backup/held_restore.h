#pragma once

// The restore as the settings page runs it: through the sync controller, so that no sync run is in
// progress while it writes. A run that ends after the restore would write its "pushed" mark over the
// restore's removal of it, and so keep the restored rows from the account for good. The restore then
// counts as one local change: its push follows after the debounce. Before it writes, the device pulls
// what the signed-in account holds, so that the rows the file lacks are removed on every device.

#include "data/services/backup/backup_service.h"

#include <QByteArray>
#include <QFuture>

#include <memory>

class SyncController;

// BackupService::restore of `text`, held by `sync` (SyncController::exclusive); the same answer and failures.
QFuture<BackupSummary> restoreHeld(std::shared_ptr<SyncController> sync, std::shared_ptr<BackupService> backup,
                                   QByteArray text);
