/*
 * Builds one card-game ruleset whose blocks carry exceptions, checks the sentence the trump block
 * makes of its two conditions, then plays the ruleset through play_games. The after callback reads
 * the trick_won events it is handed and checks them against the game's state. The blocks are hung
 * together before ruleset_of takes them, so conditions and filters must be added above that call.
 */
#include <gtest/gtest.h>
#include <iostream>
#include "block_games.h"
#include "engine/blocks/modifiers.h"
#include "engine/blocks/winning_blocks.h"
using namespace velloran; using namespace velloran::testing;
using Names = std::vector<std::string>;
static Names all_of_rank(const char* r) { Names n; for (const char* s : {"♣","♦","♥","♠"}) n.push_back(std::string(r)+s); return n; }
TEST(ZZScratch, Y) {
    BlockPtr special = rule("CardsBlock", {{"cards", Names{"J♣"}}, {"power", CardsBlock::TAKE}});
    BlockPtr trump_beats = rule("TrumpBeatsBlock");
    hang(*trump_beats, "CardCondition", {{"mode", CardCondition::EXCEPT}, {"role", CardCondition::BEATEN},
                                         {"cards", Names{"Q♠"}}});
    hang(*trump_beats, "TrickNumberCondition", {{"mode", TrickNumberCondition::EXCEPT}, {"which", TrickNumberCondition::FIRST}});
    BlockPtr high = rule("HighLowBlock");
    // The amount 13 lifts a 2 to 2 + 13 = 15, the strength the callback expects; the filter hung
    // on the raise keeps it to the four 2s.
    ModifierPtr raise = hang(*high, "RaiseChange", {{"amount", 13}});
    hang(*raise, "CardsFilter", {{"cards", all_of_rank("2")}});
    BlockPtr lead = rule("LeadBlock");
    hang(*lead, "PowerFilter");
    hang(*lead, "OncePlayedCondition", {{"mode", OncePlayedCondition::UNTIL}});
    auto rules = ruleset_of({rule("PlayersBlock", {{"players", 4}}), rule("DealBlock", {{"hand_size", 12}}),
                             rule("TrumpBlock", {{"mode", Ruleset::TURN_UP_CARD}}), rule("FollowSuitBlock"), lead,
                             special, trump_beats, high, rule("TrickPointsBlock"),
                             rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}), rule("GameEndBlock", {{"target", 30}})},
                            "Exceptions");
    EXPECT_EQ(trump_beats->sentence(),
              "A trump beats any card of another suit, except when the card it beats is the Q♠, and except on the "
              "first trick.");
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        for (const auto* e : events_of(events, "trick_won")) {
            // A 2 counts above the Ace of its suit.
            for (const auto& p : e->plays)
                if (p.card->rank == 2) EXPECT_EQ(g.strength_of(*p.card, &e->plays), 15);
            // The trick just won is already in state.tricks here, so a size of 1 means the opening
            // trick.
            bool first = g.state.tricks.size() == 1;
            bool jack = false;
            for (const auto& p : e->plays) jack = jack || p.card->text() == "J♣";
            // On the first trick trump gets no say: the suit led holds unless the J♣ takes it.
            if (first && !jack)
                if (g.suit_of(*e->card) != g.suit_of(*e->plays.front().card)) { std::cout << "trump " << g.state.trump_suit << " plays:"; for (auto& p : e->plays) std::cout << " " << p.card->text(); std::cout << " won by " << e->card->text() << " hand " << g.state.count("hands_this_game") << "\n"; }
        }
    };
    PlayedGames played = play_games(rules, 30, {}, after);
    // This 30 matches the count passed to play_games, not the GameEndBlock target, which has the
    // same value.
    EXPECT_EQ(played.games_over, 30);
}

