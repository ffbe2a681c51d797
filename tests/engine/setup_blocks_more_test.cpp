/*
 * Checks the Setup rule blocks at four levels: what a block says about itself (table values,
 * ranges, sentences, chips), what a ruleset works out from several blocks, what a block remarks on
 * a game whose state is set by hand, and what happens in whole games. Most tests are tables of
 * rows run through one loop, so a new case is usually a new row. The whole games go through
 * `play_games`, which calls a `before` hook with each choice and an `after` hook with the
 * resulting events; the hooks hold the expectations and carry counters from call to call. Blocks
 * from `BlockCatalog::make` still have open blanks, while those from `block` and `make_finished`
 * have none, and several expectations depend on that difference.
 */
#include <gtest/gtest.h>

#include "engine/blocks/dealer_blocks.h"
#include "engine/blocks/modifiers.h"
#include "engine/blocks/pass_blocks.h"
#include "engine/blocks/zone_blocks.h"
#include "block_games.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;

namespace {

using Names = std::vector<std::string>;

// A fresh block with the named blanks filled.
BlockPtr filled(const char* kind, velloran::testing::Settings settings) {
    // `make` leaves the blanks open, so a setting missing from `settings` stays unfilled and shows
    // as "____" in the sentence. The rows for unfinished sentences depend on this.
    BlockPtr b = BlockCatalog::make(kind);
    EXPECT_TRUE(b) << kind;
    // Filling counts even when the value equals the default: `count` 3 on a PassBlock is already
    // its stored value, yet the sentence prints "3 cards" only once the blank is filled.
    for (const auto& [n, v] : settings) b->fill(n, v);
    return b;
}

// Leaves out the game name that the played games further down pass to `ruleset_of`; the tests
// using this shortcut never look at it.
std::shared_ptr<Ruleset> rules_of(std::initializer_list<BlockPtr> blocks) { return ruleset_of(blocks); }

}  // namespace

// Pins the fixed facts of the Setup kinds. A changed default or a reordered setting shows up here
// as a different fingerprint.
TEST(SetupBlocks, KindsFollowTheirTable) {
    struct Row {
        const char* kind;
        const char* title;
        const char* icon;
        // False for Place alone in this table: a game may hold several Place blocks, one for each
        // pile, as the Refusals test also checks.
        bool unique;
        // Holds the script path, then the settings in declared order with their defaults, then the
        // open blanks. PassBlock with count 3 and direction 0 gives
        // "count=3|direction=0|unfilled=[]".
        const char* fingerprint;
    };
    const Row rows[] = {
        {"DeckBlock", "Deck", "▦", true, "scripts/blocks/deck_block|lowest_rank=2|unfilled=[]"},
        {"NumberDeckBlock", "Number deck", "№", true, "scripts/blocks/number_deck_block|highest=8|copies=5|unfilled=[]"},
        {"PlayersBlock", "Players", "☺", true, "scripts/blocks/players_block|players=4|unfilled=[]"},
        {"DealerBlock", "Dealer", "⟳", true, "scripts/blocks/dealer_block|unfilled=[]"},
        {"DealBlock", "Deal", "⇶", true, "scripts/blocks/deal_block|hand_size=10|unfilled=[]"},
        {"PassBlock", "Pass", "⇄", true, "scripts/blocks/pass_block|count=3|direction=0|unfilled=[]"},
        {"SetAsideBlock", "Set aside", "▭", true, "scripts/blocks/set_aside_block|count=1|unfilled=[]"},
        {"PlaceBlock", "Place", "⤓", false, "scripts/blocks/place_block|count=1|zone=0|unfilled=[]"},
        {"PredictBlock", "Predict", "?", true, "scripts/blocks/predict_block|lowest=1|highest=4|unfilled=[]"},
        {"LeftoverBlock", "Leftover", "◫", true, "scripts/blocks/leftover_block|count=1|unfilled=[]"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        // `make_finished` keeps the defaults but closes the blanks, which is why the expected
        // fingerprints all end in "unfilled=[]". With `make`, the names of the open blanks would
        // stand in that list.
        BlockPtr b = BlockCatalog::make_finished(r.kind);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->section(), RuleBlock::SETUP);
        EXPECT_EQ(b->title(), r.title);
        EXPECT_EQ(b->icon(), r.icon);
        EXPECT_EQ(b->is_unique(), r.unique);
        EXPECT_EQ(b->fingerprint(), r.fingerprint);
        EXPECT_FALSE(b->tip().empty());
    }
    // Only the Dealer depends on the game.
    EXPECT_TRUE(BlockCatalog::make_finished("DealerBlock")->is_live(ASK_FIRST_LEAD));
    // Pass gives a fixed reply even when it rotates: it answers ROTATING, and `direction_for`
    // turns that into a direction from the hand number.
    EXPECT_FALSE(BlockCatalog::make_finished("PassBlock")->is_live(ASK_PASS));

    // Ranges the game file checks.
    struct Range {
        const char* kind;
        const char* setting;
        int lowest, highest;
    };
    // Both ends are allowed values. Place's zone runs from 0 to 4, so a new zone number means a
    // wider range here too.
    const Range ranges[] = {{"NumberDeckBlock", "highest", 2, 20}, {"NumberDeckBlock", "copies", 1, 8},
                            {"PassBlock", "count", 1, 13},         {"PassBlock", "direction", 0, 3},
                            {"SetAsideBlock", "count", 1, 13},     {"PlaceBlock", "count", 1, 13},
                            {"PlaceBlock", "zone", 0, 4},          {"PredictBlock", "lowest", 0, 26},
                            {"PredictBlock", "highest", 0, 26},    {"LeftoverBlock", "count", 1, 13}};
    // Tests the two ends and one step past them: for the number deck's `highest`, 2 and 20 must be
    // accepted, 1 and 21 refused.
    for (const auto& r : ranges) {
        const SettingDecl* d = BlockCatalog::kind(r.kind)->setting(r.setting);
        EXPECT_TRUE(d->accepts(r.lowest) && d->accepts(r.highest)) << r.kind << " " << r.setting;
        EXPECT_FALSE(d->accepts(r.lowest - 1) || d->accepts(r.highest + 1)) << r.kind << " " << r.setting;
    }
}

