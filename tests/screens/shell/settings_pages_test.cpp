// The settings' Sound, Your face, Look and About pages, on their own.
#include <QApplication>
#include <QGraphicsSceneWheelEvent>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <memory>

#include "base/settings.h"
#include "base/user_dir.h"
#include "kit/dress/dress_button.h"
#include "kit/art/player_face.h"
#include "kit/services/touch.h"
#include "kit/services/sound.h"
#include "platform/audio/audio_engine.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "records/changelog.h"
#include "screens/layout_check.h"
#include "screens/shell/about_panel.h"
#include "screens/shell/face_panel.h"
#include "screens/shell/look_panel.h"
#include "screens/shell/shell_fixture.h"
#include "screens/shell/sound_panel.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using testing::ShellTest;

// Shows each settings page by itself and drives it with clicks, drags, wheel events and direct
// calls, then checks what the page displays, what is kept and what reaches the log. The sound
// service runs on a silent engine for the whole test: it starts before a page is built and stops
// before the engine goes. Pages are built by a fixture or by the test, put into the tree through
// show(), and read back once two frames have run. Stored settings, the sound service, the log and
// a few static file paths are shared state, so a test that changes a path or an environment
// variable puts it back.
class PageTest : public ShellTest {
protected:
    // Sound is started on a reference to this engine, so the engine has to live until Sound has
    // shut down.
    std::unique_ptr<AudioEngine> engine;
    void SetUp() override {
        ShellTest::SetUp();
        engine = std::make_unique<AudioEngine>(AudioEngine::Output::Silent);
        Sound::start(*engine);
    }
    void TearDown() override {
        // Sound goes first, while the engine it was started on still exists; swapping these two
        // lines would leave it running on a destroyed engine.
        Sound::shut_down();
        engine.reset();
        ShellTest::TearDown();
    }
    // Hands back the pointer it was given, so a page can be created, placed and kept in one
    // expression. The page stays in the layer afterwards: a test that shows several in a row takes
    // each one out and deletes it before the next.
    template <class Page>
    Page* show(Page* page) {
        tree.layer(91)->add_child(page);
        // Waiting container layout is done before fit(), and two frames follow, so the positions
        // and sizes the tests read are settled ones.
        Container::sort_pending();
        page->fit();
        frames(2);
        return page;
    }
    // Goes by the colour the button was last dressed in, not by a flag on the page. A choice that
    // was stored but not dressed again therefore counts as not chosen.
    bool chosen(StyledButton* b, const TableSkin& look) const {
        return b->meta(TableSkin::DRESSED_IN).value<QColor>() == look.active_button_color;
    }
};

// ---- Sound ----

class SoundPageTest : public PageTest {
protected:
    SoundPanel* page = nullptr;
    void SetUp() override {
        PageTest::SetUp();
        // The base SetUp has to come first: it starts Sound, whose levels and track this page
        // shows.
        page = show(new SoundPanel(neon()));
    }
    // A press on light i (from 0) of a row, as the mouse gives it.
    void press_light(const std::string& kind, int i) {
        LightRow* row = page->light_row(kind);
        // The light's rectangle is in the row's own coordinates. It goes to the scene and then to
        // the window, because the click is sent to the window.
        QPointF at = window.mapFromScene(row->mapToScene(row->light_rect(i).center()));
        testing::click(window, at);
    }
    // Gives the same window point that press_light() clicks, for tests that send the press, the
    // moves and the release one by one.
    QPointF light_point(const std::string& kind, int i) {
        LightRow* row = page->light_row(kind);
        return window.mapFromScene(row->mapToScene(row->light_rect(i).center()));
    }
    // Counts the settings tag over the whole log, including lines from before the step under test.
    // Callers take the count before and after and compare the two.
    static int lines_logged() {
        std::string all = log_tail(-1);
        int n = 0;
        // Each search resumes one character after the last hit, so a tag is counted once and the
        // loop ends when none is left.
        for (size_t at = all.find("[settings]"); at != std::string::npos; at = all.find("[settings]", at + 1)) ++n;
        return n;
    }
};

// One light stands for a tenth of the level, so 30% shows as three lights. Nothing is set
// beforehand: these are the levels a player starts with.
TEST_F(SoundPageTest, TheDefaultsShowAsLights) {
    struct Case {
        const char* kind;
        int lit;
        const char* text;
    };
    for (const Case& c : {Case{"sfx", 8, "80%"}, Case{"ambience", 3, "30%"}, Case{"music", 6, "60%"}}) {
        EXPECT_EQ(page->light_row(c.kind)->lit(), c.lit) << c.kind;
        EXPECT_EQ(page->level_label(c.kind)->text(), c.text) << c.kind;
        EXPECT_EQ(page->light_row(c.kind)->name(), std::string("Lights ") + c.kind);
    }
}

