/*
 * Hands the licence registry a collector that pairs package names with functions reading bundled
 * texts. Each text is loaded just before it goes to the sink, and a sink that returns false ends
 * the run, so the texts after it stay unread.
 */
#include "ui/core/library_licenses.h"

#include "platform/licenses/license_registry.h"

#include <QFile>
#include <QStringList>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString asset(const QString& name) {
    QFile f(u":/assets/licenses/"_s + name);
    // An asset that cannot be opened yields an empty text, which joined() still sets between its
    // blank lines.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString joined(std::initializer_list<QString> parts) {
    QStringList texts;
    for (const QString& p : parts) texts << asset(p);
    return texts.join(u"\n\n"_s);
}

}  // namespace

void registerLibraryLicenses() {
    LicenseRegistry::addCollector([](const LicenseSink& sink) {
        const QList<std::pair<QStringList, std::function<QString()>>> entries = {
            {{u"Qt"_s}, [] { return joined({u"qt.txt"_s, u"LGPL-3.0.txt"_s, u"GPL-3.0.txt"_s}); }},
            {{u"SQLite"_s}, [] { return asset(u"sqlite.txt"_s); }},
            {{u"nlohmann/json"_s}, [] { return asset(u"nlohmann-json.txt"_s); }},
            {{u"QtKeychain"_s}, [] { return asset(u"qtkeychain.txt"_s); }},
            {{u"Material Icons"_s}, [] { return joined({u"material-icons.txt"_s, u"Apache-2.0.txt"_s}); }},
            {{u"Schulferien-Daten"_s}, [] { return asset(u"school-holidays.txt"_s); }},
        };
        for (const auto& [packages, text] : entries)
            if (!sink({packages, text()})) return;
    });
}
