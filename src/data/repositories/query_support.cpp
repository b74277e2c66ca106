/*
 * Builds the argument error, whose what() joins all three parts in one line, and makes row ids.
 */
#include "data/repositories/query_support.h"

#include <QUuid>

namespace repo {

// The three-argument arg() substitutes in one pass, so a "%1" inside a value stays literal.
ArgumentError::ArgumentError(const QString& name, const QString& message, const QString& invalidValue)
    : std::invalid_argument(QStringLiteral("Invalid argument (%1): %2: %3").arg(name, message, invalidValue).toStdString()),
      name_(name),
      message_(message),
      invalidValue_(invalidValue) {}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace repo
