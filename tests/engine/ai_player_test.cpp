#include "engine/ai_player.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ai_families.h"
#include "base/rng.h"
#include "engine/game_state.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

using namespace velloran;
using namespace velloran::ai_testing;

namespace {

constexpr int C = Card::CLUBS, D = Card::DIAMONDS, H = Card::HEARTS, S = Card::SPADES;

CardPtr card(int rank, int suit) { return Card::make(suit, rank); }

std::string texts(const CardList& cards) {
    std::vector<std::string> out;
    for (const auto& c : cards) out.push_back(c->text());
    return text::join(out, " ");
}

// A game dealt and waiting at its first decision, whose hands and trick the
// test then sets as it likes.
struct Table {
    std::shared_ptr<Ruleset> rules;
    std::unique_ptr<TrickGame> game;

    explicit Table(FamilyBuilder builder) : Table(builder.done()) {}
    explicit Table(const Family& f) : rules(f.rules) {
        if (!rules) {
            ADD_FAILURE() << "not built: " << f.missing;
            rules = std::make_shared<Ruleset>();
        }
        EXPECT_EQ(text::join(rules->problems(), " | "), "");
        game = std::make_unique<TrickGame>(rules);
        game->state.rng.set_seed(1);
        game->start_hand();
    }
    Table& hand(int seat, CardList cards) {
        game->hand_of(seat) = std::move(cards);
        return *this;
    }
    Table& played(int seat, CardPtr c) {
        game->state.plays.push_back(Play{seat, c, true});
        game->state.zone(TrickGame::PLAYED).push_back(c);
        return *this;
    }
    TrickGame& g() { return *game; }
};

FamilyBuilder plain_game(int players, int goal, int trump_suit = -1, bool partners = false) {
    FamilyBuilder f("test");
    f.add("PlayersBlock", {{"players", players}});
    if (partners) f.add("PartnersBlock");
    f.add("DealBlock", {{"hand_size", 5}});
    if (trump_suit >= 0) f.add("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", trump_suit}});
    f.add("FollowSuitBlock");
    if (trump_suit >= 0) f.add("TrumpBeatsBlock");
    f.add("HighLowBlock");
    f.add("GoalBlock", {{"goal", goal}});
    return f;
}

FamilyBuilder points_game(int players) {
    FamilyBuilder f = plain_game(players, Ruleset::FEWEST_POINTS);
    BlockPtr hearts = f.add("PointsBlock", {{"points", 1}});
    f.hang(hearts, "SuitFilter", {{"suit", H}});
    BlockPtr queen = f.add("PointsBlock", {{"points", 13}});
    f.hang(queen, "CardsFilter", {{"cards", names({"Q♠"})}});
    f.add("GameEndBlock", {{"target", 26}});
    return f;
}


// Three seats each placing a bet card, which its zone scoring block reads (returned in `scoring`).
FamilyBuilder bets_game(BlockPtr* scoring = nullptr) {
    FamilyBuilder f("bets");
    f.add("PlayersBlock", {{"players", 3}});
    f.add("DealBlock", {{"hand_size", 5}});
    f.add("ZoneBlock", {{"zone", int(ZONE_BET)}});
    f.add("PlaceBlock", {{"count", 1}, {"zone", int(ZONE_BET)}});
    f.add("FollowSuitBlock");
    f.add("HighLowBlock");
    f.add("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
    f.add("TrickPointsBlock", {{"points", 1}});
    BlockPtr bets = f.add("ZoneScoringBlock", {{"zone", int(ZONE_BET)}, {"effect", 0}});
    if (scoring) *scoring = bets;
    return f;
}

}  // namespace

// ---- Playing a card.

