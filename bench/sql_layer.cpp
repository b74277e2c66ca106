// 10,000 StundeRow inserts in one transaction and a read back of all rows, through the typed query layer
// and through raw sqlite3 calls, on the same schema and pragmas, 40 rounds of each in turn; each part counts
// with its fastest round. Target: the layer within 1.5x of raw.
#include "bench_support.h"
#include "data/services/database/app_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdlib>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Both sides insert and read back this many rows a round. It must stay above zero, since the
// checks after each read call back() on the rows.
constexpr int kRows = 10'000;

// The rows are the same on each run: row i is dated i seconds after the base, so row 0 is at
// 07:45:12.345 and row 9,999 at 10:31:51.345 local time. The time zone must be set before the
// call. Members not named here keep their defaults, which leaves the optional ones among them to
// be bound as NULL.
std::vector<StundeRow> makeRows() {
    std::vector<StundeRow> rows;
    rows.reserve(kRows);
    const DateTime base = DateTime::local(2025, 9, 8, 7, 45, 12, 345);
    for (int i = 0; i < kRows; ++i) {
        rows.push_back({.id = QStringLiteral("stunde-%1").arg(i),
                        .updatedAt = base.addSeconds(i),
                        .title = QStringLiteral("Stunde %1").arg(i),
                        .color = 0xFF6699FF,
                        .sortIndex = i,
                        .sequenzId = QStringLiteral("q1"),
                        .inhaltText = QStringLiteral("Einstieg, Erarbeitung, Sicherung"),
                        .hausaufgabeText = QStringLiteral("AH S. 12"),
                        .fachbegriffe = QStringLiteral("Bruch, Nenner"),
                        .geplant = i % 2 == 0});
    }
    return rows;
}

// Puts in the parents the lessons hang on, from the top down: l1 names f1, q1 names l1, and the
// rows of makeRows name q1. openRaw inserts the same three rows, so a changed id has to change in
// all three places.
void seed(sql::Session& s) {
    const DateTime now = DateTime::utc(2025, 1, 1);
    s.insert(FaecherCompanion::insert(QStringLiteral("f1"), now));
    s.insert(LernbereicheCompanion::insert(QStringLiteral("l1"), now, QStringLiteral("f1")));
    s.insert(SequenzenCompanion::insert(QStringLiteral("q1"), now, QStringLiteral("l1")));
}

// Wall-clock milliseconds of one round. The two parts stay apart so that main can pick the fastest
// of each on its own.
struct Times {
    double insertMs, readMs;
};

// One database for all rounds, as the program keeps one for its whole run.
Times runLayer(AppDatabase& db, const std::vector<StundeRow>& rows) {
    // Emptied before the clock starts: rows left from the round before would make the read return
    // more than was inserted.
    db.run([](sql::Session& s) { s.exec(QStringLiteral("DELETE FROM stunden")); }).waitForFinished();
    QElapsedTimer t;
    t.start();
    // The lambda holds references to locals of this call, so the wait must end before the function
    // goes on. The time covers the hand-over to the worker, the inserts and the commit.
    db.run([&](sql::Session& s) {
          sql::Transaction tx(s);
          for (const StundeRow& row : rows) s.insert(row);
          tx.commit();
      }).waitForFinished();
    const double insertMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    auto read = db.run([&](sql::Session& s) { return s.selectRows(db.stunden()); });
    // The clock runs until the rows have arrived on this thread, not just until the query is
    // queued.
    const auto back = read.takeResult();
    const double readMs = double(t.nsecsElapsed()) / 1e6;
    // Compares the count and the last row only, and expects the rows back in the order of
    // insertion. The count comes first, so back() is not reached on an empty result. A difference
    // is reported, but the round still counts.
    if (back.size() != rows.size() || back.back() != rows.back()) std::fprintf(stderr, "layer: rows differ\n");
    return {insertMs, readMs};
}

// Goes right around each call, because sqlite3_errmsg describes the connection's most recent call.
// Besides OK it accepts DONE and ROW, the two good results of a step.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Parameter indexes start at 1. SQLITE_TRANSIENT makes SQLite take its own copy, needed because
// the UTF-8 bytes die when this function returns. An empty string is bound as empty text, not as
// NULL.
void bindText(sqlite3_stmt* st, int i, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void bindOptionalText(sqlite3_stmt* st, int i, const std::optional<QString>& s) {
    if (s) bindText(st, i, *s);
    else sqlite3_bind_null(st, i);
}

// Column indexes start at 0, one below the bind index of the same field. The text is copied into
// the QString, as SQLite's pointer holds only until the next step or finalize.
QString columnText(sqlite3_stmt* st, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}

// The type is asked before the text is fetched: columnText would turn NULL into an empty string,
// and the row would no longer equal the one written.
std::optional<QString> columnOptionalText(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL) return std::nullopt;
    return columnText(st, i);
}

