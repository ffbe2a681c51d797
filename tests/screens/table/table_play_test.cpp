// Whole games at the table, the player's seat answered through its controls.
#include "screens/table/table_harness.h"

#include "engine/blocks/playing_blocks.h"
#include "engine/text_util.h"

namespace velloran::testing {
namespace {

int64_t shown_total(const std::vector<std::string>& lines) {
    int64_t sum = 0;
    for (const auto& l : lines) sum += amount_of(l);
    return sum;
}

struct WholeGame {
    const char* name;  // "" for the starter game
    TableScreen::Mode mode;
    std::vector<std::string> kinds;  // choice kinds the player must have answered
    const char* score_line;          // how the result's score lines read
};

class WholeGames : public TableTest, public ::testing::WithParamInterface<WholeGame> {};

TEST_P(WholeGames, PlayToTheEndThroughTheViewWithThePayoutsOfTheMode) {
    const WholeGame& w = GetParam();
    std::shared_ptr<Ruleset> rules = std::string(w.name).empty() ? nullptr : template_named(w.name);
    open({.rules = rules, .mode = w.mode});
    ASSERT_TRUE(play_to_the_end()) << "status: " << table->status_text();
    TrickGame& g = *table->game();
    EXPECT_TRUE(!g.rules->plays_a_game() || g.is_game_over());
    // The result shows in the middle, with its headline first.
    std::string headline = table->result_words().substr(0, table->result_words().find('\n'));
    EXPECT_TRUE(headline.find("WON") != std::string::npos || headline == "IT'S A TIE") << headline;
    EXPECT_TRUE(table->result_showing());
    for (const auto& kind : w.kinds) EXPECT_GT(answered.count(kind), 0u) << kind;
    EXPECT_TRUE(text::contains(table->result_words(), w.score_line)) << table->result_words();
    // What the feed showed is what the ledger saved.
    auto lines = money_lines();
    EXPECT_EQ(Collection::points(), shown_total(lines));
    bool tricks_row = false;
    for (const auto& l : lines) tricks_row |= l.rfind("Played ", 0) == 0;
    if (w.mode == TableScreen::PLAY) {
        EXPECT_TRUE(tricks_row);
        EXPECT_GT(Collection::points(), 0);
    } else {
        // A template is nobody's own game: a playtest of it earns nothing.
        EXPECT_TRUE(lines.empty()) << lines.front();
        EXPECT_EQ(Collection::points(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WholeGames,
    ::testing::Values(WholeGame{"", TableScreen::PLAY, {Choice::PLAY_CARD}, "\nYou "},
                      // Partners: both names of each side, the player's side first.
                      WholeGame{"Euchre", TableScreen::PLAY, {Choice::PLAY_CARD, Choice::ORDER_TRUMP}, "\nYou & Basil "},
                      // Seats of their own share one line.
                      WholeGame{"Hearts", TableScreen::PLAY, {Choice::PLAY_CARD, Choice::PASS_CARDS}, " · Basil "},
                      WholeGame{"Oh Hell", TableScreen::PLAY, {Choice::PLAY_CARD, Choice::PREDICT}, " · Cleo "},
                      WholeGame{"Hearts", TableScreen::PLAYTEST, {Choice::PLAY_CARD, Choice::PASS_CARDS}, " vs\n"}),
    [](const auto& info) {
        std::string n = std::string(info.param.name).empty() ? "Starter" : info.param.name;
        n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
        return n + (info.param.mode == TableScreen::PLAY ? "Play" : "Playtest");
    });

// What the table says the player may play into a trick, against what the
// rules ask, most of all when every card held is of the led suit (the last
// trick often): under a follow rule that is no freedom.
struct OptionsSaid {
    const char* name;
    bool follow_rule;
    const char* all_led_says;  // the words said when the whole hand is of the led suit
};

class OptionsSaidAtTheTable : public TableTest, public ::testing::WithParamInterface<OptionsSaid> {};

TEST_P(OptionsSaidAtTheTable, WhatYouMayPlayIsToldAsTheRulesHaveIt) {
    const OptionsSaid& w = GetParam();
    auto rules = template_named("Hearts");
    if (!w.follow_rule) {
        auto& playing = rules->playing;
        playing.erase(std::remove_if(playing.begin(), playing.end(),
                                     [](const BlockPtr& b) { return dynamic_cast<FollowSuitBlock*>(b.get()); }),
                      playing.end());
        ASSERT_EQ(rules->find_block<FollowSuitBlock>(), nullptr);
    }
    open({.rules = rules, .mode = TableScreen::PLAY});
    int all_led = 0, mixed = 0;
    for (double t = 0; t < 3000 && (all_led < 3 || mixed < 3); t += 1.0 / 60) {
        // Game after game (Next Hand, Play Again) until both kinds of hand were met.
        if (table->result_showing() && (action_says(0) || action_says(1)) && table->is_settled()) {
            press(table->action_button());
        } else if (table->awaits_your_card() && !table->game()->state.plays.empty()) {
            TrickGame& g = *table->game();
            const auto& plays = g.state.plays;
            int led = g.suit_of(*plays.front().card, &plays);
            bool holds_led = false, holds_other = false;
            for (const auto& c : g.hand_of(TableScreen::YOU))
                (g.suit_of(*c, &plays) == led ? holds_led : holds_other) = true;
            std::string said = table->status_text();
            SCOPED_TRACE(said);
            if (holds_led && !holds_other) {
                ++all_led;
                EXPECT_TRUE(text::contains(said, w.all_led_says));
            } else if (holds_led) {
                ++mixed;
                EXPECT_EQ(text::contains(said, "In this game, any card is allowed."), !w.follow_rule);
            }
            play_your_turn();
        } else {
            play_your_turn();
        }
        frame();
    }
    EXPECT_GE(all_led, 3) << "hands of the led suit alone met";
    EXPECT_GE(mixed, 3) << "hands of the led suit and others met";
}

INSTANTIATE_TEST_SUITE_P(Table, OptionsSaidAtTheTable,
                         ::testing::Values(OptionsSaid{"FollowRule", true, "You must follow suit: play a "},
                                           OptionsSaid{"NoFollowRule", false, "In this game, any card is allowed."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableTest, AGameOfThePlayersOwnPaysForBuildingEvenInAPlaytest) {
    auto rules = Ruleset::standard();
    rules->game_name = "My Little Game";
    open({.rules = rules, .mode = TableScreen::PLAYTEST});
    ASSERT_TRUE(play_to_the_end(3000, 1));
    auto lines = money_lines();
    EXPECT_EQ(Collection::points(), shown_total(lines));
    bool built = false;
    for (const auto& l : lines) {
        EXPECT_EQ(l.rfind("Played ", 0), std::string::npos) << "no trick money in a playtest: " << l;
        built |= l.rfind("Made your first game", 0) == 0 || l.rfind("Finished a game you made", 0) == 0;
    }
    EXPECT_GT(Collection::points(), 0);
    EXPECT_TRUE(built) << text::join(table->feed()->history_lines(), " / ");
}

TEST_F(TableTest, AHandsMoneyIsListedBiggestFirstThenItsTricksThenItsTrophiesAndRings) {
    open({.rules = Ruleset::standard(), .mode = TableScreen::PLAY});
    // Play hands until the player wins one: the first win is a trophy.
    for (int hand = 0; hand < 30 && Trophies::rung.empty(); ++hand) {
        ASSERT_TRUE(play_to_the_end());
        if (Trophies::rung.empty()) press(table->action_button());
    }
    ASSERT_FALSE(Trophies::rung.empty());
    EXPECT_EQ(Trophies::rung.back(), TableScreen::TROPHY_AFTER_JINGLE);
    // The last hand's money: from its heading on.
    auto history = table->feed()->history_lines();
    auto from = std::find(history.rbegin(), history.rend(), "Hand " + std::to_string(table->hands_dealt()));
    std::vector<std::string> hand(from.base(), history.end());
    std::vector<int64_t> amounts;
    int tricks_at = -1, trophy_at = -1;
    for (size_t i = 0; i < hand.size(); ++i) {
        if (hand[i].rfind("Played ", 0) == 0) tricks_at = int(i);
        if (hand[i].rfind("Trophy: ", 0) == 0 && trophy_at < 0) trophy_at = int(i);
        if (hand[i].rfind("Played ", 0) != 0 && amount_of(hand[i]) > 0 && hand[i].find(" +") != std::string::npos)
            amounts.push_back(amount_of(hand[i]));
    }
    ASSERT_GE(amounts.size(), 2u);  // a payout and the trophy's own at least
    EXPECT_TRUE(std::is_sorted(amounts.rbegin(), amounts.rend()));
    EXPECT_GT(tricks_at, 0);
    EXPECT_GT(trophy_at, tricks_at);
}

TEST_F(TableTest, PressesWhileTheTableIsBusyDoNothing) {
    open({.rules = template_named("Hearts"), .pause = 2.0});
    // Through the pass, up to the first computer seat's thinking pause.
    ASSERT_TRUE(run_until([&] {
        play_your_turn();
        return table->is_busy() && text::contains(table->status_text(), "is thinking");
    }));
    TrickGame& g = *table->game();
    size_t held = g.hand_of(TableScreen::YOU).size();
    size_t played = g.state.zone_or_empty(TrickGame::PLAYED).size();
    for (CardView* v : table->hand_views()) press(v);
    for (StyledButton* b : table->choice_buttons()) press(b);
    frame();
    EXPECT_EQ(g.hand_of(TableScreen::YOU).size(), held);
    EXPECT_EQ(g.state.zone_or_empty(TrickGame::PLAYED).size(), played);
    // No hand card shows as playable while busy.
    for (CardView* v : table->hand_views()) EXPECT_TRUE(v->is_disabled());
}

TEST_F(TableTest, AnUnplayableRulesetSaysWhyAndDealsNothingAgainAfterARestart) {
    auto rules = std::make_shared<Ruleset>();
    rules->game_name = "";
    open({.rules = rules, .mode = TableScreen::PLAYTEST});
    auto problems = rules->problems();
    ASSERT_FALSE(problems.empty());
    std::string said = "This ruleset can't be played yet:\n" + text::join(problems, "\n");
    EXPECT_EQ(table->status_text(), said);
    EXPECT_TRUE(table->hand_views().empty());
    EXPECT_TRUE(table->action_button()->is_disabled());
    EXPECT_EQ(table->info_card()->text(), table->game()->rules->game_name);
    table->restart_game();
    step(1);
    EXPECT_EQ(table->status_text(), said);
    EXPECT_TRUE(table->hand_views().empty());
    EXPECT_TRUE(table->is_busy());
}

}  // namespace
}  // namespace velloran::testing