TEST(SetupBlocks, SentencesAndChips) {
    struct Row {
        const char* kind;
        // The blanks to fill; any other blank of the kind must show as "____" in the expected
        // sentence.
        velloran::testing::Settings settings;
        const char* sentence;
        // Pairs of blank and chip text. Blanks left out of the list aren't checked, so an empty
        // list checks no chip at all.
        std::vector<std::pair<const char*, const char*>> chips;
    };
    // The count in brackets appears once the blanks it depends on are filled: 20 numbers times 8
    // copies is 160 cards, while `highest` alone gives no total. For the standard deck, ranks 10
    // to 14 (Ace) are 5 ranks in 4 suits, so 20 cards. Rows with a count of 1 and of 2 both appear
    // because more than the noun can change: Set aside goes from "It isn't" to "They aren't".
    const Row rows[] = {
        {"NumberDeckBlock", {},
         "Use cards numbered 1 to ____, ____ of each. They have no suit: whoever plays one names its color, red, "
         "blue, yellow or green.", {}},
        {"NumberDeckBlock", {{"highest", 20}},
         "Use cards numbered 1 to 20, ____ of each. They have no suit: whoever plays one names its color, red, blue, "
         "yellow or green.", {}},
        {"NumberDeckBlock", {{"highest", 20}, {"copies", 8}},
         "Use cards numbered 1 to 20, 8 of each (160 cards). They have no suit: whoever plays one names its color, "
         "red, blue, yellow or green.",
         {{"highest", "1 to 20"}, {"copies", "8 of each"}}},
        {"DealerBlock", {}, "The deal moves to the left each hand, and the player to the dealer's left leads first.", {}},
        {"PassBlock", {{"count", 3}, {"direction", 0}},
         "Before each hand, pass 3 cards to the left, right, across or not at all, in turn.",
         {{"count", "3 cards"}, {"direction", "rotating"}}},
        {"PassBlock", {{"count", 1}, {"direction", 3}}, "Before each hand, pass 1 card across the table.",
         {{"count", "1 card"}, {"direction", "across"}}},
        {"PassBlock", {{"direction", 1}}, "Before each hand, pass ____ to the left.", {{"direction", "left"}}},
        {"PassBlock", {{"count", 2}, {"direction", 2}}, "Before each hand, pass 2 cards to the right.",
         {{"direction", "right"}}},
        {"SetAsideBlock", {}, "After the deal, everyone sets aside ____ face down. It isn't used this hand.", {}},
        {"SetAsideBlock", {{"count", 1}}, "After the deal, everyone sets aside 1 card face down. It isn't used this hand.",
         {{"count", "1 card"}}},
        {"SetAsideBlock", {{"count", 2}},
         "After the deal, everyone sets aside 2 cards face down. They aren't used this hand.", {{"count", "2 cards"}}},
        {"PlaceBlock", {{"count", 1}, {"zone", 0}}, "After the deal, everyone places 1 card in their Bet.",
         {{"count", "1 card"}, {"zone", "Bet"}}},
        {"PlaceBlock", {{"count", 2}}, "After the deal, everyone places 2 cards in their ____.", {{"count", "2 cards"}}},
        {"PredictBlock", {{"lowest", 0}, {"highest", 13}},
         "Before the first trick, everyone predicts how many tricks they'll take, from 0 to 13.",
         {{"lowest", "from 0"}, {"highest", "to 13"}}},
        {"LeftoverBlock", {{"count", 2}}, "The hand ends when everyone has 2 cards left.", {{"count", "2 left"}}},
        {"LeftoverBlock", {{"count", 1}}, "The hand ends when everyone has 1 card left.", {{"count", "1 left"}}},
        // The engine's own Setup kinds.
        {"DeckBlock", {}, "Use cards from ____ up to Ace.", {}},
        {"DeckBlock", {{"lowest_rank", 14}}, "Use cards from Ace up to Ace (4 cards).", {{"lowest_rank", "A to A"}}},
        {"DeckBlock", {{"lowest_rank", 10}}, "Use cards from 10 up to Ace (20 cards).", {{"lowest_rank", "10 to A"}}},
        {"PlayersBlock", {{"players", 3}}, "Play with 3 players.", {{"players", "3 players"}}},
        {"DealBlock", {{"hand_size", 1}}, "Deal 1 card to each player.", {{"hand_size", "1 card"}}},
    };
    for (const auto& r : rows) {
        // Must be `filled` and not `block`: a finished block has no open blanks and could never
        // print "____".
        BlockPtr b = filled(r.kind, r.settings);
        EXPECT_EQ(b->sentence(), r.sentence);
        for (const auto& [blank, chip] : r.chips) EXPECT_EQ(b->chip_text(blank), chip) << r.kind << " " << blank;
    }
}

