/*
 * Loads the hand-written export and runs it through the importer against the database of the base
 * fixture. A test may change the four input members before it calls importFixtures(), which is how
 * broken or minimal exports are made. The clock is fixed, so stamps are the same in each run and
 * whole dumps can be compared.
 */
#pragma once

#include "../database/database_dump.h"
#include "../database/database_fixture.h"
#include "checkout_paths.h"
#include "data/services/import/uwp_importer.h"

#include <QFile>

// The hand-written export of tests/data/services/import/fixtures, imported with a fixed clock.
inline QString importFixture(const QString& name) {
    // A missing file throws instead of giving an empty text, which would otherwise look like an
    // empty input.
    QFile f(checkoutPath(u"tests/data/services/import/fixtures/") + name);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("fixture missing: " + name.toStdString());
    return QString::fromUtf8(f.readAll());
}

inline UwpNotebookEntries fixtureNotes() {
    return {{QStringLiteral("Kl. 3a"), importFixture(QStringLiteral("Kl. 3a.rtf"))},
            {QStringLiteral("leer"), importFixture(QStringLiteral("leer.rtf"))}};
}

// 14:00 in Berlin on the day of the import.
inline DateTime importStamp() { return DateTime::local(2025, 10, 1, 14); }

class UwpImportFixture : public DatabaseFixture {
protected:
    QString collection = importFixture(QStringLiteral("collection.json"));
    QString timetable = importFixture(QStringLiteral("stundenplan.json"));
    QString weekPlans = importFixture(QStringLiteral("wochenplaene.json"));
    UwpNotebookEntries notes = fixtureNotes();

    UwpImportReport importInto(AppDatabase& database) {
        UwpImporter importer(database, [] { return importStamp(); });
        // The three JSON texts share one type, so swapped arguments would still compile: the notes
        // come second, the timetable before the week plans. Waiting here keeps the local importer
        // alive until the import has ended.
        return await(importer.importAll(collection, notes, timetable, weekPlans));
    }
    UwpImportReport importFixtures() { return importInto(*db); }

    QStringList dump() {
        return job([](sql::Session& s) { return dumpRows(s); });
    }
    // The first column of every result row as text ("NULL" for NULL).
    QStringList values(const QString& sql) {
        return job([sql](sql::Session& s) {
            QStringList out;
            for (const auto& r : s.select(sql)) out << r.at(0).toString();
            return out;
        });
    }
    // The marker tells "no row" apart from an empty text and from "NULL".
    QString value(const QString& sql) { return values(sql).value(0, QStringLiteral("(keine Zeile)")); }
};
