#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "base/rng.h"

using velloran::Rng;

TEST(Rng, SameSeedSameSequenceAndCopiedPositionContinues) {
    Rng a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.next_u32(), b.next_u32());
    Rng c = a;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.randi_range(-5, 9), c.randi_range(-5, 9));
    Rng d(43);
    EXPECT_NE(Rng(42).next_u32(), d.next_u32());
}

TEST(Rng, FixedFiguresRepeatOnEveryPlatform) {
    // Pinned: seeded games and pictures depend on these exact numbers.
    Rng r(1);
    EXPECT_EQ(r.next_u32(), 1412771199u);
    EXPECT_EQ(r.next_u32(), 1791099446u);
    EXPECT_EQ(r.randi_range(0, 99), 2);
}

TEST(Rng, RangesRepeatFixedFiguresOnEachWayOfDrawing) {
    // Pinned like the figures above, one case for each way a whole number is
    // drawn: a small span, a span whose draws are often rejected, a span wider
    // than 32 bits. The next raw draw shows how many draws each case used.
    struct Case {
        const char* name;
        int64_t lo, hi;
        int64_t first[6];
        uint32_t next;
    };
    const Case cases[] = {
        {"small span", -5, 5, {-2, 5, -1, 4, -4, 1}, 1215268356u},
        {"draws rejected", 0, 2999999999LL, {889505059, 2662090150, 1643835086, 848855140, 2919876272, 299129975}, 562491994u},
        {"just over 32 bits", 10, 4294967305LL, {4201302502, 3811196722, 2353405989, 1930523822, 3984462388, 428251164}, 562491994u},
        {"wide span", 0, int64_t(1) << 40,
         {927614296660, 1008826666903, 397487939411, 19105645854, 708342769791, 653253970965}, 562491994u},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Rng r(7);
        for (int64_t want : k.first) EXPECT_EQ(r.randi_range(k.lo, k.hi), want);
        EXPECT_EQ(r.next_u32(), k.next);
    }
}

TEST(Rng, RangesAreClosedAndCovered) {
    Rng r(7);
    bool seen[7] = {};
    for (int i = 0; i < 2000; ++i) {
        auto v = r.randi_range(3, 9);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 9);
        seen[v - 3] = true;
        double f = r.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        double g = r.randf_range(-2.0, 2.0);
        ASSERT_GE(g, -2.0);
        ASSERT_LE(g, 2.0);
    }
    for (bool s : seen) EXPECT_TRUE(s);
    EXPECT_EQ(r.randi_range(5, 5), 5);
    EXPECT_EQ(r.randi_range(5, 1), 5);
    EXPECT_EQ(r.index(0), 0);
}

TEST(Rng, RealRangeReachesBothEnds) {
    // Seeds whose first real draw is the largest there is (53 bits all set)
    // and the smallest (all clear): randf stays below 1, randf_range gives
    // exactly its two ends.
    const uint64_t LARGEST_FIRST = 7071630364392123149ull;
    const uint64_t SMALLEST_FIRST = 1246792096289864127ull;
    EXPECT_LT(Rng(LARGEST_FIRST).randf(), 1.0);
    EXPECT_GT(Rng(LARGEST_FIRST).randf(), 1.0 - 1e-15);
    EXPECT_EQ(Rng(SMALLEST_FIRST).randf(), 0.0);
    const std::pair<double, double> ranges[] = {{0.0, 1.0}, {-2.0, 2.0}, {0.1, 0.3}, {-0.05, 0.05}, {150, 360}};
    for (const auto& [lo, hi] : ranges) {
        EXPECT_EQ(Rng(LARGEST_FIRST).randf_range(lo, hi), hi) << lo << " to " << hi;
        EXPECT_EQ(Rng(SMALLEST_FIRST).randf_range(lo, hi), lo) << lo << " to " << hi;
        // The same draw as randf in between, so seeded pictures barely move.
        Rng a(3), b(3);
        EXPECT_NEAR(a.randf_range(lo, hi), lo + (hi - lo) * b.randf(), 1e-12);
    }
}
