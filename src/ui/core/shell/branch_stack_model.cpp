/*
 * Presents a branch's pages as rows and follows the router's stack by changing rows only behind
 * the part both lists share.
 */
#include "ui/core/shell/branch_stack_model.h"

QVariant BranchStackModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(pages_.size())) return {};
    const auto& p = pages_[size_t(index.row())];
    switch (role) {
    case KeyRole:
    case RouteKeyRole: return QString::number(p.key);
    case PageRole: return p.page;
    case LocationRole: return p.location;
    case ArgumentsRole: return p.arguments;
    case IsTopRole: return index.row() == int(pages_.size()) - 1;
    default: return {};
    }
}

QHash<int, QByteArray> BranchStackModel::roleNames() const {
    return {{KeyRole, "pageKey"}, {PageRole, "page"}, {LocationRole, "location"}, {ArgumentsRole, "arguments"}, {IsTopRole, "isTop"}, {RouteKeyRole, "routeKey"}};
}

// Going from keys 1, 2, 3 to 1, 2, 5, 6 keeps two rows, removes row 2 and inserts rows 2 and 3.
// Only keys are compared, so a kept row retains its old entry.
void BranchStackModel::sync(const std::vector<routing::PageEntry>& pages) {
    size_t keep = 0;
    while (keep < pages_.size() && keep < pages.size() && pages_[keep].key == pages[keep].key) ++keep;
    const int oldCount = count();
    if (keep < pages_.size()) {
        beginRemoveRows({}, int(keep), int(pages_.size()) - 1);
        pages_.resize(keep);
        endRemoveRows();
    }
    if (keep < pages.size()) {
        beginInsertRows({}, int(keep), int(pages.size()) - 1);
        pages_.insert(pages_.end(), pages.begin() + qsizetype(keep), pages.end());
        endInsertRows();
    }
    if (!pages_.empty()) {
        const QModelIndex first = index(0), last = index(int(pages_.size()) - 1);
        // A push or pop above a kept row changes whether it is the top one, which the insert and
        // remove signals don't tell.
        emit dataChanged(first, last, {IsTopRole});
    }
    if (count() != oldCount) emit countChanged();
}
