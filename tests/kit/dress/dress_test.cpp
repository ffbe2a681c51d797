// Dressing controls: what a player would notice going wrong (button states,
// sunk faces, capitals, shadows, felts) and hooks that must be made once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include <memory>

#include "base/settings.h"
#include "common/test_env.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/text/text_drawing.h"
#include "kit/services/sound.h"
#include "kit/look/table_skin.h"
#include "platform/audio/audio_engine.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"

using namespace velloran;
using S = StyledButton::State;

namespace {

std::shared_ptr<TableSkin> code_look() { return std::make_shared<TableSkin>(); }

// Depth 6 at pixel size 3 gives a lip of 6, which the sinking test below works out in full.
std::shared_ptr<TableSkin> pixel_look() {
    auto look = std::make_shared<TableSkin>();
    look->pixel_art = true;
    look->pixel_size = 3;
    look->button_depth = 6;
    look->button_capitals = true;
    return look;
}

QMarginsF margins(const StyledButton& b, S s) { return b.style(s).content_margins(); }

// Sound plays are counted on a silent engine; its clock moves a second per
// call so no play is merged with the one before.
class Clicks {
public:
    // The clock hook is set before the sound service starts, so plays are timed by the stepped
    // clock from the beginning. The hook captures this object, so it must not outlive it.
    Clicks() : _engine(AudioEngine::Output::Silent) {
        Sound::clock_for_checks = [this] { return _now += 1.0; };
        Sound::start(_engine);
    }
    ~Clicks() {
        // The service is shut down first, while the engine member still exists and the clock can
        // still be read. Only then is the hook cleared, before the object it points to is gone.
        Sound::shut_down();
        Sound::clock_for_checks = nullptr;
    }
    int count(const std::string& name) const {
        int n = 0;
        // Records of seeks are left out because they are not new plays and would raise the count.
        for (const auto& r : _engine.record())
            if (r.sound == name && !r.seek) ++n;
        return n;
    }

private:
    AudioEngine _engine;
    double _now = 10.0;
};

}  // namespace

TEST(DressButton, ALookMadeInCodeDressesAFlatButtonWithAnEvenBorderAndAnOutline) {
    auto look = code_look();
    StyledButton b("Play");
    // The colour passed in is the face; the edge, hover and pressed shades are all worked out from
    // it, so the checks below repeat the same lightening and darkening.
    look->dress_button(&b, look->main_button_color);
    const StyleBox& normal = b.style(S::NORMAL);
    ASSERT_EQ(normal.kind(), StyleBox::Kind::FLAT);
    EXPECT_EQ(normal.fill, hex_qcolor("3f7fbf"));
    QColor edge = darkened(hex_qcolor("3f7fbf"), 0.6);
    EXPECT_EQ(normal.edge, edge);
    EXPECT_EQ(normal.border, (std::array<int, 4>{3, 3, 3, 3}));
    EXPECT_EQ(normal.corner_radius, 6);
    EXPECT_EQ(margins(b, S::NORMAL), QMarginsF(20, 8, 20, 8));
    EXPECT_EQ(b.style(S::HOVER).fill, lightened(hex_qcolor("3f7fbf"), 0.15));
    EXPECT_EQ(b.style(S::PRESSED).fill, darkened(hex_qcolor("3f7fbf"), 0.1));
    EXPECT_EQ(b.style(S::PRESSED), b.style(S::HOVER_PRESSED));
    EXPECT_EQ(b.style(S::DISABLED).fill, hex_qcolor("5a5560"));
    EXPECT_EQ(b.style(S::DISABLED).edge, hex_qcolor("2a2730"));
    // The focus box is expected to be empty, so focus adds no frame of its own around the button.
    EXPECT_TRUE(b.style(S::FOCUS).is_empty());
    // With the default depth the lip is 0: pressing moves nothing.
    EXPECT_EQ(margins(b, S::PRESSED), margins(b, S::NORMAL));
    EXPECT_EQ(b.style(S::PRESSED).expand_margin[StyleBox::TOP], 0);
    EXPECT_EQ(b.text_color(CapitalButton::NORMAL), QColor(Qt::white));
    EXPECT_EQ(b.text_color(CapitalButton::HOVER_PRESSED), QColor(Qt::white));
    // The letters are outlined in the same dark shade as the border, so a change to one must be
    // made to both.
    EXPECT_EQ(b.text_color(CapitalButton::OUTLINE), edge);
    EXPECT_EQ(b.outline_size(), 6);
    EXPECT_EQ(b.font().pixelSize(), 20);
    // The dressing leaves marks on the button: which look did it and in which colour.
    // redress_buttons reads them later to find the button's new colour.
    EXPECT_EQ(TableSkin::look_marked(&b, TableSkin::DRESSED_BY), look.get());
    EXPECT_EQ(b.meta(TableSkin::DRESSED_IN).value<QColor>(), look->main_button_color);
}