TEST(AIPlayerCards, LeadsByDanger) {
    // Wanting tricks, the Ace nobody can beat goes first; avoiding them, the
    // card most others beat.
    Table most(plain_game(2, Ruleset::MOST_TRICKS));
    most.hand(0, {card(14, S), card(7, H)});
    EXPECT_EQ(AIPlayer::choose_card(most.g(), 0)->text(), "A♠");

    Table fewest(plain_game(2, Ruleset::FEWEST_TRICKS));
    fewest.hand(0, {card(14, S), card(7, H)});
    EXPECT_EQ(AIPlayer::choose_card(fewest.g(), 0)->text(), "7♥");

    // Cards already played count as seen: with the A♥ and K♥ out, the Q♥ is safe too,
    // and the weaker of two safe cards leads.
    Table seen(plain_game(2, Ruleset::MOST_TRICKS));
    seen.hand(0, {card(14, S), card(12, H)});
    seen.g().state.zone(TrickGame::PLAYED) = {card(14, H), card(13, H)};
    EXPECT_EQ(AIPlayer::choose_card(seen.g(), 0)->text(), "Q♥");
}

TEST(AIPlayerCards, ChoosesAlikeWhetherTheMemoHoldsTheAnswersOrNot) {
    // A fresh game asks the engine; a game whose card memo already holds every
    // answer between the deck's cards reads them straight. Both pick the same card:
    // the fewest (or most) unseen cards of the suit that beat it, ties to the weaker.
    struct Case {
        int goal;
        CardList hand, seen, trick;  // `seen`: played earlier; `trick`: seat 1's card led now
        const char* expected;
    };
    const int most = Ruleset::MOST_TRICKS, fewest = Ruleset::FEWEST_TRICKS;
    std::vector<Case> cases = {
        {most, {card(14, S), card(7, H)}, {}, {}, "A♠"},
        {most, {card(13, S), card(12, H), card(9, C)}, {card(14, H), card(13, H)}, {}, "Q♥"},
        {most, {card(10, D), card(11, C), card(9, S)}, {card(14, C), card(13, C), card(12, C)}, {}, "J♣"},
        // Two safe cards, in either order: the weaker leads.
        {most, {card(11, C), card(12, H)}, {card(14, C), card(13, C), card(12, C), card(14, H), card(13, H)}, {}, "J♣"},
        {most, {card(12, H), card(11, C)}, {card(14, C), card(13, C), card(12, C), card(14, H), card(13, H)}, {}, "J♣"},
        // The first card safe, a later one not: the first stays.
        {most, {card(14, D), card(2, D), card(5, S)}, {}, {}, "A♦"},
        {fewest, {card(14, S), card(7, H)}, {}, {}, "7♥"},
        {fewest, {card(2, C), card(3, H)}, {card(14, C)}, {}, "2♣"},
        {fewest, {card(3, H), card(2, C)}, {card(14, C)}, {}, "2♣"},
        // Following: the weakest card that wins, or the strongest that loses.
        {most, {card(13, H), card(11, H), card(2, H)}, {}, {card(10, H)}, "J♥"},
        {fewest, {card(13, H), card(9, H), card(2, H)}, {}, {card(10, H)}, "9♥"},
    };
    for (const auto& c : cases) {
        for (bool warm : {false, true}) {
            Table t(plain_game(2, c.goal));
            int seat = c.trick.empty() ? 0 : 1;
            t.hand(seat, c.hand);
            t.g().state.zone(TrickGame::PLAYED) = c.seen;
            for (const CardPtr& led : c.trick) t.played(0, led);
            if (warm)
                for (int s : {C, D, H, S})
                    for (int r = 2; r <= 14; ++r)
                        for (int s2 : {C, D, H, S})
                            for (int r2 = 2; r2 <= 14; ++r2) t.g().beats(*card(r, s), *card(r2, s2));
            CardPtr chosen = AIPlayer::choose_card(t.g(), seat);
            ASSERT_TRUE(chosen) << texts(c.hand);
            EXPECT_EQ(chosen->text(), c.expected) << texts(c.hand) << (warm ? " (memo warm)" : " (memo cold)");
        }
    }
}

