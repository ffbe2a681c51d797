/*
 * Checks, counts and cuts UTF-8 text through one helper that measures the character at the front,
 * so that all three agree on where a character ends.
 */
#include "records/utf8.h"

namespace velloran {

namespace {

// Length of the well-formed character at the start of `s`, 0 when broken.
size_t char_len(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    if (s.empty()) return 0;
    unsigned c = b(0);
    if (c < 0x80) return 1;
    size_t n;
    // Only the second byte's range depends on the first. E0 80 80 would be an overlong form, so E0
    // asks for A0 or more; F4 stops at 8F, the end of Unicode.
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before b(1) is read: a character cut off by the end counts as broken.
    if (s.size() < n) return 0;
    if (b(1) < lo || b(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        size_t n = char_len(bytes.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

size_t utf8_length(std::string_view text) {
    size_t count = 0, i = 0;
    while (i < text.size()) {
        size_t n = char_len(text.substr(i));
        // Steps at least one byte, or a broken one would hold the loop for ever.
        i += n ? n : 1;
        ++count;
    }
    return count;
}

std::string utf8_prefix(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t k = 0; k < count && i < text.size(); ++k) {
        size_t n = char_len(text.substr(i));
        i += n ? n : 1;
    }
    return std::string(text.substr(0, i));
}

}  // namespace velloran
