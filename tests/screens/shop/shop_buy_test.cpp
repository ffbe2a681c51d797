// Buying as the player does it: money earned at the table, a walk to the
// shop, a tile chosen, its Buy button, the "Buy?" popup, and what the
// ledger, the money shown, the desk and the wall say afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "kit/dress/dress_button.h"
#include "kit/services/motion.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "screens/desk/cabinet.h"
#include "screens/desk/cabinet_view.h"
#include "screens/desk/items/pack_of_cards.h"
#include "screens/desk/poker_chips.h"
#include "screens/shop/cafe_fixture.h"
#include "screens/shop/damage_number.h"
#include "screens/shop/menu_scroll.h"
#include "screens/wall/staged_photo.h"
#include "screens/wall/wall_trophies.h"


namespace velloran {
namespace {

using testing::CafeTest;

class ShopBuyTest : public CafeTest {
protected:
    // The player taps the tile, its Buy button, and waits for the popup.
    void ask_for(const std::string& id) {
        ShopTile* t = shown_tile(id);
        click_at(middle_in_scene(t->stage));
        click_on(t->buy);
        run(0.6);
    }
    void press_buy() {
        click_on(shop->ask_button());
        run(0.05);
    }
};

TEST_F(ShopBuyTest, ThePurchaseRoadFromTheTableToTheShopAndBack) {
    make(neon(), "table");
    // Money earned at the table, through the ledger's own payouts.
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(Collection::earn_trick());
    ASSERT_FALSE(Collection::earn_win(9).empty());
    // The hand's end pays its trophies, as the table does.
    ASSERT_FALSE(Collection::award("Euchre").is_empty());
    ASSERT_EQ(Collection::points(), 9 + 25 + 5);
    ASSERT_TRUE(Collection::add_points(100));

    walk_to("shop");
    EXPECT_EQ(shop->total()->text(), "139");
    click_on(shop->sort_button());
    run(0.5);
    click_on(qobject_cast<Button*>(shop->sort_list()->find_child("Sort_cost_up", true)));
    run(0.1);
    EXPECT_EQ(shop->sort_by(), "cost_up");

    ask_for("candle");
    ASSERT_EQ(shop->asking(), "candle");
    EXPECT_TRUE(shop->ask_layer()->isVisible());
    EXPECT_TRUE(shop->tile("candle")->buy->is_disabled());
    press_buy();
    EXPECT_EQ(Collection::count("candle"), 1);
    EXPECT_EQ(Collection::points(), 89);
    EXPECT_TRUE(logged("shop", "Bought candle"));
    EXPECT_EQ(foot(), "Candle bought. It's waiting in your cabinet.");
    ASSERT_EQ(shop->damage_numbers().size(), 1u);
    EXPECT_EQ(shop->damage_numbers().front()->words(), "50");
    // The totals count down to what the ledger holds.
    EXPECT_TRUE(shop->counting());
    EXPECT_GT(shop->shown_total(), 89);
    // The longest a falling number lives (its life is drawn fresh each time).
    run(std::max(1.5, Motion::seconds(DamageNumber::LIFE_MOST) + 0.05));
    EXPECT_EQ(shop->total()->text(), "89");
    EXPECT_EQ(shop->plate_total()->text(), "89");
    EXPECT_EQ(shop->count()->text(), "·  8 of 34 collected");
    EXPECT_TRUE(shop->damage_numbers().empty());
    // The popup stays for another copy; 89 still covers one.
    EXPECT_EQ(shop->asking(), "candle");
    EXPECT_FALSE(shop->ask_button()->is_disabled());

    walk_to("table");
    EXPECT_FALSE(shop->ask_layer()->isVisible());
    std::vector<std::string> waiting;
    for (const auto& p : Cabinet::waiting(*neon())) waiting.push_back(p->prop_id);
    EXPECT_NE(std::find(waiting.begin(), waiting.end(), "candle"), waiting.end());
    ASSERT_NE(table->cabinet(), nullptr);
    EXPECT_NE(table->cabinet()->find_child("candle", true), nullptr);
}

TEST_F(ShopBuyTest, TooLittleMoneyOpensNothingAndBuysNothing) {
    ledger({}, 100);
    make(neon());
    ShopTile* pack = shown_tile("pack-of-cards");
    click_at(middle_in_scene(pack->stage));
    EXPECT_EQ(foot(), "You need \xEF\xBF\xBC 50 more.");
    EXPECT_TRUE(pack->buy->is_disabled());
    EXPECT_EQ(pack->buy_row->own_opacity(), 0.75);
    click_on(pack->buy);
    shop->ask_to_buy("pack-of-cards");
    run(0.5);
    EXPECT_EQ(shop->asking(), "");
    EXPECT_FALSE(shop->ask_layer()->isVisible());
    size_t sounds = shop->fired.size();
    EXPECT_FALSE(shop->buy("pack-of-cards"));
    EXPECT_EQ(Collection::points(), 100);
    EXPECT_EQ(Collection::count("pack-of-cards"), 0);
    EXPECT_EQ(shop->fired.size(), sounds);
    EXPECT_FALSE(logged("shop", "Bought pack-of-cards"));
    EXPECT_TRUE(shop->damage_numbers().empty());
    EXPECT_EQ(foot(), "You need \xEF\xBF\xBC 50 more.");
}

TEST_F(ShopBuyTest, BuyingTheLastCopyTakesTheItemOffTheMenuAndRefusesAnother) {
    ledger({{"cat-tree", 4}}, 1000);
    make(neon());
    ask_for("cat-tree");
    press_buy();
    EXPECT_EQ(Collection::count("cat-tree"), 5);
    EXPECT_EQ(foot(), "Cat tree bought. It'll be on the wall.");
    EXPECT_EQ(shop->tile("cat-tree"), nullptr);
    EXPECT_EQ(shop->selected(), "");
    run(0.5);
    EXPECT_EQ(shop->asking(), "");
    EXPECT_FALSE(shop->ask_layer()->isVisible());
    // Past its most the ledger refuses, and nothing changes.
    int64_t money = Collection::points();
    EXPECT_FALSE(Collection::can_buy("cat-tree"));
    EXPECT_FALSE(shop->buy("cat-tree"));
    shop->ask_to_buy("cat-tree");
    EXPECT_EQ(shop->asking(), "");
    EXPECT_EQ(Collection::count("cat-tree"), 5);
    EXPECT_EQ(Collection::points(), money);
}

TEST_F(ShopBuyTest, TheNinetyNinthDiceSellOutAndEarnATrophy) {
    ledger({{"dice", 98}}, 500);
    make(neon());
    shop->toggle_stamps();
    run(1);
    ShopTile* dice = shown_tile("dice");
    double scroll = shop->menu()->scroll_value();
    click_at(middle_in_scene(dice->stage));
    click_on(dice->buy);
    run(0.6);
    press_buy();
    EXPECT_EQ(foot(), "Dice bought. They're waiting in your cabinet.");
    EXPECT_EQ(shop->tile("dice"), nullptr);
    run(0.1);
    EXPECT_EQ(shop->menu()->scroll_value(), std::min(scroll, shop->menu()->most_scroll()));
    std::vector<std::string> ids;
    for (const auto& row : Trophies::earned()) ids.push_back(row.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a-stupid-amount"}));
    EXPECT_EQ(Trophies::rung, (std::vector<double>{0.0}));
}

TEST_F(ShopBuyTest, TheFirstPetRingsATrophyAndPaysOverTheMoney) {
    ledger({{"cat-tree", 1}}, 1000);
    make(neon());
    std::vector<PaidRow> paid;
    QRectF over;
    QObject::connect(shop, &Shop::money_paid, [&](const QRectF& r, const std::vector<PaidRow>& rows) {
        over = r;
        paid = rows;
    });
    ask_for("cat");
    press_buy();
    EXPECT_EQ(foot(), "Cat bought. It'll be on the wall.");
    EXPECT_EQ(Trophies::rung, (std::vector<double>{0.0}));
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(Collection::money_line(paid.front()), "Earned a trophy +5");
    EXPECT_TRUE(over.contains(middle_in_scene(shop->total())));
    EXPECT_EQ(Collection::points(), 1000 - 1000 + 5);

    // Walking on, the wall shows the cat in its tree and the trophy.
    walk_to("wall");
    ASSERT_EQ(wall->pets().size(), 1u);
    ASSERT_EQ(wall->trophies()->photos().size(), 1u);
    EXPECT_EQ(wall->trophies()->photos().front()->trophy_id(), "good-home");
    EXPECT_NE(wall->trophies()->cup(), nullptr);
}

TEST_F(ShopBuyTest, TheFootLineSaysInWhoseCabinetAnItemWaits) {
    struct Case {
        bool classic_look;
        const char* id;
        const char* words;
    };
    for (const Case& c : {Case{false, "star-stamp", "Star stamp bought. It's waiting in Classic's cabinet."},
                          Case{true, "star-stamp", "Star stamp bought. It's waiting in your cabinet."},
                          Case{true, "mug", "Mug bought. It's waiting in Neon Café's cabinet."},
                          Case{true, "dog", "Dog bought. It'll be on the wall."}}) {
        SCOPED_TRACE(c.words);
        ledger({{"dog-bed", 1}}, 5000);
        make(c.classic_look ? classic() : neon());
        shop->select(c.id);
        ASSERT_TRUE(shop->buy(c.id));
        EXPECT_EQ(foot(), c.words);
        unmake();
    }
}

TEST_F(ShopBuyTest, ASecondQuickPurchaseCountsDownFromWhatShows) {
    ledger({}, 1000);
    make(neon());
    ask_for("mug");
    press_buy();
    run(0.2);
    int64_t showing = shop->shown_total();
    ASSERT_GT(showing, 975);
    ASSERT_LT(showing, 1000);
    press_buy();
    run(0.0);
    // The new count-down starts where the last one stood, not at 975.
    EXPECT_LE(shop->shown_total(), showing);
    EXPECT_GT(shop->shown_total(), 950);
    run(1.5);
    EXPECT_EQ(shop->shown_total(), 950);
    EXPECT_EQ(shop->total()->text(), "950");
    run(0.5);
    auto* number = qobject_cast<TextLabel*>(shop->tile("mug")->chips->find_child("Number"));
    EXPECT_EQ(number->text(), "3");
}

// The plate lies over the header's money while the figures count down to
// fewer digits (10 to 0, 1000 to 975): the header's row closes up as its
// total shrinks, and the plate's total still covers the header's one. (In the
// classic look, whose plate lets a little through, the header's figures
// stood beside the plate's.)
TEST_F(ShopBuyTest, ThePlateStaysOverTheMoneyAsItsFiguresShrink) {
    struct Case {
        const char* look;
        const char* item;
        int64_t money;
    };
    for (const Case& c : {Case{"neon_cafe", "dice", 10}, Case{"classic", "dice", 10}, Case{"neon_cafe", "mug", 1000},
                          Case{"classic", "mug", 1000}}) {
        SCOPED_TRACE(std::string(c.look) + ", " + c.item);
        ledger({}, c.money);
        make(TableSkin::load_look(c.look));
        ask_for(c.item);
        press_buy();
        run(1.5);
        ASSERT_EQ(shop->asking(), c.item);
        ASSERT_FALSE(shop->counting());
        ASSERT_EQ(shop->total()->text(), shop->plate_total()->text());
        auto in_scene = [](const Control* ctl) { return ctl->mapRectToScene(ctl->rect()); };
        QRectF header = in_scene(shop->total()), plate = in_scene(shop->plate_total());
        EXPECT_NEAR(plate.left(), header.left(), 1.0) << "the plate's total stands beside the header's";
        EXPECT_NEAR(in_scene(shop->header_coin()).left(), plate.left() - (header.left() - in_scene(shop->header_coin()).left()), 1.0);
        EXPECT_NEAR(plate.center().y(), header.center().y(), 1.0);
        unmake();
    }
}

TEST_F(ShopBuyTest, WithMotionOffEverythingStandsInPlaceAtOnce) {
    Motion::enabled = false;
    ledger({{"candle", 1}}, 1000);
    make(neon());
    ask_for("candle");
    // The button stands at rest under the plate, 2 px tucked under it.
    QRectF plate = shop->ask_plate()->mapRectToScene(shop->ask_plate()->rect());
    QRectF button = shop->ask_button()->mapRectToScene(shop->ask_button()->rect());
    EXPECT_NEAR(button.top(), plate.bottom() - Shop::ASK_TUCKED * shop->board_scale(), 0.6);
    EXPECT_NEAR(button.center().x(), plate.center().x(), 1);
    press_buy();
    EXPECT_EQ(shop->total()->text(), "950");
    EXPECT_FALSE(shop->counting());
    EXPECT_EQ(shop->tile("candle")->chips->find_child("FlippingChip"), nullptr);
    ASSERT_EQ(shop->damage_numbers().size(), 1u);
    QPointF stood = shop->damage_numbers().front()->position();
    run(0.5);
    ASSERT_EQ(shop->damage_numbers().size(), 1u);
    EXPECT_EQ(shop->damage_numbers().front()->position(), stood);
    run(0.5);
    EXPECT_TRUE(shop->damage_numbers().empty());
    shop->close_ask();
    EXPECT_FALSE(shop->ask_layer()->isVisible());
}

TEST_F(ShopBuyTest, WhenTheMoneyRunsOutThePopupStaysWithItsButtonGreyed) {
    ledger({}, 60);
    make(neon());
    ask_for("candle");
    press_buy();
    EXPECT_EQ(shop->asking(), "candle");
    EXPECT_TRUE(shop->ask_button()->is_disabled());
    run(1);
    // A press on the plate closes it without buying.
    click_at(middle_in_scene(shop->ask_plate()));
    run(0.5);
    EXPECT_EQ(shop->asking(), "");
    EXPECT_FALSE(shop->ask_layer()->isVisible());
    EXPECT_EQ(Collection::count("candle"), 1);
}

TEST_F(ShopBuyTest, ALedgerThatCannotBeReadBuysNothingAndSaysNothing) {
    ledger({}, 500);
    make(neon());
    ask_for("mug");
    Collection::unreadable_for_checks = true;
    size_t sounds = shop->fired.size();
    std::string before = foot();
    EXPECT_FALSE(shop->buy("mug"));
    Collection::unreadable_for_checks = false;
    EXPECT_EQ(shop->fired.size(), sounds);
    EXPECT_EQ(foot(), before);
    EXPECT_TRUE(shop->damage_numbers().empty());
    EXPECT_EQ(shop->asking(), "mug");
    EXPECT_EQ(Collection::count("mug"), 1);
}

}  // namespace
}  // namespace velloran

namespace velloran {
namespace {

// The "Buy?" button is drawn at the board's scale; hovering, pressing and
// leaving it only bounce it about that scale, so it never grows over the tiles.
TEST_F(ShopBuyTest, TheBuyButtonBouncesAboutTheBoardsScaleAndComesBackToIt) {
    ledger({}, 1000);
    make(neon());
    ShopTile* t = shown_tile("candle");
    click_at(middle_in_scene(t->stage));
    click_on(t->buy);
    run(0.6);
    StyledButton* ask = shop->ask_button();
    ASSERT_EQ(shop->asking(), "candle");
    const double s = shop->board_scale();
    ASSERT_LT(s, 1.0) << "the board hangs on its painted spot, smaller than its full size";
    const double rest = Shop::ASK_BUTTON.width() * s;
    auto width = [&] { return ask->sceneBoundingRect().width(); };
    EXPECT_NEAR(width(), rest, 0.5);

    const QPointF middle = middle_in_scene(ask);
    hover_at(at(middle));
    run(0.3);
    EXPECT_GT(width(), rest + 1) << "the hover bounce shows";
    EXPECT_LE(width(), rest * 1.05 + 0.5) << "and stays a bounce";
    press_at(middle);
    run(0.1);
    EXPECT_NEAR(width(), rest, 0.5) << "pressed";
    release_at(middle);
    run(0.6);
    EXPECT_LE(width(), rest * 1.05 + 0.5) << "released under the pointer";
    hover_at(at(middle + QPointF(0, 400)));
    run(0.3);
    EXPECT_NEAR(width(), rest, 0.5) << "left";
    // It never reached past the board.
    EXPECT_LE(ask->sceneBoundingRect().width(), shop->board()->sceneBoundingRect().width() / 3);
}


// Buying the cat tree lets the cat be bought: its tile shows that at once,
// without a click on it.
TEST_F(ShopBuyTest, BuyingAHomeShowsItsPetReadyAtOnce) {
    ledger({}, 5000);
    make(neon());
    ShopTile* cat = shop->tile("cat");
    ASSERT_NE(cat, nullptr);
    auto dimmed = [&] { return cat->shown->modulate() != QColor(Qt::white) || cat->name_label->own_opacity() < 1; };
    ASSERT_TRUE(dimmed()) << "the cat waits on its tree";
    ask_for("cat-tree");
    press_buy();
    ASSERT_EQ(Collection::count("cat-tree"), 1);
    EXPECT_FALSE(dimmed()) << "the cat waits no more";
    EXPECT_EQ(cat->price_words->color(), shop->headline());
    // A second cat waits on a second tree, and shows it once the first cat is bought.
    ShopTile* tree_tile = shop->tile("cat-tree");
    press(Qt::Key_Escape);
    run(0.4);
    ask_for("cat");
    press_buy();
    ASSERT_EQ(Collection::count("cat"), 1);
    EXPECT_TRUE(dimmed());
    press(Qt::Key_Escape);
    run(0.4);
    ask_for("cat-tree");
    press_buy();
    EXPECT_EQ(tree_tile, shop->tile("cat-tree"));
    EXPECT_FALSE(dimmed());
}

// A preview draws only where the window draws again: the pack's rising card,
// played while the player buys it, leaves no card on the board's header once
// it has lain down. The window's own pixels, drawn frame by frame in small
// repaints, are compared with a picture of the whole window drawn anew.
TEST_F(ShopBuyTest, APreviewLeavesNoTraceOnTheBoard) {
    ledger({}, 1000);
    make(neon());
    ShopTile* pack = shop->tile("pack-of-cards");
    ASSERT_NE(pack, nullptr);
    // The pack's row at the top of the menu, right under the header.
    shop->menu()->set_scroll_value(pack->mapToItem(shop->menu()->list(), QPointF(0, 0)).y() - 4);
    auto painted = [&](double seconds) {
        for (int n = 0; n < int(std::ceil(seconds * 60)); ++n) {
            frames(1);
            QApplication::processEvents();
        }
    };
    painted(0.2);
    const QRectF tile = pack->sceneBoundingRect();
    const QRectF board = shop->board()->sceneBoundingRect();
    // Above the pack's tile, up to the board's top: where the held card rises.
    const QRect above = window.mapFromScene(QRectF(tile.left(), board.top(), tile.width(), tile.top() - 2 - board.top()))
                            .boundingRect();
    click_at(middle_in_scene(pack->stage));
    painted(0.7);
    click_on(pack->buy);
    painted(0.5);
    press_buy();
    ASSERT_EQ(Collection::count("pack-of-cards"), 1);
    painted(PackOfCards::LENGTH + 0.5);
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage anew = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), anew.size());
    int left = 0;
    for (int y = std::max(0, above.top()); y <= std::min(above.bottom(), shown.height() - 1); ++y)
        for (int x = std::max(0, above.left()); x <= std::min(above.right(), shown.width() - 1); ++x)
            left += shown.pixel(x, y) != anew.pixel(x, y);
    EXPECT_EQ(left, 0) << "pixels of the card left over the header";
}

}  // namespace
}  // namespace velloran
