#pragma once
#include <functional>
#include <string>
#include <vector>

#include "synth.h"

namespace velloran::sound_bank {

// One file of the bank: where it goes, how it is made.
struct SoundDef {
    std::string folder;  // "sfx", "vad", "ambience" or "music"
    std::string file;    // with ".ogg"
    uint64_t seed;
    bool loops;
    std::function<Buf(Rng&)> make;
    double quality = 0.2;  // the Vorbis encoder's quality, 0 to 1
    int rate = 22050;      // samples a second
};

std::vector<SoundDef> all_sounds();

}  // namespace velloran::sound_bank
