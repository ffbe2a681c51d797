// The look as data: the packaged looks, one shared object per key, the
// queries screens build on, and the fonts with their symbol fallbacks.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "base/play_only.h"
#include "base/settings.h"
#include "base/user_dir.h"
#include "common/test_env.h"
#include "engine/card.h"
#include "engine/rule_block.h"
#include "kit/look/colour.h"
#include "kit/text/fonts.h"
#include "kit/services/motion.h"
#include "kit/look/table_skin.h"

using namespace velloran;
namespace fs = std::filesystem;

namespace {

// Gathers the names into a set, so comparing them with a field list ignores the order in which a
// file stores them.
std::set<std::string> keys_of(const ResourceValue& record) {
    return {record.keys().begin(), record.keys().end()};
}

// Gives each test its own settings file and no loaded looks. Both are static state shared by the
// whole process, so they are reset before and after a test; otherwise a look or setting from one
// test would decide what the next one gets.
class LookFiles : public ::testing::Test {
protected:
    void SetUp() override {
        VelloranSettings::path = velloran::testing::fresh_dir("look_files") + "/settings.cfg";
        TableSkin::forget_loaded_for_checks();
    }
    void TearDown() override {
        VelloranSettings::path.clear();
        TableSkin::forget_loaded_for_checks();
    }
    // Reads a packaged look file as stored, with the problems found.
    static TableSkin read(const std::string& key, ResourceValue* record, std::vector<std::string>* problems) {
        auto parsed = ResourceText::load(data_path(std::string("skins/") + key + ".vlres"));
        // ASSERT_TRUE can't be used in a function that returns a value, so a failed load is
        // reported here and the reading goes on with whatever was parsed.
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        *record = parsed.object;
        return TableSkin::from_record(parsed.object, problems);
    }
};

}  // namespace

TEST_F(LookFiles, BothPackagedLooksHoldEveryFieldAndReadWithoutAProblem) {
    // As a set, a field name listed twice would count once and miss the expected 62.
    std::set<std::string> every(TableSkin::FIELDS().begin(), TableSkin::FIELDS().end());
    EXPECT_EQ(every.size(), 62u);
    for (const char* key : {"neon_cafe", "classic"}) {
        ResourceValue record;
        std::vector<std::string> problems;
        TableSkin look = read(key, &record, &problems);
        EXPECT_EQ(record.kind(), "TableSkin") << key;
        EXPECT_EQ(keys_of(record), every) << key;
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(problems.empty()) << key << ": " << problems.front();
        // The fonts are packaged and load.
        EXPECT_FALSE(look.font.is_none()) << key;
        EXPECT_FALSE(look.text_font.is_none()) << key;
        // Every café area the game walks to, in café order, with whole records.
        std::vector<std::string> names;
        for (const auto& a : look.areas) {
            names.push_back(a.area_name);
            // Finds the stored record by name, so the keys are compared with what the file holds
            // and not with the area already read from it, where a left-out field would be hidden
            // by its default.
            const ResourceValue* stored = nullptr;
            for (const auto& r : record.get("areas").items())
                if (r.get("area_name").as_text() == a.area_name) stored = &r;
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(keys_of(*stored),
                      (std::set<std::string>{"area_name", "picture", "crop", "life", "dim", "order", "props",
                                             "surface"}))
                << key << " " << a.area_name;
            for (const auto& p : stored->get("props").items())
                EXPECT_EQ(keys_of(p), (std::set<std::string>{"prop_id", "position", "layer", "scale", "life",
                                                              "movable"}));
        }
        EXPECT_EQ(names, (std::vector<std::string>{"counter", "shelf", "back_table", "table", "shop", "wall"}));
        // Strictly rising, so two areas may not share an order value.
        for (size_t i = 1; i < look.areas.size(); ++i) EXPECT_GT(look.areas[i].order, look.areas[i - 1].order);
        const CafeArea* table = look.area("table");
        ASSERT_NE(table, nullptr);
        // Fewer than three points would enclose no area to lay things on.
        EXPECT_GE(table->surface.size(), 3) << key;
        EXPECT_EQ(look.skin_name, std::string(key) == "classic" ? "Classic" : "Neon Café");
    }
}

