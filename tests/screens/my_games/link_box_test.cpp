/*
 * Drives the import box of the My Games screen through real clicks, key presses and clipboard
 * text, then checks what it says, which buttons it shows and what reaches the library. A text or a
 * picked file goes in, the box settles on a state, and the tests read that state back through its
 * status line and button row before pressing on. The window, the library folder, the ledger and
 * the clipboard are shared through the fixture, so later steps in a test build on what earlier
 * ones saved. Fault switches and the page bridge are global, and have to be put back once a test
 * has used them.
 */
#include <QFileDialog>
#include <QGraphicsTextItem>

#include <sys/stat.h>

#include <filesystem>

#include "base/play_only.h"
#include "engine/text_util.h"
#include "kit/look/colour.h"
#include "my_games_fixture.h"
#include "platform/controls.h"
#include "platform/file_window.h"
#include "platform/page_bridge.h"
#include "records/game_file.h"
#include "records/game_upgrades.h"
#include "screens/layout_check.h"

namespace velloran {
namespace {

using testing::MyGamesTest;
using testing::write_bytes;

// Adds the box's own shorthand to the shared fixture. Each test starts with a screen already shown
// in the default look, an empty clipboard and no game saved.
class LinkBoxTest : public MyGamesTest {
protected:
    // The base SetUp has to run first: it clears the clipboard and makes the tree ready that
    // show() adds the screen to.
    void SetUp() override {
        MyGamesTest::SetUp();
        show();
    }
    // The box reads the file the player picks in the open window.
    void pick_file(const std::string& path) {
        // The press puts a FileWindow under the box, which is then found by name. The fixture
        // turns native windows off, so the dialog is a Qt widget that the test can fill in. An
        // ASSERT in here ends this helper but not the calling test.
        press_on(box_button("ChooseFile"));
        auto* window = dynamic_cast<FileWindow*>(box()->find_child(GameExport::WINDOW_NAME));
        ASSERT_NE(window, nullptr);
        window->dialog()->selectFile(QString::fromStdString(path));
        // QFileDialog keeps accept() protected while QDialog has it public, so the call goes
        // through the base type. The call is virtual, so the file dialog's own accept still runs.
        static_cast<QDialog*>(window->dialog())->accept();
        frames(2);
    }
    std::string status() const { return box()->status()->text(); }
    // A button that isn't in the row counts as not enabled, so this can be asked in any state
    // without a null check.
    bool add_enabled() const { return box_button("Add") && !box_button("Add")->is_disabled(); }
};

TEST_F(LinkBoxTest, ALinkOnTheClipboardIsReadAtOnceAndAddedAsANewGame) {
    auto whist = template_game("Whist");
    // The spaces and the line end around the link are there on purpose: the field has to show the
    // bare link, and the box has to accept it.
    set_clipboard_text("  " + link_of(*whist) + "\n");
    press_on(games->import_half());
    ASSERT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->title()->text(), "Import game");
    EXPECT_EQ(box()->about()->text(), "Paste a Velloran link (Ctrl+V), or choose a file.");
    EXPECT_EQ(box()->link_field()->text(), link_of(*whist));
    EXPECT_EQ(box()->state(), LinkBox::State::NEW);
    // The number of rules is taken from the template itself, so the check still holds when the
    // packaged Whist gains or loses a block.
    EXPECT_EQ(status(), "✓ Whist  ·  " + text::counted(int(whist->all_blocks().size()), "rule") + ". Ready to add.");
    EXPECT_EQ(box()->status()->color(), neon()->ready_color);
    EXPECT_EQ(box()->button_names(), (std::vector<std::string>{"Cancel", "ChooseFile", "Add"}));
    // The panel stands in the middle of the box.
    QRectF panel = box()->panel()->rect_in_parent();
    // The window is 1280 x 720, so its middle is at 640, 360. One pixel of play allows for
    // rounding when the panel has an odd size.
    EXPECT_NEAR(panel.center().x(), 640, 1);
    EXPECT_NEAR(panel.center().y(), 360, 1);
    EXPECT_GE(box()->status()->size().width(), LinkBox::WIDTH);

