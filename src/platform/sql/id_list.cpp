/*
 * Binds a whole id list through one placeholder: ids a and b travel as the JSON text ["a","b"].
 */
#include "platform/sql/id_list.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sql {

QString inList(QStringView column) { return column.toString() + QStringLiteral(" IN (SELECT value FROM json_each(?))"); }

SqlValue listArg(const QStringList& ids) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

}  // namespace sql
