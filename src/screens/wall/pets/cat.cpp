/*
 * Poses and animates a cat from cached pictures, with a tail painted as overlapping discs. The
 * member `doing` names the act under way and is empty at rest: start() sets it, tick() adds to
 * `since`, and _show_act() turns act and time into a picture until settle() clears it. Each pose
 * goes through _show_pose(), which also places the shadows and the tail's root, so these follow
 * the body. begin() has to run first, because the pose methods write through the children it
 * makes. The perch in `where` is read with kept() and written back with keep() when a hop starts
 * or the cat has returned.
 */
#include "screens/wall/pets/cat.h"

#include <QPainter>

#include <cmath>
#include <map>
#include <tuple>
#include <numbers>

#include "kit/services/motion.h"
#include "kit/look/table_skin.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/items/item_kinds.h"

namespace velloran {

namespace {

constexpr double PI = std::numbers::pi;

struct Act {
    const char* name;
    double odds;
    const char* sound;
};
// The odds add up to 1, which the draw in clicked() relies on when it subtracts them one after
// another.
const std::array<Act, 5> CLICK_ACTS{{{"regard", 0.55, "wall_cat_look"},
                                     {"dismiss", 0.27, "wall_cat_look"},
                                     {"stretch", 0.08, "wall_cat_stretch"},
                                     {"purr", 0.05, "wall_cat_purr"},
                                     {"lick", 0.05, "wall_cat_lick"}}};

using Track = std::vector<std::pair<double, const char*>>;
// Each entry is a start time and the head shown from then on. Times must ascend, since head_at()
// takes the last entry already reached. The last entry returns to "shut" before the act's length
// is over, so the change to the resting pose does not jump.
const Track REGARD{{0, "shut"}, {0.4, "side"}, {1.15, "three"}, {1.4, "front"}, {3.55, "three"}, {3.8, "side"}, {4.6, "shut"}};
const Track DISMISS{{0, "shut"}, {0.4, "side"}, {1.2, "disdain"}, {2.1, "away"}, {3.6, "side"}, {4.3, "shut"}};
const Track IGNORE{{0, "shut"}, {0.4, "side"}, {1.2, "disdain"}, {2.1, "away"}, {18.4, "side"}, {19.2, "shut"}};

// Corners are in pixels of the full-size art and are halved where used, because picture() loads
// heads at half size: "shut" at 123, 120 lands at 61.5, 60 from the body's corner. Each head named
// in a track needs an entry, as at() throws for a name it does not hold.
const std::map<std::string, QPointF>& head_corners() {
    static const std::map<std::string, QPointF> corners{{"shut", {123, 120}},  {"side", {123, 120}},
                                                        {"disdain", {124, 120}}, {"three", {122, 124}},
                                                        {"front", {121, 124}},   {"away", {121, 124}}};
    return corners;
}

// Poses that get the painted tail; _show_pose() hides it for the others, such as "leap" and the
// walk.
const std::array<const char*, 5> TAIL_POSES{"body", "asleep", "sit", "lick_a", "lick_b"};
// The middle step comes twice, so four entries make one full stride from three pictures. At six
// steps a second a stride takes two thirds of a second.
const std::array<const char*, 4> WALK{"walk_a", "walk_mid", "walk_b", "walk_mid"};

// One way the tail can flick: its duration, the number of full swings in it, the largest bend in
// radians, and the share of the tail's length where the bend sets in. The third kind starts at
// 0.55, so it moves just the outer part.
struct FlickKind {
    double time;
    int swings;
    double size, from;
};
constexpr std::array<FlickKind, 3> FLICKS{{{0.5, 1, 0.34, 0}, {0.42, 2, 0.2, 0}, {0.36, 1, 0.42, 0.55}}};

double smoothstep(double a, double b, double x) { return smooth(a, b, x); }

// A pose or head picture, and its mirror, loaded once at the size it shows
// (poses fill the frame, heads and the ear show at half their picture), so
// that drawing never scales. A shadow is the pose's black silhouette.
const QPixmap& picture(const std::string& name, bool mirrored = false, bool shadow = false) {
    // Entries are never removed and map nodes do not move, so the returned references stay valid.
    // A picture that failed to load is stored as a null pixmap too, so it is looked up once and
    // not on every frame.
    static std::map<std::tuple<std::string, bool, bool>, QPixmap> loaded;
    auto key = std::make_tuple(name, mirrored, shadow);
    if (auto it = loaded.find(key); it != loaded.end()) return it->second;
    QImage image = DeskItemKinds::part("cat_" + name);
    if (!image.isNull()) {
        // True when the name starts with "head_", which includes "head_ear".
        bool part = name.rfind("head_", 0) == 0;
        QSize size = part ? image.size() / 2 : Cat::CANVAS.toSize();
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (mirrored) image = image.mirrored(true, false);
        if (shadow) {
            // The loop below reads each pixel as a QRgb, which needs 32 bits a pixel with alpha
            // that is not premultiplied.
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) line[x] = qRgba(0, 0, 0, qAlpha(line[x]));
            }
        }
    }
    return loaded.emplace(key, QPixmap::fromImage(image)).first->second;
}

}  // namespace