// Pressing light i lights i + 1 of them, unless it is the topmost lit one, which goes out. With
// eight lit, index 9 gives ten, but index 7 gives seven. A level of 0.25 is 2.5 lights and shows
// as three, so index 2 is the top one and the press leaves two, or 20%.
TEST_F(SoundPageTest, APressSetsTheLevelAndTheTopLitLightGoesOneLower) {
    struct Case {
        const char* why;
        double stored;  // the level before
        int light;      // the light pressed, from 0
        int lit;        // lights after
        const char* text;
    };
    for (const Case& c : {Case{"the eighth of eight", 0.8, 7, 7, "70%"}, Case{"the tenth of eight", 0.8, 9, 10, "100%"},
                          Case{"the only lit one", 0.1, 0, 0, "Off"},
                          Case{"a quarter shows three; the third goes to two", 0.25, 2, 2, "20%"}}) {
        SCOPED_TRACE(c.why);
        Sound::set_level("music", c.stored);
        // The level was set behind the page's back. Without the refresh the press would be judged
        // against the count left by the case before.
        page->refresh();
        press_light("music", c.light);
        EXPECT_EQ(page->light_row("music")->lit(), c.lit);
        EXPECT_EQ(page->level_label("music")->text(), c.text);
        EXPECT_DOUBLE_EQ(Sound::level("music"), c.lit / 10.0);
    }
    EXPECT_TRUE(logged("settings", "volume_music: 70%"));
    // The label reads Off at zero, but the log line keeps the number.
    EXPECT_TRUE(logged("settings", "volume_music: 0%"));
    // Off mutes the bus.
    Sound::set_level("sfx", 0.1);
    page->refresh();
    press_light("sfx", 0);
    // The level goes by the lower-case name and the engine's bus by the upper-case one. The check
    // stops the test here if there is no such bus, since the next line dereferences it.
    ASSERT_TRUE(engine->bus("SFX"));
    EXPECT_TRUE(engine->bus("SFX")->is_muted());
}

// The rule that the top lit light goes out belongs to the press alone. During the drag, light i
// means i + 1 lit, so coming back to index 4 gives five again and not four.
TEST_F(SoundPageTest, ADragAcrossFollowsThePointerAndLogsEachChange) {
    Sound::set_level("ambience", 0.3);
    page->refresh();
    // Taken after the level is set and the page refreshed, so that only the drag's own lines are
    // counted.
    int before = lines_logged();
    testing::send_mouse(window, QEvent::MouseButtonPress, light_point("ambience", 4));
    EXPECT_EQ(page->light_row("ambience")->lit(), 5);
    // Small moves on the pressed light change nothing.
    testing::send_mouse(window, QEvent::MouseMove, light_point("ambience", 4) + QPointF(3, 0));
    // Eight moves, each onto a neighbouring light, so each one changes the count by one.
    for (int i : {5, 6, 7, 8, 7, 6, 5, 4}) testing::send_mouse(window, QEvent::MouseMove, light_point("ambience", i));
    testing::send_mouse(window, QEvent::MouseButtonRelease, light_point("ambience", 4));
    EXPECT_EQ(page->light_row("ambience")->lit(), 5);
    EXPECT_FALSE(page->light_row("ambience")->held());
    // 5, then 6 7 8 9, then 8 7 6 5: one line per change of count.
    EXPECT_EQ(lines_logged() - before, 9);
}

