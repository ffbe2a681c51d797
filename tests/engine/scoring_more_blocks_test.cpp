// Scoring kinds: their words, problems and what they pay from a running game.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <memory>
#include <string>
#include <vector>

#include "block_games.h"
#include "engine/block_catalog.h"
#include "engine/blocks/scoring_more_blocks.h"
#include "engine/blocks/teams_trump_blocks.h"
#include "engine/ruleset.h"
#include "engine/trick_game.h"

namespace velloran {
namespace {

using testing::hang;
using testing::rule;
using testing::ruleset_of;

// ---- Words.

struct KindRow {
    // The name the block is made by; the other fields are what that block must say of itself.
    // `unique` is true for kinds that a ruleset may hold once.
    const char* kind;
    const char* title;
    const char* icon;
    bool unique;
};

// Besides the words in the table, each kind must sit in Scoring, have some tip, and not be live
// for ASK_EMPTY, a question none of them answers.
TEST(ScoringMoreWords, TitlesIconsAndUniqueness) {
    const KindRow rows[] = {
        {"TrickPointsBlock", "Trick points", "✚", true}, {"BonusBlock", "Bonus", "◉", true},
        {"MakersBlock", "Makers", "⚖", true},           {"TargetBlock", "Target", "◉", true},
        {"ZoneScoringBlock", "Zone scoring", "⊕", false}, {"SweepBlock", "Sweep", "☾", true},
        {"StuckPenaltyBlock", "Stuck penalty", "⚠", true},
    };
    for (const auto& row : rows) {
        BlockPtr b = rule(row.kind);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->title(), row.title) << row.kind;
        EXPECT_EQ(b->icon(), row.icon) << row.kind;
        EXPECT_EQ(b->is_unique(), row.unique) << row.kind;
        EXPECT_EQ(b->section(), RuleBlock::SCORING) << row.kind;
        EXPECT_FALSE(b->tip().empty()) << row.kind;
        EXPECT_FALSE(b->is_live(ASK_EMPTY)) << row.kind;
    }
    EXPECT_TRUE(rule("BonusBlock")->counts_itself());
    EXPECT_TRUE(rule("SweepBlock")->counts_itself());
    EXPECT_FALSE(rule("MakersBlock")->counts_itself());
}

// The row holds the block itself, already built with its settings, so one kind can appear several
// times with different values.
struct SentenceRow {
    BlockPtr block;
    const char* sentence;
};

// Settings left out of a row take the kind's defaults, so no sentence here shows a blank. Both 1
// and -1 take the singular "point", and -2 takes the plural. A setting can also change words far
// from its own place: `who` 1 turns "everyone else" into "the deck".
TEST(ScoringMoreWords, Sentences) {
    const SentenceRow rows[] = {
        {rule("TrickPointsBlock", {}), "Each trick taken is worth 1 point."},
        {rule("TrickPointsBlock", {{"points", -1}}), "Each trick taken is worth -1 point."},
        {rule("TrickPointsBlock", {{"points", -2}}), "Each trick taken is worth -2 points."},
        {rule("BonusBlock", {}), "Taking exactly the tricks you predicted is worth 10 points."},
        {rule("BonusBlock", {{"points", 1}}), "Taking exactly the tricks you predicted is worth 1 point."},
        {rule("BonusBlock", {{"bonus", 1}}),
         "Taking exactly the tricks you predicted is worth 1 point for each spot in your largest group on the board "
         "(spots side by side)."},
        {rule("MakersBlock", {}),
         "The team that chose trump scores 1 for taking most of the tricks, or 2 for taking them all. If they take "
         "fewer, the other team scores 2."},
        {rule("TargetBlock", {}),
         "The player playing alone needs at least 3 tricks. Making it scores 2; missing it gives everyone else 1."},
        {rule("TargetBlock", {{"who", 1}, {"tricks", 8}, {"made", 4}, {"missed", 0}}),
         "Your team needs at least 8 tricks. Making it scores 4; missing it gives the deck 0."},
        {rule("ZoneScoringBlock", {}),
         "At the end of the hand, each card in a player's Bet is worth its number in points if they took exactly "
         "that many tricks."},
        {rule("ZoneScoringBlock", {{"zone", 4}, {"effect", 1}}),
         "At the end of the hand, each card in a player's Vault counts as a card they took."},
        {rule("SweepBlock", {}), "If one player takes every card, everyone else gets those points instead."},
        {rule("SweepBlock", {{"payout", 1}}), "If one player takes every card, they lose those points instead."},
        {rule("SweepBlock", {{"payout", 2}}),
         "If one player takes every card, they choose: everyone else gets those points, or they lose them."},
        {rule("StuckPenaltyBlock", {}),
         "When a player has no card to play and the hand ends, they score what they took as minus points, and get "
         "no bonus."},
        {rule("StuckPenaltyBlock", {{"result", 1}}), "When a player has no card to play and the hand ends, they score nothing this hand."},
    };
    for (const auto& row : rows) {
        const BlockPtr& b = row.block;
        ASSERT_TRUE(b);
        EXPECT_EQ(b->sentence(), row.sentence) << b->class_name();
    }
}

struct ChipRow {
    BlockPtr block;
    // Names the setting whose short text is asked for. A block with several blanks has a row for
    // each one of interest.
    const char* blank;
    const char* chip;
};

// A chip is the short form of one blank and need not use the sentence's words: Bonus says "10 pts"
// here but "10 points" in its sentence.
TEST(ScoringMoreWords, Chips) {
    const ChipRow rows[] = {
        {rule("TrickPointsBlock", {{"points", -1}}), "points", "-1 point"},
        {rule("TrickPointsBlock", {{"points", 3}}), "points", "3 points"},
        {rule("BonusBlock", {}), "points", "10 pts"},
        {rule("BonusBlock", {{"bonus", 0}}), "bonus", "points"},
        {rule("BonusBlock", {{"bonus", 1}}), "bonus", "largest group"},
        {rule("MakersBlock", {{"march", 4}}), "march", "4"},
        {rule("TargetBlock", {}), "who", "the player alone"},
        {rule("TargetBlock", {{"who", 1}}), "who", "your team"},
        {rule("TargetBlock", {{"tricks", 7}}), "tricks", "7"},
        {rule("ZoneScoringBlock", {{"zone", 2}}), "zone", "Reinforce"},
        {rule("ZoneScoringBlock", {}), "effect", "bet"},
        {rule("ZoneScoringBlock", {{"effect", 1}}), "effect", "counts as taken"},
        {rule("SweepBlock", {}), "payout", "others get them"},
        {rule("SweepBlock", {{"payout", 1}}), "payout", "they lose them"},
        {rule("SweepBlock", {{"payout", 2}}), "payout", "they choose"},
        {rule("StuckPenaltyBlock", {}), "result", "minus points"},
        {rule("StuckPenaltyBlock", {{"result", 1}}), "result", "scores nothing"},
    };
    for (const auto& row : rows) {
        const BlockPtr& b = row.block;
        ASSERT_TRUE(b);
        EXPECT_EQ(b->chip_text(row.blank), row.chip) << b->class_name() << "." << row.blank;
    }
}

// blank_names lists both blanks, but just one is offered at a time, because whether `points` is
// needed depends on the answer to `bonus`. The sentence shows a single ____ in both states.
TEST(ScoringMoreWords, BonusAsksForTheKindFirstThenThePoints) {
    BlockPtr b = BlockCatalog::make("BonusBlock");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->blank_names(), (std::vector<std::string>{"bonus", "points"}));
    EXPECT_EQ(b->sentence(), "Taking exactly the tricks you predicted is worth ____.");
    ASSERT_EQ(b->pending_blanks().size(), 1u);
    EXPECT_EQ(b->pending_blanks()[0].name, "bonus");

    // Choosing POINTS closes the first blank and opens the second, which takes 1 to 50. Filling it
    // in finishes the block.
    b->fill("bonus", BonusBlock::POINTS);
    ASSERT_EQ(b->pending_blanks().size(), 1u);
    EXPECT_EQ(b->pending_blanks()[0].name, "points");
    EXPECT_EQ(b->pending_blanks()[0].min, 1);
    EXPECT_EQ(b->pending_blanks()[0].max, 50);
    EXPECT_EQ(b->sentence(), "Taking exactly the tricks you predicted is worth ____.");
    b->fill("points", 5);
    EXPECT_TRUE(b->is_finished());
    EXPECT_EQ(b->sentence(), "Taking exactly the tricks you predicted is worth 5 points.");

