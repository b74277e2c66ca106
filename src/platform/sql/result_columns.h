#pragma once

// Internal: the column names shared by all rows of one result, with the per-table index cache.

#include "platform/sql/result_row.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <mutex>
#include <vector>

namespace sql::detail {

struct ResultColumns {
    struct CacheEntry {
        const TableInfo* table;
        QString prefix;
        std::vector<int> indices;
    };

    QStringList names;
    std::mutex cacheMutex;          // rows may be mapped on another thread than the one that read them
    std::deque<CacheEntry> cache;   // a deque keeps handed-out references valid
};

}  // namespace sql::detail
