#include "data/repositories/query_support.h"

#include <QUuid>

namespace repo {

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace repo