    // The largest group finishes it with `points` still unfilled.
    BlockPtr g = BlockCatalog::make("BonusBlock");
    // A block can be finished while a name is still in its unfilled list, so is_finished and an
    // empty list are not the same test. Here `points` is left out of blanks(), which holds `bonus`
    // alone.
    g->fill("bonus", BonusBlock::LARGEST_GROUP);
    EXPECT_TRUE(g->is_finished());
    EXPECT_TRUE(g->is_unfilled("points"));
    EXPECT_EQ(g->blanks().size(), 1u);
}

// An open blank still has a stored value beneath it. The end of the sentence is chosen from that
// stored `who`, even while `who` itself is shown as ____.
TEST(ScoringMoreWords, TargetTemplateFollowsTheStoredWhoWhileUnfilled) {
    BlockPtr t = BlockCatalog::make("TargetBlock");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->sentence(), "____ needs at least ____. Making it scores ____; missing it gives everyone else ____.");
    // set() writes the value without closing the blank, so all four blanks are still pending
    // afterwards; fill() is what closes one.
    t->set("who", TargetBlock::TEAM);
    EXPECT_EQ(t->sentence(), "____ needs at least ____. Making it scores ____; missing it gives the deck ____.");
    EXPECT_EQ(t->pending_blanks().size(), 4u);
}

// The filter's words are worked into the rule's own sentence, right after "every card". With no
// filter hung on it, the sentence speaks of every card, and a fresh block shows one blank for the
// payout.
TEST(ScoringMoreWords, SweepSpeaksOfEveryCardItsFilterNames) {
    BlockPtr s = rule("SweepBlock");
    hang(*s, "SuitFilter", {{"suit", 2}});
    EXPECT_EQ(s->sentence(), "If one player takes every card that is a ♥, everyone else gets those points instead.");
    BlockPtr fresh = BlockCatalog::make("SweepBlock");
    EXPECT_EQ(fresh->sentence(), "If one player takes every card, ____.");
}

// The meaning is empty for any zone but the rule's own, so a Bet rule has nothing to say about the
// Vault. In its own zone the text follows `effect`: a bet on the number of tricks, or cards that
// count as taken.
TEST(ScoringMoreWords, ZoneScoringPileMeaningIsForItsOwnZoneOnly) {
    auto rules = ruleset_of({});
    BlockPtr bet = rule("ZoneScoringBlock");
    EXPECT_EQ(bet->pile_meaning(*rules, ZONE_BET, "Bet"),
              "Each card in it is a bet: its number is how many tricks you're aiming to take (a Jack is 11). When the "
              "hand ends, it pays its number in points if you took exactly that many tricks, and nothing if you took "
              "more or fewer.");
    EXPECT_EQ(bet->pile_meaning(*rules, ZONE_VAULT, "Vault"), "");
    BlockPtr taken = rule("ZoneScoringBlock", {{"zone", ZONE_VAULT}, {"effect", ZoneScoringBlock::TAKEN}});
    EXPECT_EQ(taken->pile_meaning(*rules, ZONE_VAULT, "Vault"),
              "When the hand ends, its cards count as cards you took, so the Points rules score them.");
}

// ---- Problems and refusals.

struct ProblemRow {
    const char* name;
    // These are placed in the ruleset before the block under test and supply what it needs, or
    // leave it out.
    std::vector<BlockPtr> others;
    BlockPtr block;
    std::vector<std::string> problems;
};

// Each kind names what it lacks, and where two things are missing the order of the sentences
// counts. For a lone Bonus the predictions come first and then the goal; for Zone scoring the zone
// comes before the goal.
TEST(ScoringMoreRules, Problems) {
    const std::string no_predict = "A Bonus needs predictions. Add a Predict rule to Setup.";
    const std::string bonus_points = "A Bonus is paid in points. Set the Goal to \"most points\" to make it count.";
    const std::string no_board = "The largest group needs a board. Add a Board rule to The Table.";
    const std::string makers = "Makers needs someone to choose trump: set Trump to \"ordered up by the players\".";
    const std::string no_alone = "Target needs someone playing alone: add an Alone rule to Setup.";
    const std::string no_team = "\"Your team\" needs everyone on one team: add a Together rule to Setup.";
    const std::string zone_points = "Zone scoring is paid in points. Set the Goal to points to make it count.";
    const std::string no_bet = "There's no Bet on the table yet. Add a Zone to The Table and call it Bet.";
    const std::string stuck = "A Stuck penalty needs a Stuck rule that ends the hand, in Playing A Card.";
    // A function rather than one shared block, so that each row gets its own GoalBlock and no two
    // rulesets hold the same object.
    auto most_points = [] { return rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}); };
    auto deal = [](int n) { return rule("DealBlock", {{"hand_size", n}}); };

    std::vector<ProblemRow> rows;
    rows.push_back({"bonus alone", {}, rule("BonusBlock"), {no_predict, bonus_points}});
    rows.push_back({"bonus with predictions and points", {rule("PredictBlock"), most_points()}, rule("BonusBlock"), {}});
    rows.push_back({"largest group without a board",
                    {rule("PredictBlock"), most_points()},
                    rule("BonusBlock", {{"bonus", 1}}),
                    {no_board}});
    rows.push_back({"largest group with a board",
                    {rule("PredictBlock"), most_points(), rule("BoardBlock")},
                    rule("BonusBlock", {{"bonus", 1}}),
                    {}});
    // A trump rule alone is not enough: with its default mode nobody chooses trump, so there would
    // be no makers.
    rows.push_back({"makers without ordering up", {rule("TrumpBlock")}, rule("MakersBlock"), {makers}});
    rows.push_back({"makers ordered up", {rule("TrumpBlock", {{"mode", Ruleset::ORDER_UP}})}, rule("MakersBlock"), {}});
    rows.push_back({"target alone without Alone", {deal(5)}, rule("TargetBlock"), {no_alone}});
    rows.push_back({"target alone", {deal(5), rule("AloneBlock")}, rule("TargetBlock"), {}});
    rows.push_back({"target team without Together", {deal(5)}, rule("TargetBlock", {{"who", 1}}), {no_team}});
    rows.push_back({"target team", {deal(5), rule("TogetherBlock")}, rule("TargetBlock", {{"who", 1}}), {}});
    // Five cards dealt less one set aside leaves 4 tricks, so a target of 5 is out of reach.
    // Comparing with the hand size alone would let it through.
    rows.push_back({"target beyond the hand",
                    {deal(5), rule("SetAsideBlock", {{"count", 1}}), rule("AloneBlock")},
                    rule("TargetBlock", {{"tricks", 5}}),
                    {"There are only 4 tricks in a hand, so 5 can never be made."}});
    rows.push_back({"zone scoring without its zone or points", {}, rule("ZoneScoringBlock"), {no_bet, zone_points}});
    // make() leaves the zone's blanks open, and an unfinished zone does not count as being on the
    // table. The next row shows that a finished zone under another name does not count either.
    rows.push_back({"zone scoring with an unfinished zone",
                    {most_points(), BlockCatalog::make("ZoneBlock")},
                    rule("ZoneScoringBlock"),
                    {no_bet}});
    rows.push_back({"zone scoring with a zone of another name",
                    {most_points(), rule("ZoneBlock", {{"zone", ZONE_VAULT}})},
                    rule("ZoneScoringBlock"),
                    {no_bet}});
    rows.push_back({"zone scoring", {most_points(), rule("ZoneBlock")}, rule("ZoneScoringBlock"), {}});
    rows.push_back({"stuck penalty without Stuck", {}, rule("StuckPenaltyBlock"), {stuck}});
    // A Stuck rule with its default result does not end the hand, so the penalty would still never
    // come. The row after it sets the result that does.
    rows.push_back({"stuck penalty with any card", {rule("StuckBlock")}, rule("StuckPenaltyBlock"), {stuck}});
    rows.push_back({"stuck penalty", {rule("StuckBlock", {{"result", STUCK_HAND_ENDS}})}, rule("StuckPenaltyBlock"), {}});
    rows.push_back({"trick points", {}, rule("TrickPointsBlock"), {}});
    rows.push_back({"sweep", {}, rule("SweepBlock"), {}});

    // The block is asked directly, not through the ruleset's own problems(), so a row need not be
    // a whole playable game and other blocks' complaints stay out of the result.
    for (auto& row : rows) {
        std::vector<BlockPtr> all = row.others;
        all.push_back(row.block);
        auto rules = ruleset_of(all);
        EXPECT_EQ(row.block->problems(*rules), row.problems) << row.name;
    }
}

