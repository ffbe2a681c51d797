#include "kit/pixel/pixel_shadow.h"

#include <charconv>

namespace velloran {

std::string PixelShadow::key() const {
    // to_chars ignores the locale, so keys read the same under every language.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, strength, std::chars_format::fixed, 2);
    return std::to_string(offset.x()) + "," + std::to_string(offset.y()) + " " + std::string(buf, end) + " " +
           std::to_string(blur);
}

}  // namespace velloran
