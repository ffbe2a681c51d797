// notes_shots: shows the playtest note overlay on a bare scene tree in each
// packaged look and saves a picture of each state, for looking at them: the
// tab, the open box (sending possible), the spot grid with a lit cell, the
// box opened at a spot with its marked picture, and a note with nowhere to go.
// Its playtest log and outbox lie in a folder of their own.
//
//   notes_shots [folder]    (default /tmp/notes_shots)
//
// Run it under xvfb-run, or with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QDir>
#include <QImage>

#include <cstdio>
#include <memory>
#include <string>

#include "../tool_common/tool_line.h"
#include "base/settings.h"
#include "engine/ruleset.h"
#include "kit/dress/dress_button.h"
#include "kit/text/fonts.h"
#include "kit/notes/note_sender.h"
#include "kit/notes/note_spot.h"
#include "kit/notes/playtest_log.h"
#include "kit/notes/playtest_notes.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "platform/text_edit.h"

using namespace velloran;

const char* USAGE =
    "Usage: notes_shots [folder]    (default /tmp/notes_shots)\n"
    "Shows the playtest note overlay in each packaged look and saves a picture\n"
    "of each state into the folder; its log and outbox lie in that folder too.\n"
    "Without a display it draws offscreen.";

int main(int argc, char** argv) {
    tools::CommandLine line = tools::command_line(argc, argv, USAGE, {}, 1);
    std::string folder = line.arg(0, "/tmp/notes_shots");
    if (!QDir().mkpath(QString::fromStdString(folder)))
        return tools::failed("Couldn't make the folder " + folder + ".");
    tools::draw_offscreen_without_display();
    QApplication app(argc, argv);
    Fonts::add_plain_symbols();
    Fonts::add_symbol_font();
    int failed = 0;
    VelloranSettings::path = folder + "/settings.cfg";
    PlaytestLog::folder = folder + "/logs";
    NoteSender::outbox_folder = folder + "/outbox";
    // Pictured as an exported build with a key: the send switch shows. The
    // endpoint is nowhere, so nothing leaves this machine.
    NoteSender::allowed = true;
    NoteSender::set_app_key_for_checks("0123456789abcdef0123456789abcdef");
    NoteSender::endpoint = "http://127.0.0.1:9/api/note.php";

    auto rules = Ruleset::standard();
    for (const std::string& key : TableSkin::looks()) {
        PlaytestLog::start(0);
        auto look = TableSkin::load_look(key);
        SceneTree tree;
        GameWindow window(&tree);
        window.resize(1280, 720);
        window.show();
        auto* room = new ColorBox(look->room_color);
        room->set_full_rect(true);
        tree.root()->add_child(room);
        auto* play = new StyledButton("Play a game");
        play->set_position({540, 320});
        tree.root()->add_child(play);
        look->dress_button(play, look->main_button_color);
        play->set_size(play->text_room());
        auto* sender = new NoteSender();
        tree.root()->add_child(sender);
        PlaytestNotes* notes = PlaytestNotes::make_in(&tree, look, [&] { return rules.get(); }, sender);
        auto shot = [&](const std::string& name) {
            QApplication::processEvents();
            std::string path = folder + "/" + key + "_" + name + ".png";
            if (!window.capture().save(QString::fromStdString(path))) {
                report_error("Couldn't save the picture " + path);
                ++failed;
                return;
            }
            std::printf("Saved %s\n", path.c_str());
        };
        shot("tab");
        notes->open();
        notes->text_box()->set_text("The third trick went to the wrong seat; I think the trump wasn't counted.");
        shot("box");
        notes->close();
        notes->point();
        notes->grid()->follow_pointer({600, 340});
        shot("grid");
        notes->pick_spot({600, 340});
        tree.clock().step();
        shot("box_at_spot");
        notes->picture().save(QString::fromStdString(folder + "/" + key + "_marked.png"));
        PlaytestLog::stop();
        NoteSender::allowed = false;
        notes->text_box()->set_text("A note with nowhere to go");
        notes->save();
        shot("not_saved");
        NoteSender::allowed = true;
    }
    return failed ? 1 : 0;
}