// The problem belongs to the goal, which stands first in Scoring and is asked directly. Zone
// scoring does not count as a source of points for it, but each of the four kinds in the loop is
// enough by itself.
TEST(ScoringMoreRules, AGoalOfPointsWithOnlyZoneScoringHasNothingWorthPoints) {
    auto rules = ruleset_of({rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}), rule("ZoneScoringBlock")});
    const std::string nothing =
        "Nothing is worth points yet. Add a Points rule to Scoring, like \"Taking a card that is a ♥ is worth 1 "
        "point.\"";
    EXPECT_EQ(rules->scoring[0]->problems(*rules), std::vector<std::string>{nothing});
    for (const char* kind : {"TrickPointsBlock", "BonusBlock", "MakersBlock", "TargetBlock"}) {
        auto with = ruleset_of({rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}), rule(kind)});
        EXPECT_TRUE(with->scoring[0]->problems(*with).empty()) << kind;
    }
}

// An unfinished block of a unique kind already blocks a second one, since make() leaves its blanks
// open here. An empty string means that the block may be added.
TEST(ScoringMoreRules, OnlyPointsAndZoneScoringMayBeAddedTwice) {
    for (const char* kind : {"TrickPointsBlock", "BonusBlock", "MakersBlock", "TargetBlock", "SweepBlock",
                             "StuckPenaltyBlock"}) {
        auto rules = ruleset_of({BlockCatalog::make(kind)});
        EXPECT_EQ(rule(kind)->why_not_addable(*rules), "Already in this ruleset. One is all it needs.") << kind;
        EXPECT_EQ(rule(kind)->why_not_addable(*ruleset_of({})), "") << kind;
    }
    auto rules = ruleset_of({rule("ZoneScoringBlock")});
    EXPECT_EQ(rule("ZoneScoringBlock")->why_not_addable(*rules), "");
}

// The game reaches these rules by asking the ruleset a question. Four kinds answer with the block
// itself, so that the caller can go on to ask it for points, while the stuck penalty answers with
// its result as a number.
TEST(ScoringMoreRules, AnswersTheScoringQuestions) {
    auto rules = ruleset_of({rule("TrickPointsBlock", {{"points", -3}}), rule("BonusBlock"), rule("MakersBlock"),
                           rule("TargetBlock"), rule("SweepBlock"), rule("StuckPenaltyBlock", {{"result", 1}}),
                           rule("ZoneScoringBlock")});
    EXPECT_EQ(rules->trick_points(), -3);
    AskRecord none;
    for (const auto& [q, kind] : std::vector<std::pair<Question, const char*>>{
             {ASK_BONUS, "BonusBlock"}, {ASK_MAKERS, "MakersBlock"}, {ASK_TARGET, "TargetBlock"}, {ASK_SWEEP, "SweepBlock"}}) {
        Reply r = rules->ask(RuleBlock::SCORING, q, none, Reply::none());
        // The kind of reply is asserted before block() is read, and the pointer must be the very
        // block in the ruleset, not a copy of it.
        ASSERT_EQ(r.type(), Reply::BLOCK) << kind;
        EXPECT_EQ(r.block(), rules->find_block(kind)) << kind;
    }
    EXPECT_EQ(rules->ask(RuleBlock::SCORING, ASK_STUCK_PENALTY, none, Reply::none()).as_int(), 1);
    // Zone scoring answers no question at all. It is found by looking through the ruleset, as
    // bets_in does, which also allows for more than one.
    EXPECT_TRUE(rule("ZoneScoringBlock")->answers().empty());
    EXPECT_TRUE(ZoneScoringBlock::bets_in(*rules));
    // Changed in place: bets_in reads the current setting each time, so the answer turns without
    // the ruleset being built again.
    rules->find_block("ZoneScoringBlock")->set("effect", int(ZoneScoringBlock::TAKEN));
    EXPECT_FALSE(ZoneScoringBlock::bets_in(*rules));
    rules->scoring.push_back(BlockCatalog::make("ZoneScoringBlock"));  // unfinished: does not count
    EXPECT_FALSE(ZoneScoringBlock::bets_in(*rules));
}

// ---- Paying from a running game (the state is set by hand).

class ScoringGame : public ::testing::Test {
protected:
    // Tests write counts and zones straight into this game's state and then ask a rule what it
    // would pay, with no hand being played.
    std::unique_ptr<TrickGame> game;
    std::shared_ptr<Ruleset> rules;

    // May be called again within a test, and then gives a new ruleset and a new game. A reference
    // taken from the earlier ruleset belongs to that one, so look the block up again afterwards.
    void start(std::vector<BlockPtr> blocks) {
        rules = ruleset_of(blocks);
        game = std::make_unique<TrickGame>(rules);
    }
    // Overwrites the counts of the seats it is given, from seat 0 up, and leaves later seats as
    // they were. Pass a number for each seat when calling it a second time.
    void tricks(std::vector<int> per_seat) {
        for (size_t s = 0; s < per_seat.size(); ++s) game->state.set_count("tricks/" + std::to_string(s), per_seat[s]);
    }
    // Stored one higher than predicted, so that a prediction of 0 is kept as 1 and can be told
    // from no prediction at all.
    void predict(int seat, int n) { game->state.set_count("predicted/" + std::to_string(seat), n + 1); }
    // Adds to the end of the zone, so repeated calls build up a pile. Zones of a seat are keyed by
    // name and seat, like "bet/0". The card is handed back for tests that ask about it later.
    CardPtr put(const std::string& zone, int suit, int rank) {
        CardPtr c = Card::make(suit, rank);
        game->state.zone(zone).push_back(c);
        return c;
    }
    // Puts a card in the trick now on the table. Finished tricks are kept apart, in state.tricks,
    // and a test that needs them fills those itself.
    void play(int seat, int suit, int rank) { game->state.plays.push_back(Play{seat, Card::make(suit, rank), true}); }
};

// Seats 0 and 1 took just what they predicted, 2 and 0, and are paid 10 each. Seat 2 predicted 2
// and took 3, so it gets nothing. A predicted 0 that comes true pays like any other.
TEST_F(ScoringGame, BonusPaysAnExactPredictionAndMarksTheMoment) {
    start({rule("PlayersBlock", {{"players", 3}}), rule("DealBlock", {{"hand_size", 5}}), rule("PredictBlock"),
           rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}), rule("BonusBlock")});
    const RuleBlock& bonus = *rules->find_block("BonusBlock");
    game->state.phase = "score";
    predict(0, 2);
    predict(1, 0);
    predict(2, 2);
    tricks({2, 0, 3});
    EXPECT_EQ(bonus.bonus_for(*game, 0), 10);
    EXPECT_EQ(bonus.moment_for(*game, 0), "exact");
    EXPECT_EQ(bonus.bonus_for(*game, 1), 10);
    EXPECT_EQ(bonus.moment_for(*game, 1), "exact");
    EXPECT_EQ(bonus.bonus_for(*game, 2), 0);
    EXPECT_EQ(bonus.moment_for(*game, 2), "");
    // With its prediction gone, seat 0 is not paid, though it still has two tricks; a missing
    // prediction must not be read as 0 or as a match.
    game->state.erase_count("predicted/0");
    EXPECT_EQ(bonus.bonus_for(*game, 0), 0);
    EXPECT_EQ(bonus.moment_for(*game, 0), "");
    // A stuck seat that made its prediction has no moment (its bonus is the engine's to withhold).
    game->state.set_count(TrickGame::STUCK, 2);
    // The stuck seat is stored one higher too, so 2 means seat 1, whose moment was "exact" a few
    // lines above.
    EXPECT_EQ(bonus.moment_for(*game, 1), "");
    EXPECT_EQ(bonus.status(*game), "");  // POINTS has no remark
}

