#pragma once

#include "domain/bundesland.h"

#include <span>

// One row of the bundled school-holiday CSV, as generated into C++ at build time.
struct SchoolHolidayDataRow {
    Bundesland::Value state;
    const char* start;  // "YYYY-MM-DD"
    const char* end;    // inclusive
    const char8_t* name;
};

// All rows in file order (per state chronological).
std::span<const SchoolHolidayDataRow> schoolHolidayData();