// The tail, drawn every frame in the cat's coordinates from its root.
class CatTail : public Control {
public:
    explicit CatTail(Cat* cat) : _cat(cat) { set_pointer_filter(PointerFilter::IGNORE); }
    void set_root(QPointF root) {
        if (root == _root) return;
        // Qt must hear of a new bounding rectangle before it changes, or its index of the scene
        // goes stale and old tail pixels can stay behind.
        prepareGeometryChange();
        _root = root;
    }
    // The tail is 16 joints of 6.8, about 109 px long. With the widest disc and the shadow's
    // offset it reaches about 124 px sideways, inside the 140 allowed here on each side.
    QRectF boundingRect() const override { return QRectF(_root - QPointF(140, 20), QSizeF(280, 160)); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        // The body is hidden while the cat is away, and there is none before begin().
        if (!_cat->_body || !_cat->_body->isVisible()) return;
        // A skin without motion gets the shape for time 0; bend() returns 0 then as well, so the
        // tail holds still.
        double t = _cat->_moves() ? _cat->clock : 0;
        std::vector<QPointF> joints = _cat->tail_points(t);
        // A smooth curve through the joints, resampled at most 1.5 px apart.
        std::vector<QPointF> points{joints.front()};
        for (size_t i = 0; i + 1 < joints.size(); ++i) {
            QPointF prev = joints[i == 0 ? 0 : i - 1], next = joints[std::min(i + 2, joints.size() - 1)];
            // Bezier control points along the line between a joint's two neighbours. The segments
            // on both sides of a joint use the same direction there, so the curve has no corner.
            // At the two ends a neighbour is lacking, and the control point falls on the joint
            // itself.
            QPointF c1 = joints[i] + (joints[i + 1] - prev) * 0.22, c2 = joints[i + 1] - (next - joints[i]) * 0.22;
            if (i == 0) c1 = joints[i];
            if (i + 2 >= joints.size()) c2 = joints[i + 1];
            QPointF a = joints[i], b = joints[i + 1];
            double span = std::hypot(b.x() - a.x(), b.y() - a.y());
            // A segment of 6.8 px is cut into 5 pieces. Counting k from 1 leaves out the segment's
            // first point, which the previous segment has already added.
            int n = std::max(1, int(std::ceil(span / 1.5)));
            for (int k = 1; k <= n; ++k) {
                double s = double(k) / n, r = 1 - s;
                points.push_back(a * r * r * r + c1 * 3 * r * r * s + c2 * 3 * r * s * s + b * s * s * s);
            }
        }
        painter->save();
        // Soft edges only where the look is not pixel art; hard discs draw fast.
        painter->setRenderHint(QPainter::Antialiasing, !(_cat->skin() && _cat->skin()->pixel_art));
        painter->setPen(Qt::NoPen);
        int count = int(points.size());
        // The radius runs from 5.6 at the root to 2.6 at the tip. Squaring q keeps the tail thick
        // for longer: halfway along it is still 4.85.
        auto width = [count](int i) {
            double q = count > 1 ? double(i) / (count - 1) : 0;
            return 5.6 + (2.6 - 5.6) * q * q;
        };
        auto disc = [painter](QPointF at, double r) { painter->drawEllipse(at, r, r); };
        // The tint is the same for every disc: worked out once.
        const QColor m = effective_modulate();
        // Only red, green and blue are multiplied; the alpha stays that of the given colour.
        auto tint = [&m](const QColor& c) {
            return QColor::fromRgbF(c.redF() * m.redF(), c.greenF() * m.greenF(), c.blueF() * m.blueF(), c.alphaF());
        };
        // Each layer is a full pass over the tail: shadow, dark outline, fur, then markings.
        // Drawing outline and fur together disc by disc would put the next disc's outline over the
        // fur of the one before.
        painter->setBrush(tint(QColor(0, 0, 0, 13)));
        for (int i = 0; i < count; ++i) disc(points[i] + QPointF(9, 5), width(i) + 0.5);
        painter->setBrush(tint(QColor::fromRgbF(0.02, 0.012, 0.012)));
        for (int i = 0; i < count; ++i) disc(points[i], width(i) + 1.3);
        painter->setBrush(tint(QColor::fromRgbF(0.145, 0.12, 0.105)));
        for (int i = 0; i < count; ++i) disc(points[i], width(i));
        const QBrush stripe(tint(QColor::fromRgbF(0.075, 0.062, 0.056)));
        for (int i = 0; i < count; ++i) {
            double w = width(i), q = count > 1 ? double(i) / (count - 1) : 0;
            painter->setBrush(stripe);
            disc(points[i] + QPointF(0.3 * w, 0.15 * w), 0.55 * w);
            if (i % 2 == 0) {
                // The light fleck sits on every second disc and fades along the tail, from an
                // alpha of 0.75 at the root to 0.25 at the tip.
                painter->setBrush(tint(QColor::fromRgbF(0.46, 0.29, 0.16, std::clamp(0.75 - 0.5 * q, 0.0, 1.0))));
                disc(points[i] + QPointF(-0.5 * w, -0.1 * w), 0.22 * w);
            }
        }
        painter->restore();
    }

private:
    Cat* _cat;
    QPointF _root;
};

