#pragma once
// The dog: a wall pet asleep in its bed, breathing and twitching a paw. A
// click makes it dream out loud; four quick clicks wake it wagging; seven and
// more make it bark. It and its bed are pixel art drawn here.
//
// The wall lays each bed with `bed_picture()` at `BED_SIZE`, then one dog per
// bed: `new Dog()`, `setup(bed_picture_box, look)`, `clock` = i × 2.9, added
// over the bed; clicks go to `press(point)` when the point is in `hit_box()`.
#include <QImage>

#include <string>

#include "screens/desk/desk_items.h"

namespace velloran {

class Dog : public DeskItem {
    Q_OBJECT
public:
    static constexpr int CELL = 2;
    static constexpr QSizeF BED_SIZE{150, 46};
    static constexpr QPointF DOG_AT{20, -18};
    static constexpr QPointF TAIL_AT{92, 24}, PAW_AT{20, 46}, HEAD_AT{-6, 18};
    static constexpr double DREAM = 3.3;
    static constexpr double HEAD_UP_FROM = 1.4, HEAD_DOWN_FROM = 2.9;
    static constexpr double THUMP_AT = 1.68, SIGH_AT = 2.96;
    static constexpr double DREAM_BEATS[3] = {0.22, 0.73, 1.18};
    static constexpr double THUMP_HITS[3] = {0.07, 0.57, 1.17};
    static constexpr double BEAT_TIME = 0.14;
    static constexpr int CLICKS_TO_WAG = 4, CLICKS_TO_BARK = 7;
    static constexpr double IN_A_ROW = 3.0;
    static constexpr double STAYS_UP = 1.6, STAYS_UP_BARKING = 2.6;
    static constexpr double SLOWS = 1.4, LIES_DOWN = 0.5;
    static constexpr double BARK_TIME = 0.2;
    static constexpr double WAG_SPEED = 20;
    static constexpr double BREATH = 0.02, BREATH_TIME = 3.4;

    Dog() : DeskItem("dog") {}

    std::string doing;
    double since = 0;
    int in_a_row = 0;
    bool barking = false;
    double bark_left = 0;

    // The bed's picture, 75 × 23 art pixels shown at BED_SIZE.
    static QPixmap bed_picture();
    // A part's picture by name ("bed", "tail", "body", "paw", "head_asleep",
    // "head_awake", "head_bark"), at CELL pixels per art pixel, made once.
    static const QImage& art(const std::string& name);
    QRectF hit_box() const { return QRectF(-6, -30, 166, 82); }
    // The largest beat among moments at a time (real seconds).
    static double pulse(double x, const double* moments, int count);

    // What shows, for checks.
    const std::string& face() const { return _face; }
    PictureBox* head() const { return _head; }
    PictureBox* paw() const { return _paw; }
    PictureBox* tail() const { return _tail; }
    PictureBox* body() const { return _body; }
    bool twitching() const { return _twitch >= 0; }

    void begin() override;
    void still() override { _rest_pose(0); }
    void tick(double step) override;
    bool clicked(QPointF at) override;
    void settle() override;
    double play_length() const override { return DREAM; }

private:
    void _rest_pose(double paw_out);
    void _up_pose(double up, const std::string& face, double pop, double tail_angle, double nod = 0);
    void _dream_pose();
    void _excite();
    void _set_face(const std::string& face);
    bool _moves() const;

    double _last_click = -1000;
    double _twitch_left = 0;
    double _twitch = -1;
    double _wag = 0;
    std::string _face;
    PictureBox* _tail = nullptr;
    PictureBox* _body = nullptr;
    PictureBox* _paw = nullptr;
    PictureBox* _head = nullptr;
};

}  // namespace velloran
