#pragma once
// Reading and writing UTF-8 one code point at a time.
#include <string>
#include <string_view>

namespace velloran::utf8 {

// The code point at byte `i` of `s` and its length in bytes; malformed input
// (overlong forms, surrogates, cut-off sequences) reads as U+FFFD, one byte long.
char32_t decode_at(std::string_view s, size_t i, size_t& len);
// Appends `c` in UTF-8.
void append(std::string& out, char32_t c);

}  // namespace velloran::utf8
