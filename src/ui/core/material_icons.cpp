/*
 * Looks an icon name up in a fixed table and returns its glyph as a one-character string, or an
 * empty string for a name not listed.
 */
#include "ui/core/material_icons.h"

#include <QHash>

QString materialIcon(const QString& name) {
    static const QHash<QString, char16_t> codepoints = {
        {QStringLiteral("wb_sunny"), 0xe430},       {QStringLiteral("calendar_view_week"), 0xefe8},
        {QStringLiteral("menu_book"), 0xea19},      {QStringLiteral("inventory_2"), 0xe1a1},
        {QStringLiteral("view_timeline"), 0xeb85},  {QStringLiteral("grid_on"), 0xe3ec},
        {QStringLiteral("settings"), 0xe8b8},       {QStringLiteral("keyboard_control"), 0xe5d3},
        {QStringLiteral("person"), 0xe7fd},         {QStringLiteral("arrow_back"), 0xe5c4},
        {QStringLiteral("sync"), 0xe627},
    };
    QString key = name;
    // The suffix is 9 characters long: "person_outlined" is looked up as "person".
    if (key.endsWith(QLatin1String("_outlined"))) key.chop(9);
    const auto it = codepoints.constFind(key);
    return it == codepoints.constEnd() ? QString() : QString(QChar(*it));
}
