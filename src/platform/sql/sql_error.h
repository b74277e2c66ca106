#pragma once

#include "platform/sql/table.h"

#include <QString>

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