TEST_F(LookFiles, TheNeonCafeIsPixelArtWithItsStartersADeckAndTheLampWindow) {
    auto look = TableSkin::load_look("neon_cafe");
    EXPECT_EQ(look->key(), "neon_cafe");
    EXPECT_TRUE(look->pixel_art);
    EXPECT_TRUE(look->button_capitals);
    EXPECT_TRUE(look->playmat);
    EXPECT_TRUE(look->menu_shadow.has_value());
    EXPECT_EQ(look->font.family, Fonts::family_of(Fonts::FONTS[1]));
    EXPECT_EQ(look->text_font.family, Fonts::family_of(Fonts::FONTS[0]));
    EXPECT_EQ(look->card_design.kind(), "CardDesign");
    EXPECT_EQ(look->card_design.get("back").as_text(), "lattice");
    EXPECT_EQ(look->panel_fill.alpha(), 0xe0);
    // The key is "areas/" plus the area name. A missing entry makes at() throw, which fails the
    // test.
    for (const auto& a : look->areas)
        EXPECT_EQ(look->picture_files.at("areas/" + a.area_name), "assets/cafe/neon_cafe/" + a.area_name + ".png");

    const CafeArea* table = look->area("table");
    ASSERT_NE(table, nullptr);
    std::vector<std::string> movable, fixed;
    // The conditional picks one of the two vectors by reference, so each id lands in the right
    // list and keeps its order from the file.
    for (const auto& p : table->props) (p->movable ? movable : fixed).push_back(p->prop_id);
    // The cabinet's starters of this look are its movable props.
    EXPECT_EQ(movable, (std::vector<std::string>{"mug", "dice", "boxes", "plant"}));
    EXPECT_EQ(fixed, (std::vector<std::string>{"neon_cup"}));
    EXPECT_EQ(table->life, "lamp_window");
    // Settings for an area's life are kept by area name, apart from the area record, which holds
    // just the life's name.
    const ResourceValue& life = look->life_params.at("table");
    EXPECT_EQ(life.get("window_rect").size(), 4u);
    EXPECT_TRUE(life.has("window_skip"));
    EXPECT_TRUE(life.has("art_pixel"));
}

TEST_F(LookFiles, TheClassicLookIsFlatAndShowsCropsOfOneRoomWithoutAPaintedWall) {
    auto look = TableSkin::load_look("classic");
    EXPECT_FALSE(look->pixel_art);
    EXPECT_FALSE(look->playmat);
    EXPECT_TRUE(look->card_design.is_none());
    EXPECT_EQ(look->picture_files.at("background"), "assets/cafe/classic/room.png");
    for (const auto& a : look->areas) {
        // No picture file of its own means the area shows its crop of the background checked
        // above.
        EXPECT_EQ(look->picture_files.count("areas/" + a.area_name), 0u) << a.area_name;
        EXPECT_EQ(a.crop.size(), QSizeF(1920, 1080)) << a.area_name;
    }
    // Its table holds only stamps, which the desk brings: a top, no props.
    EXPECT_TRUE(look->area("table")->props.empty());
    EXPECT_FALSE(look->area("table")->surface.isEmpty());
}

