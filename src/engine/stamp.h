#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace velloran {

// The stamp of a power card: a picture in a tint. The numbers are stored in
// game files (CardsBlock's `stamp` and `stamp_color`) and must not change.
// The stickers themselves are drawn by the look kit.
struct Stamp {
    enum Picture : int { STARTING = 0, STAR, BOLT, CROWN, SHIELD, HEART, FLAME, SKULL, GEM, MOON, EYE, SNOW, PAW };
    enum Tint : int {
        TINT_STARTING = 0,
        YELLOW,
        CYAN,
        PINK,
        GREEN,
        PURPLE,
        BLUE,
        RED,
        ORANGE,
    };
    static constexpr int PICTURE_COUNT = 12;  // 1..12
    static constexpr int TINT_COUNT = 8;      // 1..8

    // Entries 1 upward, in enumerator order (no entry for STARTING).
    static constexpr std::array<std::pair<int, const char*>, 12> PICTURE_NAMES{{
        {STAR, "Star"}, {BOLT, "Bolt"}, {CROWN, "Crown"}, {SHIELD, "Shield"}, {HEART, "Heart"}, {FLAME, "Flame"},
        {SKULL, "Skull"}, {GEM, "Gem"}, {MOON, "Moon"}, {EYE, "Eye"}, {SNOW, "Snowflake"}, {PAW, "Paw"},
    }};
    static constexpr std::array<std::pair<int, const char*>, 8> TINT_NAMES{{
        {YELLOW, "Yellow"}, {CYAN, "Cyan"}, {PINK, "Pink"}, {GREEN, "Green"},
        {PURPLE, "Purple"}, {BLUE, "Blue"}, {RED, "Red"}, {ORANGE, "Orange"},
    }};
    // RGB as 0xRRGGBB.
    static constexpr std::array<std::pair<int, uint32_t>, 8> COLORS{{
        {YELLOW, 0xffd23f}, {CYAN, 0x3ee8ff}, {PINK, 0xff4fb8}, {GREEN, 0x4ade5c},
        {PURPLE, 0xb45cff}, {BLUE, 0x4f8bff}, {RED, 0xff4d5e}, {ORANGE, 0xff8a3d},
    }};
    struct Own {
        Picture picture;
        Tint tint;
    };
    // By Power of CardsBlock: HOLD 0, TAKE 1, OUTRANK 2.
    static constexpr std::array<Own, 3> STARTING_STAMPS{{{SHIELD, CYAN}, {BOLT, YELLOW}, {CROWN, PURPLE}}};

    // "" for STARTING and numbers outside the enumeration.
    static std::string picture_name(int picture);
    static std::string tint_name(int tint);
    // 0 for a number without a colour.
    static uint32_t color_of(int tint);
    static bool has_picture(int p) { return p >= 1 && p <= PICTURE_COUNT; }
    static bool has_tint(int t) { return t >= 1 && t <= TINT_COUNT; }
    // The shown stamp of a stored pair under a power: each part falls back to
    // the power's own when STARTING or outside the enumeration.
    static Own resolve(int power, int stored_picture, int stored_tint);
};

}  // namespace velloran
