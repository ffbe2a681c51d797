// The table's dressing: the menu button and its icon, the button column's
// width, the rulebook panel beside the feed's history, the board and track,
// Escape, and what the info card says while trump is chosen.
#include "screens/table/table_harness.h"

#include <QFontMetricsF>
#include <QPainter>

#include "engine/block_catalog.h"
#include "engine/text_util.h"
#include "kit/dress/dress_controls.h"
#include "screens/table/board_views.h"
#include "screens/text_contrast.h"
#include "platform/containers.h"

namespace velloran::testing {
namespace {

TEST(TableMenuIcon, ThreeBarsWithAnEdgeAsWideAsTheOutline) {
    QImage edged = TableScreen::_menu_icon(Qt::white, Qt::black, 2);
    ASSERT_EQ(edged.size(), QSize(16, 14));
    QImage flat = TableScreen::_menu_icon(Qt::white, Qt::black, 0);
    ASSERT_EQ(flat.size(), QSize(12, 10));
    auto at = [](const QImage& img, int x, int y) { return img.pixelColor(x, y); };
    // Bars on rows 0-1, 4-5 and 8-9 of the bars, nothing between them.
    for (int y = 0; y < 10; ++y) EXPECT_EQ(at(flat, 5, y) == QColor(Qt::white), y % 4 < 2) << y;
    EXPECT_EQ(at(flat, 5, 2).alpha(), 0);  // a flat look's icon has no edge
    EXPECT_EQ(at(edged, 7, 0), QColor(Qt::black));
    EXPECT_EQ(at(edged, 7, 2), QColor(Qt::white));
}

TEST_F(TableTest, TheWidestButtonIsMeasuredAFrameLaterAndNoWordsGiveNothing) {
    auto host = new Control();
    tree.root()->add_child(host);
    TaskScope scope;
    double none = -1, words = -1;
    auto measure = [](std::shared_ptr<const TableSkin> look, Control* h, std::vector<std::string> w,
                      double* out) -> Task<void> { *out = co_await TableScreen::widest_button(h, look, w); };
    scope.spawn(measure(TableSkin::load_look("classic"), host, {}, &none));
    scope.spawn(measure(TableSkin::load_look("classic"), host, {"Next Hand", "Play Again", "Rulebook"}, &words));
    EXPECT_EQ(none, -1);
    frame();
    EXPECT_EQ(none, 0);
    EXPECT_GT(words, 60);
    frame();
    // The sizers are gone.
    int sizers = 0;
    for (Control* k : host->children()) sizers += k->name() == "Sizer" && !k->is_queued_for_deletion();
    EXPECT_EQ(sizers, 0);
    delete host;
}

TEST_F(TableTest, TheMenuButtonShowsItsCaptionAndEscapeAsksForTheMenu) {
    open({.rules = Ruleset::standard(), .pause = 60, .menu = true});
    step(0.2);
    StyledButton* menu = table->menu_button();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Button::text(), "Menu (Esc)");
    EXPECT_NE(menu->find_child("MenuIcon"), nullptr);
    int asked = 0;
    QObject::connect(table, &TableScreen::menu_requested, table, [&] { ++asked; });
    EXPECT_TRUE(tree.send_key(Qt::Key_Escape));
    EXPECT_FALSE(tree.send_key(Qt::Key_Escape, Qt::NoModifier, true));  // a repeat asks nothing
    ASSERT_TRUE(press(menu));
    EXPECT_EQ(asked, 2);
    // Every button of the column is as wide as the widest of the action's words.
    double widest = 0;
    for (Control* k : table->find_child("Buttons")->children())
        if (k->name() == "ButtonWidth") widest = k->minimumSize().width();
    EXPECT_GT(widest, 0);
    for (Control* k : table->find_child("Buttons")->children())
        if (k->isVisible() && k->name() != "ButtonWidth") { EXPECT_GE(k->size().width(), widest) << k->name(); }
}

TEST_F(TableTest, TheRulebookAndTheHistoryShareOnePlaceAndOneTableHandsTheBookToTheNext) {
    open({.rules = template_named("Hearts"), .pause = 60});
    step(0.2);
    Control* book = table->find_child("RulebookPanel");
    ASSERT_NE(book, nullptr);
    EXPECT_FALSE(book->isVisible());
    EXPECT_EQ(book->position(), QPointF(24, 100));
    // As tall as the room above the player's hand allows, 420 at most.
    EXPECT_EQ(book->size().width(), 360);
    Control* hand = table->find_child("Layout")->find_child("PlayerHand");
    double hand_top = hand->mapRectToScene(QRectF(QPointF(0, 0), hand->size())).top();
    EXPECT_LE(book->position().y() + book->size().height(), std::min(520.0, hand_top));
    EXPECT_GT(book->size().height(), 360);
    table->show_rulebook(true);
    EXPECT_TRUE(book->isVisible());
    EXPECT_TRUE(text::contains(table->rulebook_text(), "Right Now"));
    EXPECT_TRUE(text::contains(table->rulebook_text(), "Setup"));
    // The history opens over it and closes it; the book closes the history.
    emit table->feed()->more_button()->pressed();
    EXPECT_TRUE(table->feed()->panel_is_open());
    EXPECT_FALSE(book->isVisible());
    table->show_rulebook(true);
    EXPECT_FALSE(table->feed()->panel_is_open());
    EXPECT_TRUE(book->isVisible());
    // The next table opens with the book open.
    delete table;
    table = nullptr;
    frame();
    open({.rules = template_named("Hearts"), .pause = 60});
    step(0.2);
    EXPECT_TRUE(table->find_child("RulebookPanel")->isVisible());
}

TEST_F(TableTest, TheBoardAndTrackStandWhereTheirGameNeedsThem) {
    auto rules = Ruleset::standard();
    BlockPtr board = BlockCatalog::make_finished("BoardBlock");
    ASSERT_TRUE(board);
    rules->table.push_back(board);
    open({.rules = rules, .pause = 60});
    step(0.2);
    ASSERT_NE(table->board(), nullptr);
    EXPECT_EQ(table->board()->position(), QPointF(24, 232));  // a two-seat game
    EXPECT_EQ(table->board()->title(), "Board: 0 of 52 spots");
    EXPECT_EQ(table->board()->cell_width(), 13);  // 172 px over 13 ranks
    EXPECT_EQ(table->track(), nullptr);
}

// Every heading of the board fits its cell, and every suit's row shows on
// the panel in both looks (black clubs and spades faded on a dark panel
// vanished; "10" to "14" in 13 px cells ran together).
TEST_F(TableTest, TheBoardReadsInBothLooks) {
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        delete table;
        table = nullptr;
        auto rules = Ruleset::standard();
        rules->table.push_back(BlockCatalog::make_finished("BoardBlock"));
        open({.rules = rules, .pause = 60, .look = look});
        step(0.2);
        frame();
        ASSERT_NE(table->board(), nullptr);
        std::vector<BoardCell*> cells;
        for (Control* k : table->board()->find_child("Grid", true)->children())
            if (auto* c = qobject_cast<BoardCell*>(k)) cells.push_back(c);
        if (const char* dir = std::getenv("VELLORAN_TABLE_SHOTS"))
            window.capture().save(QString::fromStdString(std::string(dir) + "/board_" + look + ".png"));
        const size_t columns = table->game()->rules->ranks().size() + 1;
        ASSERT_EQ(cells.size(), columns * (table->game()->rules->suits().size() + 1));
        for (size_t i = 1; i < columns; ++i) {
            BoardCell* head = cells[i];
            QFontMetricsF fm(head->font());
            EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(head->text())), head->size().width() - 1)
                << head->text();
            EXPECT_GE(head->font().pixelSize(), BoardView::MIN_HEADING_SIZE);
        }
        for (size_t row = 1; row * columns < cells.size(); ++row) {
            BoardCell* suit = cells[row * columns];
            BoardCell* empty = cells[row * columns + 1];
            SCOPED_TRACE(suit->toolTip().toStdString());
            EXPECT_GE(text_contrast(window, suit, suit->fill()), 3.0);
            EXPECT_GE(text_contrast(window, empty, empty->fill()), 1.4);
        }
    }
}

