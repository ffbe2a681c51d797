// The main menu and the splash over it.
#include <QGraphicsSceneMouseEvent>

#include <filesystem>

#include "base/play_only.h"
#include "engine/ruleset.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/art/wordmark.h"
#include "platform/controls.h"
#include "records/changelog.h"
#include "records/game_upgrades.h"
#include "platform/containers.h"
#include "screens/shell/main_menu.h"
#include "base/config_file.h"
#include "kit/services/sound.h"
#include "platform/audio/audio_engine.h"
#include "screens/mascot/vad.h"
#include "screens/shell/shell_fixture.h"
#include "screens/shell/splash.h"

namespace velloran {
namespace {

using testing::ShellTest;

// The mascot's words as his bubble shows them (emphasis marks dropped).
std::string shown(const std::string& line) {
    // Drops each asterisk and keeps the rest, so "a *big* hand" becomes "a big hand". Going byte
    // by byte does not harm UTF-8 text, since an asterisk's byte cannot occur inside a longer
    // character.
    std::string out;
    for (char c : line)
        if (c != '*') out += c;
    return out;
}

// Makes the main menu with a silent sound player and a mascot memory file of its own. A test first
// prepares saved games, settings and memory, then calls make, because the menu is not built in
// SetUp.
class MainMenuTest : public ShellTest {
protected:
    MainMenu* menu = nullptr;
    // Sound is started on this engine by reference, so TearDown shuts Sound down before it
    // destroys the engine.
    std::unique_ptr<AudioEngine> engine;
    Vad* vad() { return menu->vad(); }
    void SetUp() override {
        ShellTest::SetUp();
        Vad::memory_path = dir + "/vad.cfg";
        engine = std::make_unique<AudioEngine>(AudioEngine::Output::Silent);
        Sound::start(*engine);
    }
    // The mascot's memory before the menu is made.
    void remember(bool met, bool hushed) {
        // Writes both values, so a later call in the same test replaces what an earlier one
        // stored. A failed ASSERT here ends this helper but not the test that called it.
        ConfigFile memory;
        memory.set_value(Vad::SECTION, "met", met);
        memory.set_value(Vad::SECTION, "hushed", hushed);
        ASSERT_TRUE(memory.save(Vad::memory_path));
    }
    std::vector<std::string> choices() {
        std::vector<std::string> out;
        // The qualified call takes the base class's text, which fits a std::string; text called on
        // a StyledButton gives a QString.
        for (StyledButton* b : vad()->bubble_buttons()) out.push_back(b->Button::text());
        return out;
    }
    void make(std::shared_ptr<const TableSkin> look) {
        // The old pointer is overwritten, so a test that makes several menus removes and deletes
        // each one before the next call. The two frames let the layout settle before sizes and
        // positions are read.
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
        // The save returns the new file's path, and an empty one means that it failed.
        ASSERT_FALSE(GameLibrary::save(rules).empty());
    }
    void TearDown() override {
        // These are static and would reach into the next test. The quit hook may also hold a
        // reference to a local of a test that has ended.
        MainMenu::quit_app = nullptr;
        Changelog::path.clear();
        Sound::shut_down();
        engine.reset();
        Vad::memory_path.clear();
        ShellTest::TearDown();
    }
};

TEST_F(MainMenuTest, TheButtonsFollowTheSavedGamesAndTheBuild) {
    make(neon());
    EXPECT_EQ(names(), (std::vector<std::string>{"NewGame", "MyGames", "Settings", "Quit"}));
    EXPECT_EQ(menu->continue_path(), "");
    auto colour = [](StyledButton* b) { return b->meta(TableSkin::DRESSED_IN).value<QColor>(); };
    // With nothing to continue, New Game wears the main colour. Once a game is saved, Continue
    // takes that colour and New Game drops to the second one.
    EXPECT_EQ(colour(menu->button("NewGame")), neon()->main_button_color);
    EXPECT_EQ(colour(menu->button("Settings")), neon()->second_button_color);
    for (StyledButton* b : menu->button_list()) {
        EXPECT_GE(b->size().height(), MainMenu::BUTTON_HEIGHT);
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }

    save_game("Hearts of the Café with a Rather Long Name That Will Not Fit on One Button at All");
    // The menu was made before the game was saved, and the refresh makes it look at the saved
    // games again.
    menu->refresh();
    frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Continue", "NewGame", "MyGames", "Settings", "Quit"}));
    StyledButton* go = menu->button("Continue");
    EXPECT_EQ(colour(go), neon()->main_button_color);
    EXPECT_EQ(colour(menu->button("NewGame")), neon()->second_button_color);
    EXPECT_TRUE(go->text().startsWith(QString::fromUtf8("▶ Continue: Hearts"))) << go->text().toStdString();
    // The name is longer than the button can show, so the text has to end in an ellipsis while the
    // width stays within the column, give or take a pixel.
    EXPECT_TRUE(go->text().endsWith(QString::fromUtf8("…")));
    EXPECT_LE(go->size().width(), MainMenu::COLUMN_WIDTH + 1);
    EXPECT_FALSE(menu->continue_path().empty());

    std::vector<std::string> asked;
    QObject::connect(menu, &MainMenu::continue_requested, [&](const std::string& p) { asked.push_back(p); });
    QObject::connect(menu, &MainMenu::new_game_requested, [&] { asked.push_back("new"); });
    QObject::connect(menu, &MainMenu::my_games_requested, [&] { asked.push_back("my games"); });
    QObject::connect(menu, &MainMenu::settings_requested, [&] { asked.push_back("settings"); });
    int quits = 0;
    // Replaces the real quit, so that clicking Quit adds to a counter and the test run goes on.
    MainMenu::quit_app = [&] { ++quits; };
    // Clicks from top to bottom, so asked must list the requests in button order. Quit adds
    // nothing to it: five clicks give four requests and one quit.
    for (StyledButton* b : menu->button_list()) click_on(b);
    EXPECT_EQ(asked, (std::vector<std::string>{menu->continue_path(), "new", "my games", "settings"}));
    EXPECT_EQ(quits, 1);
}

TEST_F(MainMenuTest, ThePlayOnlyBuildPlaysAndHasNoQuit) {
    // Must come before make, since the build decides which buttons are made. It has a name so that
    // it lasts to the end of the test.
    PlayOnly::ForChecks web(PlayOnly::Build{true, false, "Web"});
    make(neon());
    EXPECT_EQ(names(), (std::vector<std::string>{"Play", "Settings"}));
    EXPECT_EQ(menu->button("Play")->meta(TableSkin::DRESSED_IN).value<QColor>(), neon()->main_button_color);
    int asked = 0;
    QObject::connect(menu, &MainMenu::my_games_requested, [&] { ++asked; });
    click_on(menu->button("Play"));
    // Play has no signal of its own here: it asks for My Games.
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
    // The board's corner and size are whole multiples of the look's pixel size. With a size of 3,
    // for example, an edge at 96 passes and one at 97 leaves a remainder of 1.
    for (double v : {board.left(), board.top(), board.width(), board.height()}) EXPECT_EQ(std::fmod(v, px), 0);

    // The look changes on a living menu, so the board has to go and the drawn wordmark has to give
    // way to plain text.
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
    // The label hangs from its bottom edge, with a pixel of leeway, while its left edge has to
    // match exactly.
    EXPECT_NEAR(v->rect_in_parent().bottom(), 720 - MainMenu::VERSION_EDGE, 1);
    EXPECT_DOUBLE_EQ(v->own_opacity(), 0.6);
}

TEST_F(MainMenuTest, TheHelloFitsTheRun) {
    struct Case {
        const char* why;
        bool play_only, met, hushed;
        // The version stored as last seen before the menu is made. Empty means none yet, 0.0.1
        // plays an update, and the current version plays an ordinary run.
        std::string seen;
        std::string line;  // "first", "whats new", "hello" or "" for nothing said
        // What the mascot's memory must say after the hello, which is not always what it said
        // before: the play-only first run goes from not met to met.
        bool marks_met;
        // Last and with a default, so that rows without a saved game can leave it out.
        bool has_games = false;
    };
    std::string version = GameUpgrades::app_version();
    for (const Case& c : {Case{"first run", false, false, false, "", "first", false},
                          Case{"first run, play-only", true, false, false, "", "first", true},
                          Case{"after an update", false, true, false, "0.0.1", "whats new", true},
                          Case{"an ordinary run", false, true, false, version, "hello", true},
                          Case{"hushed", false, true, true, version, "", true},
                          // He never met the player in the editor, but a game was made and saved.
                          Case{"a saved game, never met", false, false, false, version, "hello", false, true},
                          Case{"a saved game, never met, updated", false, false, false, "0.0.1", "whats new", false,
                               true}}) {
        SCOPED_TRACE(c.why);
        PlayOnly::ForChecks build(PlayOnly::Build{c.play_only, false, c.play_only ? "Web" : "Linux"});
        // Settings and memory last from row to row, so each row writes its own values before the
        // menu is made.
        ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::SEEN_VERSION, c.seen));
        remember(c.met, c.hushed);
        // A saved game shows that the player is not new. With the current version seen and the
        // mascot never met, the line is an ordinary hello instead of the first one, and he stays
        // unmet.
        if (c.has_games) save_game("Mine");
        Sound::start(*engine);  // a fresh player: nothing voiced yet
        make(neon());
        menu->say_hello();
        std::string first_said = vad()->bubble_text();
        menu->say_hello();  // once per run
        // A second hello in the same run must leave the first line standing in the bubble.
        EXPECT_EQ(vad()->bubble_text(), first_said);
        std::string said = vad()->bubble_text();
        if (c.line.empty()) {
            EXPECT_EQ(said, "");
            // A hushed mascot gets no hello voice.
            EXPECT_EQ(vad()->voice_once, "");
        }
        // Compares two yes-or-no answers: a voice take exists exactly when the row expects a line.
        EXPECT_EQ(Sound::object()->last_take(Vad::VOICE_HELLO).empty(), c.line.empty());
        if (c.line == "first") {
            EXPECT_EQ(said, shown((c.play_only ? VadLines::FIRST_HELLO_PLAY : VadLines::FIRST_HELLO).text));
        }
        if (c.line == "whats new") {
            EXPECT_EQ(said, shown(MainMenu::whats_new_line(version).text));
            std::vector<std::string> offered = choices();
            // Stops the test on a short list, because the next check reads two elements from its
            // start.
            ASSERT_GE(offered.size(), 2u);
            EXPECT_EQ(std::vector<std::string>(offered.begin(), offered.begin() + 2),
                      (std::vector<std::string>{"Show me", "Later"}));
        }
        if (c.line == "hello") {
            bool one_of = false;
            // Which hello he picks is left open, so a match with one of the list is enough.
            for (const VadLine& l : VadLines::HELLOS) one_of = one_of || said == shown(l.text);
            EXPECT_TRUE(one_of) << said;
        }
        EXPECT_EQ(vad()->met(), c.marks_met);
        // The rows that began with an empty or older version show that the hello stores the
        // current one.
        EXPECT_EQ(VelloranSettings::get_setting(VelloranSettings::SEEN_VERSION, "").as_text(""), version);
        // The menu leaves the tree before it is deleted, so the tree keeps no pointer to it. The
        // saved games go too, or the next row would start with them.
        tree.root()->remove_child(menu);
        delete menu;
        for (const auto& game : GameLibrary::games()) std::filesystem::remove(game.path);
    }
}