bool Cat::_moves() const { return skin() && skin()->moves(); }

// "leave" and "back" get 0 because their length depends on the width of the view; _show_act() ends
// them.
double Cat::length_of(const std::string& act) {
    static const std::map<std::string, double> lengths{{"regard", 5.2}, {"dismiss", 4.8}, {"stretch", 2.6},
                                                       {"purr", 1.92},  {"lick", LICK_SECONDS}, {"ignore", 20},
                                                       {"hop", 2.4}};
    auto it = lengths.find(act);
    return it == lengths.end() ? 0 : it->second;
}

// Acts other than "regard" and "dismiss" read the IGNORE track. At 2.5 into "dismiss" the entry at
// 2.1 is the last one reached, so the head is "away".
std::string Cat::head_at(const std::string& act, double s) {
    const Track& track = act == "regard" ? REGARD : act == "dismiss" ? DISMISS : IGNORE;
    std::string head = "shut";
    for (const auto& [at, name] : track)
        if (s >= at) head = name;
    return head;
}

// Measured from the body's current corner, so it moves along with a hop. On the top perch the
// corner is -18, -138 and the box starts at 32, -88.
QRectF Cat::hit_box() const {
    if (doing == "leave" || doing == "away" || doing == "back") return {};
    return QRectF(pose_corner() + QPointF(50, 50), QSizeF(130, 98));
}

QPointF Cat::pose_corner() const { return _body ? _body->position() : QPointF(); }

bool Cat::tail_shown() const { return _tail && _tail->isVisible(); }

QPointF Cat::_spot() const { return where == "low" ? LOW_SPOT : TOP_SPOT; }

