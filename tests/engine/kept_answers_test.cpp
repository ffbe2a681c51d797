// What the engine keeps between questions (a turn's cards, the pending
// choice, the hand's scores, card answers, the rules' settings): a kept
// result follows the state however it changes, and each use counts the rule
// decisions that working it out again would count.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <thread>
#include <type_traits>

#include "engine/balance_report.h"
#include "engine/block_catalog.h"
#include "engine/blocks/game_end_blocks.h"
#include "engine/blocks/modifiers.h"
#include "engine/blocks/pass_blocks.h"
#include "engine/blocks/scoring_blocks.h"
#include "engine/blocks/setup_blocks.h"
#include "engine/blocks/teams_trump_blocks.h"
#include "engine/blocks/winning_blocks.h"
#include "engine/blocks/zone_blocks.h"
#include "block_games.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;

namespace {

std::shared_ptr<Ruleset> rules_of(std::initializer_list<BlockPtr> blocks) {
    auto r = std::make_shared<Ruleset>();
    for (const auto& b : blocks) add(*r, b);
    return r;
}

CardPtr c(int suit, int rank) { return Card::make(suit, rank); }

// Counting switched on for a set of blocks while it lives.
struct Counting {
    DecisionTally tally;
    std::vector<RuleBlock*> blocks;
    explicit Counting(std::initializer_list<RuleBlock*> list) : blocks(list) {
        for (RuleBlock* b : blocks) b->decision_counts = &tally;
    }
    ~Counting() {
        for (RuleBlock* b : blocks) b->decision_counts = nullptr;
    }
    int of(const RuleBlock* b) { return tally.count(b) ? tally[b] : 0; }
};

// The cards' texts, in their order.
std::vector<std::string> texts(const CardList& cards) {
    std::vector<std::string> out;
    for (const CardPtr& card : cards) out.push_back(card->text());
    return out;
}

// The hand played out by random answers, as a balance game plays it: whether it ended.
bool play_out(TrickGame& g, uint64_t seed) {
    Rng dice(seed);
    for (int guard = 0; !g.is_hand_over() && guard < 100; ++guard)
        g.answer(BalanceTest::random_answer(*g.pending_choice(), dice));
    return g.is_hand_over();
}

// Every block of the rules and their modifiers: what a decision can be counted on.
std::vector<RuleBlock*> counted_blocks(const Ruleset& r) {
    std::vector<RuleBlock*> out;
    for (const auto* list : r.lists())
        for (const auto& b : *list) {
            out.push_back(b.get());
            for (const auto& m : b->modifiers) out.push_back(m.get());
        }
    return out;
}

}  // namespace

TEST(KeptAnswers, EveryReadOfTheRulesSettingsCountsAsADecision) {
    {
        // The deck's seat is read from the Together rule each time it is asked.
        auto together = fixed(ASK_TOGETHER, 1);
        TrickGame g(rules_of({block("PlayersBlock", {{"players", 3}}), together, block("DealBlock", {{"hand_size", 4}}),
                              block("HighLowBlock")}),
                    -1, 5);
        g.start_hand();
        Counting on({together.get()});
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g.deck_seat(), 3);
        EXPECT_EQ(on.of(together.get()), 3);
        g.team_of(0);
        g.team_of(1);
        EXPECT_EQ(on.of(together.get()), 5);  // each team asks whether there is a deck seat
    }
    {
        // The forms of each number card follow the deck's suits, read for each card.
        auto deck = make<NumberDeckLike>();
        TrickGame g(rules_of({deck, block("DealBlock", {{"hand_size", 5}}), block("HighLowBlock")}), -1, 5);
        g.start_hand();
        Counting on({deck.get()});
        g.forms_of(0);
        g.forms_of(0);
        EXPECT_EQ(on.of(deck.get()), 10);
    }
    {
        // Whether every hand is played out is asked of the Leftover rule after every trick.
        auto leftover = fixed(ASK_LEFTOVER, 1);
        TrickGame g(rules_of({block("DealBlock", {{"hand_size", 4}}), leftover, block("HighLowBlock")}), -1, 5);
        g.start_hand();
        Counting on({leftover.get()});
        Rng dice(3);
        int before = on.of(leftover.get());
        for (int trick = 0; trick < 3; ++trick) {
            for (int seat = 0; seat < 2; ++seat) {
                auto choice = g.pending_choice();
                ASSERT_TRUE(choice);
                g.answer(BalanceTest::random_answer(*choice, dice));
            }
            EXPECT_GT(on.of(leftover.get()), before) << "trick " << trick;
            before = on.of(leftover.get());
        }
        EXPECT_TRUE(g.is_hand_over());
    }
}

TEST(KeptAnswers, ThePendingChoiceCountsLikeOneMadeAgainEachTime) {
    auto follow = block("FollowSuitBlock");
    auto g = std::make_unique<TrickGame>(rules_of({block("DealBlock", {{"hand_size", 2}}), follow, block("HighLowBlock")}),
                                         -1, 5);
    g->start_hand();
    g->hand_of(0) = {c(Card::HEARTS, 9), c(Card::CLUBS, 3)};
    g->hand_of(1) = {c(Card::HEARTS, 4), c(Card::CLUBS, 13)};
    g->answer(g->pending_choice()->options[0]);  // the 9♥ is led
    Counting on({follow.get()});
    auto choice = g->pending_choice();
    ASSERT_EQ(choice->options.size(), 1u);  // the K♣ may not be played
    EXPECT_EQ(on.of(follow.get()), 1);
    g->pending_choice();
    g->pending_choice();
    EXPECT_EQ(on.of(follow.get()), 3);
    EXPECT_TRUE(g->answer(Option(g->hand_of(1)[1])).empty());  // refused: the choice was made again
    EXPECT_EQ(on.of(follow.get()), 4);
    EXPECT_FALSE(g->answer(choice->options[0]).empty());
    EXPECT_EQ(on.of(follow.get()), 5);
}

TEST(KeptAnswers, RememberedCardAnswersCountAgainInACountingGame) {
    auto trump_beats = block("TrumpBeatsBlock");
    auto high = block("HighLowBlock");
    auto rules = rules_of({block("DealBlock", {{"hand_size", 3}}), trump_beats, high});
    CardPtr two = c(Card::HEARTS, 2), ace = c(Card::HEARTS, 14);
    for (bool counting_game : {true, false}) {
        SCOPED_TRACE(counting_game ? "counting game" : "table game");
        TrickGame g(rules, -1, 9);
        g.counts_gaps = counting_game;
        g.start_hand();
        Counting on({trump_beats.get(), high.get()});
        EXPECT_TRUE(g.beats(*ace, *two));
        int once = on.of(high.get());
        EXPECT_GT(once, 0);
        EXPECT_TRUE(g.beats(*ace, *two));
        EXPECT_TRUE(g.beats(*ace, *two));
        // A counting game counts each answer as though asked afresh; at the
        // table the memo answers, as it did before it kept anything.
        EXPECT_EQ(on.of(high.get()), counting_game ? 3 * once : once);
        g.start_hand();
        EXPECT_TRUE(g.beats(*ace, *two));
        EXPECT_EQ(on.of(high.get()), counting_game ? 4 * once : 2 * once);  // a new hand asks again
    }
}

TEST(KeptAnswers, AMemoHandedToANewEngineKeepsWhatTheLastGameLearned) {
    auto trump_beats = block("TrumpBeatsBlock");
    auto high = block("HighLowBlock");
    auto rules = rules_of({block("DealBlock", {{"hand_size", 3}}), trump_beats, high});
    CardPtr two = c(Card::HEARTS, 2), ace = c(Card::HEARTS, 14);
    int ace_at = TrickGame::MemoReader::index_of(ace->suit, ace->rank);
    int two_at = TrickGame::MemoReader::index_of(two->suit, two->rank);
    for (bool counting_game : {true, false}) {
        SCOPED_TRACE(counting_game ? "counting game" : "table game");
        auto engine = [&](uint64_t seed) {
            auto g = std::make_unique<TrickGame>(rules, -1, seed);
            g->counts_gaps = counting_game;
            return g;
        };
        auto first = engine(9);
        first->start_hand();
        int asked;
        {
            Counting on({trump_beats.get(), high.get()});
            EXPECT_TRUE(first->beats(*ace, *two));
            asked = on.of(high.get());
        }
        ASSERT_GT(asked, 0);
        // The next game on the very same rules takes the memo over before its first hand.
        auto next = engine(10);
        next->share_card_memo(first->card_memo());
        next->start_hand();
        EXPECT_EQ(TrickGame::MemoReader(*next).known(ace_at, two_at), 1);
        Counting on({trump_beats.get(), high.get()});
        EXPECT_TRUE(next->beats(*ace, *two));
        EXPECT_EQ(on.of(high.get()), asked);  // counted as asking counts it
    }
}

TEST(KeptAnswers, AnEngineOnRulesAlikeTakesTheLastMemoOfItsKindAndCountsOnItsOwnBlocks) {
    // Engines made one after another on copies of the same rules: the next
    // takes the memo the last one left when both count or both don't, and a
    // remembered answer then counts on the new engine's blocks alone.
    CardPtr two = c(Card::HEARTS, 2), ace = c(Card::HEARTS, 14);
    int ace_at = TrickGame::MemoReader::index_of(ace->suit, ace->rank);
    int two_at = TrickGame::MemoReader::index_of(two->suit, two->rank);
    struct Case {
        const char* name;
        bool first_counts, next_counts, taken;
        int hand_size;  // rules of their own: no case finds a memo another case left
    };
    for (const Case& k : {Case{"both count", true, true, true, 7}, Case{"neither counts", false, false, true, 8},
                          Case{"only the first counts", true, false, false, 9},
                          Case{"only the next counts", false, true, false, 10}}) {
        SCOPED_TRACE(k.name);
        auto rules = rules_of({block("DealBlock", {{"hand_size", k.hand_size}}), block("TrumpBeatsBlock"),
                               block("HighLowBlock")});
        auto first_rules = rules->copy();
        DecisionTally first_tally;
        int asked = 0;
        {
            TrickGame first(first_rules, -1, 9);
            first.counts_gaps = k.first_counts;
            first.start_hand();
            // Counting as an outside tally would see it only in a counting game.
            if (k.first_counts)
                for (RuleBlock* b : counted_blocks(*first_rules)) b->decision_counts = &first_tally;
            EXPECT_TRUE(first.beats(*ace, *two));
            for (RuleBlock* b : counted_blocks(*first_rules)) b->decision_counts = nullptr;
            for (const auto& [b, n] : first_tally) asked += n;
        }
        auto next_rules = rules->copy();
        TrickGame next(next_rules, -1, 10);
        next.counts_gaps = k.next_counts;
        next.start_hand();
        EXPECT_EQ(TrickGame::MemoReader(next).known(ace_at, two_at), k.taken ? 1 : -1);
        if (!k.next_counts) continue;
        DecisionTally next_tally;
        for (RuleBlock* b : counted_blocks(*first_rules)) b->decision_counts = &first_tally;
        for (RuleBlock* b : counted_blocks(*next_rules)) b->decision_counts = &next_tally;
        DecisionTally before = first_tally;
        EXPECT_TRUE(next.beats(*ace, *two));
        EXPECT_TRUE(next.beats(*ace, *two));
        EXPECT_EQ(first_tally, before);  // nothing counts on the ended engine's blocks
        std::vector<RuleBlock*> mine = counted_blocks(*next_rules);
        for (const auto& [b, n] : next_tally)
            EXPECT_NE(std::find(mine.begin(), mine.end(), b), mine.end()) << b->class_name();
        int total = 0;
        for (const auto& [b, n] : next_tally) total += n;
        if (k.first_counts) EXPECT_EQ(total, 2 * asked);  // counted as asking counts it, each time
        else EXPECT_GT(total, 0);
        for (RuleBlock* b : counted_blocks(*first_rules)) b->decision_counts = nullptr;
        for (RuleBlock* b : counted_blocks(*next_rules)) b->decision_counts = nullptr;
    }
}

