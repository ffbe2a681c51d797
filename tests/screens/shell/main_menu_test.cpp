// The main menu and the splash over it.
#include <QGraphicsSceneMouseEvent>

#include "base/play_only.h"
#include "engine/ruleset.h"
#include "kit/dress_button.h"
#include "kit/dress_controls.h"
#include "kit/wordmark.h"
#include "platform/controls.h"
#include "records/changelog.h"
#include "records/game_upgrades.h"
#include "platform/containers.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/menu_mascot.h"
#include "screens/shell/shell_fixture.h"
#include "screens/shell/splash.h"

namespace velloran {
namespace {

using testing::ShellTest;

class MainMenuTest : public ShellTest {
protected:
    MainMenu* menu = nullptr;
    QuietMascot* vad() { return dynamic_cast<QuietMascot*>(menu->vad()); }
    void make(std::shared_ptr<const TableSkin> look) {
        menu = new MainMenu();
        menu->set_skin(std::move(look));
        tree.root()->add_child(menu);
        frames(2);
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (StyledButton* b : menu->button_list()) out.push_back(b->name());
        return out;
    }
    static void save_game(const std::string& name) {
        Ruleset rules;
        rules.game_name = name;
        ASSERT_FALSE(GameLibrary::save(rules).empty());
    }
    void TearDown() override {
        MainMenu::quit_app = nullptr;
        Changelog::path.clear();
        ShellTest::TearDown();
    }
};

TEST_F(MainMenuTest, TheButtonsFollowTheSavedGamesAndTheBuild) {
    make(neon());
    EXPECT_EQ(names(), (std::vector<std::string>{"NewGame", "MyGames", "Settings", "Quit"}));
    EXPECT_EQ(menu->continue_path(), "");
    auto colour = [](StyledButton* b) { return b->meta(TableSkin::DRESSED_IN).value<QColor>(); };
    EXPECT_EQ(colour(menu->button("NewGame")), neon()->main_button_color);
    EXPECT_EQ(colour(menu->button("Settings")), neon()->second_button_color);
    for (StyledButton* b : menu->button_list()) {
        EXPECT_GE(b->size().height(), MainMenu::BUTTON_HEIGHT);
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }

    save_game("Hearts of the Café with a Rather Long Name That Will Not Fit on One Button at All");
    menu->refresh();
    frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Continue", "NewGame", "MyGames", "Settings", "Quit"}));
    StyledButton* go = menu->button("Continue");
    EXPECT_EQ(colour(go), neon()->main_button_color);
    EXPECT_EQ(colour(menu->button("NewGame")), neon()->second_button_color);
    EXPECT_TRUE(go->text().startsWith(QString::fromUtf8("▶ Continue: Hearts"))) << go->text().toStdString();
    EXPECT_TRUE(go->text().endsWith(QString::fromUtf8("…")));
    EXPECT_LE(go->size().width(), MainMenu::COLUMN_WIDTH + 1);
    EXPECT_FALSE(menu->continue_path().empty());

    std::vector<std::string> asked;
    QObject::connect(menu, &MainMenu::continue_requested, [&](const std::string& p) { asked.push_back(p); });
    QObject::connect(menu, &MainMenu::new_game_requested, [&] { asked.push_back("new"); });
    QObject::connect(menu, &MainMenu::my_games_requested, [&] { asked.push_back("my games"); });
    QObject::connect(menu, &MainMenu::settings_requested, [&] { asked.push_back("settings"); });
    int quits = 0;
    MainMenu::quit_app = [&] { ++quits; };
    for (StyledButton* b : menu->button_list()) click_on(b);
    EXPECT_EQ(asked, (std::vector<std::string>{menu->continue_path(), "new", "my games", "settings"}));
    EXPECT_EQ(quits, 1);
}

TEST_F(MainMenuTest, ThePlayOnlyBuildPlaysAndHasNoQuit) {
    PlayOnly::ForChecks web(PlayOnly::Build{true, false, "Web"});
    make(neon());
    EXPECT_EQ(names(), (std::vector<std::string>{"Play", "Settings"}));
    EXPECT_EQ(menu->button("Play")->meta(TableSkin::DRESSED_IN).value<QColor>(), neon()->main_button_color);
    int asked = 0;
    QObject::connect(menu, &MainMenu::my_games_requested, [&] { ++asked; });
    click_on(menu->button("Play"));
    EXPECT_EQ(asked, 1);
}

TEST_F(MainMenuTest, PixelLooksHangTheBoardAndShowTheWordmark) {
    make(neon());
    ASSERT_TRUE(menu->board());
    EXPECT_EQ(menu->board()->name(), "MenuBoard");
    EXPECT_TRUE(menu->title_word()->isVisibleTo(menu));
    EXPECT_FALSE(menu->title_text()->isVisibleTo(menu));
    EXPECT_EQ(menu->title_word()->size(), QSizeF(Wordmark::size() * MainMenu::WORDMARK_SCALE));
    EXPECT_EQ(menu->title_icon()->size().width(), MainMenu::TITLE_ICON_ART * neon()->pixel_size);
    // The board stands behind the column and reaches past it on every side.
    int px = neon()->pixel_size;
    QRectF board = menu->board()->rect_in_parent(), column = menu->column()->rect_in_parent();
    EXPECT_LT(menu->board()->index_in_parent(), menu->column()->index_in_parent());
    EXPECT_LE(board.left(), column.left() - 30);
    EXPECT_GE(board.right(), column.right() + 30);
    EXPECT_LE(board.top(), column.top() - 26);
    EXPECT_GE(board.bottom(), column.bottom() + 30);
    for (double v : {board.left(), board.top(), board.width(), board.height()}) EXPECT_EQ(std::fmod(v, px), 0);

    menu->set_skin(classic());
    frames(2);
    EXPECT_FALSE(menu->board());
    EXPECT_FALSE(menu->title_word()->isVisibleTo(menu));
    EXPECT_TRUE(menu->title_text()->isVisibleTo(menu));
    EXPECT_EQ(menu->title_icon()->size().width(), MainMenu::TITLE_ICON_ART * 2);
}

TEST_F(MainMenuTest, TheVersionSitsInTheCorner) {
    make(classic());
    TextLabel* v = menu->version_label();
    EXPECT_EQ(v->name(), "Version");
    EXPECT_EQ(v->text(), "v" + GameUpgrades::app_version());
    EXPECT_DOUBLE_EQ(v->position().x(), MainMenu::VERSION_EDGE);
    EXPECT_NEAR(v->rect_in_parent().bottom(), 720 - MainMenu::VERSION_EDGE, 1);
    EXPECT_DOUBLE_EQ(v->own_opacity(), 0.6);
}

TEST_F(MainMenuTest, TheHelloFitsTheRun) {
    struct Case {
        const char* why;
        bool play_only, met, hushed;
        std::string seen;
        std::string line;  // "first", "whats new" or "hello"
        bool marks_met;
    };
    std::string version = GameUpgrades::app_version();
    for (const Case& c : {Case{"first run", false, false, false, "", "first", false},
                          Case{"first run, play-only", true, false, false, "", "first", true},
                          Case{"after an update", false, true, false, "0.0.1", "whats new", true},
                          Case{"an ordinary run", false, true, false, version, "hello", true},
                          Case{"hushed", false, true, true, version, "hello", true}}) {
        SCOPED_TRACE(c.why);
        PlayOnly::ForChecks build(PlayOnly::Build{c.play_only, false, c.play_only ? "Web" : "Linux"});
        ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::SEEN_VERSION, c.seen));
        make(neon());
        vad()->has_met = c.met;
        vad()->is_hushed = c.hushed;
        menu->say_hello();
        menu->say_hello();  // once per run
        ASSERT_EQ(vad()->said.size(), 1u);
        const auto& said = vad()->said[0];
        EXPECT_EQ(said.voice, c.hushed ? "" : "vad_hello");
        if (c.line == "first") EXPECT_EQ(said.line, vad()->first_hello(c.play_only));
        if (c.line == "whats new") {
            EXPECT_EQ(said.line, menu->whats_new_line(version));
            EXPECT_EQ(said.choices, (std::vector<std::string>{"Show me", "Later"}));
        }
        if (c.line == "hello") {
            auto hellos = vad()->hellos(c.play_only);
            EXPECT_NE(std::find(hellos.begin(), hellos.end(), said.line), hellos.end());
        }
        EXPECT_EQ(vad()->met(), c.marks_met);
        EXPECT_EQ(VelloranSettings::get_setting(VelloranSettings::SEEN_VERSION, "").as_text(""), version);
        tree.root()->remove_child(menu);
        delete menu;
    }
}

