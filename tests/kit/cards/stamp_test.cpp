// Rule stamps: finding a block's and a card's stamp, the sticker and icon
// pictures, sticking, firing and stopping.
#include <gtest/gtest.h>

#include <memory>

#include "engine/block_catalog.h"
#include "engine/blocks/winning_blocks.h"
#include "engine/card.h"
#include "engine/ruleset.h"
#include "kit/cards/card_view.h"
#include "kit/look/colour.h"
#include "kit/image_hash.h"
#include "kit/services/motion.h"
#include "kit/cards/stamp_burst.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"

namespace velloran {
namespace {

using testing::bytes_hash;

// A stamp or tint of 0 leaves that choice to the block's power: a TAKE block with both at 0
// resolves to a yellow BOLT in the table below.
std::shared_ptr<CardsBlock> special(std::vector<std::string> cards, int power, int stamp = 0, int tint = 0) {
    auto b = std::make_shared<CardsBlock>();  // made directly: every blank filled
    b->set_cards(std::move(cards));
    b->power = power;
    b->stamp = stamp;
    b->stamp_color = tint;
    return b;
}

TEST(StampOf, ResolvesPictureAndTintApart) {
    struct Case {
        int power, picture, tint, shown_picture, shown_tint;
    };
    // Picture and tint fall back separately. Row 3 names picture 5 and gets HEART, but its tint 0
    // still gives HOLD's CYAN. Row 5 has a picture of -1, so HOLD's SHIELD returns, while its tint
    // 3 is kept as PINK. The numbers 13 and 9 are out of range and count as not chosen.
    const Case cases[] = {
        {CardsBlock::TAKE, 0, 0, Stamp::BOLT, Stamp::YELLOW},
        {CardsBlock::OUTRANK, 0, 0, Stamp::CROWN, Stamp::PURPLE},
        {CardsBlock::HOLD, 5, 0, Stamp::HEART, Stamp::CYAN},
        {CardsBlock::HOLD, 13, 0, Stamp::SHIELD, Stamp::CYAN},
        {CardsBlock::HOLD, -1, 3, Stamp::SHIELD, Stamp::PINK},
        {CardsBlock::TAKE, 0, 9, Stamp::BOLT, Stamp::YELLOW},
    };
    for (const Case& c : cases) {
        auto block = special({"Q♠"}, c.power, c.picture, c.tint);
        StampRecord r = StampSticker::of(block);
        EXPECT_EQ(r.picture, c.shown_picture) << c.power << " " << c.picture;
        EXPECT_EQ(r.tint, c.shown_tint) << c.power << " " << c.tint;
        // QColor::rgb() carries the alpha in its top byte, so the mask leaves just red, green and
        // blue to compare.
        EXPECT_EQ(r.color.rgb() & 0xffffff, Stamp::color_of(c.shown_tint));
        // Comparing shared pointers compares addresses, so the record must point at this very
        // block and not at an equal copy.
        EXPECT_EQ(r.block, block);
    }
}

TEST(StampForCard, FirstFinishedBlockThatPicksTheCardInHand) {
    Ruleset rules;
    // Setting the cards alone does not finish a block from the catalog. The assert guards that,
    // because a finished block here would compete with the two below and spoil the test.
    auto unfinished = std::static_pointer_cast<CardsBlock>(BlockCatalog::make("CardsBlock"));
    unfinished->set_cards({"Q♠", "7"});
    ASSERT_FALSE(unfinished->is_finished());
    auto first = special({"Q♠"}, CardsBlock::TAKE);
    auto second = special({"Q♠", "K♥"}, CardsBlock::OUTRANK);
    // The order matters. All three blocks list Q♠: the unfinished one is passed over and the first
    // finished one wins, so the queen shows BOLT and not CROWN. K♥ is listed only by the last
    // block, so it gets CROWN.
    rules.winning = {unfinished, first, second};
    auto queen = Card::make(Card::SPADES, 12);
    EXPECT_EQ(StampSticker::for_card(*queen, &rules).picture, Stamp::BOLT);
    EXPECT_EQ(StampSticker::for_card(*Card::make(Card::HEARTS, 13), &rules).picture, Stamp::CROWN);
    // The rank alone is not enough: Q♥ matches none of the Q♠ entries and comes back with an empty
    // record.
    EXPECT_TRUE(StampSticker::for_card(*Card::make(Card::HEARTS, 12), &rules).empty());
    EXPECT_TRUE(StampSticker::for_card(*queen, nullptr).empty());
    // An unfinished block gives no stamps, even to its own cards.
    EXPECT_TRUE(StampSticker::for_card(*Card::make(Card::NO_SUIT, 7), &rules).empty());
    // A number card played in a colour form keeps the stamp of the card in hand.
    rules.winning.push_back(special({"7"}, CardsBlock::HOLD));
    CardPtr seven = Card::make(Card::NO_SUIT, 7);
    // The rule lists a plain "7", which the red form would not be. Getting SHIELD shows that the
    // lookup goes back from the played form to the card in hand.
    CardPtr red_seven = seven->as_suit(Card::RED);
    EXPECT_EQ(StampSticker::for_card(*red_seven, &rules).picture, Stamp::SHIELD);
}

TEST(StickerPicture, SizesRingShadowAndCache) {
    QColor pink(0xff, 0x4f, 0xb8);
    // The last argument is a whole-number scale on a 16 x 16 drawing, so 4 gives 64 x 64. Left
    // out, it acts as 2 and gives 32 x 32.
    Texture one = StampSticker::sticker(Stamp::HEART, pink, 1);
    Texture four = StampSticker::sticker(Stamp::HEART, pink, 4);
    EXPECT_EQ(one.size(), QSize(16, 16));
    EXPECT_EQ(four.size(), QSize(64, 64));
    EXPECT_NE(one.cacheKey(), four.cacheKey());
    // Equal cache keys mean that the second request got the same stored texture. The scale has to
    // be part of what the cache looks up, or the 64-pixel sticker could come back for the 16-pixel
    // one.
    EXPECT_EQ(StampSticker::sticker(Stamp::HEART, pink, 1).cacheKey(), one.cacheKey());
    EXPECT_EQ(StampSticker::sticker(Stamp::HEART, pink).size(), QSize(32, 32));
    QImage art = PixelKit::as_art(one);
    EXPECT_EQ(PixelKit::get(art, 7, 1).to_rgba8(), (ColorF{1, 1, 1, 1}.to_rgba8()));  // the ring
    EXPECT_EQ(PixelKit::get(art, 4, 4).to_rgba8(), ColorF::of(pink).to_rgba8());  // heart row 1 starts empty
    EXPECT_EQ(PixelKit::get(art, 5, 4).to_rgba8(), darkened(ColorF::of(pink), 0.72).to_rgba8());
    // The tolerance is less than one step of an 8-bit alpha (1/255 is about 0.0039), so the shadow
    // must hit 0.4, or 102 of 255, exactly.
    EXPECT_NEAR(PixelKit::get(art, 13, 13).a, 0.4, 0.003);  // the shadow below right
    EXPECT_EQ(PixelKit::get(art, 0, 0).a, 0);
    // Pinned: the twelve pictures of one tint.
    uint64_t all = 0;
    // Multiplying by 31 before each addition makes the order of the pictures count as well as
    // their bytes. The unsigned sum wraps on overflow by definition, so the result is repeatable.
    for (int p = 1; p <= Stamp::PICTURE_COUNT; ++p) all = all * 31 + bytes_hash(StampSticker::sticker(p, pink, 1));
    EXPECT_EQ(all, 3068360867509229241ull);
}

TEST(StickerPicture, OutlinedIcons) {
    RowArt rows{"#...#", ".#.#.", "..#.."};
    // The outline adds its width on both sides: 5 x 3 art with an outline of 2 becomes 5 + 4 by 3
    // + 4, or 9 x 7. The ink moves by 2 too, so the first "#" lands at (2, 2).
    Texture icon = StampSticker::plain_icon(rows, Qt::white, Qt::black, 2);
    EXPECT_EQ(icon.size(), QSize(9, 7));
    QImage art = PixelKit::as_art(icon);
    EXPECT_EQ(PixelKit::get(art, 2, 2).to_qcolor().rgb(), qRgb(255, 255, 255));
    EXPECT_EQ(PixelKit::get(art, 0, 0).to_qcolor().rgb(), qRgb(0, 0, 0));  // within 2 of the first ink
    EXPECT_EQ(PixelKit::get(art, 4, 6).to_qcolor().rgb(), qRgb(0, 0, 0));
    EXPECT_EQ(PixelKit::get(art, 4, 2).to_qcolor().rgb(), qRgb(0, 0, 0));  // 2 across from an ink
    // The nearest inks are at (6, 2), (5, 3) and (4, 4); each is more than 2 away across or down,
    // so this corner stays clear.
    EXPECT_EQ(PixelKit::get(art, 8, 6).a, 0);  // no ink within 2 both ways
    Texture bare = StampSticker::plain_icon(rows, Qt::white, Qt::black, 0);
    EXPECT_EQ(bare.size(), QSize(5, 3));
}

struct Firing : ::testing::Test {
    SceneTree tree;
    Control* layer = nullptr;
    void SetUp() override {
        // The motion settings are static and outlive a test, so they are set here before anything
        // is built, and TearDown switches motion back on after the test that turns it off.
        Motion::enabled = true;
        Motion::speed = Motion::NORMAL_SPEED;
        layer = new Control();
        layer->set_size({1280, 720});
        tree.root()->add_child(layer);
    }
    void TearDown() override { Motion::enabled = true; }
    CardView* card(bool pixel, const StampRecord& stamp) {
        auto look = std::make_shared<TableSkin>();
        if (pixel) look->card_design = CardDesign().to_record();
        auto* v = new CardView();
        tree.root()->add_child(v);
        // The stamp has to be in place before setup(), which is where the sticker child is made.
        // Set later, it would leave the card without one.
        v->stamp = stamp;
        v->setup(Card::make(Card::SPADES, 12), true, look);
        v->set_position({300, 200});
        return v;
    }
    int bursts() const {
        int n = 0;
        // Bursts are told from other children of the layer by name, and each match adds 1 because
        // a bool counts as 0 or 1.
        for (Control* c : layer->children()) n += c->name() == StampBurst::NAME;
        return n;
    }
};

TEST_F(Firing, StickerSitsOnTheLeftEdgeTilted) {
    CardView* pixel = card(true, StampRecord::of_pair(Stamp::EYE, Stamp::CYAN));
    CardView* plain = card(false, StampRecord::of_pair(Stamp::EYE, Stamp::CYAN));
    Control* a = pixel->find_child(StampSticker::CHILD);
    Control* b = plain->find_child(StampSticker::CHILD);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->position(), QPointF(StampSticker::SPOT_PIXEL_CARD));
    EXPECT_EQ(b->position(), QPointF(StampSticker::SPOT_PLAIN_CARD));
    EXPECT_EQ(a->size(), QSizeF(32, 32));
    EXPECT_DOUBLE_EQ(a->rotation_degrees(), StampSticker::TILT);
    // The sticker covers part of the card, so it must not take the pointer for itself.
    EXPECT_EQ(a->pointer_filter(), PointerFilter::IGNORE);
    EXPECT_EQ(pixel->children().back(), a);  // over everything
}

TEST_F(Firing, JumpGlowAndBurstAtNormalSpeed) {
    EXPECT_DOUBLE_EQ(StampSticker::jump_up_seconds(), 0.14625);
    EXPECT_DOUBLE_EQ(StampSticker::jump_back_seconds(), 0.10125);
    EXPECT_DOUBLE_EQ(StampSticker::glow_seconds(), 0.675);
    CardView* v = card(true, StampRecord::of_pair(Stamp::STAR, Stamp::YELLOW));
    Control* sticker = v->find_child(StampSticker::CHILD);
    StampSticker::fire(v, layer, false);
    EXPECT_TRUE(v->is_glowing());
    EXPECT_EQ(bursts(), 1);
    // Eight equal steps end exactly on the top of the jump, where scale and turn peak, so the
    // tight tolerance holds. The way back is stepped likewise.
    tree.clock().run_for(0.14625, 0.14625 / 8);
    EXPECT_NEAR(sticker->scale2().x(), 1.4, 1e-6);
    EXPECT_NEAR(sticker->rotation_degrees(), 10, 1e-6);
    tree.clock().run_for(0.10125, 0.10125 / 8);
    EXPECT_NEAR(sticker->scale2().x(), 1, 1e-6);
    EXPECT_NEAR(sticker->rotation_degrees(), -10, 1e-6);
    // Up and back took 0.14625 + 0.10125 = 0.2475 s. This runs the rest of the 0.675 s glow and
    // 0.02 s more, to be past its end whatever the step size.
    tree.clock().run_for(0.675 - 0.2475 + 0.02);
    EXPECT_FALSE(v->is_glowing());
    tree.clock().run_for(1.0);
    EXPECT_EQ(bursts(), 0);  // the burst freed itself
}

TEST_F(Firing, NothingWithMotionOffOrWithoutAStamp) {
    CardView* v = card(true, StampRecord::of_pair(Stamp::STAR, Stamp::YELLOW));
    Motion::enabled = false;
    StampSticker::fire(v, layer, false);
    EXPECT_FALSE(v->is_glowing());
    EXPECT_EQ(bursts(), 0);
    // With motion off the jump is not even started, so no tween is left that could move the
    // sticker later.
    EXPECT_EQ(v->find_child(StampSticker::CHILD)->running_tween(StampSticker::JUMP_TWEEN), nullptr);
    Motion::enabled = true;
    // Motion is on again, so from here only the missing stamp or the null card can be what stops
    // the effects.
    CardView* bare = card(true, StampRecord{});
    StampSticker::fire(bare, layer, false);
    StampSticker::fire(nullptr, layer, false);
    EXPECT_FALSE(bare->is_glowing());
    EXPECT_EQ(bursts(), 0);
}

TEST_F(Firing, ACardWithoutStickerStillGlowsAndBursts) {
    CardView* v = card(false, StampRecord{});
    v->stamp = StampRecord::of_pair(Stamp::PAW, Stamp::GREEN);  // set after setup: no sticker child
    // The glow and the burst are driven by the card's stamp, not by the sticker child, so having
    // nothing to jump must not end the call early.
    StampSticker::fire(v, layer, true);
    EXPECT_TRUE(v->is_glowing());
    EXPECT_EQ(bursts(), 1);
}

TEST_F(Firing, StopFreesOnlyStampEffectsAtTheEndOfTheFrame) {
    CardView* v = card(true, StampRecord::of_pair(Stamp::GEM, Stamp::PINK));
    auto* other = new Control();
    layer->add_child(other);
    StampSticker::fire(v, layer, false);
    // A burst can also be started at a point without a card; stop() must find this one too.
    StampBurst::start_at("snow", Stamp::SNOW, Qt::white, layer, {100, 100}, false)->pose(0.5);
    EXPECT_EQ(bursts(), 2);
    StampSticker::stop(layer);
    // stop() leaves the bursts in the tree until the frame ends, so pointers to them stay usable
    // for the rest of the frame. The clock step then removes them.
    EXPECT_EQ(bursts(), 2);
    tree.clock().step();
    EXPECT_EQ(bursts(), 0);
    EXPECT_EQ(layer->children().size(), 1u);
    EXPECT_TRUE(v->is_glowing());  // the glow belongs to the card
}

}  // namespace
}  // namespace velloran
