#pragma once
#include <QImage>

#include <map>
#include <string>

#include "canvas.h"

namespace cafe_art {

Canvas neon_counter();
Canvas neon_shelf();
Canvas neon_back_table();
Canvas neon_table();
Canvas neon_shop();
Canvas neon_wall();

// The classic card room by day, 4800 x 1080 screen pixels: the room to the
// card table's end, then the plain far wall.
QImage classic_room();

// Every prop picture by prop id, at its packaged size.
std::map<std::string, QImage> props();
// The grey parts the desk draws dice and box stacks from, by part name.
std::map<std::string, QImage> parts();
// The parts the live desk items and the cat are drawn with, by part name.
std::map<std::string, QImage> live_parts();
// The shop's picture of the cat: the wall's cat asleep.
QImage cat_for_sale();

}  // namespace cafe_art