TEST(DressButton, DepthDecidesTheLipTheBorderAndTheOutline) {
    struct Case {
        int depth;
        std::array<int, 4> border;
        int outline;
        double sink;  // how far the words go down when pressed
    };
    // The words sink by what the bottom border has beyond the normal 3. Depth 12 gives a bottom of
    // 12 and a sink of 12 - 3 = 9, while depth 3 gives an even border and no sink. Depth 0 drops
    // both the border and the text outline.
    for (Case c : {Case{0, {0, 0, 0, 0}, 0, 0}, Case{3, {3, 3, 3, 3}, 6, 0}, Case{6, {3, 3, 3, 6}, 6, 3},
                   Case{12, {3, 3, 3, 12}, 6, 9}}) {
        auto look = code_look();
        look->button_depth = c.depth;
        StyledButton b("Go");
        look->dress_button(&b, look->second_button_color);
        EXPECT_EQ(b.style(S::NORMAL).border, c.border) << c.depth;
        EXPECT_EQ(b.outline_size(), c.outline) << c.depth;
        // Half of top minus bottom margin is how far the middle of the words lies below the middle
        // of the button. The difference between the two states is therefore the distance they
        // travel.
        double mid_normal = (margins(b, S::NORMAL).top() - margins(b, S::NORMAL).bottom()) / 2;
        double mid_pressed = (margins(b, S::PRESSED).top() - margins(b, S::PRESSED).bottom()) / 2;
        EXPECT_DOUBLE_EQ(mid_pressed - mid_normal, c.sink) << c.depth;
        // The pressed face comes down by as much as the words.
        EXPECT_DOUBLE_EQ(-b.style(S::PRESSED).expand_margin[StyleBox::TOP], c.sink) << c.depth;
    }
}

TEST(DressButton, PixelButtonsSinkByTheirLipAndLetterInCapitals) {
    auto look = pixel_look();
    StyledButton b("New game");
    look->dress_button(&b, look->main_button_color);
    ASSERT_EQ(b.style(S::NORMAL).kind(), StyleBox::Kind::PIXEL);
    int lip = PixelKit::button_lip(6, 3);
    EXPECT_EQ(lip, 6);
    // With a lip of 6 the margins are 5 above and 11 below, and pressing swaps them. Their sum
    // stays 16, so the button keeps its height while the words move down by 6, the full lip.
    EXPECT_EQ(margins(b, S::NORMAL), QMarginsF(20, 8 - lip / 2.0, 20, 8 + lip / 2.0));
    EXPECT_EQ(margins(b, S::PRESSED), QMarginsF(20, 8 + lip / 2.0, 20, 8 - lip / 2.0));
    // A negative top expansion pulls the upper edge of the drawn face down by the lip, so face and
    // words travel together.
    EXPECT_EQ(b.style(S::PRESSED).expand_margin[StyleBox::TOP], -lip);
    // An equal cache key shows that the button uses the stored picture for exactly this face,
    // edge, depth and pixel size.
    EXPECT_EQ(b.style(S::NORMAL).pixel_box.texture.cacheKey(),
              PixelKit::button(look->main_button_color, darkened(look->main_button_color, 0.6), 6, 3)
                  .texture.cacheKey());

    // Capitals: the label draws the words, the button's own text goes clear,
    // and the button grows to fit the wider letters.
    ASSERT_NE(b.capitals(), nullptr);
    EXPECT_EQ(b.capitals()->shown_text(), "NEW GAME");
    EXPECT_EQ(b.text(), "New game");
    // Both the label and the button hold the words. Without the clear colour they would be drawn
    // twice, in two spellings on top of each other.
    EXPECT_EQ(b.text_color(CapitalButton::NORMAL).alpha(), 0);
    EXPECT_EQ(b.capitals()->color(), QColor(Qt::white));
    // The 40 is the left and right margin of 20 each, so the capitals fit between them.
    EXPECT_GE(b.least_size().width(), std::ceil(b.capitals()->minimum_width() + 40));

    // Dressed again by a flat look, the capitals go and the colours come back.
    auto flat = code_look();
    // Dressing must undo what an earlier look set up, not just add to it: left in place, the
    // capital label would go on covering the button's own text.
    flat->dress_button(&b, flat->main_button_color);
    EXPECT_EQ(b.capitals(), nullptr);
    EXPECT_EQ(b.text_color(CapitalButton::NORMAL), QColor(Qt::white));
    // A pixel look that doesn't ask for capitals keeps the button's own words.
    look->button_capitals = false;
    // The same look dresses the button again after its flag changed, so the flag has to be read on
    // each dressing.
    look->dress_button(&b, look->main_button_color);
    EXPECT_EQ(b.capitals(), nullptr);
}

