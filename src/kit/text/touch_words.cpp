#include "kit/text/touch_words.h"

#include <cstring>

#include "kit/services/touch.h"

namespace velloran {

namespace {

// Word characters as a word boundary sees them: letters, digits and the
// underscore; any byte of a multi-byte UTF-8 character counts as a letter.
bool word_char(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

}  // namespace

std::string TouchWords::tapped(const std::string& text) {
    static const char* const ENDINGS[] = {"ing", "ed", "s", ""};
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        bool at_start = i == 0 || !word_char(static_cast<unsigned char>(text[i - 1]));
        if (at_start && (text[i] == 'c' || text[i] == 'C') && text.compare(i + 1, 4, "lick") == 0) {
            size_t stem_end = i + 5;
            for (const char* ending : ENDINGS) {
                size_t n = std::strlen(ending);
                if (text.compare(stem_end, n, ending) != 0) continue;
                size_t end = stem_end + n;
                if (end < text.size() && word_char(static_cast<unsigned char>(text[end]))) continue;
                out += text[i] == 'C' ? "Tap" : "tap";
                // The tap forms double the p before ed and ing.
                if (n > 1) out += 'p';
                out += ending;
                i = end;
                goto next;
            }
        }
        out += text[i++];
    next:;
    }
    return out;
}

std::string TouchWords::say(const std::string& text) { return Touch::by_touch() ? tapped(text) : text; }

}  // namespace velloran
