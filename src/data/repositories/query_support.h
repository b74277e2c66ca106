#pragma once

// Small helpers the repositories share inside their jobs: id lists as one bound value, reads that expect
// one row, fresh ids.

#include "platform/sql/id_list.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace repo {

// A read found no row where it needs one, or several where at most one may be.
class StateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An argument an operation does not take: the caller's fault, not the data's. Nothing was written.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(const QString& name, const QString& message, const QString& invalidValue);
    const QString& name() const { return name_; }
    const QString& message() const { return message_; }
    const QString& invalidValue() const { return invalidValue_; }

private:
    QString name_;
    QString message_;
    QString invalidValue_;
};

using sql::inList;
using sql::listArg;

// The only row, or StateError.
template <class Row>
Row single(std::vector<Row> rows) {
    if (rows.empty()) throw StateError("Keine Zeile gefunden, wo genau eine erwartet wird");
    if (rows.size() > 1) throw StateError("Mehr als eine Zeile gefunden, wo genau eine erwartet wird");
    return std::move(rows.front());
}

// The only row, none, or StateError for several.
template <class Row>
std::optional<Row> singleOrNull(std::vector<Row> rows) {
    if (rows.empty()) return std::nullopt;
    if (rows.size() > 1) throw StateError("Mehr als eine Zeile gefunden, wo höchstens eine erwartet wird");
    return std::move(rows.front());
}

// A random version-4 UUID in its plain lower-case form, the id of every new row of the writers.
QString newId();

// Adds the text unless the list holds it already (an ordered set).
inline void addOnce(QStringList& list, const QString& text) {
    if (!list.contains(text)) list.append(text);
}

}  // namespace repo
