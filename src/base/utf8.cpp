/*
 * Turns UTF-8 bytes into code points and back, with decode_at() reporting how far to step so that
 * a caller can walk a string.
 */
#include "base/utf8.h"

namespace velloran::utf8 {

char32_t decode_at(std::string_view s, size_t i, size_t& len) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    // Read unchecked: `i` must be below s.size().
    unsigned char b0 = byte(i);
    // Set before any check, so each malformed return moves the caller on by one byte.
    len = 1;
    if (b0 < 0x80) return b0;
    int more;
    char32_t c;
    // C0 and C1 could only begin overlong pairs, so two-byte forms need no minimum check later.
    if (b0 >= 0xC2 && b0 <= 0xDF) more = 1, c = b0 & 0x1F;
    else if (b0 >= 0xE0 && b0 <= 0xEF) more = 2, c = b0 & 0x0F;
    else if (b0 >= 0xF0 && b0 <= 0xF4) more = 3, c = b0 & 0x07;
    else return 0xFFFD;
    if (i + size_t(more) >= s.size()) return 0xFFFD;
    for (int k = 1; k <= more; ++k) {
        unsigned char b = byte(i + size_t(k));
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        // Six bits join per byte: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    if ((more == 2 && c < 0x800) || (more == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return 0xFFFD;
    len = size_t(more) + 1;
    return c;
}

void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC gives E2, then 82 and AC below.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace velloran::utf8
