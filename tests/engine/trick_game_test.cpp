/*
 * Plays hands on the engine with rulesets put together from blocks and checks the events, the
 * choices offered and the state left behind. A test makes rules, builds a game on them, calls
 * start_hand() and then takes turns between pending_choice() and answer(). Where the position
 * matters, hands are overwritten after the deal and before the next answer. Rules stay shared with
 * the game, so a test can go on writing to a block it holds. Several tests run again with
 * counts_gaps on, as a counting game must reach the same results. The checks' dice and the shared
 * deck seat are global and outlive a single game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "engine/blocks/game_end_more_blocks.h"
#include "engine/blocks/pass_blocks.h"
#include "engine/blocks/setup_blocks.h"
#include "engine/blocks/teams_trump_blocks.h"
#include "engine/blocks/winning_blocks.h"
#include "engine/seats.h"
#include "block_games.h"
#include "game_harness.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;
using namespace velloran::whole_games;

namespace {

// Keeps the order given within each section, since add() appends. The ruleset holds the same block
// objects as the caller, which is what lets later tests change a rule by writing to a block they
// kept.
std::shared_ptr<Ruleset> rules_of(std::initializer_list<BlockPtr> blocks) {
    auto r = std::make_shared<Ruleset>();
    for (const auto& b : blocks) add(*r, b);
    return r;
}

// Reduces events to their type names, so the order of what happened can be compared in one line
// and single events are looked into where their fields matter.
std::vector<std::string> types(const std::vector<GameEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.type_id());
    return out;
}

// Gives a card that is alike but not the same object as one in a hand: a 9♣ made here is not the
// 9♣ a seat holds, and the engine tells them apart.
CardPtr c(int suit, int rank) { return Card::make(suit, rank); }

// Four seats of five cards from the 24-card deck, trump ordered up off the turned card.
std::shared_ptr<Ruleset> order_up_rules() {
    auto t = make<TrumpLike>();
    t->mode = Ruleset::ORDER_UP;
    // Ranks 9 to 14 in four suits make the 24 cards. Four hands of five take 20, which leaves
    // four, one of them to turn up.
    return rules_of({block("DeckBlock", {{"lowest_rank", 9}}), block("PlayersBlock", {{"players", 4}}),
                     block("DealBlock", {{"hand_size", 5}}), t, block("HighLowBlock")});
}

// Seeds the deal so every run of a test is the same.
std::unique_ptr<TrickGame> game_on(std::shared_ptr<Ruleset> rules, int seats = -1) {
    // The engine draws on these dice while it is being made, so they have to be set before the
    // constructor and can be taken away right after it. Left set, they would go on feeding games
    // made elsewhere.
    GameState::dice_for_checks = Rng(11);
    auto g = std::make_unique<TrickGame>(std::move(rules), seats);
    GameState::dice_for_checks.reset();
    return g;
}

// The option of the pending choice whose card has this text.
Option option_named(TrickGame& g, const std::string& text) {
    // Needs a pending choice, as it is dereferenced unchecked. The first card with the text wins,
    // and when none fits an empty option comes back.
    auto ch = g.pending_choice();
    for (const auto& o : ch->options)
        if (o.is_card() && o.card()->text() == text) return o;
    return {};
}

}  // namespace

// One card a hand, with two seats when no block says otherwise. The turned-up card names trump as
// the hand starts, so start_hand() gives both events; the last card closes the trick and the hand
// as well, which is why its answer holds three.
TEST(HandFlow, SmallestHand) {
    auto t = make<TrumpLike>();
    t->mode = Ruleset::TURN_UP_CARD;
    auto g = game_on(rules_of({block("DealBlock", {{"hand_size", 1}}), t, block("HighLowBlock")}));
    EXPECT_EQ(types(g->start_hand()), (std::vector<std::string>{"dealt", "trump_chosen"}));
    auto ch = g->pending_choice();
    ASSERT_TRUE(ch);
    EXPECT_EQ(ch->seat, 0);
    EXPECT_EQ(ch->kind, "play_card");
    EXPECT_EQ(types(g->answer(ch->options[0])), std::vector<std::string>{"card_played"});
    ch = g->pending_choice();
    EXPECT_EQ(ch->seat, 1);
    EXPECT_EQ(types(g->answer(ch->options[0])), (std::vector<std::string>{"card_played", "trick_won", "hand_over"}));
    EXPECT_TRUE(g->is_hand_over());
    // A finished hand asks nothing more, while the turned-up card can still be read.
    EXPECT_FALSE(g->pending_choice());
    EXPECT_TRUE(g->trump_card());
}

// Without a deal block both seats hold nothing, so the hand is over as soon as it starts. The
// trump event is still sent, with suit -1 for no trump, and a winner of -1 says nobody won.
TEST(HandFlow, EmptyRulesetPlaysToHandOverAtOnce) {
    TrickGame g;
    EXPECT_EQ(g.state.seat_count, 2);
    auto events = g.start_hand();
    EXPECT_EQ(types(events), (std::vector<std::string>{"dealt", "trump_chosen", "hand_over"}));
    EXPECT_EQ(events.back().winner, -1);
    EXPECT_EQ(events[1].suit, -1);
    EXPECT_TRUE(g.is_hand_over());
}

TEST(HandFlow, WithoutTrumpHandsStaySortedBySuitAndRank) {
    auto g = game_on(rules_of({block("DealBlock", {{"hand_size", 13}}), block("HighLowBlock")}));
    g->start_hand();
    for (int s = 0; s < 2; ++s) {
        const CardList& h = g->hand_of(s);
        // Starts at 1 because a card is compared with the one before it. The rank test can be
        // strict, as a standard deck has no two cards alike: K♣, 9♣, 2♦ passes, while 9♣, K♣
        // doesn't.
        for (size_t i = 1; i < h.size(); ++i) {
            bool ordered = h[i - 1]->suit < h[i]->suit || (h[i - 1]->suit == h[i]->suit && h[i - 1]->rank > h[i]->rank);
            EXPECT_TRUE(ordered) << h[i - 1]->text() << " before " << h[i]->text();
        }
    }
}

TEST(HandFlow, WithTrumpHandsAreSortedTrumpsFirstThenBySuitStrongestFirst) {
    // Trumps lead wherever their suit falls in a hand sorted by suit (first,
    // last, in the middle), cards of other suits made trump join them, and a
    // card raised above its suit's order moves up within its group.
    using Names = std::vector<std::string>;
    auto fixed = [](int suit) {
        return block("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", suit}});
    };
    // A suit of -1 makes the chosen cards count as whatever trump is, so the helper needn't know
    // which suit the case makes trump.
    auto trump_too = [](Names cards) {
        auto counts = block("CountsAsBlock", {{"suit", -1}});
        hang(*counts, "CardsFilter", {{"cards", cards}});
        return counts;
    };
    // A boost of 20 lifts even low cards over the Ace: a 2 counts 22 and a 3 counts 23, against
    // 14.
    auto raised = [](Names cards) {
        auto high = block("HighLowBlock");
        hang(*high, "BoostChange", {{"cards", cards}, {"amount", 20}});
        return high;
    };
    struct Case {
        const char* name;
        // A function rather than a list, so the blocks are made when the case runs and not while
        // the table is built.
        std::function<std::vector<BlockPtr>()> blocks;
    };
    const Case cases[] = {
        {"spades, the last suit", [&] { return std::vector<BlockPtr>{fixed(Card::SPADES), block("HighLowBlock")}; }},
        {"clubs, the first suit", [&] { return std::vector<BlockPtr>{fixed(Card::CLUBS), block("HighLowBlock")}; }},
        {"diamonds, in the middle", [&] { return std::vector<BlockPtr>{fixed(Card::DIAMONDS), block("HighLowBlock")}; }},
        {"hearts, with the red jacks' partners trump too",
         [&] { return std::vector<BlockPtr>{fixed(Card::HEARTS), trump_too({"J♣", "J♠"}), block("HighLowBlock")}; }},
        {"hearts, with the J♣ trump and raised above every card",
         [&] { return std::vector<BlockPtr>{fixed(Card::HEARTS), trump_too({"J♣"}), raised({"J♣"})}; }},
        {"spades, with the 2♦ and the 3♠ raised",
         [&] { return std::vector<BlockPtr>{fixed(Card::SPADES), raised({"2♦", "3♠"})}; }},
        {"a turned-up card", [&] {
             return std::vector<BlockPtr>{block("TrumpBlock", {{"mode", int(Ruleset::TURN_UP_CARD)}}), block("HighLowBlock")};
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Four hands of twelve use 48 of the 52 cards, so one is left to turn up for the case that
        // needs it.
        auto rules = rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 12}}),
                               block("TrumpBeatsBlock")});
        for (const BlockPtr& b : k.blocks()) add(*rules, b);
        auto g = game_on(rules);
        // Gathered over all eight hands, because a card the case is about may stay undealt in one
        // of them.
        bool moved_in = false, raised_seen = false;
        for (int hand = 0; hand < 8; ++hand) {
            // With true a new game begins along with the hand, so nothing carries over from the
            // hand before.
            g->start_hand(true);
            ASSERT_NE(g->state.trump_suit, -1);
            for (int s = 0; s < 4; ++s) {
                const CardList& h = g->hand_of(s);
                ASSERT_EQ(h.size(), 12u);
                // Trumps and suitless cards share group -100, ahead of the suits, and strength is
                // negated so that a smaller key means a stronger card. With spades trump the K♠
                // gives (-100, -13), the 9♠ (-100, -9) and the A♣ (0, -14), in that order.
                auto key = [&](const Card& card) {
                    int suit = g->suit_of(card);
                    int group = suit == g->state.trump_suit || suit == Card::NO_SUIT ? -100 : suit;
                    return std::pair<int, int>(group, -g->strength_of(card));
                };
                for (size_t i = 0; i < h.size(); ++i) {
                    moved_in = moved_in || g->suit_of(*h[i]) != h[i]->suit;
                    raised_seen = raised_seen || g->strength_of(*h[i]) != h[i]->rank;
                    if (i > 0) {
                        // Equal keys are let through here; the order among tied cards is what the
                        // next test pins down.
                        EXPECT_LE(key(*h[i - 1]), key(*h[i]))
                            << "seat " << s << ": " << h[i - 1]->text() << " before " << h[i]->text();
                    }
                }
            }
        }
        // The rules do what the case says they do.
        EXPECT_EQ(moved_in, std::string(k.name).find("trump too") != std::string::npos ||
                                std::string(k.name).find("J♣ trump") != std::string::npos);
        // The case's name is part of the check: "raised" in it has to go with a strength that
        // differs from the printed rank, just as the words about trump go with a changed suit. A
        // renamed or added case must keep to these words.
        EXPECT_EQ(raised_seen, std::string(k.name).find("raised") != std::string::npos);
    }
}

TEST(HandFlow, WithTrumpEachHandIsItsSuitOrderSortedStablyByTrumpThenStrength) {
    // Once trump is known each hand is its order by suit (suit by suit, high
    // ranks first) sorted stably by group (trumps and suitless cards first,
    // then by suit) and strength, strongest first: cards that tie keep their
    // order by suit. Trumps fall first, last or in the middle of the suits;
    // other cards join them or tie with them; a rule gives cards a suit far
    // outside the usual ones; suitless cards fill hands short and long.
    using Names = std::vector<std::string>;
    auto fixed = [](int suit) {
        return block("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", suit}});
    };
    auto counts_as = [](int suit, Names cards) {
        // Made with a suit of -1 first; the field is then overwritten, which allows a value such
        // as 1 << 28 without going through the named setting.
        auto counts = std::static_pointer_cast<CountsAsBlock>(block("CountsAsBlock", {{"suit", -1}}));
        counts->suit = suit;  // written straight in, as the table may
        hang(*counts, "CardsFilter", {{"cards", cards}});
        return counts;
    };
    auto raised = [](Names cards, int amount) {
        auto high = block("HighLowBlock");
        hang(*high, "BoostChange", {{"cards", cards}, {"amount", amount}});
        return high;
    };
    // Two hands of seventy need 140 cards, which is why the deck runs to 20 in eight copies.
    auto numbers = [](int hand_size) {
        auto deal = std::static_pointer_cast<DealBlock>(block("DealBlock", {{"hand_size", 1}}));
        deal->hand_size = hand_size;  // past what the editor offers
        return std::vector<BlockPtr>{block("NumberDeckBlock", {{"highest", 20}, {"copies", 8}}), deal};
    };
    auto standard = [](int hand_size) { return std::vector<BlockPtr>{block("DealBlock", {{"hand_size", hand_size}})}; };
    auto with = [](std::vector<BlockPtr> deal, std::vector<BlockPtr> more) {
        deal.insert(deal.end(), more.begin(), more.end());
        return deal;
    };
    // What a case's rules are there to show, checked as the hands are read.
    enum Shows { PRINTED = 0, JOINS = 1, RAISES = 2, TIES = 4, FAR = 8 };
    struct Case {
        const char* name;
        int players;
        size_t hand;
        // A sum of Shows bits: JOINS | TIES is 1 + 4 = 5. What the hands show must equal it, so an
        // effect the case doesn't name fails just as a missing one does.
        int shows;
        std::function<std::vector<BlockPtr>()> blocks;
    };
    const Case cases[] = {
        {"spades, the last suit", 4, 13, PRINTED, [&] { return with(standard(13), {fixed(Card::SPADES), block("HighLowBlock")}); }},
        {"clubs, the first suit", 4, 13, PRINTED, [&] { return with(standard(13), {fixed(Card::CLUBS), block("HighLowBlock")}); }},
        {"diamonds, in the middle", 4, 13, PRINTED,
         [&] { return with(standard(13), {fixed(Card::DIAMONDS), block("HighLowBlock")}); }},
        {"hearts, with both black jacks trump and tied with the J♥", 4, 12, JOINS | TIES, [&] {
             // The black jacks and the J♥ all stand in the trump group with strength 11, so their
             // order can come from the sort by printed suit alone: J♣, J♥, J♠.
             return with(standard(12), {fixed(Card::HEARTS), counts_as(-1, {"J♣", "J♠"}), block("HighLowBlock")});
         }},
        {"hearts, with the J♦ trump and both red jacks raised, five cards", 4, 5, JOINS | RAISES | TIES, [&] {
             // Both red jacks reach 11 + 20 = 31 as trumps and tie above the rest. A deck from 9
             // up gives five-card hands a better chance of holding the two together.
             return with(standard(5), {block("DeckBlock", {{"lowest_rank", 9}}), fixed(Card::HEARTS),
                                       counts_as(-1, {"J♦"}), raised({"J♥", "J♦"}, 20)});
         }},
        {"hearts, with the J♦ trump and strengths as printed", 4, 8, JOINS,
         [&] { return with(standard(8), {fixed(Card::HEARTS), counts_as(-1, {"J♦"})}); }},
        {"spades, with aces of a suit far outside the usual ones", 4, 13, JOINS | TIES | FAR, [&] {
             // The three aces get one suit in common, 268435456, and tie at strength 14. That suit
             // is far beyond the 0 to 3 of the standard ones, so a sort that counted on small suit
             // numbers would misplace them.
             return with(standard(13),
                         {fixed(Card::SPADES), counts_as(1 << 28, {"A♣", "A♦", "A♥"}), block("HighLowBlock")});
         }},
        {"suitless cards, twenty to a hand, the 3s raised", 2, 20, RAISES,
         [&] { return with(numbers(20), {counts_as(-1, {"5"}), raised({"3"}, 30)}); }},
        {"suitless cards, twenty to a hand, strengths as printed", 2, 20, PRINTED,
         [&] { return with(numbers(20), {counts_as(-1, {"5"})}); }},
        {"suitless cards, seventy to a hand, the 3s raised", 2, 70, RAISES,
         [&] { return with(numbers(70), {counts_as(-1, {"5"}), raised({"3"}, 30)}); }},
    };
    // A counting game works its answers out for itself instead of taking them over, and still has
    // to sort the hands alike.
    for (bool counting : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (counting ? ", counting" : ""));
            auto rules = rules_of({block("PlayersBlock", {{"players", k.players}}), block("TrumpBeatsBlock")});
            for (const BlockPtr& b : k.blocks()) add(*rules, b);
            auto g = game_on(rules);
            g->counts_gaps = counting;
            int seen = PRINTED;
            for (int hand = 0; hand < 6; ++hand) {
                g->start_hand(true);
                for (int s = 0; s < k.players; ++s) {
                    const CardList& h = g->hand_of(s);
                    ASSERT_EQ(h.size(), k.hand);
                    // The expected order is rebuilt in two passes: by printed suit and falling
                    // rank, then by group and strength. The second pass has to be stable, or tied
                    // cards would lose the order the first one gave them.
                    CardList expected = h;
                    std::stable_sort(expected.begin(), expected.end(), [](const CardPtr& a, const CardPtr& b) {
                        return a->suit != b->suit ? a->suit < b->suit : a->rank > b->rank;
                    });
                    auto key = [&](const CardPtr& card) {
                        int64_t suit = g->suit_of(*card);
                        int64_t group = suit == g->state.trump_suit || suit == Card::NO_SUIT ? -100 : suit;
                        return std::pair<int64_t, int>(group, -g->strength_of(*card));
                    };
                    std::stable_sort(expected.begin(), expected.end(),
                                     [&](const CardPtr& a, const CardPtr& b) { return key(a) < key(b); });
                    std::vector<std::string> got_text, expected_text;
                    for (size_t i = 0; i < h.size(); ++i) {
                        // Texts are compared instead of objects, because number cards of one rank
                        // look alike and which copy comes first says nothing.
                        got_text.push_back(h[i]->text());
                        expected_text.push_back(expected[i]->text());
                        const Card& card = *expected[i];
                        if (g->suit_of(card) != card.suit) seen |= JOINS;
                        if (g->suit_of(card) >= 1 << 28) seen |= FAR;
                        if (g->strength_of(card) != card.rank) seen |= RAISES;
                        // Two copies of one number card tie as a matter of course; the test on the
                        // text keeps them from counting as TIES.
                        if (i > 0 && key(expected[i - 1]) == key(expected[i]) && expected[i - 1]->text() != card.text())
                            seen |= TIES;
                    }
                    EXPECT_EQ(got_text, expected_text) << "seat " << s << ", hand " << hand;
                }
            }
            // Compared after all six hands, so that a card needed to show an effect has several
            // deals in which to turn up.
            EXPECT_EQ(seen, k.shows);
        }
    }
}

TEST(HandFlow, EachHandReadsTheSettingsAsTheBlocksStandWhenItStarts) {
    // Between hands a setting is written straight into a block's field, a
    // block is left unfinished and finished again, a block is added and
    // taken away: each hand deals, names trump and counts its tricks as the
    // blocks stand then, and a setting no block answers reads as none did.
    for (bool counting : {false, true}) {
        SCOPED_TRACE(counting ? "counting game" : "table game");
        // Kept under their own types so that the steps can write the fields directly. The ruleset
        // holds the same objects, so a write reaches the game's rules without the engine being
        // told.
        auto deal = std::static_pointer_cast<DealBlock>(block("DealBlock", {{"hand_size", 5}}));
        auto trump = std::static_pointer_cast<TrumpBlock>(
            block("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::HEARTS)}}));
        auto leftover = block("LeftoverBlock", {{"count", 2}});
        auto rules = rules_of({block("PlayersBlock", {{"players", 3}}), deal, trump, block("HighLowBlock")});
        // Steps add up: each starts from the blocks as the one before left them, so their order
        // matters. The last three fields are what the hand started after the change must show.
        struct Step {
            const char* name;
            std::function<void()> change;
            size_t hand;
            int trump_suit;
            int tricks;
        };
        const Step steps[] = {
            {"as made", [] {}, 5, Card::HEARTS, 5},
            {"hand size written", [&] { deal->hand_size = 7; }, 7, Card::HEARTS, 7},
            {"trump suit written", [&] { trump->fixed_suit = Card::SPADES; }, 7, Card::SPADES, 7},
            {"leftover added", [&] { rules->setup.push_back(leftover); }, 7, Card::SPADES, 5},
            {"leftover written", [&] { leftover->set("count", 3); }, 7, Card::SPADES, 4},
            {"leftover unfinished", [&] { leftover->unfilled = {"count"}; }, 7, Card::SPADES, 7},
            {"leftover finished again", [&] { leftover->unfilled.clear(); }, 7, Card::SPADES, 4},
            {"leftover taken away", [&] { rules->setup.pop_back(); }, 7, Card::SPADES, 7},
            {"trump unfinished", [&] { trump->unfilled = {"mode"}; }, 7, -1, 7},
            {"trump finished again", [&] { trump->unfilled.clear(); }, 7, Card::SPADES, 7},
            {"deal unfinished", [&] { deal->unfilled = {"hand_size"}; }, 0, Card::SPADES, 0},
            {"deal finished again", [&] { deal->unfilled.clear(); }, 7, Card::SPADES, 7},
            {"as it stands", [] {}, 7, Card::SPADES, 7},
        };
        // One engine lives through all the steps, so a value it remembered from an earlier hand
        // would show as a wrong hand size, trump suit or trick count.
        auto g = game_on(rules);
        g->counts_gaps = counting;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.change();
            g->start_hand(true);
            EXPECT_EQ(g->hand_of(0).size(), step.hand);
            EXPECT_EQ(g->state.trump_suit, step.trump_suit);
            // Tricks are the hand size less the leftover: 7 - 2 is 5 and 7 - 3 is 4. An unfinished
            // leftover counts as no rule, which gives 7 again, and an unfinished deal leaves no
            // cards and no tricks.
            EXPECT_EQ(g->tricks_per_hand(), step.tricks);
            // Played out, so that the hand works out all it keeps of the rules.
            for (int guard = 0; !g->is_hand_over() && guard < 100; ++guard) {
                // Three seats with seven cards need 21 answers, so the guard of 100 is ample and
                // merely stops a hand that wouldn't end.
                auto c = g->pending_choice();
                ASSERT_TRUE(c && !c->options.empty());
                g->answer(c->options[0]);
            }
            EXPECT_TRUE(g->is_hand_over());
        }
        EXPECT_TRUE(g->zone_scoring_known()) << "the hands never worked out the rules' shape";
    }
}

TEST(HandFlow, ANewHandErasesTheHandsCountersAndANewGameTheGamesToo) {
    // Counters on the engine's own keys and on keys numbered after them,
    // some made only once hands have started: a new hand erases those that
    // last a hand, a new game those that last a game too, and the rest stay.
    enum Life { HAND, GAME, KEPT };
    // KEPT counters outlast both a new hand and a new game; the two shorter lives differ in which
    // of the two erases them.
    struct Key {
        const char* key;
        Life life;
        bool late;  // made after the first hands
    };
    // Some keys name seats that a game of four doesn't have, such as tricks/7 and total/9. They
    // have to be erased by the same rule as those of real seats.
    const Key keys[] = {
        {"tricks/0", HAND, false},        {"predicted/3", HAND, false},  {"sweep_choice", HAND, false},
        {"stuck", HAND, false},           {"total/1", GAME, false},      {"piece/2", GAME, false},
        {"last_tricks/3", GAME, false},   {"tie_replays", GAME, false},  {"hands_won/0", KEPT, false},
        {"games_won/1", KEPT, false},     {"placed/0/1", HAND, false},   {"placed_instead/2/0", HAND, false},
        {"tricks/7", HAND, false},        {"total/9", GAME, false},      {"last_tricks/8", GAME, false},
        {"my_own_count", KEPT, false},    {"placed/5/2", HAND, true},    {"predicted/6", HAND, true},
        {"total/11", GAME, true},         {"piece/12", GAME, true},      {"another_count", KEPT, true},
    };
    auto g = game_on(rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 5}}),
                               block("HighLowBlock")}));
    g->start_hand();
    // Comparing the two bools picks the keys: with late false it takes those not marked late, with
    // late true it takes the whole list.
    auto set_all = [&](bool late) {
        for (const Key& k : keys)
            if (k.late <= late) g->state.set_count(k.key, 5);
    };
    auto expect_erased = [&](bool late, bool new_game) {
        for (const Key& k : keys) {
            if (k.late > late) continue;
            SCOPED_TRACE(k.key);
            bool erased = k.life == HAND || (k.life == GAME && new_game);
            EXPECT_EQ(g->state.count(k.key), erased ? 0 : 5);
            // A count of 0 could also belong to a counter that still exists, so the entry itself
            // has to be gone.
            EXPECT_EQ(g->state.counters.has(g->state.counters.find_id(k.key)), !erased);
        }
    };
    // The early round must come first. It starts hands before the late keys have been made, so
    // those are new to an engine that has already erased counters.
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "with the keys made late" : "the first keys");
        set_all(late);
        g->start_hand();
        expect_erased(late, false);
        // Set again, because the hand just started has erased the counters that last a hand.
        set_all(late);
        g->start_hand(true);
        expect_erased(late, true);
    }
}

// In the first circuit each seat may make the turned suit trump or pass; in the second it may name
// another suit. If all the others pass again, the dealer has to name one.
TEST(HandFlow, OrderingUpGoesTwiceAroundAndTheDealerIsStuckWithIt) {
    auto rules = order_up_rules();
    auto g = game_on(rules);
    g->state.set_count(TrickGame::HANDS_THIS_GAME, 3);  // the fourth hand: seat 3 deals
    g->start_hand();
    ASSERT_EQ(g->dealer(), 3);
    int turned = g->trump_card()->suit;
    for (int seat : {0, 1, 2, 3}) {
        auto ch = g->pending_choice();
        ASSERT_EQ(ch->seat, seat);
        // -1 is the pass, and the turned suit is the one suit on offer in the first circuit.
        EXPECT_EQ(ch->options, (std::vector<Option>{-1, turned}));
        EXPECT_EQ(types(g->answer(-1)), std::vector<std::string>{"trump_passed"});
    }
    for (int seat : {0, 1, 2, 3}) {
        auto ch = g->pending_choice();
        ASSERT_EQ(ch->seat, seat);
        // Three suits remain once the turned one is out. Seats 0 to 2 may pass as well, which
        // makes four options; the dealer gets the three suits and no pass.
        ASSERT_EQ(ch->options.size(), seat == 3 ? 3u : 4u);
        if (seat < 3) {
            EXPECT_EQ(ch->options[0], Option(-1));
            g->answer(-1);
        } else {
            EXPECT_FALSE(ch->offers(Option(-1)));
            EXPECT_FALSE(ch->offers(Option(turned)));
            // A suit named in the second circuit leaves the turned card where it is, so there is
            // nothing to discard and trump is chosen within the same answer.
            auto events = g->answer(ch->options[0]);
            ASSERT_GE(events.size(), 2u);
            EXPECT_EQ(events[0].type_id(), std::string("trump_ordered"));
            EXPECT_FALSE(events[0].picked_up);
            EXPECT_EQ(events[1].type_id(), std::string("trump_chosen"));
            EXPECT_TRUE(g->stuck_with_trump(3));
            EXPECT_EQ(g->maker(), 3);
        }
    }

    // Ordered up in the first circuit: the dealer picks the card up and discards.
    auto h = game_on(rules);
    // Seat 0 passes and seat 1 orders, so the maker is 1 while seat 3, the dealer, gets the card.
    // Its five cards become six, and the trump event waits until one of them is discarded.
    h->state.set_count(TrickGame::HANDS_THIS_GAME, 3);
    h->start_hand();
    h->answer(-1);
    auto events = h->answer(h->trump_card()->suit);
    EXPECT_EQ(types(events), std::vector<std::string>{"trump_ordered"});
    EXPECT_TRUE(events[0].picked_up);
    EXPECT_EQ(h->hand_of(3).size(), 6u);
    auto ch = h->pending_choice();
    ASSERT_EQ(ch->kind, "discard");
    EXPECT_EQ(ch->seat, 3);
    EXPECT_EQ(ch->count, 1);
    // The discard is answered with a list even though one card is asked for; it is the count that
    // a list answer has to meet.
    events = h->answer(std::vector<Option>{ch->options[2]});
    EXPECT_EQ(types(events), (std::vector<std::string>{"discarded", "trump_chosen"}));
    EXPECT_EQ(h->hand_of(3).size(), 5u);
    EXPECT_EQ(h->maker(), 1);
}

TEST(HandFlow, TheOrderingsEventsTellEachSeatsAnswerAndTheTrumpWhenReadAndInCopies) {
    // The passes, the order, the dealer's discard and the trump chosen, read
    // from each answer's list in their order, tell the seat that answered and
    // the suit named; a copy taken before anything read the list tells the
    // same after the game has gone on to the next hand.
    auto rules = order_up_rules();
    struct Case {
        const char* name;
        int passes;  // passes before a seat orders (seat 3 deals; the fifth answer starts the second circuit)
    };
    const Case cases[] = {
        {"ordered by the first seat", 0},
        {"ordered by the third seat", 2},
        {"ordered by the dealer", 3},
        {"every seat passes once, the first names a suit", 4},
        {"the dealer is stuck with it", 7},
    };
    // Describes an event built by hand, so that expected and received events can be compared as
    // text and a wrong seat or suit can be read off the failure.
    auto made = [](GameEvent::Type type, int seat, int suit) {
        GameEvent e;
        e.type = type;
        e.seat = seat;
        e.suit = suit;
        return describe(e);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = game_on(rules);
        g->state.set_count(TrickGame::HANDS_THIS_GAME, 3);
        g->start_hand();
        ASSERT_EQ(g->dealer(), 3);
        int turned = g->trump_card()->suit;
        // Pairs each list of events with what it told when first read. Once the next hand has
        // started, the lists are read again and must tell the same.
        std::vector<std::pair<EventList, std::vector<std::string>>> kept;
        int suit = -1;
        for (int n = 0; g->state.phase == Phase::CHOOSE_TRUMP; ++n) {
            auto ch = g->pending_choice();
            ASSERT_TRUE(ch.has_value());
            std::vector<std::string> expected;
            Answer answer = -1;
            // A discard can come only after an order, so it uses the suit that an earlier round of
            // this loop stored.
            if (ch->kind == "discard") {
                answer = std::vector<Option>{ch->options.front()};
                expected = {made(GameEvent::DISCARDED, ch->seat, -1), made(GameEvent::TRUMP_CHOSEN, -1, suit)};
            } else if (n < c.passes) {
                // n counts answers from 0, four to a circuit. With 7 passes the eighth answer, n =
                // 7, is the dealer's second, where passing is no longer offered.
                expected = {made(GameEvent::TRUMP_PASSED, ch->seat, -1)};
            } else {
                // The turned suit in the first circuit, another one in the second.
                suit = n < 4 ? turned : ch->options.back().number();
                answer = suit;
            }
            int seat = ch->seat;
            const auto& events = g->answer(answer);
            std::optional<EventList> copy;
            // Every other list is copied before it is read and the rest afterwards, so both kinds
            // of copy are put to the later test.
            if (n % 2 == 0) copy = events;
            std::vector<std::string> told;
            for (const auto& e : events) told.push_back(describe(e));
            if (expected.empty()) {
                // The order itself: the seat and suit, then the trump at once unless the dealer picks up.
                ASSERT_FALSE(events.empty());
                EXPECT_EQ(events[0].type, GameEvent::TRUMP_ORDERED);
                EXPECT_EQ(events[0].seat, seat);
                EXPECT_EQ(events[0].suit, suit);
                EXPECT_EQ(events[0].picked_up, n < 4);
                // The order's own text is taken from the list, as its fields have just been
                // checked one by one. From n = 4 on, the trump event has to follow in the same
                // answer.
                expected = {told[0]};
                if (n >= 4) expected.push_back(made(GameEvent::TRUMP_CHOSEN, -1, suit));
            }
            EXPECT_EQ(told, expected) << "answer " << n;
            kept.emplace_back(copy ? *copy : events, told);
        }
        EXPECT_EQ(g->state.trump_suit, suit);
        // Moves the game on, so that a copy still leaning on the game's current state would now
        // tell something else.
        g->start_hand();
        for (const auto& [copy, told] : kept) {
            std::vector<std::string> now;
            for (const auto& e : copy) now.push_back(describe(e));
            EXPECT_EQ(now, told);
        }
    }
}

TEST(HandFlow, TheDealerTakesTheTurnedCardIntoItsPlaceBySuit) {
    // Ordered up in the first circuit, the dealer's hand takes the turned
    // card and stands in order by suit (suit by suit, high ranks first)
    // wherever the turned card falls; a hand the table wrote out of order,
    // or that holds a card like the turned one or a suitless card, comes
    // out as sorting the whole hand by suit leaves it.
    auto rules = order_up_rules();
    struct Case {
        const char* name;
        std::function<void(CardList& hand, const Card& turned)> change;
        std::set<std::string> places;  // where the turned card lands over the hands
    };
    // An equal card stays before the turned one and a suitless card goes ahead of it, so in those
    // cases the first place must not turn up.
    const std::set<std::string> anywhere{"first", "between", "last"}, not_first{"between", "last"};
    const Case cases[] = {
        {"as dealt", [](CardList&, const Card&) {}, anywhere},
        {"written out of order", [](CardList& hand, const Card&) { std::reverse(hand.begin(), hand.end()); },
         anywhere},
        {"holding a card like the turned one, which stays before it",
         [](CardList& hand, const Card& turned) { hand[2] = Card::make(turned.suit, turned.rank); }, not_first},
        {"holding a suitless card, which goes first",
         [](CardList& hand, const Card&) { hand[3] = Card::make(Card::NO_SUIT, 7); }, not_first},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = game_on(rules);
        std::set<std::string> places;
        // Each round is a new deal. Over the 24 rounds the turned card has to land in every place
        // the case lists and in no other.
        for (int round = 0; round < 24; ++round) {
            g->start_hand(true);
            int d = g->dealer();
            CardPtr turned = g->trump_card();
            ASSERT_TRUE(turned);
            // Changed after the deal and before the order, so the engine has to take the card into
            // a hand that it didn't leave in this shape itself.
            k.change(g->hand_of(d), *turned);
            CardList expected = g->hand_of(d);
            // Put at the end before sorting, so that the stable sort leaves an equal card of the
            // hand in front of the turned one.
            expected.push_back(turned);
            std::stable_sort(expected.begin(), expected.end(), [](const CardPtr& a, const CardPtr& b) {
                return a->suit != b->suit ? a->suit < b->suit : a->rank > b->rank;
            });
            auto ch = g->pending_choice();
            ASSERT_TRUE(ch && ch->kind == "order_trump");
            // The first seat orders at once, which keeps this in the first circuit and makes the
            // dealer pick the card up.
            auto events = g->answer(turned->suit);
            ASSERT_FALSE(events.empty());
            ASSERT_TRUE(events[0].picked_up);
            const CardList& got = g->hand_of(d);
            ASSERT_EQ(got.size(), 6u);
            for (size_t i = 0; i < got.size(); ++i) {
                // Objects are compared, so two cards that look alike can't be mixed up unnoticed.
                EXPECT_EQ(got[i], expected[i]) << "place " << i << ": " << got[i]->text() << " where "
                                               << expected[i]->text() << " belongs";
                // The hand has six cards now, which makes place 5 the last.
                if (got[i] == turned) places.insert(i == 0 ? "first" : i == 5 ? "last" : "between");
            }
        }
        EXPECT_EQ(places, k.places);
    }
}

// With direction 0 the pass goes left, right and then to nobody for three seats. Four hands show
// the whole round and its start over again.
TEST(HandFlow, RotatingPassesWithThreeSeats) {
    auto pass = make<PassLike>();
    pass->count = 2;
    auto rules = rules_of({block("PlayersBlock", {{"players", 3}}), block("DealBlock", {{"hand_size", 5}}), pass,
                           block("HighLowBlock")});
    auto g = game_on(rules);
    Rng dice(2);
    std::vector<std::string> seen;
    for (int hand = 0; hand < 4; ++hand) {
        // Called without true, so the same game goes on and the direction can move with its hands.
        g->start_hand();
        std::string to = g->passing().to;
        seen.push_back(to);
        bool passed = false;
        while (!g->is_hand_over()) {
            auto ch = g->pending_choice();
            if (ch->kind == "pass_cards") {
                EXPECT_EQ(ch->count, 2);
            }
            for (auto& e : g->answer(BalanceTest::random_answer(*ch, dice)))
                if (e.type == GameEvent::PASSED) {
                    passed = true;
                    EXPECT_EQ(e.to, to);
                    // Whatever the direction, each seat gets as many cards as it gave, so no hand
                    // grows or shrinks.
                    for (int s = 0; s < 3; ++s) EXPECT_EQ(g->received(s).size(), 2u);
                }
        }
        // A hand whose direction is "none" has to go straight to play without a pass event.
        EXPECT_EQ(passed, to != "none");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"left", "right", "none", "left"}));
    // Hands count from 0 here: with four seats the third goes across, and with two seats the
    // fourth has no pass.
    EXPECT_EQ(pass_direction_for(PASS_ROTATING, 2, 4), "across");
    EXPECT_EQ(pass_direction_for(PASS_ROTATING, 3, 2), "none");
}

TEST(HandFlow, EachHandPassesAsThePassRuleStandsWhenItStarts) {
    // The pass is asked once a hand and read again for every seat: a count
    // or a direction written straight into the rule between hands is what
    // the next hand passes, in a counting game as well.
    for (bool counting : {false, true}) {
        SCOPED_TRACE(counting ? "counting game" : "table game");
        // Held under its own type so that the steps can write count and direction into the block
        // the game is using.
        auto pass = std::static_pointer_cast<PassBlock>(block("PassBlock", {{"count", 2}, {"direction", int(PassBlock::LEFT)}}));
        auto rules = rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 6}}), pass,
                               block("HighLowBlock")});
        struct Step {
            const char* name;
            std::function<void()> change;
            int count;
            const char* to;
        };
        const Step steps[] = {
            {"as made", [] {}, 2, "left"},
            {"count written", [&] { pass->count = 3; }, 3, "left"},
            {"direction written", [&] { pass->direction = PassBlock::ACROSS; }, 3, "across"},
            {"both written", [&] { pass->count = 1, pass->direction = PassBlock::RIGHT; }, 1, "right"},
        };
        auto g = game_on(rules);
        g->counts_gaps = counting;
        Rng dice(5);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.change();
            // A new game at each step, so that what changes between hands is the rule and not how
            // far the game has got.
            g->start_hand(true);
            bool passed = false;
            for (int guard = 0; !g->is_hand_over() && guard < 100; ++guard) {
                auto ch = g->pending_choice();
                ASSERT_TRUE(ch && !ch->options.empty());
                if (ch->kind == "pass_cards") {
                    EXPECT_EQ(ch->count, step.count);
                }
                for (auto& e : g->answer(BalanceTest::random_answer(*ch, dice)))
                    if (e.type == GameEvent::PASSED) {
                        passed = true;
                        EXPECT_EQ(e.to, step.to);
                        for (int s = 0; s < 4; ++s) {
                            EXPECT_EQ(g->received(s).size(), size_t(step.count));
                            // Source and target must undo each other: the seat that gives to s has
                            // to have s as its target, in whichever direction the step passes.
                            EXPECT_EQ(g->pass_target(g->pass_source(s)), s);
                        }
                    }
            }
            EXPECT_TRUE(passed);
        }
    }
}

TEST(HandFlow, PredictionsGoAroundFromTheLeader) {
    auto rules = rules_of({block("PlayersBlock", {{"players", 3}}), block("DealBlock", {{"hand_size", 4}}),
                           make<PredictLike>(), fixed(ASK_FIRST_LEAD, 2), block("HighLowBlock")});
    auto g = game_on(rules);
    g->start_hand();
    // The rule on the first lead names seat 2, so predictions start there and wrap from the last
    // seat round to 0.
    for (int seat : {2, 0, 1}) {
        auto ch = g->pending_choice();
        ASSERT_EQ(ch->kind, "predict");
        EXPECT_EQ(ch->seat, seat);
        // Both ends of the range belong to it: lowest 0 and highest 3 give four predictions.
        EXPECT_EQ(ch->options, (std::vector<Option>{0, 1, 2, 3}));
        g->answer(0);
        EXPECT_EQ(g->prediction(seat), 0);
    }
    // The last prediction opens play, and the turn is back with the seat that predicted first.
    EXPECT_EQ(g->pending_choice()->kind, "play_card");
    EXPECT_EQ(g->pending_choice()->seat, 2);
}

TEST(HandFlow, PlacingInsteadSitsATrickOut) {
    auto place = make<PlaceInsteadLike>();
    auto rules = rules_of({block("DealBlock", {{"hand_size", 3}}), place, block("HighLowBlock")});
    auto g = game_on(rules);
    g->start_hand();
    auto lead = g->pending_choice();
    for (const auto& o : lead->options) EXPECT_TRUE(o.is_card());  // no placement when leading
    g->answer(lead->options[0]);
    auto ch = g->pending_choice();
    ASSERT_EQ(ch->seat, 1);
    EXPECT_EQ(ch->options.size(), 6u);  // three cards, then three placements
    ASSERT_TRUE(ch->options[3].is_placement());
    EXPECT_EQ(g->pending_choice()->options[3], ch->options[3]);  // the same objects within the turn
    PlacementPtr p = ch->options[3].placement();
    // The pile is named by zone and seat, so each seat that places a card fills one of its own.
    EXPECT_EQ(p->zone, "reinforce/1");
    EXPECT_EQ(p->text(), p->card->text() + " in Reinforce");
    auto events = g->answer(ch->options[3]);
    // The placement counts as seat 1's turn. With two seats the trick then closes on the lead
    // alone, and the leader takes it with a single card in it.
    ASSERT_EQ(types(events), (std::vector<std::string>{"card_placed", "trick_won"}));
    EXPECT_EQ(events[1].seat, 0);
    EXPECT_EQ(events[1].plays.size(), 1u);
    // The placed card leaves the hand, which goes from 3 to 2, and lands in the zone instead of
    // the played pile, where the lead lies alone.
    EXPECT_EQ(g->placed_instead(*place, 1), 1);
    EXPECT_EQ(g->state.zone("reinforce/1").size(), 1u);
    EXPECT_EQ(g->hand_of(1).size(), 2u);
    EXPECT_EQ(g->state.zone(TrickGame::PLAYED).size(), 1u);
}

TEST(HandFlow, AStuckSeatMayPlayAnyCardOrTheDesignerIsAsked) {
    auto rules = rules_of({block("DealBlock", {{"hand_size", 2}}), make<NoSuitRule>(), block("HighLowBlock")});
    auto g = game_on(rules);
    g->start_hand();
    // Hearts are what NoSuitRule forbids when its suit is left alone, so the seat may play neither
    // card and counts as stuck. With no rule for that, both are offered all the same.
    g->hand_of(0) = {c(Card::HEARTS, 5), c(Card::HEARTS, 9)};
    EXPECT_TRUE(g->is_stuck(0));
    EXPECT_EQ(g->pending_choice()->options.size(), 2u);  // any card

}

// With asks_creator on, a position the rules don't cover stops the hand: the gap becomes a choice
// for the designer, and its options are finished rule blocks.
TEST(HandFlow, StuckGapIsOfferedToTheDesigner) {
    auto rules = rules_of({block("DealBlock", {{"hand_size", 2}}), make<NoSuitRule>(), block("HighLowBlock")});
    auto g = game_on(rules);
    g->asks_creator = true;
    g->start_hand();
    // Seat 1 will be stuck on its turn: it holds only hearts.
    g->hand_of(0) = {c(Card::CLUBS, 5), c(Card::CLUBS, 9)};
    g->hand_of(1) = {c(Card::HEARTS, 5), c(Card::HEARTS, 9)};
    // Seat 0's card moves the turn to seat 1, which is when the stuck seat is noticed.
    g->answer(option_named(*g, "9♣"));
    const RuleGap& gap = g->rule_gap();
    ASSERT_EQ(gap.kind, "stuck");
    EXPECT_EQ(gap.seat, 1);
    auto ch = g->pending_choice();
    ASSERT_EQ(ch->kind, "new_rule");
    // The question goes to the designer and not to a seat, although the gap itself names seat 1 as
    // the one that is stuck.
    EXPECT_EQ(ch->seat, Choice::CREATOR);
    ASSERT_EQ(ch->options.size(), 2u);
    EXPECT_EQ(ch->options[0].block()->sentence(), "If a player has no card they may play, they may play any card.");
    EXPECT_EQ(ch->options[1].block()->get_int("result"), STUCK_HAND_ENDS);
    auto events = g->answer(ch->options[1]);
    // Nobody took a trick, so the hand is tied next and the designer is asked again.
    EXPECT_EQ(types(events), (std::vector<std::string>{"rule_learned", "stuck"}));
    EXPECT_EQ(g->rule_gap().kind, "tie");
    // The block that was chosen joins the playing rules itself, not a copy, so the rule now
    // belongs to the game's ruleset.
    EXPECT_EQ(g->rules->playing.back(), ch->options[1].block());
    EXPECT_EQ(g->stuck_seat(), 1);
    ASSERT_EQ(events[1].plays.size(), 1u);
    EXPECT_EQ(g->tricks_won(0) + g->tricks_won(1), 0);  // nobody takes the unfinished trick

    // Counting instead of asking: the seat plays on, the gap is counted.
    auto b = game_on(rules_of({block("DealBlock", {{"hand_size", 2}}), make<NoSuitRule>(), block("HighLowBlock")}));
    // With counts_gaps in place of asks_creator the hand doesn't stop: the gap is tallied once,
    // and seat 1 may choose between both its hearts.
    b->counts_gaps = true;
    b->start_hand();
    b->hand_of(0) = {c(Card::CLUBS, 5), c(Card::CLUBS, 9)};
    b->hand_of(1) = {c(Card::HEARTS, 5), c(Card::HEARTS, 9)};
    b->answer(option_named(*b, "9♣"));
    EXPECT_EQ(b->gaps_seen["stuck"], 1);
    EXPECT_EQ(b->pending_choice()->options.size(), 2u);
}

// A seat with no cards and a stuck seat both lack a card they may play, yet they must be told
// apart: the first is passed over, while the second plays on or ends the hand.
TEST(HandFlow, AfterACardTheNextSeatIsLookedAtWhenItsHandIsEmptyOrAStuckRuleSpeaks) {
    // Three seats, seat 0 leads a club. Seat 1 either holds nothing (its hand
    // emptied from outside) or only hearts, which it may not play.
    struct Case {
        const char* name;
        bool stuck_rule;     // a Stuck rule ends the hand
        bool empty_hand;     // seat 1 holds nothing, else only hearts
        int next_seat;       // who is asked next (-1: the hand is over)
        size_t next_options;
    };
    const Case cases[] = {
        {"an empty hand is passed over", false, true, 2, 2},
        {"a stuck seat plays any card", false, false, 1, 2},
        {"a stuck seat ends the hand", true, false, -1, 0},
        {"an empty hand is passed over under a Stuck rule", true, true, 2, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto rules = rules_of({block("PlayersBlock", {{"players", 3}}), block("DealBlock", {{"hand_size", 2}}),
                               make<NoSuitRule>(), block("HighLowBlock")});
        if (k.stuck_rule) add(*rules, block("StuckBlock", {{"result", STUCK_HAND_ENDS}}));
        auto g = game_on(rules);
        g->start_hand();
        g->hand_of(0) = {c(Card::CLUBS, 5), c(Card::CLUBS, 9)};
        if (k.empty_hand) g->hand_of(1).clear();
        else g->hand_of(1) = {c(Card::HEARTS, 5), c(Card::HEARTS, 9)};
        g->hand_of(2) = {c(Card::SPADES, 5), c(Card::SPADES, 9)};
        // The next seat is looked at while this answer is handled, so the events already say
        // whether the hand has ended.
        auto events = g->answer(option_named(*g, "9♣"));
        if (k.next_seat < 0) {
            EXPECT_TRUE(g->is_hand_over());
            EXPECT_EQ(g->stuck_seat(), 1);
            // No trick event appears: the stuck seat ends the hand while the trick is still open.
            EXPECT_EQ(types(events), (std::vector<std::string>{"card_played", "stuck", "hand_over"}));
            continue;
        }
        auto ch = g->pending_choice();
        ASSERT_TRUE(ch);
        EXPECT_EQ(ch->seat, k.next_seat);
        EXPECT_EQ(ch->options.size(), k.next_options);
        // The seat asked and the seat whose turn it is have to agree, also when an empty hand was
        // skipped on the way.
        EXPECT_EQ(g->whose_turn(), k.next_seat);
    }
}

TEST(HandFlow, AfterATrickTheHandGoesOnOrEndsByWhatEveryHandHoldsAgainstTheLeftover) {
    // Three seats; seat 0 leads 9♣ and wins the trick with it. Seat 0 holds
    // three cards or only that one, the others three each.
    struct Case {
        const char* name;
        int leftover;         // cards kept in every hand at the end (0: no rule)
        bool leader_runs_out; // seat 0 holds only the card it leads
        bool counted;         // the leftover's decisions are counted as the trick closes
        int next_seat;        // who is asked next (-1: the hand is over)
        size_t next_options;
    };
    // After the trick seats 1 and 2 hold two cards each, and seat 0 holds two or none. A leftover
    // of 2 is then reached in every hand and ends play, while a leftover of 1 is not. A winner who
    // has run out is passed over for seat 1.
    const Case cases[] = {
        {"the winner leads on", 0, false, false, 0, 2},
        {"the hand goes on above the leftover", 1, false, false, 0, 2},
        {"the hand goes on above the leftover, counted", 1, false, true, 0, 2},
        {"every hand down to the leftover ends the hand", 2, false, false, -1, 0},
        {"every hand down to the leftover ends the hand, counted", 2, false, true, -1, 0},
        {"a winner with no cards is passed over", 0, true, false, 1, 2},
        {"a winner with no cards is passed over above the leftover", 1, true, false, 1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto rules = rules_of({block("PlayersBlock", {{"players", 3}}), block("DealBlock", {{"hand_size", 3}}),
                               make<NoSuitRule>(), block("HighLowBlock")});
        BlockPtr leftover;
        if (k.leftover > 0) {
            leftover = block("LeftoverBlock", {{"count", k.leftover}});
            add(*rules, leftover);
        }
        auto g = game_on(rules);
        g->start_hand();
        if (k.leader_runs_out) g->hand_of(0) = {c(Card::CLUBS, 9)};
        else g->hand_of(0) = {c(Card::CLUBS, 2), c(Card::CLUBS, 9), c(Card::CLUBS, 3)};
        // Seat 1 holds nothing but forbidden hearts and plays one as a stuck seat. It is off the
        // led suit, as are seat 2's spades, so the 9♣ keeps the trick.
        g->hand_of(1) = {c(Card::HEARTS, 4), c(Card::HEARTS, 5), c(Card::HEARTS, 6)};
        g->hand_of(2) = {c(Card::SPADES, 4), c(Card::SPADES, 5), c(Card::SPADES, 6)};
        g->answer(option_named(*g, "9♣"));
        g->answer(option_named(*g, "4♥"));
        // Counted while the trick closes: the leftover is read once, as it
        // was before any card.
        DecisionTally tally;
        // Hung on for the closing answer alone, so that what was decided at the deal and during
        // earlier cards stays out of the tally.
        if (k.counted) leftover->decision_counts = &tally;
        std::vector<GameEvent> events = g->answer(option_named(*g, "4♠"));
        if (k.counted) {
            // The tally is local to this round of the loop, so the block has to let go of it
            // before the round ends.
            leftover->decision_counts = nullptr;
            EXPECT_EQ(tally.count(leftover.get()) ? tally[leftover.get()] : 0, 1);
        }
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[1].type_id(), std::string("trick_won"));
        EXPECT_EQ(events[1].seat, 0);
        if (k.next_seat < 0) {
            EXPECT_TRUE(g->is_hand_over());
            EXPECT_EQ(types(events).back(), "hand_over");
            EXPECT_FALSE(g->pending_choice());
            continue;
        }
        EXPECT_FALSE(g->is_hand_over());
        auto ch = g->pending_choice();
        ASSERT_TRUE(ch);
        EXPECT_EQ(ch->seat, k.next_seat);
        EXPECT_EQ(ch->options.size(), k.next_options);
        EXPECT_EQ(g->whose_turn(), k.next_seat);
    }
}

// A number card has no suit in the hand and is offered as one form for each of the four colours.
// Five cards make 20 options, with the four forms of a card side by side.
TEST(HandFlow, NumberCardsOfferOneFormPerColour) {
    auto g = game_on(rules_of({make<NumberDeckLike>(), block("DealBlock", {{"hand_size", 5}}), block("HighLowBlock")}));
    g->start_hand();
    auto ch = g->pending_choice();
    ASSERT_EQ(ch->options.size(), 20u);
    EXPECT_EQ(ch->options[0].card()->text(), "red " + std::to_string(g->hand_of(0)[0]->rank));
    EXPECT_EQ(ch->options[1].card()->suit, Card::BLUE);
    EXPECT_EQ(g->pending_choice()->options[1], ch->options[1]);  // the same form objects
    // The card behind the form is what the seat holds. The form goes to the table and to the
    // played pile, while the card behind it has to leave the hand.
    const Card* number = ch->options[1].card()->in_hand();
    g->answer(ch->options[1]);
    EXPECT_EQ(g->state.zone(TrickGame::PLAYED).back(), ch->options[1].card());
    EXPECT_EQ(g->state.plays.back().card, ch->options[1].card());
    for (const auto& h : g->hand_of(0)) EXPECT_NE(h.get(), number);
}

TEST(HandFlow, ColourFormsFollowTheHandWhenItChanges) {
    auto g = game_on(rules_of({make<NumberDeckLike>(), block("DealBlock", {{"hand_size", 5}}), block("HighLowBlock")}));
    g->start_hand();
    // A copy, because forms_of() hands out a reference, and the forms are about to change with the
    // hand.
    const CardList before = g->forms_of(0);
    ASSERT_EQ(before.size(), 20u);
    CardPtr other = Card::make(Card::NO_SUIT, 3);
    g->hand_of(0)[0] = other;  // the same size, another card first
    const CardList& now = g->forms_of(0);
    ASSERT_EQ(now.size(), 20u);
    EXPECT_EQ(now[0]->source, other);
    // With four forms to a card, index 4 is the first form of the second card, which wasn't
    // replaced.
    EXPECT_EQ(now[4], before[4]);  // the cards still held keep their forms
    g->hand_of(0).pop_back();
    // Four cards are left, at four forms each.
    EXPECT_EQ(g->forms_of(0).size(), 16u);
}

// Whatever changes a hand of plain cards between turns, its forms read as
// the hand, and the turn offers what the rules allow card by card.
TEST(HandFlow, PlainFormsFollowTheHandWhenItChanges) {
    struct Edit {
        const char* name;
        std::function<void(CardList&)> apply;
    };
    // The edits change a hand's size, its order or one of its cards, so comparing sizes alone
    // wouldn't catch them all. Those that take or replace a card look for an empty hand first,
    // since an edit may come late in the hand.
    const std::vector<Edit> edits = {
        {"nothing", [](CardList&) {}},
        {"the last card taken away", [](CardList& h) { if (!h.empty()) h.pop_back(); }},
        {"the middle card taken away", [](CardList& h) { if (!h.empty()) h.erase(h.begin() + long(h.size() / 2)); }},
        {"the first card replaced", [](CardList& h) { if (!h.empty()) h[0] = c(Card::SPADES, 3); }},
        {"the order turned round", [](CardList& h) { std::reverse(h.begin(), h.end()); }},
        {"a card added", [](CardList& h) { h.push_back(c(Card::HEARTS, 4)); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        auto g = game_on(rules_of({block("DealBlock", {{"hand_size", 6}}), block("FollowSuitBlock"), block("HighLowBlock")}));
        g->start_hand();
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            for (int seat = 0; seat < 2; ++seat) {
                // Read through a const game, so that the check itself doesn't ask for a hand that
                // can be written to.
                const CardList& hand = std::as_const(*g).hand_of(seat);
                const CardList& forms = g->forms_of(seat);
                ASSERT_EQ(forms.size(), hand.size());
                // A plain card is its own form, so the two lists must hold the very same objects.
                for (size_t i = 0; i < hand.size(); ++i) EXPECT_EQ(forms[i], hand[i]);
            }
            if (g->is_hand_over()) return;
            int seat = g->whose_turn();
            // The measure for the offer: each card is asked about on its own, in the order of the
            // hand. The options have to name the same cards in that order.
            CardList allowed;
            for (const CardPtr& card : std::as_const(*g).hand_of(seat))
                if (g->allows_play(seat, *card)) allowed.push_back(card);
            auto ch = g->pending_choice();
            ASSERT_TRUE(ch);
            CardList offered;
            for (const auto& o : ch->options) offered.push_back(o.card());
            EXPECT_EQ(offered, allowed);
        };
        check("dealt");
        for (int turn = 0; turn < 6 && !g->is_hand_over(); ++turn) {
            auto ch = g->pending_choice();
            if (!ch || ch->options.empty()) break;
            g->answer(ch->options.back());
            check("played");
            // Seat 0's hand is changed whoever is to play next, so along the way the edit meets
            // both the hand about to play and the one waiting.
            edit.apply(g->hand_of(0));
            check("changed");
        }
    }
}

TEST(HandFlow, ACardCountedAsAnotherSuitIsFollowedAsThatSuit) {
    // The J♣ counts as trump (♠): led, it asks for a spade; a club led doesn't
    // ask for it. Each case runs with every card's suit asked beforehand and
    // with the suits as the deal left them.
    struct Case {
        const char* name;
        CardList leader, follower;
        std::vector<std::string> offered;
    };
    const std::vector<Case> cases = {
        {"the J♣ led asks for a spade", {c(Card::CLUBS, 11), c(Card::HEARTS, 2)},
         {c(Card::SPADES, 3), c(Card::CLUBS, 5)}, {"3♠"}},
        {"the J♣ led with no spade to follow", {c(Card::CLUBS, 11), c(Card::HEARTS, 2)},
         {c(Card::CLUBS, 5), c(Card::HEARTS, 9)}, {"5♣", "9♥"}},
        {"a club led doesn't ask for the J♣", {c(Card::CLUBS, 5), c(Card::HEARTS, 2)},
         {c(Card::CLUBS, 11), c(Card::HEARTS, 4)}, {"J♣", "4♥"}},
        {"a club led asks for the other clubs", {c(Card::CLUBS, 5), c(Card::HEARTS, 2)},
         {c(Card::CLUBS, 11), c(Card::CLUBS, 7)}, {"7♣"}},
        {"a spade led asks for the J♣", {c(Card::SPADES, 3), c(Card::HEARTS, 2)},
         {c(Card::CLUBS, 11), c(Card::HEARTS, 4)}, {"J♣"}},
    };
    for (bool remembered : {true, false})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (remembered ? ", suits asked beforehand" : ", suits as dealt"));
            // Suit -1 with a filter on the J♣ makes that one card count as trump, here spades. The
            // filter's open blanks are cleared so that it counts as finished.
            auto bower = block("CountsAsBlock", {{"suit", -1}});
            auto only = BlockCatalog::make_modifier("CardsFilter", *bower);
            only->unfilled.clear();
            only->set("cards", std::vector<std::string>{"J♣"});
            bower->modifiers.push_back(only);
            auto g = game_on(rules_of({block("DealBlock", {{"hand_size", 2}}),
                                       block("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::SPADES)}}),
                                       bower, block("FollowSuitBlock"), block("TrumpBeatsBlock"), block("HighLowBlock")}));
            g->start_hand();
            ASSERT_EQ(g->suit_of(*c(Card::CLUBS, 11)), Card::SPADES);
            int leader = g->whose_turn();
            g->hand_of(leader) = k.leader;
            // There are two seats, so 1 - leader is the other one.
            g->hand_of(1 - leader) = k.follower;
            // Asking ahead means the engine has met the cards' suits before the first card is led.
            // What may be played must not depend on that.
            if (remembered)
                for (const CardList& hand : {k.leader, k.follower})
                    for (const CardPtr& card : hand) g->suit_of(*card);
            g->answer(Option(k.leader[0]));
            auto ch = g->pending_choice();
            ASSERT_TRUE(ch);
            ASSERT_EQ(ch->seat, 1 - leader);
            std::vector<std::string> offered, allowed;
            for (const auto& o : ch->options) offered.push_back(o.card()->text());
            // The offer is checked twice: against the list written in the case and against each
            // card asked about on its own.
            for (const CardPtr& card : k.follower)
                if (g->allows_play(ch->seat, *card)) allowed.push_back(card->text());
            EXPECT_EQ(offered, k.offered);
            EXPECT_EQ(allowed, k.offered);
        }
}

TEST(HandFlow, LongHandsOfNumberCardsOfferWhatEachFormAllowsAsCardsLeave) {
    // Four forms a number card: from 17 number cards on, a hand's suit sets
    // take more than one word, and they follow each card played out of the
    // hand. A turn's cards must be the forms each allowed on its own.
    struct Case {
        int hand_size;
        bool standard_cards;  // every fifth card of each hand a standard one instead
    };
    // Ten cards have 40 forms, which fit in 64 bits; twenty have 80 and forty have 160, which take
    // two and three words.
    for (const Case& k : {Case{10, false}, Case{20, false}, Case{40, false}, Case{20, true}, Case{40, true}}) {
        SCOPED_TRACE(std::to_string(k.hand_size) + (k.standard_cards ? " with standard cards" : ""));
        auto deck = make<NumberDeckLike>();
        // Two hands of forty need 80 cards, which numbers to 20 in four copies provide.
        deck->highest = 20;
        deck->copies = 4;
        auto g = game_on(rules_of({deck, block("PlayersBlock", {{"players", 2}}),
                                   block("DealBlock", {{"hand_size", k.hand_size}}), block("FollowSuitBlock"),
                                   block("HighLowBlock")}));
        g->start_hand();
        // Spreads suits and ranks over the cards put in: for seat 1, i = 15 takes suit index (3 +
        // 1) % 4 = 0 and rank 2 + 15 % 13 = 4.
        if (k.standard_cards)
            for (int s = 0; s < 2; ++s)
                for (size_t i = 0; i < g->hand_of(s).size(); i += 5)
                    g->hand_of(s)[i] = c(Card::STANDARD_SUITS[(i / 5 + size_t(s)) % 4], 2 + int(i % 13));
        Rng dice(3);
        int follows = 0;
        while (!g->is_hand_over()) {
            std::optional<Choice> ch = g->pending_choice();
            ASSERT_TRUE(ch);
            if (ch->kind == ChoiceKind::PLAY_CARD && !g->state.plays.empty()) {
                std::vector<const Card*> want, got;
                // Taken as a copy and asked form by form, while allowed_cards() gives its list in
                // one go. Both must name the same objects in the same order.
                const CardList forms = g->forms_of(ch->seat);
                for (const CardPtr& f : forms)
                    if (g->allows_play(ch->seat, *f)) want.push_back(f.get());
                for (const CardPtr& a : g->allowed_cards(ch->seat)) got.push_back(a.get());
                EXPECT_EQ(got, want);
                // A number card can always follow a colour: then only that colour's forms.
                int led = g->state.plays.front().card->suit;
                if (Card::is_color(led)) {
                    for (const Card* a : got) EXPECT_EQ(a->suit, led);
                }
                ++follows;
            }
            g->answer(BalanceTest::random_answer(*ch, dice));
        }
        EXPECT_EQ(follows, k.hand_size);  // one follower a trick
    }
}

TEST(HandFlow, AnAnswerThatIsNotOfferedChangesNothing) {
    auto g = game_on(rules_of({block("DealBlock", {{"hand_size", 2}}), block("FollowSuitBlock"), block("HighLowBlock")}));
    g->start_hand();
    g->hand_of(0) = {c(Card::CLUBS, 5), c(Card::SPADES, 2)};
    g->hand_of(1) = {c(Card::CLUBS, 9), c(Card::HEARTS, 13)};
    g->answer(option_named(*g, "5♣"));
    // Seat 1 holds a club, so with the 5♣ led its K♥ isn't offered. An empty list of events is how
    // a refused answer shows, and the hand and the table must stay as they were.
    CardPtr king = g->hand_of(1)[1];
    EXPECT_FALSE(g->pending_choice()->offers(Option(king)));
    EXPECT_TRUE(g->answer(Option(king)).empty());
    EXPECT_EQ(g->hand_of(1).size(), 2u);
    EXPECT_EQ(g->state.plays.size(), 1u);
    EXPECT_TRUE(g->answer(Option(c(Card::CLUBS, 9))).empty());  // a twin card is not the card in hand
    EXPECT_EQ(g->answer(std::vector<Option>{g->hand_of(1)[0]}).size(), 0u);  // a list for a one-option choice
}

TEST(HandFlow, TheDeckSeatPlaysOneCardATrick) {
    auto g = game_on(rules_of({block("PlayersBlock", {{"players", 2}}), block("DealBlock", {{"hand_size", 4}}),
                               fixed(ASK_TOGETHER, 1), block("HighLowBlock")}));
    // Playing together adds a seat for the deck after the two players, which makes three seats
    // with the deck on seat 2.
    ASSERT_EQ(g->state.seat_count, 3);
    ASSERT_EQ(g->deck_seat(), 2);
    // The deck seat is shared through a global as well, which making this game has set.
    EXPECT_EQ(Seats::deck_seat.load(), 2);
    g->start_hand();
    Rng dice(1);
    g->answer(BalanceTest::random_answer(*g->pending_choice(), dice));
    g->answer(BalanceTest::random_answer(*g->pending_choice(), dice));
    // Both players have answered, so the deck is next. It has a single card to play, and asking
    // again must give the same one.
    auto ch = g->pending_choice();
    ASSERT_EQ(ch->seat, 2);
    ASSERT_EQ(ch->options.size(), 1u);
    EXPECT_EQ(g->pending_choice()->options[0], ch->options[0]);
    EXPECT_EQ(g->deck_card(), ch->options[0].card());
    g->answer(ch->options[0]);
    EXPECT_EQ(g->hand_of(2).size(), 3u);
    // The two players form one team against the deck.
    EXPECT_EQ(g->team_of(0), g->team_of(1));
    EXPECT_NE(g->team_of(0), g->team_of(2));
}

TEST(HandFlow, AnEngineMadeOnAnyThreadAsksTheSameQuestions) {
    auto rules = rules_of({block("PlayersBlock", {{"players", 3}}), block("TogetherBlock"),
                           block("DealBlock", {{"hand_size", 4}}), block("HighLowBlock")});
    // The tally hangs on the blocks while a game is made and dropped at once, so it counts what
    // making one asks. The blocks must let go of it before it is returned, as they hold its
    // address.
    auto tally_of_making = [&](bool on_main) {
        DecisionTally tally;
        for (const auto& b : rules->all_blocks()) b->decision_counts = &tally;
        auto make = [&] { TrickGame g(rules); };
        // join() waits for the other thread, so the blocks and the tally are not used by two
        // threads at a time.
        if (on_main) make();
        else std::thread(make).join();
        for (const auto& b : rules->all_blocks()) b->decision_counts = nullptr;
        return tally;
    };
    int before = Seats::deck_seat;
    // Starting from -1 shows whether anything was shared. The other thread has to go first,
    // because a game made on the main thread sets the value.
    Seats::deck_seat = -1;
    DecisionTally elsewhere = tally_of_making(false);
    EXPECT_EQ(Seats::deck_seat.load(), -1);  // only the main thread shares its deck seat
    DecisionTally on_main = tally_of_making(true);
    // Three players sit on 0 to 2, so the deck gets seat 3.
    EXPECT_EQ(Seats::deck_seat.load(), 3);
    // Without this, two empty tallies would agree and prove nothing.
    EXPECT_FALSE(on_main.empty());
    EXPECT_EQ(elsewhere, on_main);
    // Put back, since the value is global and other tests run in the same process.
    Seats::deck_seat = before;
}

TEST(HandFlow, ASeedGivenWhenMakingAnEngineDealsLikeOneSetAfterwards) {
    auto rules = rules_of({block("DealBlock", {{"hand_size", 5}}), block("HighLowBlock")});
    TrickGame given(rules, -1, 77);
    TrickGame after(rules);
    // The seed is set after the engine is made but before the deal, so it still decides the cards.
    after.state.rng.set_seed(77);
    given.start_hand();
    after.start_hand();
    for (int s = 0; s < 2; ++s)
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(given.hand_of(s)[i]->text(), after.hand_of(s)[i]->text());
    // The checks' dice still give up their draw to every new engine.
    GameState::dice_for_checks = Rng(3);
    TrickGame seeded(rules, -1, 77);
    // A second generator from the same seed is moved on by one draw. Equal states mean the new
    // engine took exactly one number, even though it was given a seed of its own and keeps that
    // one.
    Rng expected(3);
    expected.next_u32();
    EXPECT_TRUE(*GameState::dice_for_checks == expected);
    GameState::dice_for_checks.reset();
    EXPECT_EQ(seeded.state.rng.seed(), 77u);
}

TEST(Questions, TheCardMemoForgetsEverythingWhenCleared) {
    BlockPtr trump_beats = block("TrumpBeatsBlock");
    auto g = game_on(rules_of({block("DealBlock", {{"hand_size", 2}}), trump_beats, block("HighLowBlock")}));
    DecisionTally tally;
    trump_beats->decision_counts = &tally;
    CardPtr two = c(Card::HEARTS, 2), ace = c(Card::SPADES, 14);
    // Written straight into the state, so clear_memo() has to follow: answers the engine remembers
    // may have been worked out for another trump suit.
    g->state.trump_suit = Card::HEARTS;
    g->clear_memo();
    EXPECT_TRUE(g->beats(*two, *ace));
    EXPECT_TRUE(g->beats(*two, *ace));
    EXPECT_EQ(tally[trump_beats.get()], 1);  // the second reply came from the memo
    // With spades trump the 2♥ loses to the A♠. The tally going from 1 to 2 shows that the answer
    // was worked out again.
    g->state.trump_suit = Card::SPADES;
    g->clear_memo();
    EXPECT_FALSE(g->beats(*two, *ace));
    EXPECT_EQ(tally[trump_beats.get()], 2);
    trump_beats->decision_counts = nullptr;
}

TEST(Questions, AnEngineOnAlikeRulesTakesOverTheCardAnswersOnlyWhileTheyHold) {
    // Makes new blocks at each call, so two engines get alike rules without sharing an object, and
    // answers can pass between them only by what the rules say.
    auto rules = [](bool low) {
        return rules_of({block("DealBlock", {{"hand_size", 2}}), block("HighLowBlock", {{"low_cards_win", low}})});
    };
    CardPtr five = c(Card::HEARTS, 5), six = c(Card::HEARTS, 6);
    {
        // The scope ends this engine before the next is made, so that what it learned is there to
        // be taken over.
        auto learns = game_on(rules(false));
        learns->start_hand();
        EXPECT_EQ(learns->strength_of(*five), 5);
    }
    // Another setting is another game.
    auto other = game_on(rules(true));
    other->start_hand();
    // When low cards win, strength is turned round: the 5 counts -5, so that a lower card is the
    // stronger one.
    EXPECT_EQ(other->strength_of(*five), -5);
    {
        // Rules changed under an engine: what it learns after is not handed on as the old rules'.
        auto changed = game_on(rules(false));
        changed->start_hand();
        for (auto& b : changed->rules->winning) b->set("low_cards_win", true);
        // The 6♥ is asked about here for the first time, under the changed rule. A wrong hand-over
        // would therefore show as -6 in the next engine, where 6 is expected.
        EXPECT_EQ(changed->strength_of(*six), -6);
    }
    auto again = game_on(rules(false));
    again->start_hand();
    EXPECT_EQ(again->strength_of(*six), 6);
    EXPECT_EQ(again->strength_of(*five), 5);
    // A counting game works its answers out for itself, counting them.
    auto counting_rules = rules(false);
    DecisionTally tally;
    for (auto& b : counting_rules->winning) b->decision_counts = &tally;
    auto counts = game_on(counting_rules);
    counts->counts_gaps = true;
    counts->start_hand();
    EXPECT_EQ(counts->strength_of(*five), 5);
    EXPECT_EQ(counts->strength_of(*five), 5);
    int decided = 0;
    for (const auto& [b, n] : tally) decided += n;
    // Two questions give two decisions: had the game taken the answer over, or read the second
    // from the first, the tally would fall short.
    EXPECT_EQ(decided, 2);
    for (auto& b : counting_rules->winning) b->decision_counts = nullptr;
}

TEST(Tricks, WhoWinsATrick) {
    auto hold = std::make_shared<CardsBlock>();
    hold->set_cards({"Q♠"});
    TrickGame only_special(rules_of({block("DealBlock"), hold}));
    auto q = c(Card::SPADES, 12), a = c(Card::SPADES, 14), h5 = c(Card::HEARTS, 5), c7 = c(Card::CLUBS, 7);
    // Seats are numbered in the order of the cards, so the seat of a winner is also its place in
    // the trick.
    auto trick = [](std::initializer_list<CardPtr> cards) {
        std::vector<Play> plays;
        int seat = 0;
        for (const auto& card : cards) plays.push_back({seat++, card, true});
        return plays;
    };
    // Led, the Q♠ holds even against the A♠. Played second on the 5♥ it takes nothing, so the card
    // led stays best.
    EXPECT_EQ(only_special.winning_play(trick({q, a})).card, q);
    EXPECT_EQ(only_special.winning_play(trick({h5, q})).card, h5);
    // No rule here compares the 5♥ with the 7♣, so nobody has won. A lone card has nothing to be
    // compared with and counts as decided.
    EXPECT_FALSE(only_special.trick_is_decided(trick({h5, c7})));
    EXPECT_TRUE(only_special.trick_is_decided(trick({h5})));

    auto take = std::make_shared<CardsBlock>();
    take->set_cards({"2♣"});
    // With TAKE the 2♣ wins both led and played second, even against an ace of another suit.
    take->power = CardsBlock::TAKE;
    TrickGame take_game(rules_of({block("DealBlock"), take, block("HighLowBlock")}));
    auto two = c(Card::CLUBS, 2), ah = c(Card::HEARTS, 14);
    EXPECT_EQ(take_game.winning_play(trick({ah, two})).card, two);
    EXPECT_EQ(take_game.winning_play(trick({two, ah})).card, two);
    // With powers told, a moment is reported when the 2♣ takes the trick from the ace. When the 2♣
    // is led and holds, there is none.
    take_game.tells_powers = true;
    auto moments = take_game.power_moments(trick({ah, two}));
    ASSERT_EQ(moments.size(), 1u);
    EXPECT_EQ(moments[0].card, two);
    EXPECT_EQ(moments[0].seat, 1);
    EXPECT_TRUE(take_game.power_moments(trick({two, ah})).empty());  // High or low says nothing across suits

    TrickGame low(rules_of({block("DealBlock"), block("HighLowBlock", {{"low_cards_win", true}})}));
    // Within a suit the 2 beats the King here. Across suits, and at equal strength, this rule lets
    // the earlier card stand.
    EXPECT_EQ(low.winning_play(trick({c(Card::SPADES, 13), c(Card::SPADES, 2)})).seat, 1);
    EXPECT_EQ(low.winning_play(trick({h5, c7})).seat, 0);  // off-suit: the first card holds
    auto twin5 = c(Card::HEARTS, 5);
    EXPECT_EQ(low.winning_play(trick({h5, twin5})).seat, 0);  // equal strength keeps the earlier

    TrickGame trumps(rules_of({block("DealBlock"), block("TrumpBeatsBlock")}));
    EXPECT_FALSE(trumps.trick_is_decided(trick({h5, c7})));  // no trump suit: it never replies
    trumps.state.trump_suit = Card::CLUBS;
    // The question just above was answered without a trump suit, and that answer must not be read
    // again now that clubs are trump.
    trumps.clear_memo();
    EXPECT_EQ(trumps.winning_play(trick({h5, c7})).seat, 1);
}

// Each card of a trick must beat the best card so far, not the card led: a
// lower card of the led suit or a lower trump after a higher one takes
// nothing. The same whether the answers are worked out (a fresh engine) or
// read from what the engine remembered, and in a counting game.
TEST(Tricks, EachCardMustBeatTheBestSoFar) {
    auto h = [](int rank) { return c(Card::HEARTS, rank); };
    auto k = [](int rank) { return c(Card::CLUBS, rank); };
    auto s = [](int rank) { return c(Card::SPADES, rank); };
    struct Case {
        const char* what;
        std::vector<CardPtr> cards;
        int winner;
    };
    // In the fourth case the 3♣ trumps the 2♥, the 9♣ beats the 3♣, and the 5♣, though a trump, is
    // weaker than the 9♣, so place 2 wins. Comparing with the card led would hand the trick to the
    // 5♣.
    const std::vector<Case> cases = {
        {"a lower card of the led suit after the best", {h(2), h(9), h(5), s(3)}, 1},
        {"each card higher than the last", {h(2), h(3), h(9), h(13)}, 3},
        {"a trump after the best of the led suit", {h(2), h(9), k(5), h(13)}, 2},
        {"a lower trump after a higher one", {h(2), k(3), k(9), k(5)}, 2},
        {"higher cards off the led suit", {h(5), s(7), s(9), h(2)}, 0},
        {"the best led, beaten last", {h(13), h(2), h(12), h(14)}, 3},
    };
    for (bool counting : {false, true}) {
        TrickGame game(rules_of({block("DealBlock"), block("TrumpBeatsBlock"), block("HighLowBlock")}));
        game.counts_gaps = counting;
        game.state.trump_suit = Card::CLUBS;
        // The trump suit was written straight into the state, so answers from before have to go.
        game.clear_memo();
        // The first round works its answers out; before the second the
        // engine learns every pair, so each answer is read from what it keeps.
        for (int round = 0; round < 2; ++round) {
            if (round == 1)
                for (const Case& a : cases)
                    for (const Case& b : cases)
                        for (const auto& x : a.cards)
                            for (const auto& y : b.cards) game.beats(*x, *y);
            for (const Case& t : cases) {
                std::vector<Play> plays;
                int seat = 0;
                // Seats follow the order of play from 0, so the winner listed in a case is a place
                // in its row of cards.
                for (const auto& card : t.cards) plays.push_back({seat++, card, true});
                EXPECT_EQ(game.winning_play(plays).seat, t.winner)
                    << t.what << (counting ? ", counting" : "") << ", round " << round;
            }
        }
    }
}

// A card counted as another suit and one counted higher beat and lose by
// what they count as, whether the engine has already asked every card's suit
// and strength when a pair is first compared (the pair is then read off what
// it keeps), asks them with the pair, or counts what it decides.
TEST(Tricks, ACardCountedAsATrumpAndCountedHigherBeatsByWhatItCountsAs) {
    // Hangs a modifier on target that works for a single card: the filter goes on the modifier,
    // and the modifier goes on the target. The open blanks of both are cleared first so that they
    // count as finished.
    auto modifier = [](RuleBlock& target, const char* kind, const char* card, const char* setting,
                       SettingValue value) {
        ModifierPtr m = BlockCatalog::make_modifier(kind, target);
        ModifierPtr filter = BlockCatalog::make_modifier("CardsFilter", *m);
        EXPECT_TRUE(m && filter);
        m->unfilled.clear();
        filter->unfilled.clear();
        EXPECT_TRUE(filter->set("cards", std::vector<std::string>{card}));
        if (setting) {
            EXPECT_TRUE(m->set(setting, value));
        }
        m->modifiers.push_back(filter);
        target.modifiers.push_back(m);
    };
    auto make_rules = [&] {
        // The jack of diamonds counts as a trump (hearts) and 10 higher: above the ace.
        auto counts_as = block("CountsAsBlock", {{"suit", -1}});
        auto filter = BlockCatalog::make_modifier("CardsFilter", *counts_as);
        filter->unfilled.clear();
        filter->set("cards", std::vector<std::string>{"J♦"});
        counts_as->modifiers.push_back(filter);
        auto high = block("HighLowBlock");
        // The jack's 11 becomes 21, above the 14 of the trump ace.
        modifier(*high, "RaiseChange", "J♦", "amount", 10);
        return rules_of({block("DealBlock"), counts_as, block("TrumpBeatsBlock"), high});
    };
    const std::vector<CardPtr> cards = {c(Card::DIAMONDS, 11), c(Card::HEARTS, 14), c(Card::HEARTS, 10),
                                        c(Card::DIAMONDS, 14), c(Card::SPADES, 13), c(Card::DIAMONDS, 2)};
    // What each counts as: suit and strength.
    auto suit = [](const Card& x) { return x.suit == Card::DIAMONDS && x.rank == 11 ? int(Card::HEARTS) : x.suit; };
    auto strength = [](const Card& x) { return x.suit == Card::DIAMONDS && x.rank == 11 ? 21 : x.rank; };
    // The rule restated apart from the engine: a trump beats a card that isn't one, and otherwise
    // a stronger card of the same suit wins. J♦ on A♥ is 21 against 14 among trumps and wins; K♠
    // on A♦ shares no suit and doesn't. A card set against itself is equal and doesn't win.
    auto expected = [&](const Card& x, const Card& y) {
        bool xt = suit(x) == Card::HEARTS, yt = suit(y) == Card::HEARTS;
        if (xt != yt) return xt;
        return suit(x) == suit(y) && strength(x) > strength(y);
    };
    // The three ways differ in what the engine already knows when a pair is first compared, and in
    // whether its decisions are counted.
    enum Way { ASKED_FIRST, ASKED_WITH_THE_PAIR, COUNTING };
    for (Way way : {ASKED_FIRST, ASKED_WITH_THE_PAIR, COUNTING}) {
        TrickGame game(make_rules());
        game.counts_gaps = way == COUNTING;
        game.state.trump_suit = Card::HEARTS;
        game.clear_memo();
        // The point of this pass is that suits and strengths are known before the first call of
        // beats(); that they are right is checked along the way.
        if (way == ASKED_FIRST)
            for (const auto& x : cards) {
                EXPECT_EQ(game.suit_of(*x), suit(*x)) << x->text();
                EXPECT_EQ(game.strength_of(*x), strength(*x)) << x->text();
            }
        // The second round goes over the same pairs again, when an engine that remembers may read
        // its answers back. They must not change.
        for (int round = 0; round < 2; ++round)
            for (const auto& x : cards)
                for (const auto& y : cards)
                    EXPECT_EQ(game.beats(*x, *y), expected(*x, *y))
                        << x->text() << " on " << y->text() << ", way " << way << ", round " << round;
    }
}

// An answer's events are made only when read: read late they tell the cards
// and tricks of that answer in their order (a piece moved per trick between
// them), the same whether the trick's event is made at once (powers told) or
// later; a copy holds after the game has gone on to a new hand.
TEST(Tricks, AnAnswersEventsTellItsCardsAndTricksWhenReadAndCopiesHold) {
    auto rules = rules_of({block("PlayersBlock", {{"players", 3}}), block("DealBlock", {{"hand_size", 4}}),
                           block("FollowSuitBlock"), block("HighLowBlock"), block("TrackBlock", {{"spaces", 20}}),
                           block("MoveBlock", {{"how", int(MoveBlock::PER_TRICK)}})});
    // One log for each setting of tells_powers. The two games share rules, dice and choices, so
    // their logs have to be equal.
    std::vector<std::vector<std::string>> logs;
    for (bool powers : {false, true}) {
        auto g = game_on(rules);
        g->tells_powers = powers;
        g->start_hand();
        std::vector<std::string> log;
        std::vector<std::pair<EventList, std::vector<std::string>>> kept;
        // The cards played since the last trick closed, to set against what the trick's event
        // tells.
        std::vector<const Card*> trick;
        for (int n = 0; !g->is_hand_over(); ++n) {
            auto ch = g->pending_choice();
            ASSERT_TRUE(ch && !ch->options.empty());
            const Option chosen = ch->options.back();
            const auto& events = g->answer(chosen);
            // Every other answer's list is copied before anything reads it.
            std::optional<EventList> copy;
            if (n % 2 == 0) copy = events;
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.front().type, GameEvent::CARD_PLAYED);
            EXPECT_EQ(events.front().seat, ch->seat);
            EXPECT_EQ(events.front().card.get(), chosen.card_address());
            trick.push_back(chosen.card_address());
            std::vector<std::string> told;
            for (size_t i = 0; i < events.size(); ++i) {
                const GameEvent& e = events[i];
                told.push_back(describe(e));
                if (e.type != GameEvent::TRICK_WON) continue;
                // The trick is already filed when its event is read, so it is the last one in the
                // state. The winner worked out from it has to match the event's card and seat.
                const std::vector<Play>& taken = g->state.tricks.back();
                ASSERT_EQ(e.plays.size(), trick.size());
                for (size_t k = 0; k < trick.size(); ++k) {
                    EXPECT_EQ(e.plays[k].card.get(), trick[k]);
                    EXPECT_EQ(e.plays[k].card, taken[k].card);
                }
                EXPECT_EQ(e.card, g->winning_play(taken).card);
                EXPECT_EQ(e.seat, g->winning_play(taken).seat);
                // The per-trick move follows its trick directly and is made for the seat that won
                // it.
                ASSERT_LT(i + 1, events.size());
                EXPECT_EQ(events[i + 1].type, GameEvent::PIECE_MOVED);
                EXPECT_EQ(events[i + 1].seat, e.seat);
                trick.clear();
            }
            kept.emplace_back(copy ? *copy : events, told);
            log.insert(log.end(), told.begin(), told.end());
        }
        EXPECT_TRUE(trick.empty());
        // The next hand is played with the first options instead of the last, so the game moves
        // well away from the state in which the copies were taken.
        g->start_hand();
        while (!g->is_hand_over()) g->answer(g->pending_choice()->options.front());
        for (const auto& [copy, told] : kept) {
            std::vector<std::string> now;
            for (const auto& e : copy) now.push_back(describe(e));
            EXPECT_EQ(now, told);
        }
        logs.push_back(log);
    }
    EXPECT_EQ(logs[0], logs[1]);
}

TEST(Tricks, AnUndecidedTrickGoesToNobodyAndItsLeaderLeadsAgain) {
    auto picked = std::make_shared<CardsBlock>();
    // The A♠ is the one card these rules speak about and nobody holds it, so nothing decides
    // between the 5♥ and the 7♣. The trick is discarded, and seat 0 keeps the lead.
    picked->set_cards({"A♠"});
    auto g = game_on(rules_of({block("DealBlock", {{"hand_size", 2}}), picked}));
    g->start_hand();
    g->hand_of(0) = {c(Card::HEARTS, 5), c(Card::HEARTS, 6)};
    g->hand_of(1) = {c(Card::CLUBS, 7), c(Card::CLUBS, 8)};
    g->answer(option_named(*g, "5♥"));
    auto events = g->answer(option_named(*g, "7♣"));
    ASSERT_EQ(types(events), (std::vector<std::string>{"card_played", "trick_discarded"}));
    EXPECT_EQ(g->state.leader, 0);
    EXPECT_EQ(g->whose_turn(), 0);
    EXPECT_EQ(g->tricks_won(0) + g->tricks_won(1), 0);
}

namespace {
// A two-seat hand of two tricks that ends one trick each.
std::unique_ptr<TrickGame> tied_hand(std::shared_ptr<Ruleset> rules, bool asks, bool counts) {
    // Stops one card short of the end: the A♠ beats the K♠ for seat 0, which then leads the 2♥.
    // The A♥ left with seat 1 will make it one trick each, so the caller plays it and sees the tie
    // arise in that answer.
    auto g = game_on(std::move(rules));
    g->asks_creator = asks;
    g->counts_gaps = counts;
    g->start_hand();
    g->hand_of(0) = {c(Card::SPADES, 14), c(Card::HEARTS, 2)};
    g->hand_of(1) = {c(Card::SPADES, 13), c(Card::HEARTS, 14)};
    g->answer(option_named(*g, "A♠"));
    g->answer(option_named(*g, "K♠"));
    g->answer(option_named(*g, "2♥"));
    return g;
}
}  // namespace

TEST(Scoring, TiesForAHand) {
    // Makes the rules anew for each part, because a rule the designer chooses is added to the
    // ruleset in use and would settle the later ties.
    auto base = [] { return rules_of({block("DealBlock", {{"hand_size", 2}}), block("HighLowBlock")}); };
    auto g = tied_hand(base(), false, false);
    auto events = g->answer(option_named(*g, "A♥"));
    // Without a rule for ties nobody wins the hand, and no win is counted for either seat.
    EXPECT_EQ(events.back().winner, -1);
    EXPECT_TRUE(g->hand_winners().empty());
    EXPECT_EQ(g->hands_won(0) + g->hands_won(1), 0);

    auto all = base();
    add(*all, block("TiesBlock", {{"result", int(TIES_ALL)}}));
    g = tied_hand(all, false, false);
    events = g->answer(option_named(*g, "A♥"));
    // Both seats win here, yet the event has room for one winner and stays at -1. hand_winners()
    // is what tells this apart from a hand nobody won.
    EXPECT_EQ(events.back().winner, -1);
    EXPECT_EQ(g->hand_winners(), (std::vector<int>{0, 1}));
    EXPECT_EQ(g->hands_won(0), 1);
    EXPECT_EQ(g->hands_won(1), 1);

    g = tied_hand(base(), true, false);
    events = g->answer(option_named(*g, "A♥"));
    // There is no hand_over yet: the hand waits for the designer's rule.
    EXPECT_EQ(types(events), (std::vector<std::string>{"card_played", "trick_won"}));
    const RuleGap& gap = g->rule_gap();
    ASSERT_EQ(gap.kind, "tie");
    EXPECT_FALSE(gap.for_game);
    EXPECT_EQ(gap.seats, (std::vector<int>{0, 1}));
    // The score at which the seats are tied: one trick each.
    EXPECT_EQ(gap.score, 1);
    ASSERT_EQ(gap.answers.size(), 2u);
    EXPECT_EQ(gap.answers[0]->get_int("result"), TIES_NOBODY);
    EXPECT_EQ(gap.answers[1]->get_int("result"), TIES_ALL);
    // The new rule is applied at once, and the hand_over that was held back follows in the same
    // answer.
    events = g->answer(gap.answers[1]);
    EXPECT_EQ(types(events), (std::vector<std::string>{"rule_learned", "hand_over"}));
    EXPECT_EQ(g->hand_winners().size(), 2u);

    // A counting game doesn't wait: the tie is tallied as a gap and the hand ends.
    g = tied_hand(base(), false, true);
    g->answer(option_named(*g, "A♥"));
    EXPECT_EQ(g->gaps_seen["tie"], 1);
    EXPECT_TRUE(g->is_hand_over());
}

TEST(Scoring, ATieForTheGameCanBePlayedOn) {
    auto rules = rules_of({block("DealBlock", {{"hand_size", 2}}), block("HighLowBlock"),
                           block("GameEndBlock", {{"target", 1}})});
    // One trick each brings both seats to the target of 1, so this tie is for the game. That adds
    // a third answer, playing on, which is offered first.
    auto g = tied_hand(rules, true, false);
    g->answer(option_named(*g, "A♥"));
    const RuleGap& gap = g->rule_gap();
    ASSERT_EQ(gap.kind, "tie");
    EXPECT_TRUE(gap.for_game);
    ASSERT_EQ(gap.answers.size(), 3u);
    EXPECT_EQ(gap.answers[0]->get_int("result"), TIES_PLAY_ON);
    EXPECT_EQ(gap.answers[0]->get_int("most_replays"), DEFAULT_REPLAYS);
    // The hand ends but the game doesn't, and the seats keep the totals they tied with.
    auto events = g->answer(gap.answers[0]);
    ASSERT_EQ(types(events), (std::vector<std::string>{"rule_learned", "hand_over"}));
    EXPECT_FALSE(events.back().game_over);
    EXPECT_FALSE(g->is_game_over());
    EXPECT_EQ(g->total(0), 1);
    // Called without true, so the hand belongs to the same game and counts as its first replay.
    g->start_hand();
    EXPECT_EQ(g->tie_replays(), 1);
    EXPECT_EQ(g->total(0), 1);  // totals carry over into the replay
    EXPECT_EQ(g->rules->scoring.back()->status(*g), "(now: replay 1 of 4)");
}

TEST(Scoring, PartnersAndTheirShare) {
    auto rules = rules_of({block("PlayersBlock", {{"players", 4}}), block("DealBlock", {{"hand_size", 1}}),
                           fixed(ASK_PARTNERS, PARTNERS_ACROSS), block("HighLowBlock")});
    auto g = game_on(rules);
    g->start_hand();
    Rng dice(3);
    std::vector<GameEvent> last;
    while (!g->is_hand_over()) last = g->answer(BalanceTest::random_answer(*g->pending_choice(), dice));
    // hand_over comes last and trick_won just before it; the seat of that event took the hand's
    // single trick.
    int taker = last[last.size() - 2].seat;
    EXPECT_EQ(g->team_of(0), g->team_of(2));
    EXPECT_NE(g->team_of(0), g->team_of(1));
    // Partners sit across, 0 with 2 and 1 with 3, so taker % 2 is the lower seat of the pair: a
    // trick for seat 3 gives winner 1 and the winners 1 and 3.
    EXPECT_EQ(g->hand_winner(), taker % 2);  // the team's lowest seat
    EXPECT_EQ(g->hand_winners(), (std::vector<int>{taker % 2, taker % 2 + 2}));
    // The higher seat of the pair has the team's score too, whichever of the two took the trick.
    EXPECT_EQ(g->hand_score(taker % 2 + 2), 1);
}

TEST(Scoring, SweepWithTheSweepersChoice) {
    auto sweep = make<SweepLike>();
    // This payout leaves the decision to the seat that swept, so the hand stops for one more
    // question before hand_over is sent.
    sweep->payout = PAYOUT_THEY_CHOOSE;
    auto g = game_on(rules_of({block("DealBlock", {{"hand_size", 1}}), block("HighLowBlock"), sweep}));
    g->start_hand();
    g->hand_of(0) = {c(Card::SPADES, 3)};
    g->hand_of(1) = {c(Card::SPADES, 9)};
    g->answer(option_named(*g, "3♠"));
    auto events = g->answer(option_named(*g, "9♠"));
    EXPECT_EQ(types(events), (std::vector<std::string>{"card_played", "trick_won"}));
    auto ch = g->pending_choice();
    ASSERT_EQ(ch->kind, "sweep_payout");
    EXPECT_EQ(ch->seat, 1);
    // Seat 1 took the only trick and chooses to lose its worth of 1. It ends at -1, which leaves
    // the hand to seat 0.
    events = g->answer(PAYOUT_THEY_LOSE);
    ASSERT_EQ(types(events), std::vector<std::string>{"hand_over"});
    EXPECT_TRUE(events[0].sweep.present);
    EXPECT_EQ(events[0].sweep.payout, PAYOUT_THEY_LOSE);
    EXPECT_EQ(events[0].sweep.amount, 1);
    EXPECT_EQ(g->hand_score(1), -1);
    EXPECT_EQ(g->total(1), -1);
    EXPECT_EQ(g->hand_winner(), 0);
}

TEST(Scoring, FewestPointsGameToAHundred) {
    auto rules = rules_of({block("PlayersBlock", {{"players", 3}}), block("DealBlock", {{"hand_size", 10}}),
                           block("HighLowBlock"), block("PointsBlock", {{"points", 3}}),
                           block("GoalBlock", {{"goal", int(Ruleset::FEWEST_POINTS)}}),
                           block("GameEndBlock", {{"target", 100}})});
    ASSERT_TRUE(rules->problems().empty());
    auto g = game_on(rules);
    Rng dice(8);
    // Random play gives no fixed length; 60 hands are the limit, after which the failure at the
    // end is reported.
    for (int hand = 0; hand < 60; ++hand) {
        g->start_hand();
        while (!g->is_hand_over()) g->answer(BalanceTest::random_answer(*g->pending_choice(), dice));
        int top = std::max({g->total(0), g->total(1), g->total(2)});
        // The game has to end with the first hand that brings a seat to 100, so while it runs the
        // top total must stay below that.
        if (!g->is_game_over()) {
            EXPECT_LT(top, 100);
            continue;
        }
        EXPECT_GE(top, 100);
        int low = std::min({g->total(0), g->total(1), g->total(2)});
        // Reaching 100 ends the game but doesn't win it. The lowest total wins, and seats that
        // share it each get a game won.
        for (int s : g->game_winners()) EXPECT_EQ(g->total(s), low);
        EXPECT_EQ(g->games_won(0) + g->games_won(1) + g->games_won(2), int(g->game_winners().size()));
        // Cards worth points that a seat gave to the others.
        int given = 0;
        for (int s = 0; s < 3; ++s) given += int(g->given_away(s).size());
        EXPECT_GT(given, 0);
        // After a finished game a plain start_hand() opens a new one by itself, which the totals
        // back at 0 show.
        g->start_hand();
        EXPECT_EQ(g->total(0) + g->total(1) + g->total(2), 0);  // a new game
        return;
    }
    ADD_FAILURE() << "the game never ended";
}

TEST(Scoring, GivenAwayOnlyCountsInFewestPointsGames) {
    // Without the goal of fewest points, the 2♠ that seat 0 loses to the A♠ isn't listed as given
    // away.
    auto most = rules_of({block("DealBlock", {{"hand_size", 1}}), block("HighLowBlock"), block("PointsBlock")});
    auto g = game_on(most);
    g->start_hand();
    g->hand_of(0) = {c(Card::SPADES, 2)};
    g->hand_of(1) = {c(Card::SPADES, 14)};
    g->answer(option_named(*g, "2♠"));
    g->answer(option_named(*g, "A♠"));
    EXPECT_TRUE(g->given_away(0).empty());

    // A copy, so the goal is added without touching the rules of the first game.
    auto fewest = most->copy();
    add(*fewest, block("GoalBlock", {{"goal", int(Ruleset::FEWEST_POINTS)}}));
    g = game_on(fewest);
    g->start_hand();
    g->hand_of(0) = {c(Card::SPADES, 2)};
    g->hand_of(1) = {c(Card::SPADES, 14)};
    g->answer(option_named(*g, "2♠"));
    g->answer(option_named(*g, "A♠"));
    // The same two cards now count: the 2♠ went from seat 0 to seat 1, while seat 1 won its own
    // ace back and gave nothing.
    ASSERT_EQ(g->given_away(0).size(), 1u);
    EXPECT_EQ(g->given_away(0)[0]->text(), "2♠");
    EXPECT_TRUE(g->given_away(1).empty());
    // Both cards of the trick are worth a point, so seat 1 has 2 and loses the hand to seat 0, as
    // fewest points win.
    EXPECT_EQ(g->hand_points(1), 2);
    EXPECT_EQ(g->hand_winner(), 0);
}
