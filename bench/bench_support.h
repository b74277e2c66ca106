#pragma once
// What the benchmark programs share: the time zone they measure in and the statistics they print.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace bench {

// Stamps are written in local time; measure in the zone the tests use, unless TZ was given.
inline void useBerlinTime() {
    if (!std::getenv("TZ")) setenv("TZ", "Europe/Berlin", 1);
    tzset();
}

using Steady = std::chrono::steady_clock;

inline double msSince(Steady::time_point t0, Steady::time_point t1) {
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

inline double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

inline double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

}  // namespace bench
