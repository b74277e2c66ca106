#pragma once

#include <QtGlobal>

#include <bit>

// Deterministic generator for the hand-drawn marks: one seed gives one sequence on every run, platform,
// screen and print. SplitMix64; nextInt takes the top bits, so it only serves powers of two.
class SeededRandom {
public:
    explicit SeededRandom(qint64 seed) : state_(quint64(seed)) {}

    // Uniform in 0 .. n - 1; n must be a power of two between 1 and 2^32.
    quint64 nextInt(quint64 n) {
        Q_ASSERT(n > 0 && n <= (quint64(1) << 32) && (n & (n - 1)) == 0);
        const int bits = std::countr_zero(n);
        const quint64 r = next();
        return bits == 0 ? 0 : r >> (64 - bits);
    }

    // Uniform in [0, 1) from two integer draws: a below 2^26, then b below 2^27.
    double nextUniform() {
        const quint64 a = nextInt(quint64(1) << 26);
        const quint64 b = nextInt(quint64(1) << 27);
        return double((a << 27) + b) / double(quint64(1) << 53);
    }

private:
    quint64 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    quint64 state_;
};
