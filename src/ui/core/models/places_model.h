#pragma once

// A list model of `count` places that hold nothing but their index. A new count inserts or removes places
// at the end only, so a Repeater over it keeps the items of the places that stay; over a plain number it
// makes all of them again whenever the number changes. With `keep`, places once made stay when the count
// falls (the view hides those at `count` and after), so a count going up and down makes nothing again.

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class PlacesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(bool keep READ keep WRITE setKeep NOTIFY keepChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return count_; }
    void setCount(int count);
    bool keep() const { return keep_; }
    void setKeep(bool keep);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    QVariant data(const QModelIndex&, int) const override { return {}; }

signals:
    void countChanged();
    void keepChanged();

private:
    void updateRows();

    int count_ = 0;
    int rows_ = 0;
    bool keep_ = false;
};
