// Every sentence the block catalogue can make, with each blank at the values
// its picker offers, read as a player reads the rulebook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/block_catalog.h"
#include "engine/blocks/winning_blocks.h"
#include "engine/rule_block.h"
#include "engine/rule_enums.h"

using namespace velloran;

namespace {

using Cards = std::vector<std::string>;

// The first, a middle and the last value the editor's picker offers for a
// blank; for suits the standard deck's and the number deck's; for a cards
// blank the kinds of picks that read differently.
std::vector<SettingValue> picker_values(const BlankSpec& b) {
    switch (b.type) {
        case BlankType::NUMBER:
        case BlankType::RANK: {
            // A step below 1 counts as 1, so the division can't be by zero. With min 5, max 60 and
            // step 5 there are 11 steps, which gives 5, 30 and 60. The last value is counted up
            // from min, so when max is off the grid it stops at the last step below it.
            int step = std::max(1, b.step);
            int steps = (b.max - b.min) / step;
            return {b.min, b.min + step * (steps / 2), b.min + step * steps};
        }
        case BlankType::SUIT: return {Card::CLUBS, Card::HEARTS, Card::SPADES, Card::RED, Card::GREEN};
        case BlankType::CHOICE: {
            std::vector<SettingValue> out;
            // Without this return, size() - 1 would wrap round to a huge index. Two options give
            // indexes 0, 1 and 1; a repeated value only means the same sentence is checked again.
            if (b.options.empty()) return out;
            for (size_t i : {size_t(0), b.options.size() / 2, b.options.size() - 1}) out.push_back(b.options[i].value);
            return out;
        }
        case BlankType::ZONE: return {0, int(ZONE_NAMES.size()) / 2, int(ZONE_NAMES.size()) - 1};
        case BlankType::CARDS:
            return {Cards{"9♠"},
                    Cards{"9♠", "9♥", "9♦", "9♣"},
                    Cards{"J♠", "J♥", "J♦", "J♣", "2♠", "2♥", "2♦", "2♣"},
                    Cards{"Q♠", "J♦"},
                    Cards{"J♠", "J♥", "J♦", "J♣", "Q♠"},
                    Cards{"2♥", "3♥", "4♥", "5♥", "6♥", "7♥", "8♥", "9♥", "10♥"},
                    Cards{"2♥", "3♠", "4♥", "5♠", "6♥", "7♠", "8♥", "9♠", "10♥"}};
        case BlankType::STAMP: return {0};
    }
    // A type with no case offers nothing, and fill_all skips a blank whose list is empty.
    return {};
}

// Every blank filled with a middle value (blanks that only show for some
// settings come in as the settings change).
void fill_all(RuleBlock& b) {
    // Filling one blank can bring in another, so the blanks are read afresh each round; four
    // rounds reach blanks that depend on earlier ones. Only unfilled blanks are touched, so a
    // value the test has already set survives a second call.
    for (int round = 0; round < 4; ++round)
        for (const BlankSpec& blank : b.blanks()) {
            auto values = picker_values(blank);
            if (!values.empty() && b.is_unfilled(blank.name)) b.fill(blank.name, values[values.size() / 2]);
        }
    // Names still listed after the rounds are dropped, so the block counts as finished whatever
    // was left.
    b.unfilled.clear();
}

// Bytes from 0x80 up stay inside a word, so a suit sign isn't split: "The 9♠ beats" gives "the",
// "9♠" and "beats". Lower case lets "Cards" match "cards" later.
std::vector<std::string> words_of(const std::string& s) {
    std::vector<std::string> out;
    std::string word;
    for (char c : s) {
        // The cast keeps the argument in range; the character functions are undefined for a
        // negative char, which suit bytes can be.
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u) || u >= 0x80 || c == '\'' || std::isdigit(u)) {
            word += char(std::tolower(u));
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    // A text that ends without a separator still has its last word waiting here.
    if (!word.empty()) out.push_back(word);
    return out;
}

// Numbers, suit signs and words of one or two letters don't count, so repeating those is no fault.
bool is_word(const std::string& w) {
    return w.size() >= 3 && std::all_of(w.begin(), w.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '\''; });
}

