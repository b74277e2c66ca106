#include "data/repositories/query_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace repo {

QString inList(QStringView column) {
    return column.toString() + QStringLiteral(" IN (SELECT value FROM json_each(?))");
}

sql::SqlValue listArg(const QStringList& ids) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace repo
