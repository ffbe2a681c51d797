#include "base/rng.h"

#include <random>

namespace velloran {

namespace {
constexpr uint64_t STREAM = 1442695040888963407ULL;
}  // namespace

Rng Rng::from_entropy() {
    std::random_device rd;
    uint64_t s = (uint64_t(rd()) << 32) ^ uint64_t(rd());
    return Rng(s);
}

void Rng::set_seed(uint64_t seed) {
    _seed = seed;
    _state = 0;
    _inc = STREAM | 1u;
    next_u32();
    _state += seed;
    next_u32();
}

uint64_t Rng::_redraw(uint64_t m, uint32_t s) {
    uint32_t threshold = uint32_t(-s) % s;
    while (uint32_t(m) < threshold) m = uint64_t(next_u32()) * s;
    return m;
}

int64_t Rng::_wide_range(int64_t lo, uint64_t span) {
    // Wide ranges: draw 64 bits and reject the biased tail.
    for (;;) {
        uint64_t hi_word = next_u32();
        uint64_t x = (hi_word << 32) | next_u32();
        if (span == 0) return lo + int64_t(x);
        uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
        if (x < limit) return lo + int64_t(x % span);
    }
}

uint64_t Rng::_draw53() {
    // Two statements: the order of draws must not depend on the compiler.
    uint64_t first = next_u32();
    uint64_t x = (first << 21) ^ (next_u32() >> 11);
    return x & ((1ULL << 53) - 1);
}

double Rng::randf() { return double(_draw53()) * (1.0 / 9007199254740992.0); }

double Rng::randf_range(double lo, double hi) {
    // Divided by the largest draw, not one past it, so both ends can come.
    double t = double(_draw53()) / 9007199254740991.0;
    return t >= 1.0 ? hi : lo + (hi - lo) * t;
}

}  // namespace velloran
