// Player faces: reading a stored face back, picking faces from names,
// drawing them the same way every time, and the seat views and tokens.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/settings.h"
#include "common/test_env.h"
#include "kit/art/player_face.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"

#include "kit/image_hash.h"

using namespace velloran;
using velloran::testing::rgba_hash;

namespace {

// A pixel's bytes packed r | g<<8 | b<<16 | a<<24, as ColorF::to_rgba8.
uint32_t rgba(const QImage& img, int x, int y) {
    // Four bytes a pixel holds only for Format_RGBA8888, so pass no other format. constScanLine
    // finds the row's start whatever the row padding.
    const uchar* p = img.constScanLine(y) + 4 * x;
    // Alpha ends up in the top byte, which is why the tests below read it with >> 24.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The seven parts stand in the order that key() prints them; the leading false marks a person, not
// the computer.
FaceParts person(const char* skin, const char* hair, const char* hair_color, const char* shirt, const char* top,
                 const char* on_head, const char* on_face) {
    return FaceParts{false, skin, hair, hair_color, shirt, top, on_head, on_face};
}

// Every kind holds one of its own options.
void expect_valid(const FaceParts& face) {
    // option() gives null for a name that isn't among the kind's options. EXPECT is used rather
    // than ASSERT so that one run reports all the bad parts of a face.
    EXPECT_FALSE(face.computer);
    for (const char* kind : PlayerFace::KINDS)
        EXPECT_NE(PlayerFace::option(kind, face.part(kind)), nullptr) << kind << " = " << face.part(kind);
}

class PlayerFaces : public ::testing::Test {
protected:
    // Each test gets a settings file in a folder of its own, so a face stored by make_mine doesn't
    // turn up as "You" in the next test.
    void SetUp() override {
        VelloranSettings::path = velloran::testing::fresh_dir("faces") + "/settings.cfg";
    }
    void TearDown() override { VelloranSettings::path.clear(); }
};

}  // namespace

// --- Stored faces ----------------------------------------------------------------------

TEST_F(PlayerFaces, FromSavedFillsEveryMissingOrInvalidPartWithTheDefault) {
    const FaceParts you = PlayerFace::default_face();
    // The parts are skin, hair, hair colour, shirt, top, on head and on face. Many expectations
    // below lean on this default, such as "warm" for a bad skin.
    EXPECT_EQ(you.key(), "warm/short/brown/cyan/plain/cap/none");

    struct Case {
        const char* what;
        ConfigValue saved;
        FaceParts want;
    };
    // "green" is an option, but of another kind. Names are checked kind by kind, so only the skin
    // falls back to "warm" and the other six parts stand.
    FaceParts green_skin = person("warm", "long", "black", "plum", "apron", "beanie", "beard");
    // The expected face wherever "curly" hair is the only usable part of the saved value.
    FaceParts only_hair = you;
    only_hair.hair = "curly";
    // A value that isn't a record gives the whole default face, while a record is repaired part by
    // part. Names must match exactly: "Apron" with a capital is not an option and falls back to
    // "plain".
    const std::vector<Case> cases = {
        {"none", ConfigValue(), you},
        {"text", ConfigValue("light/long"), you},
        {"number", ConfigValue(3), you},
        {"list", ConfigValue(ConfigList{"light", "long"}), you},
        {"empty record", ConfigValue(ConfigRecord()), you},
        {"skin is a shirt colour",
         ConfigValue(ConfigRecord{{"skin", "green"},
                                  {"hair", "long"},
                                  {"hair_color", "black"},
                                  {"shirt", "plum"},
                                  {"top", "apron"},
                                  {"on_head", "beanie"},
                                  {"on_face", "beard"}}),
         green_skin},
        {"one kind, others missing", ConfigValue(ConfigRecord{{"hair", "curly"}}), only_hair},
        {"values of the wrong kind",
         ConfigValue(ConfigRecord{{"hair", 2}, {"skin", true}, {"shirt", ConfigList{"teal"}}, {"top", "Apron"}}), you},
        {"unknown keys and the computer mark",
         ConfigValue(ConfigRecord{{"computer", true}, {"hat", "cap"}, {"hair", "curly"}}), only_hair},
        {"keys that are not texts", ConfigValue(ConfigRecord{{1, "tan"}, {"hair", "curly"}}), only_hair},
    };
    for (const Case& c : cases) {
        FaceParts got = PlayerFace::from_saved(c.saved);
        EXPECT_EQ(got, c.want) << c.what << ": " << got.key();
        // A saved computer mark is ignored; a stored face reads back as a person.
        EXPECT_FALSE(got.computer) << c.what;
    }

    // The ledger's plain form reads back the same way.
    EXPECT_EQ(PlayerFace::from_saved(std::map<std::string, std::string>{{"skin", "green"}, {"hair", "curly"}}),
              only_hair);
}

TEST_F(PlayerFaces, MineFollowsTheSettingAndMakeMineStoresTheSevenKinds) {
    // With no face stored yet, mine() gives the default, and the name "You" follows mine() instead
    // of being hashed like a guest's name.
    EXPECT_EQ(PlayerFace::mine(), PlayerFace::default_face());
    EXPECT_EQ(PlayerFace::face_of("You"), PlayerFace::default_face());

    FaceParts pick = person("deep", "bun", "grey", "teal", "apron", "headphones", "earrings");
    // Stops here if storing fails, since the checks below read back what was stored.
    ASSERT_TRUE(PlayerFace::make_mine(pick));
    EXPECT_EQ(PlayerFace::mine(), pick);
    EXPECT_EQ(PlayerFace::face_of("You"), pick);

    ConfigValue stored = VelloranSettings::get_setting(VelloranSettings::PLAYER_FACE);
    ASSERT_TRUE(stored.is_record());
    // One entry for each of the seven kinds; the computer flag is not stored.
    EXPECT_EQ(stored.as_record().size(), 7u);
    EXPECT_EQ(stored.as_record(), pick.to_saved());
}

TEST_F(PlayerFaces, CastNamesGiveTheirFixedFaces) {
    EXPECT_EQ(PlayerFace::face_of("Ada"), person("light", "long", "black", "purple", "plain", "none", "glasses"));
    EXPECT_EQ(PlayerFace::face_of("Eno"), person("deep", "curly", "black", "plum", "plain", "headphones", "none"));
    // The name "Computer" leads to a face with the computer flag set, whose key is the single word
    // rather than seven parts.
    EXPECT_TRUE(PlayerFace::face_of("Computer").computer);
    EXPECT_EQ(PlayerFace::face_of("Computer").key(), "computer");
    // A cast name's face is never the hashed one.
    EXPECT_NE(PlayerFace::face_of("Ada"), PlayerFace::picked(PlayerFace::name_hash("Ada")));
}

// --- Faces picked from names --------------------------------------------------------

TEST(PlayerFaceHash, IsUnsignedAndTheSameOnEveryRun) {
    // With no bytes to mix in, the hash is its start value, 5381.
    EXPECT_EQ(PlayerFace::name_hash(""), 5381u);
    // Each byte is added after multiplying by 33: 5381 * 33 + 120 = 177693, which is 0x2b61d, 120
    // being the code of 'x'.
    EXPECT_EQ(PlayerFace::name_hash("x"), 0x2b61du);
    // Case and every byte count.
    EXPECT_NE(PlayerFace::name_hash("rosa"), PlayerFace::name_hash("Rosa"));
    // Ten characters overflow 32 bits many times over; the unsigned arithmetic wraps, so the
    // result is the same on each run.
    EXPECT_EQ(PlayerFace::name_hash("Marguerite"), 0xd651231au);
}

TEST(PlayerFaceHash, NamesWhoseSignedHashWouldBeNegativeGiveProperFaces) {
    // As signed 32-bit numbers these are negative; the first is the least
    // one, whose absolute value doesn't exist.
    struct Case {
        std::string name;
        uint32_t hash;
    };
    const std::vector<Case> cases = {
        {"Guest #,@8);(", 0x80000000u},
        {"Guest #,@8);)", 0x80000001u},
        {"Guest !8#>-&%", 0xffffffffu},
        {"Marguerite", 0xd651231au},
        {"Zoltan", 0xe1e5209du},
    };
    for (const Case& c : cases) {
        // The hash is checked before the face, so a changed hash function shows up as such and not
        // as a puzzling wrong face.
        ASSERT_EQ(PlayerFace::name_hash(c.name), c.hash) << c.name;
        // The cast shows that the name really covers the case: its top bit is set.
        ASSERT_LT(int32_t(c.hash), 0) << c.name;
        FaceParts face = PlayerFace::face_of(c.name);
        expect_valid(face);
        EXPECT_EQ(face, PlayerFace::face_of(c.name)) << c.name;
        EXPECT_FALSE(PlayerFace::image(face).isNull());
    }
    // The selection rule on the least one: 2^31 mod 4 is 0 (light), then
    // 2^29 + 7 mod 5 is 4 (curly), and so on.
    EXPECT_EQ(PlayerFace::face_of("Guest #,@8);(").key(), "light/curly/black/plum/apron/none/beard");
    // The same rule traced: 0xd651231a is 3595641626, and mod 4 that is 2 (tan). A quarter of it,
    // 898910406, plus 7 is 3 mod 5 (bun).
    EXPECT_EQ(PlayerFace::face_of("Marguerite").key(), "tan/bun/grey/green/plain/headphones/glasses");
    // Here 0xe1e5209d is 3789889693, which is 1 mod 4 (warm), and 947472423 + 7 is 0 mod 5 (none).
    EXPECT_EQ(PlayerFace::face_of("Zoltan").key(), "warm/none/blond/purple/apron/none/beard");
}

TEST(PlayerFaceHash, EveryHashPicksOptionsOfItsKinds) {
    // The values sit at the edges: zero, both sides of the sign bit and the top of the range.
    // 0xfffffff9 is the number that wraps to exactly 0 when 7 is added in 32 bits.
    for (uint32_t h : {0u, 1u, 7u, 0x7fffffffu, 0x80000000u, 0xfffffff9u, 0xfffffffeu, 0xffffffffu})
        expect_valid(PlayerFace::picked(h));
}

// --- Drawing -----------------------------------------------------------------------------

TEST_F(PlayerFaces, DrawingIsTheSameEveryTime) {
    struct Pin {
        FaceParts face;
        bool grin;
        uint64_t hash;
    };
    // Recorded hashes for fixed faces, with the default pinned both plain and grinning. They tie
    // the test to exact pixels, so a wanted change to the drawing needs new numbers.
    const std::vector<Pin> pins = {
        {PlayerFace::default_face(), false, 10117447725264453260ull},
        {PlayerFace::default_face(), true, 17217352313727139100ull},
        {FaceParts::the_computer(), false, 4856100569400506115ull},
        {PlayerFace::face_of("Basil"), false, 9635635248207246845ull},
        {PlayerFace::face_of("Marguerite"), false, 2519043579151179653ull},
    };
    for (const Pin& p : pins) {
        // Each face is drawn twice, which would show up anything carried over from one drawing to
        // the next.
        QImage a = p.grin ? PlayerFace::grinning(p.face) : PlayerFace::image(p.face);
        QImage b = p.grin ? PlayerFace::grinning(p.face) : PlayerFace::image(p.face);
        // Faces are drawn at 24 x 24; the seat views show them at twice that size.
        ASSERT_EQ(a.size(), QSize(24, 24));
        EXPECT_EQ(a.format(), QImage::Format_RGBA8888);
        EXPECT_EQ(rgba_hash(a), rgba_hash(b));
        EXPECT_EQ(rgba_hash(a), p.hash) << p.face.key() << (p.grin ? " grinning" : "");
    }
    // The computer has no grin of its own.
    EXPECT_EQ(rgba_hash(PlayerFace::grinning(FaceParts::the_computer())),
              rgba_hash(PlayerFace::image(FaceParts::the_computer())));
}

TEST_F(PlayerFaces, TextureIsCachedAndImageIsDrawnAfresh) {
    FaceParts f = PlayerFace::face_of("Cleo");
    Texture a = PlayerFace::texture(f);
    // Counted after the first request, so it doesn't matter whether an earlier test had already
    // put this face in the cache.
    size_t kept = PlayerFace::cached_count();
    // Asks with a second FaceParts of equal content, so the cache must go by the parts and not by
    // the object.
    Texture b = PlayerFace::texture(PlayerFace::face_of("Cleo"));
    // Qt gives equal cache keys to copies that share their pixel data, so this shows one kept
    // texture, not two that look alike.
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_EQ(PlayerFace::cached_count(), kept);
    EXPECT_EQ(a.size(), QSize(24, 24));
    // image() hands out a new picture for each call, hence two different keys.
    EXPECT_NE(PlayerFace::image(f).cacheKey(), PlayerFace::image(f).cacheKey());
}

TEST_F(PlayerFaces, PartsPaintWhereTheyBelong) {
    auto color = [](const ColorF& c) { return c.to_rgba8(); };
    // Options hold QColor values, so they pass through face_rgb before packing; only then do they
    // compare with a drawn pixel.
    auto of = [](const QColor& q) { return face_rgb(q.red(), q.green(), q.blue()).to_rgba8(); };
    const PlayerFace::Option* ginger = PlayerFace::option("hair_color", "ginger");

    // No hair but a beard: the hair colour still shows, in beard and moustache.
    FaceParts bald = person("light", "none", "ginger", "cyan", "plain", "none", "beard");
    QImage img = PlayerFace::image(bald);
    EXPECT_EQ(rgba(img, 10, 14), of(ginger->light));  // moustache
    EXPECT_EQ(rgba(img, 10, 16), of(ginger->shade));  // beard
    EXPECT_EQ(rgba(img, 11, 15), color(PlayerFace::MOUTH));
    // With no hair and no beard the hair colour makes no difference.
    FaceParts plain = person("light", "none", "ginger", "cyan", "plain", "none", "none");
    // The hashes are equal only if no other part of the drawing uses the hair colour, not even
    // faintly.
    FaceParts plain_black = plain;
    plain_black.hair_color = "black";
    EXPECT_EQ(rgba_hash(PlayerFace::image(plain)), rgba_hash(PlayerFace::image(plain_black)));

    // Headphones over a bun: the bun in front of the band; earrings a row lower.
    FaceParts phones = person("deep", "bun", "blond", "plum", "plain", "headphones", "earrings");
    img = PlayerFace::image(phones);
    EXPECT_EQ(rgba(img, 11, 1), of(PlayerFace::option("hair_color", "blond")->light));
    EXPECT_EQ(rgba(img, 5, 14), color(PlayerFace::GOLD));
    EXPECT_EQ(rgba(img, 18, 14), color(PlayerFace::GOLD));
    EXPECT_EQ(rgba(img, 5, 13), color(PlayerFace::GREY_LIGHT));
    // The same face without headphones has its earring at row 13, where the headphones painted
    // grey above. So it is the headphones that push the earring down to row 14.
    FaceParts rings = phones;
    rings.on_head = "none";
    EXPECT_EQ(rgba(PlayerFace::image(rings), 5, 13), color(PlayerFace::GOLD));

    // Glasses: rims and eyes in the outline ink, lenses in glass.
    img = PlayerFace::image(PlayerFace::face_of("Ada"));
    EXPECT_EQ(rgba(img, 7, 10), color(PlayerFace::OUTLINE));
    EXPECT_EQ(rgba(img, 8, 11), color(PlayerFace::GLASS));
    EXPECT_EQ(rgba(img, 9, 11), color(PlayerFace::OUTLINE));

    // The grin: teeth under the mouth corners.
    img = PlayerFace::grinning(PlayerFace::default_face());
    EXPECT_EQ(rgba(img, 10, 15), color(PlayerFace::TEETH));
    EXPECT_EQ(rgba(img, 9, 14), color(PlayerFace::MOUTH));

    // The outline is one pixel thick: the corners stay empty.
    img = PlayerFace::image(FaceParts::the_computer());
    EXPECT_EQ(rgba(img, 2, 3), color(PlayerFace::OUTLINE));
    // The shift leaves only the alpha byte; 0 means clear, whatever the colour bytes hold. With
    // ink at column 2 and nothing at column 1, the outline can't be thicker than one pixel here.
    EXPECT_EQ(rgba(img, 1, 3) >> 24, 0u);
    EXPECT_EQ(rgba(img, 0, 0) >> 24, 0u);
    EXPECT_EQ(rgba(img, 8, 8), color(PlayerFace::SCREEN_GLOW));
}

TEST_F(PlayerFaces, FacesWithUnknownOptionsDrawAsTheyReadBack) {
    // Neither "green" skin nor a "crown" exists, so drawing swaps in "warm" and "cap", as
    // from_saved would. The default already has both, so the odd face must match the default
    // picture.
    FaceParts odd = PlayerFace::default_face();
    odd.skin = "green";
    odd.on_head = "crown";
    FaceParts read = PlayerFace::default_face();
    read.on_head = "cap";
    EXPECT_EQ(rgba_hash(PlayerFace::image(odd)), rgba_hash(PlayerFace::image(read)));
}

// --- Views and tokens ------------------------------------------------------------------

TEST_F(PlayerFaces, SideDependsOnTheLook) {
    TableSkin faces, tokens;
    faces.player_faces = true;
    // A picture is 48 in both forms, twice its drawn 24 pixels, so asking for the big one changes
    // nothing. A token is 24, or 40 when big.
    EXPECT_EQ(PlayerFace::side(faces), 48);
    EXPECT_EQ(PlayerFace::side(faces, true), 48);
    EXPECT_EQ(PlayerFace::side(tokens), 24);
    EXPECT_EQ(PlayerFace::side(tokens, true), 40);
}

TEST_F(PlayerFaces, AViewOfYouTakesTheNewFaceAndATokenDoesNot) {
    SceneTree tree;
    TableSkin faces, tokens;
    faces.player_faces = true;

    Control* you = PlayerFace::view("You", Qt::cyan, faces);
    Control* ada = PlayerFace::view("Ada", Qt::cyan, faces);
    Control* token = PlayerFace::view("You", Qt::cyan, tokens);
    // make_mine reaches the views through a group in the tree, so they have to be in the tree
    // before the new face is chosen.
    for (Control* c : {you, ada, token}) tree.root()->add_child(c);

    auto* picture = dynamic_cast<PictureBox*>(you);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(you->name(), "Face");
    EXPECT_EQ(you->pointer_filter(), PointerFilter::IGNORE);
    EXPECT_EQ(you->size(), QSizeF(48, 48));
    // Only the picture of "You" joins the group. Ada's face doesn't depend on the setting, and a
    // token shows a letter that no new face would change.
    EXPECT_TRUE(you->is_in_group(PlayerFace::MY_FACE_GROUP));
    EXPECT_FALSE(ada->is_in_group(PlayerFace::MY_FACE_GROUP));
    EXPECT_FALSE(token->is_in_group(PlayerFace::MY_FACE_GROUP));
    EXPECT_EQ(rgba_hash(picture->pixmap().toImage()), rgba_hash(PlayerFace::image(PlayerFace::default_face())));

    FaceParts pick = person("tan", "long", "ginger", "orange", "plain", "beanie", "glasses");
    // The tree is passed so that faces already on show are updated as well as the setting.
    ASSERT_TRUE(PlayerFace::make_mine(pick, &tree));
    // The same PictureBox as before now shows the new face: it is changed in place, so pointers to
    // the view stay good.
    EXPECT_EQ(rgba_hash(picture->pixmap().toImage()), rgba_hash(PlayerFace::image(pick)));
    auto* ada_picture = dynamic_cast<PictureBox*>(ada);
    EXPECT_EQ(rgba_hash(ada_picture->pixmap().toImage()), rgba_hash(PlayerFace::image(PlayerFace::face_of("Ada"))));
    EXPECT_NE(dynamic_cast<FaceToken*>(token), nullptr);
}

TEST_F(PlayerFaces, TokensCarryTheFirstLetterInTheSeatColour) {
    TableSkin look;
    // Both numbers are more than a token takes: the border comes out as 2 and the radius as 4
    // below.
    look.panel_border_width = 5;
    look.corner_radius = 9;
    const QColor seat(200, 100, 40);

    struct Case {
        std::string name;
        bool big;
        int side;
        std::string letter;
    };
    // "ada" shows that the letter is made a capital. "élan" starts with a character of two bytes
    // in UTF-8, so the letter must be cut by character; its first byte alone would not be text.
    for (const Case& c : std::vector<Case>{{"Computer", false, 24, "C"}, {"ada", true, 40, "A"}, {"élan", false, 24, "É"}}) {
        // These views don't join a tree, so the test owns them and deletes them at the end of each
        // turn.
        std::unique_ptr<Control> face(PlayerFace::view(c.name, seat, look, c.big));
        auto* token = dynamic_cast<FaceToken*>(face.get());
        ASSERT_NE(token, nullptr) << c.name;
        EXPECT_EQ(face->name(), "Face");
        EXPECT_EQ(face->pointer_filter(), PointerFilter::IGNORE);
        EXPECT_EQ(face->size(), QSizeF(c.side, c.side)) << c.name;
        // The least size equals the size, so a layout that respects it can't squeeze the token.
        EXPECT_EQ(face->least_size(), QSizeF(c.side, c.side)) << c.name;
        TextLabel* letter = token->letter();
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->size(), QSizeF(c.side, c.side));
        EXPECT_EQ(letter->text(), c.letter);
        // The letter grows with the token: 15 pixels on a side of 24, 26 on a side of 40.
        EXPECT_EQ(letter->label_font().pixelSize(), c.big ? 26 : 15);

        const StyleBox& box = token->box();
        EXPECT_EQ(box.kind(), StyleBox::Kind::FLAT);
        // The seat colour itself goes on the edge, and a darkened form of it fills the token.
        EXPECT_EQ(box.fill, darkened(seat, 0.65));
        EXPECT_EQ(box.edge, seat);
        EXPECT_EQ(box.border, (std::array<int, 4>{2, 2, 2, 2}));
        EXPECT_EQ(box.corner_radius, 4);
        EXPECT_EQ(box.content_margins(), QMarginsF(0, 0, 0, 0));
    }

