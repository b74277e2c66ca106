#include "ui/core/models/places_model.h"

#include <algorithm>

void PlacesModel::setCount(int count) {
    count = std::max(0, count);
    if (count == count_) return;
    if (count > count_) {
        beginInsertRows({}, count_, count - 1);
        count_ = count;
        endInsertRows();
    } else {
        beginRemoveRows({}, count, count_ - 1);
        count_ = count;
        endRemoveRows();
    }
    emit countChanged();
}