TEST(DressButton, TheDisabledStateIsDrawnGreyAndTheHoverLighter) {
    auto look = code_look();
    StyledButton b("Go");
    look->dress_button(&b, look->main_button_color);
    EXPECT_EQ(b.state(), S::NORMAL);
    b.set_disabled(true);
    EXPECT_EQ(b.state(), S::DISABLED);
    EXPECT_EQ(b.draw_mode(), CapitalButton::DrawMode::DISABLED);
    b.set_disabled(false);
    // The hover state is forced, as no pointer is involved in this test.
    b.set_shown_state(S::HOVER);
    EXPECT_EQ(b.draw_mode(), CapitalButton::DrawMode::HOVER);
}

TEST(DressButton, HooksAreMadeOnceHoweverOftenAButtonIsDressed) {
    Clicks sounds;
    SceneTree tree;
    auto look = code_look();
    auto* b = new StyledButton("Go");
    tree.root()->add_child(b);
    // Each dressing goes through the code that connects the click sound and the bounce. The marks
    // checked below are what stop the second and third pass from connecting again.
    for (int i = 0; i < 3; ++i) look->dress_button(b, look->main_button_color);
    EXPECT_TRUE(b->meta(TableSkin::CLICKS).toBool());
    EXPECT_TRUE(b->meta("bouncy").toBool());
    emit b->pressed();
    // Three connections would give 3 here, and the stepped clock keeps them from being merged into
    // one play and hidden.
    EXPECT_EQ(sounds.count("ui_click"), 1);
    emit b->pressed();
    EXPECT_EQ(sounds.count("ui_click"), 2);

    // A look that doesn't move gives no bounce, but still the click.
    auto still = code_look();
    still->motion = false;
    auto* calm = new StyledButton("Calm");
    tree.root()->add_child(calm);
    still->dress_button(calm, still->main_button_color);
    EXPECT_FALSE(calm->has_meta("bouncy"));
    emit calm->pressed();
    // The count runs on from before: 2 plays from the first button and 1 from this one.
    EXPECT_EQ(sounds.count("ui_click"), 3);
}

