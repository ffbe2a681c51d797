/*
 * Drives a talking mascot widget in a real window and checks what it says, how its bubble is laid
 * out, how it is hushed and what it keeps on disk. The window tests share a fixture that points
 * the widget's memory at a fresh directory, starts the sound player and adds one mascot; they make
 * him speak, move time by hand, then read back bubble, pose, voice and saved settings. Two clocks
 * are involved, the tree's and the sound player's, and run() moves them together. The memory tests
 * near the end need separate processes, so they start this same test program again on a normally
 * disabled test and hand it the path and topics through environment variables.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/config_file.h"
#include "base/play_only.h"
#include "common/test_env.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"
#include "kit/services/screen_size.h"
#include "kit/services/sound.h"
#include "kit/look/table_skin.h"
#include "kit/services/touch.h"
#include "platform/audio/audio_engine.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/test_input.h"
#include "engine/kind_info.h"
#include "engine/ruleset.h"
#include "records/utf8.h"
#include "screens/mascot/vad.h"

namespace velloran {
namespace {

using Poses = std::vector<std::string>;

// Loads from disk on each call, so a check sees what a widget has written rather than the widget's
// own copy. The load status is not looked at here; callers pick the as_flag() default opposite to
// the value they expect, so that a missing key fails the check.
ConfigFile memory() {
    ConfigFile f;
    f.load(Vad::memory_file());
    return f;
}

// Labels come in the order of bubble_buttons(), which the tests compare exactly. The qualified
// call asks for Button's own text() even if StyledButton has a member of the same name.
std::vector<std::string> labels(const Vad& vad) {
    std::vector<std::string> out;
    for (auto* b : vad.bubble_buttons()) out.push_back(b->Button::text());
    return out;
}

// A host screen in a shown window, with one mascot over it.
class VadTest : public velloran::testing::WindowTest {
protected:
    Control* host = nullptr;
    Vad* vad = nullptr;
    AudioEngine engine;
    // Time as the sound player sees it, in seconds. It is separate from the tree's clock: adding
    // to it directly moves the sounds on without moving poses, fades or the hush wait.
    double now = 100;

    // The memory path must be set before add_vad(), because a mascot reads the file when he joins
    // the tree. The fresh directory keeps one test's hush or told topics from reaching the next.
    // Sound must be running and on the test's clock before he first speaks.
    void SetUp() override {
        WindowTest::SetUp();
        Vad::memory_path = velloran::testing::fresh_dir("vad") + "/vad.cfg";
        Motion::enabled = true;
        Sound::start(engine);
        Sound::clock_for_checks = [this] { return now; };
        host = add_host();
        vad = add_vad(host);
    }
    // The clock function captures this fixture, so it has to be dropped before the fixture goes
    // away. The memory path is static and would otherwise carry over into tests that don't use
    // this fixture.
    void TearDown() override {
        Sound::shut_down();
        Sound::clock_for_checks = nullptr;
        Vad::memory_path.clear();
    }
    // A host fills its whole parent, and later hosts lie over earlier ones, so it ignores the
    // pointer; otherwise a click meant for a mascot below could end on an empty host. Without an
    // argument it goes under the tree's root.
    Control* add_host(Control* under = nullptr) {
        auto* h = new Control();
        h->set_pointer_filter(PointerFilter::IGNORE);
        (under ? under : tree.root())->add_child(h);
        h->set_full_rect(true);
        return h;
    }
    // The skin is given before he joins the tree, so he is first built in the right look and no
    // look change takes place. The look change test relies on this for its reference mascot.
    Vad* add_vad(Control* into, const std::string& look = "neon_cafe") {
        auto* v = new Vad();
        v->set_skin(TableSkin::load_look(look));
        into->add_child(v);
        return v;
    }
    // The sound clock moves after the tree's, so a voice started by something inside run_for() is
    // still stamped with the time at the start of the run.
    void run(double seconds) {
        tree.clock().run_for(seconds);
        now += seconds;
    }
    // A press and release on the middle of a control, through the window,
    // once the bubble has popped in.
    void press(Control* c) {
        // This wait counts towards the time a test measures: both clocks are 0.4 seconds further
        // on when the click lands. The point goes from the control's own coordinates through the
        // scene to the window, so scaled controls are hit in their middle too. The step afterwards
        // lets the tree act on the click.
        run(0.4);
        QPointF at = window.mapFromScene(c->mapToScene(c->rect().center()));
        velloran::testing::click(window, at);
        tree.clock().step();
    }
    // Searches the buttons of the page now showing, so ask again after a page turn or a new speech
    // instead of keeping the pointer. Null when no button has the label.
    StyledButton* button(const std::string& label) {
        for (auto* b : vad->bubble_buttons())
            if (b->Button::text() == label) return b;
        return nullptr;
    }
    // Empty means this voice has not been played since the last Sound::start(), which is why
    // several tests call that again before checking for silence.
    std::string voiced(const std::string& name) { return Sound::object()->last_take(name); }
};

TEST_F(VadTest, SpeaksWithChoicesThatQuietHimBeforeTheyAct) {
    // A start value that is neither empty nor a real line tells "the action never ran" apart from
    // "the bubble was already empty when it ran".
    std::string bubble_at_action = "unset";
    int sure = 0;
    vad->say(VadLines::MEETING, {{VadLines::MEETING_SURE,
                                  [&] {
                                      ++sure;
                                      bubble_at_action = vad->bubble_text();
                                  }},
                                 {VadLines::MEETING_NOT_NOW, [] {}}});
    // Both lines on one page, the emphasis shown without its asterisks.
    EXPECT_EQ(vad->bubble_text(), VadLines::MEETING[0].text + "\n\n" +
                                      "Will you teach me trick-taking games? I'll take notes.");
    // The caller gave two choices; the mascot adds Hush himself, after them.
    EXPECT_EQ(labels(*vad), (std::vector<std::string>{"Sure", "Not now", "Hush"}));
    EXPECT_TRUE(vad->is_dimming());
    EXPECT_TRUE(vad->is_talking());
    EXPECT_EQ(vad->pose(), "talking");
    run(1.2);
    EXPECT_EQ(vad->pose(), "notes");
    press(button("Sure"));
    EXPECT_EQ(sure, 1);
    // The bubble is closed before the action runs. In the other order, an action that makes him
    // speak again would have its new words closed straight away.
    EXPECT_EQ(bubble_at_action, "");
    EXPECT_FALSE(vad->is_dimming());
    EXPECT_FALSE(vad->is_talking());
}

TEST_F(VadTest, TextIsShownAsWrittenWithOnlyTheStarsReadAndClicksTappedForTouch) {
    // Three things that must come through untouched are mixed here: HTML tags and entities,
    // square-bracket tags, and a lone star with spaces around it. Just the pair hugging "gold" is
    // read as emphasis and removed.
    vad->mention(VadLine{"<b>Bold</b> & [b]not bold[/b] *gold* 5 * 3 &amp;", "talking"});
    EXPECT_EQ(vad->bubble_text(), "<b>Bold</b> & [b]not bold[/b] gold 5 * 3 &amp;");
    auto* text = dynamic_cast<RichText*>(vad->bubble()->find_child("Text"));
    ASSERT_NE(text, nullptr);
    // Only the starred word is coloured.
    EXPECT_EQ(text->bbcode().count("[color="), 1);
    EXPECT_TRUE(text->bbcode().contains("[color=#f0c040]gold[/color]"));

    // The wording is settled when the line is spoken, so touch can be switched off again before
    // the check. The setting is global and must not stay on for later tests.
    Touch::set_by_touch(true);
    vad->mention(VadLines::REPORT_OFFER);
    Touch::set_by_touch(false);
    EXPECT_EQ(vad->bubble_text(), "Too many numbers? Tap me for the short version.");
}

TEST_F(VadTest, PosesPlayInTurnAndANewPageCancelsTheRest) {
    // The checks fall at 0, 1.0, 1.2 and 2.3 seconds. The first pose must therefore last longer
    // than 1.0 but no longer than 1.2 seconds, and the third must be in place by 2.3.
    vad->mention(VadLine{"Hmm.", Poses{"thinking", "notes", "wink"}});
    EXPECT_EQ(vad->pose(), "thinking");
    run(1.0);
    EXPECT_EQ(vad->pose(), "thinking");
    run(0.2);
    EXPECT_EQ(vad->pose(), "notes");
    run(1.1);
    EXPECT_EQ(vad->pose(), "wink");
    // A line without poses keeps the one he has.
    vad->mention(VadLine{"Still winking.", Poses{}});
    EXPECT_EQ(vad->pose(), "wink");
    // The poses they run at real speed, whatever the motion speed.
    double was = Motion::speed;
    Motion::speed = 0.45;
    vad->mention(VadLine{"One.", Poses{"excited", "skeptical"}});
    vad->mention(VadLine{"Two.", Poses{"heroic"}});
    // Long enough for "skeptical" to have arrived, a little over a second after "One." was said.
    // Seeing "heroic" at the end shows that the second line dropped the poses still waiting from
    // the first.
    run(2.5);
    Motion::speed = was;
    EXPECT_EQ(vad->pose(), "heroic");
}

// The limit lies between 70 and 71 characters. The last case is long enough for the long voice,
// but a voice set in voice_once takes its place and is used up by that one page.
TEST_F(VadTest, TheVoiceFollowsThePageLength) {
    struct Case {
        size_t length;
        std::string voice_once;
        const char* voice;
    } cases[] = {
        {70, "", Vad::VOICE_TALK},
        {71, "", Vad::VOICE_LONG},
        {140, Vad::VOICE_HELLO, Vad::VOICE_HELLO},
    };
    for (const auto& c : cases) {
        Sound::start(engine);  // forgets what was played
        vad->voice_once = c.voice_once;
        // Characters, not bytes: the "é" counts once.
        std::string text = "é" + std::string(c.length - 1, 'a');
        vad->mention(VadLine{text, "talking"});
        now += 1;
        // One voice of the three must have played and the other two must not. Making a string of v
        // compares the names by content rather than by pointer.
        for (const char* v : {Vad::VOICE_TALK, Vad::VOICE_LONG, Vad::VOICE_HELLO})
            EXPECT_EQ(voiced(v).empty(), std::string(v) != c.voice) << c.length << " " << v;
        EXPECT_EQ(vad->voice_once, "");
    }
}

TEST_F(VadTest, ALongSpeechIsPagedWithTheChoicesOnTheLastPage) {
    vad->top_limit = 560;  // the bubble may barely rise
    int picked = 0;
    VadLine first{"A first line of forty characters, more..", "thinking"};
    VadLine second{"And a second one, just as long as that!!", "excited"};
    // Both lines have 40 characters. Alone each is under the 70-character limit and gets the short
    // voice; together they come to at least 80 and get the long one. Changing either text changes
    // what the voice checks below prove.
    ASSERT_EQ(utf8_length(first.text), 40u);
    vad->say({first, second}, {{"Pick", [&] { ++picked; }}});
    EXPECT_EQ(vad->bubble_text(), first.text);
    EXPECT_TRUE(vad->has_next_page());
    // "Pick" is held back until the last page, so a choice can't be made before the whole speech
    // has been shown.
    EXPECT_EQ(labels(*vad), (std::vector<std::string>{Vad::NEXT, "Hush"}));
    // One voice for the speech, chosen by both lines together.
    EXPECT_NE(voiced(Vad::VOICE_LONG), "");
    EXPECT_EQ(voiced(Vad::VOICE_TALK), "");
    now += 1;
    press(button(Vad::NEXT));
    EXPECT_EQ(vad->bubble_text(), second.text);
    EXPECT_FALSE(vad->has_next_page());
    EXPECT_EQ(vad->pose(), "excited");
    // Turning the page picks a voice again, this time for the 40 characters of that page alone.
    EXPECT_NE(voiced(Vad::VOICE_TALK), "");
    EXPECT_EQ(labels(*vad), (std::vector<std::string>{"Pick", "Hush"}));
    press(button("Pick"));
    EXPECT_EQ(picked, 1);

    // With room enough the same speech is one page.
    vad->top_limit = 0;
    vad->say({first, second});
    EXPECT_FALSE(vad->has_next_page());
    EXPECT_EQ(vad->bubble_text(), first.text + "\n\n" + second.text);
}

TEST_F(VadTest, SilenceAndEmptyLines) {
    vad->mention(VadLines::START_PAGE);
    // A speech made up of empty lines counts as silence: it closes the bubble already showing
    // instead of leaving the old words up or opening an empty one.
    vad->say(std::vector<VadLine>{VadLine{}, VadLine{}});
    EXPECT_EQ(vad->bubble_text(), "");
    EXPECT_FALSE(vad->is_dimming());
    vad->mention(VadLines::START_PAGE);
    vad->quiet("wink");
    EXPECT_EQ(vad->bubble_text(), "");
    EXPECT_EQ(vad->pose(), "wink");
}

TEST_F(VadTest, TheSpotlightKeepsItsControlsBrightAndAMentionEndsIt) {
    auto* lit = new ColorBox(Qt::white);
    host->add_child(lit);
    lit->set_position({100, 100});
    lit->set_size({80, 60});
    auto* other = new ColorBox(Qt::white);
    host->add_child(other);
    other->set_position({300, 100});
    other->set_size({80, 60});
    // Both boxes joined the host after the mascot and so lie above him. Unless he is raised, his
    // dimming layer would be beneath them and neither would be darkened.
    vad->raise_to_top();
    int ended = 0;
    QObject::connect(vad, &Vad::dim_ended, [&] { ++ended; });
    // The last argument lists the controls to keep bright; the null in it checks that an absent
    // control is passed over. The false before it leaves the hush rule in force.
    vad->say(VadLines::START_PAGE, {}, false, {lit, nullptr});
    run(0.5);  // the dimming layer has faded in
    // The scene is drawn at one pixel per unit, so pixel positions are scene positions. The two
    // points read below are the centres of the boxes: 100 + 40 and 100 + 30 for the lit one, 300 +
    // 40 and 100 + 30 for the other.
    QImage shot(1280, 720, QImage::Format_ARGB32);
    shot.fill(Qt::black);
    {
        QPainter p(&shot);
        tree.scene()->render(&p, QRectF(0, 0, 1280, 720), QRectF(0, 0, 1280, 720));
    }
    EXPECT_EQ(QColor(shot.pixel(140, 130)), QColor(Qt::white));
    // White at 40 % is 255 * 0.4 = 102, so 120 leaves some room for rounding while an undimmed box
    // at 255 fails clearly.
    EXPECT_LT(QColor(shot.pixel(340, 130)).red(), 120);  // dimmed to 40 %
    EXPECT_TRUE(vad->lights(lit->mapToScene(QPointF(10, 10))));
    EXPECT_FALSE(vad->lights(other->mapToScene(QPointF(10, 10))));

    vad->mention(VadLines::REPORT_DONE);
    EXPECT_FALSE(vad->is_dimming());
    // The signal must come once for the dimming that ended, although he goes on talking with the
    // new line.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(vad->lights(lit->mapToScene(QPointF(10, 10))));
    EXPECT_TRUE(vad->is_talking());
}

TEST_F(VadTest, AHushSpeaksThenClosesAfterTheWaitAndShrinks) {
    // How long the words stay depends on the line spoken. Each wait is tested from both sides: the
    // bubble is still there 0.1 seconds before it is up and gone 0.1 seconds after.
    struct Case {
        VadLine line;
        double wait;
    } cases[] = {{VadLines::HUSH, 2.0}, {VadLines::NOT_NOW, 6.05}};
    for (const auto& c : cases) {
        vad->unhush();
        // After the first case he is still small. Half a second lets him grow back, so that the
        // full-size check during the next wait begins from a settled state.
        run(0.5);
        // Waking him may have played a voice; starting the sound player again clears that, so the
        // voice checks below see the hush alone.
        Sound::start(engine);
        vad->hush(c.line);
        EXPECT_EQ(vad->bubble_text(), c.line.text);
        EXPECT_TRUE(vad->hushed());
        EXPECT_TRUE(memory().get_value("vad", "hushed").as_flag(false));
        EXPECT_EQ(labels(*vad), std::vector<std::string>{});  // no Hush button any more
        EXPECT_NE(voiced(Vad::VOICE_HUSH), "");
        EXPECT_EQ(voiced(Vad::VOICE_TALK), "");
        run(c.wait - 0.1);
        EXPECT_EQ(vad->bubble_text(), c.line.text) << c.wait;
        // He keeps his full size while the hush words are up and shrinks once the bubble has
        // closed.
        EXPECT_DOUBLE_EQ(vad->sprite()->scale2().x(), 1.0);
        run(0.2);
        EXPECT_EQ(vad->bubble_text(), "") << c.wait;
        run(0.5);
        EXPECT_DOUBLE_EQ(vad->sprite()->scale2().x(), Vad::HUSHED_SCALE);
        EXPECT_NEAR(vad->sprite()->own_opacity(), 0.75, 1e-9);
    }
    // Hushed, he says nothing unless told to.
    vad->say(VadLines::START_PAGE);
    vad->mention(VadLines::START_PAGE);
    EXPECT_EQ(vad->bubble_text(), "");
    EXPECT_FALSE(vad->is_dimming());
    // The third argument lets a speech through in spite of the hush; the same line was refused
    // just above without it.
    vad->say(VadLines::START_PAGE, {}, true);
    EXPECT_EQ(vad->bubble_text(), VadLines::START_PAGE.text);
}

TEST_F(VadTest, AClickWithinTheHushWaitBringsHimBackAtFullSize) {
    int clicks = 0;
    QObject::connect(vad, &Vad::clicked, [&] { ++clicks; });
    press(vad->sprite());
    EXPECT_EQ(clicks, 1);  // awake: the host answers

    vad->hush();
    // One second here and the 0.4 inside press() put the click at 1.4 seconds, within the 2.0 the
    // plain hush waits. The extra second added below goes to the sound clock alone and uses up
    // none of that wait.
    run(1.0);
    now += 1;
    press(vad->sprite());
    // A click on a hushed mascot wakes him and is not passed on, so the host doesn't answer on top
    // of his own words.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(vad->hushed());
    // The default is true so that a missing key fails: waking him has to write an explicit false.
    EXPECT_FALSE(memory().get_value("vad", "hushed").as_flag(true));
    EXPECT_EQ(vad->bubble_text(), "¿Sí?");
    EXPECT_NE(voiced(Vad::VOICE_UNHUSH), "");
    run(3.0);  // past the hush's wait: its close does nothing now
    EXPECT_EQ(vad->bubble_text(), "¿Sí?");
    EXPECT_DOUBLE_EQ(vad->sprite()->scale2().x(), 1.0);
    EXPECT_EQ(labels(*vad), (std::vector<std::string>{"Hush"}));
    press(vad->hush_button());
    EXPECT_TRUE(vad->hushed());
}

TEST_F(VadTest, DescriptionsGoToTheNoteBoxWhileHushedAndAreIgnoredWhileDimmed) {
    vad->say(VadLines::START_PAGE);
    vad->show_note("Follow suit: play the suit that was led.");
    EXPECT_EQ(vad->bubble_text(), VadLines::START_PAGE.text);
    EXPECT_EQ(vad->note_text(), "");

    vad->quiet();
    Sound::start(engine);
    vad->show_note("Follow suit.");
    EXPECT_EQ(vad->bubble_text(), "Follow suit.");
    EXPECT_TRUE(vad->holds_note());
    // A description fills the bubble and sets the pose but does not count as talking, and no voice
    // is played for it.
    EXPECT_FALSE(vad->is_talking());
    EXPECT_EQ(vad->pose(), "talking");
    EXPECT_EQ(voiced(Vad::VOICE_TALK), "");  // shown silently
    vad->hide_note();
    EXPECT_EQ(vad->bubble_text(), "");

    // set_hushed() changes the state without any parting words, so there is no hush bubble or wait
    // to get in the way of the note. Hushed, he leaves both bubble and pose alone and the text
    // goes to the separate note box.
    vad->set_hushed(true);
    vad->quiet("skeptical");
    vad->show_note("Trump beats everything.");
    EXPECT_EQ(vad->note_text(), "Trump beats everything.");
    EXPECT_EQ(vad->bubble_text(), "");
    EXPECT_EQ(vad->pose(), "skeptical");
    EXPECT_EQ(voiced(Vad::VOICE_TALK), "");
    vad->hide_note();
    EXPECT_EQ(vad->note_text(), "");
}

TEST_F(VadTest, HushEverywhereReachesEveryMascotAtOnce) {
    // This one stands in a layer of its own instead of under the root, so hush_everywhere() has to
    // search the layers as well to reach him.
    Vad* second = add_vad(add_host(tree.layer(90)), "classic");
    Vad* third = add_vad(add_host());
    for (Vad* v : {vad, second, third}) v->mention(VadLines::HELLOS[0]);
    Vad::hush_everywhere(true, &tree);
    for (Vad* v : {vad, second, third}) {
        EXPECT_TRUE(v->hushed());
        EXPECT_EQ(v->bubble_text(), "");
    }
    EXPECT_TRUE(Vad::remembers_hushed());
    // One made later remembers it.
    Vad* later = add_vad(add_host());
    EXPECT_TRUE(later->hushed());
    Vad::hush_everywhere(false, &tree);
    for (Vad* v : {vad, second, third, later}) EXPECT_FALSE(v->hushed());
    EXPECT_FALSE(Vad::remembers_hushed());
    // A hush through one bubble changes that widget and the file only.
    vad->hush();
    EXPECT_TRUE(Vad::remembers_hushed());
    EXPECT_FALSE(second->hushed());
}

TEST_F(VadTest, TheMemoryMergesBetweenWidgetsAndLastsARestart) {
    Vad* other = add_vad(add_host());  // loaded before either change
    vad->mark_told("deck_block");
    // This widget loaded the file before "deck_block" was added. Writing its own copy as it stands
    // would lose that topic, so it has to take in what is on disk before it saves.
    other->mark_met();
    other->mark_told("follow_block");
    ConfigFile f = memory();
    EXPECT_TRUE(f.get_value("vad", "met").as_flag(false));
    ConfigList told = f.get_value("vad", "told").as_list();
    // The file's topics join the widget's in the file's order.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].as_text(), "deck_block");
    EXPECT_EQ(told[1].as_text(), "follow_block");
    EXPECT_TRUE(other->has_told("deck_block"));
    // An old topic changes nothing.
    vad->mark_told("deck_block");
    // A topic already known must not be added a second time, or the list would grow with every
    // repeated tip.
    EXPECT_EQ(memory().get_value("vad", "told").as_list().size(), 2u);

    // A restart: a new tree, a new window, a new widget.
    SceneTree again;
    GameWindow shown(&again);
    shown.resize(1280, 720);
    shown.show();
    auto* h = new Control();
    again.root()->add_child(h);
    h->set_full_rect(true);
    auto* fresh = new Vad();
    h->add_child(fresh);
    EXPECT_TRUE(fresh->met());
    EXPECT_FALSE(fresh->hushed());
    EXPECT_TRUE(fresh->has_told("deck_block"));
    EXPECT_TRUE(fresh->has_told("follow_block"));
    EXPECT_FALSE(fresh->has_told("trump_block"));
}

TEST_F(VadTest, ADamagedMemoryGivesDefaultsAndIsWrittenAfresh) {
    // A section header that is never closed, a value that is no flag and control bytes. Loading
    // must fall back to the defaults without failing the widget's start.
    velloran::testing::write_bytes(Vad::memory_file(), "[vad\nmet=yes please\n\x01\x02");
    Vad* v = add_vad(add_host());
    EXPECT_FALSE(v->met());
    EXPECT_FALSE(v->hushed());
    EXPECT_TRUE(v->told().empty());
    v->mark_told("deck_block");
    ConfigFile f;
    ASSERT_EQ(f.load(Vad::memory_file()).status, ConfigFile::LoadStatus::OK);
    // With true as the default, getting false shows that the key was really written: the fresh
    // file holds the flags as well as the new topic.
    EXPECT_FALSE(f.get_value("vad", "met").as_flag(true));
    EXPECT_EQ(f.get_value("vad", "told").as_list().size(), 1u);
    // Keys of another kind read as their defaults.
    velloran::testing::write_bytes(Vad::memory_file(), "[vad]\nmet=\"yes\"\nhushed=1\ntold=\"deck_block\"\n");
    Vad* odd = add_vad(add_host());
    EXPECT_FALSE(odd->met());
    EXPECT_FALSE(odd->hushed());
    EXPECT_TRUE(odd->told().empty());
}

TEST_F(VadTest, ClickLinesNeverRepeatAndTheEditorAddsItsTips) {
    std::set<std::string> tips;
    for (const auto& l : VadLines::EDITOR_CLICKS) tips.insert(l.text);
    // Fixed seeds make a failure repeatable, and three of them make it less likely that the checks
    // pass by a lucky order.
    for (uint64_t seed : {1u, 2u, 3u}) {
        vad->seed_for_checks(seed);
        std::string last;
        bool gave_tip = false;
        for (int i = 0; i < 300; ++i) {
            // Passing true asks for the editor's lines, where the tips are mixed in; with false no
            // tip may turn up. The text is compared with the previous draw, so the same line may
            // come back later but not twice running.
            VadLine l = vad->click_line(true);
            EXPECT_NE(l.text, last);
            gave_tip = gave_tip || tips.count(l.text);
            last = l.text;
        }
        EXPECT_TRUE(gave_tip);
        for (int i = 0; i < 100; ++i) EXPECT_EQ(tips.count(vad->click_line(false).text), 0u);
    }
    PlayOnly::Flags web;
    web.on = true;
    web.in_a_browser = true;
    // A named object that lives to the end of the test, so the draws below are made under the
    // browser flags. There the tips stay out even when the editor's lines are asked for.
    PlayOnly::ForChecks browser(web);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(tips.count(vad->click_line(true).text), 0u);
}

TEST_F(VadTest, HeStandsInTheCornerWithTheBubbleOverHisHead) {
    struct Case {
        double scale;
        QPointF corner;
        double bubble;
    } cases[] = {{1.0, {24, 4}, 372}, {0.6, {16, 149}, 320}};
    for (const auto& c : cases) {
        // Scale, corner and bubble width are set before he joins the tree, the way the layout test
        // further down sets up its hosts.
        Vad* v = new Vad();
        v->size_scale = c.scale;
        v->corner = c.corner;
        v->bubble_width = c.bubble;
        add_host()->add_child(v);
        v->mention(VadLines::REPORT_RUNNING);
        QRectF body = v->body_rect();
        // The corner is the gap to the right and bottom edges of the 1280 by 720 window. In the
        // second case the body ends at 1280 - 16 = 1264 and 720 - 149 = 571, and is 230 * 0.6 =
        // 138 wide.
        EXPECT_DOUBLE_EQ(body.right(), 1280 - c.corner.x());
        EXPECT_DOUBLE_EQ(body.bottom(), 720 - c.corner.y());
        EXPECT_DOUBLE_EQ(body.width(), 230 * c.scale);
        QRectF shown = v->sprite()->mapRectToItem(v, v->sprite()->rect());
        // He scales about a point at his feet, three quarters across.
        EXPECT_NEAR(shown.top(), body.top(), 1e-6);
        EXPECT_NEAR(shown.bottom(), body.bottom(), 1e-6);
        // The point he scales about is a quarter of the unscaled width, 57.5, in from the corner,
        // whatever the scale. In the second case that is 1264 - 57.5 = 1206.5.
        EXPECT_NEAR(shown.left() + 0.75 * shown.width(), 1280 - c.corner.x() - 230 * 0.25, 1e-6);
        QRectF bubble = v->bubble()->rect_in_parent();
        EXPECT_DOUBLE_EQ(bubble.right(), 1280 - c.corner.x());
        // The bubble reaches a little below the top of his body, by 16 at full size and 9.6 at
        // 0.6, so the overlap shrinks along with him.
        EXPECT_DOUBLE_EQ(bubble.bottom(), body.top() + 16 * c.scale);
        EXPECT_DOUBLE_EQ(bubble.width(), c.bubble);
        EXPECT_TRUE(v->covers(v->mapToScene(bubble.center())));
        EXPECT_TRUE(v->covers(v->mapToScene(body.center())));
        EXPECT_FALSE(v->covers(QPointF(10, 10)));
        // A strip 100 wide laid across his left edge overlaps him by half its width and hides him.
        // An empty rectangle means nothing needs clearing and brings him back.
        v->keep_clear_of(QRectF(body.left() - 50, 0, 100, 720));
        EXPECT_FALSE(v->sprite()->isVisible());
        v->keep_clear_of(QRectF());
        EXPECT_TRUE(v->sprite()->isVisible());
    }
}

TEST_F(VadTest, OnTheBiggerLayoutHushIsAGreyButtonWithRoomForAFinger) {
    vad->mention(VadLines::REPORT_OFFER, {{"Okay", [] {}}});
    StyledButton* hush = vad->hush_button();
    EXPECT_TRUE(hush->room().isEmpty());
    // On the normal layout a quiet word: no box behind it, the text dimmed.
    EXPECT_EQ(hush->style(StyledButton::State::NORMAL).kind(), StyleBox::Kind::FLAT);
    EXPECT_EQ(hush->style(StyledButton::State::NORMAL).fill.alpha(), 0);
    QColor word = TableSkin::load_look("neon_cafe")->panel_text_color;
    EXPECT_NEAR(hush->text_color(CapitalButton::NORMAL).alphaF(), 0.6, 0.01);
    EXPECT_EQ(hush->text_color(CapitalButton::HOVER), word);
    // The smaller fit switches to the bigger layout. The resize has to be processed before he
    // speaks again, since the test needs a bubble built for that layout, and its Hush button must
    // be fetched anew.
    window.set_fit(QSize(960, 560), std::nullopt);
    QApplication::processEvents();
    ASSERT_TRUE(ScreenSize::is_bigger(tree.visible_area()));
    vad->mention(VadLines::REPORT_OFFER, {{"Okay", [] {}}});
    hush = vad->hush_button();
    EXPECT_EQ(hush->meta(TableSkin::DRESSED_IN).value<QColor>(), Vad::HUSH_GREY);
    QRectF bubble = vad->bubble()->rect();
    QRectF room = hush->mapRectToItem(vad->bubble(), hush->room());
    // The room that takes the press reaches right into the bubble's lower right corner, beyond the
    // button that is drawn.
    EXPECT_NEAR(room.right(), bubble.right(), 1e-6);
    EXPECT_NEAR(room.bottom(), bubble.bottom(), 1e-6);
    EXPECT_GE(room.width(), Vad::HUSH_ROOM.width() - 1e-6);
    // A bubble can be lower than the wanted room, so the height asked for is capped at the
    // bubble's own.
    EXPECT_GE(room.height(), std::min(Vad::HUSH_ROOM.height(), bubble.height()) - 1e-6);
    // A press in the corner beside the button hushes him.
    run(0.4);
    QPointF corner = vad->bubble()->mapToScene(bubble.bottomRight() - QPointF(3, 3));
    velloran::testing::click(window, window.mapFromScene(corner));
    EXPECT_TRUE(vad->hushed());
}

// After a look change he is dressed by the new look as if he had been made in
// it: his glow follows the new look, and his bubble and Hush button stand as
// a mascot of that look would have them, on both layouts.
TEST_F(VadTest, ALookChangeDressesHimAsIfMadeInTheNewLook) {
    struct Case {
        const char* from;
        const char* to;
        bool bigger;
    };
    for (const Case& c : {Case{"neon_cafe", "classic", false}, Case{"classic", "neon_cafe", false},
                          Case{"neon_cafe", "classic", true}, Case{"classic", "neon_cafe", true}}) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to + (c.bigger ? ", bigger" : ""));
        window.set_fit(c.bigger ? QSize(960, 560) : QSize(1280, 720), std::nullopt);
        QApplication::processEvents();
        // Two mascots stand in hosts of the same size: one begins in the old look and is changed,
        // the other is made in the new look and serves as the measure.
        Vad* changed = add_vad(add_host(), c.from);
        Vad* made = add_vad(add_host(), c.to);
        for (Vad* v : {changed, made}) v->mention(VadLines::REPORT_OFFER, {{"Okay", [] {}}});
        run(0.5);
        // Confirms the starting state, so that the glow check after the change can't pass merely
        // because the glow was wrong from the outset.
        ASSERT_EQ(changed->glows(), TableSkin::load_look(c.from)->card_glow > 0);
        changed->set_skin(TableSkin::load_look(c.to));
        run(0.5);
        EXPECT_EQ(changed->glows(), made->glows());
        EXPECT_EQ(changed->glows(), TableSkin::load_look(c.to)->card_glow > 0);
        EXPECT_EQ(changed->bubble()->rect_in_parent(), made->bubble()->rect_in_parent());
        // Redressing must not leave the bubble halfway through popping in: after half a second it
        // has to be at full size and fully opaque.
        EXPECT_EQ(changed->bubble()->scale2(), QPointF(1, 1));
        EXPECT_EQ(changed->bubble()->own_opacity(), 1.0);
        StyledButton* hush = changed->hush_button();
        EXPECT_EQ(hush->rect_in_parent(), made->hush_button()->rect_in_parent());
        EXPECT_TRUE(changed->bubble()->rect().contains(hush->rect_in_parent())) << "Hush stays inside the bubble";
        EXPECT_EQ(hush->style(StyledButton::State::NORMAL).kind(),
                  made->hush_button()->style(StyledButton::State::NORMAL).kind());
        for (Vad* v : {changed, made}) {
            // This name hides the fixture's host, so the mascot made in SetUp() stays. The pairs
            // are taken out of the tree before they are deleted, and none is left over for the
            // next case in the same window.
            Control* host = v->parent_control();
            host->remove_child(v);
            delete v;
            tree.root()->remove_child(host);
            delete host;
        }
    }
}

TEST_F(VadTest, SpeechGoesToThePlaytestLogButHushesAndNotesDoNot) {
    // The log is static. A log already running is stopped first, so that the new folder is in
    // place when this one starts.
    PlaytestLog::stop();
    PlaytestLog::folder = velloran::testing::fresh_dir("log");
    PlaytestLog::start(0);
    vad->say({VadLines::CANT_PLAY_YET, VadLine{"Setup needs a deal."}});
    vad->mention(VadLines::REPORT_DONE);
    vad->show_note("A quiet description.");
    vad->hush();
    vad->say(VadLines::START_PAGE);  // hushed: nothing
    // Goes past the hush wait, so the click that follows finds him hushed with his bubble closed,
    // and it wakes him.
    run(3);
    press(vad->sprite());             // the unhush answer
    std::string log = PlaytestLog::tail(50);
    PlaytestLog::stop();
    PlaytestLog::folder.clear();
    // The tag is looked for before the first line of the speech; the second line is looked for by
    // its words alone.
    EXPECT_NE(log.find("  [vad]    " + VadLines::CANT_PLAY_YET.text), std::string::npos) << log;
    EXPECT_NE(log.find("Setup needs a deal."), std::string::npos) << log;
    EXPECT_NE(log.find(VadLines::REPORT_DONE.text), std::string::npos) << log;
    // Four kinds of text stay out: a description, the hush line, a speech refused because he was
    // hushed, and his answer on waking.
    for (const std::string& quiet : {std::string("A quiet description."), VadLines::HUSH.text, VadLines::START_PAGE.text,
                                     VadLines::UNHUSH.text})
        EXPECT_EQ(log.find(quiet), std::string::npos) << quiet;
}

TEST_F(VadTest, TheSoundPlayerHearsHimTalking) {
    Sound::attach(tree);
    // True when at least one registered talker is speaking, which is how the test sees him through
    // the sound player instead of asking the widget.
    auto talking = [] {
        for (const Talker* t : Sound::talkers())
            if (t->is_talking()) return true;
        return false;
    };
    EXPECT_FALSE(talking());
    vad->mention(VadLines::HELLOS[2]);
    EXPECT_TRUE(talking());
    // Set aside, he counts as silent although quiet() has not been called yet.
    vad->set_aside(true);
    EXPECT_FALSE(talking());
    vad->set_aside(false);
    vad->quiet();
    EXPECT_FALSE(talking());
}

// Every line he says, with the buttons its host gives it, shows whole: the
// wrapped text ends above the row of buttons, every button (Hush too) lies in
// the bubble, and the bubble in the window. Each host's settings, both looks,
// both layouts, and a speech begun while the host screen was hidden (as the
// editor's start page speaks before the screen shows).
TEST_F(VadTest, EveryLineShowsWholeAboveItsButtonsInsideTheBubble) {
    // One speech and what goes with it. With hush set, the first line is spoken through hush(),
    // which offers no choices; otherwise all lines go to say() together. The constructor lets the
    // table leave out the last fields.
    struct Said {
        Said(std::string what, std::vector<VadLine> lines, std::vector<std::string> choices = {}, bool hush = false)
            : what(std::move(what)), lines(std::move(lines)), choices(std::move(choices)), hush(hush) {}
        std::string what;
        std::vector<VadLine> lines;
        std::vector<std::string> choices;
        bool hush = false;
    };
    std::vector<Said> said{
        {"meeting", VadLines::MEETING, {VadLines::MEETING_SURE, VadLines::MEETING_NOT_NOW}},
        {"not now", {VadLines::NOT_NOW}, {}, true},
        {"hush", {VadLines::HUSH}, {}, true},
        {"unhush", {VadLines::UNHUSH}},
        {"first hello", {VadLines::FIRST_HELLO}},
        {"first hello, play only", {VadLines::FIRST_HELLO_PLAY}},
        {"start page", {VadLines::START_PAGE}},
        {"end", VadLines::END},
        {"what's new", {VadLines::whats_new("1.12.0", 12, 11)}, {VadLines::WHATS_NEW_SHOW, VadLines::WHATS_NEW_LATER}},
        {"what's new, updated", {VadLines::whats_new("1.12.0-dev", 0, 0)},
         {VadLines::WHATS_NEW_SHOW, VadLines::WHATS_NEW_LATER}},
        {"learned", {VadLines::filled(VadLines::LEARNED, "Winning the trick")}},
        {"learned, editor", {VadLines::filled(VadLines::LEARNED_EDITOR, "Winning the trick")}},
        {"learned, editor, many", {VadLines::filled(VadLines::LEARNED_EDITOR_MANY, 12)}},
        {"can't play yet",
         {VadLines::CANT_PLAY_YET, VadLine{"Setup needs a block that deals cards, like \"Deal 10 cards to each player.\""}},
         {VadLines::FIX_IT}},
        {"before playtest, one",
         {VadLines::BEFORE_PLAYTEST_ONE, VadLine{"\"Trump is hearts\" never does anything: no card is ever trump."}},
         {VadLines::PLAYTEST_ANYWAY, VadLines::FIX_IT}},
        {"before playtest, many",
         {VadLines::filled(VadLines::BEFORE_PLAYTEST_MANY, 2), VadLine{"\"Pass 3 cards left\" never does anything."},
          VadLine{"\"Hearts can't be led until broken\" never does anything."}},
         {VadLines::PLAYTEST_ANYWAY, VadLines::FIX_IT}},
        {"report running", {VadLines::REPORT_RUNNING}},
        {"report done", {VadLines::REPORT_DONE}},
        {"report offer", {VadLines::REPORT_OFFER}},
        {"report short, one", {VadLines::REPORT_SHORT_ONE}},
        {"report short, many", {VadLines::filled(VadLines::REPORT_SHORT_MANY, 3)}},
        {"report nothing", {VadLines::REPORT_NOTHING}},
        {"report missing rule", {VadLines::filled(VadLines::REPORT_MISSING_RULE, "Scoring")}},
        {"report finding",
         {VadLine{"The first seat wins 61% of games: going first is worth more than a good hand in this game."}},
         {VadLines::BACK_TO_REPORT}},
    };
    // Lists that he draws single lines from become one entry per line. Lists such as MEETING,
    // whose lines belong to one speech, are entered whole in the table above.
    auto each = [&](const std::string& what, const VadLines::Lines& lines) {
        for (size_t i = 0; i < lines.size(); ++i) said.push_back({what + " " + std::to_string(i), {lines[i]}});
    };
    each("hello", VadLines::HELLOS);
    each("hello, play only", VadLines::HELLOS_PLAY);
    each("click", VadLines::CLICKS);
    each("editor click", VadLines::EDITOR_CLICKS);
    for (const auto& [kind, line] : VadLines::GAP_LEAD_INS) said.push_back({"gap " + kind, {line}});
    for (const auto& [setting, line] : VadLines::LEAD_INS) said.push_back({"lead-in " + setting, {line}});
    struct Answer {
        const char* setting;
        SettingValue value;
    };
    for (const Answer& a : {Answer{"players", 2}, Answer{"players", 6}, Answer{"lowest_rank", 7},
                            Answer{"hand_size", 1}, Answer{"hand_size", 13}, Answer{"passing", 3},
                            Answer{"must_follow_suit", true}, Answer{"must_follow_suit", false},
                            Answer{"trump_mode", int(Ruleset::TURN_UP_CARD)}, Answer{"low_cards_win", true},
                            Answer{"goal", int(Ruleset::FEWEST_TRICKS)}}) {
        VadLine r = VadLines::reaction(a.setting, a.value);
        // An empty line would show no bubble and so couldn't be measured; stopping here names the
        // setting that has no answer.
        ASSERT_FALSE(r.empty()) << a.setting;
        said.push_back({std::string("reaction ") + a.setting, {r}});
    }
    // Tips come from the registry, so a new block kind with a long tip is measured without adding
    // it here.
    for (const KindInfo* kind : BlockRegistry::all())
        if (!kind->tip.empty())
            said.push_back({"tip " + kind->title, {VadLines::filled(VadLines::TIP, {kind->title, kind->tip})},
                            {VadLines::GOT_IT}});

    struct Host {
        const char* name;
        double scale;
        QPointF corner;
        double bubble;
    };
    // The bubble gets narrower from host to host in places, which makes the text wrap onto more
    // lines: the editor's 304 is the tightest of the three.
    const Host hosts[] = {{"main menu", 1.0, {24, 4}, Vad::BUBBLE_WIDTH},
                          {"editor", 1.0, {24, 4}, 304},
                          {"table", 0.6, {16, 149}, 320}};
    int checked = 0;
    for (const char* look : {"neon_cafe", "classic"})
        for (QSize screen : {QSize(1280, 720), QSize(960, 560)}) {
            window.set_fit(screen, std::nullopt);
            QApplication::processEvents();
            for (const Host& h : hosts) {
                Control* screen_host = add_host();
                auto* v = new Vad();
                v->set_skin(TableSkin::load_look(look));
                v->size_scale = h.scale;
                v->corner = h.corner;
                v->bubble_width = h.bubble;
                screen_host->add_child(v);
                // Two looks, two window sizes, three hosts, and shown or hidden make 24 rounds
                // over the whole table.
                for (bool hidden : {false, true})
                    for (const Said& s : said) {
                        std::string where = std::string(look) + " " + std::to_string(screen.width()) + " " +
                                            h.name + (hidden ? ", said while hidden" : "") + ": " + s.what;
                        SCOPED_TRACE(where);
                        std::vector<VadChoice> choices;
                        for (const auto& label : s.choices) choices.push_back({label, [] {}});
                        // The speech is laid out while its host is hidden and measured once the
                        // host shows again, so sizes worked out while hidden must be put right by
                        // then.
                        if (hidden) screen_host->hide();
                        if (s.hush)
                            v->hush(s.lines.front());
                        else
                            v->say(s.lines, choices);
                        if (hidden) screen_host->show();
                        // Lets the pop-in finish: the rectangles are mapped through the bubble's
                        // scale and would come out too small while it is still growing.
                        run(0.5);
                        // ASSERT_TRUE in here leaves just this lambda, so the loop goes on to the
                        // next page or line after a failure.
                        auto check = [&](size_t buttons_expected) {
                            ASSERT_TRUE(v->is_talking());
                            QRectF bubble = v->bubble()->mapRectToItem(v, v->bubble()->rect());
                            Control* text = v->bubble()->find_child("Text");
                            QRectF words = text->mapRectToItem(v, text->rect());
                            EXPECT_TRUE(QRectF(QPointF(0, 0), v->size()).contains(bubble)) << "the bubble stays in the window";
                            EXPECT_TRUE(bubble.contains(words)) << "the text lies in the bubble";
                            std::vector<StyledButton*> buttons = v->bubble_buttons();
                            EXPECT_EQ(buttons.size(), buttons_expected);
                            for (StyledButton* b : buttons) {
                                QRectF r = b->mapRectToItem(v, b->rect());
                                std::string label = b->Button::text();
                                EXPECT_TRUE(bubble.contains(r)) << label << " lies in the bubble";
                                // Rectangles that merely touch don't intersect in Qt, so a button
                                // may start exactly where the text ends.
                                EXPECT_FALSE(words.intersects(r)) << label << " stays below the text";
                            }
                            ++checked;
                        };
                        for (bool more = true; more;) {
                            // Asked before the page is checked, because it decides which buttons
                            // belong there. For the meeting's last page that is two choices and
                            // Hush, three in all; for an earlier page Next and Hush, two; for a
                            // hush line none.
                            more = v->has_next_page();
                            // "Next" on a page before the last, the choices on the last; Hush unless hushing.
                            check((more ? 1 : s.choices.size()) + (s.hush ? 0 : 1));
                            if (more) v->next_page();
                        }
                        // Woken while the hush line still shows: Hush comes back into the bubble.
                        if (s.hush) {
                            v->unhush();
                            check(1);
                        }
                        v->quiet();
                    }
            }
        }
    // Guards against the loops running over nothing, in which case every check above would pass
    // unseen.
    EXPECT_GT(checked, 0);
}

TEST(VadPictures, EveryPoseIsASquarePictureOnATransparentGround) {
    for (const auto& pose : Vad::POSES) {
        QImage img = Vad::picture(pose).toImage();
        ASSERT_FALSE(img.isNull()) << pose;
        EXPECT_EQ(img.width(), img.height()) << pose;
        // At full scale he is drawn 230 wide, so a smaller picture would have to be enlarged.
        EXPECT_GE(img.width(), 230) << pose;
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << pose;
        EXPECT_EQ(qAlpha(img.pixel(img.width() - 1, 0)), 0) << pose;
        int solid = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) solid += qAlpha(img.pixel(x, y)) == 255;
        EXPECT_GT(solid, img.width() * img.height() / 10) << pose;
    }
}

}  // namespace
}  // namespace velloran

namespace velloran {
namespace {

// The mascot's memory as a second copy of the program uses it: run by the
// checks below as a program of its own, told what to do through its
// environment.
TEST(VadMemoryChild, DISABLED_Remembers) {
    // The DISABLED_ prefix keeps this out of an ordinary run, where these variables are not set.
    // Without them it fails instead of touching some other memory file.
    const char* file = std::getenv("VAD_CHILD_MEMORY");
    const char* prefix = std::getenv("VAD_CHILD_PREFIX");
    ASSERT_TRUE(file && prefix);
    Vad::memory_path = file;
    SceneTree tree;
    auto* vad = new Vad();
    tree.root()->add_child(vad);  // reads the memory
    const int topics = std::atoi(std::getenv("VAD_CHILD_TOPICS") ? std::getenv("VAD_CHILD_TOPICS") : "0");
    // The prefix keeps the topics of two children apart, such as a0 and b0, so a lost one can be
    // traced to the child that told it.
    for (int i = 0; i < topics; ++i) vad->mark_told(std::string(prefix) + std::to_string(i));
    vad->mark_met();
    EXPECT_FALSE(Vad::remembers_hushed());
    Vad::memory_path.clear();
}

// One run of this test program as a child, limited to the test above. The constructor starts it
// and returns without waiting for it to finish, so two objects made one after the other run side
// by side; outcome() then waits and judges.
struct ChildRun {
    QProcess process;
    explicit ChildRun(const std::vector<std::pair<std::string, std::string>>& env) {
        // Begins with the parent's environment, so that the child finds the same libraries and
        // display settings, and adds the given variables to it.
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const auto& [k, v] : env) e.insert(QString::fromStdString(k), QString::fromStdString(v));
        process.setProcessEnvironment(e);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=VadMemoryChild.DISABLED_Remembers", "--gtest_also_run_disabled_tests"});
    }
    // "" when it passed in time; else what it printed.
    std::string outcome() {
        // A child stuck on reading the memory would stall the whole suite. After sixty seconds it
        // is killed, then waited for so that it is really gone.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return "hung";
        }
        QString out = QString::fromUtf8(process.readAll());
        // The exit code alone is not enough: a filter that matches no test can also end with 0.
        // The printed count shows that the one test really ran and passed.
        bool passed = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                      out.contains("[  PASSED  ] 1 test");
        return passed ? "" : out.toStdString();
    }
};

// Two copies of the program telling tips at once: every tip of each is
// remembered, and the memory is never left damaged.
TEST(VadMemory, TwoProgramsRememberingAtOnceLoseNothing) {
    std::string file = velloran::testing::fresh_dir("vad-two") + "/vad.cfg";
    const int topics = 60;
    // Both children are started before either is waited for, so their rewrites of the same file
    // overlap. Calling a.outcome() before making b would run them in turn and prove nothing.
    ChildRun a({{"VAD_CHILD_MEMORY", file}, {"VAD_CHILD_PREFIX", "a"}, {"VAD_CHILD_TOPICS", std::to_string(topics)}});
    ChildRun b({{"VAD_CHILD_MEMORY", file}, {"VAD_CHILD_PREFIX", "b"}, {"VAD_CHILD_TOPICS", std::to_string(topics)}});
    EXPECT_EQ(a.outcome(), "");
    EXPECT_EQ(b.outcome(), "");
    ConfigFile f;
    auto r = f.load(file);
    ASSERT_EQ(r.status, ConfigFile::LoadStatus::OK) << r.message;
    std::set<std::string> told;
    // Kept in a variable so that the value lives as long as the loop over its list.
    ConfigValue list = f.get_value("vad", "told");
    for (const auto& t : list.as_list()) told.insert(t.as_text());
    // All 120 topics must be there, 60 from each child. A child that saved without taking in the
    // other's latest topics would leave gaps here.
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < topics; ++i) EXPECT_TRUE(told.count(prefix + std::to_string(i))) << prefix << i;
    EXPECT_TRUE(f.get_value("vad", "met").as_flag(false));
}

// A FIFO, a link to /dev/zero or a huge sparse file in the memory's place:
// the mascot starts with his defaults, nothing hangs, and it stays.
TEST(VadMemory, AMemoryThatIsNoPlainFileIsNeitherReadNorReplaced) {
    std::string file = velloran::testing::fresh_dir("vad-hostile") + "/vad.cfg";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // Opening a FIFO to read waits for a writer, /dev/zero has no end, and the sparse file claims
    // a size no reader should take into memory. A plain read of the path could hang or use up the
    // memory in each case.
    std::vector<Case> cases = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }},
        {"a sparse file of 100 GB",
         [&] {
             velloran::testing::write_bytes(file, "[vad]\nmet=true\n");
             // 100 << 30 is 107,374,182,400 bytes, but the added part is a hole that takes up
             // hardly any disk space. The start of the file is a valid memory, so its contents
             // alone give no reason to refuse it.
             std::filesystem::resize_file(file, 100ull << 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the previous case. On a link this removes the link and not its target, and a
        // path that doesn't exist yet is no error.
        std::filesystem::remove(file);
        c.make();
        // symlink_status() looks at the link itself. Following it would report the device behind
        // it and miss a link replaced by a plain file.
        auto before = std::filesystem::symlink_status(file).type();
        // The two topics and mark_met() make the child try to save as well as load, so the type
        // check afterwards covers writing too.
        ChildRun child({{"VAD_CHILD_MEMORY", file}, {"VAD_CHILD_PREFIX", "a"}, {"VAD_CHILD_TOPICS", "2"}});
        EXPECT_EQ(child.outcome(), "");
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), before);
    }
}

}  // namespace
}  // namespace velloran