TEST(AIPlayerCards, PlaysUnderATeammateWhoHoldsTheTrick) {
    struct Case {
        CardList hand;
        const char* expected;
    };
    // Seat 0 led the K♠ and holds the trick; seat 2 is its partner; hearts are trump.
    std::vector<Case> cases = {
        {{card(14, S), card(3, S), card(5, H)}, "3♠"},             // under the King, though it holds the Ace
        {{card(2, H), card(4, D), card(14, D)}, "4♦"},             // void: the weakest card that is not trump
        {{card(2, H), card(3, H)}, "2♥"},                          // only trumps: the weakest of them
    };
    for (const auto& c : cases) {
        Table t(plain_game(4, Ruleset::MOST_TRICKS, H, true));
        t.played(0, card(13, S)).played(1, card(2, S)).hand(2, c.hand);
        EXPECT_EQ(AIPlayer::choose_card(t.g(), 2)->text(), c.expected) << texts(c.hand);
    }
    // An opponent holds the trick: the weakest card that beats it.
    Table t(plain_game(4, Ruleset::MOST_TRICKS, H, true));
    t.played(0, card(13, S)).hand(1, {card(14, S), card(3, S)});
    EXPECT_EQ(AIPlayer::choose_card(t.g(), 1)->text(), "A♠");
}

TEST(AIPlayerCards, DodgingPointsWinsCheaplyAndDumpsDearly) {
    Table must_win(points_game(4));
    must_win.played(0, card(10, S)).hand(1, {card(12, S), card(13, S), card(14, S)});
    EXPECT_EQ(AIPlayer::choose_card(must_win.g(), 1)->text(), "A♠");  // fewest points, ties to the strongest

    Table can_lose(points_game(4));
    can_lose.played(0, card(13, S)).hand(1, {card(2, S), card(12, S), card(14, S)});
    EXPECT_EQ(AIPlayer::choose_card(can_lose.g(), 1)->text(), "Q♠");

    // Leading, only the cards worth the fewest points are considered.
    Table lead(points_game(4));
    lead.hand(0, {card(2, H), card(12, S), card(9, C)});
    EXPECT_EQ(AIPlayer::choose_card(lead.g(), 0)->text(), "9♣");
}

TEST(AIPlayerTurn, PlacementsFollowTheReinforcingZone) {
    auto zones = [](bool reinforced) {
        FamilyBuilder f("zones");
        f.add("DealBlock", {{"hand_size", 5}});
        f.add("ZoneBlock", {{"zone", int(ZONE_RESERVE)}});
        f.add("ZoneBlock", {{"zone", int(ZONE_REINFORCE)}});
        f.add("PlaceInsteadBlock", {{"zone", int(ZONE_RESERVE)}, {"times", 1}});
        f.add("PlaceInsteadBlock", {{"zone", int(ZONE_REINFORCE)}, {"times", 1}});
        f.add("FollowSuitBlock");
        BlockPtr high = f.add("HighLowBlock");
        if (reinforced) f.hang(high, "ReinforceChange", {{"zone", int(ZONE_REINFORCE)}});
        f.add("GoalBlock");
        return f;
    };
    {
        // A card that wins the trick is played even when putting one away is offered.
        Table t(zones(true));
        t.played(0, card(13, S)).hand(1, {card(14, S), card(2, C), card(3, C), card(5, D)});
        Option o = AIPlayer::choose_turn(t.g(), 1, t.g().turn_options(1));
        ASSERT_TRUE(o.is_card());
        EXPECT_EQ(o.card()->text(), "A♠");
    }
    {
        // One that can't wins sits out with the low card of its longest suit.
        Table t(zones(true));
        t.played(0, card(13, S)).hand(1, {card(12, S), card(3, C), card(2, C), card(5, D)});
        Option o = AIPlayer::choose_turn(t.g(), 1, t.g().turn_options(1));
        ASSERT_TRUE(o.is_placement());
        EXPECT_EQ(o.placement()->card->text(), "2♣");
        EXPECT_EQ(o.placement()->zone, "reinforce/1");
    }
    {
        // Without a reinforcing zone nothing is worth putting away.
        Table t(zones(false));
        t.played(0, card(13, S)).hand(1, {card(12, S), card(3, C), card(2, C)});
        Option o = AIPlayer::choose_turn(t.g(), 1, t.g().turn_options(1));
        ASSERT_TRUE(o.is_card());
        EXPECT_EQ(o.card()->text(), "Q♠");
    }
    for (bool reinforced : {true, false}) {
        // Only placements offered: the reinforcing one, else the first.
        Table t(zones(reinforced));
        auto& playing = t.rules->playing;
        const RuleBlock* reserve = nullptr;
        const RuleBlock* reinforce = nullptr;
        for (const auto& b : playing) {
            if (b->class_name() != "PlaceInsteadBlock") continue;
            (b->get_int("zone") == ZONE_RESERVE ? reserve : reinforce) = b.get();
        }
        auto p1 = std::make_shared<Placement>(Placement{card(5, D), "reserve/1", reserve});
        auto p2 = std::make_shared<Placement>(Placement{card(3, C), "reinforce/1", reinforce});
        std::vector<Option> options{PlacementPtr(p1), PlacementPtr(p2)};
        Option o = AIPlayer::choose_turn(t.g(), 1, options);
        EXPECT_EQ(o, options[reinforced ? 1 : 0]);
    }
}