TEST(KeptAnswers, AMemoReaderSaysAndCountsWhatAskingDoes) {
    // Each case's blocks are made twice over, so that each engine counts on blocks of its own.
    struct Case {
        const char* name;
        std::function<std::vector<BlockPtr>()> blocks;
    };
    auto trump_and_rank = [] {
        return std::vector<BlockPtr>{block("DealBlock", {{"hand_size", 5}}),
                                     block("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::SPADES)}}),
                                     block("TrumpBeatsBlock"), block("HighLowBlock")};
    };
    const Case cases[] = {
        {"trump, then rank", trump_and_rank},
        {"the J♣ counts as trump and outranks it",
         [&] {
             auto blocks = trump_and_rank();
             auto bower = block("CountsAsBlock", {{"suit", -1}});
             auto only = BlockCatalog::make_modifier("CardsFilter", *bower);
             only->set("cards", std::vector<std::string>{"J♣"});
             bower->modifiers.push_back(only);
             blocks.push_back(bower);
             blocks.push_back(block("CardsBlock", {{"cards", std::vector<std::string>{"J♣"}}, {"power", 2}}));
             return blocks;
         }},
        {"a rule that lives on the game (nothing is remembered)",
         [&] {
             auto blocks = trump_and_rank();
             attach<AceCondition>(*blocks.back())->live = true;
             return blocks;
         }},
    };
    CardList cards;
    for (int rank = 2; rank <= 14; ++rank) {
        cards.push_back(c(Card::HEARTS, rank));
        cards.push_back(c(Card::SPADES, rank));
    }
    cards.push_back(c(Card::CLUBS, 11));
    cards.push_back(c(Card::HEARTS, 14));  // a second card alike: it reads what the first one learned

    for (const Case& k : cases) {
        for (bool counting_game : {true, false}) {
            for (bool counting : {true, false}) {
                SCOPED_TRACE(std::string(k.name) + (counting_game ? ", counting game" : ", table game") +
                             (counting ? ", counting" : ", not counting"));
                std::shared_ptr<Ruleset> rules[2];
                std::unique_ptr<TrickGame> games[2];
                DecisionTally tallies[2];
                std::vector<RuleBlock*> blocks[2];
                for (int i = 0; i < 2; ++i) {
                    rules[i] = std::make_shared<Ruleset>();
                    for (const auto& b : k.blocks()) add(*rules[i], b);
                    games[i] = std::make_unique<TrickGame>(rules[i], -1, 7);
                    games[i]->counts_gaps = counting_game;
                    games[i]->start_hand();
                    blocks[i] = counted_blocks(*rules[i]);
                    if (counting)
                        for (RuleBlock* b : blocks[i]) b->decision_counts = &tallies[i];
                }
                TrickGame& asked = *games[0];
                TrickGame::MemoReader reader(*games[1]);
                for (int pass = 0; pass < 2; ++pass)
                    for (const CardPtr& a : cards) {
                        ASSERT_EQ(reader.strength(*a), asked.strength_of(*a)) << a->text();
                        for (const CardPtr& b : cards)
                            ASSERT_EQ(reader.beats(*a, *b), asked.beats(*a, *b)) << a->text() << " on " << b->text();
                    }
                int total = 0;
                for (size_t i = 0; i < blocks[0].size(); ++i) {
                    int n0 = tallies[0].count(blocks[0][i]) ? tallies[0][blocks[0][i]] : 0;
                    int n1 = tallies[1].count(blocks[1][i]) ? tallies[1][blocks[1][i]] : 0;
                    EXPECT_EQ(n1, n0) << blocks[0][i]->class_name();
                    total += n0;
                }
                EXPECT_EQ(total > 0, counting);
                for (int i = 0; i < 2; ++i)
                    for (RuleBlock* b : blocks[i]) b->decision_counts = nullptr;
            }
        }
    }
}

namespace {
// The winning kinds as a block of another kind would be: asked through the blocks.
struct AskedTrumpBeats : TrumpBeatsBlock {
    BeatsStep beats_step() const override { return BeatsStep::ASKED; }
};
struct AskedHighLow : HighLowBlock {
    BeatsStep beats_step() const override { return BeatsStep::ASKED; }
};

// Two games alike but for their winning blocks: the first's chain worked out
// by the engine, the second's asked. Every pair of cards is compared twice
// over (the second time from the memo), `also` looks at both, then three
// hands are played at random; both must say and count the same. Adds what was
// counted to `counted`.
void expect_twins_say_and_count_alike(std::unique_ptr<TrickGame> (&games)[2], std::vector<RuleBlock*> (&blocks)[2],
                                      DecisionTally (&tallies)[2], const CardList& cards, uint64_t seed,
                                      const std::function<void(TrickGame&)>& also, int& counted) {
    TrickGame& worked = *games[0];
    TrickGame& asked = *games[1];
    for (int pass = 0; pass < 2; ++pass)
        for (const CardPtr& a : cards)
            for (const CardPtr& b : cards)
                ASSERT_EQ(worked.beats(*a, *b), asked.beats(*a, *b)) << a->text() << " on " << b->text();
    if (also)
        for (TrickGame* g : {&worked, &asked}) also(*g);
    Rng dice[2] = {Rng(seed), Rng(seed)};
    for (int hand = 0; hand < 3; ++hand) {
        for (int i = 0; i < 2; ++i) {
            int guard = 0;
            while (!games[i]->is_hand_over() && ++guard < 500) {
                auto choice = games[i]->pending_choice();
                ASSERT_TRUE(choice);
                games[i]->answer(BalanceTest::random_answer(*choice, dice[i]));
            }
        }
        for (int s = 0; s < 2; ++s) EXPECT_EQ(worked.tricks_won(s), asked.tricks_won(s)) << "seat " << s;
        for (int i = 0; i < 2; ++i) games[i]->start_hand();
    }
    ASSERT_EQ(blocks[0].size(), blocks[1].size());
    for (size_t i = 0; i < blocks[0].size(); ++i) {
        int n0 = tallies[0].count(blocks[0][i]) ? tallies[0][blocks[0][i]] : 0;
        int n1 = tallies[1].count(blocks[1][i]) ? tallies[1][blocks[1][i]] : 0;
        EXPECT_EQ(n0, n1) << blocks[0][i]->class_name() << " at " << i;
        counted += n0;
    }
    for (int i = 0; i < 2; ++i)
        for (RuleBlock* b : blocks[i]) b->decision_counts = nullptr;
}
}  // namespace

TEST(KeptAnswers, ABeatsChainWorkedOutSaysAndCountsWhatAskingItsBlocksDoes) {
    // Each case is made twice: with the winning blocks as they are (their
    // chain worked out by the engine) and with twins the engine must ask.
    struct Case {
        const char* name;
        bool trump, low, high_first, bower;
    };
    const Case cases[] = {
        {"trump, then rank", true, false, false, false},
        {"no trump chosen", false, false, false, false},
        {"low cards win under trump", true, true, false, false},
        {"rank above trump", true, false, true, false},
        {"the J♣ counts as trump", true, false, false, true},
    };
    auto rules_for = [](const Case& k, bool asked) {
        auto r = std::make_shared<Ruleset>();
        add(*r, block("DealBlock", {{"hand_size", 6}}));
        if (k.trump) add(*r, block("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::SPADES)}}));
        if (k.bower) {
            auto bower = block("CountsAsBlock", {{"suit", -1}});
            auto only = BlockCatalog::make_modifier("CardsFilter", *bower);
            only->set("cards", std::vector<std::string>{"J♣"});
            bower->modifiers.push_back(only);
            add(*r, bower);
        }
        BlockPtr trump_beats = asked ? std::make_shared<AskedTrumpBeats>() : block("TrumpBeatsBlock");
        std::shared_ptr<HighLowBlock> high;
        if (asked) high = std::make_shared<AskedHighLow>();
        else high = std::dynamic_pointer_cast<HighLowBlock>(block("HighLowBlock"));
        high->low_cards_win = k.low;
        if (k.high_first) add(*r, high);
        add(*r, trump_beats);
        if (!k.high_first) add(*r, high);
        return r;
    };
    CardList cards;
    for (int rank = 2; rank <= 14; rank += 3)
        for (int suit : {Card::CLUBS, Card::HEARTS, Card::SPADES}) cards.push_back(c(suit, rank));
    cards.push_back(c(Card::CLUBS, 11));
    for (const Case& k : cases) {
        for (bool counting_game : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (counting_game ? ", counting game" : ", table game"));
            std::unique_ptr<TrickGame> games[2];
            DecisionTally tallies[2];
            std::vector<RuleBlock*> blocks[2];
            for (int i = 0; i < 2; ++i) {
                games[i] = std::make_unique<TrickGame>(rules_for(k, i == 1), -1, 7);
                games[i]->counts_gaps = counting_game;
                games[i]->start_hand();
                blocks[i] = counted_blocks(*games[i]->rules);
                for (RuleBlock* b : blocks[i]) b->decision_counts = &tallies[i];
            }
            ASSERT_EQ(games[0]->state.trump_suit, games[1]->state.trump_suit);
            int total = 0;
            expect_twins_say_and_count_alike(games, blocks, tallies, cards, 5, {}, total);
            EXPECT_GT(total, 0);
        }
    }
}

TEST(KeptAnswers, RaisedStrengthsInTheBeatsChainSayAndCountWhatAskingTheBlocksDoes) {
    // Trump spades with the J♣ counted as trump; the high card wins, with
    // raises on the two black Jacks. Each case is made with the winning
    // blocks as they are and with twins the engine must ask; a condition
    // below a raise or beside it is read when beats is asked.
    enum Extra { NONE, CONDITION_BELOW_RAISE, CONDITION_ON_BLOCK, RAISE_ON_TRUMP };
    struct Case {
        const char* name;
        Extra extra;
        bool right_over_left, left_over_ace;  // where the raises hold
    };
    const Case cases[] = {
        {"the black Jacks raised", NONE, true, true},
        {"a condition below a raise", CONDITION_BELOW_RAISE, false, true},
        {"a condition beside the raises", CONDITION_ON_BLOCK, false, false},
        {"a raise on the trump rule too", RAISE_ON_TRUMP, true, true},
    };
    auto raise = [](RuleBlock& host, int amount, const char* card) {
        ModifierPtr m = BlockCatalog::make_modifier("RaiseChange", host);
        m->fill("amount", amount);
        ModifierPtr only = BlockCatalog::make_modifier("CardsFilter", *m);
        only->fill("cards", std::vector<std::string>{card});
        m->modifiers.push_back(only);
        host.modifiers.push_back(m);
        return m;
    };
    auto rules_for = [&](const Case& k, bool asked) {
        auto r = std::make_shared<Ruleset>();
        add(*r, block("DealBlock", {{"hand_size", 6}}));
        add(*r, block("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::SPADES)}}));
        auto bower = block("CountsAsBlock", {{"suit", -1}});
        auto only = BlockCatalog::make_modifier("CardsFilter", *bower);
        only->set("cards", std::vector<std::string>{"J♣"});
        bower->modifiers.push_back(only);
        add(*r, bower);
        BlockPtr trump_beats = asked ? std::make_shared<AskedTrumpBeats>() : block("TrumpBeatsBlock");
        BlockPtr high = asked ? std::make_shared<AskedHighLow>() : block("HighLowBlock");
        ModifierPtr right = raise(*high, 10, "J♠");
        raise(*high, 9, "J♣");
        if (k.extra == CONDITION_BELOW_RAISE) attach<AceCondition>(*right);
        if (k.extra == CONDITION_ON_BLOCK) attach<AceCondition>(*high);
        if (k.extra == RAISE_ON_TRUMP) raise(*trump_beats, 3, "2♠");
        add(*r, trump_beats);
        add(*r, high);
        return r;
    };
    CardList cards;
    for (int rank : {2, 9, 11, 12, 14})
        for (int suit : {Card::CLUBS, Card::HEARTS, Card::SPADES}) cards.push_back(c(suit, rank));
    for (const Case& k : cases) {
        for (bool counting_game : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (counting_game ? ", counting game" : ", table game"));
            std::unique_ptr<TrickGame> games[2];
            DecisionTally tallies[2];
            std::vector<RuleBlock*> blocks[2];
            for (int i = 0; i < 2; ++i) {
                games[i] = std::make_unique<TrickGame>(rules_for(k, i == 1), -1, 7);
                games[i]->counts_gaps = counting_game;
                games[i]->start_hand();
                blocks[i] = tally_every_block(*games[i], tallies[i]);
            }
            int total = 0;
            expect_twins_say_and_count_alike(games, blocks, tallies, cards, 9, [&k](TrickGame& g) {
                EXPECT_EQ(g.beats(*c(Card::SPADES, 11), *c(Card::CLUBS, 11)), k.right_over_left);
                EXPECT_EQ(g.beats(*c(Card::CLUBS, 11), *c(Card::SPADES, 14)), k.left_over_ace);
            }, total);
        }
    }
}

TEST(KeptAnswers, AHasBeenPlayedLookGoesOnFromTheLastAndCountsAsAFullOne) {
    // "Once a card is played" watching for a card worth points: each look asks
    // the Points rule about the earlier cards, up to the first worth points.
    auto points = block("PointsBlock", {{"points", 1}});
    ModifierPtr hearts = BlockCatalog::make_modifier("SuitFilter", *points);
    hearts->set("suit", int(Card::HEARTS));
    points->modifiers.push_back(hearts);
    auto high = block("HighLowBlock");
    ModifierPtr once = BlockCatalog::make_modifier("OncePlayedCondition", *high);
    once->modifiers.push_back(BlockCatalog::make_modifier("WorthPointsFilter", *once));
    high->modifiers.push_back(once);
    for (auto* m : {hearts.get(), once.get(), once->modifiers[0].get()}) m->unfilled.clear();
    auto rules = rules_of({block("DealBlock", {{"hand_size", 12}}), high, points,
                           block("GoalBlock", {{"goal", int(Ruleset::FEWEST_POINTS)}})});
    auto& cond = static_cast<OncePlayedCondition&>(*once);
    for (uint64_t seed : {1u, 2u, 3u}) {
        TrickGame g(rules, -1, seed);
        g.counts_gaps = true;
        g.start_hand();
        Rng dice(seed);
        bool found = false;
        while (!g.is_hand_over()) {
            auto choice = g.pending_choice();
            g.answer(BalanceTest::random_answer(*choice, dice));
            if (!g.state.plays.empty() || g.is_hand_over()) continue;
            // A trick has just closed: the look goes on from the last one here,
            // and starts over in a twin; both count the same.
            auto twin = g.copy();
            twin->counts_gaps = true;
            Counting on({points.get()});
            bool here = cond.has_been_played(g);
            int counted_here = on.of(points.get());
            bool there = cond.has_been_played(*twin);
            EXPECT_EQ(here, there);
            EXPECT_EQ(on.of(points.get()), 2 * counted_here) << "seed " << seed << " after trick " << g.state.tricks.size();
            found = found || here;
        }
        EXPECT_TRUE(found) << "seed " << seed;
    }
}

TEST(KeptAnswers, FilterAnswersFollowAFilterChangedBetweenHands) {
    // What a filter says of each card is kept from hand to hand: a filter
    // changed between hands must pass the cards it names now.
    using Names = std::vector<std::string>;
    struct Case {
        const char* filter;
        const char* setting;
        SettingValue before, after;
    };
    const std::vector<Case> cases = {
        {"CardsFilter", "cards", Names{"2♣"}, Names{"3♦"}},
        {"CardsFilter", "cards", Names{"A♠"}, Names{"A♠", "K♠"}},
        {"SuitFilter", "suit", int(Card::HEARTS), int(Card::SPADES)},
    };
    for (const Case& k : cases) {
        auto first = block("FirstLeadBlock");
        ModifierPtr filter = BlockCatalog::make_modifier(k.filter, *first);
        filter->unfilled.clear();
        first->modifiers.push_back(filter);
        auto rules = rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 13}}), first,
                               block("HighLowBlock"), block("GoalBlock", {{"goal", int(Ruleset::MOST_TRICKS)}})});
        TrickGame g(rules, -1, 7);
        for (const SettingValue& value : {k.before, k.after}) {
            ASSERT_TRUE(filter->set(k.setting, value));
            g.start_hand();
            // The whole deck is dealt: someone holds a wanted card and may lead only those.
            CardList legal = g.legal_cards(g.whose_turn());
            EXPECT_FALSE(legal.empty()) << k.filter;
            for (const CardPtr& card : legal) {
                bool wanted = std::holds_alternative<int>(value)
                                  ? card->suit == std::get<int>(value)
                                  : std::ranges::count(std::get<Names>(value), card->text()) == 1;
                EXPECT_TRUE(wanted) << k.filter << ": " << card->text() << " may lead";
            }
            // The hand played out, as a balance game plays it.
            Rng dice(3);
            while (!g.is_hand_over()) g.answer(BalanceTest::random_answer(*g.pending_choice(), dice));
        }
    }
}

