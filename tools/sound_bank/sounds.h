#pragma once
#include <functional>
#include <string>
#include <vector>

#include "synth.h"

namespace velloran::sound_bank {

// One file of the bank: where it goes, how it is made.
struct SoundDef {
    std::string folder;  // "sfx", "vad" or "ambience"
    std::string file;    // with ".ogg"
    uint64_t seed;
    bool loops;
    std::function<Buf(Rng&)> make;
};

std::vector<SoundDef> all_sounds();

}  // namespace velloran::sound_bank
