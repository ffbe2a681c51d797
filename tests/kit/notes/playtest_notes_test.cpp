/*
 * Drives the playtest note box the way a player would, with key and mouse events sent to a real
 * window, and checks what can be seen afterwards. A note starts from a key, the tab or a
 * pointed-at spot, is filled in inside a box that pauses the tree, and ends in the log folder, in
 * a request to a local server, or nowhere. The fixture builds a small screen with one counted
 * button, the sender and the notes overlay. Log and sender are set up through static members that
 * outlive a test, so they are set before the overlay is built and put back afterwards. Timed
 * changes happen when a test steps the tree's clock.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsTextItem>
#include <QKeyEvent>

#include <filesystem>
#include <string>

#include "base/settings.h"
#include "common/local_http_server.h"
#include "common/test_env.h"
#include "engine/card.h"
#include "engine/ruleset.h"
#include "kit/cards/card_view.h"
#include "kit/dress/dress_button.h"
#include "kit/notes/note_sender.h"
#include "kit/notes/note_spot.h"
#include "kit/notes/playtest_log.h"
#include "kit/notes/playtest_notes.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/test_input.h"
#include "platform/text_edit.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using velloran::testing::click;
using velloran::testing::LocalHttpServer;
using velloran::testing::read_bytes;
using velloran::testing::send_mouse;

// Holds the window, the overlay and the static setup that the tests share. The pointers stay null
// until SetUp has run, so a test may use them but a member initialiser may not.
class PlaytestNotesTest : public velloran::testing::WindowTest {
protected:
    // Log and outbox get separate fresh folders, so files from another test cannot satisfy an
    // exists check or fill the list of waiting notes.
    std::string logs = velloran::testing::fresh_dir("notes-logs");
    std::string outbox = velloran::testing::fresh_dir("notes-outbox");
    std::shared_ptr<Ruleset> rules = Ruleset::standard();
    NoteSender* sender = nullptr;
    PlaytestNotes* notes = nullptr;
    Control* screen = nullptr;
    Button* play = nullptr;
    // Counts presses of the Play button, which tells a test whether a click got through to the
    // screen under the overlay.
    int plays = 0;

    // The order matters: the log must be running in its own folder and the sender's statics set
    // before the overlay is made, because the tests read the log from its first line on.
    void SetUp() override {
        WindowTest::SetUp();
        // Settings left on disk, such as a send switch turned off, would otherwise carry over into
        // this test.
        fs::remove(VelloranSettings::file_path());
        NoteSender::outbox_folder = outbox;
        NoteSender::allowed = false;  // a development build: nothing is sent
        NoteSender::set_app_key_for_checks("");
        // A log that is still open is closed first, so that the new folder applies to the one
        // started next.
        PlaytestLog::stop();
        PlaytestLog::folder = logs;
        PlaytestLog::start(0);

        // A screen with a button, as a player would meet it.
        screen = new Control();
        screen->set_name("Main");
        screen->set_full_rect(true);
        tree.root()->add_child(screen);
        play = new StyledButton("Play");
        play->set_name("PlayButton");
        // The pointing test depends on this place: the centre is 600 + 160/2 = 680 and 300 + 50/2
        // = 325. Moving or resizing the button changes the cell and the coordinates expected
        // there.
        play->set_position({600, 300});
        play->set_size({160, 50});
        screen->add_child(play);
        TableSkin::made_in_code()->dress_button(play, QColor(60, 120, 200));
        QObject::connect(play, &Button::pressed, [this] { ++plays; });

        sender = new NoteSender();
        tree.root()->add_child(sender);
        // The rules go in as a function, which the overlay can call when it needs them, and it
        // returns the pointer that the fixture keeps alive.
        notes = PlaytestNotes::make_in(&tree, TableSkin::load_look("classic"), [this] { return rules.get(); }, sender);
        QApplication::processEvents();
    }
    // Puts the static members back, since they would reach into the next test. The log is stopped
    // before its folder is cleared.
    void TearDown() override {
        PlaytestLog::stop();
        PlaytestLog::folder.clear();
        NoteSender::outbox_folder.clear();
        // The build's own setting comes back here, not the false that SetUp chose.
        NoteSender::allowed = VELLORAN_SEND_NOTES != 0;
        NoteSender::set_app_key_for_checks(NoteSender::read_app_key());
        NoteSender::endpoint = NoteSender::ENDPOINT;
        fs::remove(VelloranSettings::file_path());
    }

    // Both events are delivered before this returns, so a test can check the effect on the next
    // line without running the event loop.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QCoreApplication::sendEvent(&window, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QCoreApplication::sendEvent(&window, &release);
    }
    // Sends the characters as text with key code 0, so they cannot match a shortcut such as F8.
    // They go to whatever has the focus, which means a test has to open the box first.
    void type(const std::string& text) {
        for (QChar c : QString::fromStdString(text)) key(0, Qt::NoModifier, QString(c));
    }
    // The centre of a control, in window pixels (the window shows the layout 1:1).
    QPointF centre_of(Control* c) { return c->mapToScene(c->rect().center()); }
    // Clicks the window at the button's centre instead of calling the button, so an overlay lying
    // on top takes the click just as it would from a player.
    void press(Button* b) { click(window, centre_of(b)); }
    // Reads the file anew on each call. A copy kept in a variable does not show lines that are
    // logged later.
    std::string log_text() { return read_bytes(PlaytestLog::path()); }
    bool logged(const std::string& part) { return log_text().find(part) != std::string::npos; }
};

TEST_F(PlaytestNotesTest, F8OpensThePausingBoxAndEscapeGivesBackTheEarlierPause) {
    ASSERT_TRUE(notes->tab()->isVisible());
    EXPECT_EQ(notes->tab()->text(), PlaytestNotes::TAB_TEXT);
    EXPECT_EQ(notes->tab()->position(), QPointF(6, 1));
    // Both starting states are tried because closing must restore the earlier pause. A box that
    // simply unpaused would pass with false and fail with true.
    for (bool menu_paused : {false, true}) {
        SCOPED_TRACE(menu_paused);
        tree.set_paused(menu_paused);
        key(Qt::Key_F8);
        ASSERT_TRUE(notes->is_open());
        EXPECT_TRUE(tree.is_paused());
        EXPECT_EQ(notes->title()->text(), "Leave a note");
        EXPECT_EQ(notes->kind(), "Bug");
        EXPECT_FALSE(notes->picture().isNull()) << "the screen as it was";
        // The box takes clicks: nothing underneath is pressed.
        press(play);
        EXPECT_EQ(plays, 0);
        // A second F8 must not act as a toggle, or a player could lose a half-written note by
        // pressing it again.
        key(Qt::Key_F8);
        EXPECT_TRUE(notes->is_open());
        key(Qt::Key_Escape);
        EXPECT_FALSE(notes->is_open());
        EXPECT_EQ(tree.is_paused(), menu_paused);
        EXPECT_TRUE(notes->picture().isNull());
    }
    // The last round of the loop leaves the tree paused, so this clears it before the tab is
    // tried.
    tree.set_paused(false);
    EXPECT_TRUE(logged("[notes]  Note box opened"));
    EXPECT_TRUE(logged("[notes]  Note box closed without saving"));

    // The tab opens it too.
    press(notes->tab());
    EXPECT_TRUE(notes->is_open());
    press(notes->cancel_button());
    EXPECT_FALSE(notes->is_open());
}

TEST_F(PlaytestNotesTest, ASavedNoteGoesIntoTheLogWithItsPictureAndRules) {
    key(Qt::Key_F8);
    // There is no click on the text box first: opening the box has to give it the focus, or these
    // characters go nowhere.
    type("Cards overlap");
    EXPECT_EQ(notes->text_box()->text(), "Cards overlap");
    // Kinds are numbered from 0: Bug, Idea, Feature. The chosen one is shown at full opacity and
    // an unchosen one at half.
    press(notes->kind_button(1));
    EXPECT_EQ(notes->kind(), "Idea");
    EXPECT_EQ(notes->kind_button(1)->own_opacity(), 1.0);
    EXPECT_EQ(notes->kind_button(0)->own_opacity(), 0.5);
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(notes->is_open());
    EXPECT_FALSE(tree.is_paused());
    EXPECT_TRUE(logged("[\u2605 NOTE] IDEA: Cards overlap"));
    // The picture and the rules file take the log's file name without its extension plus a note
    // number, so a log named run.txt would give run-note-01.png and run-note-01.vlres.
    std::string stem = fs::path(PlaytestLog::path()).stem().string() + "-note-01";
    EXPECT_TRUE(fs::exists(logs + "/" + stem + ".png"));
    EXPECT_TRUE(fs::exists(logs + "/" + stem + ".vlres"));
    // A development build sends nothing: the tab only confirms, then reverts
    // after 2 s, which run while the game is paused.
    EXPECT_EQ(notes->tab()->text(), PlaytestNotes::SAVED);
    EXPECT_TRUE(NoteSender::waiting().empty());
    tree.set_paused(true);
    // The two runs stand on either side of the 2 s limit: 1.9 s still shows the confirmation, and
    // 1.9 + 0.2 = 2.1 s has passed it.
    tree.clock().run_for(1.9);
    EXPECT_EQ(notes->tab()->text(), PlaytestNotes::SAVED);
    tree.clock().run_for(0.2);
    EXPECT_EQ(notes->tab()->text(), PlaytestNotes::TAB_TEXT);
}

TEST_F(PlaytestNotesTest, ABlankNoteOrOneWithNowhereToGoKeepsTheBoxOpen) {
    key(Qt::Key_F8);
    type("   ");
    press(notes->save_button());
    EXPECT_TRUE(notes->is_open()) << "a note of only blanks is never saved";
    EXPECT_FALSE(logged("NOTE]"));

    // No log open and nothing can be sent: the note would be lost.
    PlaytestLog::stop();
    notes->text_box()->set_text("The deal skipped me");
    // With the log stopped and sending not allowed, saving has to fail visibly. The text, the open
    // box and the pause all stay, so the player can copy the note or try again.
    press(notes->save_button());
    EXPECT_TRUE(notes->is_open());
    EXPECT_TRUE(notes->problem_line()->isVisible());
    EXPECT_EQ(notes->problem_line()->text(), PlaytestNotes::NOT_SAVED);
    EXPECT_EQ(notes->text_box()->text(), "The deal skipped me");
    EXPECT_NE(notes->tab()->text(), PlaytestNotes::SAVED);
    EXPECT_TRUE(tree.is_paused());
}

TEST_F(PlaytestNotesTest, SendingShowsOnTheTabUntilTheAnswerComes) {
    LocalHttpServer server;
    server.answer_with([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply{200, {}, ""}; });
    // The endpoint is swapped for the local server before anything is saved, so the request stays
    // on this machine. TearDown puts the usual one back.
    NoteSender::endpoint = server.url();
    NoteSender::allowed = true;
    NoteSender::set_app_key_for_checks("0123456789abcdef0123456789abcdef");

    key(Qt::Key_F8);
    ASSERT_TRUE(notes->send_switch()->isVisible());
    EXPECT_EQ(notes->send_line()->text(), PlaytestNotes::SENT_LINE);
    type("Scores look wrong");
    // Uses the keypad's Enter where the other tests use Return, so both keys are covered as the
    // saving shortcut.
    key(Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_EQ(notes->tab()->text(), PlaytestNotes::SENDING);
    // The answer arrives through the event loop, so the loop has to run until the tab's text
    // changes. The tree's clock stands still meanwhile, which keeps the result from reverting
    // before it is checked.
    ASSERT_TRUE(LocalHttpServer::pump_until([this] { return notes->tab()->text() != PlaytestNotes::SENDING; }));
    EXPECT_EQ(notes->tab()->text(), PlaytestNotes::SENT);
    // Stops the test here if the count is wrong, since the next line reads the first request by
    // index.
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string& body = server.requests()[0].body;
    EXPECT_NE(body.find("Scores look wrong"), std::string::npos);
    EXPECT_NE(body.find("name=\"screenshot\""), std::string::npos);
    EXPECT_NE(body.find("name=\"rules\""), std::string::npos);
    // The log's end went along, holding the note's own lines.
    EXPECT_NE(body.find("BUG: Scores look wrong"), std::string::npos);
    tree.clock().run_for(2.1);
    EXPECT_EQ(notes->tab()->text(), PlaytestNotes::TAB_TEXT);

    // The switch: Off keeps notes here.
    key(Qt::Key_F8);
    press(notes->off_button());
    EXPECT_FALSE(NoteSender::is_switched_on());
    EXPECT_EQ(notes->send_line()->text(), PlaytestNotes::KEPT_LINE);
    EXPECT_EQ(notes->off_button()->own_opacity(), 1.0);
    EXPECT_EQ(notes->on_button()->own_opacity(), 0.5);
    EXPECT_TRUE(logged("[settings] send_notes: off"));
    // The same overlay now confirms with SAVED instead of SENDING, so the switch takes effect for
    // the very next note.
    notes->text_box()->set_text("kept");
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(notes->tab()->text(), PlaytestNotes::SAVED);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(PlaytestNotesTest, TheSendSwitchIsAbsentWithoutAKey) {
    key(Qt::Key_F8);
    EXPECT_FALSE(notes->send_switch()->isVisible());
    EXPECT_FALSE(notes->send_line()->isVisible());
}

TEST_F(PlaytestNotesTest, PointingTakesTheClickAndOpensTheBoxAtTheSpot) {
    key(Qt::Key_F9);
    ASSERT_TRUE(notes->is_pointing());
    EXPECT_FALSE(notes->tab()->isVisible());
    EXPECT_FALSE(tree.is_paused()) << "pointing doesn't pause";
    key(Qt::Key_F8);
    EXPECT_FALSE(notes->is_open()) << "F8 does nothing while pointing";

    QPointF at = centre_of(play);  // (680, 325): cell K6
    send_mouse(window, QEvent::MouseMove, at, Qt::NoButton);
    // The lit cell is counted from 0 as column and row, while its name counts from A and 1: column
    // 10 is K and row 5 is 6, hence K6.
    EXPECT_EQ(notes->grid()->lit(), QPoint(10, 5));
    click(window, at);
    EXPECT_EQ(plays, 0) << "the click reaches nothing underneath";
    EXPECT_FALSE(play->is_down()) << "nor does its release";
    EXPECT_FALSE(notes->is_pointing());
    EXPECT_FALSE(notes->is_open()) << "the box waits for a frame without the grid";
    // One step supplies the frame in which the grid is gone, so the picture taken for the note
    // does not show it.
    tree.clock().step();
    ASSERT_TRUE(notes->is_open());
    EXPECT_EQ(notes->title()->text(), "Leave a note \u00b7 K6");
    EXPECT_EQ(notes->spot_line(),
              "K6 (680, 325) of 1280x720 \u00b7 Button \"Play\" \u00b7 StyledButton \u00b7 PlayButton");
    // Samples 14 pixels to the right of the spot, where the mark is drawn, instead of the spot
    // itself.
    EXPECT_EQ(notes->picture().pixelColor(680 + 14, 325), NoteSpot::MARK) << "the spot is marked on the picture";
    notes->text_box()->set_text("This button is too small");
    press(notes->save_button());
    EXPECT_TRUE(logged("[\u2605 SPOT] K6 (680, 325)"));
    EXPECT_TRUE(logged("Note box opened at K6"));
    // After the pointing click, the button works again.
    press(play);
    EXPECT_EQ(plays, 1);
}

TEST_F(PlaytestNotesTest, PointingFromTheBoxKeepsTheNoteAndEscapeStopsIt) {
    key(Qt::Key_F8);
    press(notes->kind_button(2));
    type("Undo please");
    key(Qt::Key_F9);
    EXPECT_TRUE(notes->is_open()) << "F9 does nothing while the box is open";
    EXPECT_FALSE(notes->is_pointing());
    // Going through the box's own button sets the note aside instead of dropping it, and the pause
    // ends so that the game runs while the player points.
    press(notes->point_button());
    EXPECT_FALSE(notes->is_open());
    EXPECT_TRUE(notes->is_pointing());
    EXPECT_FALSE(tree.is_paused());
    EXPECT_TRUE(logged("Note box set aside to point at a spot"));
    // This point lies well away from the Play button, so the screen is the control that gets
    // described.
    click(window, {20, 700});
    tree.clock().step();
    ASSERT_TRUE(notes->is_open());
    EXPECT_EQ(notes->kind(), "Feature");
    EXPECT_EQ(notes->text_box()->text(), "Undo please");
    // Nothing but the screen itself lies there.
    EXPECT_EQ(notes->spot_line(), "A11 (20, 700) of 1280x720 \u00b7 Control \u00b7 no script of ours \u00b7 Main");
    // Escape discards the draft, which is why the text and kind checked below are back at their
    // starting values.
    key(Qt::Key_Escape);

    // From idle the note starts empty; Escape (or F9) stops pointing.
    key(Qt::Key_F9);
    EXPECT_TRUE(notes->is_pointing());
    EXPECT_EQ(notes->text_box()->text(), "");
    EXPECT_EQ(notes->kind(), "Bug");
    key(Qt::Key_Escape);
    EXPECT_FALSE(notes->is_pointing());
    EXPECT_TRUE(notes->tab()->isVisible());
    key(Qt::Key_F9);
    key(Qt::Key_F9);
    EXPECT_FALSE(notes->is_pointing());
}

TEST_F(PlaytestNotesTest, EveryButtonPressIsLoggedOnce) {
    // These buttons take the log's choices of label in turn: the text with its line break turned
    // into a space, then the first line of the tooltip, then the node's name, and for a card its
    // rank and suit.
    auto* two_lines = new Button("Deal\nagain");
    auto* tip_only = new Button("");
    tip_only->setToolTip("Rulebook\nopens the rules");
    auto* bare = new Button("  ");
    bare->set_name("BareButton");
    auto* card = new CardView();
    card->setup(Card::make(Card::SPADES, 12), true, TableSkin::made_in_code());
    int x = 20;
    for (Button* b : std::initializer_list<Button*>{two_lines, tip_only, bare, card}) {
        b->set_position({double(x), 500});
        // The card keeps the size it got from its own setup. It comes last in the row, so its
        // width cannot cover another button.
        if (b != card) b->set_size({100, 40});
        screen->add_child(b);  // added after the overlay started
        x += 140;
    }
    for (Button* b : std::initializer_list<Button*>{play, two_lines, tip_only, bare, card}) press(b);
    std::string log = log_text();
    for (const char* line : {"[click]  \"Play\"", "[click]  \"Deal again\"", "[click]  \"Rulebook\"",
                             "[click]  BareButton", "[click]  card Q\u2660"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The overlay's own buttons are not logged.
    press(notes->tab());
    press(notes->kind_button(1));
    EXPECT_EQ(log_text().find("\"Idea\""), std::string::npos);
    EXPECT_EQ(log_text().find("Note (F8)"), std::string::npos);
    // Once each: a button leaving and coming back isn't watched twice.
    key(Qt::Key_Escape);
    screen->remove_child(play);
    screen->add_child(play);
    size_t before = 0;
    // Counts occurrences before and after one press, because Play is already in the log from the
    // loop above. A button watched twice after coming back would add two instead of one.
    for (size_t at = log_text().find("\"Play\""); at != std::string::npos; at = log_text().find("\"Play\"", at + 1)) ++before;
    press(play);
    size_t after = 0;
    for (size_t at = log_text().find("\"Play\""); at != std::string::npos; at = log_text().find("\"Play\"", at + 1)) ++after;
    EXPECT_EQ(after, before + 1);
}

TEST_F(PlaytestNotesTest, ANewLookRebuildsTheTabAndBoxButNotWhileOpen) {
    // Kept for comparing addresses only. It must not be used once the look has changed, since the
    // tab has been replaced.
    Button* old_tab = notes->tab();
    notes->set_skin(TableSkin::load_look("neon_cafe"));
    EXPECT_NE(notes->tab(), old_tab);
    key(Qt::Key_F8);
    type("half written");
    StyledPanel* open_box = notes->box();
    notes->set_skin(TableSkin::load_look("classic"));
    EXPECT_EQ(notes->box(), open_box) << "the open box is left as it is";
    EXPECT_TRUE(notes->is_open());
    // The new look waited while the box was open. Closing it lets the rebuild happen, so the box
    // is now a different object, and it must neither reopen by itself nor stop answering F8.
    key(Qt::Key_Escape);
    EXPECT_NE(notes->box(), open_box);
    tree.clock().step();
    EXPECT_FALSE(notes->is_open());
    key(Qt::Key_F8);
    EXPECT_TRUE(notes->is_open());
}

}  // namespace
}  // namespace velloran
