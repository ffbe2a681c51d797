// The staged photos of earned trophies, far on the wall and near on the board.
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "kit/look/colour.h"
#include "kit/art/player_face.h"
#include "kit/cafe/trophies.h"
#include "platform/controls.h"
#include "screens/shell/shell_fixture.h"
#include "screens/wall/staged_photo.h"

namespace velloran {
namespace {

using testing::ShellTest;

// Builds staged photos straight from trophy rows, without opening the wall, and checks their
// sizes, words and pixels. A row goes into StagedPhoto with a width, a look and a near flag; the
// tests then find its named parts or read its picture back. The static helpers scene_of(),
// picture_image(), fitting_size() and backdrop() are also tested alone, so a wrong layout can be
// told from a wrong drawing. The player's face is shared state: a row that carries no face is
// drawn with whatever face is set when the photo is made.
class StagedPhotoTest : public ShellTest {
protected:
    // The last field is the saved face; left empty here, it makes the photo use the player's
    // present one.
    static TrophyRow row(const std::string& id, const std::string& when = "", const std::string& game = "") {
        return {id, when, game, std::nullopt};
    }
    // Searches at any depth. The result is null when the name is missing or the part has another
    // type, which is how the absent caption and tag of a far photo show up.
    template <class T>
    static T* part(const StagedPhoto& photo, const std::string& name) {
        return qobject_cast<T*>(photo.find_child(name, true));
    }
};

TEST_F(StagedPhotoTest, AFarPhotoIsSmallWithAScribbleAndANearOneCarriesItsWords) {
    struct Case {
        int wide;
        bool near;
        QSize photo, picture;
        int rim, pin_px;
    };
    // The picture is the photo less a rim on both sides: 80 - 2 x 4 = 72 wide, and 420 - 2 x 24 =
    // 372.
    for (const Case& c : {Case{80, false, {80, 61}, {72, 53}, 4, 2}, Case{420, true, {420, 323}, {372, 275}, 24, 3}}) {
        SCOPED_TRACE(c.wide);
        StagedPhoto photo(row("first-win", "2024-03-07", "Euchre"), c.wide, neon(), c.near);
        EXPECT_EQ(photo.name(), "Photo_first-win");
        EXPECT_EQ(photo.size(), QSizeF(c.photo));
        EXPECT_EQ(photo.rim(), c.rim);
        EXPECT_EQ(photo.picture_size(), c.picture);
        EXPECT_EQ(photo.pivot(), QPointF(c.photo.width() / 2.0, c.photo.height() / 2.0));
        auto* picture = part<PictureBox>(photo, "Picture");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->position(), QPointF(c.rim, c.rim));
        auto* pin = part<PictureBox>(photo, "Pin");
        EXPECT_EQ(pin->size(), QSizeF(5 * c.pin_px, 5 * c.pin_px));
        // The pin is centred and rounded to a whole pixel, and pokes out over the top edge. Near,
        // (420 - 15) / 2 = 202.5 becomes 203, and y is 1 - 3 = -2.
        EXPECT_EQ(pin->position(), QPointF(std::round((c.wide - 5.0 * c.pin_px) / 2), 1 - c.pin_px));
        EXPECT_EQ(part<Control>(photo, "Caption") != nullptr, c.near);
        EXPECT_EQ(part<Control>(photo, "Tag") != nullptr, c.near);
    }
    StagedPhoto near(row("first-win", "2024-03-07", "Euchre"), 420, neon(), true);
    EXPECT_EQ(near.caption(), "WON MY FIRST GAME!");
    EXPECT_EQ(near.tag(), Trophies::tag_words(row("first-win", "2024-03-07", "Euchre")));
    auto* words = part<TextLabel>(near, "Words");
    EXPECT_EQ(words->label_font().pixelSize(), 22);
    // The tag hangs seven tenths below the frame, 4 px in from its right edge.
    auto* tag = part<Control>(near, "Tag");
    EXPECT_NEAR(tag->rect_in_parent().right(), 420 - StagedPhoto::TAG_EDGE, 0.5);
    EXPECT_NEAR(tag->position().y(), 323 - 0.3 * tag->size().height(), 0.5);
}

TEST_F(StagedPhotoTest, TheScenePlacesFaceVadAndCupByTheirShares) {
    struct Case {
        const char* id;  // first-win stands the player left; over-the-moon flips
        QSize size;
        QPoint face;
        int face_px;
        QPoint vad;
        int vad_side, cup_px;
        QPoint cup;
        int band_top;
    };
    // The second case swaps the sides of the first: the face goes from x 5 to 42 and the vad from
    // 33 to 0, while the cup and the band keep their places.
    for (const Case& c : {Case{"first-win", {72, 53}, {5, 21}, 1, {33, 3}, 40, 1, {21, 2}, 45},
                          Case{"over-the-moon", {72, 53}, {42, 21}, 1, {0, 3}, 40, 1, {21, 2}, 45},
                          Case{"first-win", {372, 275}, {29, 92}, 6, {168, 16}, 209, 3, {141, 13}, 236}}) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.size.width()));
        StagedPhoto::Scene s = StagedPhoto::scene_of(c.id, c.size);
        EXPECT_EQ(s.band_top, c.band_top);
        EXPECT_EQ(s.face_px, c.face_px);
        EXPECT_EQ(s.face_at, c.face);
        EXPECT_EQ(s.vad_side, c.vad_side);
        EXPECT_EQ(s.vad_at, c.vad);
        EXPECT_EQ(s.cup_px, c.cup_px);
        EXPECT_EQ(s.cup_at, c.cup);
        // The foot is the middle of the cup's bottom edge, on the picture's centre line: 141 + 15
        // x 3 = 186, half of 372.
        EXPECT_EQ(s.foot, c.cup + QPoint(15 * c.cup_px, 36 * c.cup_px));
    }
    // The band covers the bottom of the picture, and a far picture's scribble lies in it.
    QImage far = StagedPhoto::picture_image("first-win", {72, 53}, *neon(), PlayerFace::mine(), true);
    EXPECT_EQ(far.pixelColor(0, 52).rgb(), StagedPhoto::BAND_COLOR.rgb());
    EXPECT_EQ(far.pixelColor(36, 45 + 4 - 1).rgb(), StagedPhoto::PEN.rgb());
    QImage near = StagedPhoto::picture_image("first-win", {72, 53}, *neon(), PlayerFace::mine(), false);
    // The same pixel that held ink above is bare band here, because the last argument leaves the
    // scribble out.
    EXPECT_EQ(near.pixelColor(36, 45 + 4 - 1).rgb(), StagedPhoto::BAND_COLOR.rgb());
}

