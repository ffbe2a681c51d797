#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace velloran::text {

// printf-style formatting into a std::string (no std::format on g++ 12).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string join(const std::vector<std::string>& parts, std::string_view sep);
// Replaces every occurrence of `from` (non-empty) in `s` by `to`.
std::string replace_all(std::string s, std::string_view from, std::string_view to);
// First letter in upper case, for the letters `fold_case` knows; a first
// character without an upper-case form (a digit, ß, a symbol) stays.
std::string capitalize_first(std::string s);
// Simple case folding (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic).
char32_t fold_case(char32_t c);
// The upper-case letter of a lower-case one of those scripts; else `c` itself.
char32_t upper_case(char32_t c);
bool contains(std::string_view s, std::string_view part);
// "%d card%s" style: "1 card", "2 cards"; `also_minus_one` treats -1 as singular.
std::string counted(int n, const char* word, bool also_minus_one = false);
// Trims ASCII blanks at both ends.
std::string trim(std::string_view s);

}  // namespace velloran::text