// The board has a row for each suit and a column for each rank. Cards of one seat join when they
// are next to each other in a row, or have the same rank in neighbouring rows.
TEST_F(ScoringGame, LargestGroupJoinsSpotsSideBySideInDeckOrder) {
    start({rule("NumberDeckBlock"), rule("DealBlock", {{"hand_size", 5}}), rule("BoardBlock"), rule("PredictBlock"),
           rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}), rule("BonusBlock", {{"bonus", 1}})});
    // Asserted first because the order of suits decides which rows are neighbours: red lies next
    // to blue, and blue lies between red and yellow.
    ASSERT_EQ(rules->suits(), (std::vector<int>{Card::RED, Card::BLUE, Card::YELLOW, Card::GREEN}));
    game->state.phase = "tricks";
    game->state.tricks.push_back({Play{0, Card::make(Card::RED, 3), true}, Play{1, Card::make(Card::RED, 5), true}});
    game->state.tricks.push_back({Play{1, Card::make(Card::RED, 7), true}, Play{0, Card::make(Card::RED, 4), true}});
    play(0, Card::BLUE, 4);
    // Seat 0 holds red 3, red 4 and blue 4. The two reds touch in their row and the fours touch
    // across rows, which makes 3. The blue 4 is still in the open trick, so cards count from the
    // moment they are played.
    EXPECT_EQ(BonusBlock::largest_group(*game, 0), 3);
    EXPECT_EQ(BonusBlock::largest_group(*game, 1), 1);  // red 5 and red 7 are not side by side

    start({rule("NumberDeckBlock"), rule("DealBlock", {{"hand_size", 5}}), rule("BoardBlock"),
           rule("BonusBlock", {{"bonus", 1}})});
    game->state.phase = "tricks";
    play(0, Card::RED, 3);
    play(1, Card::BLUE, 8);
    // Closes the trick by hand: its two plays move to the finished ones, and a new open trick
    // begins with the yellow 3.
    game->state.tricks.push_back(game->state.plays);
    game->state.plays = {Play{0, Card::make(Card::YELLOW, 3), true}};
    EXPECT_EQ(BonusBlock::largest_group(*game, 0), 1);  // red and yellow rows are not next to each other
    EXPECT_EQ(BonusBlock::largest_group(*game, 1), 1);
    EXPECT_EQ(rules->find_block("BonusBlock")->status(*game), "(now, largest groups: you 1, the computer 1)");

    // Seat 0 predicted 0 and took 0, so it is paid its largest group, here 1, instead of a fixed
    // number of points.
    predict(0, 0);
    tricks({0, 2});
    game->state.phase = "score";
    EXPECT_EQ(rules->find_block("BonusBlock")->bonus_for(*game, 0), 1);
}

// The makers need more than half of all the tricks, counted for the team and not for the seat.
// Teams are seats 0 and 2 against 1 and 3.
TEST_F(ScoringGame, MakersNeedAStrictMajority) {
    auto euchre = [&](int hand) {
        start({rule("PlayersBlock", {{"players", 4}}), rule("PartnersBlock"), rule("DealBlock", {{"hand_size", hand}}),
               rule("TrumpBlock", {{"mode", Ruleset::ORDER_UP}}), rule("MakersBlock")});
        // The maker is stored one higher than the seat, so that 0 is left to mean that nobody
        // chose trump.
        game->state.set_count(TrickGame::MAKER, 1);  // seat 0 chose trump
    };
    struct Row {
        int hand;
        std::vector<int> tricks;
        std::vector<int> pays;
    };
    // In the first row seats 0 and 2 have 2 + 1 = 3 of 5 and score 1 each. In the last one they
    // have 2 of 4, which is just half, so the other side gets 2.
    const Row rows[] = {
        {5, {2, 1, 1, 1}, {1, 0, 1, 0}},  // 3 of 5: made
        {5, {3, 0, 2, 0}, {2, 0, 2, 0}},  // all 5: march
        {5, {1, 2, 1, 1}, {0, 2, 0, 2}},  // 2 of 5: euchred
        {4, {1, 1, 1, 1}, {0, 2, 0, 2}},  // 2 of 4 is no majority
    };
    for (const auto& row : rows) {
        euchre(row.hand);
        tricks(row.tricks);
        const RuleBlock& makers = *rules->find_block("MakersBlock");
        for (int s = 0; s < 4; ++s) EXPECT_EQ(makers.points_for(*game, s), row.pays[size_t(s)]) << row.hand << " seat " << s;
    }
    // Three tricks are needed out of 5, and the partners have one each, so the remark says 2 of 3.
    // It counts the partners' tricks together, just as the pay does.
    euchre(5);
    tricks({1, 0, 1, 0});
    game->state.phase = "tricks";
    EXPECT_EQ(rules->find_block("MakersBlock")->status(*game),
              "(now: you and Basil chose trump, and have 2 of the 3 tricks they need)");
    // Without a maker there is no side to pay and nothing to remark on.
    game->state.set_count(TrickGame::MAKER, 0);
    EXPECT_EQ(rules->find_block("MakersBlock")->points_for(*game, 0), 0);
    EXPECT_EQ(rules->find_block("MakersBlock")->status(*game), "");
}

// By default the lone player needs 3 tricks, scores 2 for making it, and gives each of the others
// 1 for missing it. One side is paid and never both.
TEST_F(ScoringGame, TargetOfThePlayerAlone) {
    start({rule("PlayersBlock", {{"players", 4}}), rule("DealBlock", {{"hand_size", 5}}), rule("AloneBlock"),
           rule("TargetBlock")});
    // find_block gives the base type, and side_seat and made_it belong to TargetBlock. The cast
    // holds because the block was looked up by that kind.
    const auto& target = static_cast<const TargetBlock&>(*rules->find_block("TargetBlock"));
    game->state.set_count(TrickGame::ALONE, 2);  // seat 1 plays alone
    ASSERT_EQ(target.side_seat(*game), 1);
    tricks({1, 3, 1, 0});
    EXPECT_TRUE(target.made_it(*game));
    EXPECT_EQ((std::vector<int>{target.points_for(*game, 0), target.points_for(*game, 1), target.points_for(*game, 2),
                                target.points_for(*game, 3)}),
              (std::vector<int>{0, 2, 0, 0}));
    // Seat 1 now has 2 tricks, one short of 3, so the three others get 1 each. Seat 0 has as many
    // tricks as seat 1, but just the lone player's count matters.
    tricks({2, 2, 1, 0});
    EXPECT_FALSE(target.made_it(*game));
    EXPECT_EQ((std::vector<int>{target.points_for(*game, 0), target.points_for(*game, 1), target.points_for(*game, 2),
                                target.points_for(*game, 3)}),
              (std::vector<int>{1, 0, 1, 1}));
    game->state.phase = "tricks";
    EXPECT_EQ(target.status(*game), "(now: Ada has 2 of the 3 tricks they need)");
    // Moves the lone player to seat 0, which the remark calls "you" rather than by a name. The
    // remark is there during the tricks and empty once the hand is scored.
    game->state.set_count(TrickGame::ALONE, 1);
    EXPECT_EQ(target.status(*game), "(now: you have 2 of the 3 tricks you need)");
    game->state.phase = "score";
    EXPECT_EQ(target.status(*game), "");
}

// Playing together adds the deck as a fourth seat, number 3, after the three players. The team is
// spoken for by seat 0.
TEST_F(ScoringGame, TargetOfTheTeamAgainstTheDeck) {
    start({rule("PlayersBlock", {{"players", 3}}), rule("TogetherBlock"), rule("DealBlock", {{"hand_size", 5}}),
           rule("TargetBlock", {{"who", 1}})});
    const auto& target = static_cast<const TargetBlock&>(*rules->find_block("TargetBlock"));
    ASSERT_EQ(game->state.seat_count, 4);
    ASSERT_EQ(target.side_seat(*game), 0);
    // The team has 1 + 0 + 1 = 2 of the 3 tricks it needs, so the deck is paid. With 1 + 1 + 1
    // below, each player's seat gets the 2 instead.
    tricks({1, 0, 1, 3});
    EXPECT_FALSE(target.made_it(*game));
    EXPECT_EQ(target.points_for(*game, 0), 0);
    EXPECT_EQ(target.points_for(*game, 3), 1);  // the deck gets `missed`
    tricks({1, 1, 1, 2});
    EXPECT_EQ(target.points_for(*game, 2), 2);
    EXPECT_EQ(target.points_for(*game, 3), 0);
    game->state.phase = "tricks";
    EXPECT_EQ(target.status(*game), "(now: your team has 3 of the 3 tricks it needs)");
}

