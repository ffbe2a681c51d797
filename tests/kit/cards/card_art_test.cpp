// Pixel card art: printed faces, backs, paper, portraits and the deck design.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/settings.h"
#include "engine/card.h"
#include "kit/cards/card_art.h"
#include "kit/image_hash.h"
#include "kit/look/colour.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/look/table_skin.h"
#include "records/resource_text.h"

namespace velloran {
namespace {

// The ink is opaque and nearly black. ART is the size in art pixels, before any enlarging.
const QColor INK(0x1e, 0x1e, 0x1e);
const QSize ART{44, 62};

// Brings the picture to its art form first, so that printed textures and plain art pictures are
// hashed in the same form.
uint64_t hash_of(const QImage& image) { return velloran::testing::bytes_hash(PixelKit::as_art(image)); }

// Half opacity is the border between ink and tint: a court frame's border at 0.6 counts as inked,
// its inside at 0.06 does not.
bool inked_at(const QImage& img, int x, int y) { return PixelKit::get(img, x, y).a > 0.5; }

// Every "#" of rows is inked at spot (and the picture is opaque there).
bool shows(const QImage& img, const RowArt& rows, QPoint spot) {
    // Blank cells of rows are not looked at, so extra ink beside the shape passes. That is why
    // some tests also check spots that must stay empty.
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[size_t(y)].size()); ++x)
            if (rows[size_t(y)][size_t(x)] == '#' && !inked_at(img, spot.x() + x, spot.y() + y)) return false;
    return true;
}

TEST(PixelCards, TenOfHeartsLaysItsPipsOut) {
    QImage img = PixelCards::face_art(*Card::make(Card::HEARTS, 10), INK, ART, false, "");
    const RowArt& pip = PixelCards::PIP_SUITS()[Card::HEARTS];
    // Four rows in two columns make eight pips, and the two in the middle column below make ten.
    for (int row : {9, 21, 32, 44}) {
        EXPECT_TRUE(shows(img, pip, {10, row})) << "left column, row " << row;
        EXPECT_TRUE(shows(img, pip, {28, row})) << "right column, row " << row;
    }
    EXPECT_TRUE(shows(img, pip, {19, 15}));
    EXPECT_TRUE(shows(img, pip, {19, 38}));
    // About halfway between the two middle pips at rows 15 and 38, where an odd pip would sit.
    EXPECT_FALSE(shows(img, pip, {19, 27}));  // no middle pip
    const RowArt& small = PixelCards::SMALL_SUITS()[Card::HEARTS];
    EXPECT_TRUE(shows(img, small, {3, 11}));
    // The lower corner's suit is matched against the same unturned rows, so it stands upright and
    // is not rotated with the corner.
    EXPECT_TRUE(shows(img, small, {36, 45}));
}

TEST(PixelCards, CourtFrameShowsSmallSuitsOnlyWithoutAPortrait) {
    const RowArt& small = PixelCards::SMALL_SUITS()[Card::SPADES];
    QImage bare = PixelCards::face_art(*Card::make(Card::SPADES, 13), INK, ART, false, "");
    // The fourth argument asks for the frame. The same king is drawn with and without it, so the
    // frame is the sole difference between the two pictures.
    QImage framed = PixelCards::face_art(*Card::make(Card::SPADES, 13), INK, ART, true, "");
    EXPECT_TRUE(shows(bare, small, {11, 10}));
    EXPECT_TRUE(shows(bare, small, {28, 47}));
    EXPECT_FALSE(shows(framed, small, {11, 10}));
    EXPECT_FALSE(shows(framed, small, {28, 47}));
    // The frame's border is ink at 0.6, its inside at 0.06.
    EXPECT_NEAR(PixelKit::get(framed, 9, 30).a, 0.6, 0.003);
    // The tolerance covers storage in bytes: 0.06 x 255 is 15.3, kept as 15, which reads back as
    // 0.0588.
    EXPECT_NEAR(PixelKit::get(framed, 20, 30).a, 0.06, 0.003);
}

