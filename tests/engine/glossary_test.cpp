/*
 * Checks how rule words are found in text, explained and turned into links. The WordPattern tests
 * pin down what a pattern matches and the byte spans it reports, and the Glossary tests then check
 * which words a ruleset has, how their texts are put together and where mark places links. Each
 * test builds the Ruleset it needs, so they can run in any order. Tests that need certain block
 * kinds name them in NEED_KINDS before making such a block.
 */
#include <gtest/gtest.h>

#include "engine/blocks/zone_blocks.h"
#include "engine/glossary.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;

namespace {

using Match = WordPattern::Match;

// Byte span of the n-th occurrence of `part` in `text`.
Match at(const std::string& text, const std::string& part, int nth = 0) {
    // `nth` counts from 0, and `part` must occur more than `nth` times, since npos isn't checked.
    // Offsets are bytes with the end exclusive: in "♠ Trump ✱ trump" the ♠ takes three bytes, so
    // "Trump" spans 4 to 9 and "trump" 14 to 19.
    size_t p = text.find(part);
    while (nth-- > 0) p = text.find(part, p + 1);
    return {p, p + part.size()};
}

// FAIL() returns from the function it stands in, so this works straight in a test body or another
// void function, and nothing after it runs when a kind is lacking.
#define NEED_KINDS(...)                                                              \
    for (const char* k : {__VA_ARGS__})                                              \
        if (!BlockCatalog::kind(k)) FAIL() << k << " is not built";

// `name` is the zone's number, one of the ZONE_ constants, not its text.
BlockPtr zone(int name, bool face_down = true) {
    return block("ZoneBlock", {{"zone", name}, {"face_down", face_down}});
}

// Asks a lone zone block for its sentence against an empty ruleset, so that expected texts can be
// built from it instead of repeating its wording.
std::string own_meaning(int z, bool face_down) {
    Ruleset r;
    return zone(z, face_down)->pile_meaning(r, z, ZONE_NAMES[size_t(z)]);
}

}  // namespace

TEST(WordPattern, FindsWholeWordsInUtf8) {
    struct Case {
        const char* name;
        std::string pattern, text;
        std::vector<std::string> found;  // the matched texts, in order
    };
    // A match needs a non-letter or an end of the text on both sides. The apostrophe in "trump's"
    // is such a border, so the word counts there, while the s of "trumps" joins it and rules it
    // out. Without (?i) the capital of "Follow suit" is enough to miss.
    const Case cases[] = {
        {"lower-case words only", "\\bfollow suit\\b", "Follow suit, then follow suit or follow suits.",
         {"follow suit"}},
        {"any case, whole words", "(?i)\\btrump\\b", "Trump beats; trumps don't; a TRUMP; trump's.",
         {"Trump", "TRUMP", "trump"}},
        {"a letter of another script joins the word", "(?i)\\btrump\\b", "trumpé étrump trumpß Трtrump",
         {}},
        {"symbols and punctuation don't", "(?i)\\btrump\\b", "trump✱ ♠trump «trump» trump—", {"trump", "trump", "trump", "trump"}},
        {"zone names keep their case", "\\bBet\\b", "bet, Bets, Bet.", {"Bet"}},
        {"case folding outside ASCII", "(?i)\\bÉté\\b", "ÉTÉ été étés", {"ÉTÉ", "été"}},
        {"escapes and classes", "\\d\\.\\d\\s\\w", "x 3.5 a 4.2b", {"3.5 a"}},
        {"anchors", "^Trump\\b", "Trump trump Trump", {"Trump"}},
    };
    for (const auto& c : cases) {
        WordPattern p(c.pattern);
        // An invalid pattern finds nothing, which would let the case that expects no matches pass
        // for the wrong reason.
        ASSERT_TRUE(p.is_valid()) << c.name;
        std::vector<std::string> got;
        for (const auto& m : p.find_all(c.text)) got.push_back(c.text.substr(m.start, m.end - m.start));
        EXPECT_EQ(got, c.found) << c.name;
    }
}

