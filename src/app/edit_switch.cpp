// velloran --edit [game file or template name] [--capture PATH] [--narrow] [--look KEY]
//
// Opens the rules editor straight away, until the shell does: on a new game,
// on "starter" (the starter ruleset), on a template by its name or file name
// ("euchre", "Oh Hell"), or on a game file (.vlgame or a saved .vlres).
// --capture saves the window's picture after a moment and quits; --narrow
// lays the screen out at 960 x 560; --look picks a look by its key.
#if defined(VELLORAN_HAS_UI)
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/report.h"
#include "engine/ruleset.h"
#include "kit/services/program_window.h"
#include "kit/services/screen_size.h"
#include "kit/look/table_skin.h"
#include "records/game_file.h"
#include "records/game_library.h"
#include "screens/editor/edited_game.h"
#include "screens/editor/editor_pieces.h"
#include "screens/editor/rules_editor.h"
#include "switch_app.h"

namespace velloran {

namespace {

constexpr double CAPTURE_AFTER = 1.0;

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Opened {
    std::shared_ptr<Ruleset> rules;
    std::string path;
};

// The game the switch names; null with a report when there is none.
Opened open_named(const std::string& what) {
    if (what.empty()) {
        auto fresh = std::make_shared<Ruleset>();
        fresh->game_name = Ruleset::NEW_GAME_NAME;
        return {fresh, ""};
    }
    if (lower(what) == "starter") return {Ruleset::standard({{"game_name", std::string("Starter game")}}), ""};
    std::error_code ec;
    if (std::filesystem::is_regular_file(what, ec)) {
        if (std::filesystem::path(what).extension() == GameLibrary::extension()) {
            GameLibrary::OpenResult r = GameLibrary::open_game(what, false);
            if (r.rules) return {r.rules, what};
            report_error(r.error);
            return {};
        }
        GameFile::Read r = GameFile::open(what);
        if (r.rules) return {r.rules, ""};
        for (const auto& e : r.errors) report_error(e);
        return {};
    }
    for (const auto& t : GameLibrary::templates())
        if (lower(t->game_name) == lower(what)) return {t->copy(), ""};
    std::string file = GameLibrary::template_folder() + "/" + lower(what) + GameLibrary::extension();
    if (auto loaded = GameLibrary::load_game(file)) return {loaded->copy(), ""};
    report_error("No game file or template named \"" + what + "\"");
    return {};
}

}  // namespace

int run_edit_switch(int argc, char** argv) {
    std::string what, capture, look;
    bool narrow = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--edit" && i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) what = argv[++i];
        else if (a == "--capture" && i + 1 < argc) capture = argv[++i];
        else if (a == "--look" && i + 1 < argc) look = argv[++i];
        else if (a == "--narrow") narrow = true;
    }
    SwitchApp app(argc, argv);
    Opened game = open_named(what);
    if (!game.rules) return 2;

    ProgramWindow shown;
    SceneTree& tree = shown.tree();
    GameWindow& window = shown.window();
    QSize size = narrow ? ScreenSize::BIGGER : ScreenSize::NORMAL;
    window.set_fit(size, std::nullopt);
    auto* editor = new RulesEditor();
    EditorPieces::add_to(editor);
    editor->set_skin(look.empty() ? TableSkin::chosen() : TableSkin::load_look(look));
    tree.root()->add_child(editor);
    editor->set_full_rect(true);
    auto* edited = new EditedGame(editor, game.rules, game.path);
    edited->edit();
    // Leaving has nowhere to go yet: the window closes.
    QObject::connect(editor, &RulesEditor::my_games_requested, &window, &QWidget::close);
    QObject::connect(editor, &RulesEditor::main_menu_requested, &window, &QWidget::close);

    shown.show(size);
    tree.clock().start_real_time();
    return shown.run(capture, CAPTURE_AFTER);
}

}  // namespace velloran
#endif
