#pragma once
#include <cstdint>

namespace velloran {

// Seeded generator (PCG32, XSH-RR) with our own mapping to whole numbers and
// reals, so seeded games and pictures repeat on every platform and compiler.
// The whole state is two words: copying the object copies its position.
class Rng {
public:
    Rng() : Rng(0) {}
    explicit Rng(uint64_t seed) { set_seed(seed); }

    // Seeds from the platform's entropy (games at the table).
    static Rng from_entropy();

    void set_seed(uint64_t seed);
    uint64_t seed() const { return _seed; }

    uint32_t next_u32() {
        uint64_t old = _state;
        _state = old * MULT + _inc;
        uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = uint32_t(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    // Uniform whole number in [lo, hi], both ends included; lo > hi gives lo.
    // Spans that fit 32 bits take Lemire's multiply-and-reject: unbiased, one
    // draw in the common case (worked out here, as shuffling asks it per card).
    int64_t randi_range(int64_t lo, int64_t hi) {
        if (hi <= lo) return lo;
        uint64_t span = uint64_t(hi - lo) + 1;  // 0 means the whole 64-bit range
        if (span > 0xFFFFFFFFull) return _wide_range(lo, span);
        uint32_t s = uint32_t(span);
        uint64_t m = uint64_t(next_u32()) * s;
        if (uint32_t(m) < s) m = _redraw(m, s);
        return lo + int64_t(m >> 32);
    }
    // Uniform index in [0, n); n <= 0 gives 0.
    int64_t index(int64_t n) { return n <= 0 ? 0 : randi_range(0, n - 1); }
    // Uniform real in [0, 1).
    double randf();
    // Uniform real in [lo, hi].
    double randf_range(double lo, double hi);

    bool operator==(const Rng& o) const { return _state == o._state && _inc == o._inc; }

private:
    static constexpr uint64_t MULT = 6364136223846793005ULL;
    uint64_t _draw53();  // 53 random bits
    // The rejection step of a 32-bit span: draws again while `m` falls in the biased part.
    uint64_t _redraw(uint64_t m, uint32_t s);
    int64_t _wide_range(int64_t lo, uint64_t span);

    uint64_t _seed = 0;
    uint64_t _state = 0;
    uint64_t _inc = 0;
};

}  // namespace velloran
