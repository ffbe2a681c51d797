/*
 * Draws a dog from ovals and boxes in code and animates it by moving, turning and stretching its
 * four parts. clicked() counts quick clicks and picks a dream, a wag or a bark; tick() then
 * advances `since` and hands the numbers to _dream_pose() or _up_pose() until settle() returns it
 * to _rest_pose(). An empty `doing` means rest. begin() must run before any pose, since the poses
 * write to the parts it makes.
 */
#include "screens/wall/pets/dog.h"

#include <cmath>
#include <map>
#include <numbers>

#include "kit/services/motion.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/look/table_skin.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/items/item_kinds.h"

namespace velloran {

namespace {

const QColor TAN(0xc8, 0xa8, 0x78), TAN_DARK(0xa5, 0x85, 0x5a), TAN_LIGHT(0xe0, 0xc7, 0x9a);
const QColor OUTLINE(0x1c, 0x10, 0x12), MOUTH(0xa3, 0x3a, 0x3a);

// Tests pixel centres, hence the 0.5. In the paw, centred at 6, 2.5 with radii 6 and 2.4, the top
// row fills x 3 to 8 and the middle row all 12 pixels. Later shapes overwrite earlier ones.
void oval(QImage& art, double cx, double cy, double rx, double ry, const QColor& c) {
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1) art.setPixelColor(x, y, c);
        }
}

void box(QImage& art, int x, int y, int w, int h, const QColor& c) { PixelKit::fill(art, QRect(x, y, w, h), c); }

QImage draw(const std::string& name) {
    QImage art;
    if (name == "bed") {
        art = PixelKit::blank(75, 23);
        oval(art, 37.5, 13, 37, 10, QColor(0x7d, 0x4f, 0x60));
        oval(art, 37.5, 11, 29, 6.5, QColor(0xa5, 0x6f, 0x82));
        oval(art, 37.5, 12, 23, 4.5, QColor(0xc7, 0x9a, 0xa9));
    } else if (name == "tail") {
        art = PixelKit::blank(14, 6);
        box(art, 0, 1, 13, 4, TAN_DARK);
    } else if (name == "body") {
        art = PixelKit::blank(55, 30);
        oval(art, 32, 18, 21, 11, TAN);
        oval(art, 32, 23, 17, 6, TAN_DARK);
        oval(art, 44, 15, 9, 8, TAN);
    } else if (name == "paw") {
        art = PixelKit::blank(12, 5);
        oval(art, 6, 2.5, 6, 2.4, TAN_LIGHT);
    } else {
        // Any name not matched above draws a head. "head_asleep" has a line for an eye; other
        // heads have an open eye, and "head_bark" a mouth as well.
        art = PixelKit::blank(26, 20);
        oval(art, 13, 9, 9, 8, TAN);
        oval(art, 6, 13, 6, 4, TAN_LIGHT);
        box(art, 1, 11, 3, 2, OUTLINE);
        oval(art, 20, 11, 4, 8, TAN_DARK);
        if (name == "head_asleep") {
            box(art, 9, 7, 4, 1, OUTLINE);
        } else {
            box(art, 10, 6, 3, 3, OUTLINE);
            art.setPixelColor(10, 6, Qt::white);
            if (name == "head_bark") {
                box(art, 2, 14, 8, 3, MOUTH);
                box(art, 2, 14, 8, 1, OUTLINE);
            }
        }
    }
    // Outlined at the small size, so the outline is enlarged in art() together with the rest.
    return PixelKit::outlined(art, OUTLINE);
}

}  // namespace

// Each part is drawn once and kept; map nodes do not move, so the reference stays valid. The fast
// transformation repeats pixels without blending them, which keeps hard edges.
const QImage& Dog::art(const std::string& name) {
    static std::map<std::string, QImage> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    QImage a = draw(name);
    return made.emplace(name, a.scaled(a.size() * CELL, Qt::IgnoreAspectRatio, Qt::FastTransformation)).first->second;
}

