// A playtest without the café (the table's developer switch), driven
// through the window: the table's "Edit rules" opens the editor on the game
// with the rule learned at the table in it and told, and the editor's
// Playtest deals the game again; in both looks and at both screen sizes,
// the editor passes the layout check.
#include <QApplication>

#include "screens/editor/rules_editor.h"
#include "screens/layout_check.h"
#include "screens/shell/playtest_round.h"
#include "screens/table/table_harness.h"

namespace velloran::testing {
namespace {

class PlaytestRoundTest : public TableTest, public ::testing::WithParamInterface<Seen> {
protected:
    void TearDown() override {
        table = nullptr;
        delete round;
        tree.clock().step();
        TableTest::TearDown();
    }
    PlaytestRound* round = nullptr;
};

TEST_P(PlaytestRoundTest, EditRulesOpensTheEditorOnTheGameAndPlaytestDealsItAgain) {
    VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, GetParam().size.choice);
    window.resize(GetParam().size.window);
    window.set_fit(GetParam().size.window, std::nullopt);
    QApplication::processEvents();
    auto rules = two_card_rules();
    auto seed = seed_with_gap(rules);
    ASSERT_TRUE(seed);
    const size_t blocks_before = rules->all_blocks().size();

    round = new PlaytestRound(tree.root(), rules, TableSkin::load_look(GetParam().look),
                              [](TableScreen* t) { t->pause_seconds = 0.01; });
    GameState::dice_for_checks = Rng(*seed);
    round->play();
    table = round->table();
    ASSERT_NE(table, nullptr);
    frame();
    GameState::dice_for_checks.reset();
    EXPECT_EQ(table->mode, TableScreen::PLAYTEST);

    // Up to the rule gap, answered with its first answer: a rule is learned.
    ASSERT_TRUE(run_until([&] {
        if (table->awaits_you() && table->game()->pending_choice()->kind == Choice::NEW_RULE) return true;
        play_your_turn();
        return false;
    }));
    ASSERT_TRUE(play_your_turn(0));
    ASSERT_TRUE(run_until([&] { return table->result_showing() && table->is_settled(); }));
    ASSERT_EQ(rules->all_blocks().size(), blocks_before + 1);

    ASSERT_TRUE(press(table->find_child("EditRulesButton", true)));
    frame();
    frame();
    table = nullptr;
    EXPECT_EQ(round->table(), nullptr);
    RulesEditor* editor = round->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->is_visible_in_tree());
    EXPECT_EQ(editor->rules, rules);
    EXPECT_EQ(editor->rules->all_blocks().size(), blocks_before + 1);
    step(1.0);
    EXPECT_TRUE(layout_clean(window));

    // The editor's Playtest deals the game, learned rule and all, again.
    ASSERT_TRUE(press(editor->playtest_button));
    frame();
    table = round->table();
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(editor->isVisible());
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }));
    EXPECT_EQ(table->ruleset->all_blocks().size(), blocks_before + 1);
    // And back again: the same editor shows.
    ASSERT_TRUE(press(table->find_child("EditRulesButton", true)));
    frame();
    table = nullptr;
    EXPECT_EQ(round->editor(), editor);
    EXPECT_TRUE(editor->is_visible_in_tree());
}

INSTANTIATE_TEST_SUITE_P(Shell, PlaytestRoundTest,
                         ::testing::ValuesIn(EVERY_LOOK_AND_SIZE),
                         [](const auto& info) { return seen_name(info.param); });

}  // namespace
}  // namespace velloran::testing
