/*
 * Makes GoogleTest show a WeekRef as readable text in failure messages.
 */
#pragma once

#include "domain/year_plan_exchange.h"

#include <ostream>

inline void PrintTo(const WeekRef& w, std::ostream* os) { *os << w.text().toStdString(); }