TEST(KeptAnswers, KeptResultsFollowTheStateChangedFromOutside) {
    auto g = std::make_unique<TrickGame>(
        rules_of({block("DealBlock", {{"hand_size", 3}}), block("FollowSuitBlock"), block("HighLowBlock"),
                  block("GoalBlock", {{"goal", int(Ruleset::MOST_TRICKS)}})}),
        -1, 4);
    g->start_hand();
    g->hand_of(0) = {c(Card::HEARTS, 9), c(Card::CLUBS, 3), c(Card::SPADES, 5)};
    g->hand_of(1) = {c(Card::HEARTS, 4), c(Card::CLUBS, 13), c(Card::SPADES, 6)};
    EXPECT_EQ(g->legal_cards(1).size(), 3u);
    // A trick put in progress by hand: seat 1 must now follow the heart.
    g->state.plays = {Play{0, g->hand_of(0)[0]}};
    g->state.set_count(TrickGame::ACTED, 1);
    ASSERT_EQ(g->whose_turn(), 1);
    EXPECT_EQ(g->legal_cards(1).size(), 1u);
    auto choice = g->pending_choice();
    ASSERT_EQ(choice->options.size(), 1u);
    // The hand changed in place: the choice is made from the hand as it is now.
    g->hand_of(1)[0] = c(Card::DIAMONDS, 4);
    EXPECT_EQ(g->pending_choice()->options.size(), 3u);
    EXPECT_TRUE(g->answer(choice->options[0]).empty());  // that card left the hand

    // Scores follow counters written by hand.
    g->state.phase = "score";
    int before = g->hand_score(0);
    g->state.add_to("tricks/0", 2);
    EXPECT_EQ(g->hand_score(0), before + 2);
}

TEST(KeptAnswers, TheKeptChoiceSeesEachPlainFieldOfTheStateWrittenFromOutside) {
    // Each write below touches one field of the state and no zone or
    // counter, after the choice was made and kept from the state before it.
    struct Case {
        const char* field;
        std::function<void(TrickGame&)> before;  // the state the choice is kept from
        std::function<void(TrickGame&)> write;
        std::function<void(const std::optional<Choice>&)> expect;
    };
    auto cards_of = [](const std::optional<Choice>& ch) {
        std::vector<std::string> out;
        if (ch)
            for (const Option& o : ch->options) out.push_back(o.card()->text());
        return out;
    };
    using Texts = std::vector<std::string>;
    auto led_club = [](TrickGame& g) {
        g.state.plays = {Play{0, g.hand_of(0)[0]}};
        g.state.set_count(TrickGame::ACTED, 1);
    };
    const std::vector<Case> cases = {
        {"leader", [](TrickGame&) {}, [](TrickGame& g) { g.state.leader = 2; },
         [](const std::optional<Choice>& ch) {
             ASSERT_TRUE(ch);
             EXPECT_EQ(ch->seat, 2);
         }},
        {"the trick's last card, in place", led_club,
         [](TrickGame& g) { g.state.plays.back().card = c(Card::HEARTS, 9); },
         [&](const std::optional<Choice>& ch) { EXPECT_EQ(cards_of(ch), Texts{"4♥"}); }},
        {"phase", [](TrickGame&) {}, [](TrickGame& g) { g.state.phase = "score"; },
         [](const std::optional<Choice>& ch) { EXPECT_TRUE(!ch || ch->kind != ChoiceKind::PLAY_CARD); }},
        {"tricks taken", [](TrickGame&) {}, [](TrickGame& g) { g.state.tricks.push_back({}); },
         [&](const std::optional<Choice>& ch) { EXPECT_EQ(cards_of(ch).size(), 3u); }},
        {"the trick, through edit", led_club, [](TrickGame& g) { g.state.plays.edit().back().card = c(Card::HEARTS, 9); },
         [&](const std::optional<Choice>& ch) { EXPECT_EQ(cards_of(ch), Texts{"4♥"}); }},
    };
    for (const Case& k : cases) {
        auto first = block("FirstLeadBlock");
        ModifierPtr filter = BlockCatalog::make_modifier("CardsFilter", *first);
        filter->unfilled.clear();
        ASSERT_TRUE(filter->set("cards", std::vector<std::string>{"2♣"}));
        first->modifiers.push_back(filter);
        TrickGame g(rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 3}}), first,
                              block("FollowSuitBlock"), block("HighLowBlock"),
                              block("GoalBlock", {{"goal", int(Ruleset::MOST_TRICKS)}})}),
                    -1, 5);
        g.start_hand();
        g.hand_of(0) = {c(Card::CLUBS, 2), c(Card::HEARTS, 9), c(Card::SPADES, 5)};
        g.hand_of(1) = {c(Card::HEARTS, 4), c(Card::CLUBS, 13), c(Card::SPADES, 6)};
        g.hand_of(2) = {c(Card::HEARTS, 7), c(Card::CLUBS, 8), c(Card::DIAMONDS, 6)};
        g.hand_of(3) = {c(Card::HEARTS, 3), c(Card::CLUBS, 5), c(Card::DIAMONDS, 9)};
        g.state.leader = 0;
        k.before(g);
        auto kept = g.pending_choice();
        ASSERT_TRUE(kept) << k.field;
        // The first lead is the 2♣ alone; a club led must be followed.
        EXPECT_EQ(cards_of(kept), kept->seat == 0 ? Texts{"2♣"} : Texts{"K♣"}) << k.field;
        k.write(g);
        SCOPED_TRACE(k.field);
        k.expect(g.pending_choice());
    }
}

namespace {

// Four seats of three cards, the first two hands set by hand and seat 0 to lead.
std::unique_ptr<TrickGame> four_seats_two_hands_set() {
    auto g = std::make_unique<TrickGame>(
        rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 3}}),
                  block("FollowSuitBlock"), block("HighLowBlock"),
                  block("GoalBlock", {{"goal", int(Ruleset::MOST_TRICKS)}})}),
        -1, 5);
    g->start_hand();
    g->hand_of(0) = {c(Card::CLUBS, 2), c(Card::HEARTS, 9), c(Card::SPADES, 5)};
    g->hand_of(1) = {c(Card::HEARTS, 4), c(Card::CLUBS, 13), c(Card::SPADES, 6)};
    g->state.leader = 0;
    return g;
}

}  // namespace

TEST(KeptAnswers, AnAnswerRightAfterAWriteFromOutsideIsCheckedAgainstTheStateAsItIsNow) {
    // The choice is handed out, the state is written, and the answer comes
    // with no look at the choice between: it is taken or refused as the
    // written state has it, never as the choice handed out before.
    struct Case {
        const char* write_what;
        std::function<void(TrickGame&)> write;
        int refused_place;  // a card of seat 1's hand the first choice allowed, refused now
        int taken_place;    // one the first choice refused, allowed now
    };
    // Seat 1 holds 4♥ K♣ 6♠ and must follow the 2♣ led: the K♣ alone.
    const std::vector<Case> cases = {
        {"the led card, in place", [](TrickGame& g) { g.state.plays.back().card = c(Card::HEARTS, 9); }, 1, 0},
        {"the led card, through edit", [](TrickGame& g) { g.state.plays.edit().back().card = c(Card::SPADES, 5); }, 1,
         2},
        {"the hand, in place", [](TrickGame& g) { g.hand_of(1)[1] = c(Card::DIAMONDS, 13); }, -1, 0},
    };
    for (bool counting : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.write_what) + (counting ? ", counting" : ""));
            auto g = four_seats_two_hands_set();
            g->counts_gaps = counting;
            g->state.plays = {Play{0, g->hand_of(0)[0]}};
            g->state.set_count(TrickGame::ACTED, 1);
            ASSERT_EQ(g->whose_turn(), 1);
            const CardList before = g->hand_of(1);
            auto choice = g->pending_choice();
            ASSERT_TRUE(choice);
            ASSERT_EQ(choice->options.size(), 1u);
            ASSERT_EQ(choice->options[0].card(), before[1]);
            k.write(*g);
            // The card the first choice offered: no longer allowed (or no longer held).
            EXPECT_TRUE(g->answer(k.refused_place < 0 ? before[1] : before[size_t(k.refused_place)]).empty());
            EXPECT_EQ(g->hand_of(1).size(), 3u);
            EXPECT_FALSE(g->answer(before[size_t(k.taken_place)]).empty());
            EXPECT_EQ(g->hand_of(1).size(), 2u);
        }
    }
}

TEST(KeptAnswers, AFollowRuleGivenAConditionMidHandIsReadWithItFromTheNextTurnOn) {
    // As the editor does: the follow block of a game under way is given a
    // condition (not in the first trick). The next turn of that first trick
    // may then play any card, in a quiet game and a counting one.
    for (bool counting : {false, true}) {
        SCOPED_TRACE(counting ? "counting" : "quiet");
        auto g = four_seats_two_hands_set();
        g->counts_gaps = counting;
        g->hand_of(2) = {c(Card::HEARTS, 7), c(Card::CLUBS, 8), c(Card::DIAMONDS, 6)};
        g->hand_of(3) = {c(Card::HEARTS, 3), c(Card::CLUBS, 5), c(Card::DIAMONDS, 9)};
        ASSERT_FALSE(g->answer(g->hand_of(0)[0]).empty());  // the 2♣ led
        auto choice = g->pending_choice();
        ASSERT_TRUE(choice);
        ASSERT_EQ(choice->seat, 1);
        ASSERT_EQ(choice->options.size(), 1u);  // the K♣ alone
        RuleBlock& follow = *g->rules->playing[0];
        ASSERT_EQ(follow.kind_info().class_name, "FollowSuitBlock");
        ModifierPtr not_first = BlockCatalog::make_modifier("TrickNumberCondition", follow);
        not_first->unfilled.clear();
        follow.modifiers.push_back(not_first);
        ASSERT_FALSE(g->answer(choice->options[0]).empty());
        choice = g->pending_choice();
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->seat, 2);
        EXPECT_EQ(choice->options.size(), 3u);
    }
}

TEST(KeptAnswers, TheSuitsOfATurnFollowTheTrumpWrittenFromOutside) {
    // The Jack of trump's colour counts as trump: the suit led and the hand's
    // suits change with the trump suit, so suits kept from an earlier turn
    // under one trump are never read under another.
    auto counts = block("CountsAsBlock", {{"suit", -1}});
    for (const auto& [kind, settings] :
         std::vector<std::pair<const char*, std::pair<const char*, SettingValue>>>{
             {"CardsFilter", {"cards", std::vector<std::string>{"J♣", "J♦", "J♥", "J♠"}}}, {"SuitFilter", {"suit", -2}}}) {
        ModifierPtr m = BlockCatalog::make_modifier(kind, *counts);
        ASSERT_TRUE(m);
        m->unfilled.clear();
        ASSERT_TRUE(m->set(settings.first, settings.second));
        counts->modifiers.push_back(m);
    }
    TrickGame g(rules_of({block("DeckBlock", {{"lowest_rank", 9}}), block("PlayersBlock", {{"players", 4}}),
                          block("DealBlock", {{"hand_size", 5}}),
                          block("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::HEARTS)}}),
                          counts, block("FollowSuitBlock"), block("TrumpBeatsBlock"), block("HighLowBlock")}),
                -1, 3);
    g.start_hand();
    ASSERT_EQ(g.state.trump_suit, int(Card::HEARTS));
    g.hand_of(0) = {c(Card::DIAMONDS, 11), c(Card::CLUBS, 9), c(Card::SPADES, 9)};
    g.hand_of(1) = {c(Card::HEARTS, 10), c(Card::DIAMONDS, 13), c(Card::SPADES, 14), c(Card::CLUBS, 10)};
    g.state.leader = 0;
    g.state.plays = {Play{0, g.hand_of(0)[0]}};
    g.state.set_count(TrickGame::ACTED, 1);
    auto offered = [&] {
        std::vector<std::string> out;
        auto ch = g.pending_choice();
        EXPECT_TRUE(ch && ch->seat == 1);
        if (ch)
            for (const Option& o : ch->options) out.push_back(o.card()->text());
        return out;
    };
    using Texts = std::vector<std::string>;
    // The J♦ led is a heart: the heart follows. Asked again after writes
    // elsewhere (undone), the hand's suits are read off the memo and kept.
    EXPECT_EQ(offered(), Texts{"10♥"});
    for (int again = 0; again < 2; ++again) {
        g.state.leader = 2;
        g.state.leader = 0;
        EXPECT_EQ(offered(), Texts{"10♥"});
    }
    // Under clubs it is a diamond again, and the diamond follows.
    g.state.trump_suit = Card::CLUBS;
    EXPECT_EQ(offered(), Texts{"K♦"});
    g.state.trump_suit = Card::HEARTS;
    EXPECT_EQ(offered(), Texts{"10♥"});
}

TEST(KeptAnswers, TheKeptChoiceSeesTheStatePutBackAsItWas) {
    // Putting a copy back takes the copy's zone and counter change counts,
    // which are lower than the state's own by the writes since the copy:
    // however many there were, the choice is made again.
    for (int writes = 1; writes <= 6; ++writes) {
        SCOPED_TRACE(writes);
        auto game = four_seats_two_hands_set();
        TrickGame& g = *game;
        GameState earlier = g.state.copy();
        g.state.plays = {Play{0, g.hand_of(0)[0]}};
        for (int i = 0; i < writes; ++i) g.state.set_count(TrickGame::ACTED, 1);
        auto led = g.pending_choice();
        ASSERT_TRUE(led);
        EXPECT_EQ(led->seat, 1);
        g.state = earlier;
        auto again = g.pending_choice();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->seat, 0);
        EXPECT_EQ(again->options.size(), 3u);
    }
}

