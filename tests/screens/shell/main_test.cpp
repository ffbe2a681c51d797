// The main scene as the program starts it: the order of start-up, one
// screen at a time, the café places and the walk between them, the overlays
// and their pauses, the phone's back request, and the look change.
#include <algorithm>

#include "base/config_file.h"
#include "base/play_only.h"
#include "base/settings.h"
#include "kit/notes/note_sender.h"
#include "kit/art/player_face.h"
#include "kit/notes/playtest_notes.h"
#include "kit/services/tap_tip.h"
#include "kit/dress/dress_button.h"
#include "platform/controls.h"
#include "screens/desk/bare_table.h"
#include "screens/shell/cafe_view.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/look_change.h"
#include "screens/shell/main_fixture.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/money_pop.h"
#include "screens/shell/settings_panel.h"
#include "screens/shell/walk.h"
#include "screens/shop/shop.h"
#include "screens/wall/wall.h"

namespace velloran {
namespace {

using testing::MainTest;

bool bed_playing() { return Sound::object()->bed() && Sound::object()->bed()->is_playing(); }

TEST_F(MainTest, StartsBehindTheSplashAndGreetsWhenItEnds) {
    Splash::even_without_a_screen = true;
    start(neon());

    // The backdrop behind everything, the places hidden, the overlays on
    // their layers.
    ASSERT_FALSE(main->children().empty());
    EXPECT_EQ(main->children().front(), main->cafe());
    for (CafePlace* place : main->places()) EXPECT_FALSE(place->isVisible()) << place->place_name();
    EXPECT_EQ(tree.depth_of(main->menu()), 90);
    EXPECT_EQ(tree.depth_of(main->settings()), 91);
    EXPECT_EQ(tree.depth_of(main->tap_tip()), 120);
    EXPECT_TRUE(main->main_menu()->isVisible());
    EXPECT_EQ(main->cafe()->area_name(), "counter");
    for (const std::string& place : Walk::line()) EXPECT_EQ(main->walk()->button_to(place), nullptr) << place;
    EXPECT_EQ(screen_lines(), std::vector<std::string>{"Main menu"});

    // The splash plays over the menu: music when it deals, then the café
    // and the hello when it ends.
    Splash* splash = main->splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(tree.depth_of(splash), 120);
    EXPECT_EQ(Sound::playing_track(), "");
    while (!splash->dealt() && tree.clock().time() < 10) frames(1);
    EXPECT_EQ(Sound::playing_track(), Sound::track());
    EXPECT_FALSE(bed_playing());
    EXPECT_EQ(main->main_menu()->vad()->bubble_text(), "");
    past_the_splash();
    EXPECT_TRUE(bed_playing());
    EXPECT_NE(main->main_menu()->vad()->bubble_text(), "");
    EXPECT_EQ(main->splash(), nullptr);
}

TEST_F(MainTest, AStillLookStartsTheSoundsAndTheHelloAtOnce) {
    Splash::even_without_a_screen = true;
    VelloranSettings::set_setting(VelloranSettings::MOTION, false);
    start(neon());
    EXPECT_FALSE(Motion::enabled);
    EXPECT_EQ(main->splash(), nullptr);
    EXPECT_EQ(Sound::playing_track(), Sound::track());
    EXPECT_TRUE(bed_playing());
    EXPECT_NE(main->main_menu()->vad()->bubble_text(), "");
}

TEST_F(MainTest, StartUpReadsTheStoredChoices) {
    struct Case {
        const char* speed;
        double factor;
    };
    for (Case c : {Case{"fast", 1.2}, Case{"very_fast", 1.6}, Case{"ludicrous", 0.8}}) {
        VelloranSettings::set_setting(VelloranSettings::MOTION_SPEED, c.speed);
        VelloranSettings::set_setting(VelloranSettings::LOOK, "classic");
        Main scene;
        scene.close_app = [] {};
        tree.root()->add_child(&scene);
        EXPECT_DOUBLE_EQ(Motion::speed, c.factor) << c.speed;
        EXPECT_EQ(scene.skin()->key(), "classic");
        EXPECT_EQ(scene.main_menu()->skin()->key(), "classic");
        EXPECT_EQ(scene.bare_table()->skin()->key(), "classic");
        tree.root()->remove_child(&scene);
    }
}

TEST_F(MainTest, TheLedgerWritesToTheLogAndPutsTheFaceOnTrophies) {
    start(neon());
    FaceParts face = PlayerFace::mine();
    face.set_part("hair", "curly");
    ASSERT_TRUE(PlayerFace::make_mine(face, &tree));
    // Ninety-nine dice earn a trophy, dated and worn with today's face.
    ConfigFile ledger;
    ledger.load(Collection::ledger_path());
    ledger.set_value(Collection::SECTION, "counts", ConfigRecord{{"dice", int64_t(99)}});
    ASSERT_TRUE(ledger.save(Collection::ledger_path()));
    Collection::Award award = Collection::award("Hearts");
    ASSERT_EQ(award.ids, std::vector<std::string>{"a-stupid-amount"});
    std::vector<TrophyRow> rows = Collection::earned_trophies();
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(rows.back().face.has_value());
    EXPECT_EQ(rows.back().face->at("hair"), "curly");
    EXPECT_NE(PlaytestLog::tail(20).find("[points] Earned a trophy: +5"), std::string::npos) << PlaytestLog::tail(20);
}

TEST_F(MainTest, BuildsWithoutNotesKeepNoLog) {
    struct Case {
        const char* what;
        PlayOnly::Flags flags;
        bool notes;
    };
    PlayOnly::Flags browser = PlayOnly::flags();
    browser.on = browser.in_a_browser = browser.touch_first = true;
    PlayOnly::Flags phone = PlayOnly::flags();
    phone.app = phone.in_the_app = phone.touch_first = true;
    for (const Case& c : {Case{"browser", browser, true}, Case{"phone", phone, true},
                          Case{"notes off", PlayOnly::flags(), false}}) {
        PlayOnly::ForChecks build(c.flags);
        PlaytestLog::stop();
        Main scene;
        scene.playtest_notes = c.notes;
        tree.root()->add_child(&scene);
        EXPECT_FALSE(PlaytestLog::is_on()) << c.what;
        EXPECT_EQ(scene.notes(), nullptr) << c.what;
        EXPECT_EQ(scene.note_sender(), nullptr) << c.what;
        tree.root()->remove_child(&scene);
    }
    PlaytestLog::stop();
    Main scene;
    tree.root()->add_child(&scene);
    EXPECT_TRUE(PlaytestLog::is_on());
    ASSERT_NE(scene.notes(), nullptr);
    EXPECT_EQ(tree.depth_of(scene.notes()), 100);
    ASSERT_NE(scene.note_sender(), nullptr);
    EXPECT_EQ(scene.note_sender()->name(), "NoteSender");
    EXPECT_TRUE(scene.note_sender()->is_inside_tree());
    // A note carries the rules in hand at the moment it is written.
    ASSERT_TRUE(scene.notes()->rules_source);
    EXPECT_EQ(scene.notes()->rules_source(), nullptr);
    scene.rules = std::make_shared<Ruleset>();
    EXPECT_EQ(scene.notes()->rules_source(), scene.rules.get());
    tree.root()->remove_child(&scene);
}

TEST_F(MainTest, WalkingBetweenThePlaces) {
    start(neon());
    main->go_to_place("table");
    BareTable* table = main->bare_table();
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(main->main_menu()->isVisible());
    EXPECT_EQ(main->cafe()->area_name(), "table");
    EXPECT_EQ(main->walk()->here(), "table");
    EXPECT_EQ(table->arrival(), 1);
    EXPECT_EQ(main->_screen(), table);

    // The arrow to the right leads to the shop, pressed as the player would.
    ASSERT_NE(main->walk()->button_to("shop"), nullptr);
    run(1.0);
    click_on(main->walk()->button_to("shop"));
    EXPECT_TRUE(main->shop()->isVisible());
    EXPECT_FALSE(table->isVisible());
    EXPECT_EQ(main->cafe()->area_name(), "shop");
    EXPECT_EQ(main->shop()->arrival(), 1);

    // The place already showing shows again without a second arrival.
    main->go_to_place("shop");
    EXPECT_EQ(main->shop()->arrival(), 1);
    // Unknown places lead nowhere.
    main->go_to_place("cellar");
    EXPECT_TRUE(main->shop()->isVisible());
    if (Wall::open()) {
        main->go_to_place("wall");
        EXPECT_TRUE(main->wall()->isVisible());
        EXPECT_FALSE(main->shop()->isVisible());
    }
    main->show_main_menu();
    for (CafePlace* place : main->places()) EXPECT_FALSE(place->isVisible());
    std::vector<std::string> want{"Main menu", "Table", "Shop", "Shop"};
    if (Wall::open()) want.push_back("Wall");
    want.push_back("Main menu");
    EXPECT_EQ(screen_lines(), want);
}

TEST_F(MainTest, ArrivingWhileTheBackdropSlidesWaitsForTheSlide) {
    start(neon());
    // From the counter to the table the backdrop slides.
    main->go_to_place("table");
    ASSERT_TRUE(main->cafe()->is_sliding());
    BareTable* table = main->bare_table();
    EXPECT_TRUE(table->centerpiece_waiting());
    double wait = Motion::seconds(CafePlace::ALONE_SECONDS + CafeView::SLIDE_TIME);
    run(wait - 0.05);
    EXPECT_TRUE(table->centerpiece_waiting());
    run(0.1);
    EXPECT_FALSE(table->centerpiece_waiting());
    EXPECT_TRUE(table->cabinet()->isVisible());
}

TEST_F(MainTest, TrophiesAPurchaseEarnedPopUpOverTheShopsMoney) {
    start(neon());
    main->go_to_place("shop");
    run(1.0);
    emit main->shop()->money_paid(QRectF(1000, 200, 120, 40), {PaidRow{5, "Earned a trophy"}});
    Control* pop = tree.layer(95)->find_child(MoneyPop::NAME);
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->children().size(), 1u);
    auto* line = dynamic_cast<TextLabel*>(pop->children().front());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "Earned a trophy +5");
    // It outlives the shop's showing, then goes.
    main->show_main_menu();
    EXPECT_NE(tree.layer(95)->find_child(MoneyPop::NAME), nullptr);
    run(Motion::seconds(MoneyPop::ARRIVE + MoneyPop::HOLD + MoneyPop::FADE) + 0.2);
    EXPECT_EQ(tree.layer(95)->find_child(MoneyPop::NAME), nullptr);
}

