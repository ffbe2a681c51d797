/*
 * Opens the game menu in a test window and checks what the player sees and what the entries do.
 * The tests click buttons, press Escape or call the menu directly, then read its title, note,
 * colours, focus and pause state. Entries push a word into a shared list when their actions run,
 * so the list shows which ones acted and in what order. An open menu ignores another open call, so
 * a test that wants new contents closes it first.
 */
#include <QGraphicsScene>

#include "kit/dress/dress_button.h"
#include "platform/controls.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/shell_fixture.h"

namespace velloran {
namespace {

using testing::ShellTest;

class GameMenuTest : public ShellTest {
protected:
    GameMenu* menu = nullptr;
    std::vector<std::string> did;
    void SetUp() override {
        ShellTest::SetUp();
        menu = GameMenu::make_in(&tree, neon());
    }
    // Tests pick buttons by these positions: 0 and 3 are plain entries, 1 wants a second click
    // because of the trailing true, and 2 is greyed. Reordering the list would point them at the
    // wrong entry.
    std::vector<MenuChoice> table_menu() {
        return {MenuChoice::main("▶ Keep playing", [this] { did.push_back("keep"); }),
                MenuChoice::second("↺ Restart game", [this] { did.push_back("restart"); }, true),
                MenuChoice::greyed("✓ In My Games"),
                MenuChoice::second("◀ Main menu", [this] { did.push_back("main menu"); })};
    }
};

TEST_F(GameMenuTest, EntriesActAfterTheMenuClosesAndGreyedOnesDoNothing) {
    menu->open("Hearts", table_menu());
    run(0.3);
    ASSERT_TRUE(menu->is_open());
    EXPECT_TRUE(logged("screen", "Menu opened"));
    ASSERT_EQ(menu->buttons().size(), 4u);
    EXPECT_EQ(menu->title_label()->text(), "Hearts");
    EXPECT_FALSE(menu->note_label()->isVisibleTo(menu->box()));
    EXPECT_EQ(menu->color_of(MenuChoice::main("x", [] {})), neon()->active_button_color);
    EXPECT_EQ(menu->color_of(MenuChoice::greyed("x")), neon()->select_button_color);
    // Every entry has the tallest one's height, 8 px apart.
    const auto& bs = menu->buttons();
    for (size_t i = 0; i < bs.size(); ++i) {
        EXPECT_EQ(bs[i]->size().height(), bs[0]->size().height());
        EXPECT_EQ(bs[i]->size().width(), bs[0]->size().width());
        if (i) {
            EXPECT_EQ(bs[i]->position().y() - bs[i - 1]->rect_in_parent().bottom(), 8);
        }
    }

    click_on(menu->buttons()[2]);
    EXPECT_TRUE(menu->is_open());
    EXPECT_TRUE(menu->buttons()[2]->is_disabled());
    EXPECT_TRUE(did.empty());

    // An action that opens the menu again finds it closed.
    bool reopened = false;
    // Without this the next open would be ignored, because the menu still stands open after the
    // click on the greyed entry.
    menu->close();
    menu->open("Hearts", {MenuChoice::main("Again", [&] {
                              // Runs inside the click on Again. An open menu would keep the title
                              // Hearts, so Second showing afterwards proves that the menu closes
                              // before it runs the action.
                              menu->open("Second", {MenuChoice::main("▶ Back", [] {})});
                              reopened = menu->is_open();
                          })});
    run(0.3);
    click_on(menu->buttons()[0]);
    EXPECT_TRUE(reopened);
    EXPECT_EQ(menu->title_label()->text(), "Second");
}

TEST_F(GameMenuTest, ATwiceEntryAsksOncePerOpening) {
    menu->open("Hearts", table_menu());
    run(0.3);
    click_on(menu->buttons()[1]);
    EXPECT_TRUE(menu->is_open());
    EXPECT_EQ(menu->buttons()[1]->text(), GameMenu::CONFIRM);
    EXPECT_EQ(menu->buttons()[1]->meta(TableSkin::DRESSED_IN).value<QColor>(), GameMenu::CONFIRM_COLOR);
    EXPECT_TRUE(did.empty());

    // Closing and opening again starts over.
    press(Qt::Key_Escape);
    EXPECT_FALSE(menu->is_open());
    menu->open("Hearts", table_menu());
    run(0.3);
    EXPECT_EQ(menu->buttons()[1]->text(), "↺ Restart game");
    // The confirmation begun in the last opening must not carry over, so this click asks again and
    // the one after it runs restart.
    click_on(menu->buttons()[1]);
    EXPECT_TRUE(did.empty());
    click_on(menu->buttons()[1]);
    EXPECT_EQ(did, (std::vector<std::string>{"restart"}));
    EXPECT_FALSE(menu->is_open());
}

TEST_F(GameMenuTest, OpeningWhileOpenChangesNothingAndTheShadeSwallowsClicks) {
    menu->open("Hearts", table_menu(), std::nullopt, "Added to My Games.");
    // Had this call gone through, there would be one button instead of four, the title Other and
    // no note.
    menu->open("Other", {MenuChoice::main("x", [] {})}, std::nullopt, "");
    EXPECT_EQ(menu->title_label()->text(), "Hearts");
    EXPECT_EQ(menu->buttons().size(), 4u);
    ASSERT_TRUE(menu->note_label()->isVisibleTo(menu->box()));
    EXPECT_EQ(menu->note_label()->text(), "Added to My Games.");
    EXPECT_GE(menu->note_label()->size().width(), GameMenu::NOTE_WIDTH);
    // It takes the lines it needs at its width, and the entries follow 12 px below.
    run(0.1);
    double line = menu->note_label()->text_size_at(menu->note_label()->size().width()).height();
    EXPECT_EQ(menu->note_label()->size().height(), line);
    // The entries sit in a container of their own, so the gap is measured to the first button's
    // parent, not to the button.
    EXPECT_EQ(menu->buttons()[0]->parent_control()->position().y(), menu->note_label()->rect_in_parent().bottom() + 12);

    // Something under the shade never hears the click.
    auto* under = new Button("under");
    // As large as the window, so a click at (10, 10) would land on it if the shade let it through.
    under->set_size({1280, 720});
    tree.root()->add_child(under);
    int presses = 0;
    QObject::connect(under, &Button::pressed, [&] { ++presses; });
    // Still faded out, and once it shows.
    testing::click(window, {10, 10});
    run(0.3);
    testing::click(window, {10, 10});
    EXPECT_TRUE(menu->is_open());
    EXPECT_EQ(presses, 0);
}

TEST_F(GameMenuTest, AMenuLookColoursOneOpeningOnly) {
    MenuLook board(QColor("#aa3311"), QColor("#113355"), QColor("#ffee00"));
    menu->open("Shop", table_menu(), board);
    EXPECT_EQ(menu->buttons()[0]->meta(TableSkin::DRESSED_IN).value<QColor>(), board.main);
    EXPECT_EQ(menu->buttons()[3]->meta(TableSkin::DRESSED_IN).value<QColor>(), board.second);
    menu->close();
    menu->open("Table", table_menu());
    EXPECT_EQ(menu->buttons()[0]->meta(TableSkin::DRESSED_IN).value<QColor>(), neon()->active_button_color);
}

TEST_F(GameMenuTest, PausesAndGivesBackThePauseItFoundWhateverTheOrder) {
    EXPECT_FALSE(tree.is_paused());
    menu->open("Hearts", table_menu());
    EXPECT_TRUE(tree.is_paused());
    // Another pausing overlay opens over it and closes after it.
    PauseHold other(&tree);
    // The two holds overlap without nesting: the menu opens first and closes first, and the tree
    // stays paused until the second hold is released.
    other.take();
    menu->close();
    EXPECT_TRUE(tree.is_paused());
    other.release();
    EXPECT_FALSE(tree.is_paused());

    // Opened over a game already paused, it leaves it paused.
    tree.set_paused(true);
    menu->open("Hearts", table_menu());
    EXPECT_TRUE(menu->was_paused());
    press(Qt::Key_Escape);
    EXPECT_TRUE(tree.is_paused());
}

TEST_F(GameMenuTest, OpeningTakesTheKeyboardFocusAway) {
    auto* field = new Button("field");
    // Without this flag Qt refuses to give the item focus, and there would be none for the menu to
    // take away.
    field->setFlag(QGraphicsItem::ItemIsFocusable);
    tree.root()->add_child(field);
    tree.scene()->setFocusItem(field);
    ASSERT_TRUE(field->hasFocus());
    menu->open("Hearts", table_menu());
    EXPECT_FALSE(field->hasFocus());
    for (StyledButton* b : menu->buttons()) EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
}

TEST_F(GameMenuTest, ALookSetWhileOpenWaitsForTheNextLook) {
    menu->open("Hearts", table_menu());
    // A QPointer turns null when its object is destroyed, so it tells a kept box from a discarded
    // one.
    QPointer<Control> box = menu->box();
    menu->set_skin(classic());
    EXPECT_EQ(menu->box(), box);
    menu->close();
    menu->set_skin(classic());
    EXPECT_TRUE(box.isNull());
    menu->open("Hearts", table_menu());
    EXPECT_EQ(menu->buttons()[0]->meta(TableSkin::DRESSED_IN).value<QColor>(), classic()->active_button_color);
}

}  // namespace
}  // namespace velloran