TEST(TableBoardViews, CellsAndLanesByTheirFigures) {
    // A 24-card deck's six ranks get the widest cells there are.
    auto small = Ruleset::standard({{"lowest_rank", 9}});
    ASSERT_EQ(small->ranks().size(), 6u);
    BoardView board;
    board.setup(*small, TableSkin::load_look("classic"));
    EXPECT_EQ(board.cell_width(), 20);
    Lane lane;
    lane.set_size({TrackView::LANE_WIDTH, 14});
    lane.spaces = 40;
    EXPECT_NEAR(lane.step(), 3.3, 1e-9);
    lane.spaces = 20;
    EXPECT_NEAR(lane.step(), 6.6, 1e-9);
}

TEST_F(TableTest, WhileTrumpIsChosenTheInfoCardSaysSoAndWhichCardIsUp) {
    open({.rules = template_named("Euchre"), .pause = 0.05});
    ASSERT_TRUE(run_until([&] {
        if (table->awaits_you() && table->game()->pending_choice()->kind == Choice::ORDER_TRUMP) return true;
        if (table->result_showing() && action_says(0) && table->is_settled()) press(table->action_button());
        play_your_turn();
        return false;
    }, 300));
    frame();
    frame();
    std::string card = table->info_card()->text();
    EXPECT_TRUE(text::contains(card, "Choosing trump")) << card;
    CardPtr up = table->game()->trump_card();
    if (up) { EXPECT_TRUE(text::contains(card, up->text() + " turned up")) << card; }
    // The turned-up card lies in the trick row while trump is chosen.
    ASSERT_EQ(table->trick_views().size(), 1u);
    EXPECT_EQ(table->trick_views().front()->card(), up);
}

}  // namespace
}  // namespace velloran::testing

