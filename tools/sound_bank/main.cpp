// Writes the packaged sound bank: every effect, the mascot's voice, the café
// bed and thunder, and the music tracks, synthesised from seeded noise and
// tones.
//
//   sound_bank [audio folder]   (default: the source tree's data/assets/audio)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../tool_common/tool_line.h"
#include "base/report.h"
#include "music.h"
#include "ogg_writer.h"
#include "sounds.h"

using namespace velloran;
using namespace velloran::sound_bank;

const char* USAGE =
    "Usage: sound_bank [audio folder]    (default: the source tree's data/assets/audio)\n"
    "Synthesises every effect, the mascot's voice, the café bed and thunder and\n"
    "the music tracks from seeded noise and tones, and writes them as Ogg files\n"
    "into the folder; the same files on every run.";

int main(int argc, char** argv) {
    tools::CommandLine line = tools::command_line(argc, argv, USAGE, {}, 1);
    std::string out = line.arg(0, std::string(VELLORAN_SOURCE_DATA_DIR) + "/assets/audio");
    int failed = 0;
    uintmax_t total = 0;
    std::vector<SoundDef> defs = all_sounds();
    // The music joins the effects in one list, so both go through the same steps below.
    for (auto& music : music_tracks()) defs.push_back(std::move(music));
    for (const auto& def : defs) {
        std::filesystem::path dir = std::filesystem::path(out) / def.folder;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // RATE is shared state that the synthesis reads to turn seconds into frames, so it must be
        // set before make runs.
        RATE = def.rate;
        // A fresh generator for each sound, from its own seed, keeps its noise independent of the
        // sounds made before it.
        Rng rng(def.seed);
        Buf b = def.make(rng);
        std::string why;
        std::string path = (dir / def.file).string();
        // A failed write is reported and counted, and the remaining sounds are still made.
        if (!write_ogg(path, b, def.loops, def.quality, &why)) {
            velloran::report_error(why);
            ++failed;
            continue;
        }
        auto size = std::filesystem::file_size(path, ec);
        // On an error file_size returns the largest possible value, which must not reach the
        // total.
        total += ec ? 0 : size;
        // Length is frames over the rate still set for this sound: 2646000 frames at 44100 print
        // as 60.00 s.
        std::printf("%-34s %6.2f s %8ju bytes\n", (def.folder + "/" + def.file).c_str(),
                    double(b.size()) / RATE, ec ? uintmax_t(0) : size);
    }
    std::printf("total %ju bytes\n", total);
    return failed ? 1 : 0;
}