TEST(DressButton, ALookChangeRedressesEveryButtonOnceInTheColourOfItsPart) {
    Clicks sounds;
    auto old_look = code_look();
    auto new_look = pixel_look();
    // Capitals are off so that just colours, marks and box kinds change between the two looks.
    new_look->button_capitals = false;
    new_look->main_button_color = hex_qcolor("ff4fb8");
    new_look->select_button_color = hex_qcolor("3a4a8c");
    new_look->second_button_color = hex_qcolor("4b4a6b");

    Control root;
    auto* main = new StyledButton("Main");
    auto* select = new StyledButton("Select");
    auto* odd = new StyledButton("Odd");
    auto* inner = new Control();
    auto* second = new StyledButton("Second");
    auto* plain = new StyledButton("Never dressed");
    root.add_child(main);
    root.add_child(select);
    root.add_child(odd);
    root.add_child(inner);
    inner->add_child(second);
    root.add_child(plain);
    old_look->dress_button(main, old_look->main_button_color);
    old_look->dress_button(select, old_look->select_button_color);
    // This colour belongs to no field of the old look, so there is nothing to translate it to and
    // the button has to keep it.
    old_look->dress_button(odd, hex_qcolor("123456"));
    // A shade made from a field, not the field itself. Redressing must recognise it as the second
    // colour darkened by 0.25 and apply the same darkening to the new look's colour.
    old_look->dress_button(second, darkened(old_look->second_button_color, 0.25));
    // A size set after dressing is the caller's own choice. It must survive the new look, while
    // the untouched select button stays at 20.
    main->set_font_size(31);

    // The walk starts at the root and goes down through plain controls, which is how it reaches
    // the second button inside inner.
    new_look->redress_buttons(&root);
    for (StyledButton* b : {main, select, odd, second})
        EXPECT_EQ(TableSkin::look_marked(b, TableSkin::DRESSED_BY), new_look.get()) << b->text().toStdString();
    // Having no mark means the button was never dressed by a look, so the walk leaves it as it is.
    EXPECT_EQ(TableSkin::look_marked(plain, TableSkin::DRESSED_BY), nullptr);
    EXPECT_EQ(main->meta(TableSkin::DRESSED_IN).value<QColor>(), new_look->main_button_color);
    // The old look's select colour is its main colour too: the first field wins.
    EXPECT_EQ(select->meta(TableSkin::DRESSED_IN).value<QColor>(), new_look->main_button_color);
    EXPECT_EQ(odd->meta(TableSkin::DRESSED_IN).value<QColor>(), hex_qcolor("123456"));
    EXPECT_EQ(color_key(second->meta(TableSkin::DRESSED_IN).value<QColor>()),
              color_key(darkened(new_look->second_button_color, 0.25)));
    EXPECT_EQ(main->font_size(), 31);
    EXPECT_EQ(select->font_size(), 20);
    EXPECT_EQ(main->style(S::NORMAL).kind(), StyleBox::Kind::PIXEL);

    // Buttons this look dressed already are left alone.
    main->set_outline_size(1);
    new_look->redress_buttons(&root);
    EXPECT_EQ(main->outline_size(), 1);
    // And the click still sounds once per press.
    emit second->pressed();
    // This button was dressed by two looks, so a hook made per look instead of per button would
    // give 2.
    EXPECT_EQ(sounds.count("ui_click"), 1);
}

TEST(DressButton, AButtonKeepsItsLookAliveWhileItCarriesIt) {
    StyledButton b("Go");
    // A weak pointer can watch the look without keeping it alive itself.
    std::weak_ptr<TableSkin> gone;
    {
        auto look = code_look();
        gone = look;
        look->dress_button(&b, look->main_button_color);
    }
    // The local shared pointer is gone, so the mark stored on the button is what holds the look.
    // Code that runs later for the button can therefore still use it.
    EXPECT_FALSE(gone.expired());
    auto next = pixel_look();
    Control root;
    // The starting control is dressed too, not just what lies below it. Replacing the mark drops
    // the last hold on the old look, which is freed at once.
    next->redress_buttons(&b);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(TableSkin::look_marked(&b, TableSkin::DRESSED_BY), next.get());
}

// ---- Panels, menus, texts ----

TEST(DressPanels, PanelsTakeTheLookFillBorderGlowAndMargins) {
    auto look = code_look();
    look->panel_glow = 8;
    StyleBox p = look->panel_style(look->info_color);
    EXPECT_EQ(p.kind(), StyleBox::Kind::FLAT);
    EXPECT_EQ(p.fill, look->panel_fill);
    EXPECT_EQ(p.edge, look->info_color);
    EXPECT_EQ(p.border, (std::array<int, 4>{2, 2, 2, 2}));
    EXPECT_EQ(p.shadow_size, 8);
    EXPECT_NEAR(p.shadow_color.alphaF(), 0.45, 0.01);
    EXPECT_EQ(p.content_margins(), QMarginsF(16, 12, 16, 12));
    // The arguments after the edge colour ask for the near-solid fill, a border of 5 and no glow;
    // an explicit 0 must win over the look's glow of 8.
    StyleBox solid = look->panel_style(look->info_color, true, 5, 0);
    EXPECT_NEAR(solid.fill.alphaF(), 0.97, 0.001);
    EXPECT_EQ(solid.border[0], 5);
    EXPECT_EQ(solid.shadow_size, 0);
    // Menus take the near-solid fill without being asked for it, so what lies behind them hardly
    // shows through.
    EXPECT_NEAR(look->menu_style(look->message_color).fill.alphaF(), 0.97, 0.001);

    // Pixel menus are the kit's panel with the look's menu shadow.
    auto pixel = pixel_look();
    pixel->menu_shadow = PixelShadow{{2, 2}, 0.45, 1};
    StyleBox menu = pixel->menu_style(pixel->message_color);
    ASSERT_EQ(menu.kind(), StyleBox::Kind::PIXEL);
    QColor fill = pixel->panel_fill;
    // The fill has to get the same alpha that menu_style gives it, or the kit would make a
    // different picture and the keys below could not match.
    fill.setAlphaF(0.97f);
    EXPECT_EQ(menu.pixel_box.texture.cacheKey(),
              PixelKit::panel(fill, pixel->message_color, 2, 0, 3, pixel->menu_shadow).texture.cacheKey());
    // The two differ by the menu shadow, so menus and solid panels must not share a stored
    // picture.
    EXPECT_NE(menu.pixel_box.texture.cacheKey(), pixel->panel_style(pixel->message_color, true).pixel_box.texture.cacheKey());
    EXPECT_EQ(menu.content_margins(), QMarginsF(16, 12, 16, 12));
}

