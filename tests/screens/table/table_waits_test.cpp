// The table's waits: pacing at every speed, pausing that holds them,
// restarts that abandon them and a freed table that ends them.
#include "screens/table/table_harness.h"

#include "engine/text_util.h"

namespace velloran::testing {
namespace {

size_t played(TableScreen* t) { return t->game()->state.zone_or_empty(TrickGame::PLAYED).size(); }

bool thinking(TableScreen* t) { return t->is_busy() && text::contains(t->status_text(), "is thinking"); }

}  // namespace

class TableWaits : public TableTest {
protected:
    bool until_thinking() {
        return run_until([&] {
            play_your_turn();
            return thinking(table);
        });
    }
    int sounds(const std::string& name) {
        int n = 0;
        for (const auto& r : engine->record()) n += r.sound == name;
        return n;
    }
};

struct Pacing {
    double speed;
    double base;
    double card_after;   // seconds from one card to the computer's next
    double trick_after;  // seconds from a trick's last card to its sweep
};

class TablePacing : public TableWaits, public ::testing::WithParamInterface<Pacing> {};

TEST_P(TablePacing, AComputersCardAndATricksSweepComeAfterTheirBases) {
    const Pacing& p = GetParam();
    Motion::speed = p.speed;
    open({.rules = Ruleset::standard(), .pause = p.base});
    // Up to a trick the player leads.
    ASSERT_TRUE(run_until([&] { return table->awaits_your_card() && table->game()->state.plays.empty(); }, 30));
    ASSERT_TRUE(play_your_turn());
    ASSERT_TRUE(run_until([&] { return played(table) % 2 == 1; }, 5));
    double start = tree.clock().time();
    ASSERT_TRUE(run_until([&] { return played(table) % 2 == 0; }, 10));
    EXPECT_NEAR(tree.clock().time() - start, p.card_after, 2.5 / 60);
    start = tree.clock().time();
    size_t takes = std::count(table->sounds_asked().begin(), table->sounds_asked().end(), "trick_take");
    ASSERT_TRUE(run_until([&] {
        return size_t(std::count(table->sounds_asked().begin(), table->sounds_asked().end(), "trick_take")) > takes;
    }, 10));
    EXPECT_NEAR(tree.clock().time() - start, p.trick_after, 3.5 / 60);
}

INSTANTIATE_TEST_SUITE_P(Table, TablePacing,
                         ::testing::Values(Pacing{0.8, 0.8, 1.0, 2.0}, Pacing{1.6, 0.8, 0.5, 1.0},
                                           Pacing{0.45, 0.8, 0.8 / 0.45, 1.6 / 0.45}, Pacing{1.2, 0.8, 0.8 / 1.2, 1.6 / 1.2},
                                           // A short base is never cut below itself.
                                           Pacing{1.6, 0.2, 0.2, 0.3}),
                         [](const auto& info) {
                             return "Speed" + std::to_string(int(info.param.speed * 100)) + "Base" +
                                    std::to_string(int(info.param.base * 100));
                         });

TEST_F(TableWaits, PausingTheGameHoldsAComputersPauseUntilItRunsAgain) {
    open({.rules = Ruleset::standard(), .pause = 0.8});
    ASSERT_TRUE(until_thinking());
    size_t cards = played(table);
    tree.set_paused(true);
    step(10);
    EXPECT_EQ(played(table), cards);
    EXPECT_TRUE(thinking(table));
    tree.set_paused(false);
    step(1.1);
    EXPECT_EQ(played(table) % 2, (cards + 1) % 2);
}

TEST_F(TableWaits, ARestartWhileAComputerThinksAbandonsThatTurn) {
    open({.rules = Ruleset::standard(), .pause = 2.0});
    ASSERT_TRUE(until_thinking());
    int before = table->deal_number();
    step(1.0);  // halfway through the computer's pause
    table->restart_game();
    EXPECT_EQ(table->deal_number(), before + 1);
    TrickGame& g = *table->game();
    int hand = g.rules->hand_size();
    EXPECT_EQ(g.state.count(TrickGame::HANDS_THIS_GAME), 1);
    // Well past the old pause: only the new deal's own loop has acted.
    step(6.0);
    size_t by_computer = 0;
    for (const Play& p : g.state.plays) by_computer += p.seat == TableScreen::COMPUTER;
    EXPECT_EQ(g.hand_of(TableScreen::COMPUTER).size() + by_computer, size_t(hand));
    EXPECT_LE(played(table), 1u);
    EXPECT_TRUE(table->awaits_you());
    EXPECT_EQ(table->waits_running(), 0u);
}

TEST_F(TableWaits, RestartsDuringTheDealsFlightsLeaveNoWaitBehind) {
    Motion::enabled = true;
    open({.rules = template_named("Oh Hell"), .pause = 0.05});
    ASSERT_TRUE(run_until([&] { return table->flights_in_air() > 0; }, 5));
    table->restart_game();
    frame();
    table->restart_game();
    // The last deal plays on by itself up to the player's turn, and nothing else waits.
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }, 30));
    step(0.5);
    EXPECT_TRUE(table->awaits_you());
    EXPECT_EQ(table->waits_running(), 0u);
    EXPECT_EQ(table->flights_in_air(), 0);
    // Every card is where the engine has it: the player's full hand shows.
    EXPECT_EQ(table->hand_views().size(), table->game()->hand_of(TableScreen::YOU).size());
    for (CardView* v : table->hand_views()) EXPECT_EQ(v->own_opacity(), 1.0);
}

TEST_F(TableWaits, ATableFreedMidWaitEndsItsWaitsWithoutEffect) {
    Motion::enabled = true;
    open({.rules = template_named("Hearts"), .pause = 1.0});
    ASSERT_TRUE(until_thinking());
    int plays = sounds("card_play");
    int takes = sounds("trick_take");
    // The shell frees the table when the player leaves it.
    table->queue_free();
    table = nullptr;
    frame();
    step(8);
    EXPECT_EQ(sounds("card_play"), plays);
    EXPECT_EQ(sounds("trick_take"), takes);
}

}  // namespace velloran::testing