QPixmap Dog::bed_picture() { return QPixmap::fromImage(art("bed")); }

// How strongly x falls on one of the moments, from 0 to 1. A beat starts half a BEAT_TIME early,
// peaks a quarter after the moment and ends one BEAT_TIME after it. Where beats overlap the
// stronger counts, so the result stays within 1.
double Dog::pulse(double x, const double* moments, int count) {
    double best = 0;
    for (int i = 0; i < count; ++i) {
        double q = (x - moments[i]) / BEAT_TIME;
        if (q > -0.5 && q < 1) best = std::max(best, std::sin(std::numbers::pi * (q + 0.5) / 1.5));
    }
    return best;
}

bool Dog::_moves() const { return skin() && skin()->moves(); }

void Dog::begin() {
    auto part = [this](const std::string& name, QPointF at, QPointF pivot) {
        auto* p = new PictureBox(QPixmap::fromImage(art(name)));
        p->set_pointer_filter(PointerFilter::IGNORE);
        p->set_size(QSizeF(p->pixmap().size()));
        p->set_position(at);
        p->set_pivot(pivot);
        add_child(p);
        return p;
    };
    // Added from back to front, so the head lies over the paw and body. `_face` has to match the
    // head picture made here, because _set_face() skips a face that is already set.
    _tail = part("tail", DOG_AT + TAIL_AT, {2, 6});
    _body = part("body", DOG_AT, {55, 60});
    _paw = part("paw", DOG_AT + PAW_AT, {});
    _head = part("head_asleep", DOG_AT + HEAD_AT, {26, 20});
    _face = "asleep";
    _twitch_left = DeskThings::dice().randf_range(10, 25);
}

void Dog::_set_face(const std::string& face) {
    if (face == _face) return;
    _face = face;
    _head->set_pixmap(QPixmap::fromImage(art("head_" + face)));
}

// Undoes what the other poses change: tail angle, body position, and the head's face, place and
// tilt. The body breathes by stretching, and a full paw_out of 1 moves the paw 3 px left.
void Dog::_rest_pose(double paw_out) {
    _tail->set_rotation_degrees(0);
    _body->set_position(DOG_AT);
    double stretch = _moves() ? 1 + BREATH * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * clock / BREATH_TIME)) : 1;
    _body->set_scale2({1, stretch});
    _paw->set_position(DOG_AT + PAW_AT + QPointF(-3 * paw_out, 0));
    _set_face("asleep");
    _head->set_position(DOG_AT + HEAD_AT);
    _head->set_rotation_degrees(0);
}

// With `up` at 1 the head is 2 px left, 10 px higher and turned 16 degrees; a full pop lifts it 3
// px more and the body 2. Paw and breathing stretch are left as they are.
void Dog::_up_pose(double up, const std::string& face, double pop, double tail_angle, double nod) {
    _set_face(face);
    _head->set_position(DOG_AT + HEAD_AT + QPointF(-2 * up, -10 * up + nod - 3 * pop));
    _head->set_rotation_degrees(16 * up);
    _body->set_position(DOG_AT + QPointF(0, -2 * pop));
    _tail->set_rotation_degrees(tail_angle);
}

void Dog::_dream_pose() {
    double s = since, r = s / Motion::speed;
    double beat = pulse(r, DREAM_BEATS, 3);
    _paw->set_position(DOG_AT + PAW_AT + QPointF(-3 * beat, 0));
    // A rise multiplied by a fall: the head comes up, stays, and sinks again without separate
    // phases.
    double up = smooth(HEAD_UP_FROM, 1.65, s) * (1 - smooth(HEAD_DOWN_FROM, 3.2, s));
    bool blink = s > 2.2 && s < 2.3;
    // Hits count from THUMP_AT, the same moment clicked() gives for the thump sound. The swing is
    // also scaled by `up`, so the tail lies still while the head is down.
    double thump = pulse((s - THUMP_AT) / Motion::speed, THUMP_HITS, 3);
    _up_pose(up, up > 0.6 && !blink ? "awake" : "asleep", 0, -30 * up * thump, 2 * beat);
}

