#pragma once

#include <QList>
#include <QString>

// The six bundled font families and the asset of each one's licence text, in registration order.
struct FontLicense {
    QString family;
    QString asset;
};
const QList<FontLicense>& fontLicenses();

// Registers one lazy collector that yields each family's licence text from the asset bundle.
void registerFontLicenses();
