#pragma once
// The wall: the café place of the pets and the trophies. Its pets, board and
// close-ups come with the wall screens; until then it is the wall painting,
// the walk arrows and the menu.
#include "screens/shell/cafe_place.h"

namespace velloran {

class Wall : public CafePlace {
    Q_OBJECT
public:
    Wall() : CafePlace("Wall", "wall", "wall", "Wall") {}
    // Whether the wall is in the walk line: the item table offers a cat tree
    // or a dog bed (built, not coming later), whether or not one is owned.
    static bool open();

signals:
    // A close-up covers the wall (the walk arrows hide while it does).
    void covered(bool open);
};

}  // namespace velloran
