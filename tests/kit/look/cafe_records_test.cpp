/*
 * Checks the records behind the café's props and areas: how a key splits into a kind and a copy
 * number, which part of a picture counts as used, and which view an area shows. The box tests
 * combine the used part with a scale, on pictures drawn in memory instead of loaded files. Boxes
 * are shared by kind and scale, so the order of the box() calls matters there.
 */
#include <gtest/gtest.h>

#include "kit/look/cafe_area.h"

namespace velloran {
namespace {

// A prop kind that draws its picture in code, as desk services may.
class DrawnProp : public CafeProp {
public:
    // Must be set before texture() or box() is called, since a default QSize is invalid and gives
    // a null image.
    QSize picture_size;
    QImage texture() const override {
        QImage img(picture_size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        return img;
    }
};

TEST(PropKeys, BothWays) {
    EXPECT_EQ(CafeProp::key_of("mug", 0), "mug");
    EXPECT_EQ(CafeProp::key_of("mug", 1), "mug#2");
    EXPECT_EQ(CafeProp::key_of("mug", 9), "mug#10");
    struct Case { const char* key; const char* kind; int copy; };
    // The number after the first # is one more than the copy, so mug#3#7 gives 2. A missing,
    // unreadable or too small number gives copy 0, never a negative one.
    const Case cases[] = {
        {"mug", "mug", 0},       {"mug#2", "mug", 1}, {"mug#10", "mug", 9}, {"mug#0", "mug", 0},
        {"mug#", "mug", 0},      {"mug#x", "mug", 0}, {"mug#3#7", "mug", 2}, {"mug#-4", "mug", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CafeProp::kind_of(c.key), c.kind) << c.key;
        EXPECT_EQ(CafeProp::copy_of(c.key), c.copy) << c.key;
    }
    CafeProp second;
    second.prop_id = "little-lamp";
    second.copy = 1;
    EXPECT_EQ(second.key(), "little-lamp#2");
    EXPECT_EQ(CafeProp::copy_of(second.key()), second.copy);
}

TEST(PropEdges, UsedRectangles) {
    EXPECT_EQ(PropEdges::used("mug", QSize(170, 303)), QRect(0, 130, 170, 173));
    EXPECT_EQ(PropEdges::used("dog-bed", QSize(150, 60)), QRect(0, 4, 150, 42));
    EXPECT_EQ(PropEdges::used("teapot", QSize(90, 70)), QRect(0, 0, 90, 70));
    EXPECT_EQ(PropEdges::USED().size(), 17u);
}

TEST(CafePropBox, ScaledUsedRectangle) {
    DrawnProp mug;
    mug.prop_id = "mug";
    mug.picture_size = QSize(170, 303);
    mug.scale = 0.5;
    // The used part (0, 130, 170, 173) times 0.5 gives top 65, width 85 and height 86.5.
    EXPECT_EQ(mug.box(), QRectF(0, 65, 85, 86.5));

    DrawnProp teapot;
    teapot.prop_id = "test-teapot";
    teapot.picture_size = QSize(90, 70);
    teapot.scale = 2;
    EXPECT_EQ(teapot.box(), QRectF(0, 0, 180, 140));
    // Every copy of a kind at one scale shares the box.
    DrawnProp another = teapot;
    another.copy = 3;
    // Worked out from this picture the box would be 2 x 2, so the expected 180 x 140 has to come
    // from the earlier teapot.box() call.
    another.picture_size = QSize(1, 1);
    EXPECT_EQ(another.box(), QRectF(0, 0, 180, 140));
}

TEST(CafePropBox, MissingPictureHasNoBox) {
    CafeProp ghost;
    ghost.prop_id = "no-such-prop";
    EXPECT_TRUE(ghost.texture().isNull());
    EXPECT_TRUE(ghost.box().isEmpty());
    // An id that would leave the props folder names no picture.
    EXPECT_EQ(CafeProp::picture_path("../../etc/passwd"), "");
    EXPECT_EQ(CafeProp::picture_path("a/b"), "");
    EXPECT_NE(CafeProp::picture_path("mug").find("assets/cafe/props/mug.png"), std::string::npos);
}

TEST(CafeAreaPicture, OwnPictureBackgroundAndCrop) {
    QImage room(400, 200, QImage::Format_ARGB32_Premultiplied);
    room.fill(Qt::red);
    QImage own(100, 50, QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::blue);

    CafeArea area;
    area.area_name = "counter";
    PictureView whole = area.texture(room);
    EXPECT_EQ(whole.picture.cacheKey(), room.cacheKey());
    EXPECT_EQ(whole.region, QRectF(0, 0, 400, 200));

    area.crop = QRectF(100, 20, 200, 150);
    PictureView cut = area.texture(room);
    EXPECT_EQ(cut.picture.cacheKey(), room.cacheKey());  // a view, not a copy
    EXPECT_EQ(cut.region, QRectF(100, 20, 200, 150));
    EXPECT_EQ(cut.size(), QSizeF(200, 150));

    area.picture = own;
    EXPECT_EQ(area.texture(room).picture.cacheKey(), own.cacheKey());

    CafeArea bare;
    EXPECT_TRUE(bare.texture(QImage()).is_null());
    // A crop alone must not turn a missing background into a view.
    bare.crop = QRectF(0, 0, 10, 10);
    EXPECT_TRUE(bare.texture(QImage()).is_null());
}

}  // namespace
}  // namespace velloran