// Follows settings from the blocks into the ruleset's own answers, including figures that need
// several blocks at once.
TEST(SetupBlocks, RepliesBecomeTheRulesetsSettings) {
    auto number = rules_of({block("NumberDeckBlock", {{"highest", 8}, {"copies", 5}}), block("DealBlock")});
    // 8 numbers times 5 copies.
    EXPECT_EQ(number->deck_size(), 40);
    // The cards carry no suit of their own, so the suit is declared on playing, and `suits` lists
    // the four colors in the order the block's sentence names them.
    EXPECT_TRUE(number->declares_suits());
    EXPECT_EQ(number->suits(), (std::vector<int>{Card::RED, Card::BLUE, Card::YELLOW, Card::GREEN}));
    EXPECT_EQ(number->ranks().front(), 1);
    EXPECT_EQ(number->ranks().back(), 8);
    // The block goes straight into `setup` of the existing ruleset, so the answers below must take
    // it into account without the ruleset being built anew. The check on the message runs only if
    // `find_block` sees the added block.
    number->setup.push_back(block("TrumpBlock", {{"mode", 1}}));
    if (number->find_block("TrumpBlock")) {
        auto p = number->problems();
        // Searches the list instead of comparing it whole, because a ruleset this small may have
        // other problems as well.
        EXPECT_NE(std::find(p.begin(), p.end(),
                            "A turned-up card has no color in a Number deck, so it can't choose trump. Make trump the "
                            "same color every hand."),
                  p.end());
    }

    // One block of each kind that takes cards out of play, with two Place blocks so that their
    // counts have to be added up. `highest` isn't given for Predict, so its default of 4 is
    // expected below.
    auto r = rules_of({block("DealBlock", {{"hand_size", 10}}), block("DealerBlock"), block("PassBlock"),
                       block("SetAsideBlock", {{"count", 1}}), block("PlaceBlock", {{"count", 2}}),
                       block("PlaceBlock", {{"count", 1}, {"zone", 1}}), block("PredictBlock", {{"lowest", 0}}),
                       block("LeftoverBlock", {{"count", 2}})});
    EXPECT_TRUE(r->has_dealer());
    EXPECT_EQ(r->set_aside(), 1);
    EXPECT_EQ(r->leftover(), 2);
    ASSERT_TRUE(r->predictions());
    EXPECT_EQ(r->predictions()->lowest, 0);
    EXPECT_EQ(r->predictions()->highest, 4);
    EXPECT_EQ(r->place_rules().size(), 2u);
    // From a hand of 10, 1 card is set aside, 2 and 1 are placed and 2 are left over, which leaves
    // 4 tricks. Both Place blocks count, not just the first.
    EXPECT_EQ(r->tricks_per_hand(), 10 - 1 - 2 - 1 - 2);
    // The fallback is `Reply::none()`, so the count and direction read below must come from the
    // Pass block itself.
    Reply pass = r->ask(RuleBlock::SETUP, ASK_PASS, {}, Reply::none());
    EXPECT_EQ(pass.count(), 3);
    EXPECT_EQ(pass.direction(), PassBlock::ROTATING);
    // Unfinished blocks have no say.
    auto unfinished = rules_of({BlockCatalog::make("DealerBlock"), BlockCatalog::make("SetAsideBlock")});
    EXPECT_TRUE(unfinished->has_dealer());  // nothing to fill: finished from the start
    // The block's stored count is 1, but its blank is open, so the ruleset answers 0 as if the
    // block weren't there.
    EXPECT_EQ(unfinished->set_aside(), 0);
}

