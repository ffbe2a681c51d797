// The card control: states, lifting, glowing, ghosts and the pictures it shows,
// checked on a real scene offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QPainter>

#include <memory>

#include "base/settings.h"
#include "engine/card.h"
#include "kit/cards/card_art.h"
#include "kit/cards/card_view.h"
#include "kit/look/colour.h"
#include "kit/services/motion.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"
#include "records/resource_text.h"

namespace velloran {
namespace {

using State = CardView::State;

// The default skin, without pixel art or a card design, stands for the plain case next to
// pixel_look().
std::shared_ptr<TableSkin> plain_look() { return std::make_shared<TableSkin>(); }

// Builds a skin with portraits, a glow and three shadows that grow from resting through lifted to
// flying, so that tests can tell the card's frames apart. The design goes in as a record, the form
// in which the skin holds it.
std::shared_ptr<TableSkin> pixel_look(int color_mark = CardDesign::INITIAL) {
    auto look = std::make_shared<TableSkin>();
    CardDesign d;
    d.courts = "neon_cafe";
    d.color_mark = color_mark;
    look->card_design = d.to_record();
    look->pixel_art = true;
    look->card_glow = 8;
    look->rest_shadow = PixelShadow{};
    look->lift_shadow = PixelShadow{{2, 3}, 0.3, 1};
    look->fly_shadow = PixelShadow{{3, 5}, 0.25, 2};
    return look;
}

// Draws the given part of the scene at its own scale on black, so whatever no item covers stays
// black.
QImage render(SceneTree& tree, QRectF area) {
    QImage img(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    tree.scene()->render(&p, QRectF(QPointF(0, 0), area.size()), area);
    return img;
}

struct Table : ::testing::Test {
    SceneTree tree;
    // The card joins the tree before setup(), and hangs under the root unless a parent is given.
    // The parent matters: it carries the DRAW_ORDER mark.
    CardView* make(std::shared_ptr<const TableSkin> look, CardPtr card, bool face_up = true, Control* parent = nullptr) {
        auto* v = new CardView();
        (parent ? parent : tree.root())->add_child(v);
        v->setup(std::move(card), face_up, std::move(look));
        return v;
    }
    void SetUp() override {
        // Motion is static and one test below switches it off, so each test starts by switching it
        // on again.
        Motion::enabled = true;
        Motion::speed = Motion::NORMAL_SPEED;
    }
};

// ---- Lifting ----

TEST_F(Table, LiftFollowsThePointerButNotWhenDisabledOrSelected) {
    for (auto look : {std::shared_ptr<const TableSkin>(plain_look()), std::shared_ptr<const TableSkin>(pixel_look())}) {
        CardView* v = make(look, Card::make(Card::HEARTS, 5));
        v->make_liftable();
        // A liftable card rests LIFT pixels below the top of its place and rises to 0, so y gets
        // smaller as it goes up.
        EXPECT_DOUBLE_EQ(v->position().y(), CardView::LIFT);

        // The signal is raised by hand here; the way through the scene has its own test below.
        emit v->mouse_entered();
        tree.clock().run_for(0.2);
        EXPECT_DOUBLE_EQ(v->position().y(), 0);
        // The mark is on the parent, not on the card: 1 while the card is up and 0 once it has
        // dropped.
        EXPECT_EQ(tree.root()->meta(CardView::DRAW_ORDER).toInt(), 1);

        // Disabled meanwhile, it still drops when the pointer leaves ...
        v->set_playable(false);
        emit v->mouse_exited();
        tree.clock().run_for(0.2);
        EXPECT_DOUBLE_EQ(v->position().y(), CardView::LIFT);
        EXPECT_EQ(tree.root()->meta(CardView::DRAW_ORDER).toInt(), 0);
        // ... and does not rise again.
        emit v->mouse_entered();
        tree.clock().run_for(0.2);
        EXPECT_DOUBLE_EQ(v->position().y(), CardView::LIFT);
        // The card is asked to go and the clock is stepped once so that it can, before the next
        // look puts its own card under the same root.
        v->queue_free();
        tree.clock().step();
    }
}

TEST_F(Table, LiftEasesEvenWithMotionOff) {
    Motion::enabled = false;
    CardView* v = make(plain_look(), Card::make(Card::CLUBS, 9));
    v->make_liftable();
    emit v->mouse_entered();
    // 0.04 seconds is partway through the rise. A jump to the end, as with other motion switched
    // off, would fail both bounds below.
    tree.clock().step(0.04);
    double halfway = v->position().y();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, CardView::LIFT);
    tree.clock().run_for(0.1);
    EXPECT_DOUBLE_EQ(v->position().y(), 0);
}

TEST_F(Table, SelectedCardsStandStillAtTheirPlaces) {
    CardView* pixel = make(pixel_look(), Card::make(Card::SPADES, 12));
    CardView* plain = make(plain_look(), Card::make(Card::SPADES, 12));
    for (CardView* v : {pixel, plain}) {
        v->make_liftable();
        // Selecting ends the hover play: neither the pointer's coming nor its leaving may move the
        // card afterwards.
        v->show_selected(QColor(0x8f, 0xd3, 0xff));
        EXPECT_TRUE(v->selected());
        emit v->mouse_entered();
        tree.clock().run_for(0.2);
        emit v->mouse_exited();
        tree.clock().run_for(0.2);
    }
    // The looks place a selected card differently: a pixel card goes SELECTED_RISE above the
    // raised place, a plain one stays level with it.
    EXPECT_DOUBLE_EQ(pixel->position().y(), -CardView::SELECTED_RISE);
    EXPECT_DOUBLE_EQ(plain->position().y(), 0);
}

// Hover notices as the scene delivers them: a disabled item gets none of its
// own, so the card must still hear the pointer leave.
void hover(SceneTree& tree, CardView* v, QEvent::Type type) {
    QGraphicsSceneHoverEvent e(type);
    // The point is worked out anew on every call, because the card moves between entering and
    // leaving.
    e.setScenePos(v->mapToScene(QPointF(40, 60)));
    e.setPos(QPointF(40, 60));
    // Sent through the scene and not straight to the card, so event filters and the check for
    // disabled items apply as they do for a real pointer.
    tree.scene()->sendEvent(v, &e);
}

TEST_F(Table, SceneHoverLiftsAndDropsEvenADisabledCard) {
    // With a parent of its own, the draw order can be read from the hand and not from the root.
    auto* hand = new Control();
    tree.root()->add_child(hand);
    CardView* v = make(plain_look(), Card::make(Card::HEARTS, 5), true, hand);
    v->make_liftable();
    hover(tree, v, QEvent::GraphicsSceneHoverEnter);
    tree.clock().run_for(0.2);
    EXPECT_TRUE(v->is_lifted());
    EXPECT_DOUBLE_EQ(v->position().y(), 0);
    EXPECT_EQ(hand->meta(CardView::DRAW_ORDER).toInt(), 1);
    // Disabled while it is up, which is the case in which the card could get stuck if it missed
    // the pointer leaving.
    v->set_playable(false);
    hover(tree, v, QEvent::GraphicsSceneHoverLeave);
    tree.clock().run_for(0.2);
    EXPECT_FALSE(v->is_lifted());
    EXPECT_DOUBLE_EQ(v->position().y(), CardView::LIFT);
    hover(tree, v, QEvent::GraphicsSceneHoverEnter);
    tree.clock().run_for(0.2);
    EXPECT_FALSE(v->is_lifted());
}

// ---- Glowing ----

TEST_F(Table, ASecondGlowWhileOneRunsStillEndsUnlit) {
    for (auto look : {std::shared_ptr<const TableSkin>(plain_look()), std::shared_ptr<const TableSkin>(pixel_look())}) {
        CardView* v = make(look, Card::make(Card::DIAMONDS, 11));
        // Copies, not references, so they still hold the unlit frames after the glows have changed
        // the card's own.
        const StyleBox before_normal = *v->own_style(State::NORMAL);
        const StyleBox before_disabled = *v->own_style(State::DISABLED);
        v->glow_for(QColor(0xff, 0xd2, 0x3f), 0.6);
        tree.clock().run_for(0.3);
        EXPECT_TRUE(v->is_glowing());
        // Starts 0.3 seconds into the first glow. The first would end at 0.6 and this one ends at
        // 0.9, so the checks fall at 0.7, still lit, and at 1.0, unlit.
        v->glow_for(QColor(0x3e, 0xe8, 0xff), 0.6);  // the stamp preview fired twice
        tree.clock().run_for(0.4);
        EXPECT_TRUE(v->is_glowing());  // the second glow's time counts from its own start
        tree.clock().run_for(0.3);
        EXPECT_FALSE(v->is_glowing());
        // The second glow begins on a card that is already lit. It must put back the frame from
        // before the first glow, not the lit one it found.
        EXPECT_TRUE(*v->own_style(State::NORMAL) == before_normal);
        EXPECT_TRUE(*v->own_style(State::DISABLED) == before_disabled);
    }
}

TEST_F(Table, AGlowPutsBackNoFrameWhereThereWasNone) {
    CardView* back = make(pixel_look(), Card::make(Card::CLUBS, 4), false);
    // A pixel card lying face down has a frame for the disabled state but none for the normal one.
    ASSERT_FALSE(back->own_style(State::NORMAL).has_value());
    back->glow_for(QColor(0xff, 0x4f, 0xb8), 0.5);
    EXPECT_TRUE(back->own_style(State::NORMAL).has_value());
    tree.clock().run_for(0.6);
    // The glow had to add a frame here, and afterwards it takes it away again instead of leaving
    // an empty one.
    EXPECT_FALSE(back->own_style(State::NORMAL).has_value());
    EXPECT_TRUE(back->own_style(State::DISABLED).has_value());
}

// ---- Faces ----

CardLabel* label_with(CardView* v, const std::string& text) {
    // Gives the first label with this text, or null, so the tests check the result before they use
    // it.
    for (CardLabel* l : v->labels())
        if (l->text() == text) return l;
    return nullptr;
}

TEST_F(Table, ColourWordSitsLowerOnCardsWithPips) {
    // With WORD the colour's name is printed on the card, at a height that depends on whether
    // there are pips.
    auto look = pixel_look(CardDesign::WORD);
    CardView* seven = make(look, Card::make(Card::RED, 7));
    CardView* twelve = make(look, Card::make(Card::RED, 12));
    ASSERT_NE(label_with(seven, "red"), nullptr);
    ASSERT_NE(label_with(twelve, "red"), nullptr);
    EXPECT_DOUBLE_EQ(label_with(seven, "red")->position().y(), 104);
    EXPECT_DOUBLE_EQ(label_with(twelve, "red")->position().y(), 98);
    // The large number shows only without pips.
    auto big = [](CardView* v) {
        // Counts the labels in the large size, 48, instead of looking for their text, which the
        // corners may show as well.
        int n = 0;
        for (CardLabel* l : v->labels()) n += l->pixel_size() == 48;
        return n;
    };
    EXPECT_EQ(big(seven), 0);
    EXPECT_EQ(big(twelve), 1);
    // With INITIAL the corner shows the initial.
    CardView* initial = make(pixel_look(), Card::make(Card::GREEN, 3));
    ASSERT_NE(label_with(initial, "G"), nullptr);
    EXPECT_EQ(label_with(initial, "G")->position(), QPointF(5, 105));
}

TEST_F(Table, CourtsShowPortraitsOrTheirRankLarge) {
    CardView* with = make(pixel_look(), Card::make(Card::HEARTS, 13));
    EXPECT_NE(with->find_child(CardView::PORTRAIT), nullptr);
    auto bare = std::make_shared<TableSkin>(*pixel_look());
    // An empty folder name is the one change to the copied look, so the missing portrait can be
    // due to nothing else.
    bare->card_design.set("courts", "");
    CardView* without = make(bare, Card::make(Card::HEARTS, 13));
    EXPECT_EQ(without->find_child(CardView::PORTRAIT), nullptr);
    ASSERT_NE(label_with(without, "K"), nullptr);
    int big = 0;
    // A court's rank takes the place of the portrait at size 32, smaller than the 48 of the colour
    // cards' large number.
    for (CardLabel* l : without->labels()) big += l->pixel_size() == 32;
    EXPECT_EQ(big, 1);
    // Children order: the printed face first, the portrait after the texts.
    EXPECT_EQ(with->children().front()->name(), CardView::PRINTED);
    EXPECT_EQ(with->children().back()->name(), CardView::PORTRAIT);
}

TEST_F(Table, UnplayableCardsGreyOut) {
    CardView* pixel = make(pixel_look(), Card::make(Card::SPADES, 11));
    pixel->set_playable(false);
    EXPECT_TRUE(pixel->is_disabled());
    // rgb() leaves the alpha out, so this compares the tint alone.
    EXPECT_EQ(pixel->modulate().rgb(), CardView::CANT_PLAY().rgb());
    // The portrait is greyed through its own material, in addition to the tint on the whole card,
    // and both have to be undone when the card is playable again.
    EXPECT_DOUBLE_EQ(pixel->portrait_material().grey, CardView::PORTRAIT_GREY);
    pixel->set_playable(true);
    // White is the neutral tint: it leaves the card's colours as they are.
    EXPECT_EQ(pixel->modulate().rgb(), qRgb(255, 255, 255));
    EXPECT_DOUBLE_EQ(pixel->portrait_material().grey, 0);

    auto look = plain_look();
    CardView* plain = make(look, Card::make(Card::HEARTS, 3));
    plain->set_playable(false);
    // A plain card greys by darkening the ink of its labels. The three of hearts uses the red ink
    // throughout.
    for (CardLabel* l : plain->labels()) EXPECT_EQ(l->shown_ink(), darkened(look->red_ink, 0.45));
    plain->set_playable(true);
    for (CardLabel* l : plain->labels()) EXPECT_EQ(l->shown_ink(), look->red_ink);
}

TEST_F(Table, GhostOfBlackInkIsMidGrey) {
    for (auto look : {std::shared_ptr<const TableSkin>(plain_look()), std::shared_ptr<const TableSkin>(pixel_look())}) {
        CardView* v = make(look, Card::make(Card::CLUBS, 12));
        // Set after setup(), so there is a stamp on record for show_as_ghost() to clear.
        v->stamp = StampRecord::of_pair(1, 1);
        v->show_as_ghost();
        EXPECT_TRUE(v->ghost());
        EXPECT_TRUE(v->stamp.empty());
        EXPECT_DOUBLE_EQ(v->own_opacity(), CardView::GHOST_ALPHA);
        ASSERT_FALSE(v->labels().empty());
        QColor ink = v->labels().front()->ink();
        // The weights add up to 1, so a grey's brightness equals its channel value. Mid grey can't
        // be exact in bytes: 128/255 is 0.502, which is within the one step allowed.
        double lum = 0.2126 * ink.redF() + 0.7152 * ink.greenF() + 0.0722 * ink.blueF();
        EXPECT_NEAR(lum, 0.5, 1.0 / 255);
        if (v->is_pixel_art()) {
            // The queen of clubs has a portrait in the pixel look, and it has to take the same
            // ghost ink as the labels.
            EXPECT_DOUBLE_EQ(v->portrait_material().ghost, 1);
            EXPECT_EQ(v->portrait_material().ghost_ink, ink);
        }
    }
}

TEST_F(Table, GhostLosesItsStickerAtOnce) {
    auto* v = new CardView();
    tree.root()->add_child(v);
    // make() isn't used here because the stamp has to be in place before setup(), which is what
    // adds the sticker.
    v->stamp = StampRecord::of_pair(Stamp::GEM, Stamp::PINK);
    v->setup(Card::make(Card::HEARTS, 9), true, pixel_look());
    ASSERT_NE(v->find_child(StampSticker::CHILD), nullptr);
    v->show_as_ghost();
    // The clock isn't stepped in between, so the sticker has to be gone when the call returns and
    // not at the next frame.
    EXPECT_EQ(v->find_child(StampSticker::CHILD), nullptr);
}

// A received card is marked whether the rules let it be played or not; its
// lifted frames stay the hover look.
TEST_F(Table, ReceivedPixelCardMarksItsNormalAndHeldBackFrames) {
    CardView* v = make(pixel_look(), Card::make(Card::DIAMONDS, 6));
    const StyleBox disabled = *v->own_style(State::DISABLED);
    const StyleBox normal = *v->own_style(State::NORMAL);
    const StyleBox hover = *v->own_style(State::HOVER);
    v->show_received(QColor(0x4f, 0xd1, 0x6a));
    EXPECT_FALSE(*v->own_style(State::NORMAL) == normal);
    // The frame was changed by show_received(), before the card was held back. Disabling it must
    // not bring the unmarked frame back.
    v->set_playable(false);
    EXPECT_FALSE(*v->own_style(State::DISABLED) == disabled);
    EXPECT_TRUE(*v->own_style(State::HOVER) == hover);
}

TEST_F(Table, FlightRestylesRememberedLooksOnlyInPixelLooks) {
    auto look = pixel_look();
    CardView* v = make(look, Card::make(Card::SPADES, 7));
    // Gives the card a style of its own first, so that the flight has to restyle that one and not
    // the frames from setup().
    v->show_in_play(QColor(0xff, 0x5a, 0xa8));
    const StyleBox resting = *v->own_style(State::NORMAL);
    CardView::fly(v, *look);
    StyleBox flying = *v->own_style(State::NORMAL);
    EXPECT_FALSE(flying == resting);
    // The flight shadow reaches further out than the rest shadow.
    EXPECT_GT(flying.expand_margin[StyleBox::BOTTOM], resting.expand_margin[StyleBox::BOTTOM]);
    // The flight restyles the remembered looks and adds none.
    EXPECT_EQ(v->looks().size(), 4u);

    auto plain = plain_look();
    CardView* p = make(plain, Card::make(Card::SPADES, 7));
    // In the plain look the flight leaves the frame untouched.
    const StyleBox before = *p->own_style(State::NORMAL);
    CardView::fly(p, *plain);
    EXPECT_TRUE(*p->own_style(State::NORMAL) == before);
}

TEST_F(Table, BacksFollowThePlayersColours) {
    auto look = pixel_look();
    CardView* back = make(look, Card::make(Card::HEARTS, 2), false);
    EXPECT_TRUE(back->is_in_group(CardView::BACKS_GROUP));
    EXPECT_TRUE(back->is_disabled());
    EXPECT_EQ(back->find_child(StampSticker::CHILD), nullptr);
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::CARD_BACK, std::string("green")));
    // The order matters: the setting is written, then the remembered colours are dropped, and
    // after that refresh_back() can pick up the new ones.
    CardDesign::player_colors_changed();
    back->refresh_back();
    EXPECT_EQ(back->looks().at("disabled").colors[0], QColor(0x1d, 0x6b, 0x35));
    // The setting is static and would colour the backs of later tests, so the default is restored
    // and the remembered colours are dropped again.
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::CARD_BACK, std::string(CardDesign::DEFAULT_BACK)));
    CardDesign::player_colors_changed();
    // A stamp on a face-down card is ignored.
    auto* stamped = new CardView();
    tree.root()->add_child(stamped);
    // Set before setup(), as for a face-up card, so the sticker is missing because of the back and
    // not because of the order.
    stamped->stamp = StampRecord::of_pair(Stamp::STAR, Stamp::RED);
    stamped->setup(Card::make(Card::HEARTS, 2), false, plain_look());
    EXPECT_EQ(stamped->find_child(StampSticker::CHILD), nullptr);
}

TEST_F(Table, DrawingACardTwiceGivesTheSamePicture) {
    auto look = pixel_look();
    auto draw_once = [&] {
        // Each picture gets a scene of its own, so nothing can carry over from the first drawing
        // except the shared look.
        SceneTree t;
        auto* v = new CardView();
        t.root()->add_child(v);
        v->stamp = StampRecord::of_pair(Stamp::CROWN, Stamp::PURPLE);
        v->setup(Card::make(Card::HEARTS, 12), true, look);
        // Moved in from the edge, so that the glow and the shadow around the card are part of the
        // picture too.
        v->set_position({20, 20});
        // The hover look is forced, so the picture depends on neither a pointer nor the clock.
        v->set_shown_state(State::HOVER);
        return render(t, QRectF(0, 0, 140, 170));
    };
    QImage a = draw_once(), b = draw_once();
    EXPECT_EQ(a, b);
    // Something was drawn: the card's paper is not the black behind it.
    EXPECT_NE(a.pixelColor(64, 90), QColor(Qt::black));
}

}  // namespace
}  // namespace velloran
