#pragma once
// My Games on a scene tree in a 1280 x 720 window, with a library, a ledger
// and settings of its own, and the packaged templates to import and share.
#include <QApplication>
#include <QClipboard>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/ruleset.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/tap_tip.h"
#include "kit/services/touch.h"
#include "kit/cafe/game_export.h"
#include "platform/system.h"
#include "platform/text_edit.h"
#include "records/collection.h"
#include "base/file_write.h"
#include "records/game_library.h"
#include "records/share_link.h"
#include "screens/my_games/link_box.h"
#include "screens/my_games/my_games.h"
#include "screens/shell/shell_fixture.h"

namespace velloran::testing {

class MyGamesTest : public ShellTest {
protected:
    MyGames* games = nullptr;

    void SetUp() override {
        ShellTest::SetUp();
        GameExport::start_folder = dir;
        GameExport::native_windows = false;
        LinkBox::spare_clipboard.clear();
        set_clipboard_text("");
    }
    void TearDown() override {
        write_fault_for_checks = WriteStep::NONE;
        no_clipboard_for_checks = false;
        LinkBox::copy_refused = false;
        GameExport::start_folder.clear();
        GameExport::native_windows = true;
        GameExport::works_here = true;
        ShellTest::TearDown();
    }
    // The screen as Main shows it: in the tree, in a look, refreshed.
    MyGames* show(std::shared_ptr<const TableSkin> look = nullptr) {
        games = new MyGames();
        games->set_skin(look ? look : neon());
        tree.root()->add_child(games);
        frames(3);
        return games;
    }
    LinkBox* box() const { return games->link_box(); }

    // A packaged template, as a game of the player's own.
    static std::shared_ptr<Ruleset> template_game(const std::string& name) {
        for (const auto& t : GameLibrary::templates())
            if (t->game_name == name) return t->copy();
        ADD_FAILURE() << "no template " << name;
        return Ruleset::standard();
    }
    static std::string link_of(const Ruleset& rules) { return ShareLink::encode(rules).link; }
    static size_t saved_files() {
        std::error_code ec;
        size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(GameLibrary::folder(), ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            n += it->is_regular_file();
        return n;
    }
    // A showing button of the box by name.
    StyledButton* box_button(const std::string& name) const { return box()->button(name); }
    // Presses a control as the player would, and lets the frame end.
    void press_on(const Control* c) {
        ASSERT_NE(c, nullptr);
        click_on(c);
        frames(2);
    }
    // The player types (or pastes) a whole text into the link field.
    void paste_text(const std::string& text) {
        set_clipboard_text(text);
        box()->link_field()->grab_focus();
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_V, Qt::ControlModifier);
        frames(2);
    }
};

}  // namespace velloran::testing
