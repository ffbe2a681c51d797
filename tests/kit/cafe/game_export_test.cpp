/*
 * Checks how a game's rules leave the program as a .vlgame file and come back in. The first tests
 * call the name, path and reading helpers directly; the later ones run export_game and pick
 * against a small scene tree, where a FileWindow appears under the parent and the callback gets
 * its answer once a path is chosen. Settings such as the start folder are static members of
 * GameExport, so the fixture sets them before a test and puts them back after it. The last test
 * swaps the window for a page bridge, which records downloads and scripts instead.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>

#include <filesystem>
#include <string>

#include "base/play_only.h"
#include "common/test_env.h"
#include "engine/ruleset.h"
#include "kit/cafe/game_export.h"
#include "platform/control.h"
#include "platform/file_window.h"
#include "platform/page_bridge.h"
#include "platform/scene_tree.h"
#include "records/game_file.h"
#include "records/utf8.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using testing::fresh_dir;
using testing::read_bytes;
using testing::write_bytes;

// The table pins the order of steps: forbidden characters become underscores first, then spaces
// and dots are trimmed from the ends. So "../x" turns into ".._x" and loses its leading dots,
// leaving "_x". A name with nothing left becomes "Game", and a device name, even with an extension
// after it, gets "Game " in front.
TEST(GameExportNames, HostileNamesGiveOnePlainSafeNameInsideTheFolder) {
    struct Case {
        std::string name;
        std::string file;  // "" when only the safety rules are checked
    };
    std::string hundred(100, 'x');
    // Cut at 80 characters this ends in a dot and a space, 78 + 2, so trimming has to happen after
    // the cut as well; just the 78 letters stay.
    std::string eighty_dots = std::string(78, 'y') + ". ..." + std::string(20, 'z');
    const Case cases[] = {
        {"  Whist: the ?rules  ", "Whist_ the _rules.vlgame"},
        {"", "Game.vlgame"},
        {"   ", "Game.vlgame"},
        {"...", "Game.vlgame"},
        {". . .", "Game.vlgame"},
        {"con", "Game con.vlgame"},
        {"CON", "Game CON.vlgame"},
        {"Com1.old", "Game Com1.old.vlgame"},
        {"lpt9", "Game lpt9.vlgame"},
        {"con.tar", "Game con.tar.vlgame"},
        {"Console", "Console.vlgame"},
        {"COM10", "COM10.vlgame"},
        {hundred, std::string(80, 'x') + ".vlgame"},
        {eighty_dots, std::string(78, 'y') + ".vlgame"},
        {"tab\there", "tab_here.vlgame"},
        {std::string("nul\0byte", 8), "nul_byte.vlgame"},
        {"bell\x07 and \x7f", "bell_ and _.vlgame"},
        {"../x", "_x.vlgame"},
        {"..\\..\\evil", "_.._evil.vlgame"},
        {"/etc/passwd", "_etc_passwd.vlgame"},
        {"a<b>c|d\"e%f*g", "a_b_c_d_e_f_g.vlgame"},
        {"Hearts ♥ for two", "Hearts ♥ for two.vlgame"},
        {std::string(100, '\xe2') , ""},
    };
    std::string folder = fresh_dir("export_names");
    for (const Case& c : cases) {
        std::string file = GameExport::file_name(c.name);
        if (!c.file.empty()) { EXPECT_EQ(file, c.file) << c.name; }
        EXPECT_TRUE(file.ends_with(".vlgame")) << file;
        EXPECT_EQ(file.find_first_of("/\\:*?\"<>|%"), std::string::npos) << file;
        // The cast matters where char is signed: the bytes of the heart would be negative there
        // and count as control characters.
        for (char ch : file) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << file;
        // The 7 is the length of ".vlgame", which comes on top of the limit for the name itself.
        EXPECT_LE(utf8_length(file), GameExport::MOST_CHARACTERS + 7) << file;
        EXPECT_LE(file.size(), 255u) << file;
        // Joined to the chosen folder it names a file right inside it.
        fs::path joined = (fs::path(folder) / file).lexically_normal();
        // Normalising works on the text of the path alone. A separator or a ".." left in the name
        // would give the joined path another parent.
        EXPECT_EQ(joined.parent_path(), fs::path(folder).lexically_normal()) << file;
    }
}

// One hundred cards are 400 bytes, so here the byte limit matters as well as the character limit.
// The cut has to fall between characters, since half a card would no longer be valid UTF-8.
TEST(GameExportNames, WideLettersAreCutWholeAndWithinWhatAFileSystemTakes) {
    std::string wide;
    for (int i = 0; i < 100; ++i) wide += "\xF0\x9F\x82\xA1";  // a playing card, four bytes
    std::string file = GameExport::file_name(wide);
    EXPECT_LE(file.size(), GameExport::MOST_NAME_BYTES + 7);
    EXPECT_TRUE(is_valid_utf8(file));
    // Whole cards add multiples of four, so the remainder must be that of the extension alone, 7 %
    // 4 = 3.
    EXPECT_EQ(file.size() % 4, std::string(".vlgame").size() % 4);
}

TEST(GameExportNames, ChosenPathsAndShownNames) {
    struct Save {
        const char* chosen;
        const char* path;
    };
    for (const Save& c : {Save{"/home/p/Euchre", "/home/p/Euchre.vlgame"}, Save{"/home/p/Euchre.txt", "/home/p/Euchre.txt"},
                          Save{"/home/p/Euchre.vlgame", "/home/p/Euchre.vlgame"},
                          Save{"content://downloads/document/12", "content://downloads/document/12"}})
        EXPECT_EQ(GameExport::save_path(c.chosen), c.path) << c.chosen;
    struct Shown {
        const char* path;
        const char* shown;
    };
    // The name shown is what follows the last slash or colon after decoding:
    // "primary%3ADownload%2FEuchre.vlgame" becomes "primary:Download/Euchre.vlgame" and then
    // "Euchre.vlgame", while "msf%3A1234" gives "1234".
    for (const Shown& c :
         {Shown{"/home/p/games/Euchre.vlgame", "Euchre.vlgame"}, Shown{"Euchre.json", "Euchre.json"},
          Shown{"content://com.android.externalstorage.documents/document/primary%3ADownload%2FEuchre.vlgame",
                "Euchre.vlgame"},
          Shown{"content://com.android.providers.downloads.documents/document/msf%3A1234", "1234"},
          Shown{"content://x/document/100%25%20sure.vlgame", "100% sure.vlgame"}})
        EXPECT_EQ(GameExport::shown_name(c.path), c.shown) << c.path;
    // A percent sign without two hex digits after it stays as it is, and decoding goes on behind
    // it.
    EXPECT_EQ(GameExport::percent_decoded("a%2"), "a%2");
    EXPECT_EQ(GameExport::percent_decoded("%zz%41"), "%zzA");
}

TEST(GameExportFiles, ReadingStopsAtFourMillionBytes) {
    std::string dir = fresh_dir("export_read");
    write_bytes(dir + "/exact.vlgame", std::string(GameExport::MAX_BYTES, 'a'));
    write_bytes(dir + "/over.vlgame", std::string(GameExport::MAX_BYTES + 1, 'a'));
    fs::create_directory(dir + "/sub");
    struct Case {
        std::string file;
        size_t length;
        const char* problem;
    };
    // The limit is inclusive: exactly MAX_BYTES is read whole, one byte more gives "big" and no
    // text. A missing file and a folder both give "unread". The name is passed on in failures too,
    // so the caller can say which file it was.
    for (const Case& c : {Case{"exact.vlgame", GameExport::MAX_BYTES, ""}, Case{"over.vlgame", 0, "big"},
                          Case{"missing.vlgame", 0, "unread"}, Case{"sub", 0, "unread"}}) {
        bool called = false;
        GameExport::read_file(dir + "/" + c.file, [&](const std::string& name, const std::string& text,
                                                      const std::string& problem) {
            called = true;
            EXPECT_EQ(name, c.file);
            EXPECT_EQ(text.size(), c.length);
            EXPECT_EQ(problem, c.problem);
        });
        // Checked straight after the call, so read_file has to answer before it returns. Without
        // this flag a callback that never ran would pass unnoticed.
        EXPECT_TRUE(called) << c.file;
    }
}

class GameExportWindows : public ::testing::Test {
protected:
    SceneTree tree;
    Control* parent = new Control();
    std::string dir;
    std::shared_ptr<Ruleset> rules = Ruleset::standard();

    void SetUp() override {
        tree.root()->add_child(parent);
        dir = fresh_dir("export_windows");
        GameExport::start_folder = dir;
        // The tests drive the QFileDialog that dialog() returns, which they could not do with a
        // window of the system.
        GameExport::native_windows = false;
        rules->game_name = "Whist: the ?rules";
    }
    void TearDown() override {
        // SetUp leaves this one alone, but a test below turns it off, and the value would outlive
        // that test.
        GameExport::works_here = true;
        GameExport::start_folder.clear();
        GameExport::native_windows = true;
        QApplication::processEvents();
    }
    // Looks the window up afresh on each call and gives null once it has gone, so tests use it
    // both to reach the window and to see that it closed. Don't keep the pointer past an accept or
    // a cancel.
    FileWindow* window() { return dynamic_cast<FileWindow*>(parent->find_child(GameExport::WINDOW_NAME)); }
};

TEST_F(GameExportWindows, ExportProposesTheSafeNameAndWritesWhatThePlayerChose) {
    std::string path, error;
    int answers = 0;
    GameExport::export_game(parent, *rules, [&](const std::string& p, const std::string& e) {
        ++answers;
        path = p;
        error = e;
    });
    FileWindow* w = window();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->dialog(), nullptr);
    EXPECT_EQ(w->mode(), FileWindow::Mode::SAVE);
    EXPECT_EQ(w->dialog()->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(w->dialog()->directory().absolutePath().toStdString(), fs::path(dir).string());
    EXPECT_EQ(w->dialog()->nameFilters().value(0).toStdString(), "Velloran games (*.vlgame)");
    EXPECT_EQ(w->dialog()->selectedFiles().value(0).toStdString(), dir + "/Whist_ the _rules.vlgame");
    EXPECT_EQ(answers, 0);

    // The player picks a name without an extension.
    w->dialog()->selectFile(QString::fromStdString(dir + "/mine"));
    // QFileDialog makes accept() protected while QDialog has it public. The call is virtual, so
    // the file dialog's own version still runs.
    static_cast<QDialog*>(w->dialog())->accept();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(error, "");
    EXPECT_EQ(path, dir + "/mine.vlgame");
    EXPECT_EQ(window(), nullptr);
    // Reading the file back and comparing fingerprints shows that the rules survive the trip, not
    // merely that some file was written.
    GameFile::Read back = GameFile::from_text(read_bytes(path));
    ASSERT_TRUE(back.rules);
    EXPECT_EQ(back.rules->fingerprint(), rules->fingerprint());
}

// Closing through Qt's reject() and through the window's own cancel() must end alike: window gone,
// callback never run. Code that calls export_game or pick therefore can't count on an answer.
TEST_F(GameExportWindows, ACancelledWindowGoesAwayWithoutAnAnswer) {
    int answers = 0;
    GameExport::export_game(parent, *rules, [&](const std::string&, const std::string&) { ++answers; });
    ASSERT_NE(window(), nullptr);
    window()->dialog()->reject();
    EXPECT_EQ(window(), nullptr);
    GameExport::pick(parent, [&](const std::string&, const std::string&, const std::string&) { ++answers; });
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->mode(), FileWindow::Mode::OPEN);
    window()->cancel();
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(fs::is_empty(dir));
}

// Without a folder set, the windows open in the player's documents folder,
// or in the home folder where there is none, never where the program was
// started from.
TEST_F(GameExportWindows, TheWindowsOpenInTheDocumentsOrTheHomeFolder) {
    GameExport::start_folder.clear();
    // Both variables have to move: with HOME alone, a configured XDG folder could still name the
    // documents folder of the machine running the test.
    const QByteArray home_was = qgetenv("HOME"), config_was = qgetenv("XDG_CONFIG_HOME");
    const std::string home = dir + "/home";
    fs::create_directories(home);
    qputenv("HOME", QByteArray::fromStdString(home));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + "/.config"));
    // Cancels what it opens, so the second call starts without a window. The folder is worked out
    // anew each time: Documents is made between the two calls and the second one finds it.
    auto opened_in = [&] {
        GameExport::export_game(parent, *rules, [](const std::string&, const std::string&) {});
        FileWindow* w = window();
        std::string at = w && w->dialog() ? w->dialog()->directory().absolutePath().toStdString() : "no window";
        if (w) w->cancel();
        return at;
    };
    EXPECT_EQ(opened_in(), fs::path(home).string());
    fs::create_directories(home + "/Documents");
    EXPECT_EQ(opened_in(), fs::path(home + "/Documents").string());
    qputenv("HOME", home_was);
    // A null array means the variable was not set at all, which differs from set but empty, so it
    // is removed again instead of being written back.
    if (config_was.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config_was);
    EXPECT_TRUE(fs::is_empty(home + "/Documents"));
}

TEST_F(GameExportWindows, AFolderThatCantBeWrittenSaysSo) {
    // Starting from "x" makes the empty path below proof that the callback ran.
    std::string path = "x", error;
    GameExport::export_game(parent, *rules, [&](const std::string& p, const std::string& e) {
        path = p;
        error = e;
    });
    // A file where the folder should be.
    write_bytes(dir + "/taken", "a file");
    window()->choose(dir + "/taken/game.vlgame");
    EXPECT_EQ(path, "");
    EXPECT_EQ(error, GameExport::CANT_SAVE);
}

// One character over the limit is refused before any window opens, and the callback runs inside
// export_game itself.
TEST_F(GameExportWindows, RulesThatCantGoInAFileAnswerAtOnce) {
    rules->game_name = std::string(GameFile::MAX_NAME + 1, 'n');
    std::string path = "x", error;
    GameExport::export_game(parent, *rules, [&](const std::string& p, const std::string& e) {
        path = p;
        error = e;
    });
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(path, "");
    EXPECT_TRUE(error.starts_with("This game can't go in a file")) << error;
}

TEST_F(GameExportWindows, PickingReadsTheChosenFile) {
    write_bytes(dir + "/Euchre.vlgame", GameFile::to_text(*rules));
    std::string name, text, problem = "x";
    GameExport::pick(parent, [&](const std::string& n, const std::string& t, const std::string& p) {
        name = n;
        text = t;
        problem = p;
    });
    window()->choose(dir + "/Euchre.vlgame");
    EXPECT_EQ(name, "Euchre.vlgame");
    EXPECT_EQ(problem, "");
    EXPECT_EQ(text, GameFile::to_text(*rules));
}

// Nothing is reported through the callbacks here; way() returning NONE is what tells a caller that
// files can't be used.
TEST_F(GameExportWindows, WhereFilesDontTravelNothingOpensOrAnswers) {
    GameExport::works_here = false;
    EXPECT_EQ(GameExport::way(), GameExport::Way::NONE);
    int answers = 0;
    GameExport::export_game(parent, *rules, [&](const std::string&, const std::string&) { ++answers; });
    GameExport::pick(parent, [&](const std::string&, const std::string&, const std::string&) { ++answers; });
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(answers, 0);
}

TEST_F(GameExportWindows, TheBrowserDownloadsAndPicksThroughThePage) {
    // A named object, so that the web build stays in force until the test ends.
    PlayOnly::ForChecks web(PlayOnly::Build{true, false, "Web"});
    DesktopPageBridge page;
    PageBridge::set_current(&page);
    EXPECT_EQ(GameExport::way(), GameExport::Way::BROWSER);
    std::string path, error = "x";
    GameExport::export_game(parent, *rules, [&](const std::string& p, const std::string& e) {
        path = p;
        error = e;
    });
    EXPECT_EQ(window(), nullptr);
    ASSERT_EQ(page.downloads().size(), 1u);
    EXPECT_EQ(page.downloads()[0].file_name, "Whist_ the _rules.vlgame");
    EXPECT_EQ(page.downloads()[0].mime_type, "application/json");
    std::string bytes(page.downloads()[0].bytes.begin(), page.downloads()[0].bytes.end());
    EXPECT_EQ(bytes, GameFile::to_text(*rules));
    // In the browser the answer holds a bare file name, since the page is handed a download and no
    // folder is chosen.
    EXPECT_EQ(path, "Whist_ the _rules.vlgame");
    EXPECT_EQ(error, "");

    std::string name, problem;
    GameExport::pick(parent, [&](const std::string& n, const std::string&, const std::string& p) {
        name = n;
        problem = p;
    });
    // The first script defines vlPickFile and the second calls it, so their order matters. The
    // size limit goes along as an argument, letting the page refuse a big file itself.
    ASSERT_GE(page.evaluated().size(), 2u);
    EXPECT_NE(page.evaluated()[0].find("window.vlPickFile = function"), std::string::npos);
    EXPECT_NE(page.evaluated()[1].find("vlPickFile("), std::string::npos);
    EXPECT_NE(page.evaluated()[1].find("4000000"), std::string::npos);
    // The page's answer goes to the caller unchanged.
    EXPECT_TRUE(page.call(GameExport::PICK_ANSWER, {"huge.vlgame", "", "big"}));
    EXPECT_EQ(name, "huge.vlgame");
    EXPECT_EQ(problem, "big");
    // The bridge lives on this test's stack, so the global pointer must be cleared before it goes
    // out of scope.
    PageBridge::set_current(nullptr);
}

}  // namespace
}  // namespace velloran
