#pragma once

#include "platform/time/date_time.h"

#include <QString>

#include <optional>

// "2024/2025" for any day from 1 August 2024 to 31 July 2025.
QString schoolYearOf(const DateTime& date);
// The leading four digits of a (loosely written) school-year label: 2024 for " 2024/25"; none for "24/25".
std::optional<int> startYearOf(const QString& label);
