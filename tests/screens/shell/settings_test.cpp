// The settings overlay and its colours page, driven as a player does.
#include <QKeyEvent>

#include <memory>

#include "base/config_file.h"
#include "base/play_only.h"
#include "base/user_dir.h"
#include "kit/cards/card_art.h"
#include "kit/dress/dress_button.h"
#include "kit/services/screen_size.h"
#include "kit/services/sound.h"
#include "platform/audio/audio_engine.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "screens/mascot/vad.h"
#include "screens/shell/about_panel.h"
#include "screens/shell/face_panel.h"
#include "screens/shell/look_panel.h"
#include "screens/shell/settings_page.h"
#include "screens/shell/settings_panel.h"
#include "screens/shell/shell_fixture.h"
#include "screens/shell/sound_panel.h"

namespace velloran {
namespace {

using testing::ShellTest;

// Opens the settings overlay in a test tree and works it by button names, keys and signals,
// checking that a choice is stored, logged, shown as chosen and acted on. The overlay is built by
// make(), which can also replace it: tests use that to stand for a restart, for another look or
// for another kind of build. Sound and the mascot's memory file are set up before the overlay is
// built and taken down after the test. Many checks need open() first, which runs the clock past
// the fade so that clicks land.
class SettingsTest : public ShellTest {
protected:
    std::unique_ptr<AudioEngine> engine;
    // Null until make() has run; a later make() deletes the old overlay, so pointers to its
    // buttons don't survive that call.
    SettingsPanel* settings = nullptr;
    void SetUp() override {
        ShellTest::SetUp();
        engine = std::make_unique<AudioEngine>(AudioEngine::Output::Silent);
        Sound::start(*engine);
        // Set before the overlay is built, so that the mascot's switch reads and writes a file in
        // this test's own folder.
        Vad::memory_path = dir + "/vad.cfg";
        make(neon());
    }
    void TearDown() override {
        // Sound was started on the engine and has to let go of it before the engine is destroyed.
        Sound::shut_down();
        engine.reset();
        Vad::memory_path.clear();
        ShellTest::TearDown();
    }
    // Builds a new overlay from what is stored now. An old one is taken out of the tree and
    // deleted first, so there is never a second one answering the same keys.
    void make(std::shared_ptr<const TableSkin> look) {
        if (settings) {
            settings->parent_control()->remove_child(settings);
            delete settings;
        }
        settings = SettingsPanel::make_in(&tree, std::move(look));
        frames(1);
    }
    // Opens the overlay and lets its fade end, so clicks land.
    void open() {
        settings->open();
        run(0.3);
    }
    void press_named(const std::string& name) {
        StyledButton* b = settings->named(name);
        // A failed ASSERT leaves this helper but not the test that called it; the test runs on
        // with the button not pressed.
        ASSERT_TRUE(b) << name;
        ASSERT_TRUE(b->isVisible()) << name;
        click_on(b);
    }
    // Asks the overlay for its skin each time, so the check stays right after the look has
    // changed.
    bool chosen(StyledButton* b) const {
        return b->meta(TableSkin::DRESSED_IN).value<QColor>() == settings->skin()->active_button_color;
    }
    // The fallback is an empty value, so a setting that was never stored can't pass for one of the
    // choices.
    static ConfigValue stored(const std::string& key) { return VelloranSettings::get_setting(key, ConfigValue()); }
};

TEST_F(SettingsTest, OpeningPausesAndClosingGivesBackWhatItFound) {
    std::vector<std::string> heard;
    QObject::connect(settings, &SettingsPanel::opened, [&] { heard.push_back("opened"); });
    QObject::connect(settings, &SettingsPanel::closed, [&] { heard.push_back("closed"); });
    open();
    EXPECT_TRUE(settings->is_open());
    EXPECT_TRUE(tree.is_paused());
    EXPECT_TRUE(logged("screen", "Settings"));
    EXPECT_TRUE(settings->main_page()->isVisible());
    settings->open();  // already open: nothing
    EXPECT_EQ(heard, (std::vector<std::string>{"opened"}));
    press_named("Done");
    EXPECT_FALSE(settings->is_open());
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(heard, (std::vector<std::string>{"opened", "closed"}));

    // Over a game another overlay paused, closing leaves it paused.
    PauseHold menu(&tree);
    // A second holder of the pause. The tree runs again only when both have let go: closing the
    // overlay gives back its own hold and leaves this one standing.
    menu.take();
    open();
    settings->close();
    EXPECT_TRUE(tree.is_paused());
    menu.release();
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(SettingsTest, EveryChoiceIsStoredShownAndLogged) {
    struct Case {
        std::string control;  // the button pressed
        std::string other;    // the button of the same row that is no longer chosen
        std::string key;
        ConfigValue value;
        std::string line;
    };
    // A mascot on the screen behind hears the switch at once.
    auto* vad = new Vad();
    vad->set_skin(neon());
    tree.root()->add_child(vad);
    open();
    // The cases run on one open overlay, so the choices add up and are all still there for the
    // restart below. Mute has no partner because it is a single switch. The mascot's row has no
    // key because his choice is kept in his own file, not in the settings.
    for (const Case& c : {Case{"Hidden", "GreyedOut", VelloranSettings::HIDE_UNAVAILABLE, true, "hide_unavailable: Hidden"},
                          Case{"Off", "On", VelloranSettings::MOTION, false, "motion: Off"},
                          Case{"Veryfast", "Normal", VelloranSettings::MOTION_SPEED, "very_fast", "motion_speed: very_fast"},
                          Case{"SizeBigger", "SizeAuto", VelloranSettings::SCREEN_SIZE, "bigger", "screen_size: bigger"},
                          Case{"FullScreen", "Window", VelloranSettings::FULL_SCREEN, true, "full_screen: Full screen"},
                          Case{"Mute", "", VelloranSettings::MUTED, true, "muted: true"},
                          Case{"Hushed", "Talking", "", ConfigValue(), "vad: Hushed"}}) {
        SCOPED_TRACE(c.control);
        press_named(c.control);
        if (!c.key.empty()) {
            EXPECT_EQ(stored(c.key), c.value);
        }
        EXPECT_TRUE(logged("settings", c.line));
        // Mute is left out here and checked after the loop, together with its changed label.
        if (c.control != "Mute") {
            EXPECT_TRUE(chosen(settings->named(c.control)));
        }
        if (!c.other.empty()) {
            EXPECT_FALSE(chosen(settings->named(c.other)));
        }
    }
    EXPECT_TRUE(vad->hushed());
    EXPECT_TRUE(Vad::remembers_hushed());
    EXPECT_FALSE(Motion::enabled);
    EXPECT_DOUBLE_EQ(Motion::speed, 1.6);
    EXPECT_EQ(settings->named("Mute")->text(), "Muted");
    EXPECT_TRUE(chosen(settings->named("Mute")));
    EXPECT_TRUE(Sound::is_muted());
    // Pressing the chosen one again stores and logs it again.
    press_named("Veryfast");
    EXPECT_EQ(stored(VelloranSettings::MOTION_SPEED), ConfigValue("very_fast"));

    // After a restart the overlay reads the same choices back.
    settings->close();
    make(neon());
    open();
    for (const char* name : {"Hidden", "Off", "Veryfast", "SizeBigger", "FullScreen", "Hushed"})
        EXPECT_TRUE(chosen(settings->named(name))) << name;
    EXPECT_EQ(settings->named("Mute")->text(), "Muted");
}

TEST_F(SettingsTest, AfterTheLayoutSizeChangesTheButtonUnderAStillPointerIsTheLitOne) {
    open();
    StyledButton* slow = settings->named("Slow");
    ASSERT_TRUE(slow);
    // A point in the window, not in the scene. It stays the same while the layout under it
    // changes.
    const QPointF spot = middle_of(slow);
    hover_at(spot);
    frames(1);
    ASSERT_TRUE(slow->is_hovered());
    // The bigger layout moves every button; the pointer stands still.
    window.set_fit(ScreenSize::BIGGER, std::nullopt);
    frames(3);
    // Converted again after the change of size, because the same window point now falls on another
    // place in the scene.
    const QPointF in_scene = window.mapToScene(spot.toPoint());
    int lit = 0;
    for (Control* c : tree.all_controls()) {
        auto* b = dynamic_cast<Button*>(c);
        if (!b || !b->is_hovered()) continue;
        ++lit;
        EXPECT_TRUE(b->isVisible() && b->mapRectToScene(b->rect()).contains(in_scene))
            << b->name() << " is lit away from the pointer";
    }
    // None lit is fine too, as the still pointer may now lie between two buttons.
    EXPECT_LE(lit, 1);
    window.set_fit(ScreenSize::NORMAL, std::nullopt);
    frames(3);
    EXPECT_TRUE(slow->is_hovered()) << "back at the normal size the pointer is over Slow again";
}

TEST_F(SettingsTest, TheVadSwitchKeepsTheRestOfHisMemory) {
    ConfigFile memory;
    // Something else is written to the memory first. Pressing Hushed has to load the file, add its
    // own value and save both; writing a new file would lose this one.
    memory.set_value(Vad::SECTION, "met", true);
    ASSERT_TRUE(memory.save(Vad::memory_path));
    open();
    press_named("Hushed");
    ConfigFile after;
    ASSERT_TRUE(after.load(Vad::memory_path).usable());
    EXPECT_TRUE(after.get_value(Vad::SECTION, "hushed", false).as_flag(false));
    EXPECT_TRUE(after.get_value(Vad::SECTION, "met", false).as_flag(false));
    EXPECT_TRUE(chosen(settings->named("Hushed")));
    press_named("Talking");
    EXPECT_FALSE(Vad::remembers_hushed());
    EXPECT_TRUE(chosen(settings->named("Talking")));
}

TEST_F(SettingsTest, AStoredChoiceThatIsNoneOfOursShowsWhatRuns) {
    // Stored directly, since no button offers these names. The unknown speed falls back to normal
    // when the settings are read, and the overlay has to mark the button for what runs, not leave
    // the row without a choice.
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::MOTION_SPEED, "warp"));
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, "huge"));
    Motion::read_settings();
    EXPECT_DOUBLE_EQ(Motion::speed, Motion::NORMAL_SPEED);
    open();
    // It runs at normal speed, so normal shows chosen; the size acts as auto.
    EXPECT_TRUE(chosen(settings->speed_button("normal")));
    for (const char* other : {"slow", "fast", "very_fast"}) EXPECT_FALSE(chosen(settings->speed_button(other)));
    EXPECT_TRUE(chosen(settings->size_button("auto")));
}

