// Vad's guidance on the rules editor, driven through the window.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "screens/editor/pieces_fixture.h"
#include "screens/editor/rulebook.h"

namespace velloran {
namespace {

using velloran::testing::PiecesTest;
using velloran::testing::finished_block;

// Fixture for the guidance tests: the base SetUp runs first, then remember(true) sets the state
// the tests start from. A test that wants another state calls remember again before it opens the
// editor, as the hushed one does.
class GuidanceTest : public PiecesTest {
protected:
    void SetUp() override {
        PiecesTest::SetUp();
        remember(true);
    }
    // A playable game whose trump rule never speaks (there is no trump).
    std::shared_ptr<Ruleset> with_idle_rule() {
        // Starts from the standard game and puts a finished trump block at the front of that
        // block's own section. The game stays free of problems, so a playtest meets the idle
        // question and not the can't-play line.
        auto r = Ruleset::standard({{"game_name", std::string("Idle")}});
        BlockPtr t = finished_block("TrumpBeatsBlock");
        r->blocks_in(t->section()).insert(r->blocks_in(t->section()).begin(), t);
        return r;
    }
    // The answer buttons under his line (Hush left out).
    std::vector<std::string> answers() {
        std::vector<std::string> out;
        // Keeps the order of bubble_buttons(), so comparing the result with a list checks the
        // order of the answers as well as their words.
        for (auto* b : vad()->bubble_buttons())
            if (b != vad()->hush_button()) out.push_back(b->Button::text());
        return out;
    }
    // Counts over the whole test and is never reset here, so expectations are running totals: 1
    // after the first playtest that goes through, 2 after the next.
    int playtests() { return int(std::count(heard.begin(), heard.end(), "playtest")); }
};

TEST(TipTopic, IsTheClassNameInLowerSnakeCase) {
    // HighLowBlock covers two inner capitals, Deck shows that a leading capital gets no
    // underscore, and an empty name gives an empty topic.
    const std::pair<const char*, const char*> cases[] = {
        {"DeckBlock", "deck_block"}, {"CardCondition", "card_condition"}, {"HighLowBlock", "high_low_block"},
        {"Deck", "deck"},            {"", ""},
    };
    for (auto [name, topic] : cases) EXPECT_EQ(EditorGuidance::tip_topic(name), topic) << name;
    // The overload that takes a block must agree with the one that takes its class name.
    EXPECT_EQ(EditorGuidance::tip_topic(*BlockCatalog::make_finished("FollowSuitBlock")), "follow_suit_block");
}

TEST_F(GuidanceTest, AGameWithProblemsIsHeldBackWithHisLine) {
    open_with_pieces();
    click(page()->blank_button);
    std::vector<std::string> problems = rules().problems();
    // Stops here if the blank game has no problems, since the loop over them below would then pass
    // without checking anything.
    ASSERT_FALSE(problems.empty());
    click(editor->playtest_button);
    EXPECT_EQ(playtests(), 0);
    std::string said = vad()->bubble_text();
    // rfind with position 0 can match at the start alone, so this is a prefix test: his fixed line
    // comes first and the problems follow it.
    EXPECT_EQ(said.rfind(VadLines::CANT_PLAY_YET.text, 0), 0u) << said;
    for (const auto& p : problems) EXPECT_NE(said.find(p), std::string::npos) << p;
    EXPECT_EQ(answers(), std::vector<std::string>{VadLines::FIX_IT});
    // Let me fix it, with no idle rule: the bubble only closes.
    click(vad()->bubble_buttons()[0]);
    EXPECT_EQ(vad()->bubble_text(), "");
    EXPECT_FALSE(vad()->is_dimming());
    EXPECT_EQ(playtests(), 0);
}

TEST_F(GuidanceTest, IdleRulesAskFirstAndPlaytestAnywayIsRemembered) {
    auto r = with_idle_rule();
    open_with_pieces(r);
    // Problems would bring up the other line, so the idle question can be tested only on a game
    // without them.
    ASSERT_TRUE(rules().problems().empty());
    editor->column->scroll_to(RuleBlock::WINNING);  // the idle card in view
    frames(2);
    std::vector<std::string> warnings = guidance()->idle_warnings(*editor);
    // Exactly one warning is needed before warnings[0] and idle.front() can be taken as the same
    // rule.
    ASSERT_EQ(warnings.size(), 1u);
    const RuleBlock* idle = editor->idle.front().block;
    EXPECT_EQ(warnings[0].rfind("*" + idle->title() + "* ", 0), 0u) << warnings[0];

    click(editor->playtest_button);
    EXPECT_EQ(playtests(), 0);
    EXPECT_EQ(vad()->bubble_text().rfind(VadLines::BEFORE_PLAYTEST_ONE.text, 0), 0u);
    EXPECT_TRUE(vad()->is_dimming());
    // The extra parentheses keep the macro from splitting the braced list at its comma; the lists
    // with one answer do without them.
    EXPECT_EQ(answers(), (std::vector<std::string>{VadLines::PLAYTEST_ANYWAY, VadLines::FIX_IT}));
    EXPECT_TRUE(card_of(idle)->is_focused());
    EXPECT_TRUE(vad()->lights(centre(card_of(idle))));
    click(find_button(vad()->bubble(), VadLines::PLAYTEST_ANYWAY));
    EXPECT_EQ(playtests(), 1);
    EXPECT_FALSE(card_of(idle)->is_focused());
    // The same warnings go straight through.
    click(editor->playtest_button);
    EXPECT_EQ(playtests(), 2);
    // Another idle rule brings the question back.
    BlockPtr second = finished_block("TrumpBeatsBlock");
    // An index equal to the section's size appends the block after the last winning rule.
    editor->add_block(RuleBlock::WINNING, second, int(rules().winning.size()));
    frames(2);
    if (guidance()->idle_warnings(*editor).size() > 1) {
        click(editor->playtest_button);
        // The total stays at 2: the earlier Playtest anyway covered the single warning, not this
        // longer set.
        EXPECT_EQ(playtests(), 2);
        EXPECT_NE(vad()->bubble_text().find("2"), std::string::npos);
        click(find_button(vad()->bubble(), VadLines::FIX_IT));
    }
    // Opening a game forgets the waving.
    editor->edit(with_idle_rule());
    // The new game has the same kind of idle rule as before, so a question here shows that the
    // remembered answer was dropped, not that the warnings differ.
    frames(2);
    EXPECT_EQ(guidance()->waved_through(), "");
    click(editor->playtest_button);
    EXPECT_EQ(playtests(), 2);
    EXPECT_TRUE(vad()->is_dimming());
}

TEST_F(GuidanceTest, LetMeFixItGlowsTheFirstIdleRule) {
    open_with_pieces(with_idle_rule());
    click(editor->playtest_button);
    click(find_button(vad()->bubble(), VadLines::FIX_IT));
    EXPECT_FALSE(vad()->is_dimming());
    const RuleBlock* idle = editor->idle.front().block;
    const auto& glowing = editor->reader->glowing;
    // Looks for the block by address, so the pointer must come from the game the editor holds now.
    EXPECT_NE(std::find(glowing.begin(), glowing.end(), idle), glowing.end());
}

TEST_F(GuidanceTest, HushedPlaytestGoesStraightToTheShell) {
    // The second argument is what sets this apart from the first test: the same blank game with
    // problems now reaches the shell on one press, with no bubble.
    remember(true, true);
    open_with_pieces();
    click(page()->blank_button);
    ASSERT_FALSE(rules().problems().empty());
    click(editor->playtest_button);
    EXPECT_EQ(playtests(), 1);
    EXPECT_EQ(vad()->bubble_text(), "");
}

TEST_F(GuidanceTest, AKindsTipComesOnceAndIsRememberedAcrossARestart) {
    open_with_pieces();
    click(page()->blank_button);
    // Placing at the end of the section is what lets playing.back() pick out the new rule below.
    tap_in(RuleBlock::PLAYING, "FollowSuitBlock", end_of(RuleBlock::PLAYING));
    const RuleBlock* placed = rules().playing.back().get();
    ASSERT_EQ(placed->class_name(), "FollowSuitBlock");
    std::string said = vad()->bubble_text();
    EXPECT_NE(said.find(placed->title()), std::string::npos) << said;
    EXPECT_NE(said.find(placed->tip()), std::string::npos) << said;
    EXPECT_EQ(answers(), std::vector<std::string>{VadLines::GOT_IT});
    EXPECT_TRUE(card_of(placed)->is_focused());
    click(vad()->bubble_buttons()[0]);
    EXPECT_EQ(vad()->bubble_text(), "");
    std::ifstream file(Vad::memory_file());
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration. The file is read as raw text, so the check relies on the topic being stored in
    // its snake case form.
    std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("follow_suit_block"), std::string::npos) << kept;