// ---- The other choices.

TEST(AIPlayerChoices, PassingWhenDodgingPointsSendsTheDangerousCards) {
    Table t(points_game(4));
    t.hand(0, {card(12, S), card(14, S), card(5, C)});
    EXPECT_EQ(texts(AIPlayer::choose_pass(t.g(), 0, 1)), "Q♠");
    // Without the Q♠ in hand, the A♠ and K♠ above it carry the extra weight.
    t.hand(0, {card(14, S), card(13, S), card(14, C), card(2, D)});
    EXPECT_EQ(texts(AIPlayer::choose_pass(t.g(), 0, 2)), "A♠ K♠");

    Table most(plain_game(2, Ruleset::MOST_TRICKS));
    most.hand(0, {card(14, S), card(2, C), card(9, D), card(3, H)});
    EXPECT_EQ(texts(AIPlayer::choose_pass(most.g(), 0, 2)), "2♣ 3♥");
    Table fewest(plain_game(2, Ruleset::FEWEST_TRICKS));
    fewest.hand(0, {card(14, S), card(2, C), card(9, D), card(3, H)});
    EXPECT_EQ(texts(AIPlayer::choose_pass(fewest.g(), 0, 2)), "A♠ 9♦");
}

TEST(AIPlayerChoices, PredictsTheRoundedExpectation) {
    // Two seats, ranks to 14: each Ace 1.2 tricks, a 7 0.15, a 6 about 0.09.
    Table t(plain_game(2, Ruleset::MOST_TRICKS));
    std::vector<Option> wide{0, 1, 2, 3, 4}, narrow{0, 1, 2};
    t.hand(0, {card(14, S), card(14, H), card(7, C)});
    EXPECT_EQ(AIPlayer::choose_prediction(t.g(), 0, wide), 3);
    EXPECT_EQ(AIPlayer::choose_prediction(t.g(), 0, narrow), 2);
    t.hand(0, {card(14, S), card(14, H), card(6, C)});
    EXPECT_EQ(AIPlayer::choose_prediction(t.g(), 0, wide), 2);
    EXPECT_NEAR(AIPlayer::take_chance(14, 14, 6), 1.2, 1e-12);
}

