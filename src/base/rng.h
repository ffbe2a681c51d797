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

    uint32_t next_u32();
    // Uniform whole number in [lo, hi], both ends included; lo > hi gives lo.
    int64_t randi_range(int64_t lo, int64_t hi);
    // Uniform index in [0, n); n <= 0 gives 0.
    int64_t index(int64_t n) { return n <= 0 ? 0 : randi_range(0, n - 1); }
    // Uniform real in [0, 1).
    double randf();
    // Uniform real in [lo, hi].
    double randf_range(double lo, double hi);

    bool operator==(const Rng& o) const { return _state == o._state && _inc == o._inc; }

private:
    uint64_t _draw53();  // 53 random bits

    uint64_t _seed = 0;
    uint64_t _state = 0;
    uint64_t _inc = 0;
};

}  // namespace velloran