TEST(WordPattern, ByteOffsetsAndBadInput) {
    WordPattern trump("(?i)\\btrump\\b");
    EXPECT_TRUE(trump.ignores_case());
    std::string text = "♠ Trump ✱ trump";
    auto all = trump.find_all(text);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], at(text, "Trump"));
    EXPECT_EQ(all[1], at(text, "trump"));
    // The search starts at byte 5, inside the first "Trump". The "rump" left there is no match, so
    // the next whole word is found.
    EXPECT_EQ(trump.find(text, all[0].start + 1), all[1]);
    // A start beyond the end of the text is allowed and gives no match.
    EXPECT_FALSE(trump.find(text, text.size() + 5).has_value());

    // Malformed UTF-8 reads as one non-letter per bad byte; offsets stay true.
    std::string bad = "\xff trump \xc3";
    // The \xff counts as one byte and the space as another, so the word starts at byte 2. The \xc3
    // opens a two-byte character that never comes.
    auto m = trump.find_all(bad);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], at(bad, "trump"));

    // What the matcher doesn't know finds nothing rather than something wrong.
    for (const char* p : {"(a|b)", "tr[u]mp", "trumps?", "\\ktrump", "trump\\"}) {
        WordPattern w(p);
        EXPECT_FALSE(w.is_valid()) << p;
        // As an ordinary regex "trumps?" would find two words in this text; here it must find
        // none.
        EXPECT_TRUE(w.find_all("trump trumps a b").empty()) << p;
    }
    // The addresses are compared, not the contents: a pattern asked for twice must be the same
    // kept object.
    EXPECT_EQ(&Glossary::compiled("\\bBet\\b"), &Glossary::compiled("\\bBet\\b"));
}

TEST(Glossary, KeysNamesAndLinks) {
    // An empty key and no key differ: "word:" is a glossary link that names no word, while a web
    // address is no glossary link at all.
    EXPECT_EQ(Glossary::key_of("word:"), "");
    EXPECT_EQ(Glossary::key_of("word:trump"), "trump");
    EXPECT_EQ(Glossary::key_of("https://example.org"), std::nullopt);
    EXPECT_EQ(Glossary::name_of("follow_suit"), "Follow suit");
    EXPECT_EQ(Glossary::name_of("trump"), "Trump");
    EXPECT_EQ(Glossary::name_of("reinforce"), "Reinforce");
    EXPECT_EQ(Glossary::name_of("nothing"), "");

    Ruleset none;
    auto words = Glossary::words_for(none);
    // These two words are there even with no rules, while "bet" below has no explanation until a
    // zone brings it in.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].key, "follow_suit");
    EXPECT_EQ(words[0].pattern, "\\bfollow suit\\b");
    EXPECT_EQ(words[1].key, "trump");
    EXPECT_EQ(words[1].pattern, "(?i)\\btrump\\b");
    EXPECT_EQ(Glossary::explain("follow_suit", none), Glossary::FOLLOW_SUIT);
    EXPECT_EQ(Glossary::explain("bet", none), "");
}

TEST(Glossary, TrumpFollowsHighOrLow) {
    Ruleset none;
    EXPECT_EQ(Glossary::explain("trump", none),
              "One suit beats all the others. A trump card wins the trick over any card of another suit, even a higher "
              "one. If more than one trump is played, the rest of Winning A Trick decides between them.");
    NEED_KINDS("HighLowBlock");
    struct Case {
        bool low, finished;
        const char* words;
        const char* rest;
    };
    // The last case stores low_cards_win as true but leaves it unfinished. The text must fall back
    // to "higher" and the general ending; reading the stored value would give "lower" and show the
    // mistake.
    const Case cases[] = {{true, true, "lower", "the lowest trump wins"},
                          {false, true, "higher", "the highest trump wins"},
                          {true, false, "higher", "the rest of Winning A Trick decides between them"}};
    for (const auto& c : cases) {
        Ruleset r;
        auto hl = block("HighLowBlock", {{"low_cards_win", c.low}});
        // The setting still holds a value but counts as not chosen yet.
        if (!c.finished) hl->unfilled = {"low_cards_win"};
        add(r, hl);
        std::string t = Glossary::explain("trump", r);
        EXPECT_NE(t.find(std::string("even a ") + c.words + " one."), std::string::npos) << t;
        EXPECT_NE(t.find(std::string("is played, ") + c.rest + "."), std::string::npos) << t;
    }
}