TEST(KeptAnswers, TheKeptChoiceSeesATablePutBackAlone) {
    // A zone or counter table put back from a copy on its own, after as many
    // writes elsewhere as it loses: the state has changed all the same.
    struct Case {
        const char* table;
        std::function<void(TrickGame&, int)> write;      // `n` writes to the table, changing the turn
        std::function<void(TrickGame&, int)> elsewhere;  // `n` writes to the other table, changing nothing
        std::function<void(TrickGame&, const GameState&)> put_back;
    };
    const Case cases[] = {
        {"counters",
         [](TrickGame& g, int n) {
             for (int i = 0; i < n; ++i) g.state.set_count(TrickGame::ACTED, 1);
         },
         [](TrickGame& g, int n) {
             ZoneId aside = g.state.zones.id("aside");
             for (int i = 0; i < n; ++i) g.state.zones.at(aside);
         },
         [](TrickGame& g, const GameState& earlier) { g.state.counters = earlier.counters; }},
        {"zones",
         [](TrickGame& g, int n) {
             g.hand_of(0).pop_back();
             for (int i = 1; i < n; ++i) g.hand_of(0);
         },
         [](TrickGame& g, int n) {
             for (int i = 0; i < n; ++i) g.state.set_count("aside", 1);
         },
         [](TrickGame& g, const GameState& earlier) { g.state.zones = earlier.zones; }},
    };
    for (const Case& k : cases)
        for (int writes = 1; writes <= 4; ++writes) {
            SCOPED_TRACE(std::string(k.table) + " " + std::to_string(writes));
            auto game = four_seats_two_hands_set();
            TrickGame& g = *game;
            GameState earlier = g.state.copy();
            k.write(g, writes);
            auto before = g.pending_choice();
            ASSERT_TRUE(before);
            k.elsewhere(g, writes);
            k.put_back(g, earlier);
            auto after = g.pending_choice();
            ASSERT_TRUE(after);
            EXPECT_EQ(after->seat, 0);
            EXPECT_EQ(after->options.size(), 3u);
            EXPECT_FALSE(before->seat == after->seat && before->options.size() == after->options.size());
        }
}

TEST(KeptAnswers, AQuietAnswerPlaysLikeAnAnswer) {
    auto rules = rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 6}}),
                           block("FollowSuitBlock"), block("HighLowBlock"), block("GoalBlock")});
    std::vector<RuleBlock*> blocks;
    for (const auto& b : rules->all_blocks()) blocks.push_back(b.get());
    auto play = [&](bool quiet) {
        DecisionTally tally;
        for (RuleBlock* b : blocks) b->decision_counts = &tally;
        TrickGame g(rules, -1, 21);
        g.counts_gaps = true;
        Rng dice(8);
        g.start_hand();
        std::vector<std::string> seen;
        while (!g.is_hand_over()) {
            const std::optional<Choice>& choice = g.pending();
            Answer a = BalanceTest::random_answer(*choice, dice);
            seen.push_back(a.one.text());
            if (quiet) EXPECT_TRUE(g.answer_quietly(a));
            else EXPECT_FALSE(g.answer(a).empty());
        }
        for (int s = 0; s < 4; ++s) seen.push_back(std::to_string(g.hand_score(s)) + " " + std::to_string(g.total(s)));
        for (RuleBlock* b : blocks) b->decision_counts = nullptr;
        return std::make_pair(seen, tally);
    };
    auto [loud, loud_counts] = play(false);
    auto [quiet, quiet_counts] = play(true);
    EXPECT_EQ(loud, quiet);
    EXPECT_EQ(loud_counts, quiet_counts);
    EXPECT_FALSE(loud_counts.empty());
}

TEST(KeptAnswers, TurnsAndScoresLookedAtWhileNothingCountsCountInFullWhenReadCounting) {
    // Two counting games alike: one counts throughout; the other looks at every
    // turn and score first with its tallies unset or paused, then reads them
    // counting. What the looks kept must count, at the counting read, all that
    // working it out counts, and no more.
    auto rules = rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 6}}),
                           block("FollowSuitBlock"), block("CardsBlock", {{"cards", std::vector<std::string>{"Q♠"}}, {"power", 2}}),
                           block("HighLowBlock"), block("PointsBlock"), block("GoalBlock", {{"goal", 3}})});
    enum Look { UNSET, PAUSED };
    for (Look look : {UNSET, PAUSED}) {
        SCOPED_TRACE(look == UNSET ? "tallies unset" : "tallies paused");
        auto play = [&](bool looks) {
            auto own = rules->copy();
            std::vector<RuleBlock*> blocks = counted_blocks(*own);
            DecisionTally tally;
            auto count = [&](bool on) {
                for (RuleBlock* b : blocks) b->decision_counts = on ? &tally : nullptr;
            };
            count(true);
            TrickGame g(own, -1, 33);
            g.counts_gaps = true;
            Rng dice(4);
            auto look_around = [&] {
                if (look == UNSET) count(false);
                std::optional<TalliesPaused> pause;
                if (look == PAUSED) pause.emplace();
                g.pending_choice();
                for (int s = 0; s < 4; ++s) {
                    g.legal_cards(s);
                    g.hand_score(s);
                }
                pause.reset();
                count(true);
            };
            std::vector<std::string> seen;
            for (int h = 0; h < 2; ++h) {
                g.start_hand();
                while (!g.is_hand_over()) {
                    if (looks) look_around();
                    std::optional<Choice> choice = g.pending_choice();
                    seen.push_back(std::to_string(choice->options.size()) + " " +
                                   std::to_string(g.legal_cards(choice->seat).size()));
                    Answer a = BalanceTest::random_answer(*choice, dice);
                    EXPECT_FALSE(g.answer(a).empty());
                }
                if (looks) look_around();
                for (int s = 0; s < 4; ++s) seen.push_back(std::to_string(g.hand_score(s)));
            }
            count(false);
            std::vector<int> by_place;
            for (RuleBlock* b : blocks) by_place.push_back(tally.count(b) ? tally[b] : 0);
            return std::make_pair(seen, by_place);
        };
        auto [steady, steady_counts] = play(false);
        auto [looked, looked_counts] = play(true);
        EXPECT_EQ(steady, looked);
        EXPECT_EQ(steady_counts, looked_counts);
        EXPECT_GT(std::accumulate(steady_counts.begin(), steady_counts.end(), 0), 0);
    }
}

TEST(KeptAnswers, ATurnsCardsReadAsHeldAreItsOptionsInTheirOrder) {
    struct Case {
        const char* name;
        std::shared_ptr<Ruleset> rules;
        bool hearts_to_seat_0;  // seat 0 holds only hearts (stuck where hearts can't be played)
        bool placements;        // some turn offers placements: its options are made instead
        bool deck_card;         // some turn offers the deck's card alone
    };
    std::vector<Case> cases = {
        {"follow suit, four seats",
         rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 6}}),
                   block("FollowSuitBlock"), block("HighLowBlock")}),
         false, false, false},
        {"the deck's seat",
         rules_of({block("PlayersBlock", {{"players", 2}}), block("DealBlock", {{"hand_size", 4}}),
                   fixed(ASK_TOGETHER, 1), block("HighLowBlock")}),
         false, false, true},
        {"placing instead",
         rules_of({block("DealBlock", {{"hand_size", 3}}), make<PlaceInsteadLike>(), block("HighLowBlock")}), false,
         true, false},
        {"stuck, any card",
         rules_of({block("DealBlock", {{"hand_size", 2}}), make<NoSuitRule>(), block("HighLowBlock")}), true, false,
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TrickGame g(k.rules, -1, 9);
        g.start_hand();
        if (k.hearts_to_seat_0) {
            g.hand_of(0) = {c(Card::HEARTS, 5), c(Card::HEARTS, 9)};
            g.hand_of(1) = {c(Card::CLUBS, 4), c(Card::CLUBS, 8)};
            ASSERT_TRUE(g.is_stuck(0));
        }
        Rng dice(4);
        bool read = false, placed = false, deck = false;
        for (int guard = 0; !g.is_hand_over() && guard < 100; ++guard) {
            TrickGame::OfferedCards cards;
            const std::optional<Choice>& kept = g.pending_cards(cards);
            ASSERT_TRUE(kept);
            std::vector<const Card*> offered;
            for (size_t i = 0; i < cards.size(); ++i) offered.push_back(cards[i].get());
            std::vector<const Card*> made_cards;
            bool any_placement = false;
            std::optional<Choice> made = g.pending_choice();
            for (const Option& o : made->options) {
                if (o.is_card()) made_cards.push_back(o.card().get());
                any_placement |= o.is_placement();
            }
            if (!offered.empty()) {
                read = true;
                EXPECT_EQ(kept->kind, ChoiceKind::PLAY_CARD);
                EXPECT_FALSE(any_placement);
                EXPECT_EQ(offered, made_cards);
                deck |= g.deck_seat() == kept->seat && offered.size() == 1 && offered[0] == g.deck_card().get();
                if (k.hearts_to_seat_0 && kept->seat == 0 && g.hand_of(0).size() == 2) { EXPECT_EQ(offered.size(), 2u); }
                ASSERT_TRUE(g.answer_quietly(Answer(cards[size_t(dice.index(int64_t(offered.size())))])));
            } else {
                // Made as usual: the same options a copy of the choice has.
                EXPECT_EQ(kept->options, made->options);
                placed |= any_placement;
                ASSERT_TRUE(g.answer_quietly(BalanceTest::random_answer(*kept, dice)));
            }
        }
        EXPECT_TRUE(g.is_hand_over());
        EXPECT_TRUE(read);
        EXPECT_EQ(placed, k.placements);
        EXPECT_EQ(deck, k.deck_card);
    }
}

TEST(KeptAnswers, ACardPlayedByItsPlaceAmongTheOfferedPlaysAndCountsLikeItsAnswer) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Ruleset>()> rules;
    };
    std::vector<Case> cases = {
        {"follow suit, four seats",
         [] {
             return rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 6}}),
                              block("FollowSuitBlock"), block("HighLowBlock"), block("GoalBlock")});
         }},
        {"the deck's seat",
         [] {
             return rules_of({block("PlayersBlock", {{"players", 2}}), block("DealBlock", {{"hand_size", 4}}),
                              fixed(ASK_TOGETHER, 1), block("HighLowBlock")});
         }},
        {"placing instead",
         [] { return rules_of({block("DealBlock", {{"hand_size", 3}}), make<PlaceInsteadLike>(), block("HighLowBlock")}); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each way plays its own rules, so each has its own tally.
        auto play = [&](bool by_place) {
            auto rules = k.rules();
            std::vector<RuleBlock*> blocks;
            for (const auto& b : rules->all_blocks()) blocks.push_back(b.get());
            DecisionTally tally;
            for (RuleBlock* b : blocks) b->decision_counts = &tally;
            TrickGame g(rules, -1, 13);
            g.counts_gaps = true;
            Rng dice(6);
            g.start_hand();
            std::vector<std::string> seen;
            for (int guard = 0; !g.is_hand_over() && guard < 100; ++guard) {
                TrickGame::OfferedCards cards;
                const std::optional<Choice>& choice = g.pending_cards(cards);
                if (!choice) break;
                int seat = choice->seat;
                if (cards.size() == 0) {
                    // Options made: nothing is offered by place.
                    if (by_place) EXPECT_FALSE(g.play_offered(0));
                    else EXPECT_FALSE(g.answer_quietly(Answer(Option{})));
                    Answer a = BalanceTest::random_answer(*choice, dice);
                    seen.push_back("answer " + a.one.text());
                    EXPECT_TRUE(g.answer_quietly(a));
                    continue;
                }
                size_t n = cards.size(), i = size_t(dice.index(int64_t(n)));
                seen.push_back(std::to_string(seat) + " plays " + cards[i]->text());
                // A place past the offered cards is refused, counted as a refused answer is.
                if (by_place) EXPECT_FALSE(g.play_offered(n));
                else EXPECT_FALSE(g.answer_quietly(Answer(Option{})));
                size_t held = g.hand_of(seat).size();
                if (by_place) EXPECT_TRUE(g.play_offered(i));
                else EXPECT_TRUE(g.answer_quietly(Answer(cards[i])));
                seen.push_back(std::to_string(g.hand_of(seat).size() + 1 == held));
            }
            for (int s = 0; s < g.state.seat_count; ++s)
                seen.push_back(std::to_string(g.hand_score(s)) + " " + std::to_string(g.tricks_won(s)));
            for (RuleBlock* b : blocks) b->decision_counts = nullptr;
            std::map<std::string, int> counts;  // by the block's place: the two rulesets are twins
            for (size_t b = 0; b < blocks.size(); ++b)
                if (tally.count(blocks[b])) counts[std::to_string(b)] = tally[blocks[b]];
            EXPECT_TRUE(g.is_hand_over());
            return std::make_pair(seen, counts);
        };
        auto [answered, answered_counts] = play(false);
        auto [placed, placed_counts] = play(true);
        EXPECT_EQ(answered, placed);
        EXPECT_EQ(answered_counts, placed_counts);
        EXPECT_FALSE(answered_counts.empty());
    }
}

TEST(KeptAnswers, ACardHeldOutsideTheGameIsNeverDealtAgain) {
    TrickGame g(rules_of({block("DealBlock", {{"hand_size", 26}}), block("HighLowBlock")}), -1, 2);
    g.start_hand();
    CardList kept = g.hand_of(0);  // as a table's animation would hold them
    for (int hand = 0; hand < 3; ++hand) {
        g.start_hand(true);
        for (int s = 0; s < 2; ++s)
            for (const CardPtr& dealt : g.hand_of(s))
                for (const CardPtr& held : kept) EXPECT_NE(dealt.get(), held.get());
    }
}