TEST_F(SettingsTest, FullScreenKeysToggleWhetherOpenOrNot) {
    struct Case {
        const char* why;
        int key;
        Qt::KeyboardModifiers mods;
        bool repeat;
        bool toggles;
    };
    for (const Case& c : {Case{"F11", Qt::Key_F11, Qt::NoModifier, false, true},
                          Case{"Alt+Enter", Qt::Key_Return, Qt::AltModifier, false, true},
                          Case{"Alt+keypad Enter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, false, true},
                          Case{"Enter alone", Qt::Key_Return, Qt::NoModifier, false, false},
                          Case{"a repeat", Qt::Key_F11, Qt::NoModifier, true, false}}) {
        SCOPED_TRACE(c.why);
        // Read anew for each case, because the cases build on each other. Three of the five
        // toggle, so both directions happen and both log lines below are written.
        bool before = SettingsPanel::is_full_screen();
        press(c.key, c.mods, c.repeat);
        EXPECT_EQ(SettingsPanel::is_full_screen(), c.toggles ? !before : before);
        EXPECT_FALSE(settings->is_open());
    }
    EXPECT_TRUE(logged("settings", "full_screen: Full screen"));
    EXPECT_TRUE(logged("settings", "full_screen: Window"));

    // In the phone app the keys do nothing and there is no Screen row.
    PlayOnly::ForChecks phone(PlayOnly::Build{false, true, "Android"});
    make(neon());
    bool before = SettingsPanel::is_full_screen();
    press(Qt::Key_F11);
    EXPECT_EQ(SettingsPanel::is_full_screen(), before);
    EXPECT_EQ(settings->named("FullScreen"), nullptr);
}

TEST_F(SettingsTest, ThePlayOnlyBuildHasNoRowForRulesItCantAdd) {
    PlayOnly::ForChecks web(PlayOnly::Build{true, false, "Web"});
    // Built after the override for the same reason as in the phone case; only the row for
    // unavailable rules goes, and the mascot's row stays.
    make(neon());
    EXPECT_EQ(settings->named("Hidden"), nullptr);
    EXPECT_NE(settings->named("Talking"), nullptr);
}

TEST_F(SettingsTest, EachPageOpensAloneAndEscapeUnwindsOneStepAtATime) {
    open();
    struct Page {
        const char* button;
        const char* line;
        // A function and not a value, since the page's state is asked for twice: after the press
        // and again after Escape.
        std::function<bool()> shows;
    };
    for (const Page& p :
         {Page{"YourFace", "Settings: Your face", [&] { return settings->face_open(); }},
          Page{"Colors", "Settings: Colors", [&] { return settings->colors_open(); }},
          Page{"Sound", "Settings: Sound", [&] { return settings->sound_open(); }},
          Page{"Look", "Settings: Look", [&] { return settings->look_open(); }},
          Page{"About", "Settings: About", [&] { return settings->about_open(); }}}) {
        SCOPED_TRACE(p.button);
        press_named(p.button);
        run(0.3);
        EXPECT_TRUE(p.shows());
        EXPECT_FALSE(settings->main_page()->isVisible());
        EXPECT_TRUE(logged("screen", p.line));
        // Counts the visible pages in the box, so a page that opened without hiding another would
        // give two.
        int showing = 0;
        for (Control* kid : settings->settings_box()->children())
            if (dynamic_cast<SettingsPage*>(kid) && kid->isVisible()) ++showing;
        EXPECT_EQ(showing, 1);
        press(Qt::Key_Escape);
        EXPECT_FALSE(p.shows());
        EXPECT_TRUE(settings->main_page()->isVisible());
        EXPECT_TRUE(settings->is_open());
    }
    // A licence first, then the about page, then the overlay.
    settings->open_about();
    settings->about_panel()->show_licence("lexend");
    press(Qt::Key_Escape);
    EXPECT_FALSE(settings->about_panel()->licence_open());
    EXPECT_TRUE(settings->about_open());
    press(Qt::Key_Escape);
    EXPECT_FALSE(settings->about_open());
    EXPECT_TRUE(settings->is_open());
    // While a look change runs, Escape does nothing.
    settings->look_changing = true;
    press(Qt::Key_Escape);
    EXPECT_TRUE(settings->is_open());
    settings->look_changing = false;
    press(Qt::Key_Escape);
    EXPECT_FALSE(settings->is_open());
    // Closed, Escape is left to others.
    EXPECT_FALSE(tree.send_key(Qt::Key_Escape));
}

TEST_F(SettingsTest, ANewLookRebuildsTheOverlayOnTheSamePage) {
    open();
    settings->open_look();
    run(0.3);
    // A QPointer turns null when its object is deleted, which is how the test knows that the page
    // was really built again and not just dressed anew.
    QPointer<Control> old_page = settings->look_panel();
    std::shared_ptr<const TableSkin> asked;
    QObject::connect(settings, &SettingsPanel::look_picked, [&](auto look) { asked = look; });
    click_on(settings->look_panel()->pick_button("classic"));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->key(), "classic");

    // The shell changes the look: the overlay is built again, still on the look page.
    settings->look_changing = true;
    // The overlay keeps its state through the rebuild: still open and still on the look page. It
    // stays there until look_changed() ends the change, clears the flag and goes back to the main
    // page.
    settings->set_skin(asked);
    frames(1);
    EXPECT_TRUE(old_page.isNull());
    EXPECT_TRUE(settings->is_open());
    EXPECT_TRUE(settings->look_open());
    EXPECT_EQ(settings->look_panel()->pick_button("classic")->text(), LookPanel::IN_USE);
    EXPECT_EQ(settings->named("Look")->text(), "Classic  ›");
    settings->look_changed();
    EXPECT_FALSE(settings->look_changing);
    EXPECT_FALSE(settings->look_open());
    EXPECT_TRUE(settings->main_page()->isVisible());
}

