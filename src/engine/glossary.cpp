/*
 * Turns a ruleset into a list of glossary words with explanations, and links the first mention of
 * each word in rich text. The list holds the zone names in use and two fixed words; explaining a
 * key and marking paragraphs both start from it, so they agree on keys. Mentions are found by a
 * small pattern matcher that works on decoded characters but reports byte offsets, so its matches
 * can be cut straight out of the UTF-8 text. Compiled patterns are kept in one table behind a
 * lock.
 */
#include "engine/glossary.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "base/utf8.h"
#include "engine/blocks/zone_blocks.h"
#include "engine/rule_enums.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"

namespace velloran {

// ---- WordPattern

namespace {

// Both ends belong to the range. The table below must stay sorted and free of overlaps, because
// in_ranges searches it by halving.
struct Range {
    char32_t lo, hi;
};

// Letters, digits and combining marks outside ASCII, by block (close to the
// Unicode L, N and Mn categories; punctuation and symbols left out).
constexpr Range WORD_RANGES[] = {
    {0xAA, 0xAA},       {0xB2, 0xB3},       {0xB5, 0xB5},       {0xB9, 0xBA},       {0xBC, 0xBE},
    {0xC0, 0xD6},       {0xD8, 0xF6},       {0xF8, 0x2C1},      {0x2C6, 0x2D1},     {0x2E0, 0x2E4},
    {0x2EC, 0x2EC},     {0x2EE, 0x2EE},     {0x300, 0x374},     {0x376, 0x377},     {0x37A, 0x37D},
    {0x37F, 0x37F},     {0x386, 0x386},     {0x388, 0x3F5},     {0x3F7, 0x481},     {0x483, 0x52F},
    {0x531, 0x556},     {0x559, 0x559},     {0x560, 0x588},     {0x591, 0x5BD},     {0x5BF, 0x5BF},
    {0x5C1, 0x5C2},     {0x5C4, 0x5C5},     {0x5C7, 0x5C7},     {0x5D0, 0x5EA},     {0x5EF, 0x5F2},
    {0x610, 0x61A},     {0x620, 0x669},     {0x66E, 0x6D3},     {0x6D5, 0x6DC},     {0x6DF, 0x6E8},
    {0x6EA, 0x6FC},     {0x6FF, 0x6FF},     {0x710, 0x74A},     {0x780, 0x7B1},     {0x900, 0x963},
    {0x966, 0x96F},     {0x971, 0xDFF},     {0xE01, 0xE3A},     {0xE40, 0xE4E},     {0xE50, 0xE59},
    {0xE81, 0xEDF},     {0xF00, 0xF00},     {0xF18, 0xF19},     {0xF20, 0xF33},     {0xF40, 0xFBC},
    {0x1000, 0x1049},   {0x1050, 0x109D},   {0x10A0, 0x10FA},   {0x10FC, 0x1248},   {0x1250, 0x135A},
    {0x1380, 0x138F},   {0x13A0, 0x13FD},   {0x1401, 0x166C},   {0x166F, 0x167F},   {0x1681, 0x169A},
    {0x16A0, 0x16EA},   {0x1780, 0x17D3},   {0x17E0, 0x17E9},   {0x1820, 0x1878},   {0x1E00, 0x1FBC},
    {0x1FBE, 0x1FBE},   {0x1FC2, 0x1FCC},   {0x1FD0, 0x1FDB},   {0x1FE0, 0x1FEC},   {0x1FF2, 0x1FFC},
    {0x2070, 0x2071},   {0x2074, 0x2079},   {0x207F, 0x2089},   {0x2090, 0x209C},   {0x20D0, 0x20F0},
    {0x2102, 0x2102},   {0x2107, 0x2107},   {0x210A, 0x2113},   {0x2115, 0x2115},   {0x2119, 0x211D},
    {0x2124, 0x2124},   {0x2126, 0x2126},   {0x2128, 0x2128},   {0x212A, 0x212D},   {0x212F, 0x2139},
    {0x2160, 0x2188},   {0x2C00, 0x2CE4},   {0x2CEB, 0x2CF3},   {0x2D00, 0x2D6F},   {0x2D80, 0x2DFF},
    {0x3005, 0x3007},   {0x3021, 0x302F},   {0x3031, 0x3035},   {0x3038, 0x303C},   {0x3041, 0x309A},
    {0x309D, 0x309F},   {0x30A1, 0x30FA},   {0x30FC, 0x30FF},   {0x3105, 0x312F},   {0x3131, 0x318E},
    {0x31A0, 0x31BF},   {0x31F0, 0x31FF},   {0x3400, 0x4DBF},   {0x4E00, 0xA48C},   {0xA4D0, 0xA4FD},
    {0xA500, 0xA60C},   {0xA610, 0xA62B},   {0xA640, 0xA6F1},   {0xA717, 0xA71F},   {0xA722, 0xA788},
    {0xA78B, 0xA827},   {0xA840, 0xA873},   {0xA880, 0xA8C5},   {0xA8D0, 0xA8D9},   {0xA8E0, 0xA8F7},
    {0xA900, 0xA92D},   {0xA930, 0xA953},   {0xA960, 0xA97C},   {0xA980, 0xA9C0},   {0xA9CF, 0xA9D9},
    {0xAA00, 0xAA59},   {0xAC00, 0xD7A3},   {0xD7B0, 0xD7FB},   {0xF900, 0xFAFF},   {0xFB00, 0xFB28},
    {0xFB2A, 0xFBB1},   {0xFBD3, 0xFD3D},   {0xFD50, 0xFDC7},   {0xFDF0, 0xFDFB},   {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},   {0xFE70, 0xFEFC},   {0xFF10, 0xFF19},   {0xFF21, 0xFF3A},   {0xFF41, 0xFF5A},
    {0xFF66, 0xFFDC},   {0x10000, 0x100FA}, {0x10280, 0x1031F}, {0x10330, 0x1034A}, {0x10400, 0x1049D},
    {0x104A0, 0x104A9}, {0x1D400, 0x1D7FF}, {0x20000, 0x323AF},
};

// The candidates are the entries from `lo` up to but not including `hi`. For 0xB4, entries
// starting above it are cut off by `hi` and {0xB2, 0xB3} by `lo`, until the two meet and the
// answer is false.
bool in_ranges(char32_t c) {
    size_t lo = 0, hi = std::size(WORD_RANGES);
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (c < WORD_RANGES[mid].lo) hi = mid;
        else if (c > WORD_RANGES[mid].hi) lo = mid + 1;
        else return true;
    }
    return false;
}

// ASCII only, so \d is narrower than \w: the Arabic digit 0x660 is a word character through the
// table but not a digit here.
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_space(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

// ASCII has to be settled here, since the table starts at 0xAA and would deny every plain letter.
bool WordPattern::is_word_char(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_';
    return in_ranges(c);
}

char32_t WordPattern::fold(char32_t c) { return text::fold_case(c); }

// `offsets` gets one entry more than `chars`, the text's length, so that a match ending at the
// very end still has a byte offset. A two-byte letter followed by "!" gives two chars and the
// offsets 0, 2, 3.
WordPattern::Decoded WordPattern::decode(std::string_view text) {
    Decoded d;
    d.chars.reserve(text.size());
    d.offsets.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size();) {
        size_t len;
        d.chars.push_back(utf8::decode_at(text, i, len));
        d.offsets.push_back(i);
        i += len;
    }
    d.offsets.push_back(text.size());
    return d;
}

// Makes one atom of each character or escape, so "(?i)\btrump\b" becomes an edge, five characters
// and an edge. Groups, sets, repeats and alternatives are not supported: they leave the pattern
// invalid and without atoms, and an invalid pattern finds nothing. The case prefix counts only at
// the very start; anywhere else its "(" makes the pattern invalid.
WordPattern::WordPattern(std::string_view pattern) {
    std::string_view p = pattern;
    if (p.substr(0, 4) == "(?i)") {
        _ignore_case = true;
        p.remove_prefix(4);
    }
    Decoded d = decode(p);
    for (size_t i = 0; i < d.chars.size(); ++i) {
        char32_t c = d.chars[i];
        switch (c) {
            case '.': _atoms.push_back({Op::ANY}); continue;
            case '^': _atoms.push_back({Op::START}); continue;
            case '$': _atoms.push_back({Op::END}); continue;
            case '(': case ')': case '[': case ']': case '{': case '}': case '*': case '+': case '?': case '|':
                _valid = false;
                _atoms.clear();
                return;
            case '\\': break;
            // Folded once here; matches_at folds the text's side, and both must use the same fold
            // to meet.
            default: _atoms.push_back({Op::CHAR, _ignore_case ? fold(c) : c}); continue;
        }
        // Steps onto the escaped character; a backslash that ends the pattern has none and makes
        // it invalid.
        if (++i >= d.chars.size()) {
            _valid = false;
            _atoms.clear();
            return;
        }
        char32_t e = d.chars[i];
        switch (e) {
            case 'b': _atoms.push_back({Op::WORD_EDGE}); break;
            case 'B': _atoms.push_back({Op::NOT_WORD_EDGE}); break;
            case 'w': _atoms.push_back({Op::WORD}); break;
            case 'W': _atoms.push_back({Op::NOT_WORD}); break;
            case 'd': _atoms.push_back({Op::DIGIT}); break;
            case 'D': _atoms.push_back({Op::NOT_DIGIT}); break;
            case 's': _atoms.push_back({Op::SPACE}); break;
            case 'S': _atoms.push_back({Op::NOT_SPACE}); break;
            case 'n': _atoms.push_back({Op::CHAR, '\n'}); break;
            case 't': _atoms.push_back({Op::CHAR, '\t'}); break;
            default:
                // Only punctuation may be escaped; other escapes mean things this matcher lacks.
                if (e < 0x80 && (is_word_char(e) || e == ' ')) {
                    _valid = false;
                    _atoms.clear();
                    return;
                }
                _atoms.push_back({Op::CHAR, e});
        }
    }
}

// Tries the pattern at exactly one place. Each atom takes one character or none, so there is a
// single way to match and no need to go back. `i` and `end` are indexes into `chars`, not bytes,
// and `end` is written only on success.
bool WordPattern::matches_at(const Decoded& d, size_t i, size_t& end) const {
    const size_t n = d.chars.size();
    for (const Atom& a : _atoms) {
        switch (a.op) {
            case Op::WORD_EDGE:
            case Op::NOT_WORD_EDGE: {
                bool before = i > 0 && is_word_char(d.chars[i - 1]);
                bool after = i < n && is_word_char(d.chars[i]);
                // The left side tells whether an edge is here, the right side whether one is
                // wanted. In "trumps", after the "p", both neighbours are word characters, so
                // there is no edge and \btrump\b fails.
                if ((before != after) != (a.op == Op::WORD_EDGE)) return false;
                continue;
            }
            case Op::START:
                if (i != 0) return false;
                continue;
            case Op::END:
                if (i != n) return false;
                continue;
            default: break;
        }
        // This comes after the atoms that take no character, as those may still hold at the end of
        // the text.
        if (i >= n) return false;
        char32_t c = d.chars[i];
        bool ok;
        switch (a.op) {
            case Op::CHAR: ok = (_ignore_case ? fold(c) : c) == a.c; break;
            case Op::ANY: ok = c != '\n'; break;
            case Op::WORD: ok = is_word_char(c); break;
            case Op::NOT_WORD: ok = !is_word_char(c); break;
            case Op::DIGIT: ok = is_digit(c); break;
            case Op::NOT_DIGIT: ok = !is_digit(c); break;
            case Op::SPACE: ok = is_space(c); break;
            case Op::NOT_SPACE: ok = !is_space(c); break;
            default: ok = false;
        }
        if (!ok) return false;
        ++i;
    }
    end = i;
    return true;
}

std::optional<WordPattern::Match> WordPattern::find(std::string_view text, size_t from) const {
    if (!_valid || from > text.size()) return std::nullopt;
    Decoded d = decode(text);
    // `from` is a byte offset; one that falls inside a character moves up to the next. With
    // offsets 0, 2, 3 a `from` of 1 starts at character 1. The whole text is decoded, not just the
    // rest, so that \b and ^ see what stands before `from`.
    size_t i = size_t(std::lower_bound(d.offsets.begin(), d.offsets.end(), from) - d.offsets.begin());
    for (; i <= d.chars.size(); ++i) {
        size_t end;
        if (matches_at(d, i, end)) return Match{d.offsets[i], d.offsets[end]};
    }
    return std::nullopt;
}

// Gives matches from left to right without overlap: "aa" in "aaa" is found once, at bytes 0 to 2.
// The loop also tries the place after the last character, where an empty match can hold: \b in
// "go" gives 0 to 0 and 2 to 2.
std::vector<WordPattern::Match> WordPattern::find_all(std::string_view text) const {
    std::vector<Match> out;
    if (!_valid) return out;
    Decoded d = decode(text);
    for (size_t i = 0; i <= d.chars.size();) {
        size_t end;
        if (matches_at(d, i, end)) {
            out.push_back({d.offsets[i], d.offsets[end]});
            i = end > i ? end : i + 1;  // an empty match moves on by one character
        } else {
            ++i;
        }
    }
    return out;
}

// ---- Glossary

namespace {

struct FixedWord {
    const char* key;
    const char* name;
    const char* pattern;
};
// Without (?i) this matches the lower-case phrase only, while the trump pattern below takes either
// case.
constexpr FixedWord FOLLOW_SUIT_WORD{"follow_suit", "Follow suit", "\\bfollow suit\\b"};
constexpr FixedWord TRUMP_WORD{"trump", "Trump", "(?i)\\btrump\\b"};

// Bytes of longer UTF-8 characters are left as they are. Zone keys are made with this in words_for
// and compared with it in name_of, so both must keep using the same function.
std::string lower_ascii(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return s;
}

// The ending depends on the high-low block: while it is absent or unfinished, the text leaves the
// choice between trumps to Winning A Trick. `low` stays false then, so the example card is called
// "higher".
std::string trump_text(const Ruleset& rules) {
    const RuleBlock* high_low = rules.find_block("HighLowBlock");
    bool finished = high_low && high_low->is_finished();
    bool low = false;
    if (finished)
        if (auto v = high_low->get("low_cards_win"); v && std::holds_alternative<bool>(*v)) low = std::get<bool>(*v);
    const char* between = !finished ? "the rest of Winning A Trick decides between them"
                          : low     ? "the lowest trump wins"
                                    : "the highest trump wins";
    return text::format(
        "One suit beats all the others. A trump card wins the trick over any card of another suit, even a %s one. If "
        "more than one trump is played, %s.",
        low ? "lower" : "higher", between);
}

// Gathers what the finished blocks and their modifiers say about the zone, in block order, each
// sentence once. Zone blocks are passed over in that search, and this zone's own sentence is asked
// for separately to go first.
std::string zone_text(const Ruleset& rules, const RuleBlock& zone_block, int zone, const std::string& name) {
    std::vector<std::string> meanings;
    for (const auto& top : rules.all_blocks()) {
        if (top->class_name() == "ZoneBlock") continue;
        std::vector<const RuleBlock*> chain{top.get()};
        for (const Modifier* m : top->all_modifiers()) chain.push_back(m);
        for (const RuleBlock* b : chain) {
            if (!b->is_finished()) continue;
            std::string m = b->pile_meaning(rules, zone, name);
            if (!m.empty() && std::find(meanings.begin(), meanings.end(), m) == meanings.end())
                meanings.push_back(std::move(m));
        }
    }
    // Tested before the zone's own sentence is added: a zone that no other block speaks of counts
    // as unused, whatever its own block would say.
    if (meanings.empty()) return text::format(ZoneBlock::UNUSED, name.c_str());
    std::vector<std::string> parts;
    std::string own = zone_block.pile_meaning(rules, zone, name);
    if (!own.empty()) parts.push_back(std::move(own));
    for (auto& m : meanings) parts.push_back(std::move(m));
    parts.push_back(ZoneBlock::EMPTIES);
    return text::join(parts, " ");
}

// Inside a tag ("[" after the last "]") or a link ("[url" after the last "[/url]").
bool inside_markup(std::string_view before) {
    // For "[url=a]x" the last "]" follows the last "[", so no tag is open, but no "[/url]" follows
    // the "[url", so the place is inside a link. Once "[/url]" is added, both tests say no.
    size_t open = before.rfind('[');
    size_t close = before.rfind(']');
    if (open != std::string_view::npos && (close == std::string_view::npos || open > close)) return true;
    size_t link = before.rfind("[url");
    size_t link_end = before.rfind("[/url]");
    return link != std::string_view::npos && (link_end == std::string_view::npos || link > link_end);
}

}  // namespace

// The order matters to mark, which links words in this order: zone names come before the fixed
// words and so get first claim on shared text.
std::vector<GlossaryWord> Glossary::words_for(const Ruleset& rules) {
    std::vector<GlossaryWord> words;
    for (const RuleBlock* z : rules.zones()) {
        int zone = z->get_int("zone", -1);
        std::string name = zone_display_name(zone);
        if (name.empty()) continue;
        // When two zone blocks share a name, the first one supplies the word and its text.
        if (std::any_of(words.begin(), words.end(), [&](const GlossaryWord& w) { return w.name == name; })) continue;
        // The name becomes part of the pattern unescaped and without (?i), so it is matched in its
        // exact case, and a character such as "(" in it would make the pattern invalid.
        words.push_back({lower_ascii(name), name, "\\b" + name + "\\b", zone_text(rules, *z, zone, name)});
    }
    words.push_back({FOLLOW_SUIT_WORD.key, FOLLOW_SUIT_WORD.name, FOLLOW_SUIT_WORD.pattern, FOLLOW_SUIT});
    words.push_back({TRUMP_WORD.key, TRUMP_WORD.name, TRUMP_WORD.pattern, trump_text(rules)});
    return words;
}

// Needs no ruleset, so it also names zones that the current rules do not use; an unknown key gives
// an empty string.
std::string Glossary::name_of(const std::string& key) {
    for (const auto& w : {FOLLOW_SUIT_WORD, TRUMP_WORD})
        if (key == w.key) return w.name;
    for (const char* n : ZONE_NAMES)
        if (lower_ascii(n) == key) return n;
    return "";
}

// A target equal to LINK alone gives an empty key, not nullopt.
std::optional<std::string> Glossary::key_of(const std::string& target) {
    std::string_view link = LINK;
    if (target.compare(0, link.size(), link) != 0) return std::nullopt;
    return target.substr(link.size());
}

// Builds the whole list on each call. A key that these rules do not yield gives an empty string,
// even where name_of knows it.
std::string Glossary::explain(const std::string& key, const Ruleset& rules) {
    for (const auto& w : words_for(rules))
        if (w.key == key) return w.text;
    return "";
}

// Links each word at most once over all paragraphs, changing them in place, and returns the
// section where each linked word was found. Words without a usable mention are left out of the
// result.
std::map<std::string, int> Glossary::mark(Paragraphs& paragraphs, const Ruleset& rules, uint32_t color) {
    std::map<std::string, int> linked;
    // Only the low 24 bits are kept, padded to six digits: 0xFF00AA11 becomes "00aa11".
    const std::string hex = text::format("%06x", unsigned(color & 0xFFFFFFu));
    for (const auto& word : words_for(rules)) {
        const WordPattern& pattern = compiled(word.pattern);
        for (auto& [section, rich] : paragraphs) {
            std::optional<WordPattern::Match> hit;
            // Searches the text as earlier words left it, so matches inside their new tags and
            // links must be skipped; replacing one would break the markup around it.
            for (const auto& m : pattern.find_all(rich))
                if (!inside_markup(std::string_view(rich).substr(0, m.start))) {
                    hit = m;
                    break;
                }
            if (!hit) continue;
            // Copied before the replacement, since the offsets hold only for the old text. The
            // mention keeps its own spelling: "Trump" stays capitalised while its link carries the
            // key "trump".
            std::string found = rich.substr(hit->start, hit->end - hit->start);
            rich.replace(hit->start, hit->end - hit->start,
                         text::format("[url=%s%s]%s[/url][color=#%s]%s[/color]", LINK, word.key.c_str(), found.c_str(),
                                      hex.c_str(), MARK));
            linked[word.key] = section;
            break;
        }
    }
    return linked;
}

// The lock covers only the lookup and the making of a pattern; the reference is used after it is
// released. That holds because entries are never removed or replaced, and each pattern has its own
// allocation that does not move as the table grows.
const WordPattern& Glossary::compiled(const std::string& pattern) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<WordPattern>> table;
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = table[pattern];
    if (!slot) slot = std::make_unique<WordPattern>(pattern);
    return *slot;
}

}  // namespace velloran