// A wave between 0 and 1 with a period of BREATH_TIME on the clock; callers scale it to a small
// stretch.
double Cat::_breath() const { return 0.5 + 0.5 * std::sin(2 * PI * clock / BREATH_TIME); }

void Cat::begin() {
    ConfigValue perch = kept(KEPT, std::string("top"));
    where = perch.as_text("top") == "low" ? "low" : "top";
    // Children are added from back to front: shadows, tail, body, head, ear. The loop variable is
    // a reference to the pointer, so that the new picture is stored in the member.
    for (auto*& shadow : _shadows) {
        shadow = new PictureBox();
        shadow->set_pointer_filter(PointerFilter::IGNORE);
        shadow->set_opacity(SHADOW_STRENGTH);
        add_child(shadow);
    }
    _tail = new CatTail(this);
    add_child(_tail);
    _body = new PictureBox();
    _head_picture = new PictureBox();
    _ear = new PictureBox(picture("head_ear"));
    for (PictureBox* p : {_body, _head_picture, _ear}) {
        p->set_pointer_filter(PointerFilter::IGNORE);
        add_child(p);
    }
    _ear->set_size(QSizeF(_ear->pixmap().size()));
    // The ear turns about the middle of its bottom row, so its base stays on the head when it
    // tilts.
    _ear->set_pivot({_ear->size().width() / 2, _ear->size().height() - 1});
    Rng& dice = DeskThings::dice();
    _ear_left = dice.randf_range(9, 22);
    _hop_left = dice.randf_range(150, 300);
    _sleep_left = dice.randf_range(45, 90);
}

// The spot is where the feet stand; the frame's corner lies FEET_ROW above it. A mirrored frame
// also moves right by FLIP_SHIFT: a point at x 112 of the 192 px frame mirrors to 80, and the 32
// bring it back to 112.
void Cat::_show_pose(const std::string& pose, QPointF spot, bool mirrored, double tall) {
    _pose = pose;
    _mirrored = mirrored;
    QPointF corner = spot + QPointF(mirrored ? FLIP_SHIFT : 0, -FEET_ROW);
    // Whole pixels keep the art from being drawn between screen pixels.
    corner = QPointF(std::round(corner.x()), std::round(corner.y()));
    _body->set_pixmap(picture(pose, mirrored));
    _body->set_position(corner);
    _body->set_size(CANVAS);
    // With the pivot on the row of the feet, stretching by `tall` lifts the back while the feet
    // stay put.
    _body->set_pivot({96, FEET_ROW});
    _body->set_scale2({1, tall});
    _body->show();
    // Head and ear belong to the "body" pose alone; _show_brooding() shows them again after this
    // call.
    _head_picture->hide();
    _ear->hide();
    // "body" gets its head as a separate picture, so its shadow is cut from "awake" instead.
    const QPixmap& shade = picture(pose == "body" ? "awake" : pose, mirrored, true);
    for (int i = 0; i < 2; ++i) {
        _shadows[i]->set_pixmap(shade);
        _shadows[i]->set_position(corner + SHADOW_AT[i]);
        _shadows[i]->set_size(CANVAS);
        _shadows[i]->show();
    }
    bool tail = std::find(TAIL_POSES.begin(), TAIL_POSES.end(), pose) != TAIL_POSES.end();
    _tail->setVisible(tail);
    // The cast holds because begin() stores nothing but a CatTail in this member.
    static_cast<CatTail*>(_tail)->set_root(corner + TAIL_ROOT);
    _tail->update();
}

void Cat::_show_brooding(QPointF spot, const std::string& head, double tall) {
    _show_pose("body", spot, false, tall);
    if (head != _head || _head_picture->pixmap().isNull()) {
        _head_picture->set_pixmap(picture("head_" + head));
        _head_picture->set_size(QSizeF(_head_picture->pixmap().size()));
        _head = head;
    }
    // The head rises with the breathing body as a point 70 px above the feet would: a stretch of
    // 1.012 lifts it 0.84 px.
    QPointF at = _body->position() + head_corners().at(head) / 2 + QPointF(0, -(tall - 1) * 70);
    _head_picture->set_position(at);
    _head_picture->show();
    if (head == "shut" || head == "side") {
        _ear->set_position(at + EAR_AT);
        _ear->set_rotation_degrees(_ear_tilt > 0 ? EAR_TILT : 0);
        _ear->show();
    }
}