// ---- The colours page ----

TEST_F(SettingsTest, ASwatchStoresItsColourAndRecoloursAtOnce) {
    // A felt on the table follows the mat colour, dressed again by the look that dressed it.
    auto* felt = new ColorBox();
    felt->set_size({400, 200});
    tree.root()->add_child(felt);
    classic()->dress_mat(felt);
    // The test needs a look without a playmat, so that the felt shows the plain mat colour.
    ASSERT_FALSE(classic()->playmat);
    open();
    press_named("Colors");
    run(0.3);
    StyledButton* blue = settings->swatch(VelloranSettings::CARD_BACK, "blue");
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->text(), "✓");  // the default
    EXPECT_EQ(settings->swatch(VelloranSettings::CARD_NEON, "yellow")->text(), "✓");
    EXPECT_EQ(blue->toolTip().toStdString(), "Blue");

    click_on(settings->swatch(VelloranSettings::CARD_BACK, "red"));
    EXPECT_EQ(stored(VelloranSettings::CARD_BACK), ConfigValue("red"));
    EXPECT_EQ(settings->swatch(VelloranSettings::CARD_BACK, "red")->text(), "✓");
    // The tick has moved: the swatch chosen before must lose it when another gains it.
    EXPECT_EQ(blue->text(), "");
    EXPECT_TRUE(logged("settings", "card_back: red"));

    click_on(settings->swatch(VelloranSettings::MAT_COLOR, "teal"));
    EXPECT_EQ(stored(VelloranSettings::MAT_COLOR), ConfigValue("teal"));
    // Looked up by name in the look's own list, so the test holds no copy of the colour. If the
    // name were gone, this would stay an invalid colour and the comparison would fail.
    QColor teal;
    for (const auto& [name, color] : TableSkin::MATS())
        if (name == "teal") teal = color;
    EXPECT_EQ(felt->color(), teal);
    EXPECT_TRUE(logged("settings", "mat_color: teal"));
    press_named("Back");
    EXPECT_FALSE(settings->colors_open());
}

