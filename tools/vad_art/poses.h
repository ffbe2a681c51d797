#pragma once
// Vad, the café's mascot: a red "1" card from a simpler colour-matching game,
// with a face in his card's oval, thin arms and legs and white gloves. Each
// pose is drawn on a square of art pixels with a transparent ground and
// enlarged without smoothing to the packaged size.
#include <QImage>

#include <string>
#include <utility>
#include <vector>

namespace vad_art {

// Art pixels across (and down) one pose.
constexpr int ART = 77;
// Screen pixels per art pixel: the Neon Café's own grid.
constexpr int PX = 3;
// The packaged pictures' size: the widget's 230 x 230 box.
constexpr int SIZE = 230;

// The seven poses by name, in the widget's order.
std::vector<std::pair<std::string, QImage>> poses();

}  // namespace vad_art