TEST_F(LookFiles, BadFieldsKeepTheirDefaultsAndAreNamed) {
    // Each value breaks a different rule. Five of them are reported as problems, while card_tilt
    // and dim are merely moved to a step: 3.3 becomes 3.5 and 0.33 becomes 0.35 without a report.
    ResourceValue rec = ResourceValue::record("TableSkin");
    rec.set("pixel_size", 40);
    rec.set("button_depth", "deep");
    rec.set("room_color", "not a colour");
    rec.set("card_tilt", 3.3);
    rec.set("preview", "../../etc/passwd");
    rec.set("colour_typo", "ffffff");
    ResourceValue area = ResourceValue::record("CafeArea");
    area.set("area_name", "table");
    area.set("dim", 0.33);
    rec.set("areas", ResourceValue::list({area}));
    std::vector<std::string> problems;
    TableSkin look = TableSkin::from_record(rec, &problems);
    // An untouched skin supplies the expected defaults, so the test needs no change when a default
    // does.
    TableSkin plain;
    EXPECT_EQ(look.pixel_size, 6);  // kept in range
    EXPECT_EQ(look.button_depth, plain.button_depth);
    EXPECT_EQ(look.room_color, plain.room_color);
    EXPECT_DOUBLE_EQ(look.card_tilt, 3.5);  // on its steps
    EXPECT_TRUE(look.preview.isNull());
    EXPECT_EQ(look.picture_files.count("preview"), 0u);
    // 0.35 has no exact binary form, so the stepped value is compared within a small margin.
    EXPECT_NEAR(look.areas.at(0).dim, 0.35, 1e-9);
    EXPECT_EQ(problems.size(), 5u);  // range, kind, colour, path, unknown name
}

TEST_F(LookFiles, OneSharedObjectPerKeyAndEveryUnknownKeyIsTheDefaultLook) {
    auto neon = TableSkin::load_look("neon_cafe");
    auto classic = TableSkin::load_look("classic");
    // The results are compared as pointers here and below, so equality means the very same object
    // and not just equal contents.
    EXPECT_NE(neon, classic);
    EXPECT_EQ(TableSkin::load_look("classic"), classic);
    for (const char* key : {"", "no_such_look", "../skins/classic", "/etc/passwd"})
        EXPECT_EQ(TableSkin::load_look(key), neon) << key;
    // The fixture's fresh settings hold no look yet, which counts as the default.
    EXPECT_EQ(TableSkin::chosen(), neon);
    VelloranSettings::set_setting(VelloranSettings::LOOK, "classic");
    EXPECT_EQ(TableSkin::chosen(), classic);
    // A number where a key is expected is treated like an unknown key.
    VelloranSettings::set_setting(VelloranSettings::LOOK, 7);
    EXPECT_EQ(TableSkin::chosen(), neon);
    // The empty key tells this look apart from one read from a file, while loading the empty key
    // above still gives the neon look.
    EXPECT_EQ(TableSkin::made_in_code()->key(), "");
    EXPECT_EQ(TableSkin::made_in_code(), TableSkin::made_in_code());
    EXPECT_EQ(TableSkin::made_in_code()->skin_name, "Untitled Skin");
}

TEST_F(LookFiles, LooksListsTheDefaultFirstWhateverItsSortedPlace) {
    std::string dir = velloran::testing::fresh_dir("look_list");
    fs::create_directories(dir + "/skins");
    // Written out of order and with a file of another ending, so the result shows both the sorting
    // and the filter. Each temporary stream closes at the end of its statement, so the files are
    // complete before they are listed.
    for (const char* name : {"zebra.vlres", "neon_cafe.vlres", "amber.vlres", "notes.txt"})
        std::ofstream(dir + "/skins/" + name) << "[velloran_resource kind=\"TableSkin\" form=1]\n\n[resource]\n";
    // The variable holds for the whole process, so it is removed right after the call and before
    // the checks; later tests would otherwise look for their files in this folder.
    setenv("VELLORAN_DATA_DIR", dir.c_str(), 1);
    auto keys = TableSkin::looks();
    unsetenv("VELLORAN_DATA_DIR");
    EXPECT_EQ(keys, (std::vector<std::string>{"neon_cafe", "amber", "zebra"}));
    // With the variable gone the packaged looks are listed again, so looks() must not hold on to
    // an earlier list.
    EXPECT_EQ(TableSkin::looks(), (std::vector<std::string>{"neon_cafe", "classic"}));
}