TEST_F(SettingsTest, ALookWithoutACardDesignGreysTheCardRows) {
    make(classic());
    // The rest of the test means nothing unless this look lacks a card design.
    ASSERT_FALSE(CardDesign::of(*classic()));
    EXPECT_EQ(SettingsPanel::only_in(), "Neon Café only");
    open();
    settings->open_colors();
    for (const char* setting : {VelloranSettings::CARD_BACK, VelloranSettings::CARD_NEON}) {
        StyledButton* b = settings->swatch(setting, "blue");
        EXPECT_TRUE(b->is_disabled());
        EXPECT_DOUBLE_EQ(b->own_opacity(), SettingsPanel::GREYED);
        EXPECT_EQ(b->toolTip().toStdString(), "Neon Café only");
    }
    Control* note = settings->colors_page()->find_child("Only", true);
    ASSERT_TRUE(note);
    EXPECT_DOUBLE_EQ(note->own_opacity(), SettingsPanel::NOTE_OPACITY);
    // Only the card rows depend on a card design; the mat can be coloured in either look.
    EXPECT_FALSE(settings->swatch(VelloranSettings::MAT_COLOR, "blue")->is_disabled());
    // The mat shows the look's own felt as chosen until one is picked.
    int ticks = 0;
    for (const auto& [name, color] : TableSkin::MATS())
        if (settings->swatch(VelloranSettings::MAT_COLOR, name)->text() == "✓") ++ticks;
    // At most one and not exactly one: the look's own felt may be none of the colours on offer,
    // and then no swatch is ticked.
    EXPECT_LE(ticks, 1);

    // A look with a card design builds the page again without the note.
    settings->set_skin(neon());
    EXPECT_EQ(settings->colors_page()->find_child("Only", true), nullptr);
    EXPECT_FALSE(settings->swatch(VelloranSettings::CARD_BACK, "blue")->is_disabled());
}

TEST_F(SettingsTest, ShortViewsBringTheRowsCloser) {
    open();
    auto* rows = dynamic_cast<GridContainer*>(settings->main_page()->find_child("Rows", true));
    ASSERT_TRUE(rows);
    // Measured in the starting view, before the area shrinks, as the height to compare with.
    double tall = settings->main_page()->least_size().height();
    // A height of 560 counts as short and 720 does not. Going back to 720 checks that the rows
    // move apart again and don't stay close once they have been tightened.
    tree.set_visible_area({960, 560});
    frames(2);
    EXPECT_LT(settings->main_page()->least_size().height(), tall);
    EXPECT_EQ(settings->main_page()->column()->separation(), SettingsPanel::ROWS_APART_SHORT);
    tree.set_visible_area({1280, 720});
    frames(2);
    EXPECT_EQ(settings->main_page()->column()->separation(), SettingsPanel::ROWS_APART);
}

}  // namespace
}  // namespace velloran
