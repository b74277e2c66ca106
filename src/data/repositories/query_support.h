#pragma once

// Small helpers the repositories share inside their jobs: id lists as one bound value, reads that expect
// one row, lookups by id, fresh ids, and the error whose German text the screens show.

#include "data/repositories/content_owner.h"
#include "platform/sql/id_list.h"
#include "platform/sql/session.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>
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

// An operation refused or failed as a whole, with a German message the screens show as it is; nothing
// was written. A failure behind it stays attached as the nested exception.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A random version-4 UUID in its plain lower-case form, the id of every new row of the writers.
QString newId();

// Adds the text unless the list holds it already (an ordered set).
inline void addOnce(QStringList& list, const QString& text) {
    if (!list.contains(text)) list.append(text);
}

template <class T>
QList<T> toList(std::vector<T>&& rows) {
    return QList<T>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

// The distinct non-null ids of one optional column of the rows, in row order.
template <class Rows, class F>
QStringList idsOf(const Rows& rows, F column) {
    QStringList ids;
    for (const auto& row : rows)
        if (const std::optional<QString>& id = column(row)) addOnce(ids, *id);
    return ids;
}

// Rows of a table by id, whatever their deleted_at; no query for no ids.
template <class Table>
QHash<QString, typename Table::RowType> byId(sql::Session& s, const Table& table, const QStringList& ids) {
    QHash<QString, typename Table::RowType> out;
    if (ids.isEmpty()) return out;
    for (auto& row : s.selectRows(table, QStringLiteral("WHERE ") + inList(u"id"), {listArg(ids)}))
        out.insert(row.id, std::move(row));
    return out;
}

template <class Row>
std::optional<Row> lookup(const QHash<QString, Row>& map, const std::optional<QString>& id) {
    if (!id) return std::nullopt;
    const auto it = map.constFind(*id);
    if (it == map.constEnd()) return std::nullopt;
    return *it;
}

// The owner's live child rows (material items, links) by sort index.
template <class Table>
QList<typename Table::RowType> ownedRows(sql::Session& s, const Table& table, const ContentOwner& owner) {
    return toList(s.selectRows(table, QStringLiteral("WHERE ") + owner.column() + QStringLiteral(" = ? AND deleted_at IS NULL ORDER BY sort_index"),
                               {owner.id}));
}

// The sort index after the rows: their largest plus one, or 0 for none.
template <class Rows>
qint64 nextSortIndex(const Rows& rows) {
    qint64 next = 0;
    for (const auto& row : rows) next = std::max(next, row.sortIndex + 1);
    return next;
}

// The present null of a nullable companion column.
inline constexpr std::nullopt_t kNull = std::nullopt;

}  // namespace repo