// The view repaints a row only inside its bounding box: lowering the music
// from six lights to three by a press leaves nothing behind of the lights
// that went out, in both looks. (The pixel look's glow reached past that box
// and stayed on screen as a strip along the unlit lights.)
TEST_F(SoundPageTest, LoweringARowLeavesNothingOfTheLightsThatWentOut) {
    // Renders part of the scene at one pixel per scene unit, without going through the window. The
    // black fill matters: a new QImage holds undefined pixels, and spots the scene leaves
    // unpainted would differ between two pictures by chance.
    auto picture = [&](const QRect& area) {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        tree.scene()->render(&p, QRectF(QPointF(0, 0), area.size()), area);
        return image;
    };
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        // The page from SetUp, or from the look before, has to leave the layer before it is
        // deleted and replaced; otherwise two sound pages would stand on top of each other.
        tree.layer(91)->remove_child(page);
        delete page;
        page = show(new SoundPanel(TableSkin::load_look(look)));
        Sound::set_level("music", 0.6);
        page->refresh();
        frames(2);
        LightRow* row = page->light_row("music");
        // Six units more on each side than the row itself, so that paint reaching outside the row
        // is caught in the picture too.
        const QRect around = row->mapRectToScene(row->rect()).toAlignedRect().adjusted(-6, -6, 6, 6);
        const QImage before = picture(around);
        press_light("music", 2);
        frames(2);
        // Index 2 is not the top one of six, so the press lights three instead of putting that
        // light out.
        ASSERT_EQ(row->lit(), 3);
        const QImage now = picture(around);
        // The screen after the press: the old picture, repainted where the view repaints the row.
        QImage shown = before;
        {
            // The braces end this painter before the pixels of the image are read below.
            QPainter p(&shown);
            // The bounding box is in scene coordinates, while the picture starts at the corner of
            // the area, so the box is moved by that corner.
            QRect dirty = row->sceneBoundingRect().toAlignedRect().translated(-around.topLeft());
            // Source mode replaces pixels, alpha included, instead of blending the new picture
            // over the old one.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(dirty, now, dirty);
        }
        // Inside the box both pictures now agree, so a difference can only be a pixel outside it
        // that changed with the press and would not have been repainted.
        int stale = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                if (shown.pixel(x, y) != now.pixel(x, y)) ++stale;
        EXPECT_EQ(stale, 0) << "pixels left of the lights that went out";
    }
}

TEST_F(SoundPageTest, TheWheelStepsAndStopsAtTheEnds) {
    // Sends the event straight to the row, with the pointer on the first light. The level still
    // moves one step from where it was, so the pointer's place does not decide it. A delta of 120
    // is one notch of an ordinary wheel.
    auto wheel = [&](int delta) {
        LightRow* row = page->light_row("sfx");
        QGraphicsSceneWheelEvent e(QEvent::GraphicsSceneWheel);
        e.setDelta(delta);
        e.setPos(row->light_rect(0).center());
        tree.scene()->sendEvent(row, &e);
    };
    Sound::set_level("sfx", 1.0);
    page->refresh();
    int before = lines_logged();
    wheel(120);
    EXPECT_EQ(lines_logged(), before);  // already ten
    wheel(-120);
    EXPECT_EQ(page->light_row("sfx")->lit(), 9);
    Sound::set_level("sfx", 0.0);
    page->refresh();
    before = lines_logged();
    // At zero a step down has nowhere to go, and a step that changes nothing writes no line.
    wheel(-120);
    EXPECT_EQ(lines_logged(), before);
    wheel(120);
    EXPECT_EQ(page->light_row("sfx")->lit(), 1);
}

TEST_F(SoundPageTest, TheJukeboxPicksTheTrackAndMarksIt) {
    for (const MusicTrack& t : Sound::TRACKS) EXPECT_TRUE(page->track_button(t.key)) << t.key;
    StyledButton* first = page->track_button("chill_lofi");
    EXPECT_EQ(first->Button::text(), "♪ Chill Lo-fi\nlo-fi beats");
    EXPECT_TRUE(chosen(first, *neon()));
    // One click has to dress two buttons: the new track gains the note sign and the active colour,
    // and the old one loses both.
    click_on(page->track_button("bossa_nova"));
    EXPECT_EQ(Sound::track(), "bossa_nova");
    EXPECT_TRUE(logged("settings", "music_track: bossa_nova"));
    EXPECT_EQ(page->track_button("bossa_nova")->Button::text(), "♪ Bossa Nova\n8-bit bossa");
    EXPECT_EQ(first->Button::text(), "Chill Lo-fi\nlo-fi beats");
    EXPECT_FALSE(chosen(first, *neon()));
    EXPECT_TRUE(chosen(page->track_button("bossa_nova"), *neon()));
    // The note shows only while no track's music is packaged.
    bool any = false;
    for (const MusicTrack& t : Sound::TRACKS) any = any || Sound::has_music(t.key);
    // Visibility is asked relative to the page, so the answer depends on the note and what lies
    // between it and the page, not on whether the page itself is on screen.
    EXPECT_EQ(page->music_note()->isVisibleTo(page), !any);
}