TEST_F(StagedPhotoTest, LongWordsAreCutToTheirRoom) {
    QFont font = neon()->font.at(30);
    EXPECT_EQ(StagedPhoto::fitting_size("WON MY FIRST GAME!", font, 364, 38.5), 30);
    // Fitting starts from the font's own size and stops at 8. These words are still too wide
    // there, so a caption can overflow its room and needs the clipping checked below.
    EXPECT_EQ(StagedPhoto::fitting_size(std::string(200, 'W'), font, 100, 38.5), 8);
    // A tag too long for the photo ends in an ellipsis inside the photo.
    TrophyRow long_game{"first-win", "2024-03-07", std::string(60, 'G') + " Euchre", std::nullopt};
    StagedPhoto photo(long_game, 145, neon(), true);
    auto* words = qobject_cast<TextLabel*>(photo.find_child("Words", true));
    ASSERT_NE(words, nullptr);
    EXPECT_TRUE(words->clips());
    // With an edge of 4 on both sides and 12 more off, the words get 145 - 8 - 12 = 125 px.
    EXPECT_LE(words->size().width(), 145 - 2 * StagedPhoto::TAG_EDGE - 12);
    // The caption's box clips what it cannot hold.
    Control* box = photo.find_child("CaptionBox", true);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->flags() & QGraphicsItem::ItemClipsChildrenToShape);
}

TEST_F(StagedPhotoTest, ATrophyFromStartUpShowsTheFaceOfNowAndNoDate) {
    // A row without a date gets these words in place of one.
    StagedPhoto photo(row("regular"), 420, neon(), true);
    EXPECT_EQ(photo.tag(), "A while back");
    // Without a saved face the photo follows the player's face.
    TrophyRow faced{"regular", "", "", PlayerFace::from_saved(ConfigValue()).to_texts()};
    (*faced.face)["shirt"] = "orange";
    (*faced.face)["skin"] = "deep";
    auto shown = [](const StagedPhoto& p) {
        return qobject_cast<PictureBox*>(p.find_child("Picture", true))->pixmap().toImage();
    };
    // Both pictures are taken before the face changes, and as images they outlive the temporary
    // photos they came from.
    QImage plain_before = shown(StagedPhoto(row("regular"), 200, neon(), false));
    QImage faced_before = shown(StagedPhoto(faced, 200, neon(), false));
    FaceParts other = PlayerFace::mine();
    other.shirt = "purple";
    other.skin = "light";
    // If the new face were refused, the comparisons below would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(PlayerFace::make_mine(other, &tree));
    // The row without a face must change with the player, and the row with its own must stay pixel
    // for pixel the same.
    EXPECT_NE(shown(StagedPhoto(row("regular"), 200, neon(), false)), plain_before);
    EXPECT_EQ(shown(StagedPhoto(faced, 200, neon(), false)), faced_before);
}

TEST_F(StagedPhotoTest, WithoutACounterPaintingTheRoomIsFlat) {
    for (auto look : {classic(), TableSkin::made_in_code()}) {
        QImage room = StagedPhoto::backdrop(*look);
        EXPECT_EQ(room.size(), StagedPhoto::ROOM_KEPT);
        EXPECT_EQ(room.pixelColor(10, 10).rgb(), lightened(look->room_color, StagedPhoto::FLASH).rgb());
        // Row 254 is the last of the wall and row 255 the first of the floor, so the two checks
        // pin the edge between them exactly.
        EXPECT_EQ(room.pixelColor(10, 254).rgb(), lightened(look->room_color, StagedPhoto::FLASH).rgb());
        EXPECT_EQ(room.pixelColor(10, 255).rgb(), darkened(look->room_color, 0.15).rgb());
    }
    // The neon café's photos stand in its brightened counter.
    QImage counter = StagedPhoto::backdrop(*neon());
    // One pixel off the flat wall colour is enough to show that another backdrop was used.
    EXPECT_NE(counter.pixelColor(10, 10).rgb(), lightened(neon()->room_color, StagedPhoto::FLASH).rgb());
}

}  // namespace
}  // namespace velloran
