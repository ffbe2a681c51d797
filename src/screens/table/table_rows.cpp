// The rows of cards: the player's fanned hand kept between its panel and
// the buttons, the computer seats' face-down fans, the two-seat computer's
// row, and the trick row ordered by where the seats sit; and every card's
// resting spot on the screen, which the card motion flies between.
#include <QElapsedTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/seats.h"
#include "kit/cards/card_view.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/art/player_face.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "kit/services/screen_size.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/tween.h"
#include "screens/table/table_layout.h"
#include "screens/table/table_screen.h"

namespace velloran {

namespace {

// Makes the card controls and works out where each one rests. A card's view comes from a pool
// filled ahead when a spare with the same look is waiting, and is built on the spot otherwise. The
// hand's shape follows from the card count: scale and angle give the lean, the lean gives the
// room, and the room gives the spacing that sets the arc. hand_views, trick_views and _card_spots
// read the cards back from the nesting the slot makers build, so the two must change together.
// Placing methods that find the cards built for another size set _refresh_queued instead of
// rebuilding them.
constexpr double CARD_W = CardView::CARD_SIZE.width();
constexpr double CARD_H = CardView::CARD_SIZE.height();
// Keys for a hand card's resting angle in degrees and its scale. They keep the resting pose while
// a hover has the card straightened, so it can return there and the spots can report it.
constexpr const char* FAN_ANGLE = "fan_angle";
constexpr const char* FAN_SCALE = "fan_scale";
// Key for the seat a card belongs to; a negative seat marks a card that was turned up rather than
// played.
constexpr const char* PLAYED_BY = "played_by";

double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

// ---- Card controls and faces ----

CardView* TableScreen::_make_card_view(const CardPtr& card, bool face_up) {
    // Takes a waiting spare with the same look if there is one, and builds a view if not. Either
    // way the caller gets an unowned view and has to give it a parent.
    if (!_spare_cards.empty()) {
        auto it = _spare_cards.find(_face_key(card, face_up));
        // A spare dressed in another skin is passed over, because its look no longer matches.
        if (it != _spare_cards.end() && it->second->skin() == _skin) {
            // Released before the entry is erased; erasing first would delete the view along with
            // its unique_ptr.
            CardView* view = it->second.release();
            _spare_cards.erase(it);
            if (face_up && _game) view->stamp = StampSticker::for_card(*card->in_hand(), _rules.get());
            view->take_card(card);
            // Queues a replacement with the same look, so the next call of _make_spare_cards can
            // refill the pool.
            _spares_ahead.emplace_back(card, face_up);
            return view;
        }
    }
    return _new_card_view(card, face_up);
}

CardView* TableScreen::_new_card_view(const CardPtr& card, bool face_up) {
    auto* view = new CardView();
    if (face_up && _game) view->stamp = StampSticker::for_card(*card->in_hand(), _rules.get());
    view->setup(card, face_up, _skin);
    view->set_meta("face_up", face_up);
    return view;
}

// Two cards may share a key only if their views look alike, since a spare is handed out by key
// alone. Anything new that changes how a face is drawn has to join the key. The spaces keep
// numbers apart: suit 1 rank 12 starts "1 12", suit 11 rank 2 starts "11 2".
std::string TableScreen::_face_key(const CardPtr& card, bool face_up) const {
    const Card& c = *card;
    // A back shows nothing of its card but whether it has a suit.
    if (!face_up) return c.suit < 0 ? "suitless down" : "down";
    std::string key = std::to_string(c.suit) + " " + std::to_string(c.rank) + " " + c.text();
    if (c.source) key += " of " + std::to_string(c.source->suit) + " " + std::to_string(c.source->rank);
    if (_game) {
        StampRecord stamp = StampSticker::for_card(*c.in_hand(), _rules.get());
        key += " stamp " + std::to_string(stamp.picture) + " " + std::to_string(stamp.tint) + " " +
               std::to_string(stamp.color.rgba64());
    }
    return key;
}

// Drops the old pool and queues what a new deal will need; a skin without motion gets no spares.
// Needs _skin to be set once there is a game.
void TableScreen::_queue_spare_cards() {
    _spare_cards.clear();
    _spares_ahead.clear();
    if (!_game || !_skin->moves()) return;
    int n = _game->state.seat_count;
    // Backs for every seat but yours: a hand of 13 with four seats queues 13 * 3 = 39. The cap of
    // 52 a seat bounds the work for very large hands.
    int backs = std::min(_rules->hand_size(), 52) * std::max(n - 1, 0);
    // A back's key depends only on whether the card has a suit, so the same card can be used for
    // all of them.
    for (int i = 0; i < backs; ++i) _spares_ahead.emplace_back(Card::make(Card::SPADES, 2), false);
    for (const CardPtr& c : Deck::from_spec(_rules->deck()).cards) _spares_ahead.emplace_back(c, true);
}

void TableScreen::_make_spare_cards(double seconds) {
    if (!makes_cards_ahead) return;
    QElapsedTimer timer;
    timer.start();
    // The clock is read before each card, so the last one can run past the time given. What isn't
    // made stays queued for a later call.
    while (!_spares_ahead.empty() && double(timer.nsecsElapsed()) / 1e9 < seconds) {
        // Copied out of the queue, because pop_front destroys the element a reference would point
        // to.
        auto [card, face_up] = _spares_ahead.front();
        _spares_ahead.pop_front();
        _spare_cards.emplace(_face_key(card, face_up), std::unique_ptr<CardView>(_new_card_view(card, face_up)));
    }
}

// The pool still owns these views; a pointer is good only until the pool is cleared, and once its
// card is dealt the view belongs to the table.
std::vector<CardView*> TableScreen::spare_cards() const {
    std::vector<CardView*> out;
    for (const auto& [key, view] : _spare_cards) out.push_back(view.get());
    return out;
}

Control* TableScreen::_face_view(int seat, bool big) {
    if (_game && seat == _game->deck_seat()) {
        int side = PlayerFace::side(*_skin, big);
        auto* holder = new Control();
        holder->set_name(PlayerFace::VIEW_NAME);
        holder->set_pointer_filter(PointerFilter::IGNORE);
        holder->set_least_size(QSizeF(side, side));
        holder->set_size(QSizeF(side, side));
        auto* back = _make_card_view(Card::make(Card::SPADES, 14), false);
        back->set_pointer_filter(PointerFilter::IGNORE);
        // Scaled by height to fill the square, then centred across it by half the width left over.
        // The pivot at the top left makes the position the drawn corner.
        double s = side / CARD_H;
        back->set_pivot({0, 0});
        back->set_uniform_scale(s);
        back->set_position({(side - CARD_W * s) / 2, 0});
        holder->add_child(back);
        return holder;
    }
    int n = _game ? _game->state.seat_count : 2;
    std::string name = Seats::name_of(seat, n, false, _game ? _game->deck_seat() : -1);
    return PlayerFace::view(name, _seat_color(seat), *_skin, big);
}

// Brings each seat's text, colour and fan up to date, changing only what differs so that views
// stay alive between refreshes.
void TableScreen::_refresh_seats() {
    if (!_game) return;
    int n = _game->state.seat_count;
    for (auto& [seat, view] : _seat_views) {
        _set_seat_text(view, _score_text(Seats::name_of(seat, n, false, _game->deck_seat()), seat));
        QColor color = _seat_color(seat);
        if (!view.color || *view.color != color) {
            view.color = color;
            _skin->dress_panel(view.panel, color);
            if (auto it = _faces.find(seat); it != _faces.end() && it->second) PlayerFace::tint(it->second, color, *_skin);
        }
        if (!view.fan) continue;
        const CardList& hand = _game->hand_of(seat);
        int count = int(hand.size());
        // A card still held keeps its control in this look, moved up to its
        // new place in the fan; only cards new to the fan are made.
        std::map<const Card*, CardView*> held;
        // Keyed by the card object itself, not its rank and suit, so equal cards from a larger
        // deck stay apart. Views from another skin or without a card are cleared away.
        for (Control* k : view.fan->children()) {
            if (k->is_queued_for_deletion()) continue;
            auto* v = qobject_cast<CardView*>(k);
            if (v && v->skin() == _skin && v->card())
                held[v->card().get()] = v;
            else
                _empty_one(k);
        }
        // Steps of 10 until the fan would be wider than 156, then closer: 13 cards keep 10, 27
        // cards get 156 / 26 = 6. The max avoids dividing by zero for a single card.
        double step = std::min(10.0, 156.0 / std::max(count - 1, 1));
        std::vector<CardView*> in_order;
        for (int i = 0; i < count; ++i) {
            const CardPtr& c = hand[size_t(i)];
            QPointF at(i * step, 0);
            if (auto it = held.find(c.get()); it != held.end()) {
                CardView* card = it->second;
                // Taken out of the map once matched, so whatever is left after the loop belongs to
                // cards that have gone from the hand.
                held.erase(it);
                if (card->position() != at) card->set_position(at);
                in_order.push_back(card);
                continue;
            }
            CardView* card = _make_card_view(c, false);
            card->set_pointer_filter(PointerFilter::IGNORE);
            // Scaled and turned about its top left, where its spot is.
            card->set_pivot({0, 0});
            card->set_uniform_scale(SEAT_CARD_SCALE);
            card->set_position(at);
            card->set_rotation_degrees(_tilt_of(*c, 4));
            card->set_meta(PLAYED_BY, seat);
            view.fan->add_child(card);
            in_order.push_back(card);
        }
        for (auto& [card, gone] : held) _empty_one(gone);
        // New views were added after the kept ones, so the children are put back into hand order,
        // which is also the order they overlap in.
        for (size_t i = 0; i < in_order.size(); ++i) in_order[i]->move_to(int(i));
    }
}

// ---- The hand row ----

std::pair<double, double> TableScreen::_hand_span() const {
    // Left and right limits for the hand: from the player's panel to the buttons, less the
    // clearance at both ends. Without buttons the table's right edge is used.
    QRectF panel(_player_panel->position(), _player_panel->size());
    double right = _buttons ? _buttons->position().x() : size().width();
    return {panel.right() + HAND_CLEARANCE, right - HAND_CLEARANCE};
}

// Six cards or fewer use HAND_SCALE_SMALL and thirteen or more HAND_SCALE_BIG, with an even slide
// between: 9 cards lie 3/7 of the way. A skin without a fan keeps full size.
double TableScreen::_hand_scale(int count) const {
    if (!_skin || _skin->hand_fan <= 0) return 1.0;
    return lerp(HAND_SCALE_SMALL, HAND_SCALE_BIG, std::clamp((count - 6) / 7.0, 0.0, 1.0));
}

// Degrees from upright, balanced around the middle of the hand. The step is the skin's own unless
// the whole spread would be exceeded. Five cards at a step of 4 get -8, -4, 0, 4 and 8.
double TableScreen::_fan_angle(int index, int count) const {
    if (count < 2 || !_skin || _skin->hand_fan <= 0) return 0;
    double spread = _packed ? HAND_FAN_SPREAD_PACKED : HAND_FAN_SPREAD;
    double step = std::min(_skin->hand_fan, spread / (count - 1));
    return (index - (count - 1) / 2.0) * step;
}

// How far a turned end card reaches sideways past its upright edge. Half its turned width is w/2 *
// cos a + h/2 * sin a, and taking away the upright w/2 leaves this sum.
double TableScreen::_hand_lean(int count) const {
    double a = qDegreesToRadians(std::abs(_fan_angle(0, count)));
    double s = _hand_scale(count);
    double w = CARD_W * s, h = CARD_H * s;
    return h / 2 * std::sin(a) - w / 2 * (1 - std::cos(a));
}

// The room for upright cards, with the lean of both end cards taken off first. It doesn't go below
// 264 even when the span is narrower, and before the layout is ready the full HAND_WIDTH is
// assumed.
double TableScreen::_hand_width(int count) const {
    if (!_laid_out()) return HAND_WIDTH;
    auto span = _hand_span();
    return std::clamp(span.second - span.first - 2 * _hand_lean(count), 264.0, HAND_WIDTH);
}

int TableScreen::_hand_spacing(int count) const {
    if (count < 2) return 0;
    double w = CARD_W * _hand_scale(count);
    // The gap that would fill the room exactly, negative when cards must overlap. Five cards 100
    // wide in a room of 450 give -12.5; rounded down to -13 the row is 448 wide, while -12 would
    // make it 452.
    double fitting = (_hand_width(count) - count * w) / (count - 1);
    bool fanned = _skin && _skin->hand_fan > 0;
    // The widest gap allowed: a fanned hand overlaps by at least FAN_OVERLAP of a card, and a flat
    // one leaves up to 8 between cards.
    double most = fanned ? -FAN_OVERLAP * w : 8.0;
    // A squeezed hand rounds its overlap down, so it never outgrows its room.
    return int(fitting < most ? std::floor(fitting) : std::trunc(most));
}

double TableScreen::_hand_row_width(int count) const {
    if (count <= 0) return 0;
    double w = CARD_W * _hand_scale(count);
    return count * w + (count - 1) * _hand_spacing(count);
}

// The offset that bends a flat row into an arc, so the container can still space the slots evenly.
// The middle of the hand gets no offset; a single card or a flat hand returns early, which also
// avoids dividing by a zero step.
QPointF TableScreen::_fan_place(int index, int count) const {
    double step_deg = count >= 2 ? _fan_angle(1, count) - _fan_angle(0, count) : 0;
    if (count < 2 || step_deg == 0) return {0, 0};
    double s = CARD_W * _hand_scale(count) + _hand_spacing(count);
    double step = qDegreesToRadians(step_deg);
    // This radius makes one step of angle cover one card spacing. With 50 between cards and a step
    // of 0.1 radians it is 500, and the end card of five, at 0.2 radians, moves about 0.7 inward
    // and 10 down.
    double r = s / step;
    double t = qDegreesToRadians(_fan_angle(index, count));
    double t0 = qDegreesToRadians(_fan_angle(0, count));
    double m = index - (count - 1) / 2.0;
    (void)t0;
    // On a circle: the middle card highest, each card further out lower.
    return {r * std::sin(t) - m * s, r * (1 - std::cos(t))};
}

// The card shrinks about its middle, so its lower edge comes up by half of the lost height: at
// scale 0.8 it ends at 0.9 of CARD_H. LIFT is added above and the arc's drop below.
double TableScreen::_lift_slot_height(int index, int count) const {
    double scale = _hand_scale(count);
    return CardView::LIFT + CARD_H * (1 + scale) / 2 + _fan_place(index, count).y();
}

// Takes the tallest slot over all counts up to a full hand plus one. _tallest_hand only grows
// here, so the row keeps its height while cards are played.
double TableScreen::_hand_row_height(int count) {
    int most = std::max((_rules ? _rules->hand_size() : 0) + 1, count);
    for (int c = 1; c <= most; ++c)
        for (int i = 0; i < c; ++i) _tallest_hand = std::max(_tallest_hand, _lift_slot_height(i, c));
    return _tallest_hand;
}

// Nests the view in a holder inside a slot. The row's container places the slot, while the holder
// moves freely within it to carry the arc's offset. hand_views relies on these levels.
Control* TableScreen::_make_lift_slot(CardView* view, int index, int count) {
    auto* slot = new Control();
    slot->set_name("Slot");
    slot->set_pointer_filter(PointerFilter::IGNORE);
    Container::set_place(slot, Place::FILL, Place::END);
    auto* holder = new Control();
    holder->set_name("Lift");
    holder->set_pointer_filter(PointerFilter::IGNORE);
    holder->set_size(CardView::CARD_SIZE + QSizeF(0, CardView::LIFT));
    slot->add_child(holder);
    holder->add_child(view);
    view->make_liftable();
    // Has to come before the first pose, because turning and scaling happen about this point.
    view->set_pivot(QPointF(CARD_W / 2, CARD_H / 2));
    _fit_lift_slot(slot, view, index, count);
    QPointer<CardView> keep(view);
    connect(view, &Control::mouse_entered, this, [this, keep] {
        if (keep) _straighten(keep, true);
    });
    connect(view, &Control::mouse_exited, this, [this, keep] {
        if (keep) _straighten(keep, false);
    });
    return slot;
}

// Can be called again for a card that stays in the hand, to move it to a new index or count.
void TableScreen::_fit_lift_slot(Control* slot, CardView* view, int index, int count) {
    double scale = _hand_scale(count);
    double angle = _fan_angle(index, count);
    QPointF fan = _fan_place(index, count);
    QSizeF least(CARD_W * scale, _lift_slot_height(index, count));
    slot->set_least_size(least);
    // The view shrinks about its middle, which leaves half of the lost width on its left; this
    // shift takes it back so the drawn edge meets the slot. At scale 0.8 it is -0.1 of CARD_W.
    QPointF at(CARD_W * (scale - 1) / 2 + fan.x(), fan.y());
    if (Control* holder = view->parent_control(); holder && holder->position() != at) holder->set_position(at);
    bool moved = view->meta(FAN_ANGLE, 0.0).toDouble() != angle || view->meta(FAN_SCALE, 1.0).toDouble() != scale;
    view->set_meta(FAN_ANGLE, angle);
    view->set_meta(FAN_SCALE, scale);
    // Nothing changed, so a running hover motion is left alone. The "posed" mark matters for a new
    // card in a flat hand, whose angle 0 and scale 1 equal the defaults and would otherwise look
    // already set.
    if (!moved && view->has_meta("posed")) return;
    view->set_meta("posed", true);
    // A card under the pointer stays straightened, as its hover made it.
    view->kill_tween("straighten");
    if (view->selected() || (view->is_hovered() && !view->is_disabled()))
        _set_pose(view, 0, 1);
    else
        _set_pose(view, angle, scale);
}

void TableScreen::_set_pose(CardView* view, double angle, double scale) {
    view->set_rotation_degrees(angle);
    view->set_uniform_scale(scale);
    // Exact comparison works because straightened cards are given a literal 0 and 1. Any other
    // pose is marked for smoothing.
    bool crisp = angle == 0 && scale == 1;
    view->set_meta("smooth", !crisp);
}

void TableScreen::_straighten(CardView* view, bool straight) {
    if (!view || view->is_queued_for_deletion()) return;
    // Checked only on the way in: a card disabled while the pointer is over it must still be able
    // to lean back.
    if (straight && view->is_disabled()) return;
    // A selected card stays upright whether the pointer comes or goes.
    if (view->selected()) return;
    double angle = straight ? 0 : view->meta(FAN_ANGLE, 0.0).toDouble();
    double scale = straight ? 1 : view->meta(FAN_SCALE, 1.0).toDouble();
    view->kill_tween("straighten");
    if (!_skin || !_skin->moves() || !view->isVisible()) {
        _set_pose(view, angle, scale);
        return;
    }
    // Smoothed during the move; the closing callback sets the exact pose and with it the final
    // mark.
    view->set_meta("smooth", true);
    Tween* t = view->tween("straighten");
    t->set_parallel();
    t->property(view, "rotation_degrees", angle, Motion::seconds(0.08));
    t->property(view, "scale2", QPointF(scale, scale), Motion::seconds(0.08));
    QPointer<CardView> keep(view);
    // Angle and scale run side by side, and chain makes the callback wait until both are done.
    t->chain();
    t->callback([this, keep, angle, scale] {
        if (keep) _set_pose(keep, angle, scale);
    });
}

void TableScreen::_place_hand_row() {
    if (!_laid_out() || !_game || !_player_hand) return;
    int count = 0;
    for (Control* k : _player_hand->children())
        if (k->isVisible() && !k->is_queued_for_deletion()) ++count;
    // Spaced for a room that has changed since (the buttons found their width): spaced again.
    if (count > 1 && _player_hand->separation() != _hand_spacing(count)) _refresh_queued = true;
    // Counts the lean at both ends, so the turned corners and not just the upright cards are kept
    // within the span.
    double width = _hand_row_width(count) + 2 * _hand_lean(count);
    double middle = _player_hand->position().x() + _player_hand->size().width() / 2;
    double goal = TableLayout::hand_middle(middle, width, _hand_span());
    // Without a usable goal the row stays where it is.
    if (!std::isfinite(goal)) return;
    _player_hand->set_position({goal - _player_hand->size().width() / 2, _player_hand->position().y()});
}

// ---- The trick row ----

int TableScreen::_seat_order(int seat) const {
    // A sort key, not an index, so gaps don't matter. With four seats, seat 1 gives 0, seat 2
    // gives 1, YOU gives 2 and seat 3 gives 4, which puts you between seats 2 and 3. With two
    // seats the computer comes first.
    int n = _game ? _game->state.seat_count : 2;
    if (seat == YOU) return n > 2 ? n - 2 : 1;
    if (n > 2 && seat == n - 1) return n;
    return seat - 1;
}

// Returns 0 to 1, both ends included. Place gives one card separate values for separate uses: 1
// for the trick tilt, 2 and 3 for the trick shifts, 4 for the seat fans.
double TableScreen::_card_noise(const Card& card, int place) {
    // A fixed hash of the three numbers: the same tilt on every run.
    uint32_t h = 2166136261u;
    for (int v : {card.rank, card.suit, place}) {
        h ^= uint32_t(v) + 0x9e3779b9u + (h << 6) + (h >> 2);
        h *= 16777619u;
    }
    return double(h % 1000u) / 999.0;
}

// Stretches the noise to both sides of upright: 0.25 with a card_tilt of 4 gives (0.5 - 1) * 4 =
// -2 degrees.
double TableScreen::_tilt_of(const Card& card, int place) const {
    if (!_skin) return 0;
    return (_card_noise(card, place) * 2 - 1) * _skin->card_tilt;
}

std::string TableScreen::_trick_caption(int played_by, bool led) const {
    if (played_by < 0) return "Turned up";
    return Seats::name_of(played_by, _game->state.seat_count, false, _game->deck_seat()) + (led ? " · led" : "");
}

Control* TableScreen::_make_trick_slot(const CardPtr& card, int played_by, bool led) {
    auto* column = new BoxContainer(true);
    column->set_name("TrickSlot");
    column->set_separation(2);
    column->set_pointer_filter(PointerFilter::IGNORE);
    auto* holder = new Control();
    // trick_views finds the card through this name, so the two must agree.
    holder->set_name("Holder");
    holder->set_pointer_filter(PointerFilter::IGNORE);
    holder->set_least_size(CardView::CARD_SIZE * _trick_scale);
    column->add_child(holder);
    CardView* view = _make_card_view(card, true);
    view->set_pointer_filter(PointerFilter::IGNORE);
    QColor color = played_by < 0 ? _skin->setup_color : _seat_color(played_by);
    view->show_in_play(color);
    view->set_meta("in_play", color);
    view->set_meta(PLAYED_BY, played_by);
    view->set_pivot(QPointF(CARD_W / 2, CARD_H / 2));
    view->set_rotation_degrees(_tilt_of(*card, 1));
    if (_trick_scale != 1) view->set_uniform_scale(_trick_scale);
    double shift = _skin->card_tilt;
    // Scaled about its middle, the card is drawn over its smaller holder.
    QPointF in = QPointF(CARD_W, CARD_H) * (_trick_scale - 1) / 2;
    // The card_tilt setting also serves as the largest shift, up to that far either way along each
    // axis.
    view->set_position(in + QPointF((_card_noise(*card, 2) * 2 - 1) * shift, (_card_noise(*card, 3) * 2 - 1) * shift));
    holder->add_child(view);
    auto* label = new TextLabel(_trick_caption(played_by, led));
    label->set_name("Who");
    QFont f = _skin->text_font.is_none() ? label->label_font() : _skin->text_font.at(14);
    f.setPixelSize(14);
    label->set_font(f);
    label->set_color(color);
    label->set_alignment(Qt::AlignHCenter | Qt::AlignVCenter);
    column->add_child(label);
    return column;
}

// ---- Points and spots ----

QPointF TableScreen::_in_table(const Control* c, QPointF local) const { return mapFromItem(c, local); }

QPointF TableScreen::_felt_middle() const {
    return _in_table(_felt, QPointF(_felt->size().width() / 2, _felt->size().height() / 2));
}

// Reads the views from inside their holders in row order, skipping both holders and cards that are
// about to be deleted.
std::vector<CardView*> TableScreen::_computer_row() const {
    std::vector<CardView*> out;
    if (!_ai_hand) return out;
    for (Control* holder : _ai_hand->children()) {
        if (holder->is_queued_for_deletion()) continue;
        for (Control* k : holder->children())
            if (auto* v = qobject_cast<CardView*>(k); v && !v->is_queued_for_deletion()) out.push_back(v);
    }
    return out;
}

double TableScreen::_computer_row_scale() const {
    // The short screen lays the two-seat computer's row as low as the top row of more seats.
    return ScreenSize::is_short(size()) ? TableLayout::SHORT_TOP_ROOM / CARD_H : 1.0;
}

void TableScreen::_fit_computer_row() {
    if (!_game || _game->state.seat_count != 2 || !_ai_hand) return;
    std::vector<CardView*> row = _computer_row();
    const double scale = _computer_row_scale();
    // The cards were built for another screen height, so a gap worked out now would be wrong; a
    // refresh is asked for instead.
    if (!row.empty() && row.front()->scale2().x() != scale) {
        _refresh_queued = true;
        return;
    }
    // The row keeps clear of the computer's seat and the info card.
    double room = 600;
    if (_info && _info->size().width() > 0 && _ai_panel) {
        double centre = size().width() / 2;
        double left = _ai_panel->position().x() + _ai_panel->size().width() + TableLayout::TOP_ROW_CLEARANCE;
        double right = _info->position().x() - TableLayout::TOP_ROW_CLEARANCE;
        // The row is centred, so the tighter side sets the room: with centre 500, left 200 and
        // right 750 it is 2 * 250 = 500. It stays between one card and 600.
        room = std::clamp(2 * std::min(centre - left, right - centre), CARD_W * scale, room);
    }
    int count = int(row.size());
    // At most 4 apart, and negative when the cards must overlap: 13 cards 100 wide in a room of
    // 600 give -700 / 12, about -58.
    double gap = count > 1 ? std::min(4.0, (room - count * CARD_W * scale) / (count - 1)) : 0;
    if (_ai_hand->separation() != gap) _ai_hand->set_separation(gap);
}

// Falls back step by step: your hand, the seat's box, the two-seat computer's row, and the middle
// of the felt for a seat with none of these.
QPointF TableScreen::_seat_point(int seat) const {
    if (seat == YOU && _player_hand)
        return _in_table(_player_hand, QPointF(_player_hand->size().width() / 2, _player_hand->size().height() / 2));
    if (auto it = _seat_views.find(seat); it != _seat_views.end() && it->second.box) {
        Control* b = it->second.box;
        return _in_table(b, QPointF(b->size().width() / 2, b->size().height() / 2));
    }
    if (_game && _game->state.seat_count == 2 && seat == COMPUTER)
        return _in_table(_ai_hand, QPointF(_ai_hand->size().width() / 2, _ai_hand->size().height() / 2));
    return _felt_middle();
}

QPointF TableScreen::_panel_point(int seat) const {
    if (seat == YOU)
        return _in_table(_player_panel, QPointF(_player_panel->size().width() / 2, _player_panel->size().height() / 2));
    if (auto it = _seat_views.find(seat); it != _seat_views.end() && it->second.label) {
        Control* l = it->second.label;
        return _in_table(l, QPointF(l->size().width() / 2, l->size().height() / 2));
    }
    return _in_table(_ai_panel, QPointF(_ai_panel->size().width() / 2, _ai_panel->size().height() / 2));
}

// One spot for each card on show, in table coordinates with the turn in radians. Cards without a
// view, a card or a future are skipped, so callers can use both pointers right after the call.
std::vector<TableScreen::Spot> TableScreen::_card_spots() const {
    std::vector<Spot> out;
    auto add = [&](CardView* view, const std::string& zone, int seat, double scale, double rot) {
        if (!view || view->is_queued_for_deletion() || !view->card()) return;
        Spot s;
        s.card = view->card();
        s.view = view;
        s.zone = zone;
        s.seat = seat;
        // The drawn top left as if upright, scaled about its pivot.
        QPointF pivot = view->pivot();
        QPointF origin = _in_table(view->parent_control(), view->position());
        // The pivot stays put under scaling, so the corner moves toward it: a pivot at 50 with
        // scale 0.8 shifts the corner by 50 - 40 = 10.
        s.pos = origin + pivot - pivot * scale;
        s.scale = scale;
        s.rot = qDegreesToRadians(rot);
        s.face_up = view->is_face_up();
        out.push_back(s);
    };
    // Uses the stored resting pose rather than the drawn one, so a hover or a half-finished motion
    // doesn't change the spot.
    for (CardView* v : hand_views())
        add(v, "hand", YOU, v->meta(FAN_SCALE, 1.0).toDouble(), v->selected() ? 0 : v->meta(FAN_ANGLE, 0.0).toDouble());
    if (_game && _game->state.seat_count == 2)
        for (CardView* v : _computer_row()) add(v, "hand_back", COMPUTER, v->scale2().x(), 0);
    for (const auto& [seat, view] : _seat_views) {
        if (!view.fan || !view.fan->isVisible()) continue;
        for (Control* k : view.fan->children())
            if (auto* v = qobject_cast<CardView*>(k)) {
                if (v->is_queued_for_deletion()) continue;
                Spot s;
                s.card = v->card();
                s.view = v;
                s.zone = "seat";
                s.seat = seat;
                // Fan cards have their pivot at the top left, so their position already is the
                // drawn corner and needs no correction.
                s.pos = _in_table(v->parent_control(), v->position());
                s.scale = SEAT_CARD_SCALE;
                s.rot = qDegreesToRadians(v->rotation_degrees());
                s.face_up = false;
                if (s.card) out.push_back(s);
            }
    }
    for (CardView* v : trick_views())
        add(v, "trick", v->meta(PLAYED_BY, -1).toInt(), v->scale2().x(), v->rotation_degrees());
    return out;
}

// Goes down through slot and holder to the views, in hand order. Slots waiting for deletion are
// left out, so a card that has just left isn't counted.
std::vector<CardView*> TableScreen::hand_views() const {
    std::vector<CardView*> out;
    if (!_player_hand) return out;
    for (Control* slot : _player_hand->children()) {
        if (slot->is_queued_for_deletion()) continue;
        for (Control* lift : slot->children())
            for (Control* k : lift->children())
                if (auto* v = qobject_cast<CardView*>(k)) out.push_back(v);
    }
    return out;
}

std::vector<CardView*> TableScreen::trick_views() const {
    std::vector<CardView*> out;
    if (!_trick_area) return out;
    for (Control* slot : _trick_area->children()) {
        if (slot->is_queued_for_deletion()) continue;
        if (Control* holder = slot->find_child("Holder"))
            for (Control* k : holder->children())
                if (auto* v = qobject_cast<CardView*>(k)) out.push_back(v);
    }
    return out;
}

}  // namespace velloran