TEST(PixelCards, NumberOneShowsTheCatOrOnlySpeckles) {
    auto one = Card::make(Card::NO_SUIT, 1);
    QImage cat = PixelCards::face_art(*one, INK, ART, false, "cat");
    // There is no picture for this emblem, so the number one is left with its speckles alone.
    QImage none = PixelCards::face_art(*one, INK, ART, false, "dog");
    EXPECT_TRUE(inked_at(cat, 22, 33));   // the cat's head
    EXPECT_FALSE(inked_at(cat, 19, 32));  // an eye
    int solid = 0;
    for (int y = 0; y < ART.height(); ++y)
        for (int x = 0; x < ART.width(); ++x) solid += PixelKit::get(none, x, y).a > 0.1;
    EXPECT_EQ(solid, 0);
    // Speckles depend on the size alone.
    QImage other = PixelCards::face_art(*Card::make(Card::NO_SUIT, 9), INK, ART, false, "dog");
    EXPECT_EQ(hash_of(none), hash_of(other));
}

TEST(PixelCards, PicturesComeOutTheSameEveryTime) {
    CardDesign d;
    auto ten = Card::make(Card::HEARTS, 10);
    QImage face = PixelCards::face_art(*ten, QColor(0xc0, 0x39, 0x2b), ART, false, "");
    // face_art is called a second time with the same input, so chance must not enter the picture.
    EXPECT_EQ(hash_of(face), hash_of(PixelCards::face_art(*ten, QColor(0xc0, 0x39, 0x2b), ART, false, "")));
    QImage back = PixelCards::back_art(d, d.back_color, QColor(0xff, 0xd2, 0x3f), QColor(0xfb, 0xf8, 0xf0),
                                       QColor(0x8a, 0x8a, 0x8a), ART);
    // Pinned: the speckles, pips, lattice, ring and cup of the default design.
    EXPECT_EQ(hash_of(face), 5591145099418172415ull);
    EXPECT_EQ(hash_of(back), 10241477670794282631ull);
    // Cached results are shared, and enlarged by whole pixels.
    Texture a = PixelCards::print_face(*ten, INK, ART, 2), b = PixelCards::print_face(*ten, INK, ART, 2);
    // Equal cache keys mean that both textures share one stored image, which is more than having
    // equal pixels.
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    // Twice the art size: 44 x 2 by 62 x 2.
    EXPECT_EQ(a.size(), QSize(88, 124));
}

TEST(PixelCards, BackCupSitsOnItsDarkOval) {
    CardDesign d;
    QColor back = d.back_color;
    QImage img = PixelCards::back_art(d, back, QColor(0xff, 0xd2, 0x3f), Qt::white, Qt::gray, ART);
    // The cup's top left pixel (row 5 of CUP starts with c) at (15, 24) + (0, 4).
    ColorF cup = lightened(ColorF::of(d.emblem_color), 0.2);
    // Colours are compared as bytes, because the picture stores bytes while the computed colour is
    // in fractions.
    EXPECT_EQ(PixelKit::get(img, 15, 28).to_rgba8(), cup.to_rgba8());
    // Inside the oval, away from the cup, the back is darkened.
    EXPECT_EQ(PixelKit::get(img, 22, 40).to_rgba8(), darkened(ColorF::of(back), 0.6).to_rgba8());
    // The neon ring runs 4 pixels in.
    EXPECT_EQ(PixelKit::get(img, 22, 4).to_rgba8(), lightened(ColorF::of(QColor(0xff, 0xd2, 0x3f)), 0.25).to_rgba8());
    // Corners are cut.
    EXPECT_EQ(PixelKit::get(img, 0, 0).a, 0);
}

TEST(PixelCards, DesignsDifferingInPatternOrEmblemNeverShareBacks) {
    CardDesign lattice, plain, no_cup;
    // Each of these differs from the default design in a single field.
    plain.back = "plain";
    no_cup.emblem = "none";
    QColor b = lattice.back_color, n(0xff, 0xd2, 0x3f), t(Qt::white), e(Qt::gray);
    Texture one = PixelCards::back(lattice, b, n, t, e, ART);
    // Colours and size are the same in all three calls, so a stored back looked up by those alone
    // would be handed out for the wrong design.
    Texture two = PixelCards::back(plain, b, n, t, e, ART);
    Texture three = PixelCards::back(no_cup, b, n, t, e, ART);
    EXPECT_NE(hash_of(one), hash_of(two));
    EXPECT_NE(hash_of(one), hash_of(three));
    // The styled backs are compared by cache key: they must be separate images, whatever their
    // pixels are.
    EXPECT_NE(PixelCards::back_style(lattice, b, n, t, e, ART).texture.cacheKey(),
              PixelCards::back_style(plain, b, n, t, e, ART).texture.cacheKey());
}

