// The row JSON codecs (rows from the backend, a backup or an old file): the first byte picks the table
// and the write mode, the rest is the row's JSON. A row is either refused while decoding (RowJsonError),
// by the check before writing (InvalidDataException) or by a constraint of the database, or written;
// nothing else may happen. Each write is rolled back, so every input meets the same empty tables.

#include "data/services/database/app_database.h"
#include "data/services/database/table_codecs.h"
#include "fuzz_support.h"

#include <QCoreApplication>

namespace {

struct Fixture {
    AppDatabase db{QStringLiteral(":memory:")};
    std::vector<std::unique_ptr<const TableCodec>> codecs = tableCodecs(db);
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::fixEnvironment();
    static QCoreApplication app(*argc, *argv);  // the database posts its change reports to this thread
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    Fixture& f = fixture();
    const TableCodec& codec = *f.codecs[data[0] % f.codecs.size()];
    const auto mode = TableCodec::Write(data[0] / f.codecs.size() % 4);
    Json row;
    try {
        row = json::parseLimited(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), {64 * 1024, 16});
    } catch (const json::ParseError&) {
        return 0;
    }
    auto job = f.db.run([&](sql::Session& s) {
        sql::Transaction tx(s);  // never committed
        try {
            codec.write(s, row, mode);
        } catch (const sql::RowJsonError&) {
        } catch (const sql::InvalidDataException&) {
        } catch (const sql::SqlException& e) {
            if (!e.isConstraintViolation()) throw;
        }
    });
    try {
        job.waitForFinished();
    } catch (const std::exception& e) {
        fuzz::fail("a row neither refused nor written:", codec.name() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    QCoreApplication::sendPostedEvents();
    return 0;
}
