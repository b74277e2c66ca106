#include "keyed_list_model.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

KeyedListModel::KeyedListModel(QStringList roles, QObject* parent) : QAbstractListModel(parent), roles_(std::move(roles)) {
    if (!roles_.contains(u"key"_s)) roles_.prepend(u"key"_s);
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    const int r = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= rows_.size() || r < 0 || r >= roles_.size()) return {};
    return rows_[index.row()].value(roles_[r]);
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles_.size(); ++i) names.insert(Qt::UserRole + i, roles_[i].toUtf8());
    return names;
}

void KeyedListModel::setRows(const QList<QVariantMap>& rows) {
    const auto keyOf = [](const QVariantMap& row) { return row.value(u"key"_s).toString(); };
    const int before = count();
    QSet<QString> incoming;
    for (const auto& row : rows) incoming.insert(keyOf(row));
    // Nothing stays: one reset instead of a signal per row.
    if (std::none_of(rows_.cbegin(), rows_.cend(), [&](const QVariantMap& row) { return incoming.contains(keyOf(row)); })) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
        if (count() != before) emit countChanged();
        return;
    }
    // Rows whose key is gone.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        if (incoming.contains(keyOf(rows_[i]))) continue;
        beginRemoveRows({}, i, i);
        rows_.removeAt(i);
        endRemoveRows();
    }
    // The kept rows must stand in the new order; otherwise start over.
    QStringList kept;
    for (const auto& row : rows_) kept << keyOf(row);
    QStringList wanted;
    for (const auto& row : rows)
        if (kept.contains(keyOf(row))) wanted << keyOf(row);
    if (kept != wanted) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    } else {
        for (int i = 0; i < rows.size(); ++i) {
            if (i < rows_.size() && keyOf(rows_[i]) == keyOf(rows[i])) {
                if (rows_[i] != rows[i]) {
                    // Only the changed roles: a delegate keeps the bindings (and the children built from
                    // list roles) of everything else.
                    QList<int> changed;
                    for (int r = 0; r < roles_.size(); ++r)
                        if (rows_[i].value(roles_[r]) != rows[i].value(roles_[r])) changed << Qt::UserRole + r;
                    rows_[i] = rows[i];
                    if (!changed.isEmpty()) emit dataChanged(index(i), index(i), changed);
                }
                continue;
            }
            beginInsertRows({}, i, i);
            rows_.insert(i, rows[i]);
            endInsertRows();
        }
    }
    if (count() != before) emit countChanged();
}