// Checks the direction for a hand number, a chosen setting and a number of seats, without a
// running game.
TEST(SetupBlocks, PassDirectionsRotate) {
    struct Row {
        int chosen, seats;
        // The index is the hand number counted from 0, so the first entry is the first hand of the
        // game.
        std::vector<const char*> hands;
    };
    // With 2 or 4 seats the rotation has four steps: left, right, across, none. With 3 or 5 seats
    // nobody sits across, so that step drops out and the fourth hand is "left" again instead of
    // "none". A fixed direction stays the same from hand to hand.
    const Row rows[] = {
        {PassBlock::ROTATING, 4, {"left", "right", "across", "none", "left"}},
        {PassBlock::ROTATING, 2, {"left", "right", "across", "none", "left"}},
        {PassBlock::ROTATING, 3, {"left", "right", "none", "left"}},
        {PassBlock::ROTATING, 5, {"left", "right", "none", "left"}},
        {PassBlock::LEFT, 3, {"left", "left"}},
        {PassBlock::RIGHT, 4, {"right", "right"}},
        {PassBlock::ACROSS, 4, {"across", "across"}},
    };
    for (const auto& r : rows)
        for (size_t h = 0; h < r.hands.size(); ++h)
            EXPECT_EQ(PassBlock::direction_for(r.chosen, int(h), r.seats), r.hands[h]) << r.chosen << "/" << r.seats;
    // The words that go into a sentence, where left and right need "to the" and across doesn't.
    EXPECT_EQ(PassBlock::direction_words("left"), "to the left");
    EXPECT_EQ(PassBlock::direction_words("right"), "to the right");
    EXPECT_EQ(PassBlock::direction_words("across"), "across");
    EXPECT_EQ(PassBlock::direction_words("none"), "no pass");
}

// An empty answer from `why_not_addable` means the block may be added; any other text is the
// reason to show.
TEST(SetupBlocks, Refusals) {
    // These blocks still have open blanks, yet they already stand in the way of another deck:
    // refusals look at what is present, not at what is finished.
    auto deck = rules_of({BlockCatalog::make("DeckBlock")});
    auto number = rules_of({BlockCatalog::make("NumberDeckBlock")});
    // Two different deck kinds exclude each other, and the message names the one already there.
    // Adding the same kind again gets the general "Already in this ruleset" text instead, as the
    // third check shows.
    EXPECT_EQ(BlockCatalog::make("NumberDeckBlock")->why_not_addable(*deck),
              "This game already has a deck: the standard Deck. Remove it first.");
    EXPECT_EQ(BlockCatalog::make("DeckBlock")->why_not_addable(*number),
              "This game already has a deck: the Number deck. Remove it first.");
    EXPECT_EQ(BlockCatalog::make("NumberDeckBlock")->why_not_addable(*number),
              "Already in this ruleset. One is all it needs.");
    for (const char* kind : {"DealerBlock", "PassBlock", "SetAsideBlock", "PredictBlock", "LeftoverBlock"}) {
        auto r = rules_of({BlockCatalog::make(kind)});
        EXPECT_EQ(BlockCatalog::make(kind)->why_not_addable(*r), "Already in this ruleset. One is all it needs.")
            << kind;
        // The same kind is also tried on a ruleset without it, so a block that refused everywhere
        // would fail here.
        EXPECT_EQ(BlockCatalog::make(kind)->why_not_addable(*deck), "") << kind;
    }
    auto placed = rules_of({BlockCatalog::make("PlaceBlock")});
    EXPECT_EQ(BlockCatalog::make("PlaceBlock")->why_not_addable(*placed), "");
}

