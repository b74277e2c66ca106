#pragma once
// Year-plan topics on a school year whose week 1 starts on Monday, 15 September 2025.

#include "domain/models/year_plan.h"

inline DateTime week(int n) { return DateTime::utcMidnight(2025, 9, 15).addDays(7 * (n - 1)); }

inline YearTopic topic(const char* id, int from, int to, int sortIndex = 0) {
    YearTopic t;
    t.id = QString::fromUtf8(id);
    t.fachId = QStringLiteral("m");
    t.from = week(from);
    t.to = week(to);
    t.sortIndex = sortIndex;
    return t;
}
