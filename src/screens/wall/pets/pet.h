#pragma once
// The wall's pets, the cat on its tree and the dog in its bed, are live desk
// items laid over their homes; the wall hands a click on a home to the first
// pet whose hit box holds it.
#include <QRectF>

#include <string>

#include "screens/desk/desk_items.h"

namespace velloran {

class Pet : public DeskItem {
    Q_OBJECT
public:
    using DeskItem::DeskItem;
    // The part that takes a click, in the pet's own coordinates.
    virtual QRectF hit_box() const { return rect(); }

    // A new pet of a kind ("cat" or "dog"): the live item the desk's maker
    // gives for the kind, or a still item until that kind is written.
    static DeskItem* make(const std::string& kind);
    // The hit box of any live item: a pet's own, else its whole rectangle.
    static QRectF hit_box_of(const DeskItem* item);
};

}  // namespace velloran
