// Draws Vad's pose pictures into the packaged data folder:
//   assets/vad/<pose>.png   heroic, talking, thinking, excited, skeptical, notes, wink
// Usage: vad_art [data folder] (default: the source tree's data folder).
// Nothing is random, so a run gives the same files.
#include <QGuiApplication>

#include <cstdio>
#include <string>

#include "../tool_common/tool_line.h"
#include "base/report.h"
#include "canvas.h"
#include "poses.h"

const char* USAGE =
    "Usage: vad_art [data folder]    (default: the source tree's data folder)\n"
    "Draws the mascot's pose pictures into assets/vad in the data folder; the\n"
    "same files on every run. Without a display it draws offscreen.";

int main(int argc, char** argv) {
    velloran::tools::CommandLine line = velloran::tools::command_line(argc, argv, USAGE, {}, 1);
    velloran::tools::draw_offscreen_without_display();
    QGuiApplication app(argc, argv);
    std::string data = line.arg(0, VAD_ART_DATA_DIR);
    int failed = 0;
    for (const auto& [name, image] : vad_art::poses()) {
        std::string path = data + "/assets/vad/" + name + ".png";
        if (cafe_art::save_png(image, path)) {
            std::printf("%s %dx%d\n", path.c_str(), image.width(), image.height());
        } else {
            velloran::report_error("couldn't write " + path);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