void Cat::_show_resting() {
    if (deep_asleep) {
        _show_pose("asleep", _spot(), false, 1 + DEEP_BREATH * _breath());
        // An empty name makes the next brooding pose set its head picture anew.
        _head.clear();
    } else {
        _show_brooding(_spot(), "shut", 1 + BREATH * _breath());
    }
}

// Adds a flick that bend() plays from the current clock. The first one is of kind 0 or 1; after
// that it is one of the two kinds not used last, so no kind comes twice running.
void Cat::_flick_tail() {
    Rng& dice = DeskThings::dice();
    int kind;
    if (_last_flick < 0) {
        kind = int(dice.index(2));
    } else {
        int others[2], n = 0;
        for (int k = 0; k < 3; ++k)
            if (k != _last_flick) others[n++] = k;
        kind = others[dice.index(2)];
    }
    _last_flick = kind;
    int side = dice.randf() < 0.5 ? -1 : 1;
    _flicks.push_back({kind, clock, side});
    // Finished flicks stay in the list, where bend() skips them; this cap keeps it at three.
    if (_flicks.size() > 3) _flicks.erase(_flicks.begin());
}

// Sums the running flicks in radians. The term 0.2 * u delays the outer tail, so the bend travels
// from root to tip: 0.45 s into a flick of 0.5 s the root is at 0.9 of it and the tip at 0.5. The
// factor 1 - p lets the swing die away.
double Cat::bend(double u) const {
    if (!_moves()) return 0;
    double sum = 0;
    for (const Flick& f : _flicks) {
        const FlickKind& k = FLICKS[f.kind];
        double p = (clock - f.began - 0.2 * u) / k.time;
        if (p <= 0 || p >= 1) continue;
        sum += f.side * k.size * smoothstep(k.from, k.from + 0.35, u) * std::sin(2 * PI * k.swings * p) * (1 - p);
    }
    return sum;
}

// Each joint is a step of fixed length from the last, so the tail bends without stretching. Angle
// 0 points straight down. The sway reaches 0.2 rad at the tip, and the curl grows with u to the
// power 2.4: at full curl the middle turns about 0.63 rad and the tip 3.3. Later joints lag in
// time, which makes both run down the tail.
std::vector<QPointF> Cat::tail_points(double t) const {
    std::vector<QPointF> points{pose_corner() + TAIL_ROOT};
    for (int n = 1; n <= TAIL_JOINTS; ++n) {
        double u = double(n) / TAIL_JOINTS;
        double sway = std::sin(2 * PI * (t - 0.32 * n) / 7.5) * (0.02 + 0.18 * u);
        double curl = smoothstep(0.15, 0.95, 0.5 + 0.5 * std::sin(2 * PI * (t - 0.55 * n) / 11));
        double angle = -0.1 + sway - curl * std::pow(u, 2.4) * 3.3 + bend(u);
        points.push_back(points.back() + QPointF(std::sin(angle), std::cos(angle)) * JOINT);
    }
    return points;
}

