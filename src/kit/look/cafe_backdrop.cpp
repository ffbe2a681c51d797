/*
 * Creates a colour layer and a picture layer as full-size children of the screen, and hands both
 * back through the reference parameters for the caller to dress.
 */
#include "kit/look/cafe_backdrop.h"

#include "kit/look/room_dressing.h"
#include "platform/controls.h"

namespace velloran {

void add_cafe_backdrop(Control* screen, ColorBox*& room, CafePicture*& cafe) {
    room = new ColorBox(Qt::black);
    room->set_name("Room");
    room->set_pointer_filter(PointerFilter::IGNORE);
    screen->add_child(room);
    room->set_full_rect(true);
    cafe = new CafePicture();
    cafe->set_name("Cafe");
    cafe->set_pointer_filter(PointerFilter::IGNORE);
    screen->add_child(cafe);
    cafe->set_full_rect(true);
}

}  // namespace velloran
