#pragma once

// A list model of rows keyed by a "key" field. A new list updates the rows in place: unchanged rows are
// left alone, changed rows report dataChanged, rows in a new order are moved, and only rows whose key is
// new or gone are inserted or removed, so QML keeps the delegates (and any menu or dialog open on them)
// of everything else.

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    KeyedListModel(QStringList roles, QObject* parent = nullptr);

    void setRows(const QList<QVariantMap>& rows);
    const QList<QVariantMap>& rows() const { return rows_; }
    int count() const { return int(rows_.size()); }
    Q_INVOKABLE QVariantMap get(int row) const { return row >= 0 && row < rows_.size() ? rows_[row] : QVariantMap(); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QStringList roles_;
    QHash<QString, int> roleIndex_;  // role name -> its index in roles_
    QList<QVariantMap> rows_;
    QStringList keys_;  // the rows' keys, in the rows' order
};