TEST_F(MainMenuTest, ShowMeOpensTheAboutPage) {
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::SEEN_VERSION, "0.0.1"));
    // A changelog whose entry for this version has two changes to games and three new things.
    Changelog::path = dir + "/CHANGELOG.md";
    testing::write_bytes(Changelog::path, "# Changelog\n\n## " + GameUpgrades::app_version() +
                                              " · 2026-12-01\n\n### Changes that affect your games\n\n- One\n- Two\n\n"
                                              "### New\n\n- A\n- B\n- C\n");
    make(neon());
    vad()->has_met = true;
    int about = 0;
    QObject::connect(menu, &MainMenu::about_requested, [&] { ++about; });
    menu->say_hello();
    EXPECT_EQ(vad()->said[0].line, vad()->whats_new(GameUpgrades::app_version(), 2, 3));
    vad()->last_choices[1].second();
    EXPECT_EQ(about, 0);
    vad()->last_choices[0].second();
    EXPECT_EQ(about, 1);
}

// ---- Splash ----

class SplashTest : public MainMenuTest {
protected:
    Splash* splash = nullptr;
    std::vector<std::string> heard;
    void SetUp() override {
        MainMenuTest::SetUp();
        Splash::even_without_a_screen = true;
    }
    void TearDown() override {
        Splash::even_without_a_screen = false;
        MainMenuTest::TearDown();
    }
    void start(std::shared_ptr<const TableSkin> look) {
        make(std::move(look));
        ASSERT_TRUE(Splash::wanted(*menu->skin()));
        splash = Splash::make_in(&tree, menu);
        QObject::connect(splash, &Splash::dealing, [this] { heard.push_back("dealing"); });
        QObject::connect(splash, &Splash::finished, [this] { heard.push_back("finished"); });
    }
};