    press_on(box_button("Add"));
    EXPECT_FALSE(box()->isVisible());
    auto listed = GameLibrary::games();
    ASSERT_EQ(listed.size(), 1u);
    // Games are compared by fingerprint, which shows that the rules came through the link and not
    // just the name.
    EXPECT_EQ(listed[0].fingerprint, whist->fingerprint());
    EXPECT_EQ(games->note()->text(), "Added Whist from a link.");
    // The ledger starts empty, so after a single reward the total has to equal that reward's
    // amount.
    ASSERT_EQ(box()->earned().size(), 1u);
    EXPECT_EQ(Collection::points(), box()->earned()[0].amount);
    ASSERT_NE(games->card_of(listed[0].path), nullptr);
}

TEST_F(LinkBoxTest, EveryRefusalReachesThePlayerAndNothingIsWritten) {
    auto whist = template_game("Whist");
    std::string link = link_of(*whist);
    std::string changed = link;
    // Changes one character in the middle of the link. An 'A' becomes 'B' and anything else
    // becomes 'A', so the result differs from the link whatever stood there.
    changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
    GameFile::Data newer = GameFile::to_data(*whist);
    // One above the newest version this program knows is the smallest step that has to be refused
    // as too new.
    newer["version"] = GameUpgrades::newest() + 1;
    // This has the right format name and nothing else, so it gets past the question of what kind
    // of file it is and fails on what is missing.
    GameFile::Data no_game = GameFile::Data::object();
    no_game["format"] = "velloran-game";
    // One text to paste, the refusal it should bring, and whether an update of the program could
    // help.
    struct Case {
        std::string text;
        std::string says;  // the whole status after "✕ "
        bool update;
    };
    // Where the file reader does the refusing, the expected words come from GameFile::from_text on
    // the same text. The test then checks that the box passes the reader's errors on whole, joined
    // by spaces, and doesn't repeat their wording here.
    const Case cases[] = {
        {"hello there", std::string(ShareLink::NOT_A_LINK), false},
        {"vl1.", std::string(ShareLink::BROKEN), false},
        {changed, std::string(ShareLink::BROKEN), false},
        {link.substr(0, link.size() - 12), std::string(ShareLink::BROKEN), false},
        {"vl1." + std::string(ShareLink::MAX_READ + 10, 'A'), std::string(ShareLink::TOO_LONG), false},
        {"vl2.AAAA", GameUpgrades::newer_message(std::string(ShareLink::NEWER_SUBJECT)), true},
        {ShareLink::link_from(ShareLink::compress(newer.dump())),
         text::join(GameFile::from_text(newer.dump()).errors, " "), true},
        {ShareLink::link_from(ShareLink::compress("[1, 2")), text::join(GameFile::from_text("[1, 2").errors, " "), false},
        {ShareLink::link_from(ShareLink::compress(no_game.dump())),
         text::join(GameFile::from_text(no_game.dump()).errors, " "), false},
    };
    // The box is opened once and the cases are pasted one after another, so each refusal also has
    // to replace the line and the buttons of the one before.
    box()->open_paste();
    frames(2);
    for (const Case& c : cases) {
        // An empty expectation would mean that the reader found no error, and the case would then
        // check for a bare cross.
        ASSERT_FALSE(c.says.empty()) << c.text;
        paste_text(c.text);
        EXPECT_EQ(box()->state(), LinkBox::State::BROKEN) << c.text;
        EXPECT_EQ(status(), "✕ " + c.says) << c.text;
        EXPECT_EQ(box()->status()->color(), neon()->not_ready_color);
        EXPECT_FALSE(add_enabled()) << c.text;
        // Update stands in the row only when the text came from a newer version and this build can
        // update itself. Both halves matter: in a build that can't, the newer cases show the plain
        // row too.
        std::vector<std::string> row = c.update && GameUpgrades::can_update()
                                           ? std::vector<std::string>{"Cancel", "Update", "ChooseFile", "Add"}
                                           : std::vector<std::string>{"Cancel", "ChooseFile", "Add"};
        EXPECT_EQ(box()->button_names(), row) << c.text;
    }
    // Looks at the disk and not at the screen: after all the refusals there is neither a game file
    // nor a ledger.
    EXPECT_EQ(saved_files(), 0u);
    EXPECT_FALSE(std::filesystem::exists(Collection::ledger_path()));

    // An emptied field hides the line and keeps Add off.
    paste_text("   ");
    EXPECT_EQ(box()->state(), LinkBox::State::EMPTY);
    EXPECT_FALSE(box()->status()->isVisible());
    EXPECT_FALSE(add_enabled());
}

TEST_F(LinkBoxTest, ChosenFilesAreJudgedAndRefusedFilesSaySo) {
    auto hearts = template_game("Hearts");
    write_bytes(dir + "/Hearts.vlgame", GameFile::to_text(*hearts));
    // One byte above the limit, and nothing but spaces, so the size check is what has to refuse
    // it: the message is about size and not about format.
    write_bytes(dir + "/huge.vlgame", std::string(GameExport::MAX_BYTES + 1, ' '));
    write_bytes(dir + "/notes.json", "{\"format\": \"something else\"}");
    // Something that is no file at all can't be read.
    ASSERT_EQ(::mkfifo((dir + "/pipe.vlgame").c_str(), 0600), 0);
    box()->open_paste();
    frames(2);
    struct Case {
        std::string file;
        std::string says;
    };
    // The three bad files go through the same box in turn, so choosing another file after a
    // refusal is covered as well.
    for (const Case& c :
         {Case{"huge.vlgame", "✕ This file is too big to be a game."},
          Case{"pipe.vlgame", "✕ Velloran couldn't read that file."},
          Case{"notes.json", "✕ " + text::join(GameFile::from_text("{\"format\": \"something else\"}").errors, " ")}}) {
        pick_file(dir + "/" + c.file);
        // The box keeps the bare file name, without its folder, and the line above the status uses
        // the same name.
        EXPECT_EQ(box()->from_file(), c.file);
        EXPECT_EQ(box()->about()->text(), "From the file " + c.file + ".");
        EXPECT_FALSE(box()->link_field()->isVisible());
        EXPECT_EQ(box()->state(), LinkBox::State::BROKEN);
        EXPECT_EQ(status(), c.says);
        EXPECT_FALSE(add_enabled());
    }
    // Checked before the good file is chosen, because adding Hearts writes a file and the count
    // would no longer be zero.
    EXPECT_EQ(saved_files(), 0u);
    pick_file(dir + "/Hearts.vlgame");
    EXPECT_EQ(box()->state(), LinkBox::State::NEW);
    press_on(box_button("Add"));
    EXPECT_EQ(games->note()->text(), "Added Hearts from a file.");
    ASSERT_EQ(GameLibrary::games().size(), 1u);
    EXPECT_EQ(GameLibrary::games()[0].fingerprint, hearts->fingerprint());
    // Opening to paste again leaves file mode.
    box()->open_paste();
    frames(2);
    EXPECT_EQ(box()->from_file(), "");
    EXPECT_TRUE(box()->link_field()->isVisible());
}

TEST_F(LinkBoxTest, AGameAlreadyThereIsNamedAndASameNamedOneIsKeptOrReplaced) {
    auto euchre = template_game("Euchre");
    // Saves the game first and keeps its path, which is compared with found().path below. The
    // refresh brings the screen in line with a save made behind its back.
    std::string mine = GameLibrary::save(*euchre);
    games->refresh();
    box()->open_paste(link_of(*euchre));
    frames(2);
    EXPECT_EQ(box()->state(), LinkBox::State::SAME_GAME);
    EXPECT_EQ(status(), "You already have this game: Euchre.");
    EXPECT_EQ(box()->found().path, mine);
    EXPECT_FALSE(add_enabled());

    auto other = template_game("Whist");
    // Whist's rules under Euchre's name: the names match and the fingerprints don't, which is the
    // one mix that offers Keep both and Replace.
    other->game_name = "Euchre";
    box()->open_paste(link_of(*other));
    frames(2);
    EXPECT_EQ(box()->state(), LinkBox::State::SAME_NAME);
    EXPECT_EQ(status(), "You already have a game called Euchre, with different rules.");
    EXPECT_EQ(box()->button_names(), (std::vector<std::string>{"Cancel", "KeepBoth", "Replace"}));
    StyledButton* replace = box_button("Replace");
    EXPECT_EQ(replace->toolTip().toStdString(), "Overwrites your Euchre. Click twice to be sure.");
    EXPECT_TRUE(replace->meta(TapTip::NO_TIP).toBool());
    // The button carries the colour it was dressed in as a meta value, so the test reads it from
    // there and needs no pixels.
    EXPECT_EQ(replace->meta(TableSkin::DRESSED_IN).value<QColor>(), darkened(neon()->not_ready_color, 0.25));

    // A save that fails says so, pays nothing, and the game keeps the name
    // its link gave: replacing afterwards writes "Euchre", not "Euchre (2)".
    write_fault_for_checks = WriteStep::OPEN;
    // Keep both has to find a free name before it saves. With the write failing at its first step,
    // that name must not stick to the rules held by the box, or Replace would carry it on.
    press_on(box_button("KeepBoth"));
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(status(), LinkBox::COULDNT_SAVE);
    EXPECT_EQ(box()->rules()->game_name, "Euchre");
    EXPECT_EQ(box()->button_names(), (std::vector<std::string>{"Cancel", "KeepBoth", "Replace"}));
    EXPECT_EQ(Collection::points(), 0);
    // Has to be cleared before Replace is pressed, or that save would fail too.
    write_fault_for_checks = WriteStep::NONE;

    // The first press just arms the button. The file on disk is read again to show that it still
    // holds the old Euchre.
    press_on(box_button("Replace"));
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(box_button("Replace")->Button::text(), "Sure? Click again");
    EXPECT_EQ(box_button("Replace")->meta(TableSkin::DRESSED_IN).value<QColor>(), LinkBox::SURE_COLOR);
    EXPECT_EQ(GameLibrary::load_game(mine)->fingerprint(), euchre->fingerprint());
    press_on(box_button("Replace"));
    EXPECT_FALSE(box()->isVisible());
    EXPECT_EQ(GameLibrary::load_game(mine)->fingerprint(), other->fingerprint());
    // Still one game: Replace wrote over the same path and didn't add a second file.
    EXPECT_EQ(GameLibrary::games().size(), 1u);
    EXPECT_EQ(games->note()->text(), "Replaced your Euchre with the one from the link.");

    // Keep both, with a free name.
    box()->open_paste(link_of(*euchre));
    frames(2);
    ASSERT_EQ(box()->state(), LinkBox::State::SAME_NAME);
    press_on(box_button("KeepBoth"));
    EXPECT_EQ(games->note()->text(), "Added Euchre (2) from a link.");
    ASSERT_NE(GameLibrary::named("Euchre (2)").path, "");
}

TEST_F(LinkBoxTest, CopiesThatReachNoClipboardFailAndSaySo) {
    EXPECT_TRUE(LinkBox::copy_text("vl1.abc"));
    EXPECT_EQ(LinkBox::clipboard(), "vl1.abc");
    // Two ways to fail are tried in turn: no clipboard at all, and a copy that is refused. Each
    // switch is put back before the next check, so each failure has a single cause.
    no_clipboard_for_checks = true;
    EXPECT_FALSE(LinkBox::copy_text("vl1.lost"));
    no_clipboard_for_checks = false;
    LinkBox::copy_refused = true;
    EXPECT_FALSE(LinkBox::copy_text("vl1.refused"));
    LinkBox::copy_refused = false;
    // Neither failed copy disturbed the text that was copied before them.
    EXPECT_EQ(LinkBox::clipboard(), "vl1.abc");
    EXPECT_EQ(LinkBox::not_copied("Try Copy link again"), "Nothing was copied. Try Copy link again.");
    struct Case {
        const char* text;
        bool link;
    };
    // What counts is a small "vl", at least one digit and then a dot, anywhere in the text. "see
    // vl22.abc" passes, while "vl.x" lacks the digit, "vl1" lacks the dot and "VL1.x" has
    // capitals.
    for (const Case& c : {Case{"vl1.x", true}, Case{"see vl22.abc", true}, Case{"vl.x", false}, Case{"vl1", false},
                          Case{"VL1.x", false}, Case{"", false}})
        EXPECT_EQ(LinkBox::looks_like_link(c.text), c.link) << c.text;
}

TEST_F(LinkBoxTest, TheBrowserCopiesAndPastesThroughThePage) {
    PlayOnly::ForChecks web(PlayOnly::Build{true, false, "Web"});
    DesktopPageBridge page;
    PageBridge::set_current(&page);
    // Stands in for the page's script engine. It says "copied" only if the script holds the text
    // in double quotes, so the link has to arrive as a quoted string.
    page.set_answer([](const std::string& script) {
        return script.find("\"vl1.yes\"") != std::string::npos ? "copied" : "refused";
    });
    EXPECT_TRUE(LinkBox::copy_text("vl1.yes"));
    EXPECT_FALSE(LinkBox::copy_text("vl1.no"));
    EXPECT_EQ(LinkBox::not_copied("Try again"),
              "Your browser didn't allow it, so nothing was copied. Try again, or try another browser.");

    // A box built in the browser installs the paste guard and listens.
    auto* browser_box = new LinkBox();
    games->add_child(browser_box);
    frames(1);
    // Searches all the scripts run so far, for setup steps whose place in the order doesn't
    // matter. Where the order does matter, the checks look at the last script instead.
    auto ran = [&](const std::string& part) {
        for (const std::string& s : page.evaluated())
            if (s.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(ran("window.vlPasteKey = { on: false }"));
    EXPECT_TRUE(ran("addEventListener(\"paste\""));
    // The field starts empty in the browser, whatever the clipboard holds.
    set_clipboard_text(link_of(*template_game("Whist")));
    browser_box->open_paste();
    frames(2);
    EXPECT_EQ(browser_box->link_field()->text(), "");
    EXPECT_EQ(page.evaluated().back(), "window.vlPasteKey.on = true;");
    EXPECT_TRUE(browser_box->wants_paste_key());
    // Plays the page's part and hands over pasted text, with spaces around it that the box has to
    // cope with.
    EXPECT_TRUE(page.call(LinkBox::PASTE_ANSWER, {"  " + link_of(*template_game("Whist")) + " "}));
    EXPECT_EQ(browser_box->state(), LinkBox::State::NEW);
    // A message has no field to paste into, so the box turns the page's paste key off and turns
    // away text that still arrives. A closed box does the same.
    browser_box->show_message("Not playable yet", "Add a way to win a trick.");
    EXPECT_EQ(page.evaluated().back(), "window.vlPasteKey.on = false;");
    EXPECT_FALSE(browser_box->paste_from_browser("vl1.abc"));
    browser_box->close();
    EXPECT_FALSE(browser_box->paste_from_browser("vl1.abc"));
    // Taking the box out of the tree is what removes the page's listener, so this comes before the
    // delete and its script can be checked in between.
    games->remove_child(browser_box);
    EXPECT_TRUE(ran("removeEventListener(\"paste\""));
    delete browser_box;
    // The bridge is a local of this test and the current one is held by pointer, so it has to be
    // let go before the test ends. The checks above are EXPECTs, which don't leave the test early.
    PageBridge::set_current(nullptr);
}

TEST_F(LinkBoxTest, AMessageShowsOnlyItsWordsAndOK) {
    // Opened for pasting first, so that the message has a link field and a status line to hide.
    box()->open_paste();
    frames(2);
    box()->show_message("No link for this one", "This game can't go in a share link: too long.");
    frames(2);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->title()->text(), "No link for this one");
    EXPECT_EQ(box()->about()->text(), "This game can't go in a share link: too long.");
    EXPECT_FALSE(box()->link_field()->isVisible());
    EXPECT_FALSE(box()->status()->isVisible());
    EXPECT_EQ(box()->button_names(), std::vector<std::string>{"OK"});
    press_on(box_button("OK"));
    EXPECT_FALSE(box()->isVisible());
}

TEST_F(LinkBoxTest, ANewLookRestylesTheOpenBox) {
    box()->open_paste(link_of(*template_game("Whist")));
    frames(2);
    // The skin is set on the box itself while it is open, so it must redo its words, buttons and
    // panel without being opened again.
    box()->set_skin(classic());
    frames(2);
    EXPECT_EQ(box()->status()->color(), classic()->ready_color);
    EXPECT_EQ(box()->title()->color(), classic()->table_color);
    EXPECT_EQ(box_button("Add")->meta(TableSkin::DRESSED_IN).value<QColor>(), classic()->main_button_color);
    EXPECT_EQ(box()->panel()->panel(), classic()->menu_style(classic()->table_color));
    QRectF panel = box()->panel()->rect_in_parent();
    EXPECT_NEAR(panel.center().x(), 640, 1);
}

// A link pasted over a longer text (the link pasted three times over, say):
// select all, then Ctrl+V, as a player mends it. The field shows the link's
// end with its lines filling the box down to its bottom; it showed the last
// line alone at the top and empty room below.
TEST_F(LinkBoxTest, ALinkPastedOverALongerTextFillsTheFieldToItsEnd) {
    struct Size {
        const char* choice;
        QSize window;
    };
    std::string good = link_of(*template_game("Whist"));
    // Three links run together are longer than the good one and can't be read, so the field starts
    // out scrolled further down than the good link needs.
    std::string broken = good + good + good;
    // Sends a press and a release for each key with Ctrl held, through the window, so the focused
    // field gets them as it would from a keyboard. Frames run after the last key, not between
    // keys.
    auto with_ctrl = [this](std::initializer_list<int> keys) {
        for (int key : keys) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
            QCoreApplication::sendEvent(&window, &down);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::ControlModifier);
            QCoreApplication::sendEvent(&window, &up);
        }
        frames(2);
    };
    for (const char* key : {"neon_cafe", "classic"})
        for (const Size& size : {Size{"normal", {1280, 720}}, Size{"bigger", {960, 560}}}) {
            SCOPED_TRACE(std::string(key) + " " + size.choice);
            // The size is set before the screen is built, and the old screen is removed and
            // deleted before show() puts a new one in its place.
            VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, size.choice);
            window.resize(size.window);
            QApplication::processEvents();
            tree.root()->remove_child(games);
            delete games;
            show(TableSkin::load_look(key));
            // With a link on the clipboard the box would fill itself on opening. An empty
            // clipboard leaves the field to the two pastes below.
            set_clipboard_text("");
            click_on(games->find_child("Import", true));
            frames(2);
            ASSERT_TRUE(box()->isVisible());
            TextEdit* field = box()->link_field();
            ASSERT_TRUE(field->has_focus());
            set_clipboard_text(broken);
            with_ctrl({Qt::Key_V});
            ASSERT_EQ(box()->state(), LinkBox::State::BROKEN);
            set_clipboard_text(good);
            with_ctrl({Qt::Key_A, Qt::Key_V});
            ASSERT_EQ(field->text(), good);
            EXPECT_EQ(box()->state(), LinkBox::State::NEW);
            QGraphicsTextItem* words = field->editor();
            // The editor's rectangle is moved into the field's coordinates, so its bottom can be
            // compared with the field's height directly.
            QRectF text = words->mapRectToParent(words->boundingRect());
            double line = QFontMetricsF(words->font()).lineSpacing();
            ASSERT_GT(text.height(), field->size().height()) << "the link should need more lines than the field shows";
            EXPECT_LE(text.bottom(), field->size().height()) << "the last line is cut";
            // Together with the check above this pins the text's end to a narrow band. In a field
            // 100 px high with 20 px lines, the bottom has to lie above 64 and at most at 100.
            EXPECT_GT(text.bottom(), field->size().height() - line - 16) << "empty room below the link's last line";
            EXPECT_TRUE(testing::layout_clean(window));
        }
}

}  // namespace
}  // namespace velloran