TEST_F(MainTest, TheWallsCloseUpHidesTheWalkArrows) {
    start(neon());
    main->go_to_place("table");
    emit main->wall()->covered(true);
    EXPECT_FALSE(main->walk()->isVisible());
    emit main->wall()->covered(false);
    EXPECT_TRUE(main->walk()->isVisible());
}

std::vector<std::string> entries(GameMenu* menu) {
    std::vector<std::string> out;
    for (StyledButton* b : menu->buttons()) out.push_back(b->Button::text());
    return out;
}

TEST_F(MainTest, ThePlaceMenuOpensOnEscapeAndPausesThePlace) {
    start(neon());
    main->go_to_place("table");
    run(1.0);
    press(Qt::Key_Escape);
    GameMenu* menu = main->menu();
    ASSERT_TRUE(menu->is_open());
    EXPECT_EQ(menu->title_label()->text(), "Table");
    EXPECT_EQ(entries(menu), (std::vector<std::string>{"▶ Back", "⚙ Settings", "◀ Main menu"}));
    EXPECT_TRUE(tree.is_paused());
    run(0.5);
    // Its settings entry: the menu comes back when the settings close.
    click_on(menu->buttons()[1]);
    ASSERT_TRUE(main->settings()->is_open());
    EXPECT_FALSE(menu->is_open());
    EXPECT_TRUE(tree.is_paused());
    main->settings()->close();
    EXPECT_TRUE(menu->is_open());
    // The settings over the open menu: the two close in either order and the
    // place runs again only when both are closed.
    main->open_settings();
    menu->close();
    EXPECT_TRUE(tree.is_paused());
    main->settings()->close();
    EXPECT_FALSE(tree.is_paused());
    // The menu button asks too; its last entry leads to the main menu.
    run(0.5);
    click_on(main->bare_table()->menu_button());
    ASSERT_TRUE(menu->is_open());
    run(0.5);
    click_on(menu->buttons()[2]);
    EXPECT_FALSE(menu->is_open());
    EXPECT_TRUE(main->main_menu()->isVisible());
    EXPECT_FALSE(main->bare_table()->isVisible());
}