TEST_F(LookFiles, ABrokenDefaultLookFileFallsBackToTheLookMadeInCode) {
    std::string dir = velloran::testing::fresh_dir("look_broken");
    fs::create_directories(dir + "/skins");
    std::ofstream(dir + "/skins/neon_cafe.vlres") << "this is no resource";
    setenv("VELLORAN_DATA_DIR", dir.c_str(), 1);
    // This works because SetUp() forgot the loaded looks: a neon look still held from another test
    // could be returned without the broken file being read. TearDown() then drops the fallback for
    // the same reason.
    auto look = TableSkin::load_look("neon_cafe");
    unsetenv("VELLORAN_DATA_DIR");
    EXPECT_EQ(look, TableSkin::made_in_code());
}

// ---- Queries ----

TEST(LookQueries, InksPhasesAndMovesFollowTheLookAndTheSwitch) {
    TableSkin look;
    EXPECT_EQ(look.ink_for(Card::HEARTS), look.red_ink);
    EXPECT_EQ(look.ink_for(Card::DIAMONDS), look.red_ink);
    // Numbers that are no suit, such as -1 and 99, get the black ink and don't index out of range.
    for (int suit : {int(Card::CLUBS), int(Card::SPADES), -1, 99}) EXPECT_EQ(look.ink_for(suit), look.black_ink);
    EXPECT_EQ(look.ink_for(Card::RED), look.color_inks[0]);
    // The coloured suits index color_inks in order, from RED at 0 to GREEN at 3.
    EXPECT_EQ(look.ink_for(Card::GREEN), look.color_inks[3]);
    EXPECT_EQ(look.phase_color(RuleBlock::SETUP), look.setup_color);
    EXPECT_EQ(look.phase_color(RuleBlock::SCORING), look.scoring_color);
    EXPECT_EQ(look.phase_color(RuleBlock::TABLE), look.table_color);
    // A skin made by default has no areas, so callers of area() must be ready for a null pointer.
    EXPECT_EQ(look.area("table"), nullptr);

    EXPECT_TRUE(look.moves());
    // Movement needs both this global switch and the look's own motion flag. The switch is static,
    // so it is put back on before the flag is tested alone, and so that later tests find it on.
    Motion::enabled = false;
    EXPECT_FALSE(look.moves());
    Motion::enabled = true;
    look.motion = false;
    EXPECT_FALSE(look.moves());
}

TEST(LookQueries, TheMatColourComesFromTheSettingOrTheFelt) {
    // This test doesn't use the LookFiles fixture, so it sets and clears the settings path itself.
    VelloranSettings::path = velloran::testing::fresh_dir("mat_colour") + "/settings.cfg";
    TableSkin look;
    EXPECT_EQ(look.mat_color(), look.felt_color);
    VelloranSettings::set_setting(VelloranSettings::MAT_COLOR, "teal");
    EXPECT_EQ(look.mat_color(), hex_qcolor("17676a"));
    // A name that is not among the mats falls back to the felt, just as no setting does.
    VelloranSettings::set_setting(VelloranSettings::MAT_COLOR, "tartan");
    EXPECT_EQ(look.mat_color(), look.felt_color);
    VelloranSettings::path.clear();
    // Stops the test on a wrong size, since front() on an empty list is undefined.
    ASSERT_EQ(TableSkin::MATS().size(), 7u);
    EXPECT_EQ(TableSkin::MATS().front().first, "magenta");
}

TEST(LookQueries, SamePartFindsTheFirstFieldAndShadeThatMatch) {
    // same_part() takes a colour of one look, finds the field that holds it, and returns that
    // field's colour in the other look. The target's colours all differ, so the result shows which
    // field was matched.
    TableSkin from;  // select_button_color equals main_button_color here
    TableSkin to;
    to.main_button_color = hex_qcolor("112233");
    to.select_button_color = hex_qcolor("445566");
    to.scoring_color = hex_qcolor("778899");
    // A shared value resolves to the first field that holds it.
    EXPECT_EQ(from.same_part(from.select_button_color, to), to.main_button_color);
    // Shades carry over, and so does the asked colour's alpha.
    QColor darker = at_alpha(darkened(from.scoring_color, 0.25), 0.5);
    // Matching has to see through both changes: the colour is scoring_color darkened by 0.25 and
    // at half alpha, and the answer is the target's scoring_color treated the same way.
    QColor got = from.same_part(darker, to);
    EXPECT_EQ(color_key(got), color_key(at_alpha(darkened(to.scoring_color, 0.25), 0.5)));
    EXPECT_EQ(color_key(from.same_part(lightened(from.scoring_color, 0.15), to)),
              color_key(lightened(to.scoring_color, 0.15)));
    // A look whose select colour is its own gives its own.
    TableSkin unique = to;
    // Here the select colour 445566 differs from the main colour 112233, so the search passes the
    // main field and stops at the select field.
    EXPECT_EQ(unique.same_part(unique.select_button_color, from), from.select_button_color);
    // A colour of no field stays itself.
    QColor odd = hex_qcolor("010203");
    EXPECT_EQ(from.same_part(odd, to), odd);
}