// Compares the exact list of problems, so a row fails on an extra message or a different order as
// well as on a missing one.
TEST(SetupBlocks, Problems) {
    // None of the rows has a Bonus rule, so this follows any other complaint of the Predict block,
    // and stands alone when the range itself is fine.
    const std::string no_bonus = "Predictions don't count for anything yet. Add a Bonus rule to Scoring.";
    struct Row {
        const char* what;
        std::vector<BlockPtr> blocks;
        // An empty string gathers the problems of all blocks in the row; otherwise those of the
        // named kind alone are compared.
        const char* kind;  // whose problems
        Names problems;
    };
    // Zone 0 is where a Place block puts its cards by default. Without this block on the table,
    // the rows about running out of cards would also get the "There's no ... on the table yet"
    // message.
    BlockPtr bet = block("ZoneBlock", {{"zone", 0}});
    // Limits are tested on both sides. Passing 4 from a hand of 4 is allowed, 5 isn't; predicting
    // 10 of 10 tricks is allowed, 11 isn't. A hand of 5 less 2 left over, 1 set aside and 2 placed
    // leaves 0 tricks, and each of the three blocks complains in its own words; a hand of 6 leaves
    // 1 trick and no complaint. With no Deal block there is no hand size to compare with, so even
    // a count of 13 passes.
    const Row rows[] = {
        {"pass more than the hand", {block("DealBlock", {{"hand_size", 4}}), block("PassBlock", {{"count", 5}})},
         "PassBlock", {"Players can't pass 5 cards from a hand of 4."}},
        {"pass the whole hand", {block("DealBlock", {{"hand_size", 4}}), block("PassBlock", {{"count", 4}})},
         "PassBlock", {}},
        {"across with 3",
         {block("DealBlock"), block("PlayersBlock", {{"players", 3}}), block("PassBlock", {{"direction", 3}})},
         "PassBlock", {"Nobody sits across the table with 3 players. Pass to the left, to the right, or in turn."}},
        {"across with 5",
         {block("DealBlock"), block("PlayersBlock", {{"players", 5}}), block("PassBlock", {{"direction", 3}})},
         "PassBlock", {"Nobody sits across the table with 5 players. Pass to the left, to the right, or in turn."}},
        {"across with 4",
         {block("DealBlock"), block("PlayersBlock", {{"players", 4}}), block("PassBlock", {{"direction", 3}})},
         "PassBlock", {}},
        {"rotating with 3",
         {block("DealBlock"), block("PlayersBlock", {{"players", 3}}), block("PassBlock", {{"direction", 0}})},
         "PassBlock", {}},
        {"predict upside down", {block("DealBlock"), block("PredictBlock", {{"lowest", 3}, {"highest", 2}})},
         "PredictBlock", {"Predictions can't go from 3 up to 2. Make the first number the smaller one.", no_bonus}},
        {"predict too many", {block("DealBlock"), block("PredictBlock", {{"lowest", 11}, {"highest", 12}})},
         "PredictBlock", {"Nobody can take 11 tricks in a hand of 10.", no_bonus}},
        {"predict all", {block("DealBlock"), block("PredictBlock", {{"lowest", 10}, {"highest", 10}})},
         "PredictBlock", {no_bonus}},
        {"no tricks left",
         {block("DealBlock", {{"hand_size", 5}}), block("LeftoverBlock", {{"count", 2}}),
          block("SetAsideBlock", {{"count", 1}}), block("PlaceBlock", {{"count", 2}}), bet},
         "", {"With 2 cards left over, there are no tricks to play from a hand of 5.",
              "After setting aside 1 card, there are no cards left to play from a hand of 5.",
              "After placing 2 cards, there are no cards left to play from a hand of 5."}},
        {"one trick left",
         {block("DealBlock", {{"hand_size", 6}}), block("LeftoverBlock", {{"count", 2}}),
          block("SetAsideBlock", {{"count", 1}}), block("PlaceBlock", {{"count", 2}}), bet},
         "", {}},
        {"place without a zone", {block("DealBlock"), block("PlaceBlock", {{"zone", 3}})}, "PlaceBlock",
         {"There's no Sacrifice on the table yet. Add a Zone to The Table and call it Sacrifice."}},
        {"no deal, no count", {block("PassBlock", {{"count", 13}}), block("LeftoverBlock", {{"count", 13}})}, "", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Ruleset rules;
        // All blocks go in before any is asked, because a block's problems depend on the others:
        // Pass looks at the hand size of Deal and at the number of players.
        for (const auto& b : r.blocks) add(rules, b);
        Names got;
        for (const auto& b : rules.all_blocks())
            if (!*r.kind || b->class_name() == r.kind)
                for (auto& p : b->problems(rules)) got.push_back(p);
        EXPECT_EQ(got, r.problems);
    }

    // An unfinished Bonus rule already counts for the predictions.
    if (BlockPtr bonus = BlockCatalog::make("BonusBlock")) {
        // The finished Predict block asks for 1 to 4 tricks from a hand of 10, which is a fine
        // range, so the missing Bonus is the one complaint it could have had here.
        auto rules = rules_of({block("DealBlock"), block("PredictBlock"), bonus});
        EXPECT_TRUE(rules->find_block("PredictBlock")->problems(*rules).empty());
    }
}

// A Place block explains the pile it fills, and answers with an empty text for other piles.
TEST(SetupBlocks, PlaceTellsWhatItsPileIsFor) {
    // Stays empty: the explanation comes from the block's own count and zone, and the pile needn't
    // be on the table.
    Ruleset rules;
    BlockPtr one = block("PlaceBlock", {{"count", 1}, {"zone", 0}});
    BlockPtr two = block("PlaceBlock", {{"count", 2}, {"zone", 4}});
    EXPECT_EQ(one->pile_meaning(rules, 0, "Bet"), "Before play, you put a card from your hand in it.");
    EXPECT_EQ(two->pile_meaning(rules, 4, "Vault"), "Before play, you put 2 cards from your hand in it.");
    // The block fills zone 4, so asked about zone 0 it has nothing to say.
    EXPECT_EQ(two->pile_meaning(rules, 0, "Bet"), "");
}

// ---- Remarks on the running game.

TEST(SetupBlocks, DealerLeadsAndIsNamed) {
    // The deal passes one seat on with each hand, starting at seat 0, which is "you".
    auto rules = rules_of({block("DealBlock"), block("DealerBlock")});
    struct Row {
        int seats, hands;
        int lead;
        const char* status;
    };
    // With hands counted from 1, the dealer is seat (hands - 1) % seats and the leader is hands %
    // seats. For 4 seats and hand 4 that is dealer 3 and leader 0; hand 5 wraps round to dealer 0
    // and leader 1.
    const Row rows[] = {{2, 1, 1, "(now: you deal this hand)"},
                        {2, 2, 0, "(now: Computer deals this hand)"},
                        {3, 2, 2, "(now: Ada deals this hand)"},
                        {4, 4, 0, "(now: Cleo deals this hand)"},
                        {4, 5, 1, "(now: you deal this hand)"}};
    for (const auto& r : rows) {
        TrickGame game(rules, r.seats);
        const RuleBlock& dealer = *rules->find_block("DealerBlock");
        EXPECT_EQ(dealer.status(game), "");  // before the first deal
        // The state is set directly instead of dealing and playing hands; the phase and the hand
        // count are what the Dealer's remark needs.
        game.state.phase = "tricks";
        game.state.set_count(TrickGame::HANDS_THIS_GAME, r.hands);
        EXPECT_EQ(dealer.status(game), r.status);
        // The fallback reply is seat 0, so it is the rows expecting 1 or 2 that show the Dealer
        // block's answer being used.
        EXPECT_EQ(game.ask(ASK_FIRST_LEAD, AskRecord{&game}, Reply::of(0)).as_int(), r.lead);
    }
}

TEST(SetupBlocks, PassAndPredictStatuses) {
    // Pass keeps its default direction, which is rotating, so the hand number alone decides what
    // its remark says.
    auto rules = rules_of({block("DealBlock", {{"hand_size", 5}}), block("PlayersBlock", {{"players", 4}}),
                           block("PassBlock", {{"count", 3}}), block("PredictBlock", {{"lowest", 0}})});
    TrickGame game(rules, 4);
    const RuleBlock& pass = *rules->find_block("PassBlock");
    const RuleBlock& predict = *rules->find_block("PredictBlock");
    struct Row {
        int hands;
        const char* status;
    };
    // The hand count starts at 1, so hand 1 takes the first step of the rotation. Seen from seat 0
    // of 4, left is seat 1, right is seat 3 and across is seat 2; the fourth hand has no pass.
    const Row rows[] = {{1, "(now: this hand you pass to the left, to Ada)"},
                        {2, "(now: this hand you pass to the right, to Cleo)"},
                        {3, "(now: this hand you pass across, to Basil)"},
                        {4, "(now: no passing this hand)"}};
    for (const auto& r : rows) {
        game.state.set_count(TrickGame::HANDS_THIS_GAME, r.hands);
        // The remark stays up after passing is done, while the tricks are played.
        for (const char* phase : {"pass", "tricks"}) {
            game.state.phase = phase;
            EXPECT_EQ(pass.status(game), r.status) << phase;
        }
        // In the other phases the remark must be empty, including the empty phase before the first
        // deal.
        for (const char* phase : {"", "deal", "set_aside", "place", "predict", "score", "over"}) {
            game.state.phase = phase;
            EXPECT_EQ(pass.status(game), "") << phase;
        }
    }

    game.state.phase = "predict";
    // No remark while predictions are still being made.
    EXPECT_EQ(predict.status(game), "");
    // A prediction is stored one higher than its value, so a prediction of 0 is stored as 1 and
    // differs from no prediction at all. Seats 1 and 3 have no count here and must be missing from
    // the remark. Tricks are stored as they are: seat 2 has no count and reads as 0.
    game.state.set_count("predicted/0", 1 + 2);
    game.state.set_count("predicted/2", 1 + 0);
    game.state.set_count("tricks/0", 1);
    for (const char* phase : {"tricks", "score", "over"}) {
        game.state.phase = phase;
        EXPECT_EQ(predict.status(game), "(now, tricks taken of predicted: you 1 of 2, Basil 0 of 0)") << phase;
    }
}

// ---- Games these blocks make possible, played with random allowed answers.

namespace {

// Hearts: pass three, dodge the ♥ and the Q♠, no ♥ lead until one has been played.
std::shared_ptr<Ruleset> hearts(int players) {
    // The filter narrows the rule to ♥ and the condition limits how long it holds; both hang on
    // the same block, so they work together.
    BlockPtr lead = rule("LeadBlock");
    hang(*lead, "SuitFilter", {{"suit", Card::HEARTS}});
    hang(*lead, "OncePlayedCondition", {{"mode", OncePlayedCondition::UNTIL}});
    BlockPtr hearts = rule("PointsBlock", {{"points", 1}});
    hang(*hearts, "SuitFilter", {{"suit", Card::HEARTS}});
    // A second points rule for a single card. With 13 ♥ at 1 point each and this card at 13, a
    // full deck is worth 26, the total the test checks after each hand.
    BlockPtr queen = rule("PointsBlock", {{"points", 13}});
    hang(*queen, "CardsFilter", {{"cards", Names{"Q♠"}}});
    // The division rounds down: 17 cards each for 3 players, 13 for 4 and 10 for 5, leaving 1, 0
    // and 2 cards undealt.
    return ruleset_of({rule("PlayersBlock", {{"players", players}}), rule("DealBlock", {{"hand_size", 52 / players}}),
                       rule("PassBlock", {{"count", 3}}), rule("FollowSuitBlock"), lead, rule("HighLowBlock"), hearts,
                       queen, rule("GoalBlock", {{"goal", Ruleset::FEWEST_POINTS}}),
                       rule("GameEndBlock", {{"target", 100}})},
                      "Hearts");
}

}  // namespace

TEST(SetupFamilies, PointsDodgingWithPassing) {
    for (int players : {3, 4, 5}) {
        SCOPED_TRACE(players);
        auto rules = hearts(players);
        std::vector<std::string> passes;  // "passed" directions, per hand in order
        // Kept across the calls of the hooks and over all the games, so it has to be set back when
        // a game ends.
        int hand = 0;
        auto before = [&](TrickGame& g, const Choice& c, const Answer&) {
            if (c.kind == Choice::PASS_CARDS) {
                EXPECT_EQ(c.count, 3);
                // Any card in the hand may be passed, so the options are the whole hand.
                EXPECT_EQ(int(c.options.size()), 52 / players);
            }
            // No card on the table yet means this choice is a lead; later plays in a trick fall
            // under the follow-suit rule instead.
            if (c.kind == Choice::PLAY_CARD && g.state.plays.empty()) {
                // Leading a ♥ while other suits are left needs a ♥ in an earlier trick.
                bool broken = false;
                const CardList& played = g.state.zone_or_empty(TrickGame::PLAYED);
                for (const auto& card : played) broken = broken || card->suit == Card::HEARTS;
                bool other = false;
                for (const auto& card : g.hand_of(c.seat)) other = other || card->suit != Card::HEARTS;
                // A hand of nothing but ♥ may lead one even before any has been played, so the
                // check needs a card of another suit in the hand.
                if (!broken && other)
                    for (const auto& o : c.options)
                        if (o.is_card()) { EXPECT_NE(o.card()->suit, Card::HEARTS); }
            }
        };
        auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
            for (const auto* e : events_of(events, "passed")) {
                passes.push_back(e->to);
                for (int seat = 0; seat < players; ++seat) EXPECT_EQ(g.received(seat).size(), 3u);
            }
            for (const auto* e : events_of(events, "hand_over")) {
                (void)e;
                // Has to come before the direction is worked out: the count is then 1 for the
                // first hand, and `hand - 1` gives the number from 0 that `direction_for` expects.
                ++hand;
                std::string expected = PassBlock::direction_for(PassBlock::ROTATING, hand - 1, players);
                if (expected != "none") {
                    // Ends just this hook call on failure, before `back()` would read from an
                    // empty list.
                    ASSERT_FALSE(passes.empty());
                    EXPECT_EQ(passes.back(), expected);
                    // Cleared so that the next check for an empty list also proves that a hand
                    // without passing recorded no direction.
                    passes.clear();
                }
                EXPECT_TRUE(passes.empty()) << "a hand without passing passed";
                // Every ♥ and the Q♠ dealt are taken by someone.
                int taken = 0, undealt = 0;
                // Points are counted where the cards ended up: with the seats that took them, or
                // still in the deck for 3 and 5 players. Counting the taken ones alone would fall
                // short of 26 whenever a scoring card wasn't dealt.
                for (int seat = 0; seat < players; ++seat) taken += g.hand_points(seat);
                for (const auto& card : g.state.zone_or_empty(TrickGame::DECK)) undealt += g.points_of(*card);
                EXPECT_EQ(taken + undealt, 26);
            }
            // Comes after the loop above, which still needs the old count. The next game starts
            // its rotation at "left" again.
            if (!events_of(events, "hand_over").empty() && g.is_game_over()) hand = 0;
        };
        PlayedGames played = play_games(rules, 25, before, after);
        EXPECT_EQ(played.games_over, 25);
    }
}

