/*
 * Looks up the names and colours of stored stamp numbers by linear search and works out which
 * stamp a card shows.
 */
#include "engine/stamp.h"

namespace velloran {

std::string Stamp::picture_name(int p) {
    for (const auto& [n, name] : PICTURE_NAMES)
        if (n == p) return name;
    return "";
}

std::string Stamp::tint_name(int t) {
    for (const auto& [n, name] : TINT_NAMES)
        if (n == t) return name;
    return "";
}

uint32_t Stamp::color_of(int t) {
    for (const auto& [n, c] : COLORS)
        if (n == t) return c;
    return 0;
}

Stamp::Own Stamp::resolve(int power, int stored_picture, int stored_tint) {
    // A power outside 0..2 starts from entry 0; resolve(2, 0, 7) gives CROWN in RED.
    Own own = STARTING_STAMPS[(power >= 0 && power < 3) ? size_t(power) : 0];
    if (has_picture(stored_picture)) own.picture = Picture(stored_picture);
    if (has_tint(stored_tint)) own.tint = Tint(stored_tint);
    return own;
}

}  // namespace velloran
