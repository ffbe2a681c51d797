#include <gtest/gtest.h>

#include "engine/block_catalog.h"
#include "engine/blocks/setup_blocks.h"
#include "engine/glossary.h"
#include "engine/text_util.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;

TEST(Sentences, CardPhrasesAndClauses) {
    auto lead = make<ProbeRule>();  // "Players can't lead {card} unless they have nothing else."
    EXPECT_EQ(lead->sentence(), "Players can't lead a card unless they have nothing else.");

    auto hearts = attach<SuitOnlyFilter>(*lead);
    EXPECT_EQ(lead->sentence(), "Players can't lead a card that is a ♥ unless they have nothing else.");
    attach<AceFilter>(*lead);
    EXPECT_EQ(lead->card_phrase(), "an Ace of ♥");
    lead->modifiers.pop_back();

    // A clause hanging under a block that named its cards reads "one".
    auto plus = attach<PlusChange>(*lead);
    EXPECT_EQ(lead->sentence(),
              "Players can't lead a card that is a ♥ unless they have nothing else, with one counting 1 higher.");
    // Two clauses join with ", and"; a clause that begins with "and " with a comma alone.
    attach<NeverCondition>(*lead);
    EXPECT_EQ(lead->sentence(),
              "Players can't lead a card that is a ♥ unless they have nothing else, with one counting 1 higher, "
              "and never.");
    auto only_aces = attach<AceCondition>(*lead);
    EXPECT_EQ(lead->sentence(),
              "Players can't lead a card that is a ♥ unless they have nothing else, with one counting 1 higher, "
              "and never, and only for an Ace.");
    lead->modifiers.resize(2);

    // A modifier with a filter of its own has its own phrase; its clauses go in brackets.
    lead->modifiers.erase(lead->modifiers.begin());  // drop the ♥ filter
    attach<SuitOnlyFilter>(*plus)->suit = Card::SPADES;
    attach<AceCondition>(*plus);
    EXPECT_EQ(lead->sentence(),
              "Players can't lead a card unless they have nothing else, with a card that is a ♠ counting 1 higher "
              "(only for an Ace).");

    // The note function's words come after each part's own words.
    NoteFn note = [](const RuleBlock& b) { return b.is_modifier() ? "" : std::string("(now: ok)"); };
    EXPECT_EQ(lead->sentence_with(&note),
              "Players can't lead a card unless they have nothing else (now: ok), with a card that is a ♠ counting "
              "1 higher (only for an Ace).");
    (void)hearts;
    (void)only_aces;
}

TEST(Sentences, RuleStartingWithTheCardPhraseIsCapitalised) {
    struct CountsAsLike : RuleKind<CountsAsLike> {
        static const KindInfo& info() {
            static const KindInfo k = declare("CountsAsLike", SETUP).sentence("{card} counts as a trump.").build();
            return k;
        }
    };
    auto b = std::make_shared<CountsAsLike>();
    attach<SuitOnlyFilter>(*b)->suit = Card::DIAMONDS;
    EXPECT_EQ(b->sentence(), "A card that is a ♦ counts as a trump.");
}

