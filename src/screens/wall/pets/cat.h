#pragma once
// The cat: a wall pet on its cat tree. It sits on its perch, breathes, flicks
// an ear and falls asleep when left alone; a click flicks its drawn tail and
// starts one of five acts by their odds; six quick clicks make it ignore the
// player. It can hop between perches and leave the screen, but only while
// `big_moves` is on, which nothing in the program does.
//
// The wall makes one cat per cat tree: `new Cat()`, `setup(tree_picture,
// look)`, set `clock` to i × 2.9 for the tree of index i, add it to the
// wall's things layer; it lies over the tree's picture. Clicks go to
// `press(point)` when the point lies in `hit_box()`.
#include <array>
#include <string>
#include <vector>

#include "screens/desk/desk_items.h"

namespace velloran {

class Cat : public DeskItem {
    Q_OBJECT
public:
    static constexpr QSizeF CANVAS{192, 200.5};
    static constexpr double FEET_ROW = 142.5;
    static constexpr double FLIP_SHIFT = 32;
    static constexpr QPointF TOP_SPOT{-18, 5}, LOW_SPOT{-49, 146};
    static constexpr QPointF GROUND{60, 316};
    static constexpr const char* KEPT = "cat";
    static constexpr int STEPS_A_SECOND = 6;
    static constexpr int CLICKS_TO_LEAVE = 6;
    static constexpr double IN_A_ROW = 3.0;
    static constexpr double WALK_SPEED = 95;
    static constexpr double PAST_EDGE = 60;
    static constexpr double AWAY_SECONDS = 25;
    static constexpr double ARC = 34;
    static constexpr double EAR_TIME = 0.7, EAR_TILT = 20;
    static constexpr double BREATH = 0.012, DEEP_BREATH = 0.022, BREATH_TIME = 4.2;
    static constexpr QPointF SHADOW_AT[2] = {{9, 5}, {13, 8}};
    static constexpr double SHADOW_STRENGTH = 0.13;
    static constexpr QPointF TAIL_ROOT{163, 139};
    static constexpr int TAIL_JOINTS = 16;
    static constexpr double JOINT = 6.8;
    static constexpr double LICK_SECONDS = 1.9;
    static constexpr QPointF EAR_AT{23.5, 1};

    // Hops and leaving the screen; off, and nothing turns it on.
    static inline bool big_moves = false;

    struct Flick {
        int kind;
        double began;
        int side;
    };

    Cat() : DeskItem("cat") {}

    std::string where = "top";
    std::string doing;
    double since = 0;
    int in_a_row = 0;
    bool deep_asleep = false;

    // The clickable rectangle in the cat's coordinates (empty while away).
    QRectF hit_box() const;
    void start(const std::string& act);

    // Act lengths in motion seconds (lick: real seconds); 0 for acts without one.
    static double length_of(const std::string& act);
    // The head a track shows at motion seconds into the act.
    static std::string head_at(const std::string& act, double s);
    // The tail's 17 joint points from its root at a clock time.
    std::vector<QPointF> tail_points(double t) const;
    // The flick bend at u along the tail.
    double bend(double u) const;

    // What shows, for checks.
    const std::string& pose() const { return _pose; }
    bool mirrored() const { return _mirrored; }
    const std::string& head() const { return _head; }
    bool ear_tilted() const { return _ear_tilt > 0; }
    bool tail_shown() const;
    QPointF pose_corner() const;
    double sleep_left() const { return _sleep_left; }
    const std::vector<Flick>& flicks() const { return _flicks; }

    void begin() override;
    void still() override { _show_resting(); }
    void tick(double step) override;
    bool clicked(QPointF at) override;
    void settle() override;
    double play_length() const override { return 5.2; }

private:
    friend class CatTail;
    QPointF _spot() const;
    void _show_pose(const std::string& pose, QPointF spot, bool mirrored = false, double tall = 1);
    void _show_brooding(QPointF spot, const std::string& head, double tall = 1);
    void _show_resting();
    void _show_act();
    void _flick_tail();
    double _breath() const;
    bool _moves() const;

    std::string _last_act;
    double _last_click = -1000;
    double _ear_left = 0, _ear_tilt = 0, _hop_left = 0, _sleep_left = 0, _away_left = 0;
    QPointF _hop_from, _hop_to;
    std::vector<Flick> _flicks;
    int _last_flick = -1;

    std::string _pose, _head;
    bool _mirrored = false;
    std::array<PictureBox*, 2> _shadows{};
    Control* _tail = nullptr;
    PictureBox* _body = nullptr;
    PictureBox* _head_picture = nullptr;
    PictureBox* _ear = nullptr;
};

}  // namespace velloran