// Starting `since` again on each click keeps the dog up for as long as the clicks go on. Sounds
// are dropped first because a dream may have a thump and a sigh still to come; callers add the new
// sound afterwards.
void Dog::_excite() {
    drop_sounds();
    doing = "excited";
    since = 0;
}

bool Dog::clicked(QPointF) {
    double now = LiveClock::seconds();
    in_a_row = now - _last_click <= IN_A_ROW ? in_a_row + 1 : 1;
    _last_click = now;
    // Tested before the wag, so that a count which reaches both limits barks. The count is not
    // reset here, so each further quick click barks again.
    if (in_a_row >= CLICKS_TO_BARK) {
        _excite();
        barking = true;
        bark_left = BARK_TIME;
        sound_at(0, "wall_dog_bark");
        return true;
    }
    if (in_a_row >= CLICKS_TO_WAG) {
        // Read before _excite() overwrites `doing`, so that the sound is asked for when the wag
        // begins and not on each click that prolongs it.
        bool was = doing == "excited";
        _excite();
        if (!was) sound_at(0, "wall_dog_wag");  // not in the bank: the wag is silent
        return true;
    }
    // A click during an act starts nothing here but has already been counted in the row.
    if (!doing.empty()) return false;
    doing = "dream";
    since = 0;
    sound_at(0, "wall_dog_dream");
    sound_at(THUMP_AT, "wall_dog_thump");
    sound_at(SIGH_AT, "wall_dog_sigh");
    _dream_pose();
    return true;
}

void Dog::tick(double step) {
    if (doing.empty()) {
        _twitch_left -= step / Motion::speed;
        if (_twitch_left <= 0) {
            _twitch_left = DeskThings::dice().randf_range(10, 25);
            _twitch = 0;
        }
        double paw_out = 0;
        // A negative value means no twitch; otherwise it is the time since the twitch began. The
        // absolute sine gives three pushes of the paw within 0.5.
        if (_twitch >= 0) {
            _twitch += step;
            if (_twitch >= 0.5)
                _twitch = -1;
            else
                paw_out = std::abs(std::sin(3 * std::numbers::pi * _twitch / 0.5));
        }
        _rest_pose(paw_out);
        return;
    }
    since += step;
    if (doing == "dream") {
        if (since >= DREAM)
            settle();
        else
            _dream_pose();
        return;
    }
    bark_left = std::max(0.0, bark_left - step);
    // Three stretches follow each other: up and wagging, slowing down, lying down. A bark
    // lengthens the first, and `barking` stays set until settle(), even if a later click only
    // wags.
    double stays = barking ? STAYS_UP_BARKING : STAYS_UP, total = stays + SLOWS + LIES_DOWN;
    if (since >= total) {
        settle();
        return;
    }
    double calming = std::clamp((since - stays) / SLOWS, 0.0, 1.0);
    // The phase is added up step by step, so a change of speed slows the tail without making it
    // jump. In the slowing stretch the speed drops by up to 15 and is then faded to nothing.
    _wag += step * (WAG_SPEED - 15 * calming) * (1 - smooth(stays + 1.2, stays + SLOWS, since));
    double up = 1 - smooth(stays + SLOWS, total, since);
    double pop = 0;
    std::string face;
    if (bark_left > 0) {
        face = "bark";
        // Half a sine over the bark: no lift at its start and end, full lift halfway.
        pop = std::sin(std::numbers::pi * bark_left / BARK_TIME);
    } else {
        face = up > 0.5 ? "awake" : "asleep";
    }
    _up_pose(up, face, pop, std::sin(_wag) * 38);
}

void Dog::settle() {
    doing.clear();
    barking = false;
    bark_left = 0;
    // A click after the dog has settled counts as the first again, however soon it comes.
    in_a_row = 0;
    _rest_pose(0);
}

}  // namespace velloran