TEST(Sentences, FirstLetterIsUpperCasedInEveryScriptTheGlossaryFolds) {
    struct Case {
        std::string text, want;
    };
    const Case cases[] = {
        {"deal ten cards", "Deal ten cards"},
        {"élan", "Élan"},                // Latin-1
        {"ÿes", "Ÿes"},                  // Latin-1 to Latin Extended-A
        {"łódź", "Łódź"},                // Latin Extended-A, even capitals
        {"žolík", "Žolík"},              // Latin Extended-A, odd capitals
        {"ılık", "Ilık"},                // dotless i
        {"ωμέγα", "Ωμέγα"},              // Greek
        {"ύψος", "Ύψος"},                // Greek with tonos
        {"ς", "Σ"},                      // final sigma
        {"ёлка", "Ёлка"},                // Cyrillic
        {"ѣть", "Ѣть"},                  // Cyrillic, paired block
        {"ӂ", "Ӂ"},                      // Cyrillic, odd capitals
        {"ßig", "ßig"},                  // no single capital
        {"♦ counts", "♦ counts"},        // a symbol
        {"2 cards", "2 cards"},
        {"Already", "Already"},
        {"", ""},
        {"\xC3", "\xC3"},                // cut off: left as it is
    };
    for (const auto& c : cases) EXPECT_EQ(text::capitalize_first(c.text), c.want) << c.text;

    // Every capital the glossary folds comes back from its small letter, and
    // every capital made folds back to the letter it came from (but İ folds to
    // ı, whose capital is I, and final ς has σ's capital).
    for (char32_t c = 0; c < 0x530; ++c) {
        char32_t small = WordPattern::fold(c);
        if (small != c && c != 0x130 && c != 0x3C2) {
            EXPECT_EQ(text::upper_case(small), c) << std::hex << uint32_t(c);
        }
        char32_t capital = text::upper_case(c);
        if (capital != c && c != 0x131 && c != 0x3C2) {
            EXPECT_EQ(WordPattern::fold(capital), c) << std::hex << uint32_t(c);
        }
    }
}

TEST(Sentences, UnfilledBlanksAndChips) {
    BlockPtr deck = BlockCatalog::make("DeckBlock");
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->sentence(), "Use cards from ____ up to Ace.");
    deck->fill("lowest_rank", 14);
    EXPECT_EQ(deck->sentence(), "Use cards from Ace up to Ace (4 cards).");
    EXPECT_EQ(deck->chip_text("lowest_rank"), "A to A");
    deck->fill("lowest_rank", 10);
    EXPECT_EQ(deck->sentence(), "Use cards from 10 up to Ace (20 cards).");
    BlockPtr deal = BlockCatalog::make("DealBlock");
    deal->fill("hand_size", 1);
    EXPECT_EQ(deal->sentence(), "Deal 1 card to each player.");
    EXPECT_EQ(deal->chip_text("hand_size"), "1 card");
}

// The fingerprint is kept hashed by the money ledger: its text must never change.
TEST(Fingerprint, GoldenText) {
    auto deal = block("DealBlock");
    EXPECT_EQ(deal->fingerprint(), "scripts/blocks/deal_block|hand_size=10|unfilled=[]");
    BlockPtr fresh_deal = BlockCatalog::make("DealBlock");
    EXPECT_EQ(fresh_deal->fingerprint(), "scripts/blocks/deal_block|hand_size=10|unfilled=[\"hand_size\"]");

    auto rule = make<ProbeRule>();
    rule->goal = 2;
    auto plus = attach<PlusChange>(*rule);
    plus->amount = 3;
    rule->modifiers.insert(rule->modifiers.begin(), nullptr);  // empty entries are skipped
    auto filter = attach<SuitOnlyFilter>(*plus);
    filter->unfilled = {"suit", "we\"ird\\"};
    EXPECT_EQ(rule->fingerprint(),
              "scripts/blocks/probe_rule|goal=2|unfilled=[]"
              "|[scripts/blocks/plus_change|amount=3|attached_section=3|unfilled=[]"
              "|[scripts/blocks/suit_only_filter|suit=2|attached_section=3|unfilled=[\"suit\",\"we\\\"ird\\\\\"]]]");

    Ruleset r;
    r.game_name = "Tiny";
    r.description = "Two\nlines";
    r.setup = {block("DeckBlock", {{"lowest_rank", 9}}), nullptr, block("DealBlock", {{"hand_size", 5}})};
    r.scoring.push_back(rule);
    EXPECT_EQ(r.fingerprint(),
              "Tiny\nTwo\nlines\n"
              "setup:\n"
              "scripts/blocks/deck_block|lowest_rank=9|unfilled=[]\n"
              "scripts/blocks/deal_block|hand_size=5|unfilled=[]\n"
              "table:\nplaying:\nwinning:\nscoring:\n" +
                  rule->fingerprint());
}