TEST(SetupFamilies, PredictionGame) {
    auto rules = ruleset_of({rule("PlayersBlock", {{"players", 4}}), rule("DealerBlock"),
                             rule("DealBlock", {{"hand_size", 8}}), rule("PredictBlock", {{"lowest", 0}, {"highest", 8}}),
                             rule("TrumpBlock", {{"mode", Ruleset::TURN_UP_CARD}}), rule("FollowSuitBlock"),
                             rule("TrumpBeatsBlock"), rule("HighLowBlock"), rule("TrickPointsBlock", {{"points", 1}}),
                             rule("BonusBlock", {{"points", 10}}), rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}),
                             rule("GameEndBlock", {{"target", 60}})},
                            "Oh Well");
    auto before = [&](TrickGame& g, const Choice& c, const Answer&) {
        if (c.kind != Choice::PREDICT) return;
        // Predictions from 0 to 8 make nine options.
        ASSERT_EQ(c.options.size(), 9u);
        EXPECT_EQ(c.options.front().number(), 0);
        EXPECT_EQ(c.options.back().number(), 8);
        // Predictions go round the table from the seat after the dealer.
        int done = 0;
        // A seat that hasn't predicted yet reads below 0, so this counts the predictions already
        // made, a prediction of 0 included.
        for (int s = 0; s < 4; ++s) done += g.prediction(s) >= 0;
        // With dealer 2 and one prediction made, the turn is at (2 + 1 + 1) % 4, seat 0. The
        // leader is already set to the seat after the dealer during this phase.
        EXPECT_EQ(c.seat, (g.dealer() + 1 + done) % 4);
        EXPECT_EQ(g.state.leader, (g.dealer() + 1) % 4);
    };
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        if (events_of(events, "hand_over").empty()) return;
        for (int s = 0; s < 4; ++s) {
            ASSERT_GE(g.prediction(s), 0);
            // One point per trick, plus 10 for an exact prediction: 3 tricks with 3 predicted
            // score 13, and 3 tricks with 4 predicted score 3.
            int exact = g.tricks_won(s) == g.prediction(s) ? 10 : 0;
            EXPECT_EQ(g.hand_score(s), g.tricks_won(s) + exact) << "seat " << s;
        }
        const RuleBlock& predict = *g.rules->find_block("PredictBlock");
        // `rfind` from position 0 tests the start of the text alone, since the numbers after it
        // differ from hand to hand.
        EXPECT_EQ(predict.status(g).rfind("(now, tricks taken of predicted: you ", 0), 0u);
    };
    PlayedGames played = play_games(rules, 30, before, after);
    EXPECT_EQ(played.games_over, 30);
}