// The tail flicks on every click that gets here, but the result is true only when the click
// started an act. Clicks while the cat is gone or ignoring are not counted in the row.
bool Cat::clicked(QPointF) {
    _flick_tail();
    _tail->update();
    if (doing == "leave" || doing == "away" || doing == "back" || doing == "ignore") return false;
    double now = LiveClock::seconds();
    // The row goes on while each click comes within IN_A_ROW seconds of the one before, however
    // long the whole row takes. Clicks during an act count too.
    in_a_row = now - _last_click <= IN_A_ROW ? in_a_row + 1 : 1;
    _last_click = now;
    if (in_a_row >= CLICKS_TO_LEAVE) {
        in_a_row = 0;
        // start() refuses "leave" while big_moves is off, so "ignore" takes its place. Either one
        // cuts short the act under way.
        start(big_moves ? "leave" : "ignore");
        return true;
    }
    if (!doing.empty()) return false;
    Rng& dice = DeskThings::dice();
    std::string act;
    while (true) {
        // Walks through the odds until the drawn number is used up: 0.85 less 0.55 and 0.27 leaves
        // 0.03, and 0.08 more takes it below zero, which picks "stretch".
        double x = dice.randf();
        for (const Act& a : CLICK_ACTS) {
            x -= a.odds;
            if (x <= 0) {
                act = a.name;
                break;
            }
        }
        if (act.empty()) act = CLICK_ACTS.back().name;  // rounding past the last odds
        // A repeat of the last act is drawn again, which raises the odds of the rest: after
        // "regard", "dismiss" comes up 0.27 / 0.45, or 60 percent of the time.
        if (act != _last_act) break;
        act.clear();
    }
    _last_act = act;
    start(act);
    return true;
}

// Any act wakes the cat and sets a new time until deep sleep. The first frame is shown at once
// instead of waiting for the next tick.
void Cat::start(const std::string& act) {
    if ((act == "hop" || act == "leave" || act == "back") && !big_moves) return;
    doing = act;
    since = 0;
    deep_asleep = false;
    _sleep_left = DeskThings::dice().randf_range(45, 90);
    const char* sound = nullptr;
    if (act == "regard" || act == "dismiss" || act == "ignore") sound = "wall_cat_look";
    for (const Act& a : CLICK_ACTS)
        if (act == a.name && act != "regard" && act != "dismiss") sound = a.sound;
    if (sound) sound_at(0, sound);
    if (act == "hop") {
        // Taken before `where` changes, while _hop_to is read after it. The new perch is kept
        // right away, so a hop cut short still ends there.
        _hop_from = _spot();
        where = where == "top" ? "low" : "top";
        _hop_to = _spot();
        keep(KEPT, where);
    }
    _show_act();
}

void Cat::tick(double step) {
    // Timers and the lick count time with Motion::speed divided out, while `since` adds up the
    // step as given.
    double r = step / Motion::speed;
    _ear_tilt = std::max(0.0, _ear_tilt - r);
    _tail->update();
    Rng& dice = DeskThings::dice();
    if (doing.empty()) {
        _ear_left -= r;
        // The countdown goes on in deep sleep without a twitch, so a cat that wakes after it ran
        // out moves its ear on the first resting tick.
        if (_ear_left <= 0 && !deep_asleep) {
            _ear_left = dice.randf_range(9, 22);
            _ear_tilt = EAR_TIME;
        }
        _hop_left -= r;
        if (_hop_left <= 0) {
            // The time is drawn anew even when hops are off, so the countdown does not stay at
            // zero.
            _hop_left = dice.randf_range(150, 300);
            if (big_moves) {
                start("hop");
                return;
            }
        }
        _sleep_left -= r;
        if (_sleep_left <= 0) deep_asleep = true;
        _show_resting();
        return;
    }
    since += step;
    if (doing == "away") {
        _away_left -= r;
        if (_away_left <= 0) start("back");
        return;
    }
    if (doing == "lick") {
        if (since / Motion::speed >= LICK_SECONDS) {
            settle();
            return;
        }
    } else if (double length = length_of(doing); length > 0 && since >= length) {
        // Reached by acts that have a length; "leave" and "back" report 0 and run on into
        // _show_act().
        settle();
        return;
    }
    _show_act();
}

