#pragma once

#include "platform/routing/router.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The page stack of one navigation branch for a QML repeater. Rows are matched by page key, so a
// page that stays keeps its delegate (and its state) while pages are pushed and popped above it.
class BranchStackModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigation shell")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles { KeyRole = Qt::UserRole + 1, PageRole, LocationRole, ArgumentsRole, IsTopRole, RouteKeyRole };

    explicit BranchStackModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(pages_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(pages_.size()); }
    const std::vector<routing::PageEntry>& pages() const { return pages_; }
    void sync(const std::vector<routing::PageEntry>& pages);

signals:
    void countChanged();

private:
    std::vector<routing::PageEntry> pages_;
};