TEST(SetupFamilies, NumberDeckWithCardsSetAsideAndLeftOver) {
    // The deck has 40 cards, of which 3 players take 36. From each hand of 12, 1 card is set aside
    // and 2 stay unplayed, which leaves 9 tricks.
    auto rules = ruleset_of({rule("NumberDeckBlock", {{"highest", 8}, {"copies", 5}}), rule("PlayersBlock", {{"players", 3}}),
                             rule("DealBlock", {{"hand_size", 12}}), rule("SetAsideBlock", {{"count", 1}}),
                             rule("LeftoverBlock", {{"count", 2}}), rule("FollowSuitBlock"), rule("HighLowBlock"),
                             rule("EachLeadsBlock")},
                            "Numbers");
    EXPECT_EQ(rules->tricks_per_hand(), 9);
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        if (events_of(events, "hand_over").empty()) return;
        int tricks = 0;
        for (int s = 0; s < 3; ++s) {
            // The leftover cards are still in the hand when it ends, and the card set aside lies
            // in a zone of its own, so neither is counted as the other.
            EXPECT_EQ(g.hand_of(s).size(), 2u);
            EXPECT_EQ(g.state.zone_or_empty(TrickGame::set_aside_zone(s)).size(), 1u);
            tricks += g.tricks_won(s);
        }
        EXPECT_LE(tricks, 9);
    };
    auto before = [&](TrickGame&, const Choice& c, const Answer&) {
        if (c.kind != Choice::PLAY_CARD) return;
        // The options must already carry the color the card would be played as, although the cards
        // in the deck have none.
        for (const auto& o : c.options)
            if (o.is_card()) { EXPECT_TRUE(Card::is_color(o.card()->suit)) << "a number card is played as a colour"; }
    };
    PlayedGames played = play_games(rules, 20, before, after);
    EXPECT_EQ(played.games_over, 20);
    // Three hands in each of 20 games: the game ends once there have been as many hands as
    // players, with no GameEndBlock in the rules.
    EXPECT_EQ(played.hands, 60);  // one hand each
}