// A team target needs a deck seat to play against. Without one side_seat is -1, and that must mean
// no pay for anyone, not a target missed by seat 0.
TEST_F(ScoringGame, TargetPaysNobodyWithoutASide) {
    start({rule("PlayersBlock", {{"players", 4}}), rule("TargetBlock", {{"who", 1}})});  // no deck seat
    const auto& team = static_cast<const TargetBlock&>(*rules->find_block("TargetBlock"));
    tricks({0, 0, 0, 5});
    EXPECT_EQ(team.side_seat(*game), -1);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(team.points_for(*game, s), 0);
    // Playing alone needs a side to be alone against. With two seats there is none, so neither the
    // 5 tricks of seat 1 nor the miss of seat 0 is paid.
    start({rule("AloneBlock"), rule("TargetBlock")});  // two seats: nobody plays alone
    tricks({0, 5});
    EXPECT_EQ(rules->find_block("TargetBlock")->points_for(*game, 0), 0);
    EXPECT_EQ(rules->find_block("TargetBlock")->points_for(*game, 1), 0);
}

// Cards in a bet are judged one by one. Seat 0 has a 7 and a 3: seven tricks pay 7, three pay 3,
// and five match neither and pay nothing.
TEST_F(ScoringGame, ZoneScoringBetsPayTheirNumberForExactlyThatManyTricks) {
    start({rule("ZoneBlock"), rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}), rule("ZoneScoringBlock")});
    const RuleBlock& zs = *rules->find_block("ZoneScoringBlock");
    put("bet/0", Card::HEARTS, 7);
    put("bet/0", Card::SPADES, 3);
    put("bet/1", Card::CLUBS, 11);
    struct Row {
        int tricks;
        int pays;
    };
    // Seat 1 stays at 11 tricks throughout, so its Jack still matches when it is checked after the
    // loop.
    for (const Row& row : {Row{7, 7}, Row{3, 3}, Row{5, 0}}) {
        tricks({row.tricks, 11});
        EXPECT_EQ(zs.points_for(*game, 0), row.pays) << row.tricks;
    }
    EXPECT_EQ(zs.points_for(*game, 1), 11);  // a Jack pays 11 for exactly 11 tricks
    tricks({3, 0});
    game->state.phase = "tricks";
    EXPECT_EQ(zs.status(*game), "(now: you bet the 7♥, and have 3 of 7 tricks)");
    game->state.zone("bet/0").clear();
    EXPECT_EQ(zs.status(*game), "");
}

// The zone rule sets no value of its own here; it pays what the Points rules give for each card.
// Two hearts at 1 each make 2, and the spade is worth nothing.
TEST_F(ScoringGame, ZoneScoringTakenAddsThePointsOfEachCard) {
    BlockPtr hearts = rule("PointsBlock");
    hang(*hearts, "SuitFilter", {{"suit", 2}});
    start({rule("ZoneBlock", {{"zone", ZONE_VAULT}}), rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}), hearts,
           rule("ZoneScoringBlock", {{"zone", ZONE_VAULT}, {"effect", ZoneScoringBlock::TAKEN}})});
    const RuleBlock& zs = *rules->find_block("ZoneScoringBlock");
    put("vault/0", Card::HEARTS, 2);
    put("vault/0", Card::HEARTS, 9);
    put("vault/0", Card::SPADES, 12);
    EXPECT_EQ(zs.points_for(*game, 0), 2);
    EXPECT_EQ(zs.points_for(*game, 1), 0);
    game->state.phase = "tricks";
    EXPECT_EQ(zs.status(*game), "");  // only bets have a remark
}

// Without a filter, a taker is any seat with at least one trick, and a sweep needs all the takers
// to be on one team. The remark follows the phase: progress during the tricks, the outcome at
// scoring, nothing during the deal.
TEST_F(ScoringGame, SweepOfEveryTrickByOneSeatOrOneTeam) {
    start({rule("PlayersBlock", {{"players", 4}}), rule("PartnersBlock"), rule("SweepBlock")});
    const auto& sweep = static_cast<const SweepBlock&>(*rules->find_block("SweepBlock"));
    game->state.phase = "tricks";
    EXPECT_EQ(sweep.status(*game), "(now: nobody has taken one yet)");
    EXPECT_EQ(sweep.sweeper(*game), -1);
    tricks({0, 3, 0, 0});
    EXPECT_EQ(sweep.status(*game), "(now: only Ada has taken any so far)");
    tricks({3, 0, 0, 0});
    EXPECT_EQ(sweep.status(*game), "(now: only you have taken any so far)");
    game->state.phase = "score";
    EXPECT_EQ(sweep.sweeper(*game), 0);
    EXPECT_EQ(sweep.status(*game), "(now: you did it!)");
    // The moment goes to the whole team, so seat 2 gets it without having taken a trick.
    EXPECT_EQ(sweep.moment_for(*game, 0), "moon");
    EXPECT_EQ(sweep.moment_for(*game, 2), "moon");  // the sweeper's partner
    EXPECT_EQ(sweep.moment_for(*game, 1), "");

    tricks({2, 0, 1, 0});  // partners took everything between them
    // Both partners are takers, and the sweep is put down to the lower seat, 0.
    EXPECT_EQ(sweep.takers_of(*game), (std::vector<int>{0, 2}));
    EXPECT_EQ(sweep.sweeper(*game), 0);
    EXPECT_EQ(sweep.status(*game), "(now: nobody did it this hand)");
    // Seat 1 is on the other team, so its single trick ends the sweep for seats 0 and 2.
    tricks({2, 1, 1, 0});
    EXPECT_EQ(sweep.sweeper(*game), -1);
    EXPECT_EQ(sweep.moment_for(*game, 0), "");
    game->state.phase = "tricks";
    EXPECT_EQ(sweep.status(*game), "(now: nobody can this hand, 3 players have taken some)");
    game->state.phase = "deal";
    EXPECT_EQ(sweep.status(*game), "");
}

// With a filter, the cards in each won pile count instead of the number of tricks. All three seats
// took a trick, but only seat 1 has hearts, so it sweeps until seat 2 gets one as well.
TEST_F(ScoringGame, SweepWithAFilterLooksAtTheCardsTaken) {
    BlockPtr s = rule("SweepBlock");
    hang(*s, "SuitFilter", {{"suit", 2}});
    start({rule("PlayersBlock", {{"players", 3}}), s});
    const auto& sweep = static_cast<const SweepBlock&>(*s);
    tricks({1, 1, 1});
    put("won/0", Card::SPADES, 5);
    put("won/1", Card::HEARTS, 5);
    put("won/1", Card::HEARTS, 9);
    put("won/2", Card::CLUBS, 14);
    EXPECT_EQ(sweep.takers_of(*game), std::vector<int>{1});
    EXPECT_EQ(sweep.sweeper(*game), 1);
    put("won/2", Card::HEARTS, 2);
    EXPECT_EQ(sweep.sweeper(*game), -1);
}