TEST(PixelCards, PaperOutlineAndThickness) {
    QColor face(0xfb, 0xf8, 0xf0), edge(0x8a, 0x8a, 0x8a), glow(0xff, 0xd2, 0x3f);
    // The glow colour is fully transparent and its width is 0, so this is the paper by itself.
    PixelBox bare = PixelCards::paper(face, edge, QColor(0, 0, 0, 0), 0, 1);
    // 9 x 9 art: corner 4, sliced at 4 on each side.
    EXPECT_EQ(bare.texture.size(), QSize(9, 9));
    // Margins of 4 on both sides of a 9 pixel picture leave one pixel in the middle to stretch, so
    // the corners keep their shape at any card size.
    EXPECT_EQ(bare.texture_margin, (std::array<int, 4>{4, 4, 4, 4}));
    QImage art = PixelKit::as_art(bare.texture);
    EXPECT_EQ(PixelKit::get(art, 4, 0).to_rgba8(), ColorF::of(edge).to_rgba8());
    EXPECT_EQ(PixelKit::get(art, 4, 4).to_rgba8(), ColorF::of(face).to_rgba8());
    // The row just inside the bottom outline is darker than the face, which gives the paper its
    // thickness.
    EXPECT_EQ(PixelKit::get(art, 4, 7).to_rgba8(), darkened(ColorF::of(face), 0.12).to_rgba8());
    // With a glow the outline takes the glow colour and the box reaches out.
    PixelBox lit = PixelCards::paper(face, edge, glow, 8, 1);
    int reach = PixelKit::glow_reach(8);
    QImage lit_art = PixelKit::as_art(lit.texture);
    // The glow adds reach pixels on every side, so the outline pixel that was at (4, 0) is now at
    // (4 + reach, reach).
    EXPECT_EQ(PixelKit::get(lit_art, 4 + reach, reach).to_rgba8(), ColorF::of(glow).to_rgba8());
    // The box grows outwards by the same reach, so the glow lies around the card and takes nothing
    // from its face.
    EXPECT_DOUBLE_EQ(lit.expand_margin[0], reach);
}

TEST(PixelCards, LargeSuitsStayInsideThePicture) {
    // Centred on a corner: the pixels that fall outside are skipped.
    for (int suit : Card::STANDARD_SUITS) {
        // The picture is smaller than the 8 pixel suit, and the suit is centred on its corner, so
        // most of the shape falls outside.
        QImage tiny = PixelKit::blank(6, 6);
        PixelCards::big_suit(tiny, suit, {0, 0}, 8, INK);
        EXPECT_TRUE(inked_at(tiny, 0, 0)) << suit;
    }
    QImage none = PixelKit::blank(20, 20);
    PixelCards::big_suit(none, Card::RED, {10, 10}, 8, Qt::red);  // colour suits have no shape
    // Equal to a blank picture, so the call left no pixel behind.
    EXPECT_EQ(hash_of(none), hash_of(PixelKit::blank(20, 20)));
}

// ---- The deck design ----

TEST(CardDesignTest, InitialsAreShortestUniquePrefixes) {
    CardDesign d;
    EXPECT_EQ(d.color_initial(Card::RED), "R");
    EXPECT_EQ(d.color_initial(Card::BLUE), "B");
    EXPECT_EQ(d.color_initial(Card::YELLOW), "Y");
    EXPECT_EQ(d.color_initial(Card::GREEN), "G");
    // The initials follow the labels, not the built-in names. Black and brown share the B, so both
    // need a second letter, while red still gets by with one.
    d.labels = {{"blue", "black"}, {"green", "brown"}};
    EXPECT_EQ(d.color_initial(Card::RED), "R");
    EXPECT_EQ(d.color_initial(Card::BLUE), "BL");
    EXPECT_EQ(d.color_initial(Card::GREEN), "BR");
    // Case and accents are dropped before comparing, so both labels become ROSE. With every prefix
    // shared, the whole word is used.
    d.labels = {{"red", "rose"}, {"green", "Rosé"}};
    EXPECT_EQ(d.color_initial(Card::RED), "ROSE");  // no prefix is unique
    // A key without a label comes back as it is.
    EXPECT_EQ(d.label("7"), "7");
}