TEST_F(SoundPageTest, WithoutMusicFilesTheNoteSaysSoAndTheChoiceIsStillKept) {
    // A data folder like the packaged one but with no music.
    std::string data = dir + "/data";
    // Read before the environment variable is set, because data_dir() follows that variable and
    // would then name the new folder.
    std::string real = data_dir();
    // These two folders are real ones, not links, so that single entries can be left out. The
    // loops below link everything beside them at each level, which leaves the music folder as the
    // one thing missing.
    fs::create_directories(data + "/assets/audio");
    for (const auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "assets") fs::create_directory_symlink(e.path(), data + "/" + e.path().filename().string());
    for (const auto& e : fs::directory_iterator(real + "/assets"))
        if (e.path().filename() != "audio")
            fs::create_directory_symlink(e.path(), data + "/assets/" + e.path().filename().string());
    for (const auto& e : fs::directory_iterator(real + "/assets/audio"))
        if (e.path().filename() != "music")
            fs::create_symlink(e.path(), data + "/assets/audio/" + e.path().filename().string());
    setenv("VELLORAN_DATA_DIR", data.c_str(), 1);
    page->refresh();
    EXPECT_TRUE(page->music_note()->isVisibleTo(page));
    EXPECT_EQ(page->music_note()->text(), SoundPanel::MUSIC_COMING);
    click_on(page->track_button("synthwave"));
    EXPECT_EQ(Sound::track(), "synthwave");
    // The variable belongs to the whole process; left set, it would send later tests to this
    // folder.
    unsetenv("VELLORAN_DATA_DIR");
}

// ---- Your face ----

class FacePageTest : public PageTest {
protected:
    FacePanel* page = nullptr;
    int changed = 0;
    void SetUp() override {
        PageTest::SetUp();
        page = show(new FacePanel(neon()));
        // Connected after the page is shown, so the count starts at zero however the page was
        // built.
        QObject::connect(page, &FacePanel::changed, [this] { ++changed; });
    }
};

TEST_F(FacePageTest, AFreshPlayerSeesTheStandardFace) {
    const FaceParts& f = page->face();
    EXPECT_EQ(f, PlayerFace::default_face());
    EXPECT_EQ(f.skin, "warm");
    EXPECT_EQ(f.hair, "short");
    EXPECT_EQ(f.on_head, "cap");
    // Skin tiles mark the choice with a tick, while the hair tiles are checked by the colour they
    // are dressed in.
    EXPECT_EQ(page->choice("skin", "warm")->Button::text(), "✓");
    EXPECT_EQ(page->choice("skin", "deep")->Button::text(), "");
    EXPECT_TRUE(chosen(page->choice("hair", "short"), *neon()));
    EXPECT_FALSE(chosen(page->choice("hair", "long"), *neon()));
    EXPECT_EQ(page->portrait()->size(), QSizeF(144, 144));
}

TEST_F(FacePageTest, APickIsKeptAndReachesEveryPictureOfThePlayer) {
    // Any picture in this group is meant to show the player's face. This one starts without a
    // pixmap, so having one after the click proves that the pick reached it from outside the page.
    auto* mine = new PictureBox();
    mine->add_to_group(PlayerFace::MY_FACE_GROUP);
    tree.root()->add_child(mine);
    // Building the page dresses tiles too, so the count is compared with this starting value. The
    // pick should add two: the cap tile that loses the choice and the beanie tile that gains it.
    int dressed = page->tile_dressings();
    click_on(page->choice("on_head", "beanie"));
    EXPECT_EQ(PlayerFace::mine().on_head, "beanie");
    EXPECT_TRUE(logged("settings", "face, on_head: beanie"));
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(mine->pixmap().isNull());
    EXPECT_TRUE(chosen(page->choice("on_head", "beanie"), *neon()));
    EXPECT_FALSE(chosen(page->choice("on_head", "cap"), *neon()));
    // Only the two tiles that changed were dressed again.
    EXPECT_EQ(page->tile_dressings() - dressed, 2);
    // The same option again: kept and logged again.
    click_on(page->choice("on_head", "beanie"));
    EXPECT_EQ(changed, 2);
}

// Hair colour applies to a beard as well as to hair. Without either, the swatches are disabled and
// the tooltip gives the reason; either one brings back full opacity and the colour's own name.
TEST_F(FacePageTest, HairColoursWaitForHairOrABeard) {
    page->pick("hair", "none");
    StyledButton* blond = page->choice("hair_color", "blond");
    EXPECT_TRUE(blond->is_disabled());
    EXPECT_DOUBLE_EQ(blond->own_opacity(), 0.35);
    EXPECT_EQ(blond->toolTip().toStdString(), FacePanel::NO_HAIR);
    EXPECT_DOUBLE_EQ(page->row_label("hair_color")->own_opacity(), 0.45);
    page->pick("on_face", "beard");
    EXPECT_FALSE(blond->is_disabled());
    EXPECT_EQ(blond->toolTip().toStdString(), "Blond");
    EXPECT_DOUBLE_EQ(page->row_label("hair_color")->own_opacity(), 1.0);
}

