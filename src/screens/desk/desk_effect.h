#pragma once
// The click effects of the four built-in desk props: the mug takes a sip and
// steams, the dice tumble onto a new roll, the box stack reshuffles, the plant
// shivers and shakes off drops. An effect lies over the café picture; while it
// plays the prop picture is hidden and the effect draws its own pieces in its
// place, and at the end the picture shows again (a live effect keeps the new
// roll or order for the look, a shop preview keeps it on its picture). Times
// are motion seconds: frame time x the motion speed.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/control.h"

namespace velloran {

class PictureBox;
class TableSkin;

class DeskEffect : public Control {
    Q_OBJECT
public:
    struct Moment {
        double time;
        const char* sound;
        double into;  // real seconds into the sound of its key moment; 0 for none
    };
    struct Hop {
        double from, to, height;
    };
    struct Cloud {
        QPointF start, rise;
        double delay, life, radius, phase;
    };
    struct Drop {
        QPointF start, speed;
        double delay, floor;
        int size;
    };

    static constexpr const char* BUSY = "effect";  // the mark on a busy picture
    static constexpr const char* LANDED = "landed";
    static constexpr double MUG_LIFT = 18;
    static constexpr double MUG_TIP = -20;
    static constexpr std::array<Hop, 4> HOPS{{{0, 0.3, 22}, {0.3, 0.5, 11}, {0.5, 0.64, 5}, {0.64, 0.74, 2}}};
    static constexpr double DIE_STAGGER = 0.05;
    static constexpr double STAIR = 22;
    static constexpr double BEND = 0.11;
    static constexpr double BEND_SPEED = 5.2;
    static constexpr double SHIVER = 0.7;
    static constexpr int POT_TOP = 118;
    static constexpr QPointF LEAF_ROOM{28, 28};
    static constexpr std::array<QPointF, 9> LEAF_TIPS{{{4, 62}, {40, 12}, {98, 4}, {130, 30}, {160, 60},
                                                       {10, 108}, {130, 92}, {70, 40}, {30, 90}}};
    static constexpr double GRAVITY = 330;
    static constexpr double SPLASH = 0.28;

    // The kinds with a click effect and how long each lasts.
    static const std::vector<std::pair<std::string, double>>& LENGTHS();
    static double length_of(const std::string& kind);  // 0 for a kind without one
    static const std::vector<Moment>& MOMENTS(const std::string& kind);

    // "" for a live effect; the shop sets "shop".
    std::string keep_key;
    // The sounds fired, in order, for checks.
    std::vector<std::string> fired;

    DeskEffect();
    // Binds the effect to a prop picture and a look before it enters the tree.
    void setup(PictureBox* picture, const TableSkin* look);
    // Ends the effect at once, keeping its result, and frees it.
    virtual void finish();

    // When a sound moment starts, in motion seconds from the effect's start,
    // and how many real seconds to skip into the sound then, so that its key
    // moment falls at its time whenever that can be.
    static std::pair<double, double> start_of(double time, double into, double speed);
    // Plays a sound of the bank, moved forward by a skip; other names play nothing.
    static void play_sound(const std::string& sound, double skip = 0);

    const std::string& kind() const { return _kind; }
    double time() const { return _t; }
    PictureBox* picture() const { return _picture; }
    // The dice's new roll and the stack's old and new order (drawn at the start).
    const std::array<int, 3>& new_roll() const { return _roll; }
    const std::array<std::string, 4>& old_order() const { return _old; }
    const std::array<std::string, 4>& new_order() const { return _new; }
    // The face a tumbling die shows now, and its height above its spot.
    int face_of(int die) const;
    double die_height(int die) const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void _enter_tree() override;
    void _process(double dt) override;

private:
    void _start();
    void _fire_due();
    QRectF _place() const;  // the picture's rectangle in the effect's coordinates
    double _fit() const;
    void _paint_mug(QPainter* p, const QRectF& at, double fit) const;
    void _paint_dice(QPainter* p, const QRectF& at, double fit) const;
    void _paint_boxes(QPainter* p, const QRectF& at, double fit) const;
    void _paint_plant(QPainter* p, const QRectF& at, double fit) const;

    QPointer<PictureBox> _picture;
    const TableSkin* _skin = nullptr;
    std::string _kind;
    double _t = 0;
    size_t _next = 0;
    bool _started = false;
    bool _ending = false;
    std::array<int, 3> _roll{5, 3, 6};
    std::array<std::array<int, 12>, 3> _tumble{};
    std::array<std::string, 4> _old, _new;
    std::vector<Cloud> _steam;
    std::vector<Drop> _drops;
    QImage _image;  // the prop picture's own texture (plant leaves)
};

}  // namespace velloran
