#pragma once

// A list model of `count` places that hold nothing but their index. A new count inserts or removes places
// at the end only, so a Repeater over it keeps the items of the places that stay; over a plain number it
// makes all of them again whenever the number changes.

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class PlacesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return count_; }
    void setCount(int count);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex&, int) const override { return {}; }

signals:
    void countChanged();

private:
    int count_ = 0;
};