TEST(Fingerprint, WhatChangesItAndWhatNever) {
    BlockPtr deal = BlockCatalog::make("DealBlock");
    std::string before = deal->fingerprint();
    deal->fill("hand_size", 10);  // the same value, but the blank is filled now
    EXPECT_NE(deal->fingerprint(), before);
    before = deal->fingerprint();
    DecisionTally tally;
    deal->decision_counts = &tally;
    deal->load_stored("retired_setting", 4);
    EXPECT_EQ(deal->fingerprint(), before);
    auto probe = make<ProbeRule>();
    auto a = attach<PlusChange>(*probe);
    auto b = attach<AceCondition>(*probe);
    std::string two = probe->fingerprint();
    std::swap(probe->modifiers[0], probe->modifiers[1]);
    EXPECT_NE(probe->fingerprint(), two);
    (void)a;
    (void)b;
}

TEST(Copy, SharesNothingAndDropsEmptyEntries) {
    auto rule = make<ProbeRule>();
    rule->modifiers = {nullptr, std::make_shared<PlusChange>()};
    DecisionTally tally;
    rule->decision_counts = &tally;
    rule->old_settings.emplace_back("old", 1);
    BlockPtr twin = rule->copy_block();
    ASSERT_EQ(twin->modifiers.size(), 1u);
    EXPECT_NE(twin->modifiers[0], rule->modifiers[1]);
    EXPECT_EQ(twin->fingerprint(), rule->fingerprint());
    EXPECT_EQ(twin->decision_counts, nullptr);
    EXPECT_TRUE(twin->old_settings.empty());
    twin->unfilled.push_back("goal");
    static_cast<PlusChange&>(*twin->modifiers[0]).amount = 5;
    EXPECT_TRUE(rule->unfilled.empty());
    EXPECT_EQ(static_cast<PlusChange&>(*rule->modifiers[1]).amount, 1);
}

namespace {

// The setting's default moved by `by` (a number) or `tail` (a text, or a
// list's added entry); a flag turned over.
SettingValue moved_off_default(const SettingDecl& d, int by, const std::string& tail) {
    switch (d.type) {
        case SettingType::INT: return std::get<int>(d.default_value) + by;
        case SettingType::BOOL: return !std::get<bool>(d.default_value);
        case SettingType::TEXT: return std::get<std::string>(d.default_value) + tail;
        default: {
            auto list = std::get<std::vector<std::string>>(d.default_value);
            list.push_back(tail);
            return list;
        }
    }
}

// A new block of every rule kind, and of every modifier kind on `target`.
std::vector<BlockPtr> a_block_of_every_kind(const RuleBlock& target) {
    std::vector<BlockPtr> blocks;
    for (auto kind : BlockCatalog::rule_kinds()) blocks.push_back(BlockCatalog::make(kind));
    for (auto kind : BlockCatalog::modifier_kinds()) blocks.push_back(BlockCatalog::make_modifier(kind, target));
    return blocks;
}

}  // namespace

TEST(Copy, EveryKindsSettingsReachTheTwinAsSettingEachValueWouldAndCompareInPlace) {
    // Each setting of every kind moved off its default, the block copied:
    // the twin holds what setting each value on a new block gives, and each
    // setting compares against a value as reading it out would.
    auto moved = [](const SettingDecl& d) { return moved_off_default(d, 3, "x"); };
    BlockPtr target = BlockCatalog::make("GoalBlock");
    std::vector<BlockPtr> blocks = a_block_of_every_kind(*target);
    size_t settings = 0;
    for (const BlockPtr& b : blocks) {
        ASSERT_TRUE(b);
        for (const auto& d : b->stored_settings()) d.set(*b, moved(d));
        BlockPtr twin = b->copy_block();
        BlockPtr by_value = b->kind_info().make();
        for (const auto& d : b->stored_settings()) EXPECT_TRUE(by_value->set(d.name, d.get(*b))) << d.name;
        for (const auto& d : b->stored_settings()) {
            SCOPED_TRACE(b->class_name() + "." + d.name);
            ++settings;
            EXPECT_EQ(d.get(*twin), d.get(*by_value));
            const SettingValue other_type = d.type == SettingType::INT ? SettingValue(true) : SettingValue(0);
            for (const SettingValue& v : {d.get(*b), d.default_value, moved(d), other_type}) {
                EXPECT_EQ(d.same(*b, v), d.get(*b) == v);
                EXPECT_EQ(d.same(*twin, v), d.get(*twin) == v);
            }
        }
        EXPECT_EQ(twin->fingerprint(), by_value->fingerprint());
    }
    EXPECT_GT(settings, blocks.size());  // the kinds have settings beyond `unfilled`
}

