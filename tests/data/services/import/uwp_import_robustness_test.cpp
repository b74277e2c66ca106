// Seeded random mutations of the hand-written export through the RTF reader, the file reader and the
// whole import: every run ends in a report or a clean error, and a failed import leaves no row.
#include "data/services/import/rtf_text.h"
#include "platform/json/json.h"
#include "uwp_import_fixture.h"

#include <QDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Aborts the test program when no step finishes for two minutes: a hang, not slowness.
class Watchdog {
public:
    // The thread starts inside the initialiser list and reads stop_ and progress_ at once. Both
    // are declared before thread_ and therefore already initialised; moving thread_ above them
    // would break this.
    Watchdog()
        : thread_([this] {
              int idle = 0;
              while (!stop_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  // Takes the flag and clears it in one step, so a step() between reading and
                  // clearing cannot get lost. With 100 ms per round, 1200 idle rounds are the two
                  // minutes.
                  idle = progress_.exchange(false) ? 0 : idle + 1;
                  if (idle > 1200) {
                      std::fprintf(stderr, "Watchdog: a mutated input hangs (seed %u, run %d)\n", seed, run.load());
                      std::abort();
                  }
              }
          }) {}
    ~Watchdog() {
        // The flag has to be set before the join, or the loop would never end. The join waits for
        // the current sleep, about 100 ms at most.
        stop_ = true;
        thread_.join();
    }
    void step(int n) {
        // The number is stored before the flag, so when the thread sees progress, run already
        // names the step that may hang.
        run = n;
        progress_ = true;
    }
    // Not atomic: set it before the first step(), whose atomic flag then makes the value visible
    // to the thread.
    unsigned seed = 0;
    std::atomic<int> run{0};

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> progress_{true};
    std::thread thread_;
};

// Changes bytes at random but repeatably: in one build the same seed and the same order of calls
// give the same inputs, so the seed and run number of a failure are enough to get it back. An
// extra draw anywhere shifts all later ones.
class Mutator {
public:
    explicit Mutator(unsigned seed) : rng_(seed) {}

    // Gives 0 to n - 1, and 0 when n is 0 or less, so an empty input needs no special case at most
    // callers.
    int below(int n) { return std::uniform_int_distribution<int>(0, std::max(0, n - 1))(rng_); }

    QByteArray mutate(QByteArray bytes) {
        // One to three changes, each applied to the result of the one before, so a later change
        // can hit text that is already broken.
        const int rounds = 1 + below(3);
        for (int i = 0; i < rounds; ++i) bytes = once(bytes);
        return bytes;
    }

private:
    QByteArray once(QByteArray b) {
        // The position may equal the size, so pieces can also be inserted behind the last byte.
        const int at = below(int(b.size()) + 1);
        switch (below(7)) {
        case 0:  // bit flip
            // There is no byte at position size, so the index is drawn back to the last one; an
            // empty array has none to flip.
            if (!b.isEmpty()) b[std::min<qsizetype>(at, b.size() - 1)] ^= char(1 << below(8));
            return b;
        case 1:  // cut the end or a piece
            // Keeps the first `at` bytes or removes up to 63 from there; either can split a
            // multi-byte character.
            return below(2) ? b.left(at) : b.remove(at, below(64));
        case 2:  // braces and brackets
            return b.insert(at, QByteArray(1 + below(8), "{}[]"[below(4)]));
        case 3: {  // backslashes, hex and Unicode escapes
            // Escapes that are cut short, have no hex digits or carry numbers far out of range;
            // the twenty nines do not fit into 64 bits. Up to six runs are joined, so one escape
            // can also run into the next.
            static const char* const kRuns[] = {"\\", "\\\\", "\\'", "\\'8", "\\'zz", "\\'80", "\\'00", "\\u",
                                                "\\u-", "\\u65535", "\\u-99999999999999999999", "\\uc0", "\\uc9 ",
                                                "\\*", "\\pict ", "\\par", "\\'9d\\u8364\\'80"};
            QByteArray run;
            for (int i = 1 + below(6); i > 0; --i) run += kRuns[below(int(std::size(kRuns)))];
            return b.insert(at, run);
        }
        case 4:  // deep bracket runs
            // 50 to 3049 opening brackets of one kind. The JSON reader stops at 64 levels, so both
            // sides of that limit can come up, and the RTF reader meets deep groups.
            return b.insert(at, QByteArray(50 + below(3000), "[{"[below(2)]));
        case 5:
            return swapJsonValue(b);
        default:  // a duplicated piece
            // mid() makes a copy, so the piece stays intact while the same array grows.
            return b.insert(at, b.mid(below(int(b.size())), below(200)));
        }
    }

