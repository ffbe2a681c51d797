// Stamp bursts: planned once from the picture's seed, timed by the motion
// speed, posed frames that repeat, and freeing themselves when done.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "engine/stamp.h"
#include "kit/services/motion.h"
#include "kit/cards/stamp_burst.h"
#include "kit/cards/stamp_sticker.h"
#include "platform/scene_tree.h"

namespace velloran {
namespace {

// Gives the tests a 400 by 400 layer in a live tree, with the bursts placed near its middle. The
// motion speed is static, so it is set before and put back after each test.
struct Bursts : ::testing::Test {
    SceneTree tree;
    Control* layer = nullptr;
    void SetUp() override {
        Motion::enabled = true;
        Motion::speed = Motion::NORMAL_SPEED;
        layer = new Control();
        layer->set_size({400, 400});
        tree.root()->add_child(layer);
    }
    void TearDown() override { Motion::speed = Motion::NORMAL_SPEED; }
    StampBurst* burst(const std::string& effect, int picture, QColor color, bool calm = false) {
        return StampBurst::start_at(effect, picture, color, layer, {200, 220}, calm);
    }
    // Calls the burst's own draw() on a transparent picture instead of rendering the scene, so
    // other bursts on the layer can't show up in it.
    QImage frame(const StampBurst* b) {
        QImage img(400, 400, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        b->draw(p);
        return img;
    }
};

// Finds the lowest picture number whose sticker has the effect. Pictures count from 1, so 0 means
// that none has it.
int picture_of(const std::string& effect) {
    for (int p = 1; p <= Stamp::PICTURE_COUNT; ++p)
        if (StampSticker::effect_of(p) == effect) return p;
    return 0;
}

TEST_F(Bursts, SamePictureSameMovesTintOnlyRecolours) {
    for (const std::string& kind : StampBurst::KINDS()) {
        for (bool calm : {false, true}) {
            int pic = picture_of(kind);
            StampBurst* a = burst(kind, pic, QColor(0xff, 0xd2, 0x3f), calm);
            StampBurst* b = burst(kind, pic, QColor(0x3e, 0xe8, 0xff), calm);
            ASSERT_EQ(a->particles().size(), b->particles().size()) << kind;
            EXPECT_EQ(a->bolt_path(), b->bolt_path());
            for (size_t i = 0; i < a->particles().size(); ++i) {
                BurstParticle pa = a->particles()[i], pb = b->particles()[i];
                // Colour is the one field allowed to differ, so it is evened out before the whole
                // particles are compared.
                pb.color = pa.color;
                EXPECT_TRUE(pa == pb) << kind << " particle " << i;
            }
        }
    }
}

TEST_F(Bursts, ParticleCountsPerStrength) {
    struct Case {
        const char* kind;
        size_t loud, calm;
    };
    // Each row is the kind, then its loud and calm counts. A calm bolt and a calm paw have no
    // particles, and the eye has none in either strength.
    const Case cases[] = {{"heart", 16, 6}, {"shield", 18, 6}, {"bolt", 8, 0}, {"star", 10, 4},
                          {"crown", 18, 6}, {"flame", 16, 6},  {"skull", 7, 3}, {"gem", 12, 4},
                          {"moon", 8, 3},   {"eye", 0, 0},     {"snow", 14, 5}, {"paw", 10, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(burst(c.kind, picture_of(c.kind), Qt::red, false)->particles().size(), c.loud) << c.kind;
        EXPECT_EQ(burst(c.kind, picture_of(c.kind), Qt::red, true)->particles().size(), c.calm) << c.kind;
    }
    // The bolt's path is planned in both strengths: nine points ending at (0, -20).
    StampBurst* calm_bolt = burst("bolt", Stamp::BOLT, Qt::red, true);
    ASSERT_EQ(calm_bolt->bolt_path().size(), 9u);
    EXPECT_EQ(calm_bolt->bolt_path().back(), QPointF(0, -20));
    EXPECT_DOUBLE_EQ(calm_bolt->bolt_path().front().y(), -190);
}

TEST_F(Bursts, PlansArePinnedToTheSeededSequence) {
    // The generator and the order of draws fix every burst: these numbers
    // change only if either does.
    StampBurst* heart = burst("heart", Stamp::HEART, Qt::red);
    const BurstParticle& h0 = heart->particles()[0];
    // Velocities point down for positive y, so this first heart sets off to the right and upwards.
    EXPECT_NEAR(h0.velocity.x(), 165.55839662669237, 1e-6);
    EXPECT_NEAR(h0.velocity.y(), -149.50818227163026, 1e-6);
    StampBurst* crown = burst("crown", Stamp::CROWN, Qt::red);
    EXPECT_NEAR(crown->particles()[3].from.x(), 11.672231552732072, 1e-6);
    EXPECT_NEAR(crown->particles()[3].start, 0.28348780821093522, 1e-6);
    StampBurst* bolt = burst("bolt", Stamp::BOLT, Qt::red);
    EXPECT_NEAR(bolt->bolt_path()[0].x(), 19.580800027383546, 1e-6);
    EXPECT_NEAR(bolt->bolt_path()[4].x(), -0.15661233129713636, 1e-6);
    // Draw-free plans follow their formulas.
    StampBurst* star = burst("star", Stamp::STAR, Qt::red);
    EXPECT_NEAR(star->particles()[0].from.x(), 0, 1e-9);
    EXPECT_NEAR(star->particles()[0].from.y(), -86, 1e-9);
    // A loud star has ten particles, so index 9 is the last one and starts at 0.59.
    EXPECT_DOUBLE_EQ(star->particles()[9].start, 0.14 + 0.45);
}

TEST_F(Bursts, LengthFollowsTheMotionSpeedButPathsDoNot) {
    Motion::speed = 1.6;
    StampBurst* fast = burst("snow", Stamp::SNOW, Qt::white);
    // The length shrinks as the speed grows: 0.5625 x 1.6 is 0.9, and this is half of the 1.125
    // expected at the normal speed.
    EXPECT_DOUBLE_EQ(fast->length(), 0.5625);
    // The first burst keeps the length it started with: it is gone after 0.6 seconds although the
    // speed is lowered here.
    Motion::speed = Motion::NORMAL_SPEED;
    StampBurst* normal = burst("snow", Stamp::SNOW, Qt::white);
    EXPECT_DOUBLE_EQ(normal->length(), 1.125);
    EXPECT_TRUE(fast->particles() == normal->particles());
    // At 0.55 seconds both bursts still run. At 0.60 the fast one has passed its 0.5625, and at
    // 1.20 the normal one has passed its 1.125.
    tree.clock().run_for(0.55);
    EXPECT_EQ(layer->children().size(), 2u);
    tree.clock().run_for(0.05);
    EXPECT_EQ(layer->children().size(), 1u);  // the fast one is gone
    tree.clock().run_for(0.6);
    EXPECT_TRUE(layer->children().empty());
}

TEST_F(Bursts, UnknownEffectDrawsNothingAndFreesItself) {
    StampBurst* b = burst("fireworks", Stamp::STAR, Qt::red);
    EXPECT_TRUE(b->particles().empty());
    // Posing takes the burst off the clock, so it is still on the layer at the end, while the
    // running one frees itself.
    b->pose(0.5);
    QImage img = frame(b);
    QImage empty(400, 400, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    EXPECT_EQ(img, empty);
    StampBurst* running = burst("fireworks", Stamp::STAR, Qt::red);
    EXPECT_EQ(running->name(), StampBurst::NAME);
    EXPECT_TRUE(running->meta(StampSticker::EFFECT_MARK).toBool());
    EXPECT_EQ(running->pointer_filter(), PointerFilter::IGNORE);
    tree.clock().run_for(1.2);
    EXPECT_EQ(layer->children().size(), 1u);  // only the posed one stays
}

TEST_F(Bursts, PosedFramesRepeatAndStay) {
    for (const std::string& kind : StampBurst::KINDS()) {
        StampBurst* a = burst(kind, picture_of(kind), QColor(0xff, 0x4f, 0xb8));
        a->pose(0.5);
        QImage first = frame(a);
        // Drawing must not move the burst on: a second frame of the same pose has the same pixels.
        EXPECT_EQ(first, frame(a)) << kind;
        a->pose(7);  // clamped
        EXPECT_DOUBLE_EQ(a->progress(), 1);
        // Goes back from the clamped end to the middle, so reaching progress 1 by posing must not
        // free the burst during the three seconds below.
        a->pose(0.5);
    }
    size_t n = layer->children().size();
    tree.clock().run_for(3);
    EXPECT_EQ(layer->children().size(), n);
}

TEST_F(Bursts, EyeLooksTheSameInBothStrengths) {
    StampBurst* loud = burst("eye", Stamp::EYE, QColor(0x4f, 0x8b, 0xff), false);
    StampBurst* calm = burst("eye", Stamp::EYE, QColor(0x4f, 0x8b, 0xff), true);
    // Samples the burst from near its start to near its end; the strength may not change the eye's
    // picture at any of these points.
    for (double u : {0.05, 0.3, 0.45, 0.6, 0.8}) {
        loud->pose(u);
        calm->pose(u);
        EXPECT_EQ(frame(loud), frame(calm)) << u;
    }
}

TEST_F(Bursts, HeartStickerVanishesAtOnceOthersFade) {
    // Sums the alpha of the whole frame as a measure of how much is drawn. An opaque pixel counts
    // 255, and a full 400 by 400 frame gives 40,800,000, which fits an int.
    auto drawn = [&](StampBurst* b, double u) {
        b->pose(u);
        QImage img = frame(b);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y));
        return n;
    };
    StampBurst* heart = burst("heart", Stamp::HEART, Qt::red, true);
    // 4000 * 255 is the weight of 4000 opaque pixels. The two poses, 0.419 and 0.421, lie just on
    // either side of the moment the sticker goes.
    EXPECT_GT(drawn(heart, 0.419), 4000 * 255);  // the full sticker, 77 pixels across
    // Past 0.42 the calm heart shows only its small hearts.
    EXPECT_LT(drawn(heart, 0.421), 1500 * 255);
    StampBurst* star = burst("star", Stamp::STAR, Qt::red, true);
    // Each call poses the burst before it draws, so it doesn't matter which of the two arguments
    // is evaluated first.
    EXPECT_GT(drawn(star, 0.69), drawn(star, 0.9));
    // So close to the end the fade has to round down to alpha 0 in every pixel, not merely look
    // faint.
    EXPECT_EQ(drawn(star, 0.9999), 0);
}

}  // namespace
}  // namespace velloran