    // A new tree and window, as after a restart: the same kind says nothing.
    editor = nullptr;
    window.reset();
    tree.reset();
    tree = std::make_unique<SceneTree>();
    window = std::make_unique<GameWindow>(tree.get());
    window->resize(1280, 720);
    window->show();
    QApplication::processEvents();
    open_with_pieces();
    // Nothing has been placed since the restart, so this knowledge can come only from what was
    // kept earlier.
    EXPECT_TRUE(vad()->has_told("follow_suit_block"));
    click(page()->blank_button);
    tap_in(RuleBlock::PLAYING, "FollowSuitBlock", end_of(RuleBlock::PLAYING));
    EXPECT_EQ(vad()->bubble_text(), "");
}

TEST_F(GuidanceTest, ARuleWithABlankGivesItsTipWhenTheLastBlankIsChosen) {
    open_with_pieces();
    click(page()->blank_button);
    tap_in(RuleBlock::SETUP, "DeckBlock", end_of(RuleBlock::SETUP));
    ASSERT_EQ(editor->mode, RulesEditor::Mode::PIECES);
    EXPECT_EQ(vad()->bubble_text(), "");
    // The block still has a blank, so its tip is held as due and not spoken. Choosing 7 below
    // fills the last blank, which speaks the tip and clears the due one.
    EXPECT_NE(guidance()->tip_due_now(), nullptr);
    editor->choose_piece(SettingValue(7));
    frames(2);
    EXPECT_NE(vad()->bubble_text().find(rules().setup.back()->tip()), std::string::npos);
    EXPECT_EQ(guidance()->tip_due_now(), nullptr);
}

TEST_F(GuidanceTest, WhileHeDimsAPressOnAnEmptySpotOnlyQuietsHim) {
    open_with_pieces(with_idle_rule());
    click(editor->playtest_button);
    ASSERT_TRUE(vad()->is_dimming());
    // An empty spot of the column: he goes quiet and nothing opens.
    QRectF column = rect_of(editor->scroll);
    // QRectF's right() and bottom() lie on the edge itself, so 8 pixels back on both axes lands
    // just inside the corner.
    click(QPointF(column.right() - 8, column.bottom() - 8));
    EXPECT_FALSE(vad()->is_dimming());
    EXPECT_EQ(editor->mode, RulesEditor::Mode::IDLE);
    EXPECT_EQ(playtests(), 0);
    // A lit card takes its press as usual.
    editor->column->scroll_to(RuleBlock::WINNING);
    frames(2);
    // Quieting him did not count as Playtest anyway, so the same warning asks again and dims the
    // window.
    click(editor->playtest_button);
    const RuleBlock* idle = editor->idle.front().block;
    ASSERT_TRUE(vad()->lights(grip(card_of(idle))));
    // Press and release are sent apart so the dimming can be checked while the card is still held.
    press(grip(card_of(idle)));
    EXPECT_TRUE(vad()->is_dimming());
    release(grip(card_of(idle)));
}

TEST_F(GuidanceTest, AClickOnHimGetsALineAndLearnedRulesAreNamed) {
    open_with_pieces(Ruleset::standard({{"game_name", std::string("Std")}}));
    click(vad()->sprite());
    EXPECT_NE(vad()->bubble_text(), "");
    // Clears the bubble so the next check cannot pass on the line left by the click.
    vad()->quiet();
    editor->show_learned({rules().winning.front()});
    frames(2);
    EXPECT_EQ(vad()->bubble_text(),
              VadLines::filled(VadLines::LEARNED_EDITOR, Rulebook::title(RuleBlock::WINNING)).text);
    vad()->quiet();
    // One learned rule is named by its section's title; these three, from two sections, are told
    // by their number.
    editor->show_learned({rules().setup[0], rules().setup[1], rules().playing.front()});
    frames(2);
    EXPECT_NE(vad()->bubble_text().find("3"), std::string::npos);
    // The info note is his silent bubble.
    vad()->quiet();
    editor->_show_info("Title", "A sentence.", "");
    EXPECT_TRUE(vad()->holds_note());
    EXPECT_FALSE(editor->info_note->isVisible());
}

}  // namespace
}  // namespace velloran