TEST_F(MainMenuTest, ShowMeOpensTheAboutPage) {
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::SEEN_VERSION, "0.0.1"));
    // A changelog whose entry for this version has two changes to games and three new things.
    Changelog::path = dir + "/CHANGELOG.md";
    // The heading has to carry the running version for its entry to be found. Its two lists hold
    // two and three items, which are the numbers the mascot's line must give.
    testing::write_bytes(Changelog::path, "# Changelog\n\n## " + GameUpgrades::app_version() +
                                              " · 2026-12-01\n\n### Changes that affect your games\n\n- One\n- Two\n\n"
                                              "### New\n\n- A\n- B\n- C\n");
    remember(true, false);
    make(neon());
    int about = 0;
    QObject::connect(menu, &MainMenu::about_requested, [&] { ++about; });
    menu->say_hello();
    EXPECT_EQ(vad()->bubble_text(), shown(VadLines::whats_new(GameUpgrades::app_version(), 2, 3).text));
    run(0.5);
    StyledButton* show = nullptr;
    for (StyledButton* b : vad()->bubble_buttons())
        if (b->Button::text() == "Show me") show = b;
    // Ends the test here if the bubble has no such button, before a null pointer reaches the
    // click.
    ASSERT_TRUE(show);
    click_on(show);
    EXPECT_EQ(about, 1);
}