TEST(DressPanels, DressPanelColoursOnlyItsOwnLabels) {
    auto look = code_look();
    look->panel_text_color = hex_qcolor("f4ecff");
    StyledPanel panel;
    panel.set_fits_children(false);
    auto* mine = new TextLabel("Title");
    auto* box = new Control();
    auto* deeper = new TextLabel("Deep");
    deeper->set_color(Qt::red);
    panel.add_child(mine);
    panel.add_child(box);
    box->add_child(deeper);
    look->dress_panel(&panel, look->ready_color);
    EXPECT_EQ(panel.panel().edge, look->ready_color);
    // The area left for children is the panel's rectangle less the style's margins, so dressing a
    // panel also moves the room for its content.
    EXPECT_EQ(panel.content_rect(), panel.rect().marginsRemoved(QMarginsF(16, 12, 16, 12)));
    // Only the direct label changed colour (read back through drawing).
    mine->set_size({200, 100});
    deeper->set_size({200, 100});
    // Paints the label on black and returns its brightest pixel. Letter edges are blended into the
    // black, so the brightest pixel is the closest to the label's real colour. The title must come
    // out high in blue, as f4ecff does, and the deeper one red with little blue.
    auto ink_of = [&](TextLabel* l) {
        QImage img(200, 100, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        l->paint(&p, nullptr, nullptr);
        QColor brightest(Qt::black);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                QColor c(img.pixel(x, y));
                if (c.red() + c.green() + c.blue() > brightest.red() + brightest.green() + brightest.blue())
                    brightest = c;
            }
        return brightest;
    };
    QColor a = ink_of(mine), d = ink_of(deeper);
    EXPECT_GT(a.blue(), 200);
    EXPECT_GT(d.red(), 200);
    EXPECT_LT(d.blue(), 80);
}

TEST(DressPanels, TextGetsTheBodyFontOnlyWhenTheLookHasOne) {
    auto look = code_look();
    TextLabel label("Body");
    QFont before = label.label_font();
    look->dress_text(&label);
    // A look without a body font must leave the label's font alone and not put in some default.
    EXPECT_EQ(label.label_font().family(), before.family());
    auto neon = TableSkin::load_look("neon_cafe");
    QFont sized = before;
    // A size of 17 is set first to show that dressing swaps the family and keeps the size.
    sized.setPixelSize(17);
    label.set_font(sized);
    neon->dress_text(&label);
    EXPECT_EQ(label.label_font().family(), neon->text_font.family);
    EXPECT_EQ(label.label_font().pixelSize(), 17);
}

