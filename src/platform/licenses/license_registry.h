#pragma once

// Licence texts of bundled third-party parts, gathered lazily: a collector runs only when a licence
// page asks for the texts.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct LicenseEntry {
    QStringList packages;
    QString text;
};

// Takes one entry; false when the consumer wants no more.
using LicenseSink = std::function<bool(const LicenseEntry&)>;
using LicenseCollector = std::function<void(const LicenseSink&)>;

namespace LicenseRegistry {
void addCollector(LicenseCollector collector);
// Runs every collector in registration order; stops after `limit` entries (negative: all).
QList<LicenseEntry> collect(int limit = -1);
void clearForTests();
}  // namespace LicenseRegistry
