#pragma once

// Rows for every synced table, made from the column declarations: whatever column a table gains, the
// backup tests cover it. Ids are "<prefix>-<table>-<n>"; each child names row 0 of its parent; every
// third row is soft-deleted; texts carry umlauts, quotes and line breaks.

#include "backup_probe.h"
#include "data/services/database/app_database.h"
#include "data/services/database/table_codecs.h"

#include <QString>

#include <ostream>

inline void PrintTo(const BackupSummary& summary, std::ostream* os) {
    *os << summary.rows() << " rows:";
    for (const auto& [name, count] : summary.counts) *os << ' ' << name.toStdString() << '=' << count;
}

namespace backup_fixture {

inline std::string rowId(QStringView table, const QString& prefix, int n) {
    return (prefix + QLatin1Char('-') + table.toString() + QLatin1Char('-') + QString::number(n)).toStdString();
}

inline Json sampleRow(const sql::TableInfo& info, const QString& prefix, int n) {
    Json row = Json::object();
    for (const sql::ColumnInfo& c : info.columns) {
        const std::string key = c.fieldName.toString().toStdString();
        if (c.sqlName == u"id") {
            row[key] = rowId(info.name, prefix, n);
        } else if (c.sqlName == u"deleted_at") {
            row[key] = n % 3 == 1 ? Json(DateTime::utc(2025, 3, 1, 10, 0, n % 60).toIso8601().toStdString()) : Json();
        } else if (c.references) {
            // A lesson hangs under a unit only.
            if (info.name == u"stunden" && c.sqlName == u"sequenz_id") row[key] = nullptr;
            else row[key] = rowId(QString::fromLatin1(c.references), prefix, 0);
        } else {
            switch (c.type) {
            case sql::ColumnType::Text:
                row[key] = QStringLiteral("%1 %2 – „Grüße“\n\"zitiert\"").arg(c.fieldName).arg(n).toStdString();
                break;
            case sql::ColumnType::Integer: row[key] = n + 1; break;
            case sql::ColumnType::Colour: row[key] = 0xFF102030LL + n; break;
            case sql::ColumnType::Bool: row[key] = n % 2 == 0; break;
            case sql::ColumnType::Real: row[key] = 0.125 * (n + 1); break;
            case sql::ColumnType::DateTime:
                row[key] = DateTime::local(2025, 9, 1, 8, n % 60, n / 60 % 60, 123).toIso8601().toStdString();
                break;
            case sql::ColumnType::Date: row[key] = DateTime::utcMidnight(2025, 9, 1).addDays(n).toIso8601().toStdString(); break;
            }
        }
    }
    return row;
}

// `perTable` rows in each of the 25 synced tables, in one transaction.
inline void fillEveryTable(sql::Session& s, const AppDatabase& db, const QString& prefix, int perTable) {
    sql::Transaction tx(s);
    for (const auto& codec : tableCodecs(db))
        for (int n = 0; n < perTable; ++n) codec->write(s, sampleRow(codec->info(), prefix, n), TableCodec::Write::Insert);
    tx.commit();
}

inline void setSyncState(sql::Session& s, const QString& key, const QString& value) {
    s.exec(QStringLiteral("INSERT OR REPLACE INTO sync_state (key, value) VALUES (?, ?)"), {key, value});
}

// The "tables" member of a backup text, as written.
inline QByteArray tablesPart(const QByteArray& text) { return text.mid(text.indexOf("\"tables\":")); }

}  // namespace backup_fixture
