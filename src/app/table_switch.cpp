// A developer's switch: `velloran --table [game file or template name]
// [--playtest] [--capture PATH]` opens the café table straight away on that
// game (the starter game when none is named), without the app shell. With
// --playtest the table's Edit rules opens the rules editor on the game, and
// the editor's Playtest deals it again.
//
// For pictures: `--capture-at deal|trick|flying|result|end|SECONDS` picks the
// moment the window is saved (1 s after start when not given), and
// `--autoplay` lets the computer answer the player's seat through the
// table's own controls, so a game runs to its end by itself, and `--pause
// SECONDS` sets the table's pacing base.
#if defined(VELLORAN_HAS_UI)
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/play_only.h"
#include "base/report.h"
#include "engine/ai_player.h"
#include "engine/ruleset.h"
#include "kit/cards/card_view.h"
#include "kit/dress/dress_button.h"
#include "kit/services/program_window.h"
#include "kit/services/screen_size.h"
#include "kit/services/sound.h"
#include "kit/look/table_skin.h"
#include "records/game_file.h"
#include "records/game_library.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_services.h"
#include "screens/editor/rules_editor.h"
#include "screens/shell/playtest_round.h"
#include "screens/table/table_autoplay.h"
#include "screens/table/table_screen.h"
#include "switch_app.h"

namespace velloran {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : s)
        if (c == '_') c = ' ';
    return s;
}

// The game a command line names: a game file, a saved game, or a template's name.
std::shared_ptr<Ruleset> named_game(const std::string& what) {
    if (what.empty()) return nullptr;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_regular_file(what, ec)) {
        std::string ext = fs::path(what).extension().string();
        if (ext == GameLibrary::extension()) {
            if (auto rules = GameLibrary::load_game(what)) return rules;
        } else {
            GameFile::Read read = GameFile::open(what);
            if (read.rules) return read.rules;
            for (const auto& e : read.errors) report_error(e);
        }
        report_error("Couldn't open the game " + what + "; the starter game is dealt instead.");
        return nullptr;
    }
    for (const auto& t : GameLibrary::templates())
        if (lower(t->game_name) == lower(what)) return t->copy();
    report_error("No game file or template named " + what + "; the starter game is dealt instead.");
    return nullptr;
}

}  // namespace

int run_table_switch(int argc, char** argv) {
    std::string game_name, capture, moment = "1";
    double pause = 0.8;
    bool playtest = false, autoplay = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--table" && i + 1 < argc && argv[i + 1][0] != '-') game_name = argv[++i];
        else if (a == "--playtest") playtest = true;
        else if (a == "--autoplay") autoplay = true;
        else if (a == "--capture" && i + 1 < argc) capture = argv[++i];
        else if (a == "--capture-at" && i + 1 < argc) moment = argv[++i];
        else if (a == "--pause" && i + 1 < argc) pause = std::max(0.01, std::atof(argv[++i]));
    }
    SwitchApp app(argc, argv);
    DeskRoomServices::install();
    DeskRoomServices::use_stamp_stickers();
    Desk::controls_on = [](QSizeF screen) { return TableScreen::control_room(screen); };

    ProgramWindow shown;
    SceneTree& tree = shown.tree();
    GameWindow& window = shown.window();
    tree.root()->add_child(new ScreenSize());

    // The menu has no shell to open in: leaving closes the window, as the editor's switch does.
    auto dress = [&](TableScreen* t) {
        t->show_menu_button = true;
        t->mat_arrives = true;
        t->pause_seconds = pause;
        QObject::connect(t, &TableScreen::menu_requested, &window, &QWidget::close);
    };
    std::shared_ptr<Ruleset> rules = named_game(game_name);
    QPointer<TableScreen> table;
    if (playtest) {
        // Edit rules opens the editor on the game, and its Playtest deals it again.
        std::string path;
        std::error_code ec;
        if (rules && std::filesystem::is_regular_file(game_name, ec) &&
            std::filesystem::path(game_name).extension() == GameLibrary::extension())
            path = game_name;
        if (!rules) rules = Ruleset::standard();
        auto* round = new PlaytestRound(tree.root(), rules, TableSkin::chosen(), dress, path);
        QObject::connect(round, &PlaytestRound::table_opened, &window, [&](TableScreen* t) { table = t; });
        QObject::connect(round, &PlaytestRound::editor_made, &window, [&window](RulesEditor* editor) {
            QObject::connect(editor, &RulesEditor::my_games_requested, &window, &QWidget::close);
            QObject::connect(editor, &RulesEditor::main_menu_requested, &window, &QWidget::close);
        });
        round->play();
    } else {
        table = new TableScreen();
        table->mode = TableScreen::PLAY;
        table->ruleset = rules;
        table->set_skin(TableSkin::chosen());
        dress(table);
        tree.root()->add_child(table);
        table->set_full_rect(true);
    }

    shown.show(ScreenSize::NORMAL);
    tree.clock().start_real_time();
    Sound::start_ambience();

    int code = 0;
    bool saved = false;
    auto save = [&] {
        if (saved) return;
        saved = true;
        if (!shown.capture_and_close(capture)) code = 1;
    };
    bool timed = !moment.empty() && (std::isdigit(static_cast<unsigned char>(moment[0])) != 0);
    if (!capture.empty() && timed) tree.after(std::atof(moment.c_str()), &window, save);
    bool seen_trick_take = false;
    int flying_frames = 0;
    QObject::connect(&tree, &SceneTree::frame_ending, &window, [&] {
        if (!table || table->is_queued_for_deletion()) return;
        TrickGame* g = table->game();
        if (!g) return;
        bool trick_moment = moment == "trick" && !saved && !capture.empty() && table->awaits_you() &&
                            g->state.plays.size() >= std::min<size_t>(2, size_t(g->state.seat_count - 1));
        if (autoplay && !trick_moment) press_for_you(*table);
        // Between the hands of a longer game the next one is dealt as soon as the cards have settled.
        bool result_moment = moment == "result" && !saved && !capture.empty();
        if (autoplay && !result_moment && table->result_showing() && table->is_settled() &&
            !table->action_button()->is_disabled() &&
            table->action_button()->Button::text() == TableScreen::ACTION_WORDS()[0])
            emit table->action_button()->pressed();
        if (capture.empty() || timed || saved) return;
        if (moment == "deal" && table->flights_in_air() > 0 && table->hands_dealt() == 1) save();
        if (moment == "trick" && g->state.plays.size() >= std::min<size_t>(2, size_t(g->state.seat_count - 1)) && table->awaits_you()) save();
        if (moment == "flying") {
            const auto& sounds = table->sounds_asked();
            if (!sounds.empty() && sounds.back() == "trick_take") seen_trick_take = true;
            if (seen_trick_take && table->flights_in_air() > 0 && ++flying_frames > 6) save();
        }
        if (moment == "result" && table->result_showing() && table->is_settled()) save();
        if (moment == "end" && table->result_showing() && table->is_settled() &&
            table->action_button()->Button::text() == TableScreen::ACTION_WORDS()[1])
            save();
    });
    if (int run = shown.run()) code = run;
    return code;
}

}  // namespace velloran
#endif
