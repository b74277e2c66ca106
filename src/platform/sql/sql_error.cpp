#include "platform/sql/sql_error.h"

#include <sqlite3.h>

namespace sql {

SqlException::SqlException(int code, int extendedCode, const QString& message)
    : std::runtime_error(message.toStdString()), code_(code), extendedCode_(extendedCode) {}

bool SqlException::isConstraintViolation() const { return code_ == SQLITE_CONSTRAINT; }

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
