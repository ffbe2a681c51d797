#pragma once
#include <vector>

#include "sounds.h"

namespace velloran::sound_bank {

// The six music tracks of the jukebox, each a loop of about a minute.
std::vector<SoundDef> music_tracks();

}  // namespace velloran::sound_bank
