/*
 * Gathers licence entries from registered collectors, running them only when collect() is called.
 */
#include "platform/licenses/license_registry.h"

#include <vector>

namespace {
// Created on first use, so registering works even during static initialisation.
std::vector<LicenseCollector>& collectors() {
    static std::vector<LicenseCollector> list;
    return list;
}
}  // namespace

namespace LicenseRegistry {

void addCollector(LicenseCollector collector) { collectors().push_back(std::move(collector)); }

QList<LicenseEntry> collect(int limit) {
    QList<LicenseEntry> out;
    const LicenseSink sink = [&](const LicenseEntry& e) {
        if (limit >= 0 && out.size() >= limit) return false;
        out << e;
        // Refuses further entries as soon as the limit is reached: with limit 2, the second entry
        // is kept and already answers false.
        return limit < 0 || out.size() < limit;
    };
    for (const auto& c : collectors()) {
        if (limit >= 0 && out.size() >= limit) break;
        c(sink);
    }
    return out;
}

void clearForTests() { collectors().clear(); }

}  // namespace LicenseRegistry
