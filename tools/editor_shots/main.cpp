// editor_shots OUT_FOLDER: opens the rules editor with its pieces in a
// 1280 x 720 window and saves the window's picture as
// OUT_FOLDER/<scene>-<look>.png for each scene:
//   start       a new game: the start page, Vad greeting
//   interview-number   the interview's number question
//   interview   the question after it, with Vad's lead-in
//   gate        Vad holding the playtest back over an idle rule, two choices
//   running     the footer while a balance test of Whist plays
//   report      the report page that test opens
//   edited      Whist with a number of one rule changed through its chip,
//               its section left open
// Settings, the ledger and the mascot's memory go to a folder of its own.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <string>

#include "../tool_common/shot_stage.h"
#include "base/report.h"
#include "engine/block_catalog.h"
#include "engine/ruleset.h"
#include "kit/dress/dress_button.h"
#include "kit/look/table_skin.h"
#include "records/game_library.h"
#include "screens/editor/balance_footer.h"
#include "screens/editor/editor_guidance.h"
#include "screens/editor/editor_pieces.h"
#include "screens/editor/editor_start.h"
#include "screens/editor/rule_column.h"
#include "screens/editor/rules_editor.h"
#include "screens/mascot/vad.h"

using namespace velloran;

namespace {

std::shared_ptr<Ruleset> template_named(const std::string& name) {
    for (const auto& t : GameLibrary::templates())
        if (t->game_name == name) return t->copy();
    return Ruleset::standard();
}

struct Shot : tools::ShotStage {
    RulesEditor* editor = nullptr;

    Shot(const std::string& look, std::shared_ptr<Ruleset> rules) {
        open({1280, 720}, QSize(1280, 720));
        editor = new RulesEditor();
        EditorPieces::add_to(editor);
        editor->set_skin(TableSkin::load_look(look));
        tree.root()->add_child(editor);
        editor->set_full_rect(true);
        editor->edit(rules);
        steps(5);
    }
    // A second for the editor to settle first.
    bool save_settled(const std::string& name) {
        steps(60);
        return save(name);
    }
};

}  // namespace

const char* USAGE =
    "Usage: editor_shots OUT_FOLDER\n"
    "Opens the rules editor in a 1280 x 720 window and saves its picture as\n"
    "OUT_FOLDER/<scene>-<look>.png for each scene (start, interview-number,\n"
    "interview, gate, running, report, edited) in each packaged look. Settings,\n"
    "the ledger and the mascot's memory go to a folder of its own. Without a\n"
    "display it draws offscreen.";

int main(int argc, char** argv) {
    tools::CommandLine line = tools::command_line(argc, argv, USAGE, {}, 1, 1);
    tools::ShotStage::out = line.args[0];
    if (!QDir().mkpath(QString::fromStdString(tools::ShotStage::out)))
        return tools::failed("Couldn't make the folder " + tools::ShotStage::out + ".");
    tools::draw_offscreen_without_display();
    QApplication app(argc, argv);
    QTemporaryDir own;
    tools::use_home(own.path().toStdString());
    Vad::memory_path = own.filePath("vad.cfg").toStdString();

    int failed = 0;
    for (const auto& key : TableSkin::looks()) {
        auto file = [&](const std::string& scene) { return scene + "-" + key; };
        auto fresh = [] {
            auto r = std::make_shared<Ruleset>();
            r->game_name = Ruleset::NEW_GAME_NAME;
            return r;
        };
        {
            Shot s(key, fresh());
            failed += !s.save_settled(file("start"));
        }
        {
            Shot s(key, fresh());
            EditorStart* start = s.editor->hook<EditorStart>();
            start->start_interview(*s.editor);
            start->answer_question(*s.editor, SettingValue(4));
            start->answer_question(*s.editor, SettingValue(2));
            failed += !s.save_settled(file("interview-number"));
            start->answer_question(*s.editor, SettingValue(10));
            failed += !s.save_settled(file("interview"));
        }
        {
            auto rules = template_named("Whist");
            BlockPtr idle = BlockCatalog::make_finished("TrumpBeatsBlock");
            rules->blocks_in(idle->section()).insert(rules->blocks_in(idle->section()).begin(), idle);
            Shot s(key, rules);
            s.editor->column->scroll_to(idle->section());
            s.steps(2);
            emit s.editor->playtest_button->pressed();
            failed += !s.save_settled(file("gate"));
        }
        {
            Shot s(key, template_named("Whist"));
            BlockPtr changed;
            BlankSpec blank;
            for (const auto& b : s.editor->rules->all_blocks())
                for (const auto& each : b->blanks())
                    if (!changed && each.type == BlankType::NUMBER && each.max > each.min) {
                        changed = b;
                        blank = each;
                    }
            if (changed) {
                s.editor->open(changed->section());
                s.steps(5);
                s.editor->edit_blank(changed, blank.name);
                s.steps(5);
                int now = changed->get_int(blank.name);
                s.editor->choose_piece(SettingValue(now < blank.max ? now + 1 : now - 1));
            }
            failed += !s.save_settled(file("edited"));
        }
        {
            Shot s(key, template_named("Whist"));
            BalanceFooter* footer = s.editor->hook<BalanceFooter>();
            footer->start_balance_test(BalanceFooter::MOST_GAMES);
            for (int i = 0; i < 200 && footer->balance_test->games_done() < 120; ++i) {
                QThread::msleep(10);
                s.steps(1);
            }
            s.steps(2);
            failed += !s.save(file("running"));
            while (footer->is_testing()) {
                QThread::msleep(20);
                s.steps(1);
            }
            s.steps(3);
            failed += !s.save_settled(file("report"));
        }
    }
    return failed ? 1 : 0;
}