TEST_F(FacePageTest, SurpriseNeverLeavesTheFaceAsItWas) {
    // The surprise is drawn at random, so one round could pass by luck. Forty rounds make a
    // repeated face likely to show up if repeats were possible, and each must be stored and
    // signalled once.
    for (int i = 0; i < 40; ++i) {
        FaceParts before = page->face();
        page->surprise();
        EXPECT_NE(page->face(), before);
        EXPECT_EQ(PlayerFace::mine(), page->face());
    }
    EXPECT_TRUE(logged("settings", "face: surprise"));
    EXPECT_EQ(changed, 40);
}

// Each part is checked by itself: tan is an option and stays, mohawk is not and gives way to the
// standard short hair. Picking a shirt afterwards must not bring the unknown name back.
TEST_F(FacePageTest, AStoredOptionThatNoLongerExistsShowsTheStandardOne) {
    ConfigRecord saved;
    saved.set("skin", "tan");
    saved.set("hair", "mohawk");
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::PLAYER_FACE, saved));
    page->refresh();
    EXPECT_EQ(page->face().skin, "tan");
    EXPECT_EQ(page->face().hair, "short");
    page->pick("shirt", "plum");
    FaceParts kept = PlayerFace::mine();
    EXPECT_EQ(kept.hair, "short");
    EXPECT_EQ(kept.shirt, "plum");
}

// ---- Look ----

TEST_F(PageTest, LookCardsStandThreeToALine) {
    struct Case {
        std::vector<std::string> keys;
        double width;
        int columns;
    };
    // An empty list of keys still gives cards, for the packaged looks. Two cards get the wide
    // pictures in two columns; four get the small ones in three, so the last card starts a second
    // line. The four keys repeat two looks because only their number matters here.
    for (const Case& c : {Case{{}, LookPanel::PICTURE_WIDTH, 2},
                          Case{{"neon_cafe", "classic", "neon_cafe", "classic"}, LookPanel::PICTURE_WIDTH_SMALL, 3}}) {
        auto* page = show(new LookPanel(neon(), c.keys));
        EXPECT_EQ(page->picture_width(), c.width);
        auto* grid = dynamic_cast<GridContainer*>(page->grid());
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->columns(), c.columns);
        Control* picture = page->cards()[0]->find_child("Picture", true);
        // Pictures are 16 to 9 with the height rounded to a whole number: a width of 472 would
        // give 265.5 and so 266.
        EXPECT_EQ(picture->size(), QSizeF(c.width, std::round(c.width * 9 / 16)));
        if (c.keys.size() == 4) {
            EXPECT_GT(page->cards()[3]->position().y(), page->cards()[0]->position().y());
        }
        page->parent_control()->remove_child(page);
        delete page;
    }
}

TEST_F(PageTest, LookCardsOfOneLineAreAsTallAsEachOtherWithTheirButtonsInLine) {
    for (const char* key : {"neon_cafe", "classic"})
        for (const testing::ScreenChoice& size : testing::LAYOUT_SIZES) {
            SCOPED_TRACE(std::string(key) + " " + size.choice);
            VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, size.choice);
            window.resize(size.window);
            // Lets the resize reach the window before the page is built and measured.
            QApplication::processEvents();
            auto* page = show(new LookPanel(TableSkin::load_look(key)));
            std::vector<StyledPanel*> cards = page->cards();
            ASSERT_EQ(cards.size(), 2u);
            QRectF first = cards[0]->mapRectToScene(cards[0]->rect());
            QRectF second = cards[1]->mapRectToScene(cards[1]->rect());
            EXPECT_NEAR(first.height(), second.height(), 0.5);
            // The look in use and the other look have different words on their buttons, which
            // could make one taller or push it down. So the buttons are compared as well as the
            // cards.
            StyledButton* in_use = page->pick_button(key);
            StyledButton* other = page->pick_button(std::string(key) == "classic" ? "neon_cafe" : "classic");
            QRectF a = in_use->mapRectToScene(in_use->rect()), b = other->mapRectToScene(other->rect());
            EXPECT_NEAR(a.top(), b.top(), 0.5) << "\"" << in_use->Button::text() << "\" and \""
                                               << other->Button::text() << "\"";
            EXPECT_NEAR(a.height(), b.height(), 0.5);
            EXPECT_TRUE(testing::layout_clean(window));
            page->parent_control()->remove_child(page);
            delete page;
        }
}