TEST(KeptAnswers, CardsDealtAgainMakeTheHandsNewCardsWouldMake) {
    // A deal of the last deal's cards, all free again, must give every hand
    // and the deck left over the cards, in the order, that a deal of new
    // cards gives from the same draws; one card held from the first hand
    // makes the second engine deal new cards.
    struct Case {
        const char* name;
        int lowest, seats, hand_size;
    };
    for (const Case& k : {Case{"the whole deck dealt", 2, 4, 13}, Case{"cards left in the deck", 2, 3, 5},
                          Case{"a short deck", 9, 4, 5}, Case{"one card each", 2, 2, 1}}) {
        SCOPED_TRACE(k.name);
        auto rules = rules_of({block("DeckBlock", {{"lowest_rank", k.lowest}}), block("PlayersBlock", {{"players", k.seats}}),
                               block("DealBlock", {{"hand_size", k.hand_size}}), block("HighLowBlock")});
        TrickGame again(rules, -1, 11), fresh(rules, -1, 11);
        for (int hand = 0; hand < 3; ++hand) {
            again.start_hand(true);
            fresh.start_hand(true);
            std::vector<const Card*> dealt;  // not held: they stay free
            for (int s = 0; s < k.seats; ++s)
                for (const CardPtr& card : again.hand_of(s)) dealt.push_back(card.get());
            for (const CardPtr& card : again.state.zone_or_empty(TrickGame::DECK)) dealt.push_back(card.get());
            CardPtr held = fresh.hand_of(0).front();
            again.start_hand(true);
            fresh.start_hand(true);
            for (int s = 0; s < k.seats; ++s) {
                const CardList& a = again.hand_of(s);
                const CardList& b = fresh.hand_of(s);
                ASSERT_EQ(a.size(), size_t(k.hand_size));
                ASSERT_EQ(a.size(), b.size());
                for (size_t i = 0; i < a.size(); ++i) {
                    EXPECT_EQ(a[i]->text(), b[i]->text()) << "seat " << s << " place " << i;
                    EXPECT_NE(b[i].get(), held.get());
                    EXPECT_NE(std::find(dealt.begin(), dealt.end(), a[i].get()), dealt.end()) << "a new card";
                }
            }
            const CardList& da = again.state.zone_or_empty(TrickGame::DECK);
            const CardList& db = fresh.state.zone_or_empty(TrickGame::DECK);
            ASSERT_EQ(da.size(), db.size());
            for (size_t i = 0; i < da.size(); ++i) EXPECT_EQ(da[i]->text(), db[i]->text()) << "deck place " << i;
            EXPECT_EQ(again.state.rng, fresh.state.rng);
        }
    }
}

namespace {
// Four five-card hands and the deck hold, place by place, the cards an engine
// dealing new cards from the same draws holds, and both drew alike.
void expect_dealt_alike(TrickGame& again, TrickGame& fresh) {
    for (int s = 0; s < 4; ++s) {
        const CardList& a = again.hand_of(s);
        const CardList& b = fresh.hand_of(s);
        ASSERT_EQ(a.size(), 5u);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->text(), b[i]->text()) << "seat " << s << " place " << i;
    }
    const CardList& da = again.state.zone_or_empty(TrickGame::DECK);
    const CardList& db = fresh.state.zone_or_empty(TrickGame::DECK);
    ASSERT_EQ(da.size(), db.size());
    for (size_t i = 0; i < da.size(); ++i) EXPECT_EQ(da[i]->text(), db[i]->text()) << "deck place " << i;
    EXPECT_EQ(again.state.rng, fresh.state.rng);
}
}  // namespace

TEST(KeptAnswers, CardsWrittenIntoTheZonesFromOutsideAreDealtAgainOnlyWhereTheyBelong) {
    // Between hands a table or test may move a dealt card to another zone,
    // drop one, or put in a card of another game's deal (here a low club of
    // a whole deck, which this short deck lacks). The next deal must give
    // what a deal of new cards gives from the same draws, and deal the
    // game's own cards again wherever they were left.
    enum class Write { MOVED, DROPPED, OTHER_GAMES };
    struct Case {
        const char* name;
        Write write;
        const char* zone;
    };
    for (const Case& k : {Case{"own card moved to the deck", Write::MOVED, TrickGame::DECK},
                          Case{"own card moved to another hand", Write::MOVED, "hand/1"},
                          Case{"own card moved to a won pile", Write::MOVED, "won/2"},
                          Case{"own card dropped", Write::DROPPED, ""},
                          Case{"another game's card in the deck", Write::OTHER_GAMES, TrickGame::DECK},
                          Case{"another game's card in a hand", Write::OTHER_GAMES, "hand/3"},
                          Case{"another game's card in a won pile", Write::OTHER_GAMES, "won/0"},
                          Case{"another game's card discarded", Write::OTHER_GAMES, TrickGame::DISCARDED}}) {
        SCOPED_TRACE(k.name);
        auto deck_of = [](int lowest) {
            return rules_of({block("DeckBlock", {{"lowest_rank", lowest}}), block("PlayersBlock", {{"players", 4}}),
                             block("DealBlock", {{"hand_size", 5}}), block("HighLowBlock")});
        };
        auto rules = deck_of(9);
        TrickGame again(rules, -1, 11), fresh(rules, -1, 11);
        // The first deal may make the cards; the second deals them again.
        for (int hand = 0; hand < 2; ++hand) {
            again.start_hand(true);
            fresh.start_hand(true);
        }
        std::vector<const Card*> dealt;  // not held: they stay free
        for (int s = 0; s < 4; ++s)
            for (const CardPtr& card : again.hand_of(s)) dealt.push_back(card.get());
        for (const CardPtr& card : again.state.zone_or_empty(TrickGame::DECK)) dealt.push_back(card.get());
        ASSERT_EQ(dealt.size(), 24u);
        if (k.write == Write::OTHER_GAMES) {
            CardPtr stray;
            {
                // Dealt twice: the second deal's cards stand in its zones alone.
                TrickGame other(deck_of(2), -1, 3);
                other.start_hand(true);
                other.start_hand(true);
                for (int s = -1; s < 4 && !stray; ++s) {
                    CardList& z = other.state.zone(s < 0 ? std::string(TrickGame::DECK) : GameState::hand(s));
                    auto it = std::find_if(z.begin(), z.end(),
                                           [](const CardPtr& c) { return c->suit == Card::CLUBS && c->rank < 9; });
                    if (it == z.end()) continue;
                    stray = *it;
                    z.erase(it);
                }
            }
            ASSERT_TRUE(stray);
            // Only this game's zone holds it now.
            again.state.zone(k.zone).push_back(std::move(stray));
        } else {
            CardList& first_hand = again.state.zone(GameState::hand(0));
            CardPtr own = first_hand.front();
            first_hand.erase(first_hand.begin());
            if (k.write == Write::MOVED) again.state.zone(k.zone).push_back(std::move(own));
        }
        CardPtr held = fresh.hand_of(0).front();  // `fresh` deals new cards
        again.start_hand(true);
        fresh.start_hand(true);
        expect_dealt_alike(again, fresh);
        if (HasFatalFailure()) return;
        for (int s = 0; s < 4; ++s) {
            const CardList& a = again.hand_of(s);
            const CardList& b = fresh.hand_of(s);
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_NE(b[i].get(), held.get());
                // A dropped card's place takes a new card, which may stand where the dropped one did.
                if (k.write != Write::DROPPED) {
                    EXPECT_NE(std::find(dealt.begin(), dealt.end(), a[i].get()), dealt.end()) << "a new card";
                }
            }
        }
    }
}

TEST(KeptAnswers, ADeckChangedBetweenHandsIsDealtAsNewCardsOfTheNewDeckWouldBe) {
    // The last deal's cards are dealt again only while they are the deck the
    // rules ask for: after a number deck of as many cards, or a shorter deck,
    // each hand must hold what an engine dealing new cards deals.
    BlockPtr standard = block("DeckBlock", {{"lowest_rank", 2}});
    BlockPtr numbers = block("NumberDeckBlock", {{"highest", 13}, {"copies", 4}});
    ASSERT_TRUE(standard && numbers);
    auto rules = rules_of({standard, block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 5}}),
                           block("HighLowBlock")});
    auto use_deck = [&](const BlockPtr& deck, int lowest) {
        for (BlockPtr& b : rules->setup)
            if (b == standard || b == numbers) b = deck;
        if (deck == standard) standard->set("lowest_rank", lowest);
    };
    TrickGame again(rules, -1, 11), fresh(rules, -1, 11);
    struct Step {
        const char* name;
        bool numbers;
        int lowest;
    };
    for (const Step& k : {Step{"a standard deck", false, 2}, Step{"its cards dealt again", false, 2},
                          Step{"a number deck of as many cards", true, 0}, Step{"the standard deck again", false, 2},
                          Step{"a short deck", false, 9}, Step{"the short deck dealt again", false, 9},
                          Step{"the whole deck once more", false, 2}}) {
        SCOPED_TRACE(k.name);
        use_deck(k.numbers ? numbers : standard, k.lowest);
        // A card of the last hand held makes `fresh` deal new cards.
        CardPtr held = fresh.hand_of(0).empty() ? nullptr : fresh.hand_of(0).front();
        again.start_hand(true);
        fresh.start_hand(true);
        expect_dealt_alike(again, fresh);
        if (HasFatalFailure()) return;
        for (int s = 0; s < 4; ++s) {
            for (const CardPtr& card : again.hand_of(s)) {
                EXPECT_EQ(card->suit == Card::NO_SUIT, k.numbers);
                if (!k.numbers) {
                    EXPECT_GE(card->rank, k.lowest);
                }
            }
        }
    }
}

namespace {
// A seat's colour forms read as the forms new number cards would give, and
// neither the held form nor the held card is among them.
void expect_new_forms(TrickGame& g, int seat, const CardPtr& held, const Card* held_card) {
    const CardList& hand = g.hand_of(seat);
    const CardList forms = g.forms_of(seat);
    ASSERT_EQ(forms.size(), hand.size() * 4);
    for (size_t i = 0; i < forms.size(); ++i) {
        const CardPtr& card = hand[i / 4];
        int colour = Card::COLORS[i % 4];
        EXPECT_NE(card.get(), held_card);
        EXPECT_NE(forms[i], held);
        EXPECT_EQ(forms[i]->source, card);
        EXPECT_EQ(forms[i]->suit, colour);
        EXPECT_EQ(forms[i]->rank, card->rank);
        EXPECT_EQ(forms[i]->text(), std::string(Card::SUIT_SYMBOLS[size_t(colour)]) + " " + std::to_string(card->rank));
    }
}
}  // namespace

TEST(KeptAnswers, ColourFormsOfACardDealtAgainReadAsNewOnesAndNeverAHeldOne) {
    // A number card dealt again keeps its colour forms: they must read as the
    // forms a new card would give, and a form or card held from an earlier
    // hand must never come back.
    struct Case {
        const char* name;
        bool hold_form;  // else the hand's card itself is held
    };
    for (const Case& k : {Case{"one colour form held", true}, Case{"the number card held", false}}) {
        SCOPED_TRACE(k.name);
        BlockPtr deck = block("NumberDeckBlock", {{"highest", 5}, {"copies", 2}});
        ASSERT_TRUE(deck);
        TrickGame g(rules_of({deck, block("DealBlock", {{"hand_size", 5}}), block("HighLowBlock")}), -1, 5);
        g.start_hand();
        ASSERT_EQ(g.forms_of(0).size(), 20u);
        CardPtr held = k.hold_form ? g.forms_of(0)[6] : g.hand_of(0)[1];
        const Card* held_card = held->in_hand();
        for (int hand = 0; hand < 4; ++hand) {
            g.start_hand(true);
            for (int s = 0; s < 2; ++s) {
                const CardList forms = g.forms_of(s);
                expect_new_forms(g, s, held, held_card);
                // Asked again in the same hand: the same form objects.
                EXPECT_EQ(g.forms_of(s), forms);
            }
        }
        EXPECT_EQ(held->in_hand(), held_card);
    }
}

TEST(KeptAnswers, AnEngineThatEndsLeavesTheNextOnlyCardsNothingHolds) {
    // The next engine on this thread deals the last one's cards again: a card
    // or form held from the ended engine must never come back, and the
    // forms must read as new ones.
    struct Case {
        const char* name;
        bool hold_form;  // else a hand's card itself is held
    };
    for (const Case& k : {Case{"one colour form held", true}, Case{"the number card held", false}}) {
        SCOPED_TRACE(k.name);
        BlockPtr deck = block("NumberDeckBlock", {{"highest", 5}, {"copies", 2}});
        ASSERT_TRUE(deck);
        auto rules = rules_of({deck, block("DealBlock", {{"hand_size", 5}}), block("HighLowBlock")});
        CardPtr held;
        {
            TrickGame ended(rules, -1, 5);
            ended.start_hand();
            held = k.hold_form ? ended.forms_of(1)[9] : ended.hand_of(1)[3];
        }
        const Card* held_card = held->in_hand();
        for (int engine = 0; engine < 3; ++engine) {
            TrickGame g(rules, -1, 5);
            g.start_hand();
            for (int s = 0; s < 2; ++s) expect_new_forms(g, s, held, held_card);
        }
        EXPECT_EQ(held->in_hand(), held_card);
    }
}

TEST(TrickGameCopies, OnlyCopyMakesATwin) {
    // The compiler's copy would share the hands of the original.
    EXPECT_FALSE(std::is_copy_constructible_v<TrickGame>);
    EXPECT_FALSE(std::is_copy_assignable_v<TrickGame>);
    TrickGame g(rules_of({block("DealBlock", {{"hand_size", 3}}), block("HighLowBlock")}), -1, 3);
    g.start_hand();
    auto twin = g.copy();
    twin->hand_of(0).clear();
    EXPECT_EQ(g.hand_of(0).size(), 3u);
}

namespace {
// A condition that notes whether the points guard is set when it is asked.
class GuardWatch : public RuleKind<GuardWatch, Modifier> {
public:
    static const KindInfo& info() {
        static const KindInfo k = declare_modifier("GuardWatch", Modifier::CONDITION).sentence("while asked").build();
        return k;
    }
    mutable std::vector<bool> seen;
    bool allows(Question, const AskRecord& a) const override {
        if (a.game) seen.push_back(a.game->slot(WorthPointsFilter::ASKING));
        return true;
    }
};
}  // namespace

