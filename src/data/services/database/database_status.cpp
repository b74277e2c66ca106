/*
 * Turns database errors into a problem category and German text for the user.
 * describeOpenFailure() sorts the exception of a failed open into a DatabaseProblem, which
 * databaseProblemText() can then put into words; the technical cause stays in a separate field.
 * storageProblemText() is independent of that path and words problems of a database already open.
 * Nothing here keeps state.
 */
#include "data/services/database/database_status.h"

#include "data/services/database/app_database.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

// `error` must hold an exception, as rethrowing a null pointer is undefined. It is rethrown only
// so that the handlers can sort it by type; the refusal comes first because it is also a
// std::exception and would otherwise lose its reason.
DatabaseOpenFailure describeOpenFailure(std::exception_ptr error, const QString& filePath) {
    DatabaseOpenFailure failure;
    failure.filePath = filePath;
    try {
        std::rethrow_exception(error);
    } catch (const RefusedDatabaseException& e) {
        failure.problem = e.reason() == RefusedDatabaseException::newerVersion ? DatabaseProblem::newerVersion
                                                                                : DatabaseProblem::unusableFile;
        failure.cause = QString::fromUtf8(e.what());
    } catch (const sql::SqlException& e) {
        // code() picks the category, while extendedCode() goes into the cause, where 1032 would
        // give "(SQLite-Code 1032)". A code with no case here, such as SQLITE_BUSY, becomes
        // cannotOpen.
        switch (e.code()) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: failure.problem = DatabaseProblem::unusableFile; break;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN: failure.problem = DatabaseProblem::noWriteAccess; break;
        default: failure.problem = DatabaseProblem::cannotOpen;
        }
        failure.cause = e.message() + u" (SQLite-Code %1)"_s.arg(e.extendedCode());
    } catch (const std::exception& e) {
        // `problem` keeps its default, cannotOpen, here and in the handler below.
        failure.cause = QString::fromUtf8(e.what());
    } catch (...) {
        failure.cause = u"unbekannter Fehler"_s;
    }
    return failure;
}

QString databaseProblemTitle() { return u"Deine Daten können nicht geöffnet werden"_s; }

QString databaseProblemText(DatabaseProblem problem) {
    switch (problem) {
    case DatabaseProblem::unusableFile:
        return u"Die Datei ist keine Kastrino-Datenbank, die sich verwenden lässt: Sie ist beschädigt oder stammt aus "
               "einem anderen Programm."_s;
    case DatabaseProblem::noWriteAccess:
        return u"Kastrino hat keine Berechtigung, in diesem Ordner zu schreiben. Gib deinem Benutzerkonto Schreibrechte "
               "für den Ordner und die Datei und starte Kastrino neu."_s;
    case DatabaseProblem::newerVersion:
        return u"Die Datei wurde mit einer neueren Version von Kastrino gespeichert. Aktualisiere die App, um sie zu "
               "öffnen."_s;
    // Leaves the switch for the general sentence below, which also serves a value outside the
    // enum.
    case DatabaseProblem::cannotOpen: break;
    }
    return u"Die Datenbank kann nicht geöffnet werden."_s;
}

QString storageProblemText(sql::StorageProblem problem) {
    // Appended to the messages for full, noWriteAccess and ioError only.
    const QString kept = u" Bereits Gespeichertes bleibt erhalten."_s;
    switch (problem) {
    case sql::StorageProblem::none: return {};
    case sql::StorageProblem::full:
        return u"Auf dem Datenträger ist kein Platz mehr: Die letzte Änderung wurde nicht gespeichert."_s + kept;
    case sql::StorageProblem::noWriteAccess:
        return u"Kastrino darf die Datenbankdatei nicht mehr schreiben: Die letzte Änderung wurde nicht gespeichert."_s + kept;
    case sql::StorageProblem::ioError:
        return u"Die Datenbankdatei kann nicht gelesen oder geschrieben werden: Die letzte Änderung wurde nicht "
               "gespeichert."_s + kept;
    case sql::StorageProblem::fileMoved:
        return u"Die Datenbankdatei wurde verschoben oder ersetzt: Änderungen können nicht mehr gespeichert werden. "
               "Starte Kastrino neu."_s;
    case sql::StorageProblem::fileRestored:
        return u"Die Datenbankdatei war gelöscht worden. Kastrino hat sie mit allen gespeicherten Daten "
               "wiederhergestellt."_s;
    }
    return {};
}
