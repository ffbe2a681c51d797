#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velloran {

class Ruleset;

// A small regular-expression matcher for UTF-8 text, enough for the words
// the rulebook links: literal characters, `\b` and `\B` word boundaries,
// `.`, the classes `\w \W \d \D \s \S`, escaped punctuation, anchors `^` and
// `$`, and a leading inline flag `(?i)` for case-insensitive matching.
// Word characters are letters and digits of any script and "_", so a
// boundary never falls between "trump" and a following "é". Positions are
// byte offsets. A pattern using anything else (groups, classes in brackets,
// repeats) does not compile and finds nothing.
class WordPattern {
public:
    struct Match {
        size_t start = 0;  // byte offsets into the searched text
        size_t end = 0;
        bool operator==(const Match&) const = default;
    };

    explicit WordPattern(std::string_view pattern);

    bool is_valid() const { return _valid; }
    bool ignores_case() const { return _ignore_case; }
    // The leftmost match at or after byte `from`.
    std::optional<Match> find(std::string_view text, size_t from = 0) const;
    // Every match from the start, left to right, not overlapping.
    std::vector<Match> find_all(std::string_view text) const;

    static bool is_word_char(char32_t c);
    // Simple case folding (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic).
    static char32_t fold(char32_t c);

private:
    enum class Op : uint8_t { CHAR, ANY, WORD_EDGE, NOT_WORD_EDGE, WORD, NOT_WORD, DIGIT, NOT_DIGIT, SPACE, NOT_SPACE,
                              START, END };
    struct Atom {
        Op op;
        char32_t c = 0;
    };
    struct Decoded {
        std::vector<char32_t> chars;
        std::vector<size_t> offsets;  // byte offset of each char, plus the end
    };
    static Decoded decode(std::string_view text);
    bool matches_at(const Decoded& d, size_t i, size_t& end) const;

    std::vector<Atom> _atoms;
    bool _ignore_case = false;
    bool _valid = true;
};

// One word of the rulebook's glossary for a ruleset.
struct GlossaryWord {
    std::string key;      // zone name in lower case, "follow_suit" or "trump"
    std::string name;     // the word as a title
    std::string pattern;  // finds the word in rulebook text
    std::string text;     // its explanation for this ruleset
};

// Words of the rulebook whose meaning depends on the rules: each zone's pile,
// following suit and trump. Marks their first mention as a link and explains
// them for the ruleset at hand.
class Glossary {
public:
    static constexpr const char* MARK = "✱";
    static constexpr const char* LINK = "word:";
    static constexpr const char* FOLLOW_SUIT =
        "Play a card of the suit that was led (the suit of the trick's first card) if you have one. Only when you "
        "have none of that suit can you play something else.";

    // Section to its rich text, in the order shown.
    using Paragraphs = std::vector<std::pair<int, std::string>>;

    // Zone words in the order of the ruleset's zones, then "follow_suit", then "trump".
    static std::vector<GlossaryWord> words_for(const Ruleset& rules);
    static std::string name_of(const std::string& key);
    // The key of a link target; "" for LINK alone; none for another target.
    static std::optional<std::string> key_of(const std::string& target);
    static std::string explain(const std::string& key, const Ruleset& rules);
    // Links the first mention of every word outside markup, in place; returns
    // each linked key with the section of its paragraph. `color` is 0xRRGGBB.
    static std::map<std::string, int> mark(Paragraphs& paragraphs, const Ruleset& rules, uint32_t color);
    // The compiled pattern, made on first use and kept for the run.
    static const WordPattern& compiled(const std::string& pattern);
};

}  // namespace velloran
