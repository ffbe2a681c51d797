/*
 * Passes the room dressing's desk requests on to Desk, Cabinet, DeskItems and DeskThings, so the
 * dressing can work through the DeskServices interface alone. The object holds no state of its
 * own; arguments go through unchanged and without checks. install() must run before the dressing
 * can reach these methods, while use_stamp_stickers() is a separate step.
 */
#include "screens/desk/desk_services.h"

#include "kit/cards/stamp_sticker.h"
#include "screens/desk/cabinet.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/items/item_kinds.h"

namespace velloran {

void DeskRoomServices::finish_all(Control* cafe) { DeskThings::finish_all(cafe); }
void DeskRoomServices::clear_items(Control* cafe) { DeskItems::clear(cafe); }

std::vector<std::shared_ptr<CafeProp>> DeskRoomServices::out_in(const CafeArea* area, const std::string& look_key) {
    return DeskItems::out_in(area, look_key);
}

// Leaves the screen size out, so Desk::arranged works without it; arranged_on() passes the size,
// as DeskPanel does in its own call.
DeskStands DeskRoomServices::arranged(const CafeArea* area, const std::string& look_key, QSizeF painted) {
    return Desk::arranged(area, look_key, painted);
}

DeskStands DeskRoomServices::arranged_on(const CafeArea* area, const std::string& look_key, QSizeF painted,
                                         QSizeF screen) {
    return Desk::arranged(area, look_key, painted, screen);
}

double DeskRoomServices::thing_scale(const CafeArea* area, const std::string& look_key, QSizeF painted,
                                     QSizeF screen) {
    return Desk::scale_for(area, look_key, painted, screen);
}

bool DeskRoomServices::is_out(const std::string& look_key, const PropKey& key) {
    return Cabinet::is_out(look_key, key);
}

void DeskRoomServices::put_away(const std::string& look_key, const PropKey& key) {
    Cabinet::put_away(look_key, key);
}

void DeskRoomServices::dress_thing(PictureBox* picture, const CafeProp& prop, const std::string& look_key) {
    DeskThings::dress(picture, prop, look_key);
}

void DeskRoomServices::dress_items(Control* cafe, const TableSkin& look) { DeskItems::dress(cafe, look); }
void DeskRoomServices::place_items(Control* cafe) { DeskItems::place(cafe); }

void DeskRoomServices::install() {
    // The dressing gets shared ownership of the one object made here.
    RoomDressing::use_desk(std::make_shared<DeskRoomServices>());
    DeskItemKinds::install();
}

void DeskRoomServices::use_stamp_stickers() {
    // The lambda captures nothing, so it depends on no object's lifetime, and setting it again
    // changes nothing.
    StampProp::sticker = [](int picture, const QColor& color, int px) {
        return StampSticker::sticker(picture, color, px);
    };
}

}  // namespace velloran