    // A new seat colour re-tints; a pixel look keeps square corners.
    TableSkin pixel;
    pixel.pixel_art = true;
    // A border of 0 still comes out as 1 below, so the edge with the seat's colour doesn't vanish
    // in a look without borders.
    pixel.panel_border_width = 0;
    std::unique_ptr<Control> face(PlayerFace::view("Dex", seat, pixel));
    // Tinting takes the look again because border and corners depend on it; the letter and the
    // size must stay as they were.
    PlayerFace::tint(face.get(), Qt::green, pixel);
    auto* token = static_cast<FaceToken*>(face.get());
    EXPECT_EQ(token->box().edge, QColor(Qt::green));
    EXPECT_EQ(token->box().border[0], 1);
    EXPECT_EQ(token->box().corner_radius, 0);
    EXPECT_EQ(token->letter()->text(), "D");
    EXPECT_EQ(face->size(), QSizeF(24, 24));

    // A face picture is left alone.
    TableSkin faces;
    faces.player_faces = true;
    std::unique_ptr<Control> picture(PlayerFace::view("Dex", seat, faces));
    // The picture is kept as an image before the call, and QImage's == compares contents, so a
    // repainted pixel would show. Callers can tint a face without first asking which kind of view
    // it is.
    QImage before = static_cast<PictureBox*>(picture.get())->pixmap().toImage();
    PlayerFace::tint(picture.get(), Qt::green, faces);
    EXPECT_EQ(static_cast<PictureBox*>(picture.get())->pixmap().toImage(), before);
}