TEST_F(MainTest, TheSettingsSetTheMascotAsideAndBringAMenuBack) {
    start(neon());
    past_the_splash();
    Vad* vad = main->main_menu()->vad();
    click_on(main->main_menu()->button("Settings"));
    ASSERT_TRUE(main->settings()->is_open());
    EXPECT_DOUBLE_EQ(vad->bubble()->own_opacity(), 0.0);
    main->settings()->close();
    EXPECT_DOUBLE_EQ(vad->bubble()->own_opacity(), 1.0);

    // Opened from a menu, the settings bring it back once when they close.
    int back = 0;
    main->open_settings([&back] { ++back; });
    main->settings()->close();
    main->open_settings();
    main->settings()->close();
    EXPECT_EQ(back, 1);

    main->open_about();
    EXPECT_TRUE(main->settings()->about_open());
}

TEST_F(MainTest, TheBackRequestQuitsOnlyFromTheBareMainMenu) {
    start(neon());
    past_the_splash();
    // With the settings open it closes a page, then the settings.
    main->open_settings();
    main->settings()->open_sound();
    main->go_back();
    EXPECT_FALSE(main->settings()->sound_open());
    EXPECT_TRUE(main->settings()->is_open());
    main->go_back();
    EXPECT_FALSE(main->settings()->is_open());
    EXPECT_EQ(quits, 0);
    // At a place it opens the place menu, and a second back closes it.
    main->go_to_place("shop");
    main->go_back();
    ASSERT_TRUE(main->menu()->is_open());
    EXPECT_EQ(main->menu()->title_label()->text(), "Shop");
    main->go_back();
    EXPECT_FALSE(main->menu()->is_open());
    EXPECT_EQ(quits, 0);
    // The bare main menu: the program closes.
    main->show_main_menu();
    main->go_back();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(logged("screen", "Back on the main menu: closing"));
    // The phone's back key is the same request.
    press(Qt::Key_Back);
    EXPECT_EQ(quits, 2);
}

