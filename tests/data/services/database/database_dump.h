#pragma once

#include "data/services/database/app_database.h"

#include <QStringList>

#include <algorithm>

// Every row of every table as text, "table|col=value|...", columns by name, rows by primary key: two
// dumps are equal when the files hold the same rows, whatever the physical column order.
inline QStringList dumpRows(sql::Session& s) {
    QStringList out;
    for (const sql::TableInfo* table : AppDatabase::allSchemaEntities()) {
        const QString name = table->nameAsQString();
        for (const auto& r : s.select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(name))) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i) cells << r.name(i) + QLatin1Char('=') + r.at(i).toString();
            std::sort(cells.begin(), cells.end());
            out << name + QLatin1Char('|') + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}