// The second argument lets the search stop as soon as it meets a taker from another team, since
// the sweep is lost by then. With a trick each it stops at {0, 1}; with 2, 0, 1, 1 it goes on past
// partner 2 and stops at seat 3.
TEST_F(ScoringGame, SweepLookThatStopsAtASecondTeamFindsTheSameSweeper) {
    start({rule("PlayersBlock", {{"players", 4}}), rule("PartnersBlock"), rule("SweepBlock")});
    const auto& sweep = static_cast<const SweepBlock&>(*rules->find_block("SweepBlock"));
    game->state.phase = "score";
    struct Row {
        std::vector<int> tricks, takers, until_second_team;
        int sweeper;
    };
    const std::vector<Row> rows = {
        {{0, 0, 0, 0}, {}, {}, -1},
        {{3, 0, 0, 0}, {0}, {0}, 0},
        {{2, 0, 1, 0}, {0, 2}, {0, 2}, 0},
        {{0, 1, 0, 2}, {1, 3}, {1, 3}, 1},
        {{2, 0, 1, 1}, {0, 2, 3}, {0, 2, 3}, -1},
        {{1, 1, 1, 1}, {0, 1, 2, 3}, {0, 1}, -1},
    };
    // Both settings of counts_gaps must give the same takers and the same sweeper.
    for (bool counting : {false, true}) {
        game->counts_gaps = counting;
        for (const Row& row : rows) {
            tricks(row.tricks);
            EXPECT_EQ(sweep.takers_of(*game), row.takers);
            EXPECT_EQ(sweep.takers_of(*game, true), row.until_second_team);
            EXPECT_EQ(sweep.sweeper(*game), row.sweeper) << row.tricks[0] << row.tricks[1] << counting;
        }
    }
}

TEST_F(ScoringGame, ASweepOfCardsWorthPointsFindsTheSameTakersWhetherThePointsAreKnownOrAsked) {
    // Hearts' points: every heart 1, the Q♠ 13; the sweep speaks of cards worth points.
    auto hearts = rule("PointsBlock");
    // A filter made by name has open blanks, so it is filled in and its unfilled list is cleared
    // before it is hung on the rule. The same is done for the queen's filter below.
    auto of_hearts = BlockCatalog::make_modifier("SuitFilter", *hearts);
    of_hearts->fill("suit", int(Card::HEARTS));
    of_hearts->unfilled.clear();
    hearts->modifiers.push_back(of_hearts);
    auto queen = rule("PointsBlock", {{"points", 13}});
    auto the_queen = BlockCatalog::make_modifier("CardsFilter", *queen);
    the_queen->fill("cards", std::vector<std::string>{"Q♠"});
    the_queen->unfilled.clear();
    queen->modifiers.push_back(the_queen);
    auto sweep_rule = rule("SweepBlock");
    auto worth = BlockCatalog::make_modifier("WorthPointsFilter", *sweep_rule);
    worth->unfilled.clear();
    sweep_rule->modifiers.push_back(worth);
    start({rule("PlayersBlock", {{"players", 3}}), rule("GoalBlock", {{"goal", Ruleset::FEWEST_POINTS}}), hearts, queen,
           sweep_rule});
    const auto& sweep = static_cast<const SweepBlock&>(*sweep_rule);
    game->state.phase = "score";
    using Won = std::vector<std::pair<int, int>>;  // (suit, rank) of each won card
    struct Row {
        std::vector<Won> won;
        std::vector<int> takers;
    };
    // In the third row the Q♠ makes seat 0 a taker and a heart makes seat 1 one, while the K♠ is
    // worth nothing and leaves seat 2 out. In the first row no card is worth points, so there are
    // no takers.
    const std::vector<Row> rows = {
        {{{{Card::CLUBS, 3}}, {{Card::SPADES, 4}}, {}}, {}},
        {{{{Card::CLUBS, 3}, {Card::HEARTS, 2}}, {{Card::SPADES, 4}}, {}}, {0}},
        {{{{Card::SPADES, 12}}, {{Card::CLUBS, 5}, {Card::HEARTS, 9}}, {{Card::SPADES, 13}}}, {0, 1}},
        {{{}, {}, {{Card::DIAMONDS, 14}, {Card::SPADES, 11}, {Card::HEARTS, 14}}}, {2}},
    };
    for (bool counting : {false, true}) {
        game->counts_gaps = counting;
        for (const Row& row : rows) {
            CardList cards;
            for (int s = 0; s < 3; ++s) {
                // One game serves every row, so the piles are emptied first; otherwise cards from
                // the row before would still count.
                game->state.zone(GameState::won(s)).clear();
                for (auto [suit, rank] : row.won[size_t(s)]) cards.push_back(put(GameState::won(s), suit, rank));
            }
            EXPECT_EQ(sweep.takers_of(*game), row.takers) << (counting ? "counting, " : "") << "points asked";
            // Asks for the points of each card between the two looks, so that the second look
            // starts with them worked out. The takers must not depend on that.
            for (const CardPtr& c : cards) game->points_of(*c);
            EXPECT_EQ(sweep.takers_of(*game), row.takers) << (counting ? "counting, " : "") << "points known";
        }
    }
}


// ---- Families of games these kinds make: built from blocks, played to the end
// with random allowed answers.

constexpr int SEEDS = 60;

// One step of a game can bring several events, and the checks after a step look for this one to
// know that a hand has just been scored.
bool hand_ended(const std::vector<GameEvent>& events) {
    return std::any_of(events.begin(), events.end(), [](const GameEvent& e) { return e.type == GameEvent::HAND_OVER; });
}

// Every rule's remark in a running game is empty or "(now: ...)" / "(now, ...)".
void check_remarks(TrickGame& g) {
    for (const auto& b : g.rules->all_blocks()) {
        std::string r = b->status(g);
        // rfind with position 0 matches at the start of the text and nowhere else, so this tests
        // for a prefix. The closing bracket is checked on its own.
        if (!r.empty()) { EXPECT_TRUE((r.rfind("(now: ", 0) == 0 || r.rfind("(now, ", 0) == 0) && r.back() == ')') << r; }
    }
}

std::vector<std::string> moments(TrickGame& game, int seat) { return game.moments_for(seat); }
// Looks for one moment by its id, since a seat may have more than one.
bool has(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

TEST(ScoringFamilies, PredictionGameOfOneHandEachWithABoardBonus) {
    // Predict, claim spots on a board, score a trick point each plus the
    // largest group for an exact prediction; being stuck ends the hand and costs.
    auto rules = ruleset_of(
        {rule("NumberDeckBlock", {{"highest", 8}, {"copies", 4}}), rule("PlayersBlock", {{"players", 3}}),
         rule("DealBlock", {{"hand_size", 7}}), rule("PredictBlock", {{"lowest", 0}, {"highest", 7}}),
         rule("BoardBlock"), rule("FollowSuitBlock"),
         rule("StuckBlock", {{"result", STUCK_HAND_ENDS}}), rule("HighLowBlock"),
         rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}), rule("TrickPointsBlock"),
         rule("BonusBlock", {{"bonus", BonusBlock::LARGEST_GROUP}}), rule("StuckPenaltyBlock"),
         rule("EachLeadsBlock")});
    // Counts the predictions that came true over all games. If it stayed at 0, the bonus would
    // have been compared with nothing but 0, so the test ends by requiring at least one.
    int exact = 0;
    auto before = [&](TrickGame& g, const Choice& c, const Answer&) {
        // No finished trick and no card on the table means that this is the first lead of a hand.
        // The count of hands starts at 1, so hand 1 is led by seat 0 and hand 3 by seat 2.
        if (c.kind == Choice::PLAY_CARD && g.state.tricks.empty() && g.state.plays.empty()) {
            int hand = g.state.count(TrickGame::HANDS_THIS_GAME);
            EXPECT_EQ(c.seat, (hand - 1) % 3) << "first lead of hand " << hand;
        }
    };
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        check_remarks(g);
        if (!hand_ended(events)) return;
        for (int s = 0; s < 3; ++s) {
            // A stuck seat is left out even if its prediction came true, because the penalty takes
            // away both its bonus and its moment.
            bool made = g.prediction(s) == g.tricks_won(s) && s != g.stuck_seat();
            EXPECT_EQ(has(moments(g, s), "exact"), made);
            if (made) ++exact;
            // Tricks are worth 1 point here, so a stuck seat with 4 tricks ends the hand at -4.
            if (s == g.stuck_seat()) EXPECT_EQ(g.hand_points(s), -g.tricks_won(s));
            else EXPECT_EQ(g.bonus(s), made ? BonusBlock::largest_group(g, s) : 0);
        }
    };
    // Each of the three players leads one hand and then the game is over, so 60 games come to 180
    // hands.
    auto played = testing::play_games(rules, SEEDS, before, after);
    EXPECT_EQ(played.games_over, SEEDS);
    EXPECT_EQ(played.hands, 3 * SEEDS);
    EXPECT_GT(exact, 0);
}

