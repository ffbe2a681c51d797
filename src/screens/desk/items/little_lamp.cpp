/*
 * Switches a lamp on and off with two timelines that tick runs side by side: the lamp's own
 * pictures follow since, while the room's darkness glides towards its target level. A click just
 * flips on and restarts since; still and settle jump to the end state. The level lives in the room
 * when there is one, otherwise in _own_level.
 */
#include "screens/desk/items/little_lamp.h"

#include <algorithm>

#include "screens/desk/items/item_kinds.h"
#include "screens/desk/items/lamp_room.h"

namespace velloran {

LittleLamp::~LittleLamp() {
    if (_room) _room->leave(this);
}

void LittleLamp::_exit_tree() {
    if (_room) _room->leave(this);
    // Cleared so that the destructor does not leave the room a second time.
    _room = nullptr;
}

double LittleLamp::_room_level() const { return _room ? _room->level_of(const_cast<LittleLamp*>(this)) : _own_level; }

void LittleLamp::_set_room_level(double level) {
    _own_level = level;
    if (_room) _room->set_level(this, level);
}

void LittleLamp::begin() {
    on = kept(KEPT, false).as_flag();
    // A lamp with a keep_key takes no room and fades _own_level alone.
    if (keep_key.empty()) {
        _room = LampRoom::over(shown(), skin());
        if (_room) _room->join(this);
    }
    _pool = glow({100, 40}, 0.46, QColor::fromRgbF(1.0, 0.78, 0.46));
    _shade = glow({50, 46}, 0.2, QColor::fromRgbF(1.0, 0.72, 0.36));
    _lit = new PictureBox(QPixmap::fromImage(DeskItemKinds::part("little-lamp_lit")));
    _lit->set_pointer_filter(PointerFilter::IGNORE);
    for (PictureBox* p : {_pool, _shade, _lit}) add_child(p);
}

void LittleLamp::placed() {
    QSizeF s = size();
    _lit->set_position({0, 0});
    _lit->set_size(s);
    _pool->set_position(QPointF(s.width() * 0.5, s.height() * 0.9) - QPointF(100, 40));
    _shade->set_position(QPointF(s.width() * 0.5, s.height() * 0.42) - QPointF(50, 46));
    if (_room) _room->aim(this, QRectF(position(), s));
}

void LittleLamp::_show(double opacity) {
    for (PictureBox* p : {_pool, _shade, _lit})
        if (p) p->set_opacity(opacity);
}

void LittleLamp::still() {
    _show(on ? 1 : 0);
    _set_room_level(on ? 1 : 0);
}

void LittleLamp::tick(double step) {
    double level = _room_level(), target = on ? 1.0 : 0.0;
    if (level != target) {
        // The fade is linear: with ROOM_DOWN at 0.45, a step of 0.09 s adds 0.2. The clamp lands
        // exactly on the target, which ends it.
        double by = on ? step / ROOM_DOWN : step / ROOM_BACK;
        _set_room_level(on ? std::min(target, level + by) : std::max(target, level - by));
    }
    // A negative since means that no switching is being played.
    if (since < 0) return;
    since += step;
    if (since >= (on ? CATCHES : GOES_OUT)) {
        since = -1;
        _show(on ? 1 : 0);
        return;
    }
    if (on)
        _show(since < 0.04 ? 0 : since < 0.08 ? 0.7 : since < 0.13 ? 0.1 : 1);
    else
        _show(1 - since / GOES_OUT);
}

bool LittleLamp::clicked(QPointF) {
    on = !on;
    since = 0;
    keep(KEPT, on);
    if (on)
        sound_at(0, "desk_lamp_on", 0.115);
    else
        sound_at(0, "desk_lamp_off", 0.105);
    return true;
}

void LittleLamp::settle() {
    since = -1;
    still();
}

}  // namespace velloran