TEST(WorthPointsGuard, IsATypedSlotSetOnlyWhileAsking) {
    // A Points rule whose condition looks at the guard while the filter asks.
    auto points = fixed(ASK_POINTS, 3, RuleBlock::SCORING);
    auto watch = std::make_shared<GuardWatch>();
    points->modifiers.push_back(watch);
    TrickGame g(rules_of({block("DealBlock", {{"hand_size", 2}}), block("HighLowBlock"), points}), -1, 1);
    g.start_hand();
    WorthPointsFilter filter;
    CardPtr card = c(Card::HEARTS, 5);
    EXPECT_TRUE(filter.matches(*card, &g));
    EXPECT_EQ(watch->seen, std::vector<bool>{true});
    EXPECT_FALSE(g.slot(WorthPointsFilter::ASKING));
    // Set, it keeps a question about points from coming back to the filter.
    g.set_slot(WorthPointsFilter::ASKING, true);
    EXPECT_FALSE(filter.matches(*card, &g));
    EXPECT_EQ(watch->seen.size(), 1u);
    g.set_slot(WorthPointsFilter::ASKING, false);
    static_assert(std::is_same_v<std::remove_cv_t<decltype(WorthPointsFilter::ASKING)>, NoteSlot>);
}

TEST(KeptAnswers, AnEndedGamesMemoGoesToTheNextGameOnRulesThatReadAsTheyDid) {
    CardPtr two = c(Card::HEARTS, 2), ace = c(Card::HEARTS, 14);
    int ace_at = TrickGame::MemoReader::index_of(ace->suit, ace->rank);
    int two_at = TrickGame::MemoReader::index_of(two->suit, two->rank);
    // What the rules undergo while the first game lives, and whether the next
    // game, on rules as the first one's were when it began, takes over what the
    // first one learned (never what it learned on other rules).
    struct Case {
        const char* what;
        std::function<void(Ruleset&)> change;
        bool handed_on;
    };
    auto deal = [](Ruleset& r) { return r.setup[0]; };
    auto goal = [](Ruleset& r) { return r.scoring[0]; };
    const Case cases[] = {
        {"nothing changes", [](Ruleset&) {}, true},
        {"a setting changes", [&](Ruleset& r) { deal(r)->set("hand_size", 8); }, false},
        {"a setting changes and goes back",
         [&](Ruleset& r) {
             int was = deal(r)->get_int("hand_size");
             deal(r)->set("hand_size", 8);
             deal(r)->set("hand_size", was);
         },
         true},
        {"a block is added", [](Ruleset& r) { add(r, block("FollowSuitBlock")); }, false},
        {"a block is taken away", [](Ruleset& r) { r.scoring.pop_back(); }, false},
        {"two blocks change places", [](Ruleset& r) { std::swap(r.scoring[0], r.scoring[1]); }, false},
        {"a modifier's setting changes",
         [&](Ruleset& r) {
             auto& m = *goal(r)->modifiers[0];
             m.set("mode", m.get_int("mode") == 0 ? 1 : 0);
         },
         false},
        {"a modifier is taken away", [&](Ruleset& r) { goal(r)->modifiers.clear(); }, false},
        {"a modifier is added",
         [&](Ruleset& r) { goal(r)->modifiers.push_back(BlockCatalog::make_modifier("TrickNumberCondition", *goal(r))); },
         false},
        {"a block is made anew with the same settings", [&](Ruleset& r) { r.setup[0] = deal(r)->copy_block(); }, true},
    };
    int hand = 2;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Rules of their own for each case, so that no other case's memo is found.
        auto rules = rules_of({block("DealBlock", {{"hand_size", ++hand}}), block("TrumpBeatsBlock"), block("HighLowBlock"),
                               block("GoalBlock"), block("PointsBlock")});
        rules->scoring[0]->modifiers.push_back(BlockCatalog::make_modifier("TrickNumberCondition", *rules->scoring[0]));
        auto as_they_began = rules->copy();
        {
            TrickGame first(rules, -1, 9);
            first.start_hand();
            EXPECT_TRUE(first.beats(*ace, *two));
            EXPECT_EQ(TrickGame::MemoReader(first).known(ace_at, two_at), 1);
            k.change(*rules);
        }
        TrickGame next(as_they_began, -1, 10);
        next.start_hand();
        EXPECT_EQ(TrickGame::MemoReader(next).known(ace_at, two_at), k.handed_on ? 1 : -1);  // -1: not known
    }
}

TEST(KeptAnswers, MemosOfSeveralRulesWaitTogetherAndEachGameTakesItsOwn) {
    // Rules that differ in one thing each; games on them end one after
    // another, counting and not, and then a game on a copy of each takes
    // back the very memo learned on its rules and of its kind, whatever
    // ended since.
    auto base = [] {
        return rules_of({block("DealBlock", {{"hand_size", 4}}), block("TrumpBeatsBlock"), block("HighLowBlock"),
                         block("GoalBlock"), block("PointsBlock")});
    };
    struct Variant {
        const char* what;
        std::function<void(Ruleset&)> change;
    };
    const Variant variants[] = {
        {"as made", [](Ruleset&) {}},
        {"a block fewer at the end", [](Ruleset& r) { r.scoring.pop_back(); }},
        {"a setting differs", [](Ruleset& r) { r.setup[0]->set("hand_size", 5); }},
        {"a block more at the end", [](Ruleset& r) { add(r, block("FollowSuitBlock")); }},
        {"a modifier more",
         [](Ruleset& r) {
             r.scoring[0]->modifiers.push_back(BlockCatalog::make_modifier("TrickNumberCondition", *r.scoring[0]));
         }},
        {"two blocks change places", [](Ruleset& r) { std::swap(r.scoring[0], r.scoring[1]); }},
    };
    CardPtr two = c(Card::HEARTS, 2), ace = c(Card::HEARTS, 14);
    // Held weakly, so that no memo made later can stand where a lost one stood.
    std::map<std::pair<size_t, bool>, std::weak_ptr<TrickGame::CardMemo>> left;
    for (bool counting : {false, true})
        for (size_t i = 0; i < std::size(variants); ++i) {
            auto rules = base();
            variants[i].change(*rules);
            TrickGame g(rules, -1, 9);
            g.counts_gaps = counting;
            g.start_hand();
            EXPECT_TRUE(g.beats(*ace, *two));
            left[{i, counting}] = g.card_memo();
        }
    for (bool counting : {true, false})
        for (size_t i = std::size(variants); i-- > 0;) {
            SCOPED_TRACE(std::string(variants[i].what) + (counting ? ", counting" : ", not counting"));
            auto rules = base();
            variants[i].change(*rules);
            TrickGame g(rules, -1, 10);
            g.counts_gaps = counting;
            g.start_hand();
            auto learned = left[{i, counting}].lock();
            ASSERT_TRUE(learned);
            EXPECT_EQ(g.card_memo(), learned);
        }
}

TEST(KeptAnswers, AMemoTakenOverTwiceCountsWhatEachHolderLearnedOnTheLastOnesBlocks) {
    // Three counting games one after another on copies of the same rules:
    // the first learns one answer, the second takes its memo and learns
    // another, and the third counts both on its own blocks, block by block
    // as a game that asks them afresh would.
    auto rules = rules_of({block("DealBlock", {{"hand_size", 11}}), block("TrumpBeatsBlock"), block("HighLowBlock"),
                           block("GoalBlock"), block("PointsBlock")});
    CardPtr two = c(Card::HEARTS, 2), ace = c(Card::HEARTS, 14);
    CardPtr three = c(Card::SPADES, 3), king = c(Card::SPADES, 13);
    auto engine = [&](const std::shared_ptr<Ruleset>& r, uint64_t seed) {
        auto g = std::make_unique<TrickGame>(r, -1, seed);
        g->counts_gaps = true;
        return g;
    };
    {
        auto first = engine(rules->copy(), 1);
        first->start_hand();
        EXPECT_TRUE(first->beats(*ace, *two));
    }
    {
        auto second = engine(rules->copy(), 2);
        second->start_hand();
        EXPECT_EQ(TrickGame::MemoReader(*second).known(TrickGame::MemoReader::index_of(ace->suit, ace->rank),
                                                       TrickGame::MemoReader::index_of(two->suit, two->rank)),
                  1);
        EXPECT_TRUE(second->beats(*king, *three));
    }
    auto counts = [&](TrickGame& g, const std::shared_ptr<Ruleset>& r) {
        DecisionTally tally;
        std::vector<RuleBlock*> blocks = counted_blocks(*r);
        for (RuleBlock* b : blocks) b->decision_counts = &tally;
        EXPECT_TRUE(g.beats(*ace, *two));
        EXPECT_TRUE(g.beats(*king, *three));
        EXPECT_FALSE(g.beats(*two, *ace));
        for (RuleBlock* b : blocks) b->decision_counts = nullptr;
        std::vector<int> by_place;
        for (RuleBlock* b : blocks) by_place.push_back(tally.count(b) ? tally[b] : 0);
        return by_place;
    };
    auto third_rules = rules->copy();
    auto third = engine(third_rules, 3);
    third->start_hand();
    // A game on its own memo, held here so that it takes none from the store.
    auto fresh_rules = rules->copy();
    auto fresh = engine(fresh_rules, 3);
    auto own = std::make_shared<TrickGame::CardMemo>();
    fresh->share_card_memo(own);
    fresh->start_hand();
    ASSERT_EQ(fresh->card_memo(), own);
    std::vector<int> asked = counts(*fresh, fresh_rules);
    EXPECT_GT(std::accumulate(asked.begin(), asked.end(), 0), 0);
    EXPECT_EQ(counts(*third, third_rules), asked);
}

TEST(KeptAnswers, AnEngineOnRoomAnEndedOneLeftPlaysAsOneMadeOnAFreshThread) {
    // An ended engine leaves its emptied lists to the next one on its thread:
    // whatever ended before (more seats, fewer, the same rules, a game left
    // mid-hand), the next game deals, offers and plays what it does where no
    // engine ended before it.
    using Rules = std::function<std::shared_ptr<Ruleset>()>;
    Rules four = [] {
        return rules_of({block("PlayersBlock", {{"players", 4}}), block("DeckBlock", {{"lowest_rank", 9}}),
                         block("DealBlock", {{"hand_size", 5}}), block("TrumpBlock", {{"mode", 2}, {"fixed_suit", 1}}),
                         block("FollowSuitBlock"), block("TrumpBeatsBlock"), block("HighLowBlock"), block("GoalBlock")});
    };
    Rules three = [] {
        return rules_of({block("PlayersBlock", {{"players", 3}}), block("DealBlock", {{"hand_size", 7}}),
                         block("FollowSuitBlock"), block("HighLowBlock"), block("PointsBlock"), block("GoalBlock")});
    };
    // Every offer's seat and options, each hand as dealt and sorted, and the answers.
    auto play_out = [](std::shared_ptr<Ruleset> rules, uint64_t seed, int hands, bool leave_mid_hand) {
        TrickGame g(std::move(rules), -1, seed);
        Rng dice(seed * 7 + 1);
        std::string out;
        for (int h = 0; h < hands; ++h) {
            g.start_hand();
            for (int s = 0; s < g.state.seat_count; ++s) {
                out += "\nhand " + std::to_string(s) + ":";
                for (const CardPtr& card : g.hand_of(s)) out += " " + card->text();
            }
            int guard = 0;
            while (!g.is_hand_over() && ++guard < 2000) {
                if (leave_mid_hand && h == hands - 1 && guard == 6) return out;
                auto c = g.pending_choice();
                if (!c || c->options.empty()) break;
                out += "\n" + std::to_string(c->seat) + " of";
                for (const Option& o : c->options) out += " " + o.text();
                Answer a = BalanceTest::random_answer(*c, dice);
                out += " takes " + (a.is_list ? std::to_string(a.list.size()) + " options" : a.one.text());
                g.answer(a);
            }
        }
        return out;
    };
    struct Before {
        const char* what;
        Rules rules;
        bool mid_hand;
    };
    const Before befores[] = {
        {"a game of more seats", four, false},
        {"a game of fewer seats", three, false},
        {"a game on the same rules", nullptr, false},
        {"a game left in the middle of a hand", four, true},
    };
    for (const Rules& next : {three, four}) {
        std::string alone;
        std::thread([&] { alone = play_out(next(), 5, 3, false); }).join();
        ASSERT_GT(alone.size(), 200u);
        for (const Before& b : befores) {
            SCOPED_TRACE(b.what);
            std::string after;
            std::thread([&] {
                play_out(b.rules ? b.rules() : next(), 9, 2, b.mid_hand);
                after = play_out(next(), 5, 3, false);
            }).join();
            EXPECT_EQ(after, alone);
        }
    }
}

