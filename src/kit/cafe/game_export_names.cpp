// The file-name rules of exporting: plain text work, no Qt.
#include <algorithm>
#include <filesystem>

#include "engine/text_util.h"
#include "kit/cafe/game_export.h"
#include "records/utf8.h"

namespace velloran {

namespace {

// Each of these characters becomes "_" in a proposed name. The slashes among them are what keep a
// game's name from adding folders.
constexpr std::string_view UNSAFE = ":/\\?*\"|%<>";
constexpr std::string_view CONTENT = "content://";

bool is_dot_or_blank(char c) { return c == '.' || c == ' '; }

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Never cuts a character in two.
std::string at_most_bytes(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    // text[end] is the first byte dropped. While it is a continuation byte the cut moves back to
    // that character's lead byte, so the whole character goes: a limit of 4 on "abc" and a
    // two-byte letter leaves "abc".
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string last_segment(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The names are kept in capitals because file_name compares them with an upper-cased head; a
// lower-case entry would never match.
const std::vector<std::string>& GameExport::RESERVED_NAMES() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"CON", "PRN", "AUX", "NUL"};
        for (int i = 1; i <= 9; ++i) {
            n.push_back("COM" + std::to_string(i));
            n.push_back("LPT" + std::to_string(i));
        }
        return n;
    }();
    return names;
}

const std::vector<std::string>& GameExport::FILTERS() {
    static const std::vector<std::string> filters{"*.vlgame;Velloran games", "*.json;JSON files"};
    return filters;
}

std::string GameExport::file_name(const std::string& game_name) {
    std::string name = text::trim(game_name);
    for (char& c : name) {
        auto u = static_cast<unsigned char>(c);
        // Control characters (NUL among them) have no place in a file name.
        if (UNSAFE.find(c) != std::string_view::npos || u < 0x20 || u == 0x7F) c = '_';
    }
    // Leading dots and blanks go before the length cut, so they use up none of the 80 characters.
    size_t start = 0;
    while (start < name.size() && is_dot_or_blank(name[start])) ++start;
    name.erase(0, start);
    // Characters are capped first, then bytes: 80 characters of four bytes are 320 bytes, cut to
    // 240, which is 60 characters. The dots and blanks at the end are dropped after this, since
    // the cut itself can leave one there.
    name = at_most_bytes(utf8_prefix(name, MOST_CHARACTERS), MOST_NAME_BYTES);
    while (!name.empty() && is_dot_or_blank(name.back())) name.pop_back();
    if (name.empty()) return std::string("Game.") + EXTENSION;
    // Windows takes a name as the device when the part before its first dot
    // is a device's name (blanks before the dot don't count): "con.tar" too.
    std::string head = name.substr(0, name.find('.'));
    while (!head.empty() && head.back() == ' ') head.pop_back();
    const auto& reserved = RESERVED_NAMES();
    // "con.tar" becomes "Game con.tar.vlgame". The five extra bytes still fit: 240 + 5 + 7 for the
    // extension is 252.
    if (std::find(reserved.begin(), reserved.end(), upper(head)) != reserved.end()) name = "Game " + name;
    return name + "." + EXTENSION;
}

std::string GameExport::save_path(const std::string& chosen) {
    if (chosen.starts_with(CONTENT)) return chosen;
    // Whatever extension the player typed stays, so "Hearts.json" is kept and "Hearts" becomes
    // "Hearts.vlgame".
    if (!std::filesystem::path(chosen).extension().empty()) return chosen;
    return chosen + "." + EXTENSION;
}

std::string GameExport::percent_decoded(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hex_digit(text[i + 1]), lo = hex_digit(text[i + 2]);
            // With a bad escape only the "%" is copied and the next character is looked at afresh,
            // so "%%41" gives "%A". Decoded output is not decoded again: "%2541" gives "%41".
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string GameExport::shown_name(const std::string& path) {
    if (path.starts_with(CONTENT)) {
        // Decoding comes before splitting, because the slashes and colons inside the name may be
        // written as escapes: "primary%3ADocs%2Fa.vlgame" gives "a.vlgame", and so does
        // "primary%3Aa.vlgame" through the colon.
        std::string seg = last_segment(percent_decoded(path));
        size_t colon = seg.find_last_of(':');
        if (colon != std::string::npos) seg = seg.substr(colon + 1);
        return last_segment(seg);
    }
    // A path ending in a slash has no last part, so the whole path is shown instead.
    std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? path : name;
}

}  // namespace velloran
