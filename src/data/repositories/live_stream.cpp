#include "data/repositories/live_stream.h"

#include "platform/sql/result_row.h"
#include "platform/sql/sql_error.h"

#include <QDebug>

#include <sqlite3.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace repo {

namespace {

// SQLite's own text is English and may hold the statement: the teacher reads what kind of failure it was.
QString sqliteReason(const sql::SqlException& e) {
    if (e.extendedCode() == SQLITE_READONLY_DBMOVED) return u"Die Datenbankdatei wurde verschoben oder ersetzt."_s;
    switch (e.code()) {
    case SQLITE_FULL: return u"Auf dem Datenträger ist kein Platz mehr."_s;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return u"Die Datenbank ist gerade belegt. Versuche es gleich noch einmal."_s;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return u"Die Datenbankdatei darf nicht geschrieben werden."_s;
    case SQLITE_CONSTRAINT: return u"Die Änderung passt nicht zu den gespeicherten Daten."_s;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return u"Die Datenbankdatei ist beschädigt."_s;
    case SQLITE_IOERR: return u"Die Datenbankdatei kann nicht gelesen oder geschrieben werden."_s;
    default: return u"Die Datenbank meldet einen unerwarteten Fehler."_s;
    }
}

}  // namespace

// A database failure by its kind, with SQLite's own text only in the log; the program's own failures
// (German messages) as they are.
QString errorMessage(std::exception_ptr error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const sql::SqlException& e) {
        qWarning().noquote() << u"Datenbankfehler (SQLite-Code %1): %2"_s.arg(QString::number(e.extendedCode()), e.message());
        return sqliteReason(e);
    } catch (const sql::MappingError& e) {
        qWarning().noquote() << u"Gespeicherte Zeile nicht lesbar: %1"_s.arg(QString::fromUtf8(e.what()));
        return u"Gespeicherte Daten lassen sich nicht lesen."_s;
    } catch (const sql::InvalidDataException& e) {
        qWarning().noquote() << u"Zeile vor dem Schreiben abgelehnt: %1"_s.arg(e.message());
        return u"Die Angaben sind unvollständig oder ungültig."_s;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"Unbekannter Fehler"_s;
    }
}

}  // namespace repo