TEST(KeptAnswers, AnEngineOnRoomAnEndedOneLeftStartsWithNoTrickAndTheTeamsOfItsOwnRules) {
    // The lists an ended engine leaves hold nothing of its game: not the trick
    // it was playing (cards written into it from outside too), not the teams
    // it had found. A new engine reads its own rules' teams, before its first
    // hand and after, as one made on a fresh thread does.
    auto partnered = [](int who) {
        return rules_of({block("PlayersBlock", {{"players", 4}}), block("PartnersBlock", {{"who", who}}),
                         block("DeckBlock", {{"lowest_rank", 9}}), block("DealBlock", {{"hand_size", 5}}),
                         block("FollowSuitBlock"), block("HighLowBlock"), block("GoalBlock")});
    };
    auto teams = [](TrickGame& g) {
        std::vector<int> out;
        for (int s = 0; s < g.state.seat_count; ++s) out.push_back(g.team_of(s));
        return out;
    };
    struct Case {
        const char* what;
        int ended_who;   // the ended engine's partners
        int next_who;    // the next engine's
        int answers;     // answered before the ended engine goes
        bool written;    // a play written into its trick from outside
    };
    const Case cases[] = {
        {"other partners, left mid-trick", 1, 0, 2, false},
        {"other partners, a play written in", 0, 1, 0, true},
        {"the same partners, left mid-trick with a play written in", 0, 0, 3, true},
        {"other partners, left as its hand began", 1, 0, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<int> alone_before, alone_after;
        std::thread([&] {
            TrickGame g(partnered(k.next_who), -1, 3);
            alone_before = teams(g);
            g.start_hand();
            alone_after = teams(g);
        }).join();
        ASSERT_EQ(alone_before.size(), 4u);
        std::thread([&] {
            {
                TrickGame ended(partnered(k.ended_who), -1, 3);
                ended.start_hand();
                teams(ended);
                Rng dice(11);
                for (int i = 0; i < k.answers; ++i) {
                    auto c = ended.pending_choice();
                    ASSERT_TRUE(c && !c->options.empty());
                    ended.answer(BalanceTest::random_answer(*c, dice));
                }
                if (k.written) ended.state.plays.edit().push_back(Play{2, ended.hand_of(2).front(), true});
                ASSERT_EQ(ended.state.plays.empty(), k.answers == 0 && !k.written);
                teams(ended);
            }
            TrickGame next(partnered(k.next_who), -1, 3);
            EXPECT_TRUE(next.state.plays.empty());
            EXPECT_TRUE(next.state.tricks.empty());
            EXPECT_EQ(teams(next), alone_before);
            next.start_hand();
            EXPECT_TRUE(next.state.plays.empty());
            EXPECT_EQ(teams(next), alone_after);
        }).join();
    }
}

TEST(KeptAnswers, WhoWonTheHandAndTheGameAndWhetherItIsOverAreWhatWorkingThemOutAgainFinds) {
    // Right after a hand is scored, the caller's look at the game's end is
    // served as found while scoring; after an outside write it is worked out
    // again, and again while counting. All three must agree, also where a tie
    // plays on, each seat leads once, or pieces race. The hand's and the
    // game's winners, as the scoring told and counted them where nothing
    // counts, must be the ones read again seat by seat while counting.
    struct Case {
        const char* name;
        bool plays_on;  // a tie at the end plays on in some game
        bool shared;    // seats of different teams win a game together in some game
        std::shared_ptr<Ruleset> rules;
    };
    const Case cases[] = {
        {"partners and makers", false, false,
         ruleset_of({rule("DeckBlock", {{"lowest_rank", 9}}), rule("PlayersBlock", {{"players", 4}}),
                     rule("PartnersBlock"), rule("DealBlock", {{"hand_size", 5}}),
                     rule("TrumpBlock", {{"mode", Ruleset::ORDER_UP}}), rule("FollowSuitBlock"),
                     rule("TrumpBeatsBlock"), rule("HighLowBlock"), rule("MakersBlock"),
                     rule("GameEndBlock", {{"target", 10}})})},
        {"a tie for the game plays on", true, false,
         ruleset_of({rule("PlayersBlock", {{"players", 4}}), rule("DealBlock", {{"hand_size", 3}}),
                     rule("FollowSuitBlock"), rule("HighLowBlock"), rule("GameEndBlock", {{"target", 4}}),
                     rule("TiesBlock", {{"result", TIES_PLAY_ON}, {"most_replays", 2}})})},
        {"each seat leads once", true, false,
         ruleset_of({rule("PlayersBlock", {{"players", 3}}), rule("DealBlock", {{"hand_size", 4}}),
                     rule("FollowSuitBlock"), rule("HighLowBlock"), rule("EachLeadsBlock"),
                     rule("TiesBlock", {{"result", TIES_PLAY_ON}, {"most_replays", 1}})})},
        {"pieces race to the track's end", true, false,
         ruleset_of({rule("PlayersBlock", {{"players", 3}}), rule("DealBlock", {{"hand_size", 4}}),
                     rule("TrackBlock", {{"spaces", 6}}), rule("FollowSuitBlock"), rule("HighLowBlock"),
                     rule("MoveBlock"), rule("TrackEndBlock"),
                     rule("TiesBlock", {{"result", TIES_PLAY_ON}, {"most_replays", 1}})})},
        {"everyone tied wins", false, true,
         ruleset_of({rule("PlayersBlock", {{"players", 4}}), rule("DealBlock", {{"hand_size", 3}}),
                     rule("FollowSuitBlock"), rule("HighLowBlock"), rule("GameEndBlock", {{"target", 4}}),
                     rule("TiesBlock", {{"result", TIES_ALL}})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ended = 0, tied_on = 0, hands_tied = 0, shared = 0;
        std::vector<int> hands_won, games_won;
        auto won = [](TrickGame& g, int (TrickGame::*count)(int) const) {
            std::vector<int> out;
            for (int s = 0; s < g.state.seat_count; ++s) out.push_back((g.*count)(s));
            return out;
        };
        auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
            auto told = std::find_if(events.begin(), events.end(),
                                     [](const GameEvent& e) { return e.type == GameEvent::HAND_OVER; });
            if (told == events.end()) {
                hands_won = won(g, &TrickGame::hands_won);
                games_won = won(g, &TrickGame::games_won);
                return;
            }
            std::vector<int> hands_added = won(g, &TrickGame::hands_won), games_added = won(g, &TrickGame::games_won);
            for (size_t s = 0; s < hands_added.size(); ++s) {
                hands_added[s] -= hands_won[s];
                games_added[s] -= games_won[s];
            }
            bool kept = g.is_game_over();
            bool replay = !kept && g.game_reached([&](int s) { return g.standing(s); });
            g.state.set_count(TrickGame::HANDS_THIS_GAME, g.state.count(TrickGame::HANDS_THIS_GAME));
            EXPECT_EQ(g.is_game_over(), kept);
            {
                std::vector<RuleBlock*> blocks = counted_blocks(*g.rules);
                DecisionTally tally;
                for (RuleBlock* b : blocks) b->decision_counts = &tally;
                EXPECT_EQ(g.is_game_over(), kept);
                std::vector<int> hand_winners = g.hand_winners(), game_winners = g.game_winners();
                EXPECT_EQ(told->winner, g.hand_winner());
                EXPECT_EQ(told->game_winner, kept ? g.game_winner() : -1);
                for (RuleBlock* b : blocks) b->decision_counts = nullptr;
                std::vector<int> hands_want(hands_added.size()), games_want(games_added.size());
                for (int s : hand_winners) hands_want[size_t(s)] = 1;
                if (kept)
                    for (int s : game_winners) games_want[size_t(s)] = 1;
                EXPECT_EQ(hands_added, hands_want);
                EXPECT_EQ(games_added, games_want);
                hands_tied += told->winner < 0 || hand_winners.size() > 1;
                shared += kept && game_winners.size() > 1;
            }
            ended += kept;
            tied_on += replay;
        };
        EXPECT_EQ(play_games(c.rules, 30, {}, after).games_over, 30);
        EXPECT_EQ(ended, 30);
        if (c.plays_on) {
            EXPECT_GT(tied_on, 0);
            EXPECT_GT(hands_tied, 0);
        }
        if (c.shared) {
            EXPECT_GT(shared, 0);
        }
    }
}

TEST(KeptAnswers, TheHandsThatPlaceCardsFollowThePlaceRulesChangedBetweenHands) {
    // Which rules place cards is read from the blocks; a hand started after a
    // place rule was added, left unfinished, finished again or taken out plays
    // as the rules stand then, and reading it counts as on a new engine.
    auto place = rule("PlaceBlock", {{"count", 1}, {"zone", ZONE_BET}});
    auto rules = ruleset_of({rule("PlayersBlock", {{"players", 3}}), rule("DealBlock", {{"hand_size", 4}}),
                             rule("ZoneBlock", {{"zone", ZONE_BET}}), rule("FollowSuitBlock"), rule("HighLowBlock")});
    auto& setup = rules->blocks_in(place->section());
    struct Step {
        const char* name;
        std::function<void()> change;
        bool places;
    };
    const Step steps[] = {
        {"no place rule", [] {}, false},
        {"a place rule added", [&] { setup.push_back(place); }, true},
        {"the place rule unfinished", [&] { place->unfilled = {"zone"}; }, false},
        {"the place rule finished again", [&] { place->unfilled.clear(); }, true},
        {"the place rule taken out", [&] { setup.erase(std::find(setup.begin(), setup.end(), place)); }, false},
        {"the place rule put back", [&] { setup.push_back(place); }, true},
    };
    for (bool counting : {false, true}) {
        SCOPED_TRACE(counting ? "counting" : "nothing counts");
        place->unfilled.clear();
        std::erase(setup, place);
        TrickGame g(rules, -1, 5);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.change();
            // What the same reads count on an engine new to these rules.
            int fresh_count = 0;
            if (counting) {
                TrickGame fresh(rules, -1, 5);
                Counting on({place.get()});
                fresh.start_hand();
                fresh.tricks_per_hand();
                fresh.pending_choice();
                fresh_count = on.of(place.get());
            }
            std::optional<Counting> on;
            if (counting) on.emplace(std::initializer_list<RuleBlock*>{place.get()});
            g.start_hand();
            EXPECT_EQ(g.tricks_per_hand(), s.places ? 3 : 4);
            auto ch = g.pending_choice();
            ASSERT_TRUE(ch.has_value());
            EXPECT_TRUE(ch->kind == (s.places ? Choice::PLACE_CARDS : Choice::PLAY_CARD));
            if (counting) {
                EXPECT_EQ(on->of(place.get()), fresh_count);
                if (s.places) {
                    EXPECT_GT(fresh_count, 0);
                }
            }
            if (s.places) {
                // The first seat places a card: the next choice is the next seat's.
                g.answer(Answer(std::vector<Option>{ch->options.front()}));
                EXPECT_TRUE(g.pending_choice()->kind == Choice::PLACE_CARDS);
                EXPECT_EQ(g.state.zone_or_empty(ZoneBlock::id(ZONE_BET, ch->seat)).size(), 1u);
            }
        }
    }
}

TEST(KeptAnswers, EachHandsTrumpFollowsTheTrumpRulesAsTheyStandWhenItStarts) {
    // Trump is kept from hand to hand while its rule holds the same settings:
    // a setting written straight into a trump rule's field, a second trump
    // rule put ahead of it, either one written, and the one ahead taken away
    // are each seen by the next hand, and each hand's read counts as on an
    // engine new to the rules.
    const int fixed = int(Ruleset::FIXED_SUIT);
    auto trump = std::static_pointer_cast<TrumpBlock>(block("TrumpBlock", {{"mode", fixed}, {"fixed_suit", int(Card::HEARTS)}}));
    auto ahead = make<TrumpLike>();
    ahead->unfilled.clear();
    auto rules = rules_of({block("PlayersBlock", {{"players", 3}}), block("DealBlock", {{"hand_size", 5}}), trump,
                           block("HighLowBlock")});
    auto& setup = rules->setup;
    struct Step {
        const char* name;
        std::function<void()> change;
        int trump_suit;
    };
    const Step steps[] = {
        {"as made", [] {}, Card::HEARTS},
        {"the same again", [] {}, Card::HEARTS},
        {"suit written", [&] { trump->fixed_suit = Card::SPADES; }, Card::SPADES},
        {"no trump written", [&] { trump->mode = Ruleset::NONE; }, -1},
        {"the same again without trump", [] {}, -1},
        {"one suit written back", [&] { trump->mode = fixed; }, Card::SPADES},
        {"a second rule put ahead", [&] { setup.insert(setup.begin(), ahead); }, Card::CLUBS},
        {"the one ahead written", [&] { ahead->fixed_suit = Card::DIAMONDS; }, Card::DIAMONDS},
        {"the one behind written", [&] { trump->fixed_suit = Card::HEARTS; }, Card::DIAMONDS},
        {"the one ahead taken away", [&] { std::erase(setup, BlockPtr(ahead)); }, Card::HEARTS},
        {"as it stands", [] {}, Card::HEARTS},
    };
    for (bool counting : {false, true}) {
        SCOPED_TRACE(counting ? "counting game" : "table game");
        trump->mode = fixed;
        trump->fixed_suit = Card::HEARTS;
        ahead->mode = fixed;
        ahead->fixed_suit = Card::CLUBS;
        std::erase(setup, BlockPtr(ahead));
        TrickGame g(rules, -1, 5);
        g.counts_gaps = counting;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.change();
            std::map<const RuleBlock*, int> fresh_counts;
            if (counting) {
                TrickGame fresh(rules, -1, 5);
                fresh.counts_gaps = true;
                Counting on({trump.get(), ahead.get()});
                fresh.start_hand();
                fresh_counts = {{trump.get(), on.of(trump.get())}, {ahead.get(), on.of(ahead.get())}};
            }
            {
                std::optional<Counting> on;
                if (counting) on.emplace(std::initializer_list<RuleBlock*>{trump.get(), ahead.get()});
                g.start_hand();
                EXPECT_EQ(g.state.trump_suit, s.trump_suit);
                if (counting) {
                    EXPECT_EQ(on->of(trump.get()), fresh_counts[trump.get()]);
                    EXPECT_EQ(on->of(ahead.get()), fresh_counts[ahead.get()]);
                    EXPECT_GT(fresh_counts[trump.get()] + fresh_counts[ahead.get()], 0);
                }
            }
            // Played out, so the next hand starts from one that read all it keeps.
            EXPECT_TRUE(play_out(g, 3));
        }
    }
}

TEST(KeptAnswers, HandsSortedForPlayFollowTheRulesAndTrumpAsTheyStandAndCountAsOnAFreshMemo) {
    // Each hand's order for play is worked out from what the engine keeps of
    // each card's suit and strength under trump: a raise or a suit given put
    // into the rules anew, and trump written straight into its rule, are
    // seen by the next hand's order; where a tally counts outside a counting
    // game, the hand's start counts what it would on a memo cleared before it.
    const int fixed = int(Ruleset::FIXED_SUIT);
    using Names = std::vector<std::string>;
    auto trump = std::static_pointer_cast<TrumpBlock>(block("TrumpBlock", {{"mode", fixed}, {"fixed_suit", int(Card::HEARTS)}}));
    auto given = [](int suit) {
        auto counts = block("CountsAsBlock", {{"suit", suit}});
        hang(*counts, "CardsFilter", {{"cards", Names{"J♦"}}});
        return counts;
    };
    auto high = block("HighLowBlock");
    auto raise = [&](int amount) {
        // The old one is let go once the new one is made, so the two are never one object.
        std::vector<ModifierPtr> was = std::move(high->modifiers);
        high->modifiers.clear();
        hang(*high, "BoostChange", {{"cards", Names{"9♠", "J♥", "J♦"}}, {"amount", amount}});
    };
    raise(1);
    // The whole deck of 24 dealt, so every card's place shows in some hand.
    auto rules = rules_of({block("PlayersBlock", {{"players", 4}}), block("DeckBlock", {{"lowest_rank", 9}}),
                           block("DealBlock", {{"hand_size", 6}}), trump, given(-1), high, block("TrumpBeatsBlock")});
    auto put_given = [&](int suit) {
        for (BlockPtr& b : rules->setup)
            if (b->class_name() == "CountsAsBlock") b = given(suit);
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        bool counted;
    };
    const Step steps[] = {
        {"as made", [] {}, false},
        {"the same again", [] {}, false},
        {"counted", [] {}, true},
        {"the raise put in anew, higher", [&] { raise(13); }, false},
        {"the same again, raised", [] {}, false},
        {"the suit given put in anew, clubs", [&] { put_given(Card::CLUBS); }, false},
        {"the same again, given clubs", [] {}, false},
        {"trump written", [&] { trump->fixed_suit = Card::SPADES; }, false},
        {"trump written back", [&] { trump->fixed_suit = Card::HEARTS; }, false},
        {"counted again", [] {}, true},
        {"counted once more", [] {}, true},
    };
    // The hand started, with every block's decisions counted when `counted`.
    auto start = [](TrickGame& game, bool counted) {
        DecisionTally tally;
        std::vector<RuleBlock*> blocks;
        if (counted) blocks = tally_every_block(game, tally);
        game.start_hand();
        for (RuleBlock* b : blocks) b->decision_counts = nullptr;
        return tally;
    };
    TrickGame g(rules, -1, 11), twin(rules, -1, 11);
    uint64_t seed = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        // The twin plays the same hands on a memo cleared before each one.
        twin.clear_memo();
        DecisionTally here = start(g, s.counted), there = start(twin, s.counted);
        EXPECT_EQ(here, there);
        if (s.counted) {
            EXPECT_GT(here[high.get()], 0);
        }
        ASSERT_EQ(g.state.trump_suit, trump->fixed_suit);
        for (int seat = 0; seat < 4; ++seat) {
            SCOPED_TRACE(seat);
            const CardList& h = g.hand_of(seat);
            ASSERT_EQ(h.size(), 6u);
            EXPECT_EQ(texts(h), texts(twin.hand_of(seat)));
            auto key = [&](const Card& card) {
                int suit = g.suit_of(card);
                int group = suit == g.state.trump_suit || suit == Card::NO_SUIT ? -100 : suit;
                return std::pair<int, int>(group, -g.strength_of(card));
            };
            for (size_t i = 1; i < h.size(); ++i)
                EXPECT_LE(key(*h[i - 1]), key(*h[i])) << h[i - 1]->text() << " before " << h[i]->text();
        }
        // Played out alike, so the next hand starts from one that read all it keeps.
        ++seed;
        for (TrickGame* game : {&g, &twin}) EXPECT_TRUE(play_out(*game, seed));
    }
}