TEST_F(MainMenuTest, AClickOnTheMascotGetsAClickLine) {
    remember(true, false);
    make(neon());
    run(0.5);
    // Sends the signal directly, so this checks the menu's answer to it and not whether a mouse
    // click hits the mascot.
    emit vad()->clicked();
    bool one_of = false;
    for (const VadLine& l : VadLines::CLICKS) one_of = one_of || vad()->bubble_text() == shown(l.text);
    EXPECT_TRUE(one_of) << vad()->bubble_text();
}

// ---- Splash ----

class SplashTest : public MainMenuTest {
protected:
    // The splash deletes itself soon after it finishes, so a test must not touch this pointer once
    // frames have run past the end.
    Splash* splash = nullptr;
    std::vector<std::string> heard;
    void SetUp() override {
        MainMenuTest::SetUp();
        // The tests run without a screen, and the splash would not be wanted there without this.
        Splash::even_without_a_screen = true;
    }
    void TearDown() override {
        Splash::even_without_a_screen = false;
        MainMenuTest::TearDown();
    }
    void start(std::shared_ptr<const TableSkin> look) {
        // The menu comes first, because the splash is made over it and plays onto its title.
        make(std::move(look));
        ASSERT_TRUE(Splash::wanted(*menu->skin()));
        splash = Splash::make_in(&tree, menu);
        // Connected before any frame runs, so that neither signal is missed, even when a key skips
        // the splash at once.
        QObject::connect(splash, &Splash::dealing, [this] { heard.push_back("dealing"); });
        QObject::connect(splash, &Splash::finished, [this] { heard.push_back("finished"); });
    }
};