TEST_F(MainTest, TheLookChangeDressesEverythingBehindAFrozenPicture) {
    start(neon());
    past_the_splash();
    main->go_to_place("table");
    run(1.0);
    LookChange::blank_picture_for_checks = QImage(16, 16, QImage::Format_ARGB32);
    main->open_settings();
    main->pick_look(classic());
    auto look = main->skin();
    EXPECT_EQ(look->key(), "classic");
    EXPECT_EQ(VelloranSettings::get_setting(VelloranSettings::LOOK, "").as_text(""), "classic");
    EXPECT_TRUE(logged("settings", "look: classic"));
    EXPECT_EQ(main->cafe()->skin(), look);
    EXPECT_EQ(main->main_menu()->skin(), look);
    for (CafePlace* place : main->places()) EXPECT_EQ(place->skin(), look) << place->place_name();
    EXPECT_EQ(main->walk()->skin(), look);
    EXPECT_EQ(main->menu()->skin(), look);
    EXPECT_EQ(main->settings()->skin(), look);
    EXPECT_EQ(main->tap_tip()->skin(), look);
    ASSERT_NE(main->notes(), nullptr);
    EXPECT_EQ(main->notes()->skin(), look);
    // The table's area of the new look, with the place still showing.
    EXPECT_EQ(main->cafe()->area_name(), "table");
    EXPECT_TRUE(main->bare_table()->isVisible());
    // The old look moved: the frozen picture covers the change, then fades.
    ASSERT_TRUE(main->look_change()->fading());
    EXPECT_TRUE(main->settings()->look_changing);
    run(1.0);
    EXPECT_FALSE(main->look_change()->fading());
    EXPECT_FALSE(main->settings()->look_changing);
    LookChange::blank_picture_for_checks = QImage();

    // Back to a look that moves from one that stands still: no picture.
    main->change_look(neon());
    EXPECT_FALSE(main->look_change()->fading());
    EXPECT_EQ(main->bare_table()->skin()->key(), "neon_cafe");
}

TEST_F(MainTest, TheChosenLookAndSettingsReadBackAfterARestart) {
    start(neon());
    past_the_splash();
    main->change_look(classic());
    main->open_settings();
    run(0.5);
    click_on(main->settings()->speed_button("fast"));
    click_on(main->settings()->switch_of("motion").second);
    tree.root()->remove_child(main);
    delete main;
    main = nullptr;
    Motion::speed = Motion::NORMAL_SPEED;
    Motion::enabled = true;

    start();
    EXPECT_EQ(main->skin()->key(), "classic");
    EXPECT_DOUBLE_EQ(Motion::speed, 1.2);
    EXPECT_FALSE(Motion::enabled);
    EXPECT_EQ(main->splash(), nullptr);
}

}  // namespace
}  // namespace velloran