TEST(AIPlayerChoices, OrdersTrumpByItsValue) {
    FamilyBuilder f("order up");
    f.add("DeckBlock", {{"lowest_rank", 9}});
    f.add("PlayersBlock", {{"players", 4}});
    f.add("PartnersBlock");
    f.add("DealBlock", {{"hand_size", 5}});
    f.add("TrumpBlock", {{"mode", int(Ruleset::ORDER_UP)}});
    f.add("FollowSuitBlock");
    f.add("TrumpBeatsBlock");
    f.add("HighLowBlock");
    Table t(f);
    ASSERT_EQ(t.g().state.phase, "choose_trump");
    ASSERT_EQ(t.g().dealer(), 0);
    t.g().state.zone(TrickGame::TURNED_UP) = {card(13, H)};
    std::vector<Option> first{-1, H};

    // Off the dealer's team: J♥ 3.5 + A♥ 2.25 + A♣ 0.7 = 6.45.
    t.hand(1, {card(11, H), card(14, H), card(14, C), card(9, S), card(10, D)});
    EXPECT_EQ(AIPlayer::choose_trump_order(t.g(), 1, first), H);
    // The dealer's partner: J♦ 3.0 + 9♥ 1.5 + half the K♥ 1.05 = 5.55; the other team's 4.5 passes.
    CardList partner{card(11, D), card(9, H), card(10, C), card(12, C), card(13, S)};
    t.hand(2, partner);
    EXPECT_EQ(AIPlayer::choose_trump_order(t.g(), 2, first), H);
    t.hand(3, partner);
    EXPECT_EQ(AIPlayer::choose_trump_order(t.g(), 3, first), -1);
    EXPECT_NEAR(AIPlayer::trump_value(*card(14, H), H), 2.25, 1e-12);
    EXPECT_NEAR(AIPlayer::trump_value(*card(2, H), H), 0.45, 1e-12);

    // The dealer who may not pass names a suit with nothing to show for it.
    t.hand(0, {card(9, H), card(10, H), card(12, H), card(13, H)});
    EXPECT_EQ(AIPlayer::choose_trump_order(t.g(), 0, {C, D, S}), C);
    // Second circuit with a pass allowed: the best suit only from 5.5 up.
    t.hand(1, {card(11, S), card(11, C), card(14, S), card(9, D), card(10, D)});
    EXPECT_EQ(AIPlayer::choose_trump_order(t.g(), 1, {-1, C, D, S}), S);  // 3.5 + 3.0 + 2.25
    t.hand(1, {card(11, S), card(9, D), card(10, D), card(12, D), card(13, C)});
    EXPECT_EQ(AIPlayer::choose_trump_order(t.g(), 1, {-1, C, D, S}), -1);
}

TEST(AIPlayerChoices, DiscardsLowCardsThatAreNotTrump) {
    Table t(plain_game(4, Ruleset::MOST_TRICKS, H));
    ASSERT_EQ(t.g().state.trump_suit, H);
    t.hand(0, {card(14, H), card(9, S), card(13, C), card(2, H), card(12, S)});
    EXPECT_EQ(texts(AIPlayer::choose_discard(t.g(), 0, 1)), "9♠");
    EXPECT_EQ(texts(AIPlayer::choose_discard(t.g(), 0, 4)), "9♠ Q♠ K♣ 2♥");
}

TEST(AIPlayerChoices, SweepPayoutWeighsTheGameEnd) {
    struct Case {
        std::vector<int> totals;
        int expected;
    };
    // Seat 0 swept the 13 hearts (13 points); fewest points win; the game ends at 26.
    std::vector<Case> cases = {
        {{10, 5, 12, 20}, PAYOUT_OTHERS_GET},  // it ends the game ahead: +1000
        {{20, 5, 12, 15}, PAYOUT_THEY_LOSE},   // giving the others 13 ends it behind: -1000
    };
    for (const auto& c : cases) {
        Table t(points_game(4));
        CardList hearts;
        for (int r = 2; r <= 14; ++r) hearts.push_back(card(r, H));
        t.g().state.zone("won/0") = hearts;
        for (int s = 0; s < 4; ++s) t.g().state.set_count("total/" + std::to_string(s), c.totals[size_t(s)]);
        ASSERT_EQ(t.g().taken_score(0), 13);
        EXPECT_EQ(AIPlayer::choose_payout(t.g(), 0, {int(PAYOUT_OTHERS_GET), int(PAYOUT_THEY_LOSE)}), c.expected);
    }
}

