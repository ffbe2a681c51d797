// Draws the café pictures into the packaged data folder:
//   assets/cafe/neon_cafe/<area>.png   the Neon Café's six paintings
//   assets/cafe/classic/room.png       the classic card room
//   assets/cafe/props/<prop>.png       prop pictures
//   assets/cafe/props/parts/<part>.png grey dice faces and game boxes
// Usage: cafe_art [data folder] (default: the source tree's data folder).
// Every picture comes from fixed seeds, so a run gives the same files.
#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../tool_common/tool_line.h"
#include "base/report.h"
#include "canvas.h"
#include "rooms.h"

using namespace cafe_art;

const char* USAGE =
    "Usage: cafe_art [data folder]    (default: the source tree's data folder)\n"
    "Draws the café pictures (the Neon Café's paintings, the classic card room,\n"
    "the props and their parts) into assets/cafe in the data folder; the same\n"
    "files on every run.";

int main(int argc, char** argv) {
    velloran::tools::CommandLine line = velloran::tools::command_line(argc, argv, USAGE, {}, 1);
    QCoreApplication app(argc, argv);
    std::string data = line.arg(0, CAFE_ART_DATA_DIR);
    std::string cafe = data + "/assets/cafe/";
    int failed = 0;
    auto write = [&](const QImage& image, const std::string& path) {
        if (save_png(image, path)) {
            std::printf("%s %dx%d\n", path.c_str(), image.width(), image.height());
        } else {
            velloran::report_error("couldn't write " + path);
            ++failed;
        }
    };
    const std::vector<std::pair<const char*, Canvas (*)()>> rooms{
        {"counter", neon_counter}, {"shelf", neon_shelf}, {"back_table", neon_back_table},
        {"table", neon_table},     {"shop", neon_shop},   {"wall", neon_wall},
    };
    for (const auto& [name, draw] : rooms) write(draw().enlarged(3), cafe + "neon_cafe/" + name + ".png");
    write(classic_room(), cafe + "classic/room.png");
    for (const auto& [id, image] : props()) write(image, cafe + "props/" + id + ".png");
    for (const auto& [name, image] : parts()) write(image, cafe + "props/parts/" + name + ".png");
    return failed ? 1 : 0;
}