TEST(Copy, EverySettingsMemberIsTheOneItsOwnReadAndWriteReach) {
    // Every kind's settings, each moved off its default in turn while the
    // others stay: the member a copy and a comparison go through is the
    // setting's own (one member, and of the setting's type), and comparing
    // in place says what reading the value out would.
    BlockPtr target = BlockCatalog::make("GoalBlock");
    std::vector<BlockPtr> blocks = a_block_of_every_kind(*target);
    auto moved = [](const SettingDecl& d) { return moved_off_default(d, 7, "y"); };
    for (const BlockPtr& b : blocks) {
        ASSERT_TRUE(b);
        for (const auto& d : b->stored_settings()) {
            SCOPED_TRACE(b->class_name() + "." + d.name);
            int members = (d.int_member ? 1 : 0) + (d.bool_member ? 1 : 0) + (d.text_member ? 1 : 0) +
                          (d.list_member ? 1 : 0);
            ASSERT_EQ(members, 1);
            EXPECT_EQ(bool(d.int_member), d.type == SettingType::INT);
            EXPECT_EQ(bool(d.bool_member), d.type == SettingType::BOOL);
            EXPECT_EQ(bool(d.text_member), d.type == SettingType::TEXT);
            EXPECT_EQ(bool(d.list_member), d.type == SettingType::TEXT_LIST || d.type == SettingType::NAME_LIST);
            std::vector<SettingValue> held;
            for (const auto& other : b->stored_settings()) held.push_back(other.get(*b));
            SettingValue before = d.get(*b);
            d.set(*b, moved(d));
            // The other settings read as they did: only this member moved.
            for (size_t j = 0; j < held.size(); ++j) {
                const SettingDecl& other = b->stored_settings()[j];
                if (&other != &d) {
                    EXPECT_TRUE(same_setting(other, *b, held[j])) << other.name;
                }
            }
            EXPECT_FALSE(same_setting(d, *b, before));
            EXPECT_TRUE(same_setting(d, *b, moved(d)));
            BlockPtr into = b->kind_info().make();
            copy_setting(d, *into, *b);
            EXPECT_EQ(d.get(*into), moved(d));
            d.set(*b, before);
        }
    }
}

TEST(OldSettings, UnknownNamesAreKeptAndBaseNamesLeftAlone) {
    DealBlock d;
    EXPECT_EQ(d.load_stored("hand_size", 6), RuleBlock::Loaded::SETTING);
    EXPECT_EQ(d.hand_size, 6);
    EXPECT_EQ(d.load_stored("script", std::string("res://x")), RuleBlock::Loaded::BASE);
    EXPECT_EQ(d.load_stored("metadata/anything", 1), RuleBlock::Loaded::BASE);
    EXPECT_EQ(d.load_stored("resource_name", std::string("x")), RuleBlock::Loaded::BASE);
    EXPECT_EQ(d.load_stored("cards_dealt", 6), RuleBlock::Loaded::OLD);
    ASSERT_EQ(d.old_settings.size(), 1u);
    EXPECT_EQ(d.old_settings[0].first, "cards_dealt");
}