TEST(DressPanels, CardsGlowOnlyWhenTheLookAndTheCallerBothAskForIt) {
    auto look = code_look();
    // A glow colour is given, but the look's own glow size is 0, so there is no shadow. The next
    // check is the reverse: a glow size of 8 with no colour given. Only the third call has both.
    EXPECT_EQ(look->card_style(Qt::white, Qt::gray, 2, Qt::yellow).shadow_size, 0);
    look->card_glow = 8;
    EXPECT_EQ(look->card_style(Qt::white, Qt::gray, 2).shadow_size, 0);
    StyleBox glowing = look->card_style(Qt::white, Qt::gray, 2, Qt::yellow);
    EXPECT_EQ(glowing.shadow_size, 8);
    EXPECT_NEAR(glowing.shadow_color.alphaF(), 0.7, 0.01);
    StyleBox chosen = look->chosen_button_box(look->select_button_color);
    EXPECT_EQ(chosen.edge, look->button_text_color);  // the ring
    EXPECT_EQ(chosen.fill, lightened(look->select_button_color, 0.3));
    EXPECT_EQ(chosen.border, (std::array<int, 4>{3, 3, 3, 3}));
}

// ---- The felt ----

class DressMat : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings go to a file in a fresh directory, so a mat colour saved by one test cannot
        // reach another or the player's own settings. TearDown clears the path again.
        VelloranSettings::path = velloran::testing::fresh_dir("dress_mat") + "/settings.cfg";
        rim = new ColorBox(Qt::black);
        // The rim reaches 6 beyond the felt on each side: 50 - 6 = 44 across, and 300 + 12 = 312
        // wide. It is added before the felt so that it lies behind it.
        rim->set_position({44, 94});
        rim->set_size({312, 212});
        felt = new ColorBox(Qt::white);
        felt->set_position({50, 100});
        felt->set_size({300, 200});
        weave = new TiledPicture();
        // The weave is found by this name among the felt's children, so renaming it would leave
        // the felt without its pattern.
        weave->set_name(TableSkin::WEAVE);
        felt->add_child(weave);
        room.add_child(rim);
        room.add_child(felt);
    }
    void TearDown() override { VelloranSettings::path.clear(); }
    Control room;
    ColorBox* rim = nullptr;
    ColorBox* felt = nullptr;
    TiledPicture* weave = nullptr;
};

TEST_F(DressMat, AFlatFeltTakesTheMatColourAndAPixelOneItsWeave) {
    auto look = code_look();
    look->dress_mat(felt, rim);
    EXPECT_EQ(felt->color(), look->felt_color);
    EXPECT_TRUE(felt->is_in_group(TableSkin::MATS_GROUP));
    EXPECT_EQ(TableSkin::look_marked(felt, TableSkin::SKIN), look.get());
    // A flat look has no weave, so the picture is left without a texture.
    EXPECT_TRUE(weave->texture().isNull());
    EXPECT_TRUE(rim->isVisible());

    // The saved choice is read when a look dresses the mat, so it has to be stored before the
    // dress_mat call below.
    VelloranSettings::set_setting(VelloranSettings::MAT_COLOR, "purple");
    auto pixel = pixel_look();
    pixel->dress_mat(felt);  // the rim marked earlier is still used
    EXPECT_EQ(felt->color(), hex_qcolor("4c2a7c"));
    EXPECT_EQ(weave->texture().cacheKey(), PixelKit::felt(hex_qcolor("4c2a7c"), 3).cacheKey());
    EXPECT_EQ(TableSkin::look_marked(felt, TableSkin::SKIN), pixel.get());
}

TEST_F(DressMat, FeltTopMovesTheTopEdgesAndZeroPutsBackTheFirstOnes) {
    auto high = code_look();
    // Only the top edges move. The felt's bottom stays at 100 + 200 = 300, so a top of 40 makes it
    // 260 high. The rim keeps its 6 of overlap: its top goes to 34 and its bottom stays at 306.
    high->felt_top = 40;
    high->dress_mat(felt, rim);
    EXPECT_EQ(felt->position().y(), 40);
    EXPECT_EQ(felt->position().y() + felt->size().height(), 300);  // the bottom stays
    EXPECT_EQ(rim->position().y(), 34);
    EXPECT_EQ(rim->position().y() + rim->size().height(), 306);
    auto plain = code_look();
    // The felt is at 40 now, so 100 can only come from the place remembered at the first dressing.
    // Taking the current place as the start would let the mat drift with each change of look.
    plain->dress_mat(felt);
    EXPECT_EQ(felt->position().y(), 100);
    EXPECT_EQ(rim->position().y(), 94);
    EXPECT_EQ(felt->size().height(), 200);
}

