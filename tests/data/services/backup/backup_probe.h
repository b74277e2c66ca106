#pragma once

// The tests' and the fuzz target's view of the backup upgrade chain, which is private to the service.

#include "data/services/backup/backup_service.h"

struct BackupServiceProbe {
    static Json& bringUpToDate(Json& tables, qint64 version) { return BackupService::_bringUpToDate(tables, version); }
    static std::map<QString, FachOrigin> fachOrigins(const Json& tables) { return BackupService::_fachOrigins(tables); }
};