// Why a text doesn't read as a sentence; "" when it does. A modifier's own
// words are a clause: they start in lower case and have no full stop.
std::string reads_wrong(const std::string& s, bool clause) {
    // This has to come first: the checks on s[0] and s.back() below need at least one character.
    if (s.empty()) return "nothing said";
    if (s.find("____") != std::string::npos) return "a blank left empty";
    for (const char* left : {"(none)", "(no card)", "{", "}"})
        if (s.find(left) != std::string::npos) return std::string("shows ") + left;
    for (const char* bad : {"  ", " ,", " .", ",,", "..", ", .", " ;"})
        if (s.find(bad) != std::string::npos) return std::string("has \"") + bad + "\"";
    if (!clause) {
        if (std::islower(static_cast<unsigned char>(s[0]))) return "starts in lower case";
        if (s.back() != '.') return "has no full stop";
    }
    std::vector<std::string> w = words_of(s);
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        if (w[i] == w[i + 1] && is_word(w[i])) return "doubles \"" + w[i] + "\"";
        // "Cards 9 cards": the same word on both sides of a number.
        bool number_between = i + 2 < w.size() && std::any_of(w[i + 1].begin(), w[i + 1].end(), [](char c) {
                                  // For "cards 9 cards", w[i] and w[i + 2] are both "cards" and
                                  // the word between holds a digit. The size test keeps i + 2
                                  // inside the list.
                                  return std::isdigit(static_cast<unsigned char>(c));
                              });
        if (number_between && w[i] == w[i + 2] && is_word(w[i])) return "says \"" + w[i] + "\" twice";
    }
    // The group before the 1 rejects a digit, dot or comma, so "21 cards" passes while "1 cards"
    // is caught. Being static, the pattern is compiled once for all the sentences.
    static const std::regex one_plural(R"((^|[^0-9.,])1 (cards|tricks|points|players|spaces|hands|games|times|copies)\b)");
    if (std::regex_search(s, one_plural)) return "counts one in the plural";
    return "";
}

// Faults are collected instead of failing at the first, so one run lists every bad sentence. The
// count includes the good ones and shows at the end that enough was read.
struct Heard {
    std::vector<std::string> faults;
    int sentences = 0;
    void check(const std::string& what, const std::string& text, bool clause = false) {
        ++sentences;
        std::string why = reads_wrong(text, clause);
        if (!why.empty()) faults.push_back(what + ": " + why + ": \"" + text + "\"");
    }
};

std::string value_text(const RuleBlock& b, const BlankSpec& blank) { return blank.name + "=" + b.blank_text(blank.name); }

}  // namespace

