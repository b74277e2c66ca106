// The old app's export as picked by a teacher: the first byte chooses the file, the rest is its content.
// 0: a notebook entry's RTF; 1: "collection.json"; 2: "stundenplan.json"; 3: "wochenplaene.json" (the
// last two beside a small collection they can refer to). Any input ends in text, a report or a German
// error, and a failed import leaves no row.
#include "data/services/database/app_database.h"
#include "data/services/import/rtf_text.h"
#include "data/services/import/uwp_import_run.h"
#include "data/services/import/uwp_importer.h"
#include "fuzz_support.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

using namespace Qt::StringLiterals;

// Both classes carry a subject titled "Mathe" but belong to different school years, and only "3a"
// holds an AUE and a Stunde. Modes 2 and 3 read this text as the collection in place of the input.
const QString kCollection =
    uR"([{"Id": "k", "Title": "3a", "Schuljahr": "2023/2024", "Faecher": [{"Id": "f", "Title": "Mathe",
         "AUEs": [{"Id": "a"}], "LBs": [{"Sequenzen": [{"Einheiten": [{"Stunden": [{"Id": "s"}]}]}]}]}]},
        {"Id": "alt", "Title": "3b", "Schuljahr": "2022/2023", "Faecher": [{"Id": "g", "Title": "Mathe"}]}])"_s;

// QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both are
// members declared before app: members are initialised in the order of their declaration.
struct Fixture {
    int argc = 1;
    char name[16] = "fuzz";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

// COUNT(*) yields a row even for an empty table, so the result is dereferenced without a check.
// Rows in a table missing from this list would go unnoticed by both checks below.
qint64 rowsOf(sql::Session& s) {
    qint64 n = 0;
    for (const char* table : {"klassen", "faecher", "stunden", "material_items", "stundenplan_slots", "wochenplaene",
                              "wochenplan_tage", "wochenplan_items", "hefteintraege"})
        n += s.selectFirst(u"SELECT COUNT(*) AS n FROM "_s + QString::fromLatin1(table))->integer(u"n");
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once and never deleted, so the application object outlives each input. The zone is
    // fixed before the first local time is built.
    static Fixture* f = [] {
        fuzz::fixEnvironment();
        return new Fixture;
    }();
    (void)f;
    if (size == 0) return 0;
    // The size check above must come first. A first byte of 6 gives mode 2, and a one-byte input
    // leaves empty content.
    const int mode = data[0] % 4;
    QString text;
    try {
        text = UwpExportFiles::decode(u"fuzz"_s, QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    } catch (const UwpImportFileException&) {
        return 0;
    }
    if (mode == 0) {
        const QString plain = rtfToPlainText(text);
        fuzz::check(plain.size() <= text.size(), "the text grew");
        fuzz::check(!plain.contains(QChar(0)), "NUL in the text");
        return 0;
    }
    // A constant time instead of the clock, so a replayed input writes with the same stamp.
    const DateTime stamp = DateTime::local(2025, 10, 1, 14);
    std::optional<uwp::ImportRun> run;
    try {
        // Only the file chosen by the mode carries the input; the others get well-formed defaults.
        // The input is also passed as the text of "notiz" in each of these modes.
        run = UwpImporter::readAll(stamp, mode == 1 ? text : kCollection, {{u"notiz"_s, text}},
                                   mode == 2 ? text : u"{\"Tage\": []}"_s, mode == 3 ? text : u"{\"Wochen\": []}"_s);
    } catch (const UwpImportFileException&) {
        return 0;
    }
    // A new database for each input, so the row counts below start from nothing.
    AppDatabase db(u":memory:"_s);
    auto written = db.run([&](sql::Session& s) {
        try {
            UwpImporter::write(s, *run, [stamp] { return stamp; });
        } catch (const std::exception& e) {
            // What readAll accepted must also be writable, so any exception here ends the run.
            // Rows are counted first, to report a half-written import as such.
            fuzz::check(rowsOf(s) == 0, "a failed import left rows", QString::fromUtf8(e.what()));
            fuzz::fail("the write failed", QString::fromUtf8(e.what()));
        }
        return rowsOf(s);
    });
    // The job borrows run and stamp by reference, so it must end before this function returns.
    written.waitForFinished();
    // No rows at all is accepted only if the run itself counted nothing to import.
    fuzz::check(written.result() > 0 || run->counts.isEmpty(), "rows went missing");
    QCoreApplication::processEvents();
    return 0;
}
