/*
 * Each case pairs a way to fail with the German text the user must see and a piece of technical
 * text the log must hold. Some failures are real, raised by SQLite on a temporary database file
 * through failureOf; the rest are exceptions built by hand. The loop turns a case into an
 * exception pointer, hands it to showFailure with a fresh SnackBarController, and compares the
 * controller's text and the messages caught meanwhile by the remember handler.
 */
#include "ui/core/snack_bar/write_feedback.h"

#include "await.h"
#include "platform/sql/database.h"
#include "platform/sql/result_row.h"
#include "temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Kept at file scope because a Qt message handler is a plain function pointer and cannot capture;
// the loop empties it before each case.
QStringList logged;

// The message type is ignored, so output of any severity counts: a stray debug line while the
// feedback shows would fail the cases that expect an empty log.
void remember(QtMsgType, const QMessageLogContext&, const QString& message) { logged.append(message); }

// The failure of `job` on a fresh database file with one checked table; `before` may spoil the file first.
std::exception_ptr failureOf(const std::function<void(sql::Session&)>& job,
                             const std::function<void(const QString& path)>& before = {}) {
    TempDir dir;
    const QString path = dir.file(u"t.sqlite"_s);
    // Must run before the database is opened, so that SQLite meets the spoiled content.
    if (before) before(path);
    sql::Database::Schema schema;
    schema.version = 1;
    schema.create = [](sql::Session& s) { s.exec(u"CREATE TABLE a (id TEXT PRIMARY KEY, n INTEGER NOT NULL CHECK (n >= 0))"_s); };
    sql::Database db([path] { return path; }, schema);
    try {
        await(db.run(job));
    } catch (...) {
        // The exception pointer keeps the exception alive after the database and its temporary
        // directory are gone.
        return std::current_exception();
    }
    // A null pointer means that the job succeeded; the test's ASSERT_TRUE(error) then stops it.
    return {};
}

// The id is the number as text, so inserting the same n twice would break the primary key and not
// the CHECK on n.
void insert(sql::Session& s, int n) { s.exec(u"INSERT INTO a (id, n) VALUES (?, ?)"_s, {QString::number(n), n}); }

// The failure is a function, not a ready exception, so the database work runs inside the loop,
// under the case's trace.
struct Case {
    const char* name;
    std::function<std::exception_ptr()> fail;
    QString reason;
    QString logs;  // part of the technical text that goes to the log, empty when nothing is logged
};

}  // namespace

// A failed write says what kind of failure it was in German; SQLite's English text and the statement
// go to the log only. The program's own failures keep their German message.
TEST(WriteFeedback, TheReasonIsAGermanSentenceByTheKindOfFailure) {
    // Long enough to need new pages at any page size: even at SQLite's largest, 65,536 bytes, it
    // spans more than three. It stands before the cases because one of them captures it by
    // reference.
    const QString big(200'000, u'x');
    const std::vector<Case> cases = {
        {"refused constraint", [] { return failureOf([](sql::Session& s) { insert(s, -1); }); },
         u"Die Änderung passt nicht zu den gespeicherten Daten."_s, u"CHECK constraint failed"_s},
        {"read-only connection",
         [] {
             return failureOf([](sql::Session& s) {
                 // Makes the connection refuse writes without touching the file's permissions,
                 // which would not stop a privileged user.
                 s.exec(u"PRAGMA query_only = 1"_s);
                 insert(s, 1);
             });
         },
         u"Die Datenbankdatei darf nicht geschrieben werden."_s, u"INSERT INTO a"_s},
        {"full disk",
         [&big] {
             return failureOf([&big](sql::Session& s) {
                 const qint64 pages = s.selectFirst(u"PRAGMA page_count"_s)->integer(u"page_count");
                 // The limit equals the present size, so the file cannot grow by a single page and
                 // the long id has nowhere to go.
                 s.exec(u"PRAGMA max_page_count = %1"_s.arg(pages));
                 s.exec(u"INSERT INTO a (id, n) VALUES (?, 1)"_s, {big});
             });
         },
         u"Auf dem Datenträger ist kein Platz mehr."_s, u"full"_s},
        {"damaged file",
         [] {
             return failureOf([](sql::Session& s) { insert(s, 1); }, [](const QString& path) {
                 QFile file(path);
                 ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                 // The bytes lack the header every SQLite file starts with. The file object closes
                 // at the end of this function, so they are written out before the database opens.
                 file.write(QByteArray(8192, 'z'));
             });
         },
         u"Die Datenbankdatei ist beschädigt."_s, u"not a database"_s},
        {"other SQLite failure", [] { return failureOf([](sql::Session& s) { s.exec(u"INSERT INTO nowhere VALUES (1)"_s); }); },
         u"Die Datenbank meldet einen unerwarteten Fehler."_s, u"no such table"_s},
        // Another program holding the file's lock cannot be staged without a second process in time.
        {"busy database",
         [] { return std::make_exception_ptr(sql::SqlException(SQLITE_BUSY, SQLITE_BUSY, u"database is locked"_s)); },
         u"Die Datenbank ist gerade belegt. Versuche es gleich noch einmal."_s, u"database is locked"_s},
        {"locked table",
         [] { return std::make_exception_ptr(sql::SqlException(SQLITE_LOCKED, SQLITE_LOCKED_SHAREDCACHE, u"database table is locked"_s)); },
         u"Die Datenbank ist gerade belegt. Versuche es gleich noch einmal."_s, u"table is locked"_s},
        {"refused row",
         [] {
             sql::VerificationResult result;
             result.addMissing(u"title");
             return std::make_exception_ptr(sql::InvalidDataException(u"lesson"_s, result));
         },
         u"Die Angaben sind unvollständig oder ungültig."_s, u"title"_s},
        {"unreadable stored row", [] { return std::make_exception_ptr(sql::MappingError(u"k.title"_s, u"fehlt"_s)); },
         u"Gespeicherte Daten lassen sich nicht lesen."_s, u"k.title"_s},
        {"the program's own failure", [] { return std::make_exception_ptr(std::runtime_error("Die Datei ließ sich nicht schreiben.")); },
         u"Die Datei ließ sich nicht schreiben."_s, {}},
        {"no exception at all", [] { return std::make_exception_ptr(42); }, u"Unbekannter Fehler"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the handler is installed, so messages from the failing database itself are
        // not mistaken for those of showFailure.
        const std::exception_ptr error = c.fail();
        ASSERT_TRUE(error);
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(remember);
        SnackBarController messenger;
        writeFeedback::showFailure(&messenger, error);
        // Put back before the checks, so the handler does not outlast the case.
        qInstallMessageHandler(previous);

        EXPECT_EQ(messenger.text(), u"Nicht gespeichert: "_s + c.reason);
        if (c.logs.isEmpty()) {
            EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
        } else {
            EXPECT_TRUE(logged.join(u'\n').contains(c.logs)) << logged.join(u'\n').toStdString();
        }
    }
}
