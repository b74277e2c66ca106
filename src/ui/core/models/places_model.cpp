/*
 * Derives the number of rows from count and keep, and adjusts the rows before the change signal
 * goes out.
 */
#include "ui/core/models/places_model.h"

#include <algorithm>

void PlacesModel::setCount(int count) {
    count = std::max(0, count);
    if (count == count_) return;
    count_ = count;
    updateRows();
    emit countChanged();
}

void PlacesModel::setKeep(bool keep) {
    if (keep == keep_) return;
    keep_ = keep;
    updateRows();
    emit keepChanged();
}

void PlacesModel::updateRows() {
    // With keep, a count going from 5 to 3 leaves 5 rows; clearing keep then removes rows 3 and 4.
    const int rows = keep_ ? std::max(rows_, count_) : count_;
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
}