TEST_F(SplashTest, ALookThatStandsStillGetsNone) {
    make(neon());
    // One condition is switched off at a time: first motion, with the screen check waived, then
    // the waiver, with motion back on.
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
    // The menu's own title stays hidden under the splash and comes back at the end, so the two are
    // not seen doubled.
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
    // The dealing signal comes as the hold ends, a little before the letters appear.
    EXPECT_FALSE(splash->letters().back()->isVisible());
    // Halfway through the letters some fly, small and turned, some wait.
    run(Motion::seconds(Splash::DEAL_START + 0.1));
    PictureBox* first = splash->letters().front();
    ASSERT_TRUE(first->isVisibleTo(splash->holder()));
    EXPECT_LT(first->scale2().x(), 1.0);
    // A flying letter grows from the starting scale towards 1, so it is caught between the two.
    // The tiny slack allows for rounding at the lower end.
    EXPECT_GT(first->scale2().x(), Splash::LETTER_SCALE_FROM - 1e-9);
    EXPECT_LT(first->rotation_degrees(), 0);
    EXPECT_FALSE(splash->letters().back()->isVisibleTo(splash->holder()));

    // Watches the splash without owning it and turns null when it is deleted, which is how the
    // last check sees that it is gone.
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
    // The wordmark's corner in scene coordinates. The letters' positions in the holder are equal
    // to these, so they cover the wordmark when the holder stands at zero.
    QPointF word = menu->title_word()->mapToScene(QPointF(0, 0));
    std::vector<int> indexes = Wordmark::letter_indexes();
    for (size_t n = 0; n < splash->letters().size(); ++n) {
        PictureBox* l = splash->letters()[n];
        EXPECT_EQ(l->position(), word + QPointF(Wordmark::letter_offset(indexes[n])) * MainMenu::WORDMARK_SCALE);
        EXPECT_DOUBLE_EQ(l->scale2().x(), 1.0);
        // The name carries the letter's index from the wordmark's list, not its place n in the row
        // of letters.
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
    // Mapping a rectangle to the scene gives a polygon in Qt, and its bounding rectangle yields
    // the corner to compare.
    QRectF icon = menu->title_icon()->mapToScene(menu->title_icon()->rect()).boundingRect();
    EXPECT_EQ(splash->icon()->position(), icon.topLeft());
    // No letters to deal: the rise follows the hold, then the words fade in.
    double end = Motion::seconds(Splash::FADE_IN + Splash::HOLD + Splash::BEFORE_RISE +
                                 std::max(Splash::RISE, Splash::REVEAL_DELAY + Splash::REVEAL) + Splash::WORDS_FADE);
    // Stops a tenth of a second before the end, inside the fade of the words, so the title must be
    // partly transparent.
    run(end - 0.1);
    // Dealing is announced even though this look has no letters, so listeners can rely on both
    // signals.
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
        // The list is shared by the rows, and the last row's signals would spoil the comparison.
        heard.clear();
        start(neon());
        frames(c.frames_first);
        if (c.by_key)
            press(Qt::Key_Space);
        else
            testing::click(window, {100, 100});
        // No frame runs between the skip and this check, so both signals must come within the key
        // or press itself, and in their usual order.
        EXPECT_EQ(heard, (std::vector<std::string>{"dealing", "finished"}));
        EXPECT_TRUE(splash->done());
        EXPECT_EQ(menu->title_row()->own_opacity(), 1);
        // Gives the skipped splash time to go before the menu it was made for is deleted.
        frames(3);
        tree.root()->remove_child(menu);
        delete menu;
    }
}

TEST_F(SplashTest, AKeyRepeatDoesNotSkip) {
    start(neon());
    frames(5);
    // The last argument marks the key as an automatic repeat, so a key held down from before does
    // not skip the splash.
    press(Qt::Key_Space, Qt::NoModifier, true);
    EXPECT_FALSE(splash->done());
}

}  // namespace
}  // namespace velloran