TEST(KeptAnswers, EachHandsSettingsFollowTheirRulesAsTheyStandWhenItStarts) {
    // The deck, hand size, predictions, goal and game end are kept from hand
    // to hand while the one rule answering each holds the same settings: a
    // field written straight into one (between hands or during one), a second
    // rule put ahead of one, either of the two written, and the one ahead
    // taken away are each seen by the next hand, and what each hand reads
    // counts as on an engine new to the rules.
    auto deck = std::static_pointer_cast<DeckBlock>(block("DeckBlock", {{"lowest_rank", 2}}));
    auto deal = std::static_pointer_cast<DealBlock>(block("DealBlock", {{"hand_size", 4}}));
    auto predict = std::static_pointer_cast<PredictBlock>(block("PredictBlock", {{"lowest", 0}, {"highest", 4}}));
    auto goal = std::static_pointer_cast<GoalBlock>(block("GoalBlock", {{"goal", int(Ruleset::MOST_TRICKS)}}));
    auto end = std::static_pointer_cast<GameEndBlock>(block("GameEndBlock", {{"target", 100}}));
    auto ahead = std::static_pointer_cast<DealBlock>(block("DealBlock", {{"hand_size", 2}}));
    auto rules = rules_of({block("PlayersBlock", {{"players", 3}}), deck, deal, predict, block("HighLowBlock"), goal, end});
    auto& setup = rules->setup;
    struct Step {
        const char* name;
        std::function<void()> change;  // before the hand
        int low_rank, hand_size, predictions, goal;
        bool reached;                  // a standing of 7 ends the game
        std::function<void()> during;  // once the hand has started
    };
    const int most = Ruleset::MOST_TRICKS, fewest = Ruleset::FEWEST_TRICKS;
    auto none = [] {};
    const Step steps[] = {
        {"as made", none, 2, 4, 5, most, false, none},
        {"the same again", none, 2, 4, 5, most, false, none},
        {"deck written", [&] { deck->lowest_rank = 9; }, 9, 4, 5, most, false, none},
        {"hand size written", [&] { deal->hand_size = 3; }, 9, 3, 5, most, false, none},
        {"predictions written", [&] { predict->highest = 2; }, 9, 3, 3, most, false, none},
        {"goal written", [&] { goal->goal = fewest; }, 9, 3, 3, fewest, false, none},
        {"game end written", [&] { end->target = 5; }, 9, 3, 3, fewest, true, [&] { deal->hand_size = 5; }},
        {"hand size written during the last hand", none, 9, 5, 3, fewest, true,
         [&] { predict->lowest = 1; }},
        {"predictions written during the last hand", none, 9, 5, 2, fewest, true, none},
        {"a second deal rule put ahead", [&] { setup.insert(setup.begin() + 1, ahead); }, 9, 2, 2, fewest, true, none},
        {"the same again with two", none, 9, 2, 2, fewest, true, none},
        {"the one ahead written", [&] { ahead->hand_size = 4; }, 9, 4, 2, fewest, true, none},
        {"the one behind written", [&] { deal->hand_size = 3; }, 9, 4, 2, fewest, true, none},
        {"the one ahead taken away", [&] { std::erase(setup, BlockPtr(ahead)); }, 9, 3, 2, fewest, true, none},
        {"all written back", [&] {
             deck->lowest_rank = 2;
             deal->hand_size = 4;
             predict->lowest = 0;
             predict->highest = 4;
             goal->goal = most;
             end->target = 100;
         }, 2, 4, 5, most, false, none},
        {"as it stands", none, 2, 4, 5, most, false, none},
    };
    const std::initializer_list<RuleBlock*> counted = {deck.get(), deal.get(), predict.get(), goal.get(), end.get(),
                                                      ahead.get()};
    // The hand's settings as read after its start (the start of a later hand
    // also asks whether the last one ended the game, which a new engine doesn't).
    struct Read {
        int low_rank, tricks, goal;
        bool reached;
        int predictions;
    };
    auto read = [](TrickGame& g) {
        Read r{g.rules_deck().low_rank, g.tricks_per_hand(), g.rules_goal(), g.game_reached([](int) { return 7; }), -1};
        auto choice = g.pending_choice();
        if (choice && choice->kind == ChoiceKind::PREDICT) r.predictions = int(choice->options.size());
        return r;
    };
    for (bool counting : {false, true}) {
        SCOPED_TRACE(counting ? "counting game" : "table game");
        deck->lowest_rank = 2;
        deal->hand_size = 4;
        predict->lowest = 0;
        predict->highest = 4;
        goal->goal = most;
        end->target = 100;
        ahead->hand_size = 2;
        std::erase(setup, BlockPtr(ahead));
        TrickGame g(rules, -1, 5);
        g.counts_gaps = counting;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.change();
            std::map<const RuleBlock*, int> fresh_counts;
            if (counting) {
                TrickGame fresh(rules, -1, 5);
                fresh.counts_gaps = true;
                fresh.start_hand();
                Counting on(counted);
                read(fresh);
                for (RuleBlock* b : counted) fresh_counts[b] = on.of(b);
            }
            g.start_hand();
            for (int seat = 0; seat < 3; ++seat) {
                EXPECT_EQ(int(g.hand_of(seat).size()), s.hand_size) << "seat " << seat;
                for (const CardPtr& card : g.hand_of(seat)) EXPECT_GE(card->rank, s.low_rank) << card->text();
            }
            std::optional<Counting> on;
            if (counting) on.emplace(counted);
            Read r = read(g);
            EXPECT_EQ(r.low_rank, s.low_rank);
            EXPECT_EQ(r.tricks, s.hand_size);
            EXPECT_EQ(r.goal, s.goal);
            EXPECT_EQ(r.reached, s.reached);
            EXPECT_EQ(r.predictions, s.predictions);
            if (counting) {
                for (RuleBlock* b : counted) EXPECT_EQ(on->of(b), fresh_counts[b]) << b->class_name();
                EXPECT_GT(on->of(deck.get()) + on->of(deal.get()) + on->of(goal.get()) + on->of(end.get()), 0);
            }
            on.reset();
            s.during();
            // Played out, so the next hand starts from one that read all it keeps.
            EXPECT_TRUE(play_out(g, 3));
        }
    }
}

TEST(KeptAnswers, AModifierMadeWhereADroppedOneStoodIsReadAsANewOne) {
    // Between hands a raise is dropped and another, raising more, is made at
    // once: it takes the dropped one's room. The next hand must be sorted and
    // played by the new one, as on an engine that learnt nothing.
    using Names = std::vector<std::string>;
    auto high = block("HighLowBlock");
    auto hang_raise = [&](int amount) {
        ModifierPtr m = BlockCatalog::make_modifier("BoostChange", *high);
        m->unfilled.clear();
        m->set("cards", Names{"9♠", "J♥", "J♦"});
        m->set("amount", amount);
        high->modifiers.push_back(m);
    };
    hang_raise(1);
    auto rules = rules_of({block("PlayersBlock", {{"players", 4}}), block("DeckBlock", {{"lowest_rank", 9}}),
                           block("DealBlock", {{"hand_size", 6}}),
                           block("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::HEARTS)}}),
                           high, block("TrumpBeatsBlock")});
    // The twin plays the same hands on a memo cleared before each one.
    TrickGame g(rules, -1, 5), twin(rules, -1, 5);
    for (int hand = 0; hand < 2; ++hand) {
        SCOPED_TRACE(hand);
        if (hand == 1) {
            const void* was = high->modifiers.back().get();
            high->modifiers.pop_back();
            hang_raise(13);
            ASSERT_EQ(was, high->modifiers.back().get()) << "the new raise should take the dropped one's room";
        }
        twin.clear_memo();
        g.start_hand();
        twin.start_hand();
        for (int seat = 0; seat < 4; ++seat) {
            EXPECT_EQ(texts(g.hand_of(seat)), texts(twin.hand_of(seat))) << seat;
            for (const CardPtr& card : g.hand_of(seat))
                EXPECT_EQ(g.strength_of(*card), twin.strength_of(*card)) << card->text();
        }
        for (TrickGame* game : {&g, &twin}) EXPECT_TRUE(play_out(*game, uint64_t(hand) + 1));
        for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(g.hand_score(seat), twin.hand_score(seat)) << seat;
    }
}

TEST(KeptAnswers, ASettingWrittenAfterAGamesFirstHandIsReadByTheSecond) {
    // A field written into any of the settings' rules after a game's first
    // hand is seen by the second, whether the first noted what it read (a
    // counting game knows the rules' shape from the start) or read it alone.
    struct Case {
        const char* name;
        std::function<void(Ruleset&)> change;
        std::function<bool(TrickGame&)> seen;
    };
    auto first = [](Ruleset& r, const char* kind) {
        for (const auto* list : r.lists())
            for (const auto& b : *list)
                if (b->class_name() == kind) return b.get();
        return static_cast<RuleBlock*>(nullptr);
    };
    const Case cases[] = {
        {"deck", [&](Ruleset& r) { static_cast<DeckBlock*>(first(r, "DeckBlock"))->lowest_rank = 9; },
         [](TrickGame& g) { return g.rules_deck().low_rank == 9 && g.hand_of(0).front()->rank >= 9; }},
        {"hand size", [&](Ruleset& r) { static_cast<DealBlock*>(first(r, "DealBlock"))->hand_size = 3; },
         [](TrickGame& g) { return g.tricks_per_hand() == 3 && g.hand_of(1).size() == 3; }},
        {"predictions", [&](Ruleset& r) { static_cast<PredictBlock*>(first(r, "PredictBlock"))->highest = 2; },
         [](TrickGame& g) { return g.pending_choice()->options.size() == 3; }},
        {"goal", [&](Ruleset& r) { static_cast<GoalBlock*>(first(r, "GoalBlock"))->goal = Ruleset::FEWEST_TRICKS; },
         [](TrickGame& g) { return g.rules_goal() == Ruleset::FEWEST_TRICKS; }},
        {"game end", [&](Ruleset& r) { static_cast<GameEndBlock*>(first(r, "GameEndBlock"))->target = 5; },
         [](TrickGame& g) { return g.game_reached([](int) { return 7; }); }},
    };
    for (bool counting : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (counting ? ", counting game" : ", table game"));
            auto rules = rules_of({block("PlayersBlock", {{"players", 3}}), block("DeckBlock", {{"lowest_rank", 2}}),
                                   block("DealBlock", {{"hand_size", 4}}),
                                   block("PredictBlock", {{"lowest", 0}, {"highest", 4}}), block("HighLowBlock"),
                                   block("GoalBlock", {{"goal", int(Ruleset::MOST_TRICKS)}}),
                                   block("GameEndBlock", {{"target", 100}})});
            TrickGame g(rules, -1, 5);
            g.counts_gaps = counting;
            g.start_hand();
            // Every setting read once in the first hand, which is played out.
            g.rules_deck();
            g.tricks_per_hand();
            g.rules_goal();
            g.game_reached([](int) { return 7; });
            ASSERT_TRUE(play_out(g, 3));
            ASSERT_FALSE(g.is_game_over());
            c.change(*rules);
            g.start_hand();
            EXPECT_TRUE(c.seen(g));
        }
}
