/*
 * Lists the bundled fonts and feeds their licence texts to the licence registry. Registering
 * stores only a collector; the texts are read from the Qt resources when that collector runs, and
 * assetText keeps them for later runs.
 */
#include "ui/core/font_licenses.h"

#include "platform/licenses/license_registry.h"

#include <QFile>
#include <QHash>

namespace {

// Asset texts are read once per run.
QString assetText(const QString& asset) {
    static QHash<QString, QString> cache;
    auto it = cache.find(asset);
    if (it != cache.end()) return *it;
    QFile f(QStringLiteral(":/") + asset);
    QString text;
    if (f.open(QIODevice::ReadOnly)) text = QString::fromUtf8(f.readAll());
    // A file that can't be opened is cached as empty text too, so it isn't tried again in this
    // run.
    cache.insert(asset, text);
    return text;
}

}  // namespace

const QList<FontLicense>& fontLicenses() {
    static const QList<FontLicense> list = {
        {QStringLiteral("Archivo Black"), QStringLiteral("assets/fonts/ArchivoBlack-OFL.txt")},
        {QStringLiteral("Caveat"), QStringLiteral("assets/fonts/Caveat-OFL.txt")},
        {QStringLiteral("Creepster"), QStringLiteral("assets/fonts/Creepster-OFL.txt")},
        {QStringLiteral("Griffy"), QStringLiteral("assets/fonts/Griffy-OFL.txt")},
        {QStringLiteral("Noto Sans"), QStringLiteral("assets/fonts/NotoSans-OFL.txt")},
        {QStringLiteral("Patrick Hand"), QStringLiteral("assets/fonts/PatrickHand-OFL.txt")},
    };
    return list;
}

void registerFontLicenses() {
    LicenseRegistry::addCollector([](const LicenseSink& sink) {
        for (const FontLicense& f : fontLicenses()) {
            // The sink returns false to stop early; the remaining fonts are then neither read nor
            // delivered.
            if (!sink({{f.family}, assetText(f.asset)})) return;
        }
    });
}
