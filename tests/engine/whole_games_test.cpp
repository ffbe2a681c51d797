/*
 * Builds small rulesets out of rule blocks and plays whole hands with random answers, to check
 * properties that should hold whatever the cards do. rulesets() supplies the common list, and
 * turn_rulesets() extends it with blocks narrowed by modifiers for the test that inspects single
 * turns. That test drives TrickGame itself, one choice at a time; the others go through play() and
 * judge the counts and logs it returns. Randomness comes from explicit seeds, so a failing ruleset
 * and seed can be run again. Tests that alter a ruleset, or let a game alter it, work on a copy.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/block_catalog.h"
#include "engine/blocks/game_end_blocks.h"
#include "engine/blocks/modifiers.h"
#include "engine/blocks/winning_blocks.h"
#include "game_harness.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;
using namespace velloran::whole_games;

namespace {

// The name is what failure messages print. Copying a Named shares its Ruleset through the pointer,
// so a change made through one copy shows in the other.
struct Named {
    const char* name;
    std::shared_ptr<Ruleset> rules;
};

// Blocks are added in the order written, and each call makes a new Ruleset, though the blocks
// themselves are shared with whoever still holds them.
std::shared_ptr<Ruleset> rules_of(std::initializer_list<BlockPtr> blocks) {
    auto r = std::make_shared<Ruleset>();
    r->game_name = "Test";
    for (const auto& b : blocks) add(*r, b);
    return r;
}

// The suit is stored whatever the mode, so the callers that ask for TURN_UP_CARD or ORDER_UP leave
// it out and simply get spades in fixed_suit.
BlockPtr trump(int mode, int suit = Card::SPADES) {
    auto t = make<TrumpLike>();
    t->mode = mode;
    t->fixed_suit = suit;
    return t;
}

BlockPtr special(std::vector<std::string> cards, int power) {
    auto c = std::make_shared<CardsBlock>();
    c->set_cards(std::move(cards));
    c->power = power;
    return c;
}

// Each ruleset must report no problems(), since the tests that check this stop at the first one
// that does. A ruleset added here is picked up by the tests below without further change, so it
// has to survive random answers, rule gaps, replaying and copying in the middle of a hand.
std::vector<Named> rulesets() {
    std::vector<Named> out;
    out.push_back({"starter", rules_of({block("DeckBlock"), block("DealBlock"), block("FollowSuitBlock"),
                                        block("HighLowBlock"), block("GoalBlock")})});
    out.push_back({"four players, fixed trump, a game to 20 with replays",
                   rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 13}}),
                             trump(Ruleset::FIXED_SUIT, Card::HEARTS), block("FollowSuitBlock"),
                             block("TrumpBeatsBlock"), block("HighLowBlock"), block("GameEndBlock", {{"target", 20}}),
                             block("TiesBlock", {{"result", int(TIES_PLAY_ON)}, {"most_replays", 2}})})});
    out.push_back({"fewest points to 40, low cards win",
                   rules_of({block("PlayersBlock", {{"players", 3}}), block("DealBlock", {{"hand_size", 8}}),
                             block("FollowSuitBlock"), block("HighLowBlock", {{"low_cards_win", true}}),
                             block("PointsBlock", {{"points", 2}}),
                             block("GoalBlock", {{"goal", int(Ruleset::FEWEST_POINTS)}}),
                             block("GameEndBlock", {{"target", 40}})})});
    // Four hands of five take 20 cards, so the deck, short as it is, must hold more than that for
    // a card to be left to turn up.
    out.push_back({"turned-up trump, special Jacks, short deck",
                   rules_of({block("DeckBlock", {{"lowest_rank", 9}}), block("PlayersBlock", {{"players", 4}}),
                             block("DealBlock", {{"hand_size", 5}}), trump(Ruleset::TURN_UP_CARD),
                             special({"J♣", "J♦", "J♥", "J♠"}, CardsBlock::OUTRANK), block("TrumpBeatsBlock"),
                             block("FollowSuitBlock"), block("HighLowBlock"), block("GameEndBlock", {{"target", 6}})})});
    out.push_back({"ordered-up trump", rules_of({block("DeckBlock", {{"lowest_rank", 9}}),
                                                 block("PlayersBlock", {{"players", 4}}),
                                                 block("DealBlock", {{"hand_size", 5}}), trump(Ruleset::ORDER_UP),
                                                 block("FollowSuitBlock"), block("TrumpBeatsBlock"),
                                                 block("HighLowBlock")})});
    out.push_back({"number deck with colour forms",
                   rules_of({make<NumberDeckLike>(), block("PlayersBlock", {{"players", 3}}),
                             block("DealBlock", {{"hand_size", 9}}), block("FollowSuitBlock"), block("HighLowBlock")})});
    {
        auto pass = make<PassLike>();
        auto predict = make<PredictLike>();
        out.push_back({"passing, setting aside, predicting, leftover",
                       rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 10}}),
                                 pass, fixed(ASK_SET_ASIDE, 1), fixed(ASK_LEFTOVER, 1), predict,
                                 block("FollowSuitBlock"), block("HighLowBlock"), block("GameEndBlock", {{"target", 12}})})});
    }
    out.push_back({"together against the deck", rules_of({block("PlayersBlock", {{"players", 3}}),
                                                          block("DealBlock", {{"hand_size", 6}}), fixed(ASK_TOGETHER, 1),
                                                          block("FollowSuitBlock"), block("HighLowBlock")})});
    out.push_back({"placing instead", rules_of({block("DealBlock", {{"hand_size", 7}}), make<PlaceInsteadLike>(),
                                                block("FollowSuitBlock"), block("HighLowBlock")})});
    // There is no FollowSuitBlock here: the ban on a suit is what can leave a seat with nothing to
    // play, and StuckBlock then decides the outcome. It is the ruleset that reaches the
    // STUCK_HAND_ENDS case in the turn test.
    out.push_back({"no hearts may be played, hand ends when stuck",
                   rules_of({block("PlayersBlock", {{"players", 3}}), block("DealBlock", {{"hand_size", 12}}),
                             make<NoSuitRule>(), block("StuckBlock", {{"result", int(STUCK_HAND_ENDS)}}),
                             block("HighLowBlock")})});
    // HighLowBlock is left out on purpose, so only the three special cards can claim a trick and
    // one without them has no taker.
    out.push_back({"nothing ranks cards: tricks may go to nobody",
                   rules_of({block("DealBlock", {{"hand_size", 6}}), special({"A♠", "K♠", "Q♥"}, CardsBlock::TAKE)})});
    return out;
}

// A modifier of `kind` hung on `target`, its settings set by name.
void hang(const BlockPtr& target, const char* kind, std::initializer_list<std::pair<const char*, SettingValue>> settings) {
    // The modifier is made for this particular target. A null result ends hang() through the
    // ASSERT, which needs a void function, and the target then stays without the modifier while
    // the caller carries on.
    ModifierPtr m = BlockCatalog::make_modifier(kind, *target);
    ASSERT_TRUE(m) << kind;
    // Emptied as a whole rather than name by name, so a setting missing from the list keeps the
    // value make_modifier gave it.
    m->unfilled.clear();
    for (const auto& [n, v] : settings) EXPECT_TRUE(m->set(n, v)) << kind << " " << n;
    target->modifiers.push_back(m);
}

// The rulesets above and some whose turns read more than the cards' own
// suits: suits that follow a rule, lead rules with and without a condition.
std::vector<Named> turn_rulesets() {
    std::vector<Named> out = rulesets();
    // Blocks that take modifiers are built ahead of rules_of, because hang() needs a handle on the
    // block; the ruleset then shares that same block, modifiers included.
    auto counts = block("CountsAsBlock", {{"suit", -1}});
    hang(counts, "CardsFilter", {{"cards", std::vector<std::string>{"J♣", "J♦", "J♥", "J♠"}}});
    hang(counts, "SuitFilter", {{"suit", -2}});
    out.push_back({"the Jacks of trump's colour count as trump",
                   rules_of({block("DeckBlock", {{"lowest_rank", 9}}), block("PlayersBlock", {{"players", 4}}),
                             block("DealBlock", {{"hand_size", 5}}), trump(Ruleset::ORDER_UP), counts,
                             block("FollowSuitBlock"), block("TrumpBeatsBlock"), block("HighLowBlock")})});
    // Four hands of 13 use up 52 cards, so with a full deck the 2♣ is sure to be in somebody's
    // hand for the first lead.
    auto first = block("FirstLeadBlock");
    hang(first, "CardsFilter", {{"cards", std::vector<std::string>{"2♣"}}});
    auto lead = block("LeadBlock");
    hang(lead, "SuitFilter", {{"suit", int(Card::HEARTS)}});
    hang(lead, "OncePlayedCondition", {{"mode", int(OncePlayedCondition::UNTIL)}});
    out.push_back({"the 2♣ leads first, no heart is led until one is played",
                   rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 13}}), first,
                             block("FollowSuitBlock"), lead, block("HighLowBlock"),
                             block("GameEndBlock", {{"target", 30}})})});
    // The same kind of block as the heart rule above but with no condition hung on it, so the ban
    // doesn't lapse during the hand.
    auto no_spade_lead = block("LeadBlock");
    hang(no_spade_lead, "SuitFilter", {{"suit", int(Card::SPADES)}});
    out.push_back({"no spade is led while the seat holds another card",
                   rules_of({block("PlayersBlock", {{"players", 3}}), block("DealBlock", {{"hand_size", 9}}),
                             block("FollowSuitBlock"), no_spade_lead, block("HighLowBlock")})});
    return out;
}

}  // namespace

TEST(WholeGames, EveryTurnOffersWhatTheRulesAllowCardByCardAndCountingChangesNoChoice) {
    // A turn's offered cards are the forms the rules, asked card by card, let
    // the seat play (every form, where none may be and the seat plays on).
    // The same game counting every decision is offered the same at each
    // choice: a turn worked out where nothing counts is the one worked out
    // where everything does.
    for (const auto& r : turn_rulesets()) {
        SCOPED_TRACE(r.name);
        // The message calls front() only when the assertion fails, which is exactly when the list
        // has an entry.
        ASSERT_TRUE(r.rules->problems().empty()) << r.rules->problems().front();
        for (uint64_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(seed);
            // Plays one game of up to three hands and returns a line of text per choice. It works
            // on its own copy of the rules, so the tally pointers set below stay out of the shared
            // ruleset. Both calls for a seed must draw the same random numbers, or their lines
            // would differ for reasons unrelated to counting.
            auto choices = [&](bool counting) {
                auto rules = r.rules->copy();
                DecisionTally tally;
                // Modifiers are gathered along with the blocks they hang on, since they are
                // RuleBlocks that carry a tally pointer too. The raw pointers are valid as long as
                // rules lives.
                std::vector<RuleBlock*> blocks;
                for (const auto* list : rules->lists())
                    for (const auto& b : *list) {
                        blocks.push_back(b.get());
                        for (const auto& m : b->modifiers) blocks.push_back(m.get());
                    }
                for (RuleBlock* b : blocks) b->decision_counts = counting ? &tally : nullptr;
                // These dice are static state shared by all games, so they are set just before the
                // game is built and reset straight after, keeping them from games created later.
                GameState::dice_for_checks = Rng(seed);
                TrickGame g(rules);
                GameState::dice_for_checks.reset();
                // Answers use a stream apart from the game's own dice: seed 1 gives 38, seed 8
                // gives 255.
                Rng dice(seed * 31 + 7);
                std::vector<std::string> seen;
                for (int h = 0; h < 3 && !g.is_game_over(); ++h) {
                    g.start_hand();
                    // The guard caps a hand at 3000 answers, so rules that never finish one can't
                    // hang the test.
                    for (int guard = 0; !g.is_hand_over() && guard < 3000; ++guard) {
                        auto choice = g.pending_choice();
                        if (!choice || choice->options.empty()) {
                            // ADD_FAILURE rather than an ASSERT, because this lambda returns a
                            // value. The break leaves only the current hand.
                            ADD_FAILURE() << "no choice to answer, hand " << h;
                            break;
                        }
                        int s = choice->seat;
                        if (choice->kind == ChoiceKind::PLAY_CARD && s != g.deck_seat()) {
                            // Places in the seat's forms (-1: a card that is none of them).
                            CardList forms = g.forms_of(s);
                            std::vector<int> allowed, offered;
                            for (size_t i = 0; i < forms.size(); ++i)
                                if (g.allows_play(s, *forms[i])) allowed.push_back(int(i));
                            // With three forms and none allowed, the expected places become 0, 1,
                            // 2. Under STUCK_HAND_ENDS they stay empty, so offering any card at
                            // all is a failure.
                            if (allowed.empty() && g.stuck_rule() != STUCK_HAND_ENDS)
                                for (size_t i = 0; i < forms.size(); ++i) allowed.push_back(int(i));
                            for (const Option& o : choice->options) {
                                if (!o.is_card()) continue;
                                auto at = std::find(forms.begin(), forms.end(), o.card());
                                offered.push_back(at == forms.end() ? -1 : int(at - forms.begin()));
                            }
                            // The vectors are compared in order, and allowed is ascending.
                            // Offering places 2, 0 where 0, 2 are allowed fails, as does offering
                            // a card twice.
                            EXPECT_EQ(offered, allowed) << "seat " << s << ", hand " << h << ", "
                                                        << g.state.plays.size() << " cards in the trick";
                        }
                        // Written before the answer is given, and for choices of any kind and
                        // seat, including those the card check above passes over.
                        std::string line = std::to_string(s) + " " + choice->kind.text() + ":";
                        for (const Option& o : choice->options) line += " " + o.text();
                        seen.push_back(line);
                        g.answer(BalanceTest::random_answer(*choice, dice));
                    }
                }
                // The tally is a local that dies before the rules do, so no block may keep
                // pointing at it.
                for (RuleBlock* b : blocks) b->decision_counts = nullptr;
                if (counting) {
                    // Without this, a tally that was never reached would make the two runs agree
                    // while proving nothing.
                    EXPECT_FALSE(tally.empty());
                }
                return seen;
            };
            std::vector<std::string> quiet = choices(false);
            // Two empty or very short games would also be equal, so the game has to have offered
            // more than ten choices.
            EXPECT_GT(quiet.size(), 10u);
            EXPECT_EQ(quiet, choices(true));
        }
    }
}

TEST(WholeGames, RandomSeatsPlayEveryRulesetToTheEnd) {
    for (const auto& r : rulesets()) {
        ASSERT_TRUE(r.rules->problems().empty()) << r.name << ": " << r.rules->problems().front();
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            PlayResult res = play(r.rules, seed, {.hands = 6});
            // play() reports trouble as test failures of its own. HasFailure sees any recorded so
            // far in this test, so the check after each game stops the run there and names the
            // ruleset and seed.
            ASSERT_FALSE(::testing::Test::HasFailure()) << r.name << ", seed " << seed;
            EXPECT_GT(res.answers, 0) << r.name;
        }
    }
}

TEST(WholeGames, RuleGapsInPlaytestAndBalanceModes) {
    // The designer is asked (answered at random here); learned rules join the rules.
    for (const auto& r : rulesets()) {
        for (uint64_t seed = 1; seed <= 10; ++seed) {
            // A fresh copy per seed, so rules learned under one seed don't carry over to the next
            // or into the gap-counting game below, which runs on the ruleset as built.
            auto copy = r.rules->copy();
            play(copy, seed, {.hands = 5, .asks_creator = true});
            ASSERT_FALSE(::testing::Test::HasFailure()) << r.name << ", seed " << seed;
            play(r.rules, seed, {.hands = 5, .counts_gaps = true});
            ASSERT_FALSE(::testing::Test::HasFailure()) << r.name << ", seed " << seed;
        }
    }
}

TEST(WholeGames, TheSameSeedReplaysTheSameEvents) {
    for (const auto& r : rulesets()) {
        for (uint64_t seed : {3u, 17u}) {
            auto a = play(r.rules, seed, {.hands = 4});
            // Playing a copy here makes the equality cover Ruleset::copy() as well: a block or
            // setting lost in copying would show up as a different log.
            auto b = play(r.rules->copy(), seed, {.hands = 4});
            EXPECT_EQ(a.log, b.log) << r.name;
            // Seeds 1003 and 1017 must give other events, which shows that the seed really reaches
            // the game and the logs aren't equal merely by being constant.
            auto c = play(r.rules, seed + 1000, {.hands = 4});
            EXPECT_NE(a.log, c.log) << r.name;
        }
    }
}

TEST(WholeGames, ACopiedGameGoesOnIdentically) {
    for (const auto& r : rulesets()) {
        // Copies are taken at the very start, a few answers in and further on, so the twin has to
        // carry over different amounts of play.
        for (int at : {0, 3, 11}) {
            auto res = play(r.rules, 5, {.hands = 1, .copy_at = at});
            if (res.twin_log.empty()) continue;  // the hand ended before that answer
            // Must come before the slice below, whose iterators would otherwise run past the end
            // of the log. A copy at entry 12 with 30 twin entries needs a log of at least 42.
            ASSERT_LE(res.copied_from + res.twin_log.size(), res.log.size()) << r.name;
            // The twin logs only what happens after the copy, so it is held against the stretch of
            // the first game's log that starts at copied_from and has the same length.
            std::vector<std::string> original(res.log.begin() + long(res.copied_from),
                                              res.log.begin() + long(res.copied_from + res.twin_log.size()));
            EXPECT_EQ(original, res.twin_log) << r.name << " copied at answer " << at;
        }
    }
}
