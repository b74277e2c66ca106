#pragma once

#include "platform/sql/table.h"

#include <QString>

#include <exception>
#include <stdexcept>

namespace sql {

// An error of SQLite itself (constraint, I/O, syntax ...), with its primary and extended result code.
class SqlException : public std::runtime_error {
public:
    SqlException(int code, int extendedCode, const QString& message);
    int code() const { return code_; }
    int extendedCode() const { return extendedCode_; }
    QString message() const { return QString::fromStdString(what()); }
    // A refused constraint (NOT NULL, CHECK, FOREIGN KEY, PRIMARY KEY).
    bool isConstraintViolation() const;

private:
    int code_;
    int extendedCode_;
};

// What keeps the file from being written (or read) as it should, as far as the user can do something
// about it. Every such failure rolls back the job's own work; what was committed before stays.
enum class StorageProblem {
    none,
    full,           // the disk (or the file's size limit) is full
    noWriteAccess,  // no permission for the file or its folder
    ioError,        // the file cannot be read or written (I/O error, damaged file)
    fileMoved,      // the file was removed, moved or replaced while open: writes are refused
    fileRestored,   // the file was removed while open and has been written back from the open connection
};

// The storage problem behind a failure, or none (a constraint, a syntax error, a failure of the job's own).
StorageProblem storageProblemOf(std::exception_ptr error);

// The check before a write failed; nothing was written.
// Message: "Sorry, <text form> cannot be used for that because: \n" then "• <label>: <reason>\n" per failure.
class InvalidDataException : public std::runtime_error {
public:
    InvalidDataException(const QString& description, VerificationResult result);
    const VerificationResult& result() const { return result_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    VerificationResult result_;
};

}  // namespace sql