// The same work by hand: one prepared statement, values bound by index, rows read by index.
sqlite3* openRaw(const QString& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    // The tables come from the app's own schema list, so both databases have the same columns and
    // constraints.
    for (const sql::TableInfo* t : AppDatabase::allSchemaEntities())
        check(sqlite3_exec(db, t->createStatement().toUtf8().constData(), nullptr, nullptr, nullptr), db);
    // SQLite keeps foreign_keys per connection and ignores a change inside a transaction, so it is
    // set here, outside one. The parents follow in the order of seed, with its UTC date written
    // out as text.
    check(sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA secure_delete = ON;"
                           "INSERT INTO faecher (id, updated_at) VALUES ('f1', '2025-01-01T00:00:00.000Z');"
                           "INSERT INTO lernbereiche (id, updated_at, fach_id) VALUES ('l1', '2025-01-01T00:00:00.000Z', 'f1');"
                           "INSERT INTO sequenzen (id, updated_at, lernbereich_id) VALUES ('q1', '2025-01-01T00:00:00.000Z', 'l1');",
                       nullptr, nullptr, nullptr),
          db);
    return db;
}

void insertRaw(sqlite3* db, const std::vector<StundeRow>& rows) {
    // Without the open transaction each insert would commit by itself, and the figure would
    // measure commits.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* ins = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO stunden (id, updated_at, deleted_at, title, color, sort_index, einheit_id, sequenz_id, "
                             "inhalt_delta, inhalt_text, hausaufgabe_delta, hausaufgabe_text, schuelerbeobachtung_delta, "
                             "schuelerbeobachtung_text, differenzierung_delta, differenzierung_text, fachbegriffe, aue, psy, "
                             "geplant, durchgefuehrt, is_doppelstunde) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &ins, nullptr),
          db);
    for (const StundeRow& r : rows) {
        // The numbers follow the column list of the INSERT, 1 to 22. A column added there moves
        // all later ones, here and in readRaw.
        bindText(ins, 1, r.id);
        bindText(ins, 2, *r.updatedAt.toSqlText());
        // NULL results both from a missing deletedAt and from a date that yields no text.
        bindOptionalText(ins, 3, r.deletedAt ? r.deletedAt->toSqlText() : std::nullopt);
        bindText(ins, 4, r.title);
        // Bound as 64 bits: the color 0xFF6699FF is 4,284,914,175, beyond a signed 32-bit int.
        if (r.color) sqlite3_bind_int64(ins, 5, *r.color);
        else sqlite3_bind_null(ins, 5);
        sqlite3_bind_int64(ins, 6, r.sortIndex);
        bindOptionalText(ins, 7, r.einheitId);
        bindOptionalText(ins, 8, r.sequenzId);
        bindOptionalText(ins, 9, r.inhaltDelta);
        bindText(ins, 10, r.inhaltText);
        bindOptionalText(ins, 11, r.hausaufgabeDelta);
        bindText(ins, 12, r.hausaufgabeText);
        bindOptionalText(ins, 13, r.schuelerbeobachtungDelta);
        bindText(ins, 14, r.schuelerbeobachtungText);
        bindOptionalText(ins, 15, r.differenzierungDelta);
        bindText(ins, 16, r.differenzierungText);
        bindText(ins, 17, r.fachbegriffe);
        bindText(ins, 18, r.aue);
        bindText(ins, 19, r.psy);
        sqlite3_bind_int(ins, 20, r.geplant ? 1 : 0);
        sqlite3_bind_int(ins, 21, r.durchgefuehrt ? 1 : 0);
        sqlite3_bind_int(ins, 22, r.isDoppelstunde ? 1 : 0);
        check(sqlite3_step(ins), db);
        // A statement that has been stepped takes no new values until it is reset. The reset keeps
        // the old bindings, so each of the 22 must be bound again for every row, NULLs included.
        sqlite3_reset(ins);
    }
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    sqlite3_finalize(ins);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

std::vector<StundeRow> readRaw(sqlite3* db) {
    std::vector<StundeRow> back;
    sqlite3_stmt* sel = nullptr;
    // With SELECT * the indexes below rest on the table's declared column order, which has to
    // match the column list in insertRaw.
    check(sqlite3_prepare_v2(db, "SELECT * FROM stunden", -1, &sel, nullptr), db);
    // Any result other than a row ends the loop; runRaw's comparison of sizes reports a read that
    // stopped short.
    while (sqlite3_step(sel) == SQLITE_ROW) {
        StundeRow r;
        r.id = columnText(sel, 0);
        r.updatedAt = *DateTime::fromSqlText(columnText(sel, 1));
        if (auto d = columnOptionalText(sel, 2)) r.deletedAt = DateTime::fromSqlText(*d);
        r.title = columnText(sel, 3);
        // sqlite3_column_int64 gives 0 for NULL, so a missing color has to be told apart by its
        // type first.
        if (sqlite3_column_type(sel, 4) != SQLITE_NULL) r.color = sqlite3_column_int64(sel, 4);
        r.sortIndex = sqlite3_column_int64(sel, 5);
        r.einheitId = columnOptionalText(sel, 6);
        r.sequenzId = columnOptionalText(sel, 7);
        r.inhaltDelta = columnOptionalText(sel, 8);
        r.inhaltText = columnText(sel, 9);
        r.hausaufgabeDelta = columnOptionalText(sel, 10);
        r.hausaufgabeText = columnText(sel, 11);
        r.schuelerbeobachtungDelta = columnOptionalText(sel, 12);
        r.schuelerbeobachtungText = columnText(sel, 13);
        r.differenzierungDelta = columnOptionalText(sel, 14);
        r.differenzierungText = columnText(sel, 15);
        r.fachbegriffe = columnText(sel, 16);
        r.aue = columnText(sel, 17);
        r.psy = columnText(sel, 18);
        r.geplant = sqlite3_column_int64(sel, 19) != 0;
        r.durchgefuehrt = sqlite3_column_int64(sel, 20) != 0;
        r.isDoppelstunde = sqlite3_column_int64(sel, 21) != 0;
        back.push_back(std::move(r));
    }
    sqlite3_finalize(sel);
    return back;
}