TEST(AIPlayerChoices, SetsAsideAndPlaces) {
    {
        // Number cards: most of a rank first, then nearest the middle of 1 to 10.
        FamilyBuilder f("numbers");
        f.add("NumberDeckBlock", {{"highest", 10}, {"copies", 4}});
        f.add("PlayersBlock", {{"players", 3}});
        f.add("DealBlock", {{"hand_size", 9}});
        f.add("SetAsideBlock", {{"count", 2}});
        f.add("FollowSuitBlock");
        f.add("HighLowBlock");
        Table t(f);
        CardList hand;
        for (int r : {1, 5, 2, 9, 6, 2, 5, 2}) hand.push_back(card(r, Card::NO_SUIT));
        t.hand(0, hand);
        EXPECT_EQ(texts(AIPlayer::choose_set_aside(t.g(), 0, 6)), "2 2 2 5 5 6");
    }
    {
        // A bet: the card whose rank is closest to what the rest of the hand should take.
        FamilyBuilder f = bets_game();
        Table t(f);
        t.hand(0, {card(14, S), card(13, S), card(5, D), card(3, C), card(2, H)});
        EXPECT_EQ(texts(AIPlayer::choose_place(t.g(), 0, 2, "bet/0")), "2♥ 3♣");
        // With the 2♥ bet, the seat aims at two tricks and has none yet.
        t.g().state.zone("bet/0") = {card(2, H)};
        EXPECT_EQ(AIPlayer::target_of(t.g(), 0), 2);
        EXPECT_TRUE(AIPlayer::wants_tricks(t.g(), 0));
        t.g().state.set_count("tricks/0", 2);
        EXPECT_FALSE(AIPlayer::wants_tricks(t.g(), 0));
    }
}

TEST(AIPlayerChoices, ABetCardIsTheTargetInLaterHandsAsInTheFirst) {
    // Later hands read the rules' scoring blocks as the engine keeps them for
    // the hand; a setting changed between hands must still be seen.
    BlockPtr bets;
    FamilyBuilder f = bets_game(&bets);
    f.add("GameEndBlock", {{"target", 100}});
    Table t(f);
    Rng dice(5);
    for (int hand = 0; hand < 3; ++hand) {
        if (hand > 0) t.g().start_hand();
        ASSERT_EQ(hand > 0, t.g().zone_scoring_known() != nullptr) << "hand " << hand;
        bool bet_on = hand != 1;
        bets->set("effect", bet_on ? 0 : 1);
        // Once the bets are placed, a seat's bet card is its target.
        int guard = 0;
        while (!t.g().is_hand_over() && ++guard < 200) {
            std::optional<Choice> c = t.g().pending_choice();
            ASSERT_TRUE(c.has_value());
            if (c->kind == ChoiceKind::PLAY_CARD) {
                for (int s = 0; s < 3; ++s) {
                    const CardList& bet = t.g().state.zone_or_empty(zone_key(ZONE_BET, s));
                    ASSERT_EQ(bet.size(), 1u);
                    EXPECT_EQ(AIPlayer::target_of(t.g(), s), bet_on ? bet.front()->rank : -1) << "hand " << hand;
                }
            }
            ASSERT_TRUE(t.g().answer_quietly(AIPlayer::choose(t.g(), *c, &dice)));
        }
        ASSERT_TRUE(t.g().is_hand_over());
    }
}