namespace velloran {
namespace {

// Typed into, the link field shows its words with nothing drawn over them:
// the field's text draws no dotted focus frame of its own (its left side lay
// over the first letters), in both looks.
TEST_F(LinkBoxTest, TheFieldDrawsNoFocusFrameOverItsWords) {
    for (auto look : {neon(), classic()}) {
        SCOPED_TRACE(look->key());
        games->set_skin(look);
        frames(2);
        Control* import_half = games->find_child("Import", true);
        ASSERT_NE(import_half, nullptr);
        click_on(import_half);
        frames(3);
        ASSERT_TRUE(box()->isVisible());
        TextEdit* field = box()->link_field();
        ASSERT_TRUE(field->has_focus());
        for (char c : std::string("hello")) {
            // The key code is counted from the letter: 'h' is 7 after 'a', which gives Key_H. The
            // text is sent along because an editor types the text of the event and not its key.
            QKeyEvent down(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
            QCoreApplication::sendEvent(&window, &down);
        }
        frames(2);
        ASSERT_EQ(field->text(), "hello");
        QImage focused = window.capture();
        // The words stay the same between the two pictures and only the focus goes, so a pixel
        // that differs comes from the focus.
        field->give_up_focus();
        frames(2);
        QImage plain = window.capture();
        // The text's left side, over its whole height (the caret is at the far end).
        QGraphicsTextItem* words = field->editor();
        QRect edge = window.mapFromScene(words->mapRectToScene(words->boundingRect())).boundingRect();
        int changed = 0;
        // Looks at a strip four pixels wide, from one left of the text's edge to two right of it.
        // Points outside the picture are skipped, since pixel() needs a valid place.
        for (int y = edge.top(); y <= edge.bottom(); ++y)
            for (int x = edge.left() - 1; x <= edge.left() + 2; ++x)
                if (focused.rect().contains(x, y) && focused.pixel(x, y) != plain.pixel(x, y)) ++changed;
        EXPECT_EQ(changed, 0) << "pixels the focus changes at the words' left side";
        // Closed so that the next look opens the box afresh through the Import button.
        box()->close();
        frames(2);
    }
}

}  // namespace
}  // namespace velloran