TEST(CardDesignTest, PlayerColoursFallBackToTheDesign) {
    CardDesign d;
    d.back_color = QColor(0x11, 0x22, 0x33);
    d.back_neon = QColor(0x44, 0x55, 0x66);
    // The player's own choices go before the colours of the design, which are set to other values
    // here to tell the two apart.
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::CARD_BACK, std::string("blue")));
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::CARD_NEON, std::string("yellow")));
    CardDesign::player_colors_changed();
    EXPECT_EQ(d.back_colors(), std::make_pair(QColor(0x23, 0x46, 0xa8), QColor(0xff, 0xd2, 0x3f)));
    // No back has this name, so the design's own colour is used once the remembered choice is
    // dropped.
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::CARD_BACK, std::string("tartan")));
    EXPECT_EQ(d.back_colors().first, QColor(0x23, 0x46, 0xa8));  // remembered until told
    CardDesign::player_colors_changed();
    EXPECT_EQ(d.back_colors().first, d.back_color);
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::CARD_BACK, std::string(CardDesign::DEFAULT_BACK)));
    CardDesign::player_colors_changed();
}

TEST(CardDesignTest, CourtColoursRepaintOnlyTheSuitReds) {
    CardDesign red, blue;
    red.courts = blue.courts = "neon_cafe";
    // At pixel size 1 the portrait isn't enlarged, so each pixel of the picture can be compared
    // one to one.
    red.pixel_size = blue.pixel_size = 1;
    blue.court_colors["hearts"] = QColor(0, 0, 255);
    auto king = Card::make(Card::HEARTS, 13);
    QImage painted = PixelKit::as_art(red.court_art(*king));
    QImage recoloured = PixelKit::as_art(blue.court_art(*king));
    ASSERT_EQ(painted.size(), CardDesign::PORTRAIT_SIZE);
    int reference = 0, darkest = 0, others_kept = 0, others = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) {
            QColor p = PixelKit::get(painted, x, y).to_qcolor(), q = PixelKit::get(recoloured, x, y).to_qcolor();
            // Partly transparent pixels are left out, because rounding in their stored colours
            // would upset exact comparisons.
            if (p.alpha() < 255) continue;
            if (p.rgb() == CardDesign::reference_red().rgb()) {
                ++reference;
                // The reference red turns into exactly the colour that was asked for.
                EXPECT_EQ(q.rgb(), qRgb(0, 0, 255));
            } else if (p.rgb() == CardDesign::SUIT_REDS()[0].rgb()) {
                ++darkest;
                // A darker suit red becomes a darker shade of the new colour in proportion: 71/133
                // of 255 is about 136.
                EXPECT_EQ(q.rgb(), qRgb(0, 0, channel_byte(71.0 / 133)));
            } else if (std::none_of(CardDesign::SUIT_REDS().begin(), CardDesign::SUIT_REDS().end(),
                                    [&](const QColor& r) { return r.rgb() == p.rgb(); })) {
                ++others;
                others_kept += p == q;
            }
        }
    // The checks in the loop run just where a pixel has one of these reds. The counts make sure
    // that the portrait really has some, so the test can't pass by checking nothing.
    EXPECT_GT(reference, 10);
    EXPECT_GT(darkest, 3);
    EXPECT_EQ(others_kept, others);
    // A spade court keeps its reds, and portraits are enlarged by the pixel size.
    auto spade = Card::make(Card::SPADES, 12);
    // The recoloured design names hearts alone, so both designs must give the same queen of
    // spades.
    EXPECT_EQ(hash_of(blue.court_art(*spade)), hash_of(red.court_art(*spade)));
    CardDesign big = blue;
    big.pixel_size = 2;
    EXPECT_EQ(big.court_art(*spade).size(), CardDesign::PORTRAIT_SIZE * 2);
}

