#pragma once
// The little lamp: a click switches it on or off; lit, it shows its lit
// picture, a pool of light on the table and a glow round its shade, and its
// lamp room darkens the café round it. Each copy keeps its state per look.
#include <QPointer>

#include "screens/desk/desk_items.h"
#include "screens/desk/items/lamp_room.h"

namespace velloran {


class LittleLamp : public DeskItem {
    Q_OBJECT
public:
    static constexpr double CATCHES = 0.22;
    static constexpr double GOES_OUT = 0.07;
    static constexpr double ROOM_DOWN = 0.45;
    static constexpr double ROOM_BACK = 0.2;
    static constexpr const char* KEPT = "little-lamp";

    LittleLamp() : DeskItem("little-lamp") {}
    ~LittleLamp() override;

    bool on = false;
    double since = -1;

    LampRoom* room() const { return _room; }
    // The three lit pictures: the pool, the shade's glow and the lit lamp.
    PictureBox* pool() const { return _pool; }
    PictureBox* shade_glow() const { return _shade; }
    PictureBox* lit() const { return _lit; }

    void begin() override;
    void placed() override;
    void still() override;
    void tick(double step) override;
    bool clicked(QPointF at) override;
    void settle() override;
    double play_length() const override { return CATCHES; }
    void reset() override { on = false; }

protected:
    void _exit_tree() override;

private:
    void _show(double opacity);
    double _room_level() const;
    void _set_room_level(double level);
    QPointer<LampRoom> _room;
    double _own_level = 0;  // without a room
    PictureBox* _pool = nullptr;
    PictureBox* _shade = nullptr;
    PictureBox* _lit = nullptr;
};

}  // namespace velloran