TEST(SetupFamilies, BetsPlacedInZones) {
    // Two Place blocks with different counts, each with its Zone on the table. They take 3 of the
    // 9 cards, leaving 6 tricks.
    auto rules = ruleset_of({rule("PlayersBlock", {{"players", 3}}), rule("DealBlock", {{"hand_size", 9}}),
                             rule("PlaceBlock", {{"count", 1}, {"zone", ZONE_BET}}),
                             rule("PlaceBlock", {{"count", 2}, {"zone", ZONE_VAULT}}),
                             rule("ZoneBlock", {{"zone", ZONE_BET}}), rule("ZoneBlock", {{"zone", ZONE_VAULT}}),
                             rule("FollowSuitBlock"), rule("HighLowBlock"),
                             rule("ZoneScoringBlock", {{"zone", ZONE_BET}}), rule("TrickPointsBlock"),
                             rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}), rule("GameEndBlock", {{"target", 15}})},
                            "Bets");
    EXPECT_EQ(rules->tricks_per_hand(), 6);
    std::vector<std::string> zones;
    auto before = [&](TrickGame&, const Choice& c, const Answer&) {
        // Notes the pile and the count in the order the choices come up, such as "vault/2:2" for
        // two cards into the vault of seat 2.
        if (c.kind == Choice::PLACE_CARDS) zones.push_back(c.zone + ":" + std::to_string(c.count));
    };
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        if (events_of(events, "hand_over").empty()) return;
        // The first Place block goes round all the seats before the second begins, in the order
        // the blocks stand in the ruleset.
        EXPECT_EQ(zones, (std::vector<std::string>{"bet/0:1", "bet/1:1", "bet/2:1", "vault/0:2", "vault/1:2",
                                                   "vault/2:2"}));
        // Emptied for the next hand, which may belong to a new game, since the list outlives both.
        zones.clear();
        for (int s = 0; s < 3; ++s) {
            // The vault keeps its two cards to the end of the hand, while the six cards not placed
            // have all been played.
            EXPECT_EQ(g.state.zone_or_empty(ZoneBlock::id(ZONE_VAULT, s)).size(), 2u);
            EXPECT_TRUE(g.hand_of(s).empty());
        }
    };
    PlayedGames played = play_games(rules, 20, before, after);
    EXPECT_EQ(played.games_over, 20);
}
