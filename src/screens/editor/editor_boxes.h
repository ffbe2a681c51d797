#pragma once
// Short forms for the rules editor's rows and columns, on the platform's
// containers: a child fills its cell along its box and takes the given place
// across it.

#include "platform/containers.h"

namespace velloran::editor_boxes {

inline BoxContainer* column(double gap, Control* parent = nullptr) {
    auto* b = new BoxContainer(true, parent);
    b->set_separation(gap);
    return b;
}

inline BoxContainer* row(double gap, Control* parent = nullptr) {
    auto* b = new BoxContainer(false, parent);
    b->set_separation(gap);
    return b;
}

// Where a child stands across its box (call once it is in the box).
inline void across(Control* child, Place place) {
    auto* box = qobject_cast<BoxContainer*>(child->parent_control());
    if (box && box->is_vertical())
        Container::set_place(child, place, Place::FILL);
    else
        Container::set_place(child, Place::FILL, place);
}

// The child takes the room its box has left along it.
inline void grows(Control* child) {
    auto* box = qobject_cast<BoxContainer*>(child->parent_control());
    bool vertical = box && box->is_vertical();
    Container::set_expand(child, !vertical, vertical);
}

// Every queued box sorted now, so places are right in this frame.
inline void settle() { Container::sort_pending(); }

}  // namespace velloran::editor_boxes
