#include "keyed_list_model.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

KeyedListModel::KeyedListModel(QStringList roles, QObject* parent) : QAbstractListModel(parent), roles_(std::move(roles)) {
    if (!roles_.contains(u"key"_s)) roles_.prepend(u"key"_s);
    for (int r = 0; r < roles_.size(); ++r) roleIndex_.insert(roles_[r], r);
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
    // Each row's key read once: a paging sets a few dozen small models, and finding "key" in a map
    // row by row, again for every comparison, was a good part of it.
    QStringList keys;
    keys.reserve(rows.size());
    for (const auto& row : rows) keys << row.value(u"key"_s).toString();
    const int before = count();
    const QSet<QString> incoming(keys.cbegin(), keys.cend());
    // Nothing stays: one reset instead of a signal per row.
    if (std::none_of(keys_.cbegin(), keys_.cend(), [&](const QString& key) { return incoming.contains(key); })) {
        beginResetModel();
        rows_ = rows;
        keys_ = keys;
        endResetModel();
        if (count() != before) emit countChanged();
        return;
    }
    // Rows whose key is gone, a run of them in one step (a long list cut to its first lines).
    for (int last = int(rows_.size()) - 1; last >= 0; --last) {
        if (incoming.contains(keys_[last])) continue;
        int first = last;
        while (first > 0 && !incoming.contains(keys_[first - 1])) --first;
        beginRemoveRows({}, first, last);
        rows_.remove(first, last - first + 1);
        keys_.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
    // Kept rows move to their new places (a reorder keeps every delegate); new keys are inserted.
    for (int i = 0; i < rows.size(); ++i) {
        const QString& key = keys[i];
        if (i < rows_.size() && keys_[i] != key && i + 1 < rows_.size() && keys_[i + 1] == key) {
            // The row here went further down (one line dragged down): one move, not one per row it passed.
            int to = int(rows_.size()) - 1;
            for (int j = i + 1; j < rows.size(); ++j)
                if (keys[j] == keys_[i]) to = std::min(to, j);
            beginMoveRows({}, i, i, {}, to + 1);
            rows_.move(i, to);
            keys_.move(i, to);
            endMoveRows();
        }
        if (i >= rows_.size() || keys_[i] != key) {
            int from = -1;
            for (int j = i + 1; j < rows_.size() && from < 0; ++j)
                if (keys_[j] == key) from = j;
            if (from < 0) {
                beginInsertRows({}, i, i);
                rows_.insert(i, rows[i]);
                keys_.insert(i, key);
                endInsertRows();
                continue;
            }
            beginMoveRows({}, from, from, {}, i);
            rows_.move(from, i);
            keys_.move(from, i);
            endMoveRows();
        }
        // Only the changed roles: a delegate keeps the bindings (and the children built from list roles)
        // of everything else. One walk over both rows, which keep their fields in the same (sorted) order.
        QList<int> changed;
        bool differs = false;
        const QVariantMap& was = rows_[i];
        const QVariantMap& now = rows[i];
        const auto mark = [&](const QString& field) {
            differs = true;
            const int r = roleIndex_.value(field, -1);
            if (r >= 0) changed << Qt::UserRole + r;
        };
        if (!was.isSharedWith(now)) {
            auto a = was.cbegin(), b = now.cbegin();
            while (a != was.cend() || b != now.cend()) {
                if (b == now.cend() || (a != was.cend() && a.key() < b.key())) {
                    if (a.value().isValid()) mark(a.key());  // as value() of a missing field: invalid
                    ++a;
                } else if (a == was.cend() || b.key() < a.key()) {
                    if (b.value().isValid()) mark(b.key());
                    ++b;
                } else {
                    if (a.value() != b.value()) mark(a.key());
                    ++a;
                    ++b;
                }
            }
        }
        if (differs || was.size() != now.size()) {
            std::sort(changed.begin(), changed.end());
            rows_[i] = rows[i];
            if (!changed.isEmpty()) emit dataChanged(index(i), index(i), changed);
        }
    }
    if (count() != before) emit countChanged();
}
