#pragma once
#include <string>

#include "synth.h"

namespace velloran::sound_bank {

// Writes mono Ogg Vorbis at RATE (the rate of the sound being made). The
// stream's serial number comes from the file name, so the same samples always
// give the same bytes. A looping sound carries the comment "loop", which the
// player reads. False (and *why) when the file can't be written.
bool write_ogg(const std::string& path, const Buf& samples, bool loops, double quality, std::string* why);

}  // namespace velloran::sound_bank