TEST(Glossary, ZoneWordsGatherPileMeanings) {
    NEED_KINDS("ZoneBlock");
    {
        Ruleset r;
        add(r, zone(ZONE_BET));
        auto words = Glossary::words_for(r);
        // The zone's word comes ahead of the two that are there without rules.
        ASSERT_EQ(words.size(), 3u);
        EXPECT_EQ(words[0].key, "bet");
        EXPECT_EQ(words[0].name, "Bet");
        EXPECT_EQ(words[0].pattern, "\\bBet\\b");
        EXPECT_EQ(words[0].text, "Your Bet is a pile of your own on the table. No rule uses it yet.");
    }
    NEED_KINDS("PlaceBlock", "ZoneScoringBlock");
    Ruleset r;
    add(r, zone(ZONE_BET));
    add(r, zone(ZONE_VAULT, false));
    add(r, zone(ZONE_BET, false));  // a second Bet adds nothing
    auto place = block("PlaceBlock", {{"zone", int(ZONE_BET)}, {"count", 1}});
    add(r, place);
    add(r, block("PlaceBlock", {{"zone", int(ZONE_BET)}, {"count", 1}}));  // the same meaning again
    auto scoring = block("ZoneScoringBlock", {{"zone", int(ZONE_BET)}});
    add(r, scoring);
    auto unfinished = block("PlaceBlock", {{"zone", int(ZONE_VAULT)}});
    unfinished->unfilled = {"count"};
    add(r, unfinished);

    auto words = Glossary::words_for(r);
    // Bet, Vault, follow suit and trump make four: two Bet zones share one word.
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0].key, "bet");
    EXPECT_EQ(words[1].key, "vault");
    EXPECT_EQ(words[2].key, "follow_suit");
    // The order is the zone's own sentence, then the rules that use it as they were added, then
    // the closing sentence. The first Bet block, face down, supplies the zone's sentence, and the
    // two equal PlaceBlocks supply theirs once.
    std::string expected = own_meaning(ZONE_BET, true) + " " + place->pile_meaning(r, ZONE_BET, "Bet") + " " +
                           scoring->pile_meaning(r, ZONE_BET, "Bet") + " It empties when the hand ends.";
    EXPECT_EQ(words[0].text, expected);
    EXPECT_EQ(Glossary::explain("bet", r), expected);
    // An unfinished rule gives no meaning.
    EXPECT_EQ(words[1].text, "Your Vault is a pile of your own on the table. No rule uses it yet.");
}

TEST(Glossary, MarksFirstMentionsOutsideMarkup) {
    Ruleset r;
    Glossary::Paragraphs paragraphs{
        {RuleBlock::SETUP, "[color=#trump]Deal[/color] cards. Hoard trumps. Follow suit is up to you."},
        {RuleBlock::PLAYING, "You must follow suit. [url=word:x]trump[/url] then Trump, and trump again."},
        {RuleBlock::WINNING, "A trump wins; follow suit."},
    };
    // The paragraphs are rewritten in place, and the result maps each linked word to the section
    // of its first link. The colour's top byte is dropped: 0x11ff8800 is written as #ff8800.
    auto linked = Glossary::mark(paragraphs, r, 0x11ff8800u);
    EXPECT_EQ(linked, (std::map<std::string, int>{{"follow_suit", RuleBlock::PLAYING}, {"trump", RuleBlock::PLAYING}}));
    // Nothing here may be linked: "#trump" is inside a tag, "trumps" is another word, and "Follow
    // suit" has a capital its pattern doesn't take.
    EXPECT_EQ(paragraphs[0].second, "[color=#trump]Deal[/color] cards. Hoard trumps. Follow suit is up to you.");
    // The trump already inside a link is skipped without using up the first mention, so the
    // "Trump" after it gets the link and the last "trump" stays plain.
    EXPECT_EQ(paragraphs[1].second,
              "You must [url=word:follow_suit]follow suit[/url][color=#ff8800]✱[/color]. [url=word:x]trump[/url] then "
              "[url=word:trump]Trump[/url][color=#ff8800]✱[/color], and trump again.");
    EXPECT_EQ(paragraphs[2].second, "A trump wins; follow suit.");

    // Nothing to link: nothing changes.
    Glossary::Paragraphs plain{{RuleBlock::SCORING, "Most tricks wins."}};
    EXPECT_TRUE(Glossary::mark(plain, r, 0).empty());
    EXPECT_EQ(plain[0].second, "Most tricks wins.");
}

TEST(Glossary, MarksZoneNamesByCase) {
    NEED_KINDS("ZoneBlock");
    Ruleset r;
    add(r, zone(ZONE_RESERVE));
    Glossary::Paragraphs paragraphs{{RuleBlock::TABLE, "Cards you reserve go in your Reserve pile."}};
    // The zone's pattern minds case, so the verb "reserve" is passed over although it comes first.
    auto linked = Glossary::mark(paragraphs, r, 0xabcdef);
    EXPECT_EQ(linked.at("reserve"), RuleBlock::TABLE);
    EXPECT_EQ(paragraphs[0].second,
              "Cards you reserve go in your [url=word:reserve]Reserve[/url][color=#abcdef]✱[/color] pile.");
}