TEST_F(PageTest, TheLookInUseGoesBackAndAnotherIsAskedFor) {
    auto* page = show(new LookPanel(neon()));
    int back = 0;
    std::shared_ptr<const TableSkin> asked;
    QObject::connect(page, &SettingsPage::back_pressed, [&] { ++back; });
    QObject::connect(page, &LookPanel::picked, [&](auto look) { asked = look; });
    EXPECT_EQ(page->pick_button("neon_cafe")->Button::text(), LookPanel::IN_USE);
    EXPECT_EQ(page->pick_button("classic")->Button::text(), LookPanel::USE);
    // The last log lines are kept to show that pressing the look already in use acts as Back and
    // logs nothing.
    std::string before = log_tail(5);
    click_on(page->pick_button("neon_cafe"));
    EXPECT_EQ(back, 1);
    EXPECT_FALSE(asked);
    EXPECT_EQ(log_tail(5), before);
    click_on(page->pick_button("classic"));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->key(), "classic");
}

TEST_F(PageTest, EveryPackagedLookShowsItsPreviewOnItsCard) {
    auto* page = show(new LookPanel(neon()));
    QImage window_picture = window.capture();
    for (const std::string& key : TableSkin::looks()) {
        auto look = TableSkin::load_look(key);
        ASSERT_FALSE(look->preview.isNull()) << key << " has no preview packaged";
        EXPECT_EQ(look->preview.size(), QSize(472, 266)) << key;
        auto* picture = dynamic_cast<PictureBox*>(page->find_child(key, true)->find_child("Picture", true));
        ASSERT_TRUE(picture) << key;
        // Images in different pixel formats don't compare equal, so the card's picture is first
        // turned into the preview's format.
        EXPECT_EQ(picture->pixmap().toImage().convertToFormat(look->preview.format()), look->preview) << key;
        // Drawn on the card: the window shows the preview there, not the sketch. Compared in
        // blocks of 8 x 8 pixels, as the eye sees it, whatever the filter that shrank it.
        QRect at = window.mapFromScene(picture->mapToScene(QRectF(QPointF(), picture->size()))).boundingRect();
        QImage drawn = window_picture.copy(at);
        // Gives the mean difference per colour channel between the drawn card and an image scaled
        // to the same size. Pixel values are added up over a block before they are compared, so
        // small shifts inside it cancel out. A single block whose red is 12 off, with green and
        // blue equal, gives 12 / 3 = 4. Strips narrower than a block at the right and bottom edges
        // are left out.
        auto off_by = [&](const QImage& from) {
            QImage like = from.scaled(at.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            double sum = 0;
            int blocks = 0;
            for (int by = 0; by + 8 <= drawn.height(); by += 8)
                for (int bx = 0; bx + 8 <= drawn.width(); bx += 8, ++blocks)
                    for (int shift : {16, 8, 0}) {  // red, green, blue
                        int a = 0, b = 0;
                        for (int y = by; y < by + 8; ++y)
                            for (int x = bx; x < bx + 8; ++x) {
                                a += int(drawn.pixel(x, y) >> shift) & 0xff;
                                b += int(like.pixel(x, y) >> shift) & 0xff;
                            }
                        sum += std::abs(a - b) / 64.0;
                    }
            return sum / (3.0 * blocks);
        };
        double from_preview = off_by(look->preview), from_sketch = off_by(LookPanel::sketch(*look));
        EXPECT_LT(from_preview, 6) << key;
        // Being close to the preview isn't enough if the sketch looks much the same. At a distance
        // of 2 from the preview, the sketch has to be more than 8 away.
        EXPECT_LT(from_preview * 4, from_sketch) << key;
    }
}

TEST(LookPanelDrawing, ALookWithoutAPreviewShowsItsSketch) {
    // A copy, so that taking the preview away doesn't touch the loaded look.
    auto look = std::make_shared<TableSkin>(*TableSkin::load_look("classic"));
    look->preview = QImage();
    QImage shown = LookPanel::picture_of(*look);
    ASSERT_EQ(shown.size(), LookPanel::SKETCH);
    struct Spot {
        int x, y;
        QColor color;
    };
    // One point inside each painted part of the sketch. They depend on its exact layout: the
    // card's edge is hit at x 108 and its face at 115, so moving a part means moving its point.
    for (const Spot& s : {Spot{2, 2, look->room_color}, Spot{60, 100, look->felt_color}, Spot{108, 150, look->card_edge},
                          Spot{115, 150, look->card_face}, Spot{70, 50, look->card_back},
                          Spot{280, 125, look->main_button_color}, Spot{280, 139, look->second_button_color}})
        EXPECT_EQ(QColor(shown.pixel(s.x, s.y)).rgb(), s.color.rgb()) << s.x << "," << s.y;
}

// A period ends the sentence only before a space or at the end of the text, so the one inside
// Dr.Who is passed over. Text without a period comes back whole.
TEST(LookPanelDrawing, TheFirstSentenceEndsAtItsPeriod) {
    struct Case {
        std::string text, first;
    };
    for (const Case& c : {Case{"One. Two.", "One."}, Case{"No period here", "No period here"},
                          Case{"Ends at the end.", "Ends at the end."}, Case{"Dr.Who is here. Then", "Dr.Who is here."}})
        EXPECT_EQ(LookPanel::first_sentence(c.text), c.first);
}

// ---- About ----

class AboutPageTest : public PageTest {
protected:
    // Built by the tests themselves, not in SetUp, because the changelog and credits paths have to
    // be set before the panel reads them.
    AboutPanel* page = nullptr;
    void write_changelog(const std::string& text) {
        Changelog::path = dir + "/CHANGELOG.md";
        testing::write_bytes(Changelog::path, text);
    }
    void TearDown() override {
        // Both paths are static and outlive the fixture; left set, they would point the next test
        // at this test's files.
        Changelog::path.clear();
        AboutPanel::credits_path.clear();
        PageTest::TearDown();
    }
    // Gives null both when no child has the name and when the child isn't a text label, so callers
    // check before they use it.
    TextLabel* label_in(Control* c, const std::string& name) { return dynamic_cast<TextLabel*>(c->find_child(name, true)); }
};

TEST_F(AboutPageTest, VersionsFoldByMinorVersionNewestOpen) {
    write_changelog(
        "# Changelog\n\n"
        "## 1.4.2 · 2027-03-02\n\n### New\n\n- A [b]bracketed[/b] line & <more>\n\n"
        "## 1.4.1 · 2027-02-20\n\n### Changes that affect your games\n\n- Ties now replay\n\n"
        "## 1.3.0\n\n### Fixes\n\n- One fix\n- Two fixes\n");
    page = show(new AboutPanel(neon()));
    // Three versions make two folds, since 1.4.2 and 1.4.1 share a minor version. The newest fold
    // is titled with its full number and date, the older one with 1.3 alone.
    ASSERT_EQ(page->folds().size(), 2u);
    EXPECT_EQ(page->folds()[0]->name(), "Fold 1.4.2");
    EXPECT_EQ(page->folds()[0]->Button::text(), "▾ 1.4.2  ·  2027-03-02");
    EXPECT_EQ(page->folds()[1]->Button::text(), "▸ 1.3");
    EXPECT_TRUE(page->is_unfolded(0));
    EXPECT_FALSE(page->is_unfolded(1));
    // The open one holds both 1.4 builds, the part that changes games boxed first.
    Control* body = page->bodies()[0];
    ASSERT_TRUE(body->find_child("Affects", true));
    // The summary stands in for the body, so it shows on a folded version and hides on an open
    // one.
    EXPECT_FALSE(page->summaries()[0]->isVisibleTo(page));
    EXPECT_TRUE(page->summaries()[1]->isVisibleTo(page));
    EXPECT_EQ(page->summaries()[1]->text(), "2 fixes");
    // Lines from the file show exactly as written.
    bool found = false;
    for (Control* c : tree.all_controls())
        if (auto* l = dynamic_cast<TextLabel*>(c); l && l->text() == "A [b]bracketed[/b] line & <more>") found = true;
    EXPECT_TRUE(found);

    click_on(page->folds()[1]);
    EXPECT_TRUE(page->is_unfolded(1));
    EXPECT_EQ(page->folds()[1]->Button::text(), "▾ 1.3");
    // Everything is moved away from its starting state first, so the refresh has something to
    // undo.
    page->set_unfolded(0, false);
    // Each opening starts over: newest open, others folded, credits open.
    page->set_credits_unfolded(false);
    page->refresh();
    EXPECT_TRUE(page->is_unfolded(0));
    EXPECT_FALSE(page->is_unfolded(1));
    EXPECT_TRUE(page->credits_unfolded());
    EXPECT_EQ(page->credits_fold()->Button::text(), "▾ Credits and information");
}

TEST_F(AboutPageTest, AVersionWithOnlyNewThingsHasNoBoxAndEmptyPartsShowNothing) {
    write_changelog("## 2.0.0\n\n### New\n\n- A thing\n\n## 1.0.0\n\n### Fixes\n\n");
    page = show(new AboutPanel(neon()));
    ASSERT_EQ(page->folds().size(), 2u);
    EXPECT_EQ(page->bodies()[0]->find_child("Affects", true), nullptr);
    page->set_unfolded(1, true);
    // A heading without lines under it adds neither a body part nor words to the summary, yet the
    // version keeps its fold.
    EXPECT_TRUE(page->bodies()[1]->children().empty());
    EXPECT_EQ(page->summaries()[1]->text(), "");
}

// Neither file exists. The page is still built, with one message in place of the versions and
// another in place of the sound credits.
TEST_F(AboutPageTest, MissingFilesSaySo) {
    Changelog::path = dir + "/none.md";
    AboutPanel::credits_path = dir + "/none-credits.md";
    page = show(new AboutPanel(neon()));
    EXPECT_TRUE(page->folds().empty());
    TextLabel* missing = label_in(page, "Missing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->text(), AboutPanel::MISSING);
    TextLabel* sounds = label_in(page->credits_body(), "Sounds");
    ASSERT_TRUE(sounds);
    EXPECT_EQ(sounds->text(), AboutPanel::SOUNDS_MISSING);
}

TEST_F(AboutPageTest, SoundCreditsAreTheDashedLines) {
    AboutPanel::credits_path = dir + "/CREDITS.md";
    testing::write_bytes(AboutPanel::credits_path, "# Credits\n\nSome words.\n- One tool\n-not a credit\n  - indented\n- [Two] & <three>  \n");
    // A credit starts with a dash and a space in the first column. The line without the space and
    // the indented one are passed over, the spaces at the end are cut off, and brackets and signs
    // stay as written.
    EXPECT_EQ(AboutPanel::sound_credits(), (std::vector<std::string>{"One tool", "[Two] & <three>"}));
    // The packaged credits name every music track's maker.
    AboutPanel::credits_path.clear();
    EXPECT_FALSE(AboutPanel::sound_credits().empty());
}

TEST_F(AboutPageTest, LicencesShowInTheViewerAndBackReturnsToTheList) {
    page = show(new AboutPanel(neon()));
    int back = 0;
    QObject::connect(page, &SettingsPage::back_pressed, [&] { ++back; });
    // The credits stand at the end of the list: scroll down to them.
    page->list()->set_scroll_value(page->list()->most_scroll());
    click_on(page->licence_button("lexend"));
    EXPECT_TRUE(page->licence_open());
    EXPECT_TRUE(page->viewer()->isVisibleTo(page));
    EXPECT_FALSE(page->list()->isVisibleTo(page));
    EXPECT_NE(page->viewer_text().find("SIL OPEN FONT LICENSE"), std::string::npos);
    EXPECT_TRUE(logged("screen", "Settings: About: Lexend licence"));
    // Back undoes one step at a time: the first press closes the licence and emits nothing, and
    // the second, on the list, emits back_pressed.
    click_on(page->back_button());
    EXPECT_FALSE(page->licence_open());
    EXPECT_TRUE(page->list()->isVisibleTo(page));
    EXPECT_EQ(back, 0);
    click_on(page->back_button());
    EXPECT_EQ(back, 1);
}

TEST(AboutTexts, TheEngineRowAndLicenceNameQtWithItsPartsAndTexts) {
    std::string row = AboutPanel::engine_row();
    // Searching backwards from position 0 can match only at the very start, so this checks what
    // the row begins with.
    EXPECT_EQ(row.rfind("Qt 6.", 0), 0u) << row;
    EXPECT_NE(row.find("(https://www.qt.io)"), std::string::npos);
    EXPECT_NE(row.find("© The Qt Company Ltd."), std::string::npos) << row;
    EXPECT_NE(row.find("LGPL 3"), std::string::npos);
    std::string text = AboutPanel::licence_text(AboutPanel::ENGINE_KEY);
    EXPECT_NE(text.find("GNU LESSER GENERAL PUBLIC LICENSE"), std::string::npos);
    EXPECT_NE(text.find("Qt is built with these parts, each under its own licence:"), std::string::npos);
    EXPECT_NE(text.find("harfbuzz-ng: © Google, Inc."), std::string::npos);
    EXPECT_NE(text.find("———  BSD-3-clause  ———"), std::string::npos);
    for (const AboutPanel::Licence& l : AboutPanel::LICENCES())
        if (!l.file.empty()) {
            // The length tells a real licence text from the one-sentence message given when the
            // file can't be found.
            EXPECT_GT(AboutPanel::licence_text(l.key).size(), 1000u) << l.key;
        }
    // A font licence file that isn't there says so.
    std::string empty = testing::fresh_dir("no-data");
    setenv("VELLORAN_DATA_DIR", empty.c_str(), 1);
    EXPECT_EQ(AboutPanel::licence_text("lexend"), "The licence file isn't here. It comes with Velloran as Lexend-OFL.txt.");
    unsetenv("VELLORAN_DATA_DIR");
}

}  // namespace
}  // namespace velloran