TEST(ScoringFamilies, TeamTargetAgainstTheDeck) {
    auto rules = ruleset_of(
        {rule("PlayersBlock", {{"players", 3}}), rule("TogetherBlock"),
         rule("DealBlock", {{"hand_size", 6}}), rule("FollowSuitBlock"), rule("HighLowBlock"),
         rule("TargetBlock", {{"who", TargetBlock::TEAM}, {"tricks", 4}, {"made", 3}, {"missed", 2}}),
         rule("GameEndBlock", {{"target", 20}})});
    // Both outcomes are counted, and both must turn up; otherwise one half of the checks below
    // would never have run.
    int made = 0, missed = 0;
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        check_remarks(g);
        if (!hand_ended(events)) return;
        // Works out the result from the team's tricks, 4 or more out of 6, rather than asking the
        // rule, so that the pay is checked against something separate.
        bool team_made = g.team_tricks(0) >= 4;
        (team_made ? made : missed)++;
        // Each player is paid the full 3 for a target made; it is not shared out. When it is
        // missed they get nothing, and the deck, seat 3, gets 2.
        for (int s = 0; s < 3; ++s) EXPECT_EQ(g.target_points(s), team_made ? 3 : 0);
        EXPECT_EQ(g.target_points(3), team_made ? 0 : 2);
    };
    auto played = testing::play_games(rules, SEEDS, {}, after);
    EXPECT_EQ(played.games_over, SEEDS);
    EXPECT_GT(made, 0);
    EXPECT_GT(missed, 0);
}

// One fixed player is alone in every hand, so the seat is known beforehand to be 1. Three of the 8
// tricks give that seat 5; fewer give each of the other three seats 2.
TEST(ScoringFamilies, TargetOfThePlayerAloneAtAPointsTable) {
    auto rules = ruleset_of(
        {rule("PlayersBlock", {{"players", 4}}), rule("AloneBlock", {{"who", AloneBlock::ADA}}),
         rule("DealBlock", {{"hand_size", 8}}), rule("FollowSuitBlock"), rule("HighLowBlock"),
         rule("TargetBlock", {{"tricks", 3}, {"made", 5}, {"missed", 2}}),
         rule("GameEndBlock", {{"target", 30}})});
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        check_remarks(g);
        if (!hand_ended(events)) return;
        int alone = g.alone_seat();
        ASSERT_EQ(alone, 1);
        bool hit = g.tricks_won(alone) >= 3;
        for (int s = 0; s < 4; ++s) EXPECT_EQ(g.target_points(s), s == alone ? (hit ? 5 : 0) : (hit ? 0 : 2));
    };
    EXPECT_EQ(testing::play_games(rules, SEEDS, {}, after).games_over, SEEDS);
}

// Euchre's shape: partners across, or the dealer alone against the rest.
std::shared_ptr<Ruleset> euchre_like(bool alone) {
    // Ranks 9 to 14 in four suits make 24 cards. Four hands of 5 and the turned-up card need 21,
    // so the short deck is still large enough.
    std::vector<BlockPtr> blocks{rule("DeckBlock", {{"lowest_rank", 9}}), rule("PlayersBlock", {{"players", 4}}),
                                 alone ? rule("AloneBlock", {{"who", AloneBlock::DEALER}})
                                       : rule("PartnersBlock"),
                                 rule("DealerBlock"),
                                 rule("DealBlock", {{"hand_size", 5}}),
                                 rule("TrumpBlock", {{"mode", Ruleset::ORDER_UP}}),
                                 rule("FollowSuitBlock"), rule("TrumpBeatsBlock"),
                                 rule("HighLowBlock"), rule("MakersBlock"),
                                 rule("GameEndBlock", {{"target", 10}})};
    return ruleset_of(blocks);
}

// Works for partners and for a lone dealer alike, since it asks for teams and not for seats. A
// failed assert leaves this function but not the caller's loop.
void check_makers(TrickGame& g) {
    int maker = g.maker();
    ASSERT_GE(maker, 0) << "somebody always ends up naming trump";
    int taken = g.team_tricks(maker);
    // Of 5 tricks, all 5 pay the makers 2; 3 or 4 pay 1, as 3 x 2 = 6 is more than 5; with 2 they
    // get nothing and the others get 2.
    int want_makers = taken >= 5 ? 2 : taken * 2 > 5 ? 1 : 0;
    int want_others = taken * 2 > 5 ? 0 : 2;
    for (int s = 0; s < 4; ++s) {
        bool makers_side = g.team_of(s) == g.team_of(maker);
        EXPECT_EQ(g.makers_points(s), makers_side ? want_makers : want_others) << "seat " << s;
        // The game is scored in tricks, so the makers' points come on top of the team's tricks: 3
        // tricks made give 3 + 1 = 4 to each maker, and 2 + 0 = 2 to each of the others.
        EXPECT_EQ(g.hand_score(s), g.team_tricks(s) + g.makers_points(s)) << "seat " << s;
    }
}

TEST(ScoringFamilies, PartnershipWithMakers) {
    // A set of the different scores seen. It must end as exactly 0, 1 and 2, so a missing outcome
    // fails the test just as an unexpected score does.
    std::set<int> maker_scores;
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        check_remarks(g);
        if (!hand_ended(events)) return;
        check_makers(g);
        maker_scores.insert(g.makers_points(g.maker()));
    };
    EXPECT_EQ(testing::play_games(euchre_like(false), SEEDS, {}, after).games_over, SEEDS);
    EXPECT_EQ(maker_scores, (std::set<int>{0, 1, 2}));  // euchred, made and march all happen
}

// Uses the same checks with the dealer as one side and the three others as the second, so that the
// sides are of unequal size.
TEST(ScoringFamilies, MakersWithADealerAlone) {
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        check_remarks(g);
        if (hand_ended(events)) check_makers(g);
    };
    EXPECT_EQ(testing::play_games(euchre_like(true), SEEDS, {}, after).games_over, SEEDS);
}