TEST(CatalogueSentences, EveryBlankAtEachPickerValueReadsAsASentence) {
    Heard heard;
    for (std::string_view kind : BlockCatalog::rule_kinds()) {
        BlockPtr probe = BlockCatalog::make(kind);
        ASSERT_TRUE(probe) << kind;
        // The probe, filled with middle values, decides which blanks and modifiers are tried; a
        // blank that shows only under another setting is still filled, but isn't varied itself.
        fill_all(*probe);
        std::string name(kind);
        heard.check(name, probe->sentence());
        for (const BlankSpec& blank : probe->blanks())
            for (const SettingValue& v : picker_values(blank)) {
                BlockPtr b = BlockCatalog::make(kind);
                // Each value gets a fresh block so that settings don't leak between cases. The
                // first fill gives every blank a middle value, the chosen one then replaces its
                // own, and the second fill covers blanks that the new value brings in.
                fill_all(*b);
                b->fill(blank.name, v);
                fill_all(*b);
                std::string what = name + " [" + value_text(*b, blank) + "]";
                heard.check(what, b->sentence());
                // A rank reads as a word in a sentence ("from Jack up to Ace").
                if (blank.type == BlankType::RANK) {
                    std::string shown = b->blank_text(blank.name);
                    if (shown == "J" || shown == "Q" || shown == "K" || shown == "A")
                        heard.faults.push_back(what + ": a rank as a lone letter: \"" + b->sentence() + "\"");
                }
            }
        // Each modifier that may hang on it, each of its blanks at each value.
        for (std::string_view mod_kind : BlockCatalog::modifier_kinds()) {
            // A modifier is skipped when the catalogue makes none for this rule or when it gives a
            // reason not to fit.
            ModifierPtr fit = BlockCatalog::make_modifier(mod_kind, *probe);
            if (!fit || !fit->why_not_for(*probe).empty()) continue;
            std::vector<BlankSpec> blanks = fit->blanks();
            if (blanks.empty()) blanks.push_back({});
            for (const BlankSpec& blank : blanks)
                for (const SettingValue& v : blank.name.empty() ? std::vector<SettingValue>{0} : picker_values(blank)) {
                    BlockPtr b = BlockCatalog::make(kind);
                    fill_all(*b);
                    ModifierPtr m = BlockCatalog::make_modifier(mod_kind, *b);
                    fill_all(*m);
                    if (!blank.name.empty()) m->fill(blank.name, v);
                    fill_all(*m);
                    b->modifiers.push_back(m);
                    std::string what = name + " + " + std::string(mod_kind) +
                                       (blank.name.empty() ? "" : " [" + value_text(*m, blank) + "]");
                    heard.check(what, b->sentence());
                    // The modifier's words are checked twice: inside the rule's whole sentence,
                    // and alone as a clause, where lower case and no full stop are right.
                    heard.check(what + " (its card)", m->sentence(), true);
                }
        }
    }
    // An empty or nearly empty catalogue would have no faults either; this floor stops it from
    // passing.
    EXPECT_GT(heard.sentences, 500);
    std::ostringstream all;
    for (const auto& f : heard.faults) all << "\n  " << f;
    EXPECT_TRUE(heard.faults.empty()) << heard.faults.size() << " sentences read wrong:" << all.str();
}

// The special cards are the sentence's subject, and one card takes the verb
// of one.
TEST(CatalogueSentences, SpecialCardsNameTheirCardsAsTheSubject) {
    struct Case {
        Cards cards;
        int power;
        const char* sentence;
        const char* chip;
    };
    // The sentence and the chip shorten differently. Four Jacks and the Q♠ are named in the
    // sentence but counted as "5 cards" on the chip, while nine hearts are counted in the sentence
    // and shown as "all ♥" on the chip. Nine cards of mixed suits and ranks fall back to a count
    // in both.
    const Case cases[] = {
        {{"9♠"}, CardsBlock::TAKE, "The 9♠ beats anything below.", "9♠"},
        {{"9♠"}, CardsBlock::OUTRANK, "The 9♠ outranks anything below.", "9♠"},
        {{"9♠"}, CardsBlock::HOLD, "The 9♠ can't be beaten by anything below.", "9♠"},
        {{"Q♠", "J♦"}, CardsBlock::HOLD, "The Q♠ and J♦ can't be beaten by anything below.", "Q♠ J♦"},
        {{"9♠", "9♥", "9♦", "9♣"}, CardsBlock::TAKE, "All 9s beat anything below.", "all 9s"},
        {{"J♠", "J♥", "J♦", "J♣", "Q♠"}, CardsBlock::TAKE, "All Jacks and the Q♠ beat anything below.", "5 cards"},
        {{"2♥", "3♥", "4♥", "5♥", "6♥", "7♥", "8♥", "9♥", "10♥"}, CardsBlock::OUTRANK,
         "9 ♥ cards outrank anything below.", "all ♥"},
        {{"2♥", "3♠", "4♥", "5♠", "6♥", "7♠", "8♥", "9♠", "10♥"}, CardsBlock::TAKE,
         "9 special cards beat anything below.", "9 cards"},
    };
    for (const Case& c : cases) {
        BlockPtr b = BlockCatalog::make("CardsBlock");
        b->fill("cards", c.cards);
        b->fill("power", c.power);
        EXPECT_EQ(b->sentence(), c.sentence);
        EXPECT_EQ(b->chip_text("cards"), c.chip) << c.sentence;
    }
}