void Cat::_show_act() {
    double s = since, r = s / Motion::speed;
    QPointF p = _spot();
    auto front = [this](bool in_front) {
        if (in_front)
            raise_to_top();
        else
            lower_to_bottom();
    };
    // A straight path raised by half a sine wave: full height at t 0.5, none at either end.
    auto arc = [](QPointF a, QPointF b, double t, double height) {
        return a + (b - a) * t + QPointF(0, -height * std::sin(PI * t));
    };
    if (doing == "regard" || doing == "dismiss") {
        _show_brooding(p, head_at(doing, s));
    } else if (doing == "ignore") {
        _show_brooding(p, head_at(doing, s), 1 + BREATH * _breath());
    } else if (doing == "stretch") {
        if (s < 0.3 || s >= 2.1)
            _show_brooding(p, "shut");
        else
            _show_pose("stretch", p, false, 1 + 0.04 * std::sin(PI * std::clamp((s - 0.3) / 1.8, 0.0, 1.0)));
    } else if (doing == "purr") {
        // Rounding the fast sine gives -1, 0 or 1, so the cat trembles by whole pixels.
        double tremble = r > 0.55 && r < 1.5 ? std::round(std::sin(90 * s)) : 0;
        _show_brooding(p + QPointF(0, tremble), "shut");
    } else if (doing == "lick") {
        if (r < 0.12 || r >= 1.5) {
            _show_brooding(p, "shut");
        } else {
            bool stroke = (r >= 0.2 && r < 0.32) || (r >= 0.45 && r < 0.56) || (r >= 1.2 && r < 1.32);
            _show_pose(stroke ? "lick_b" : "lick_a", p);
        }
    } else if (doing == "hop") {
        // Hopping right uses the mirrored leap; that is the way from the low perch to the top one.
        bool right = _hop_to.x() > _hop_from.x();
        if (s < 0.6) {
            front(false);
            _show_pose("sit", _hop_from);
        } else if (s < 1.1) {
            front(true);
            _show_pose("leap", arc(_hop_from, _hop_to, (s - 0.6) / 0.5, ARC), right);
        } else {
            front(false);
            if (s < 1.7)
                _show_pose("sit", _hop_to);
            else
                _show_brooding(_hop_to, "shut");
        }
    } else if (doing == "leave") {
        double width = viewport_size().width();
        if (s < 0.7) {
            _show_pose("sit", p);
        } else if (s < 1.2) {
            front(true);
            _show_pose("leap", arc(p, GROUND, (s - 0.7) / 0.5, ARC), true);
        } else if (s < 1.55) {
            _show_pose("walk_mid", GROUND, true);
        } else {
            _show_pose(WALK[int(STEPS_A_SECOND * s) % 4], GROUND + QPointF((s - 1.55) * WALK_SPEED, 0), true);
        }
        // Compared in the wall's coordinates, so x() is added. The cat counts as gone once its
        // frame's left edge is PAST_EDGE beyond the view. Head and ear need no hiding, as
        // _show_pose() has hidden them.
        if (x() + pose_corner().x() > width + PAST_EDGE) {
            _body->hide();
            for (PictureBox* shadow : _shadows) shadow->hide();
            _tail->hide();
            doing = "away";
            _away_left = AWAY_SECONDS;
            since = 0;
        }
    } else if (doing == "back") {
        double start_x = viewport_size().width() + PAST_EDGE - x(), walked = WALK_SPEED * s;
        if (start_x - walked > GROUND.x()) {
            front(true);
            _show_pose(WALK[int(STEPS_A_SECOND * s) % 4], QPointF(start_x - walked, GROUND.y()));
        } else {
            // Time since the cat reached GROUND, found by taking off the walking time. With 950 px
            // to walk at 95 a second, the leap up starts after 10.
            double a = s - (start_x - GROUND.x()) / WALK_SPEED;
            where = "top";
            if (a < 0.55) {
                _show_pose("leap", arc(GROUND, TOP_SPOT, a / 0.55, 2 * ARC));
            } else if (a < 1.3) {
                front(false);
                _show_pose("sit", TOP_SPOT);
            } else {
                keep(KEPT, std::string("top"));
                settle();
            }
        }
    }
}

void Cat::settle() {
    // Cleared before the resting pose so the next tick takes the idle branch. The cat is also put
    // back behind its neighbours, because an act cut short may have left it in front.
    doing.clear();
    lower_to_bottom();
    _show_resting();
}

}  // namespace velloran