// The same work by hand, on a thread of its own as the layer's worker is, so both hand their rows
// across threads alike: one prepared statement, values bound by index, rows read by index.
Times runRaw(sql::Database& thread, sqlite3* db, const std::vector<StundeRow>& rows) {
    thread.run([db](sql::Session&) { check(sqlite3_exec(db, "DELETE FROM stunden", nullptr, nullptr, nullptr), db); })
        .waitForFinished();
    QElapsedTimer t;
    t.start();
    // As in runLayer, the wait keeps the referenced rows alive for the worker and puts the commit
    // within the measured time.
    thread.run([&](sql::Session&) { insertRaw(db, rows); }).waitForFinished();
    const double insertMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    auto read = thread.run([db](sql::Session&) { return readRaw(db); });
    const auto back = read.takeResult();
    const double readMs = double(t.nsecsElapsed()) / 1e6;
    if (back.size() != rows.size() || back.back() != rows.back()) std::fprintf(stderr, "raw: rows differ\n");
    return {insertMs, readMs};
}

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    // One round of each takes some 100 ms; a round is disturbed by whatever else the machine runs, so each
    // part counts with its fastest of many rounds (the least disturbed one), raw and layer in turn.
    const int kRounds = bench::rounds(40, 1);
    // Comes before makeRows, whose base date is a local time.
    bench::useBerlinTime();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const auto rows = makeRows();
    // A bare worker (its own connection stays unused) runs the raw calls.
    sql::Database rawThread([] { return QStringLiteral(":memory:"); }, {});
    // The raw connection is opened, used and closed on this one worker thread; main only carries
    // the pointer.
    sqlite3* rawDb = rawThread.run([&](sql::Session&) { return openRaw(dir.filePath(QStringLiteral("raw.sqlite"))); }).takeResult();
    AppDatabase layerDb(dir.filePath(QStringLiteral("layer.sqlite")));
    layerDb.run([](sql::Session& s) { seed(s); }).waitForFinished();
    std::vector<double> layerInsert, layerRead, rawInsert, rawRead;
    bench::figure("the inserts and reads of both");
    for (int round = 0; round < kRounds; ++round) {
        Times raw{}, layer{};
        // The side that goes first changes each round: raw in round 0, the layer in round 1, so
        // neither always profits from following the other.
        if (round % 2) {
            layer = runLayer(layerDb, rows);
            raw = runRaw(rawThread, rawDb, rows);
        } else {
            raw = runRaw(rawThread, rawDb, rows);
            layer = runLayer(layerDb, rows);
        }
        rawInsert.push_back(raw.insertMs);
        rawRead.push_back(raw.readMs);
        layerInsert.push_back(layer.insertMs);
        layerRead.push_back(layer.readMs);
    }
    // Closed while its worker still runs and before the temporary directory, declared first and so
    // destroyed last, removes the files.
    rawThread.run([rawDb](sql::Session&) { sqlite3_close(rawDb); }).waitForFinished();
    const auto fastest = [](const std::vector<double>& v) { return bench::percentile(v, 0); };
    // The two minima may come from different rounds: inserts of 30 ms in round 3 and reads of 20
    // ms in round 9 give a total of 50 ms.
    const double layer = fastest(layerInsert) + fastest(layerRead);
    const double raw = fastest(rawInsert) + fastest(rawRead);
    std::printf("%d StundeRow rows, the fastest of %d rounds (medians beside)\n", kRows, kRounds);
    std::printf("typed layer: insert %8.1f ms  read %8.1f ms  total %8.1f ms  (%.1f + %.1f ms)\n", fastest(layerInsert),
                fastest(layerRead), layer, bench::median(layerInsert), bench::median(layerRead));
    std::printf("raw sqlite3: insert %8.1f ms  read %8.1f ms  total %8.1f ms  (%.1f + %.1f ms)\n", fastest(rawInsert),
                fastest(rawRead), raw, bench::median(rawInsert), bench::median(rawRead));
    std::printf("ratio layer/raw: %.2fx (target <= 1.50x) %s\n", layer / raw, bench::verdict(layer / raw <= 1.5));
    // The limit itself passes: 75 ms against 50 ms is exactly 1.5. The same test gives the printed
    // verdict and the value main returns.
    return bench::judged(layer / raw <= 1.5);
}