TEST(AIPlayerChoices, UnknownKindsGetAnOption) {
    GameState::dice_for_checks.reset();
    Table t(plain_game(2, Ruleset::MOST_TRICKS));
    Choice c(Choice::CREATOR, Choice::NEW_RULE,
             {BlockCatalog::make_finished("TiesBlock"), BlockCatalog::make_finished("StuckBlock")});
    for (Rng* dice : {static_cast<Rng*>(nullptr), new Rng(3)}) {
        Answer a = AIPlayer::choose(t.g(), c, dice);
        EXPECT_TRUE(c.allows(a));
        delete dice;
    }
}

// ---- Whole games.

TEST(AIPlayerGames, EveryFamilyPlaysToTheEndWithComputersInEverySeat) {
    std::set<std::string> kinds;
    int families_played = 0;
    for (const Family& fam : families()) {
        if (!fam.rules) {
            ADD_FAILURE() << fam.name << ": " << fam.missing << " is not built";
            continue;
        }
        std::string problems = text::join(fam.rules->problems(), " | ");
        EXPECT_EQ(problems, "") << fam.name;
        if (!problems.empty()) continue;
        ++families_played;
        int seeds = fam.rules->deck_size() > 100 ? 3 : 12;
        int games_over = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            TrickGame game(fam.rules->copy());
            game.state.rng.set_seed(uint64_t(seed));
            game.counts_gaps = seed % 2 == 0;  // both with and without the card memo
            Rng dice{uint64_t(seed)};
            bool several = game.rules->plays_a_game();
            for (int hand = 0; hand < 50; ++hand) {
                game.start_hand();
                int steps = 0;
                while (!game.is_hand_over()) {
                    auto choice = game.pending_choice();
                    ASSERT_TRUE(choice) << fam.name << ": nothing pending in " << game.state.phase;
                    kinds.insert(choice->kind);
                    Answer a = AIPlayer::choose(game, *choice, &dice);
                    ASSERT_TRUE(choice->allows(a)) << fam.name << ": refused " << choice->kind;
                    // Nothing is kept between calls: the same state gives the same answer.
                    Answer again = AIPlayer::choose(game, *choice, &dice);
                    if (a.is_list) {
                        ASSERT_EQ(a.list, again.list) << fam.name << " " << choice->kind;
                    } else {
                        ASSERT_EQ(a.one, again.one) << fam.name << " " << choice->kind;
                    }
                    game.answer(a);
                    ASSERT_LT(++steps, 10000) << fam.name << ": the hand does not end";
                }
                if (!several) break;
                if (game.is_game_over()) {
                    ++games_over;
                    break;
                }
            }
        }
        if (fam.rules->plays_a_game()) {
            EXPECT_GT(games_over, 0) << fam.name;
        }
    }
    EXPECT_GE(families_played, 1);
    for (const char* k : {Choice::PLAY_CARD, Choice::PASS_CARDS, Choice::SET_ASIDE, Choice::PLACE_CARDS,
                          Choice::PREDICT, Choice::SWEEP_PAYOUT, Choice::ORDER_TRUMP, Choice::DISCARD})
        EXPECT_TRUE(kinds.count(k)) << "no game asked for " << k;
}

TEST(AIPlayerGames, AnswersTheDesignerInPlaytestMode) {
    // Two seats of the starter game tie often; the designer's choice gets one of its rules.
    int learned = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        TrickGame game(Ruleset::standard()->copy());
        game.state.rng.set_seed(uint64_t(seed));
        game.asks_creator = true;
        Rng dice{uint64_t(seed)};
        game.start_hand();
        for (int steps = 0; !game.is_hand_over() && steps < 1000; ++steps) {
            auto choice = game.pending_choice();
            ASSERT_TRUE(choice);
            Answer a = AIPlayer::choose(game, *choice, &dice);
            ASSERT_TRUE(choice->allows(a));
            for (const auto& e : game.answer(a)) learned += e.type == GameEvent::RULE_LEARNED ? 1 : 0;
        }
        EXPECT_TRUE(game.is_hand_over());
    }
    EXPECT_GT(learned, 0);
}