TEST_F(DressMat, APlaymatReplacesTheFeltAndFollowsItsSize) {
    auto look = pixel_look();
    look->playmat = true;
    look->playmat_top = 12;
    look->playmat_bottom = 6;
    look->dress_mat(felt, rim);
    // The felt turns clear instead of being hidden, because the playmat is its child and a hidden
    // parent would hide it as well.
    EXPECT_EQ(felt->color().alpha(), 0);
    EXPECT_FALSE(weave->isVisible());
    EXPECT_FALSE(rim->isVisible());
    auto* mat = dynamic_cast<PictureBox*>(felt->find_child(TableSkin::PLAYMAT));
    ASSERT_NE(mat, nullptr);
    EXPECT_TRUE(mat->is_in_group(TableSkin::PLAYMATS_GROUP));
    EXPECT_EQ(mat->pointer_filter(), PointerFilter::IGNORE);
    // The kit draws a margin around the mat, counted in art pixels, hence the factor 3. The
    // picture is moved left and up by it so that the mat itself lines up with the felt.
    double pad = PixelKit::PLAYMAT_PAD * 3;
    EXPECT_EQ(mat->position(), QPointF(-pad, 12 - pad));
    // The size is in art pixels. The width is 300 / 3 = 100; the height is 200 less 12 above and 6
    // below, so 182 / 3, cut down to 60.
    QImage expected = PixelKit::playmat(QSize(100, 60), look->mat_color(), 3);
    EXPECT_EQ(mat->pixmap().size(), expected.size());
    // Resizing the felt is enough to redraw the mat, with no new dressing: 390 / 3 = 130.
    felt->set_size({390, 200});
    EXPECT_EQ(mat->pixmap().size(), PixelKit::playmat(QSize(130, 60), look->mat_color(), 3).size());
    // Dressing again makes no second playmat.
    look->dress_mat(felt);
    int mats = 0;
    for (Control* kid : felt->children()) mats += kid->name() == TableSkin::PLAYMAT;
    EXPECT_EQ(mats, 1);
    // A look without a playmat hides it and shows the felt and rim again.
    auto flat = code_look();
    flat->dress_mat(felt);
    // The playmat is hidden and not deleted, so the pointer stays valid and a later look can show
    // it again.
    EXPECT_FALSE(mat->isVisible());
    EXPECT_TRUE(rim->isVisible());
    EXPECT_EQ(felt->color(), flat->felt_color);
}

// A turned box (a card of a fan) is laid from a picture drawn for its turn
// and its place within a pixel: it shows what drawing it straight on shows,
// at every turn, offset, scale and look of the box (seen through, it is
// drawn straight on), and each of those changes the picture.
TEST(DressStyle, ATurnedBoxLooksAsDrawnStraightOn) {
    StyleBox card = StyleBox::flat(QColor(250, 246, 236), QColor(40, 40, 48), 2, 7, true);
    card.shadow_size = 4;
    card.shadow_color = QColor(0, 0, 0, 90);
    StyleBox glow = card;
    glow.edge = QColor(255, 210, 90);
    // The see-through fill checks that blending with the table behind comes out the same on both
    // ways of drawing.
    glow.fill = QColor(255, 255, 255, 200);
    // A pixel box: a 9 x 9 texture with a 3-pixel frame, corners of their own.
    QImage tex(9, 9, QImage::Format_ARGB32_Premultiplied);
    // The frame's colour changes with x and y, so a corner that was swapped, turned or shifted
    // would show in the comparison.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            tex.setPixel(x, y, (x < 3 || y < 3 || x > 5 || y > 5) ? qRgb(20 * x, 200 - 15 * y, 90) : qRgb(240, 230, 200));
    StyleBox pixel = StyleBox::pixel(PixelBox(tex, 3, 3, 3, 3));
    struct Case {
        const StyleBox* box;
        double turn, x, y, scale, opacity;
    };
    // Neighbouring cases often differ in one thing: the first two just in the place within a
    // pixel, the last two just in opacity. A picture stored without regard to that one thing would
    // be laid in the wrong case.
    const std::vector<Case> cases{
        {&card, -12.0, 40.0, 30.0, 1.0, 1.0}, {&card, -12.0, 40.25, 30.5, 1.0, 1.0}, {&card, 7.5, 33.7, 41.2, 0.85, 1.0},
        {&card, 3.0, 50.0, 20.0, 1.0, 0.6},   {&glow, -12.0, 40.0, 30.0, 1.0, 1.0},  {&glow, 18.0, 44.3, 25.9, 0.5, 1.0},
        {&pixel, -12.0, 40.0, 30.0, 1.0, 1.0}, {&pixel, 9.0, 41.6, 28.3, 0.85, 1.0}, {&pixel, 9.0, 41.6, 28.3, 0.85, 0.5},
    };
    auto draw = [](const Case& c, bool straight) {
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(30, 90, 60));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(c.x, c.y);
        p.rotate(c.turn);
        p.scale(c.scale, c.scale);
        p.setOpacity(c.opacity);
        // The switch is shared by all boxes, so it is set for this one draw and put back to true
        // right after it.
        StyleBox::keep_turned = !straight;
        c.box->draw(p, QRectF(0, 0, 88, 124));
        StyleBox::keep_turned = true;
        p.end();
        return img;
    };
    // Gives the largest difference in any colour channel over the whole picture, so one bad pixel
    // is enough to fail and cannot be averaged away.
    auto most_apart = [](const QImage& a, const QImage& b) {
        int most = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q))});
            }
        return most;
    };
    std::vector<QImage> laid;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "turn " << c.turn << " at " << c.x << "," << c.y << " scale " << c.scale);
        // The second draw can use what the first one stored, so the two must match to the last
        // bit.
        QImage first = draw(c, false), again = draw(c, false), straight = draw(c, true);
        EXPECT_EQ(first, again);
        // A kept picture may round a little differently, so 2 steps of 255 are allowed. Below full
        // opacity both calls draw straight on, so no difference is accepted.
        EXPECT_LE(most_apart(first, straight), c.opacity == 1 ? 2 : 0);
        // Comparing with the results so far shows that no case was given a picture kept for an
        // earlier one.
        for (const QImage& other : laid) EXPECT_NE(first, other);
        laid.push_back(first);
    }
}