    // One value of the document replaced by a value of another type.
    QByteArray swapJsonValue(const QByteArray& bytes) {
        // Parses without exceptions: RTF or JSON that an earlier round broke comes back discarded
        // and stays as it was.
        Json doc = Json::parse(bytes.toStdString(), nullptr, false);
        if (doc.is_discarded()) return bytes;
        std::vector<Json*> nodes;
        // Walks the tree with its own stack and collects a pointer to each value, the root
        // included, so the list is never empty and the whole document may be swapped too. The
        // pointers hold because nothing in the tree changes before the single assignment below.
        std::vector<Json*> open{&doc};
        while (!open.empty()) {
            Json* n = open.back();
            open.pop_back();
            nodes.push_back(n);
            if (n->is_structured())
                for (auto& child : *n) open.push_back(&child);
        }
        static const char* const kValues[] = {"null", "42", "-3.9", "1e300", "\"Text\"", "true", "[]", "{}",
                                              "[1, \"a\", {}]", "{\"Id\": 5, \"Title\": []}", "\"00000000-0000-0000-0000-000000000000\"",
                                              "2147483648", "\"2023-09-11T00:00:00+02:00\""};
        *nodes[std::size_t(below(int(nodes.size())))] = Json::parse(kValues[below(int(std::size(kValues)))]);
        // The whole document is written anew without indentation, so the spacing of the source is
        // lost as well.
        return QByteArray::fromStdString(doc.dump());
    }

    std::mt19937 rng_;
};

QByteArray fixtureBytes(const QString& name) { return importFixture(name).toUtf8(); }

// Rows of the tables an import writes, removed ones included (the merge only marks rows removed).
qint64 importedRows(AppDatabase& db) {
    return await(db.run([](sql::Session& s) {
        // COUNT(*) gives a row even for an empty table, so the first row can be read unchecked. A
        // table the importer starts to fill has to be added to this list, or the comparison with
        // the report fails.
        qint64 n = 0;
        for (const char* table : {"klassen", "faecher", "aufwaerm_uebungen", "lehrmittel", "lernbereiche", "sequenzen",
                                  "einheiten", "stunden", "stundenplan_slots", "wochenplaene", "wochenplan_tage",
                                  "wochenplan_items", "material_items", "hefteintraege"})
            n += s.selectFirst(u"SELECT COUNT(*) AS n FROM "_s + QString::fromLatin1(table))->integer(u"n");
        return n;
    }));
}

// Each test adds its own offset, so the three draw different sequences and a watchdog message
// tells them apart.
constexpr unsigned kSeed = 20261214;

TEST(UwpImportRobustness, MutatedNotesGiveText) {
    Watchdog watchdog;
    watchdog.seed = kSeed;
    Mutator mutator(kSeed);
    const QByteArray sources[] = {fixtureBytes(u"Kl. 3a.rtf"_s), fixtureBytes(u"leer.rtf"_s)};
    for (int i = 0; i < 20000; ++i) {
        watchdog.step(i);
        // Invalid bytes become replacement characters here, so this test exercises the RTF reader
        // alone and not the UTF-8 check.
        const QString rtf = QString::fromUtf8(mutator.mutate(sources[i % 2]));
        const QString plain = rtfToPlainText(rtf);
        // Every written character stands for at least one character of the source.
        ASSERT_LE(plain.size(), rtf.size()) << i;
        // A zero could come from the escape \'00 or from a flipped bit: a space is 0x20, and
        // clearing its bit 5 leaves 0.
        ASSERT_FALSE(plain.contains(QChar(0))) << i;
    }
}

