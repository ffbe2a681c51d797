// The shop's tiles as the player presses them: what a tile says and shows,
// when a press selects it, the foot line, the chips and the previews.
#include <gtest/gtest.h>

#include <QWheelEvent>

#include "kit/dress/dress_button.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "screens/desk/desk_effect.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/poker_chips.h"
#include "screens/shop/cafe_fixture.h"
#include "screens/shop/menu_scroll.h"
#include "screens/shop/planned_outlines.h"

namespace velloran {
namespace {

using testing::CafeTest;

class ShopTilesTest : public CafeTest {
protected:
    // A press and a release on a tile's picture.
    void tap_tile(const std::string& id) {
        ShopTile* t = shown_tile(id);
        click_at(middle_in_scene(t->stage));
    }
    std::vector<DeskEffect*> effects_on(ShopTile* t) {
        std::vector<DeskEffect*> out;
        for (Control* c : t->stage->children())
            if (auto* e = qobject_cast<DeskEffect*>(c); e && !e->is_queued_for_deletion()) out.push_back(e);
        return out;
    }
};

TEST_F(ShopTilesTest, APetWaitsOnItsHomeUntilOneMoreHomeIsOwned) {
    struct Case {
        std::map<std::string, int> owned;
        bool waits;
        std::string line;
    };
    const Case cases[] = {
        {{}, true, "It needs the cat tree first."},
        {{{"cat-tree", 1}, {"cat", 1}}, true, "It needs another cat tree first."},
        {{{"cat-tree", 2}, {"cat", 1}}, false, "It sleeps on its tree, and looks up when you click."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ledger(c.owned, 5000);
        make(neon());
        tap_tile("cat");
        ShopTile* cat = shop->tile("cat");
        EXPECT_EQ(shop->selected(), "cat");
        EXPECT_EQ(foot(), c.line);
        EXPECT_EQ(cat->buy->is_disabled(), c.waits);
        EXPECT_EQ(cat->coin->own_opacity(), c.waits ? 0.6 : 1.0);
        EXPECT_EQ(cat->shown->modulate(), c.waits ? QColor::fromRgbF(0.55f, 0.55f, 0.6f) : QColor(Qt::white));
        unmake();
    }
}

TEST_F(ShopTilesTest, AnItemDearerThanTheMoneySaysHowMuchMoreItNeeds) {
    ledger({}, 120);
    make(neon());
    tap_tile("snow-globe");
    // The coin stands in the line as a picture.
    EXPECT_EQ(foot(), "You need \xEF\xBF\xBC 280 more.");
    EXPECT_TRUE(shop->foot()->bbcode().contains("[img]"));
    EXPECT_TRUE(shop->tile("snow-globe")->buy->is_disabled());
    // One the money covers says what it does and can be bought.
    tap_tile("candle");
    EXPECT_EQ(foot(), "It blows out, then lights again.");
    EXPECT_FALSE(shop->tile("candle")->buy->is_disabled());
    EXPECT_FALSE(shop->tile("snow-globe")->buy->isVisible());
    EXPECT_TRUE(shop->tile("snow-globe")->price_row->isVisible());
}

TEST_F(ShopTilesTest, CopiesOwnedShowAsChipsAndTheBuyButtonClearsThem) {
    ledger({{"candle", 1}}, 500);
    make(neon());
    ShopTile* candle = shop->tile("candle");
    ASSERT_NE(candle->chips, nullptr);
    auto* number = qobject_cast<TextLabel*>(candle->chips->find_child("Number"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text(), "1");
    EXPECT_EQ(shop->tile("little-lamp")->chips, nullptr);
    tap_tile("candle");
    // The button narrows on both sides by the stack's room: 16 + 33 + 6.
    EXPECT_EQ(candle->buy->position().x(), 55);
    EXPECT_EQ(candle->buy->size().width(), candle->footing->size().width() - 110);
    tap_tile("little-lamp");
    EXPECT_EQ(shop->tile("little-lamp")->buy->position().x(), 14);
}

TEST_F(ShopTilesTest, OnlyAStillPressAwayFromTheBuyButtonSelects) {
    ledger({}, 500);
    make(neon());
    ShopTile* mug = shown_tile("mug");
    QPointF on = middle_in_scene(mug->stage);
    press_at(on);
    move_to(on + QPointF(0, 14));
    release_at(on);
    EXPECT_EQ(shop->selected(), "");
    click_at(on);
    EXPECT_EQ(shop->selected(), "mug");
    // A press on the shown Buy button doesn't select again: it asks to buy.
    size_t sounds = shop->fired.size();
    click_on(mug->buy);
    EXPECT_EQ(shop->fired.size(), sounds);
    EXPECT_EQ(shop->asking(), "mug");
}

TEST_F(ShopTilesTest, ComingItemsCannotBeChosen) {
    ledger({}, 5000);
    make(neon());
    for (const std::string& id : shop->coming_listed()) {
        SCOPED_TRACE(id);
        ShopTile* t = shop->tile(id);
        EXPECT_TRUE(t->coming);
        EXPECT_EQ(t->buy_words->text(), "???");
        EXPECT_TRUE(t->buy->is_disabled());
        EXPECT_FALSE(t->price_row->isVisible());
        EXPECT_EQ(t->name_label->own_opacity(), 0.65);
        // No painted picture: an outline, or the question mark, in ghost white.
        EXPECT_TRUE(t->ghost);
        EXPECT_EQ(t->shown->modulate(), Shop::GHOSTED);
        QSize drawn = t->shown->pixmap().size();
        EXPECT_EQ(drawn, PlannedOutlines::has_shape(id)
                             ? PlannedOutlines::picture(id, shop->ink()).size()
                             : QSize(7 * Shop::GHOST_MARK_PX, 10 * Shop::GHOST_MARK_PX));
        shop->select(id);
        EXPECT_EQ(shop->selected(), "");
    }
    tap_tile("hourglass");
    EXPECT_EQ(shop->selected(), "");
}

TEST_F(ShopTilesTest, SelectingPlaysItsPreviewOnlyWhileTheLookMoves) {
    ledger({}, 500);
    make(neon());
    // The dice rest on their first roll whatever the desk's dice show.
    DeskThings::keep_roll("neon_cafe", {1, 1, 1});
    shop->sort_menu_by("look");
    ShopTile* dice = shop->tile("dice");
    EXPECT_EQ(dice->shown->pixmap().toImage(), QPixmap::fromImage(DeskThings::dice_picture(DeskThings::FIRST_ROLL)).toImage());

    tap_tile("mug");
    ShopTile* mug = shop->tile("mug");
    EXPECT_EQ(shop->fired, (std::vector<std::string>{Shop::SELECT_SOUND}));
    EXPECT_EQ(effects_on(mug).size(), 1u);
    // Selecting it again while it sips starts no second effect.
    tap_tile("mug");
    EXPECT_EQ(effects_on(mug).size(), 1u);
    EXPECT_EQ(shop->fired.size(), 2u);

    // The dice land on a roll that shows only while they stay selected.
    tap_tile("dice");
    run(3);
    EXPECT_TRUE(dice->shown->has_meta(DeskEffect::LANDED));
    tap_tile("plant");
    EXPECT_FALSE(dice->shown->has_meta(DeskEffect::LANDED));
    EXPECT_EQ(dice->shown->pixmap().toImage(), QPixmap::fromImage(DeskThings::dice_picture(DeskThings::FIRST_ROLL)).toImage());
    // Nothing of it was kept for the desk.
    EXPECT_EQ(DeskThings::roll_of("neon_cafe"), (DeskThings::Roll{1, 1, 1}));

    // A stamp bursts on the shop's own layer.
    shop->toggle_stamps();
    run(1);
    tap_tile("heart-stamp");
    run(0.05);
    EXPECT_FALSE(shop->bursts()->children().empty());
    unmake();

    Motion::enabled = false;
    make(neon());
    tap_tile("mug");
    EXPECT_EQ(shop->fired, (std::vector<std::string>{Shop::SELECT_SOUND}));
    EXPECT_TRUE(effects_on(shop->tile("mug")).empty());
}

TEST_F(ShopTilesTest, ALiveItemWakesForOnePlayThenHoldsAndRestsWhenLeft) {
    // A live item that plays for one second of motion time.
    struct Player : DeskItem {
        using DeskItem::DeskItem;
        int clicks = 0, rests = 0;
        bool clicked(QPointF) override { return ++clicks; }
        double play_length() const override { return 1.0; }
        void reset() override { ++rests; }
    };
    DeskItems::maker = [](const std::string& kind) -> DeskItem* { return new Player(kind); };
    ledger({}, 500);
    make(neon());
    auto* lamp = dynamic_cast<Player*>(shop->tile("little-lamp")->item.data());
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->holds_until_clicked);
    EXPECT_EQ(lamp->keep_key, "shop");
    tap_tile("little-lamp");
    EXPECT_EQ(lamp->clicks, 1);
    EXPECT_FALSE(lamp->holds_until_clicked);
    ASSERT_EQ(shop->awake().size(), 1u);
    run(lamp->play_seconds() + 0.1);
    EXPECT_TRUE(shop->awake().empty());
    EXPECT_TRUE(lamp->holds_until_clicked);
    tap_tile("candle");
    EXPECT_EQ(lamp->rests, 1);
    EXPECT_TRUE(lamp->holds_until_clicked);
}

TEST_F(ShopTilesTest, OnATouchScreenTheFootLineSaysTap) {
    ledger({{"cat-tree", 1}}, 5000);
    make(neon());
    Touch::set_by_touch(true);
    tap_tile("cat");
    EXPECT_EQ(foot(), "It sleeps on its tree, and looks up when you tap.");
}

// A chip stack never touches the price beside it, on the narrow stamp tiles
// as on the item tiles, in both looks and with one copy or many.
TEST_F(ShopTilesTest, ChipStacksStandClearOfThePrice) {
    for (bool classic_look : {false, true}) {
        SCOPED_TRACE(classic_look ? "classic" : "neon_cafe");
        ledger({{"dice", 3}, {"heart-stamp", 12}, {"moon-stamp", 1}}, 5000);
        make(classic_look ? classic() : neon());
        // The header scrolled into view, as the player would.
        shop->menu()->set_scroll_value(
            shop->stamps_header()->mapToItem(shop->menu()->list(), QPointF(0, 0)).y() - 40);
        click_at(middle_in_scene(shop->stamps_header()));
        run(1.0);
        ASSERT_TRUE(shop->stamps_open());
        int checked = 0;
        for (const auto& [id, t] : shop->tiles()) {
            if (!t->chips || !t->price_row->isVisible()) continue;
            SCOPED_TRACE(id);
            QRectF price = t->price_row->mapRectToScene(t->price_row->rect());
            for (const char* part : {"Stack", "Number"}) {
                Control* c = t->chips->find_child(part);
                ASSERT_NE(c, nullptr);
                QRectF drawn = c->mapRectToScene(c->rect());
                EXPECT_FALSE(drawn.intersects(price)) << part << " " << drawn.x() << " vs price to "
                                                      << price.right();
            }
            EXPECT_TRUE(t->mapRectToScene(t->rect()).contains(price));
            ++checked;
        }
        EXPECT_GE(checked, 6) << "dice, three starter stamps, the heart and the moon";
        unmake();
    }
}

// The count's glow lies behind the chips: none of a stack's pixels (small
// stacks of one or two chips too) is washed over by it, in both looks.
TEST_F(ShopTilesTest, TheCountsGlowCoversNoChip) {
    for (bool classic_look : {false, true}) {
        SCOPED_TRACE(classic_look ? "classic" : "neon_cafe");
        ledger({{"dice", 2}, {"heart-stamp", 1}, {"moon-stamp", 3}, {"star-stamp", 12}}, 5000);
        make(classic_look ? classic() : neon());
        shop->menu()->set_scroll_value(
            shop->stamps_header()->mapToItem(shop->menu()->list(), QPointF(0, 0)).y() - 40);
        click_at(middle_in_scene(shop->stamps_header()));
        run(1.0);
        ASSERT_TRUE(shop->stamps_open());
        int checked = 0;
        for (const auto& [id, t] : shop->tiles()) {
            if (!t->chips || !t->chips->isVisible()) continue;
            Control* stack = t->chips->find_child("Stack");
            Control* glow = t->chips->find_child("Glow");
            Control* number = t->chips->find_child("Number");
            ASSERT_TRUE(stack && glow && number) << id;
            if (!glow->isVisible()) continue;
            QRect box = window.mapFromScene(stack->mapRectToScene(stack->rect())).boundingRect();
            if (!window.rect().contains(box)) continue;
            SCOPED_TRACE(id);
            QImage all = window.grab().toImage();
            glow->setVisible(false);
            QApplication::processEvents();
            QImage no_glow = window.grab().toImage();
            stack->setVisible(false);
            QApplication::processEvents();
            QImage bare = window.grab().toImage();
            stack->setVisible(true);
            glow->setVisible(true);
            QApplication::processEvents();
            QRect words = window.mapFromScene(number->mapRectToScene(number->rect())).boundingRect();
            int chip_pixels = 0, washed = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    if (words.contains(x, y) || no_glow.pixel(x, y) == bare.pixel(x, y)) continue;
                    ++chip_pixels;
                    washed += all.pixel(x, y) != no_glow.pixel(x, y);
                }
            EXPECT_GT(chip_pixels, 0);
            EXPECT_EQ(washed, 0) << "of " << chip_pixels << " chip pixels beside the count";
            ++checked;
        }
        EXPECT_GE(checked, 3);
        unmake();
    }
}

// The wheel slides the menu under a pointer that stands still: the tile that
// slid away rests and the one under the pointer now lights up.
TEST_F(ShopTilesTest, AfterAWheelTurnTheTileUnderThePointerIsTheLitOne) {
    ledger({}, 5000);
    make(neon());
    ShopTile* first = shop->tile("dice");
    ASSERT_NE(first, nullptr);
    const StyleBox rest = first->panel();
    const QPointF spot = at(middle_in_scene(first->stage));
    hover_at(spot);
    frames(1);
    const StyleBox lit = first->panel();
    ASSERT_FALSE(lit == rest) << "the tile under the pointer is lit";

    QWheelEvent e(spot, window.viewport()->mapToGlobal(spot), QPoint(), QPoint(0, -120 * 8), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.viewport(), &e);
    frames(1);
    ASSERT_GT(shop->menu()->scroll_value(), first->size().height()) << "the wheel slid the first tile away";
    ShopTile* under = nullptr;
    for (const auto& [id, t] : shop->tiles())
        if (t->isVisible() && t->mapRectToScene(t->rect()).contains(window.mapToScene(spot.toPoint()))) under = t;
    ASSERT_NE(under, nullptr);
    ASSERT_NE(under, first);
    EXPECT_TRUE(first->panel() == rest) << "the tile that slid away rests";
    EXPECT_TRUE(under->panel() == lit) << under->id << " under the pointer is lit";
}

}  // namespace
}  // namespace velloran