// A wrapped entry that hangs its later lines past its icon can need one more
// line than the words alone: the button's height holds every line drawn.
TEST(DressButton, AWrappedButtonIsTallEnoughForALineItsIconsHangAdds) {
    auto look = code_look();
    const std::string text = "▲   Trump beats others and high or low";
    StyledButton b(text);
    look->dress_button(&b, look->main_button_color);
    // The size is set after dressing, which would otherwise put it back to 20.
    b.set_font_size(16);
    b.set_alignment(Qt::AlignLeft | Qt::AlignVCenter);
    b.set_wraps(true);
    const QString words = QString::fromStdString(text);
    // Lays the words out with the same routine as the button's drawing helpers and counts the
    // lines. Left alignment hangs later lines past the icon and so has less width for them;
    // centred text has no hang.
    auto lines = [&](double width, Qt::Alignment a) {
        QTextLayout layout(words, b.font());
        lay_out_in(layout, QRectF(0, 0, width, 200), a, true);
        return layout.lineCount();
    };
    // Which width shows the effect depends on the font, so it is searched for from 80 up in steps
    // of 1. The loop ends at the first width where the hanging layout needs more lines than the
    // centred one.
    double room = 0;
    for (double w = 80; w < 600 && room == 0; w += 1)
        if (lines(w, Qt::AlignLeft) > lines(w, Qt::AlignHCenter)) room = w;
    ASSERT_GT(room, 0) << "no width where the hang adds a line";
    QMarginsF m = margins(b, S::NORMAL);
    // The width found is for the words alone, so the margins of 20 on each side are added to give
    // the button's own width.
    b.set_custom_minimum_size(QSizeF(room + m.left() + m.right(), 0));
    b.resize(QSizeF(room + m.left() + m.right(), b.size().height()));
    ASSERT_EQ(b.size().width(), room + m.left() + m.right());
    // This is the height with the hang counted in. A button that measured its words without the
    // hang would come out a line short here, and its last line would not fit.
    double drawn = wrapped_layout_height(words, b.font(), room, Qt::AlignLeft);
    EXPECT_GE(b.combined_minimum_size().height(), std::ceil(drawn + m.top() + m.bottom()));
    // The minimum size alone is not enough: the button must really have taken the height, although
    // it was resized with its old one.
    EXPECT_GE(b.size().height(), std::ceil(drawn + m.top() + m.bottom()));
}