TEST(UwpImportRobustness, MutatedFilesAreReadOrRefused) {
    Watchdog watchdog;
    watchdog.seed = kSeed + 1;
    Mutator mutator(kSeed + 1);
    TempDir dir;
    const QString names[] = {u"collection.json"_s, u"stundenplan.json"_s, u"wochenplaene.json"_s, u"Kl. 3a.rtf"_s};
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        watchdog.step(i);
        // A folder for each run lets the files keep their fixed names, which decide what each one
        // is read as.
        const QString folder = dir.file(QString::number(i));
        QDir().mkpath(folder);
        QStringList paths;
        for (const QString& name : names) {
            QFile f(folder + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // f is closed at the end of each pass, so the four files are complete before the
            // reader opens them.
            f.write(mutator.mutate(fixtureBytes(name)));
            paths << f.fileName();
        }
        try {
            const UwpExportFiles files = await(UwpExportFiles::read(paths));
            // Changed content must not change the sorting: both files were picked, so both have to
            // arrive, however broken their text is.
            ASSERT_TRUE(files.collection.has_value());
            ASSERT_EQ(files.notebookEntries.size(), 1);
        } catch (const UwpImportFileException& e) {
            ASSERT_TRUE(e.message().startsWith(u"Die Datei „"_s)) << e.what();
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);  // bit flips made some files invalid UTF-8
}

TEST(UwpImportRobustness, MutatedExportsImportOrLeaveNothing) {
    Watchdog watchdog;
    watchdog.seed = kSeed + 2;
    Mutator mutator(kSeed + 2);
    TempDir dir;
    const QByteArray originals[] = {fixtureBytes(u"collection.json"_s), fixtureBytes(u"stundenplan.json"_s),
                                    fixtureBytes(u"wochenplaene.json"_s), fixtureBytes(u"Kl. 3a.rtf"_s)};
    // Each run gets a fresh copy of one empty database file, so the schema is made only once.
    const QString empty = dir.file(u"leer.sqlite"_s);
    {
        AppDatabase db(empty);
        // The first access creates the schema, and the check confirms that the template counts as
        // empty.
        await(db.run([](sql::Session& s) { UwpImporter::_requireEmptyDatabase(s); }));
        // Closed before it is copied, because SQLite may keep changes outside the main file while
        // a database is open.
        db.close();
    }
    int imported = 0;
    int failed = 0;
    for (int i = 0; i < 150; ++i) {
        watchdog.step(i);
        QByteArray inputs[4] = {originals[0], originals[1], originals[2], originals[3]};
        // One input of the four is changed and the others stay intact, so the import can get past
        // the sound files to the damaged one.
        const int target = mutator.below(4);
        inputs[target] = mutator.mutate(inputs[target]);
        const QString file = dir.file(u"import-%1.sqlite"_s.arg(i));
        // QFile::copy does not overwrite, hence the run number in the file name.
        ASSERT_TRUE(QFile::copy(empty, file));
        AppDatabase db(file);
        UwpImporter importer(db, [] { return importStamp(); });
        try {
            const UwpImportReport report = await(importer.importAll(
                QString::fromUtf8(inputs[0]), {{u"Kl. 3a"_s, QString::fromUtf8(inputs[3])}}, QString::fromUtf8(inputs[1]),
                QString::fromUtf8(inputs[2])));
            // The report counts inserted rows, and the merge does not delete but mark, so the
            // tables must hold exactly that number.
            ASSERT_EQ(importedRows(db), report.rowsWritten()) << i;
            ++imported;
        } catch (const UwpImportFileException& e) {
            // Only the file exception counts as a clean refusal. Any other type leaves the loop
            // and fails the test.
            ASSERT_EQ(importedRows(db), 0) << i << ' ' << e.what();
            ++failed;
        }
    }
    // Both outcomes must occur, otherwise the assertions of one branch would never have run.
    EXPECT_GT(imported, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
