/*
 * Keeps SQLite's result codes in an exception, words the message of a failed integrity check, and
 * sorts a caught exception into a storage problem.
 */
#include "platform/sql/sql_error.h"

#include <sqlite3.h>

namespace sql {

SqlException::SqlException(int code, int extendedCode, const QString& message)
    : std::runtime_error(message.toStdString()), code_(code), extendedCode_(extendedCode) {}

bool SqlException::isConstraintViolation() const { return code_ == SQLITE_CONSTRAINT; }

StorageProblem storageProblemOf(std::exception_ptr error) {
    if (!error) return StorageProblem::none;
    try {
        // Rethrowing gives the stored exception its type back, so the handlers below can tell an
        // SqlException from anything else.
        std::rethrow_exception(error);
    } catch (const SqlException& e) {
        // This must come before the switch: the extended code belongs to the primary code
        // SQLITE_READONLY, so a moved file would otherwise be reported as noWriteAccess.
        if (e.extendedCode() == SQLITE_READONLY_DBMOVED) return StorageProblem::fileMoved;
        switch (e.code()) {
        case SQLITE_FULL: return StorageProblem::full;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN: return StorageProblem::noWriteAccess;
        case SQLITE_IOERR:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_PROTOCOL: return StorageProblem::ioError;
        // Other codes, such as SQLITE_CONSTRAINT or SQLITE_BUSY, say nothing about the state of
        // the storage.
        default: return StorageProblem::none;
        }
    } catch (...) {
        return StorageProblem::none;
    }
}

namespace {

QString invalidDataMessage(const QString& description, const VerificationResult& result) {
    QString s = QStringLiteral("Sorry, ") + description + QStringLiteral(" cannot be used for that because: \n");
    for (const auto& f : result.failures()) s += QStringLiteral("• ") + f.label + QStringLiteral(": ") + f.reason + QLatin1Char('\n');
    return s;
}

}  // namespace

InvalidDataException::InvalidDataException(const QString& description, VerificationResult result)
    : std::runtime_error(invalidDataMessage(description, result).toStdString()), result_(std::move(result)) {}

}  // namespace sql
