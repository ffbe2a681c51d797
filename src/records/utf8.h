#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace velloran {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);
// Characters (code points) in a text; a byte that can't start a character
// counts as one, so broken text is never undercounted.
size_t utf8_length(std::string_view text);
// The first `count` characters of a text (never cuts a character in two).
std::string utf8_prefix(std::string_view text, size_t count);

}  // namespace velloran