namespace velloran::testing {
namespace {

TEST_F(TableTest, ThePlaymatRollsOutBeforeTheFirstDealWhileTheRulebookWaits) {
    Motion::enabled = true;
    GameState::dice_for_checks = Rng(3);
    table = new TableScreen();
    table->ruleset = Ruleset::standard();
    table->mat_arrives = true;
    table->mat_delay = 0.5;
    table->pause_seconds = 60;
    table->set_skin(TableSkin::load_look("neon_cafe"));  // a look with a playmat
    tree.root()->add_child(table);
    table->set_full_rect(true);
    frame();
    GameState::dice_for_checks.reset();
    ASSERT_TRUE(table->laying_mat());
    EXPECT_TRUE(table->find_child("Buttons")->find_child("RulebookButton")->isEnabled() == false);
    EXPECT_EQ(table->hands_dealt(), 0);
    // The delay, the slide and the unroll: 0.5 s plus 0.9 s at the motion speed.
    step(0.5 + Motion::seconds(TableScreen::MAT_SLIDE_SECONDS + TableScreen::MAT_UNROLL_SECONDS) - 0.1);
    EXPECT_TRUE(table->laying_mat());
    step(0.2);
    EXPECT_FALSE(table->laying_mat());
    EXPECT_EQ(table->hands_dealt(), 1);
    EXPECT_TRUE(table->find_child("Buttons")->find_child("RulebookButton")->isEnabled());
    EXPECT_EQ(table->find_child("Felt")->find_child("MatUnrolling"), nullptr);
}

TEST_F(TableTest, WithMotionOffNothingRollsAndTheFirstHandIsDealtAtOnce) {
    table = new TableScreen();
    table->ruleset = Ruleset::standard();
    table->mat_arrives = true;
    table->set_skin(TableSkin::load_look("neon_cafe"));
    tree.root()->add_child(table);
    table->set_full_rect(true);
    frame();
    EXPECT_FALSE(table->laying_mat());
    EXPECT_EQ(table->hands_dealt(), 1);
}


// After a Hearts pass the cards that arrived carry the setup colour on their
// edge in both looks, whether they can be played now or not (the neon look's
// designed cards lost the mark on every card the rules kept from play).
TEST_F(TableTest, ReceivedCardsAreMarkedInBothLooksPlayableOrNot) {
    auto edge = [](CardView* v) {
        QImage img(v->size().toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        v->paint(&p, nullptr, nullptr);
        p.end();
        // The left rim, a few pixels in from the outline.
        std::vector<QRgb> rim;
        for (int x = 0; x < 10; ++x) rim.push_back(img.pixel(x, img.height() / 2));
        return rim;
    };
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        delete table;
        table = nullptr;
        open({.rules = template_named("Hearts"), .look = look});
        ASSERT_TRUE(run_until([&] {
            if (table->game()->state.phase == "tricks" && !table->game()->received(0).empty()) return true;
            play_your_turn();
            return false;
        }));
        frame();
        const CardList& got = table->game()->received(0);
        std::map<bool, std::vector<CardView*>> fresh, plain;  // by playable
        for (CardView* v : table->hand_views()) {
            bool arrived = std::any_of(got.begin(), got.end(), [&](const CardPtr& c) { return c == v->card(); });
            (arrived ? fresh : plain)[!v->is_disabled()].push_back(v);
        }
        ASSERT_EQ(fresh[true].size() + fresh[false].size(), got.size());
        int compared = 0;
        for (bool playable : {true, false}) {
            if (fresh[playable].empty() || plain[playable].empty()) continue;
            ++compared;
            EXPECT_NE(edge(fresh[playable][0]), edge(plain[playable][0])) << (playable ? "playable" : "held back");
        }
        EXPECT_GT(compared, 0);
        // The first trick of Hearts holds some cards back: an arrived card among them is marked too.
        EXPECT_FALSE(fresh[false].empty() && plain[false].empty());
    }
}

}  // namespace
}  // namespace velloran::testing
