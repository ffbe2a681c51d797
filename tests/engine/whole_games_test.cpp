#include <gtest/gtest.h>

#include "engine/blocks/game_end_blocks.h"
#include "engine/blocks/winning_blocks.h"
#include "game_harness.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;
using namespace velloran::whole_games;

namespace {

struct Named {
    const char* name;
    std::shared_ptr<Ruleset> rules;
};

std::shared_ptr<Ruleset> rules_of(std::initializer_list<BlockPtr> blocks) {
    auto r = std::make_shared<Ruleset>();
    r->game_name = "Test";
    for (const auto& b : blocks) add(*r, b);
    return r;
}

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
    out.push_back({"no hearts may be played, hand ends when stuck",
                   rules_of({block("PlayersBlock", {{"players", 3}}), block("DealBlock", {{"hand_size", 12}}),
                             make<NoSuitRule>(), block("StuckBlock", {{"result", int(STUCK_HAND_ENDS)}}),
                             block("HighLowBlock")})});
    out.push_back({"nothing ranks cards: tricks may go to nobody",
                   rules_of({block("DealBlock", {{"hand_size", 6}}), special({"A♠", "K♠", "Q♥"}, CardsBlock::TAKE)})});
    return out;
}

}  // namespace

TEST(WholeGames, RandomSeatsPlayEveryRulesetToTheEnd) {
    for (const auto& r : rulesets()) {
        ASSERT_TRUE(r.rules->problems().empty()) << r.name << ": " << r.rules->problems().front();
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            PlayResult res = play(r.rules, seed, {.hands = 6});
            ASSERT_FALSE(::testing::Test::HasFailure()) << r.name << ", seed " << seed;
            EXPECT_GT(res.answers, 0) << r.name;
        }
    }
}

TEST(WholeGames, RuleGapsInPlaytestAndBalanceModes) {
    // The designer is asked (answered at random here); learned rules join the rules.
    for (const auto& r : rulesets()) {
        for (uint64_t seed = 1; seed <= 10; ++seed) {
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
            auto b = play(r.rules->copy(), seed, {.hands = 4});
            EXPECT_EQ(a.log, b.log) << r.name;
            auto c = play(r.rules, seed + 1000, {.hands = 4});
            EXPECT_NE(a.log, c.log) << r.name;
        }
    }
}

TEST(WholeGames, ACopiedGameGoesOnIdentically) {
    for (const auto& r : rulesets()) {
        for (int at : {0, 3, 11}) {
            auto res = play(r.rules, 5, {.hands = 1, .copy_at = at});
            if (res.twin_log.empty()) continue;  // the hand ended before that answer
            ASSERT_LE(res.copied_from + res.twin_log.size(), res.log.size()) << r.name;
            std::vector<std::string> original(res.log.begin() + long(res.copied_from),
                                              res.log.begin() + long(res.copied_from + res.twin_log.size()));
            EXPECT_EQ(original, res.twin_log) << r.name << " copied at answer " << at;
        }
    }
}