// ---- Fonts ----

namespace {

// Lays the text out and names the font that really drew its first glyph run, which may be a
// fallback and not the font asked for. The line must be created between beginLayout() and
// endLayout(), as glyph runs come from laid-out lines. Text without glyphs gives an empty name.
QString family_drawing(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) return run.rawFont().familyName();
    return {};
}

}  // namespace

TEST(LookFonts, SuitsAreDrawnFromThePlainSymbolsAndTheSymbolFontComesLastInTheApp) {
    QString lexend = Fonts::family_of(Fonts::FONTS[0]);
    QString pixel = Fonts::family_of(Fonts::FONTS[1]);
    QString plain = Fonts::family_of(Fonts::PLAIN_SYMBOLS_FONT);
    QString symbols = Fonts::family_of(Fonts::SYMBOL_FONT);
    // Fallback lists hold the names in lower case.
    QString plain_entry = plain.toLower(), symbols_entry = symbols.toLower();
    // An empty name would make the comparisons below meaningless, so a font that fails to load
    // ends the test here.
    ASSERT_FALSE(lexend.isEmpty());
    ASSERT_FALSE(pixel.isEmpty());
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_FALSE(symbols.isEmpty());
    // A path that climbs out of the font folder gives no family.
    EXPECT_TRUE(Fonts::family_of("../../etc/fonts.ttf").isEmpty());

    // Called twice on purpose: the count of 1 below shows that a repeated call adds no second
    // entry.
    Fonts::add_plain_symbols();
    Fonts::add_plain_symbols();
    for (const QString& family : Fonts::treated()) {
        QStringList list = Fonts::fallbacks(family);
        ASSERT_FALSE(list.isEmpty()) << family.toStdString();
        EXPECT_EQ(list.front(), plain_entry);
        EXPECT_EQ(list.count(plain_entry), 1);
    }
    QFont font(lexend);
    font.setPixelSize(20);
    // The club sign has to come from the fallback, while the letter after it stays with the font
    // asked for, so adding fallbacks doesn't displace the main font.
    EXPECT_EQ(family_drawing(QStringLiteral("\u2663"), font), plain);
    EXPECT_EQ(family_drawing(QStringLiteral("A"), font), lexend);

    // A desktop build adds no symbol font; the phone app appends it once.
    Fonts::add_symbol_font();
    EXPECT_FALSE(Fonts::fallbacks(lexend).contains(symbols_entry));
    PlayOnly::Build phone;
    phone.android = true;
    phone.os_name = "Android";
    // Has to exist before the next calls, since add_symbol_font() goes by the current build: the
    // same call that added nothing above now appends the font.
    PlayOnly::ForChecks app(phone);
    Fonts::add_symbol_font();
    Fonts::add_symbol_font();
    for (const QString& family : Fonts::treated()) {
        QStringList list = Fonts::fallbacks(family);
        // The plain symbols must stay in front even after the append, or suits could be drawn from
        // the symbol font instead.
        EXPECT_EQ(list.front(), plain_entry);
        EXPECT_EQ(list.back(), symbols_entry) << family.toStdString();
        EXPECT_EQ(list.count(symbols_entry), 1);
    }
}
