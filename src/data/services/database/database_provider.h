#pragma once

#include "data/services/database/app_database.h"
#include "platform/state/provider.h"

#include <memory>

// The one AppDatabase of the run: made on first read, closed when the provider container goes.
extern const state::Provider<std::shared_ptr<AppDatabase>> databaseProvider;

// For tests: databaseProvider on the given file instead of the application-support directory.
state::Override databaseProviderOverride(const QString& filePath);