TEST_F(SplashTest, ALookThatStandsStillGetsNone) {
    make(neon());
    Motion::enabled = false;
    EXPECT_FALSE(Splash::wanted(*neon()));
    Motion::enabled = true;
    Splash::even_without_a_screen = false;
    EXPECT_FALSE(Splash::wanted(*neon()));  // the tests have no screen
}

TEST_F(SplashTest, DealsTheLettersFromTheIconOntoTheTitle) {
    start(neon());
    frames(2);
    ASSERT_TRUE(splash->playing());
    EXPECT_TRUE(splash->is_dealing_letters());
    EXPECT_EQ(menu->title_row()->own_opacity(), 0);
    EXPECT_EQ(splash->letters().size(), Wordmark::letter_indexes().size());
    EXPECT_TRUE(heard.empty());
    // The icon starts at the window's middle, transparent.
    QPointF centre = splash->holder()->position() + splash->icon()->rect_in_parent().center();
    EXPECT_NEAR(centre.x(), 640, 1);
    EXPECT_NEAR(centre.y(), 360, 1);
    EXPECT_LT(splash->icon()->own_opacity(), 0.05);

    double fade = Motion::seconds(Splash::FADE_IN + Splash::HOLD);
    run(fade + 0.02);
    EXPECT_EQ(heard, (std::vector<std::string>{"dealing"}));
    EXPECT_FALSE(splash->letters().back()->isVisible());
    // Halfway through the letters some fly, small and turned, some wait.
    run(Motion::seconds(Splash::DEAL_START + 0.1));
    PictureBox* first = splash->letters().front();
    ASSERT_TRUE(first->isVisibleTo(splash->holder()));
    EXPECT_LT(first->scale2().x(), 1.0);
    EXPECT_GT(first->scale2().x(), Splash::LETTER_SCALE_FROM - 1e-9);
    EXPECT_LT(first->rotation_degrees(), 0);
    EXPECT_FALSE(splash->letters().back()->isVisibleTo(splash->holder()));

    QPointer<Splash> alive = splash;
    run(Splash::seconds());
    EXPECT_EQ(heard, (std::vector<std::string>{"dealing", "finished"}));
    EXPECT_EQ(menu->title_row()->own_opacity(), 1);
    frames(1);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(SplashTest, EveryLetterLandsOnTheMenusWordmark) {
    start(neon());
    frames(2);
    // Stop just before the rise: letters stand at their places in the holder.
    run(Motion::seconds(Splash::FADE_IN + Splash::HOLD + Splash::DEAL_START + 7 * Splash::LETTER_STEP +
                        Splash::LETTER_FLIGHT) +
        0.02);
    QPointF word = menu->title_word()->mapToScene(QPointF(0, 0));
    std::vector<int> indexes = Wordmark::letter_indexes();
    for (size_t n = 0; n < splash->letters().size(); ++n) {
        PictureBox* l = splash->letters()[n];
        EXPECT_EQ(l->position(), word + QPointF(Wordmark::letter_offset(indexes[n])) * MainMenu::WORDMARK_SCALE);
        EXPECT_DOUBLE_EQ(l->scale2().x(), 1.0);
        EXPECT_EQ(l->name(), "Letter" + std::to_string(indexes[n]));
    }
    // After the rise the holder is back at zero, over the menu's own title.
    run(Splash::seconds());
    EXPECT_EQ(heard.back(), "finished");
}

TEST_F(SplashTest, WithoutAWordmarkOnlyTheIconShowsAndTheWordsFadeIn) {
    start(classic());
    frames(2);
    EXPECT_FALSE(splash->is_dealing_letters());
    EXPECT_TRUE(splash->letters().empty());
    QRectF icon = menu->title_icon()->mapToScene(menu->title_icon()->rect()).boundingRect();
    EXPECT_EQ(splash->icon()->position(), icon.topLeft());
    // No letters to deal: the rise follows the hold, then the words fade in.
    double end = Motion::seconds(Splash::FADE_IN + Splash::HOLD + Splash::BEFORE_RISE +
                                 std::max(Splash::RISE, Splash::REVEAL_DELAY + Splash::REVEAL) + Splash::WORDS_FADE);
    run(end - 0.1);
    EXPECT_EQ(heard, (std::vector<std::string>{"dealing"}));
    EXPECT_GT(menu->title_row()->own_opacity(), 0.0);
    EXPECT_LT(menu->title_row()->own_opacity(), 1.0);
    run(1.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"dealing", "finished"}));
    EXPECT_EQ(menu->title_row()->own_opacity(), 1);
}

TEST_F(SplashTest, AKeyOrAPressSkipsIt) {
    struct Case {
        const char* why;
        int frames_first;
        bool by_key;
    };
    for (const Case& c : {Case{"a key before it plays", 0, true}, Case{"a key while the icon fades", 10, true},
                          Case{"a press", 10, false}}) {
        SCOPED_TRACE(c.why);
        heard.clear();
        start(neon());
        frames(c.frames_first);
        if (c.by_key)
            press(Qt::Key_Space);
        else
            testing::click(window, {100, 100});
        EXPECT_EQ(heard, (std::vector<std::string>{"dealing", "finished"}));
        EXPECT_TRUE(splash->done());
        EXPECT_EQ(menu->title_row()->own_opacity(), 1);
        frames(3);
        tree.root()->remove_child(menu);
        delete menu;
    }
}

TEST_F(SplashTest, AKeyRepeatDoesNotSkip) {
    start(neon());
    frames(5);
    press(Qt::Key_Space, Qt::NoModifier, true);
    EXPECT_FALSE(splash->done());
}

}  // namespace
}  // namespace velloran