TEST(CardDesignTest, NoPortraitWithoutFolderPictureOrCourt) {
    CardDesign d;
    EXPECT_TRUE(d.court_art(*Card::make(Card::HEARTS, 12)).isNull());  // no courts folder
    d.courts = "neon_cafe";
    EXPECT_TRUE(d.court_art(*Card::make(Card::HEARTS, 10)).isNull());
    // A twelve in a colour suit is a plain number card and not a queen, so it has no portrait even
    // with a courts folder set.
    EXPECT_TRUE(d.court_art(*Card::make(Card::RED, 12)).isNull());
    EXPECT_FALSE(d.court_art(*Card::make(Card::CLUBS, 11)).isNull());
    d.courts = "no_such_design";
    // A folder that can't be found gives an empty picture, the same answer as having no folder.
    EXPECT_TRUE(d.court_art(*Card::make(Card::CLUBS, 11)).isNull());
}

TEST(CardDesignTest, PortraitMaterialGreysAndGhosts) {
    CardDesign d;
    d.courts = "neon_cafe";
    QImage art = d.court_art(*Card::make(Card::DIAMONDS, 13));
    CourtMaterial m = d.court_material(*Card::make(Card::DIAMONDS, 13));
    EXPECT_TRUE(m.is_plain());
    // A material with nothing to do hands back the same image, not a copy: the cache key would
    // change with new pixels.
    EXPECT_EQ(m.applied(art).cacheKey(), art.cacheKey());
    m.grey = 0.6;
    QImage grey = PixelKit::as_art(m.applied(art));
    // Grey is switched off again, so that the ghost is checked without it.
    m.grey = 0;
    m.ghost = 1;
    m.ghost_ink = QColor(128, 128, 128);
    QImage ghost = PixelKit::as_art(m.applied(art));
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            ColorF g = PixelKit::get(grey, x, y), h = PixelKit::get(ghost, x, y);
            // A fully transparent pixel has no colour to compare.
            if (g.a == 0) continue;
            // The spread between the strongest and the weakest channel is 0 for pure grey, so a
            // bound of 0.45 leaves a hint of the original colour.
            EXPECT_LT(std::max({g.r, g.g, g.b}) - std::min({g.r, g.g, g.b}), 0.45);  // mostly grey
            // In the ghost ink (up to rounding of the faint pixels' premultiplied bytes).
            EXPECT_NEAR(h.r, 128 / 255.0, 3 / 255.0);
            EXPECT_NEAR(h.b, 128 / 255.0, 3 / 255.0);
        }
}

TEST(CardDesignTest, ReadsTheStoredFormAndKeepsDefaultsForBadFields) {
    auto look = TableSkin::load_look("neon_cafe");
    ASSERT_TRUE(look->card_design.is_record());
    std::vector<std::string> problems;
    CardDesign d = CardDesign::from_record(look->card_design, &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(d.pixel_size, 2);
    // Writing, reading and writing again must give the same record, so a saved design doesn't
    // drift.
    EXPECT_EQ(CardDesign::from_record(d.to_record()).to_record(), d.to_record());

    // Each field is bad in its own way: a number out of range, a name where a colour belongs, a
    // word where color_mark takes something else, and a list where court_colors should map suits
    // to colours.
    ResourceValue bad = ResourceValue::record(CardDesign::KIND);
    bad.set("pixel_size", 9);
    bad.set("back_color", "blue");
    bad.set("color_mark", "WORD");
    bad.set("court_colors", ResourceValue::list());
    CardDesign b = CardDesign::from_record(bad, &problems);
    EXPECT_EQ(b.pixel_size, 6);
    EXPECT_EQ(b.back_color, CardDesign().back_color);
    EXPECT_EQ(b.color_mark, CardDesign::INITIAL);
    // The good record above added no problems to the list, so these four belong to the four bad
    // fields.
    EXPECT_EQ(problems.size(), 4u);
    // A look without a card design gives null, so callers have to test the pointer before using
    // it.
    EXPECT_EQ(CardDesign::of(*TableSkin::load_look("classic")), nullptr);
    // The same look gives the same pointer twice, so the design is kept and not built anew for
    // each call.
    EXPECT_EQ(CardDesign::of(*look), CardDesign::of(*look));
}

}  // namespace
}  // namespace velloran
