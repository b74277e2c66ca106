#pragma once

// Small helpers of the fuzz targets (tests/fuzz/<name>_fuzz.cpp).

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// The input as text: UTF-8, invalid sequences replaced as the program's own readers do.
inline QString text(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A property that must hold for every input: its failure is a finding, as a crash is.
[[noreturn]] inline void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

inline void check(bool holds, const char* what, const QString& detail = {}) {
    if (!holds) fail(what, detail);
}

// Fixed zone and locale for every run, so a finding replays the same on every machine.
inline void fixEnvironment() {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
}

}  // namespace fuzz
