/*
 * Makes desk items by kind, falling back to a plain one, and gives an item's hit box, empty for
 * null.
 */
#include "screens/wall/pets/pet.h"

namespace velloran {

DeskItem* Pet::make(const std::string& kind) {
    if (DeskItems::maker)
        if (DeskItem* item = DeskItems::maker(kind)) return item;
    return new DeskItem(kind);
}

QRectF Pet::hit_box_of(const DeskItem* item) {
    if (const auto* pet = qobject_cast<const Pet*>(item)) return pet->hit_box();
    return item ? item->rect() : QRectF();
}

}  // namespace velloran