TEST(ScoringFamilies, WhatAScoredHandAddsToTheTotalsIsEachSeatsScoreWorkedOutAlone) {
    // Where nothing counts a hand's scores are worked out for all seats in one
    // pass; read again while counting, each seat's is worked out on its own,
    // and what the hand added to each total must be just that.
    BlockPtr hearts = rule("PointsBlock");
    hang(*hearts, "SuitFilter", {{"suit", Card::HEARTS}});
    BlockPtr sweep = rule("SweepBlock");
    hang(*sweep, "WorthPointsFilter");
    struct Case {
        const char* name;
        std::shared_ptr<Ruleset> rules;
    };
    // The cases are picked so that between them they use makers, targets, a bonus with a stuck
    // penalty, card points with a sweep, and bets.
    const Case cases[] = {
        {"makers, partners", euchre_like(false)},
        {"makers, the dealer alone", euchre_like(true)},
        {"a team target against the deck",
         ruleset_of({rule("PlayersBlock", {{"players", 3}}), rule("TogetherBlock"), rule("DealBlock", {{"hand_size", 6}}),
                     rule("FollowSuitBlock"), rule("HighLowBlock"),
                     rule("TargetBlock", {{"who", TargetBlock::TEAM}, {"tricks", 4}, {"made", 3}, {"missed", 2}}),
                     rule("GameEndBlock", {{"target", 20}})})},
        {"a bonus, and a penalty for the stuck seat",
         ruleset_of({rule("NumberDeckBlock", {{"highest", 8}, {"copies", 4}}), rule("PlayersBlock", {{"players", 3}}),
                     rule("DealBlock", {{"hand_size", 7}}), rule("PredictBlock", {{"lowest", 0}, {"highest", 7}}),
                     rule("BoardBlock"), rule("FollowSuitBlock"), rule("StuckBlock", {{"result", STUCK_HAND_ENDS}}),
                     rule("HighLowBlock"), rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}), rule("TrickPointsBlock"),
                     rule("BonusBlock", {{"bonus", BonusBlock::LARGEST_GROUP}}), rule("StuckPenaltyBlock"),
                     rule("EachLeadsBlock")})},
        {"points of cards and a sweep",
         ruleset_of({rule("PlayersBlock", {{"players", 4}}), rule("DealBlock", {{"hand_size", 5}}), rule("FollowSuitBlock"),
                     rule("HighLowBlock"), rule("GoalBlock", {{"goal", Ruleset::FEWEST_POINTS}}), hearts, sweep,
                     rule("GameEndBlock", {{"target", 40}})})},
        {"bets in a zone",
         ruleset_of({rule("DeckBlock", {{"lowest_rank", 2}}), rule("DealBlock", {{"hand_size", 9}}), rule("ZoneBlock"),
                     rule("PlaceBlock", {{"count", 1}, {"zone", ZONE_BET}}), rule("FollowSuitBlock"),
                     rule("HighLowBlock"), rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}),
                     rule("TrickPointsBlock"), rule("ZoneScoringBlock"), rule("GameEndBlock", {{"target", 25}})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> totals;
        int scored = 0;
        auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
            if (!hand_ended(events)) return;
            int n = g.state.seat_count;
            // The first hand of a game starts from zero, so what the last game left in `totals`
            // must not be carried over.
            if (g.state.count(TrickGame::HANDS_THIS_GAME) <= 1) totals.assign(size_t(n), 0);
            ASSERT_EQ(totals.size(), size_t(n));
            std::vector<int> added(static_cast<size_t>(n)), alone(static_cast<size_t>(n));
            // What this hand added is the new total less the one noted after the hand before.
            for (int s = 0; s < n; ++s) added[size_t(s)] = g.total(s) - totals[size_t(s)];
            DecisionTally tally;
            std::vector<RuleBlock*> blocks;
            for (const BlockPtr& b : g.rules->all_blocks()) {
                blocks.push_back(b.get());
                // Modifiers carry a counter pointer of their own and are gathered along with the
                // blocks; otherwise they would not count with the rest.
                for (Modifier* m : b->all_modifiers()) blocks.push_back(m);
            }
            for (RuleBlock* b : blocks) b->decision_counts = &tally;
            for (int s = 0; s < n; ++s) alone[size_t(s)] = g.hand_score(s);
            // The tally lives on this function's stack while the blocks go on into the next step,
            // so the pointers must be cleared before it goes away.
            for (RuleBlock* b : blocks) b->decision_counts = nullptr;
            EXPECT_EQ(added, alone);
            for (int s = 0; s < n; ++s) totals[size_t(s)] = g.total(s);
            ++scored;
        };
        testing::play_games(c.rules, 20, {}, after);
        // More scored hands than the 20 games means that some game went beyond its first hand, so
        // the subtraction was also tried on totals that were not zero.
        EXPECT_GT(scored, 20);
    }
}

// Thirteen hearts at 1 and the queen at 13 make 26 points in every hand. A low total is good here,
// so a player who takes them all passes them on to the others.
TEST(ScoringFamilies, HeartsLikeSweepGivesThePointsAway) {
    BlockPtr hearts = rule("PointsBlock");
    hang(*hearts, "SuitFilter", {{"suit", Card::HEARTS}});
    BlockPtr queen = rule("PointsBlock", {{"points", 13}});
    hang(*queen, "CardsFilter", {{"cards", std::vector<std::string>{"Q♠"}}});
    BlockPtr sweep = rule("SweepBlock");
    hang(*sweep, "WorthPointsFilter");
    auto rules = ruleset_of({rule("PlayersBlock", {{"players", 4}}),
                                      rule("DealBlock", {{"hand_size", 13}}), rule("FollowSuitBlock"),
                                      rule("HighLowBlock"), rule("GoalBlock", {{"goal", Ruleset::FEWEST_POINTS}}),
                                      queen, hearts, sweep, rule("GameEndBlock", {{"target", 100}})});
    // Random play rarely shoots the moon; both roads are checked when it does.
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        check_remarks(g);
        if (!hand_ended(events)) return;
        int sum = 0;
        for (int s = 0; s < 4; ++s) sum += g.hand_score(s);
        SweepResult sw = g.sweep_result();
        // In a sweep each of the three others gets the full 26, so the scores add up to 78 and the
        // sweeper has 0. In any other hand the points are just divided up, whichever seats took
        // them.
        if (sw.present) {
            EXPECT_EQ(sum, 78);
            EXPECT_EQ(g.hand_score(sw.seat), 0);
            EXPECT_TRUE(has(moments(g, sw.seat), "moon"));
        } else {
            EXPECT_EQ(sum, 26);
            for (int s = 0; s < 4; ++s) EXPECT_FALSE(has(moments(g, s), "moon"));
        }
    };
    EXPECT_EQ(testing::play_games(rules, SEEDS, {}, after).games_over, SEEDS);
}

TEST(ScoringFamilies, SweeperChoosesThePayout) {
    // Two seats and no filter: whoever takes every trick sweeps and must choose.
    auto rules = ruleset_of({rule("DealBlock", {{"hand_size", 2}}), rule("HighLowBlock"),
                                      rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}),
                                      rule("TrickPointsBlock", {{"points", 2}}),
                                      rule("SweepBlock", {{"payout", SweepBlock::THEY_CHOOSE}})});
    int chosen = 0;
    // The choice must come while the hand is being scored and must go to the sweeper. Other
    // choices of the game pass by unchecked.
    auto before = [&](TrickGame& g, const Choice& c, const Answer&) {
        if (c.kind != Choice::SWEEP_PAYOUT) return;
        ++chosen;
        EXPECT_EQ(g.state.phase, "score");
        EXPECT_EQ(c.seat, g.sweep_result().seat);
    };
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        check_remarks(g);
        for (const auto& e : events) {
            if (e.type != GameEvent::HAND_OVER || !e.sweep.present) continue;
            // Holds because there are two seats, 0 and 1.
            int other = 1 - e.sweep.seat;
            EXPECT_NE(e.sweep.payout, SweepBlock::THEY_CHOOSE);
            // Two tricks at 2 points make 4, so the sweeper ends at -4, or the other player at 4.
            // By the time the hand is over, the payout must be the one chosen and no longer
            // THEY_CHOOSE.
            if (e.sweep.payout == SweepBlock::THEY_LOSE) EXPECT_EQ(g.hand_score(e.sweep.seat), -4);
            else EXPECT_EQ(g.hand_score(other), 4);
        }
    };
    testing::play_games(rules, SEEDS, before, after, 1);
    EXPECT_GT(chosen, 0);
}

// Each player places one card as a bet, and real play decides the tricks. The pay is worked out
// here from the card and the tricks alone and then compared with the game's.
TEST(ScoringFamilies, BetsInAZonePayForExactTricks) {
    auto rules = ruleset_of(
        {rule("DeckBlock", {{"lowest_rank", 2}}), rule("DealBlock", {{"hand_size", 9}}),
         rule("ZoneBlock"), rule("PlaceBlock", {{"count", 1}, {"zone", ZONE_BET}}),
         rule("FollowSuitBlock"), rule("HighLowBlock"),
         rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}), rule("TrickPointsBlock"),
         rule("ZoneScoringBlock"), rule("GameEndBlock", {{"target", 25}})});
    int paid = 0;
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        check_remarks(g);
        if (!hand_ended(events)) return;
        for (int s = 0; s < 2; ++s) {
            // The bet is still in its zone when the hand is reported over. Its size is asserted
            // because the next line reads the first card.
            const CardList& bet = g.state.zone_or_empty(zone_key(ZONE_BET, s));
            ASSERT_EQ(bet.size(), 1u);
            // A 5 pays 5 for exactly 5 tricks and nothing for 4 or 6. With hands of 9 cards, an
            // ace, rank 14, can never be matched.
            int want = bet[0]->rank == g.tricks_won(s) ? bet[0]->rank : 0;
            EXPECT_EQ(g.zone_points(s), want);
            if (want) ++paid;
        }
    };
    EXPECT_EQ(testing::play_games(rules, SEEDS, {}, after).games_over, SEEDS);
    // At least one bet must have paid; otherwise every comparison above would have been with 0.
    EXPECT_GT(paid, 0);
}

}  // namespace
}  // namespace velloran
