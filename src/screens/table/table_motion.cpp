// Card motion: the redraw that empties the rows and fills them again from
// the engine, and one frame later the flights of every card that moved,
// drawn by lifeless copies on the flight layer while the real cards wait
// hidden at their new places.
#include <QElapsedTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <map>

#include "kit/cards/card_view.h"
#include "kit/services/motion.h"
#include "kit/services/sound.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/tween.h"
#include "screens/table/board_views.h"
#include "screens/table/card_picture.h"
#include "screens/table/table_screen.h"

namespace velloran {

namespace {

// The unscaled card size as plain numbers. A Spot keeps its own scale, so drawn sizes come from
// these times that scale.
constexpr double CARD_W = CardView::CARD_SIZE.width();
constexpr double CARD_H = CardView::CARD_SIZE.height();
// Marks a real card that was hidden before its flight began. _hide_arrivals sets it, and the pass
// takes it off again by flying the card, leaving it in place or showing it through _show_arrivals.
constexpr const char* ARRIVING = "arriving";
// Names the seat behind a card view; _refresh sets it on the cards of the computer's row.
constexpr const char* PLAYED_BY = "played_by";
// Which hand card a control shows and what marks it: the same text, the same drawing.
constexpr const char* HAND_MARKS = "hand_marks";
// Holds the text that tells what a trick place shows, so the next redraw can leave an equal place
// standing.
constexpr const char* TRICK_PLACE = "trick_place";
// The bound on the list of sound names asked for. The 101st name pushes out the oldest.
constexpr int MOST_SOUNDS = 100;

double lerp(double a, double b, double t) { return a + (b - a) * t; }
QPointF lerp(QPointF a, QPointF b, double t) { return a + (b - a) * t; }
double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// The maps of cards here use this pointer as their key, so cards are matched by identity and not
// by suit and rank. A missing card gives a null key.
const Card* key_of(const CardPtr& c) { return c ? c->in_hand() : nullptr; }

// The shorter way round from a to b, in radians.
double turn_between(double a, double b, double t) {
    // The remainder lies between minus pi and pi. From 170 to -170 degrees the difference is -340,
    // which becomes 20, so the card turns on through 180 and ends at 190, the same angle as -170.
    double d = std::remainder(b - a, 2 * M_PI);
    return a + d * t;
}

}  // namespace

void TableScreen::_sound(const std::string& name) {
    // The name is noted whether or not anything is heard, and before the sound is played.
    _sounds_asked.push_back(name);
    while (int(_sounds_asked.size()) > MOST_SOUNDS) _sounds_asked.pop_front();
    Sound::play(name);
}

void TableScreen::_empty_row(Control* row) {
    if (!row) return;
    // The loop walks a copy of the child list, so it doesn't depend on the row's own list staying
    // as it is.
    for (Control* k : std::vector<Control*>(row->children())) _empty_one(k);
}

// The control is hidden at once because queue_free leaves it in its row for a while. Code that
// walks a row again before then has to skip children queued for deletion, as _refresh does for the
// hand and the trick.
void TableScreen::_empty_one(Control* k) {
    k->hide();
    k->queue_free();
}

// ---- The redraw ----

void TableScreen::_refresh(const std::vector<Play>* shown_plays) {
    // The steps below depend on their order: look-alikes are copied while the old views still
    // stand, the rows are then filled, and arrivals are hidden last, once the new views exist.
    if (!_game) return;
    QElapsedTimer timer;
    timer.start();
    TrickGame& g = *_game;
    int n = g.state.seat_count;
    // A caller may show other plays than the engine holds now. Everything about the trick row
    // below reads this copy and not the engine's list.
    std::vector<Play> plays = shown_plays ? *shown_plays : g.state.plays;
    // 2. Texts and facts.
    _set_seat_text(_your_seat, _score_text("You", YOU));
    if (n == 2) _set_seat_text(_two_player_seat, _score_text("Computer", COMPUTER));
    _info->show_info(_rules->game_name, _hand_facts(), _game_facts(), _where_in_the_game());
    // 3. Trick cards keep a look-alike for their way out.
    if (_skin->moves())
        for (Spot& s : _spots)
            if (s.zone == "trick" && s.view && !s.look_alike) {
                // The copy must be made before the rows are emptied, since it reads the marks of
                // the view it stands for. It stays hidden until _sweep flies it, and a second
                // redraw before the pass finds it already there and makes no other.
                Control* copy = _copy_of(s.view, true);
                copy->hide();
                s.look_alike = copy;
                // This list is how _free_stand_ins finds the copy again if no sweep takes it.
                _stand_ins.emplace_back(copy);
            }
    // 4. The rows are filled again; what they show already stays.
    if (n == 2) {
        const CardList& theirs = g.hand_of(COMPUTER);
        int count = int(theirs.size());
        const double scale = _computer_row_scale();
        std::vector<CardView*> shown = _computer_row();
        // The row is kept when count, cards, their order, look and scale all agree. One card
        // fewer, say four instead of five, fails at the count and the whole row is made again.
        bool same = int(shown.size()) == count;
        for (int i = 0; same && i < count; ++i)
            same = shown[size_t(i)]->card() == theirs[size_t(i)] && shown[size_t(i)]->skin() == _skin &&
                   shown[size_t(i)]->scale2().x() == scale;
        if (!same) _empty_row(_ai_hand);
        if (!same)
            for (const auto& c : theirs) {
                // Each card in a holder of its drawn size, so a smaller row packs as one.
                auto* holder = new Control();
                holder->set_name("Holder");
                holder->set_pointer_filter(PointerFilter::IGNORE);
                holder->set_least_size(CardView::CARD_SIZE * scale);
                CardView* v = _make_card_view(c, false);
                v->set_pointer_filter(PointerFilter::IGNORE);
                // The seat is put on the view itself, as the holder around it carries no mark of
                // whose card it is.
                v->set_meta(PLAYED_BY, COMPUTER);
                if (scale != 1) v->set_uniform_scale(scale);
                holder->add_child(v);
                _ai_hand->add_child(holder);
            }
        _fit_computer_row();
    } else {
        // With more than two seats this row has nothing to show and is left empty.
        _empty_row(_ai_hand);
    }
    _refresh_seats();
    // 5. Which cards may be pressed.
    std::vector<const Card*> playable;
    // While the table is busy or another seat has to choose, the list stays empty, and so the hand
    // cards below are set as not playable.
    auto choice = g.pending_choice();
    if (!_busy && choice && choice->seat == YOU) {
        if (choice->kind == Choice::PLAY_CARD)
            playable = _playable_cards();
        else if (choice->is_card_set())
            for (const Option& o : choice->options)
                if (o.is_card()) playable.push_back(o.card()->in_hand());
    }
    // 6. Board and track.
    if (_board) _board->show_game(g);
    if (_track) _track->show_game(g);
    // 7. The hand.
    CardList hand = _hand_by_suit ? TrickGame::by_suit(g.hand_of(YOU)) : g.hand_of(YOU);
    CardList fresh;
    // Cards just received are marked while the hand is still full. With a hand size of 13 the
    // marks go at the first redraw that finds 12 cards.
    if (g.state.phase == "tricks" && int(hand.size()) == _rules->hand_size()) fresh = g.received(YOU);
    // 8. Each card's marks and place. A card shown with the same marks in
    // this look keeps its control (and what it drew), moved to its new place
    // when the fan changed; only new or newly marked cards are made.
    int count = int(hand.size());
    _player_hand->set_least_size(QSizeF(0, _hand_row_height(count)));
    if (_player_hand->separation() != _hand_spacing(count)) _player_hand->set_separation(_hand_spacing(count));
    // Controls that may stay, found by their marks. The marks hold the card's address, so two
    // cards of the same suit and rank don't take each other's control.
    std::map<QString, std::pair<Control*, CardView*>> standing_cards;
    for (Control* slot : _player_hand->children()) {
        // A slot emptied by an earlier redraw can still be a child here. Taking it over would put
        // a card on a control about to be deleted.
        if (slot->is_queued_for_deletion()) continue;
        CardView* v = nullptr;
        for (Control* lift : slot->children())
            for (Control* k : lift->children())
                if (auto* cv = qobject_cast<CardView*>(k)) v = cv;
        // A view drawn in another look can't be kept, whatever its marks say, so its slot goes and
        // the card is made anew below.
        if (v && v->skin() == _skin)
            standing_cards[v->meta(HAND_MARKS).toString()] = {slot, v};
        else
            _empty_one(slot);
    }
    std::vector<Control*> in_order;
    for (int i = 0; i < count; ++i) {
        const CardPtr& c = hand[size_t(i)];
        bool received = std::find(fresh.begin(), fresh.end(), c) != fresh.end();
        bool picked = std::find(_picked.begin(), _picked.end(), c) != _picked.end() || _choosing == c;
        bool can = std::find(playable.begin(), playable.end(), c.get()) != playable.end();
        StampRecord stamp = StampSticker::for_card(*c->in_hand(), _rules.get());
        // Playable is left out of the text because it can be changed on a standing control. What
        // is in the text needs a new control when it changes, apart from the raise handled just
        // below.
        auto marks_of = [&](bool raised) {
            return QString::asprintf("%p %d %d %d %d", static_cast<const void*>(c.get()), received, raised,
                                     stamp.picture, stamp.tint);
        };
        QString marks = marks_of(picked);
        auto it = standing_cards.find(marks);
        // A card just picked keeps its control too, raised as a new one would be.
        bool raise = false;
        // The marks with raised as 1 aren't found for a newly picked card, so they are tried again
        // with 0. The other way round has no such second try: a card put back down gets a new
        // control and its raised one is emptied.
        if (it == standing_cards.end() && picked) {
            it = standing_cards.find(marks_of(false));
            raise = it != standing_cards.end();
        }
        if (it != standing_cards.end()) {
            auto [slot, v] = it->second;
            // What is still in the map after the loop belongs to no card of the hand and is
            // cleared away there.
            standing_cards.erase(it);
            // The meta value mirrors the state of the view, and _copy_of reads it to give a flying
            // copy the same look. Both must change together.
            if (v->meta("playable").toBool() != can) {
                v->set_playable(can);
                v->set_meta("playable", can);
            }
            _fit_lift_slot(slot, v, i, count);
            if (raise) {
                // The stored marks must follow the raise, or the next redraw would look for the
                // raised card under its old text and make it again.
                v->set_meta(HAND_MARKS, marks);
                // A tween still at work on the card is stopped before the raised pose is set, so
                // it can't go on changing the card afterwards.
                v->kill_tween("straighten");
                v->show_selected(_skin->player_color);
                v->set_meta("selected_in", _skin->player_color);
                _set_pose(v, 0, 1);
            }
            in_order.push_back(slot);
            continue;
        }
        CardView* v = _make_card_view(c, true);
        v->set_meta(HAND_MARKS, marks);
        if (received) {
            v->show_received(_skin->setup_color);
            // _copy_of reads this colour back, so a flying copy carries the same mark as the card
            // it stands for.
            v->set_meta("received", _skin->setup_color);
        }
        v->set_playable(can);
        v->set_meta("playable", can);
        // The handler holds the card itself. The reference c points into the local hand, which is
        // gone by the time the card is pressed.
        CardPtr pressed = c;
        connect(v, &Button::pressed, this, [this, pressed] { _on_card_clicked(pressed); });
        Control* slot = _make_lift_slot(v, i, count);
        // Raised after the slot made it liftable, which sets it down.
        if (picked) {
            v->show_selected(_skin->player_color);
            v->set_meta("selected_in", _skin->player_color);
            _set_pose(v, 0, 1);
        }
        _player_hand->add_child(slot);
        in_order.push_back(slot);
    }
    // These are cards that left the hand, or whose marks changed so that a new control took their
    // place.
    for (auto& [marks, gone] : standing_cards) _empty_one(gone.first);
    // New slots were added at the end of the row, and kept ones may stand in an older order.
    // Moving them one by one from the front puts them in hand order, with slots waiting for
    // deletion behind them.
    for (size_t i = 0; i < in_order.size(); ++i) in_order[i]->move_to(int(i));
    // 9. The trick row: a place per seat, or the turned-up card (10.). A
    // place that shows the same card of the same seat at the same size stays
    // as it is (its caption follows who led).
    struct TrickPlace {
        CardPtr card;  // none for an empty place
        int seat = -1;
        bool led = false;
    };
    std::vector<TrickPlace> places_now;
    // Once a card is played there is a place for every seat, empty ones included, so the number of
    // places stays the same while the trick fills and places can be compared one by one.
    if (!plays.empty()) {
        std::vector<int> order;
        for (int s = 0; s < n; ++s) order.push_back(s);
        std::sort(order.begin(), order.end(), [this](int a, int b) { return _seat_order(a) < _seat_order(b); });
        for (int seat : order) {
            const Play* play = nullptr;
            for (const Play& p : plays)
                if (p.seat == seat) play = &p;
            if (!play)
                places_now.push_back({nullptr, seat, false});
            else
                places_now.push_back({play->card, seat, plays.size() > 1 && play == &plays.front()});
        }
    }
    // 10. The turned-up card.
    CardPtr up = g.trump_card();
    // The turned-up card shares the row with the trick, so it waits until there are no plays, and
    // it isn't shown here while it still lies on the deck.
    if (up && plays.empty() && !_trump_on_deck &&
        (_turn_up_moment ||
         (_rules->trump_mode() == Ruleset::ORDER_UP && g.maker() == -1 && g.state.phase != "tricks")))
        places_now.push_back({up, -1, false});
    std::vector<Control*> standing;
    for (Control* k : _trick_area->children())
        if (!k->is_queued_for_deletion()) standing.push_back(k);
    // Places are matched by their index, which has a meaning just as long as the count is the
    // same. Otherwise the row starts afresh, and the null entries make the loop append new slots
    // in order.
    if (standing.size() != places_now.size()) {
        _empty_row(_trick_area);
        standing.assign(places_now.size(), nullptr);
    }
    for (size_t i = 0; i < places_now.size(); ++i) {
        const TrickPlace& p = places_now[i];
        // The key holds the card's address, the seat and the scale. Who led is left out, since
        // that changes the caption alone, and the caption is set on the standing slot.
        QString key = QString::asprintf("%p %d %.4f", static_cast<const void*>(p.card.get()), p.seat, _trick_scale);
        Control* old = standing[i];
        if (old && old->meta(TRICK_PLACE).toString() == key) {
            CardView* shown = nullptr;
            if (Control* holder = old->find_child("Holder"))
                for (Control* k : holder->children())
                    if (auto* v = qobject_cast<CardView*>(k)) shown = v;
            // An empty place has no card view and so nothing drawn in a look. It can stay even
            // after the look changed.
            if (!shown) continue;
            // A card in another look falls through to be built again, although its key is equal.
            if (shown->skin() == _skin) {
                if (auto* who = dynamic_cast<TextLabel*>(old->find_child("Who")))
                    if (std::string caption = _trick_caption(p.seat, p.led); who->text() != caption) who->set_text(caption);
                continue;
            }
        }
        Control* slot = nullptr;
        if (!p.card) {
            slot = new Control();
            slot->set_name("EmptyPlace");
            slot->set_pointer_filter(PointerFilter::IGNORE);
            slot->set_least_size(CardView::CARD_SIZE * _trick_scale + QSizeF(0, 20));
        } else {
            slot = _make_trick_slot(p.card, p.seat, p.led);
        }
        slot->set_meta(TRICK_PLACE, key);
        _trick_area->add_child(slot);
        if (old) {
            // The new slot takes the old one's index, which may differ from i while slots queued
            // for deletion are still among the children.
            slot->move_to(old->index_in_parent());
            old->hide();
            old->queue_free();
        }
    }
    // 11.
    _update_rulebook();
    // 12.
    _hide_arrivals();
    // Each redraw takes a new number, and a pass that wakes with an older one gives up. After
    // three redraws in one frame the third one's pass does the work, against the records of the
    // last pass that ran.
    int gen = ++_motion_gen;
    // Until the pass is done, _resync_spots and _draw_pictures_ahead stay out of the way.
    _motion_pending = true;
    if (timings_for_checks) timings_for_checks->redraws.push_back(double(timer.nsecsElapsed()) / 1e9);
    _spawn(_animate_moves(gen));
}

// Without this, new views would show at their new places for the frame before the pass, then jump
// back to start flying.
void TableScreen::_hide_arrivals() {
    if (!_skin->moves()) return;
    // _spots still holds the table as the last pass left it, so comparing against it tells what is
    // new since then.
    std::map<const Card*, const Spot*> recorded;
    for (const Spot& s : _spots) recorded[key_of(s.card)] = &s;
    for (const Spot& now : _card_spots()) {
        auto it = recorded.find(key_of(now.card));
        bool flying = _in_flight.count(key_of(now.card)) > 0;
        // A card that just shifts within its zone stays visible for now. One that is new, changed
        // zone or is still flying waits for the pass.
        if (it == recorded.end() || it->second->zone != now.zone || flying) {
            now.view->set_opacity(0);
            now.view->set_meta(ARRIVING, true);
        }
    }
}

// ---- The animation pass ----

TableScreen::Spot TableScreen::_deck_spot() const {
    // Where dealt cards start from: near the dealer if the rules have one, otherwise near the
    // middle of the felt, face down and at half size.
    Spot deck;
    deck.zone = "deck";
    deck.seat = -1;
    deck.face_up = false;
    deck.scale = 0.5;
    QPointF at = _game && _rules->has_dealer() ? _seat_point(_game->dealer()) : _felt_middle();
    deck.pos = at - QPointF(CARD_W / 2, CARD_H / 2);
    return deck;
}

void TableScreen::_cut_flights() {
    for (auto& [key, f] : _in_flight) {
        // The tween is stopped before its flight is forgotten, so its landing step doesn't run. No
        // landing sound is played, and showing the real card is left to the caller.
        if (f.animation) f.animation->kill();
        for (auto& g : f.ghosts)
            if (g) {
                g->hide();
                g->queue_free();
            }
    }
    _in_flight.clear();
}

Task<void> TableScreen::_animate_moves(int gen) {
    // 1. The rows arrange their new children first.
    FrameWait next_frame(tree(), this, 1);
        if (!co_await next_frame) co_return;
    // This comes before the pass touches any state. A pass that was overtaken leaves the sweep
    // target and the dealing flag for the newer one.
    if (gen != _motion_gen || !is_inside_tree()) co_return;
    if (timings_for_checks) timings_for_checks->redraws_before_pass.push_back(timings_for_checks->redraws.size());
    QElapsedTimer timer;
    timer.start();
    // The time is noted in the destructor, so the early return for a still look is measured as
    // well as the full pass.
    struct Timed {
        QElapsedTimer& timer;
        ~Timed() {
            if (timings_for_checks) timings_for_checks->passes.push_back(double(timer.nsecsElapsed()) / 1e9);
        }
    } timed{timer};
    // The positions read below are right only after the rows have laid out their children.
    Container::sort_pending();
    // 2.
    if (!_trump_on_deck) _free_deck_card();
    // Both are taken and cleared here, before the pass can end early, so a deal or a sweep counts
    // for one pass alone.
    int sweep_to = _sweep_to;
    bool dealing = _dealing;
    _sweep_to = -1;
    _dealing = false;
    // 3.
    std::vector<Spot> now = _card_spots();
    std::vector<Spot> before = std::move(_spots);
    _spots = now;
    // The maps point into the two vectors, so neither vector may grow or be reassigned until the
    // pass is over.
    std::map<const Card*, Spot*> in_before, in_now;
    for (Spot& s : before) in_before[key_of(s.card)] = &s;
    for (Spot& s : _spots) in_now[key_of(s.card)] = &s;
    // Look-alikes move over to the new record of the same card.
    for (Spot& s : _spots)
        if (auto it = in_before.find(key_of(s.card)); it != in_before.end() && it->second->look_alike)
            s.look_alike = it->second->look_alike;
    // 4. Nothing flies while the look stands still or after a look change.
    if (!_skin->moves() || _settle) {
        // The flag serves one pass. The next one flies cards again, if the look moves at all.
        _settle = false;
        _cut_flights();
        _free_stand_ins();
        _show_arrivals(_spots);
        _motion_pending = false;
        co_return;
    }
    // 5. Flights under way are taken over from where their cards are now.
    std::map<const Card*, std::string> landing, take_off;
    for (auto& [key, f] : _in_flight) {
        if (f.animation) f.animation->kill();
        // A flight that is cut short still owes its landing sound, and its take-off sound if it
        // hadn't started. They are handed to the flight that follows, or played when none is
        // needed.
        if (!f.lands_with.empty()) landing[key] = f.lands_with;
        if (!f.took_off && !f.takes_off_with.empty()) take_off[key] = f.takes_off_with;
        if (!f.ghosts.empty() && f.ghosts.front())
            if (auto it = in_before.find(key); it != in_before.end()) {
                Spot& b = *it->second;
                // A card past its middle stop flies on straight to its place.
                if (f.now.zone == "middle") b.zone = "middle";
                // The old record is overwritten with what is on screen at this moment, the height
                // of the arc and half-done turns included, so the next flight starts without a
                // jump.
                b.pos = f.now.pos;
                b.scale = f.now.scale;
                b.rot = f.now.rot;
                b.face_up = f.now.face_up;
            }
        for (auto& g : f.ghosts)
            if (g) {
                g->hide();
                g->queue_free();
            }
    }
    _in_flight.clear();
    // 6.
    Spot deck = _deck_spot();
    if (dealing && _trump_on_deck) _lay_deck_card(deck);
    // 7.
    int new_cards = 0;
    // The cards are counted before the loop because the step between them depends on how many
    // there are.
    for (const Spot& s : _spots)
        if (!in_before.count(key_of(s.card))) ++new_cards;
    double step = deal_step(new_cards);
    // 8.
    int new_index = 0;
    for (Spot& goal : _spots) {
        const Card* key = key_of(goal.card);
        Spot start;
        double delay = 0;
        auto was = in_before.find(key);
        bool from_deck = false;
        if (was != in_before.end()) {
            start = *was->second;
        } else if (dealing) {
            start = deck;
            // New cards leave the deck one after another in the order of _spots. With a step of
            // 0.035 the third waits 0.07 seconds.
            delay = new_index * step;
            from_deck = true;
        } else {
            start = deck;
            // A new card outside a deal comes from the middle of the felt with no wait.
            start.pos = _felt_middle() - QPointF(CARD_W / 2, CARD_H / 2);
        }
        if (was == in_before.end()) ++new_index;
        std::string lands = landing.count(key) ? landing[key] : "";
        // A card within 3 units of its place, with the same face and size, isn't worth a flight.
        // It is shown at once, and a landing sound still owed to it is played here because no
        // landing will do it.
        if (distance(start.pos, goal.pos) <= 3 && start.face_up == goal.face_up &&
            std::abs(start.scale - goal.scale) < 1e-6) {
            if (goal.view) {
                goal.view->set_opacity(1);
                goal.view->remove_meta(ARRIVING);
            }
            if (!lands.empty()) _sound(lands);
            continue;
        }
        std::vector<Spot> stops{start, goal};
        // A card going to a seat's trick place stops halfway between that seat and the middle of
        // the felt, full size and face up. Cards coming from the deck or already in the trick fly
        // straight, as do those whose goal has no seat.
        bool from_elsewhere = start.zone != "trick" && start.zone != "deck";
        if (goal.zone == "trick" && from_elsewhere && goal.seat >= 0) {
            Spot middle;
            middle.zone = "middle";
            middle.face_up = true;
            middle.scale = 1;
            middle.rot = 0;
            QPointF half = (_seat_point(goal.seat) + _felt_middle()) / 2;
            middle.pos = half - QPointF(CARD_W / 2, CARD_H / 2);
            stops = {start, middle, goal};
            lands = "card_play";
        }
        // A dealt card sounds as it leaves the deck. Any other card makes a take-off sound only if
        // an interrupted flight still owed it one.
        std::string takes = from_deck && dealing ? "deal_card" : (take_off.count(key) ? take_off[key] : "");
        _fly(goal, goal.view, stops, delay, nullptr, false, takes, lands);
    }
    // 9. Cards that left the table: the trick's are swept.
    for (Spot& gone : before) {
        const Card* key = key_of(gone.card);
        // Cards without a look-alike just vanish. _refresh makes look-alikes for trick cards
        // alone, so these are the ones swept.
        if (in_now.count(key) || !gone.look_alike) continue;
        // The flight was stopped above and the card has no new place to land on, so the sound it
        // owed is played now.
        if (landing.count(key)) _sound(landing[key]);
        _sweep(gone, sweep_to);
        // The copy belongs to the flight from here on.
        gone.look_alike = nullptr;
    }
    // 10.
    _free_stand_ins();
    _motion_pending = false;
}

// Up to 25 new cards keep the full step of 0.035. From 26 on the step shrinks to hold the deal
// near 0.9 seconds: 52 cards give about 0.0173, and the last one starts after about 0.88. The max
// keeps a count of zero from dividing by zero.
double TableScreen::deal_step(int new_cards) { return std::min(0.035, 0.9 / std::max(new_cards, 1)); }

// ---- Flights ----

CardView* TableScreen::_flight_copy(const CardPtr& card, bool face_up, const StampRecord& stamp,
                                    const CardMarks& marks) const {
    // Whatever changes the look of this copy must also be told in _copy_recipe, because the recipe
    // stands for the drawing.
    CardView* copy = new CardView();
    if (face_up && _game) copy->stamp = stamp;
    copy->setup(card, face_up, _skin);
    if (marks.in_play) copy->show_in_play(*marks.in_play);
    // The received mark shows on a face but not on a back, and the recipe leaves it out in the
    // same way.
    if (marks.received && face_up) copy->show_received(*marks.received);
    if (marks.playable) copy->set_playable(*marks.playable);
    CardView::fly(copy, *_skin);
    return copy;
}

std::string TableScreen::_copy_recipe(const CardPtr& card, bool face_up, const StampRecord& stamp,
                                      const CardMarks& marks) const {
    // A missing colour is written as a dash, so it can't be mistaken for a colour, black included.
    auto colour = [](const std::optional<QColor>& c) { return c ? std::to_string(c->rgba64()) : std::string("-"); };
    const Card& c = *card;
    std::string recipe;
    if (face_up) {
        recipe = std::to_string(c.suit) + " " + std::to_string(c.rank) + " " + c.text();
        if (c.source) recipe += " of " + std::to_string(c.source->suit) + " " + std::to_string(c.source->rank);
        recipe += " up";
    } else {
        // A back shows nothing of its card, but a marked one takes the paper of a suitless face.
        recipe = c.suit < 0 ? "suitless down" : "down";
    }
    if (face_up && _game)
        recipe += " stamp " + std::to_string(stamp.picture) + " " + std::to_string(stamp.tint) + " " +
                  std::to_string(stamp.color.rgba64());
    // A suited card face down without marks gives "down in - got - may -". With playable set to
    // false the end reads "may 0", which is not the same as having no mark.
    recipe += " in " + colour(marks.in_play) + " got " + colour(face_up ? marks.received : std::nullopt);
    recipe += " may " + std::string(marks.playable ? (*marks.playable ? "1" : "0") : "-");
    return recipe;
}

Control* TableScreen::_flight_picture(const CardPtr& card, bool face_up, const StampRecord& stamp,
                                      const CardMarks& marks) {
    // The function handed over refers to this method's arguments, so it is good only while this
    // call lasts.
    Control* picture = CardPicture::of_recipe(_copy_recipe(card, face_up, stamp, marks), _skin, face_up,
                                              [&] { return _flight_copy(card, face_up, stamp, marks); });
    _flight_layer->add_child(picture);
    return picture;
}

Control* TableScreen::_copy_of(CardView* view, bool face_up) {
    // A fresh control that looks like this one, ready for flight, taken as a picture.
    CardMarks marks;
    // The marks are read back from the meta values kept beside the view's own state. One that was
    // never set stays absent in the copy.
    if (view->has_meta("in_play")) marks.in_play = view->meta("in_play").value<QColor>();
    if (view->has_meta("received")) marks.received = view->meta("received").value<QColor>();
    if (view->has_meta("playable")) marks.playable = view->meta("playable").toBool();
    return _flight_picture(view->card(), face_up, view->stamp, marks);
}

// ---- Pictures drawn ahead ----

void TableScreen::_queue_pictures_ahead() {
    // The list is made anew and not added to. It is drawn from the front, so the order of the
    // blocks below is the order of need.
    _pictures_ahead.clear();
    if (!_game || !_skin->moves()) return;
    int n = _game->state.seat_count;
    auto add = [this](const CardList& cards, const CardMarks& marks) {
        for (const CardPtr& c : cards) _pictures_ahead.emplace_back(c, marks);
    };
    // Each card as it will lie in the trick, in the colour of the seat
    // holding it, a seat at a time: the first picture in a colour costs most.
    std::vector<CardList> hands;
    for (int s = 0; s < n; ++s) hands.push_back(_game->hand_of(s));
    auto in_play = [this](int seat) {
        CardMarks marks;
        marks.in_play = _seat_color(seat);
        return marks;
    };
    for (int s = 0; s < n; ++s)
        if (!hands[size_t(s)].empty()) _pictures_ahead.emplace_back(hands[size_t(s)].front(), in_play(s));
    // Before a pass: the player's cards turn as they leave, and those of the
    // seat passing to the player arrive marked.
    CardMarks got;
    got.received = _skin->setup_color;
    got.playable = false;
    if (_game->state.phase == "pass") {
        // Once a pass was seen this stays set here, so later calls also queue the deck's pass
        // pictures at the end.
        _passes_cards = true;
        add(hands[YOU], {});
        // A source that is the player, lies below it or is past the last seat adds nothing.
        if (int from = _game->pass_source(YOU); from > YOU && from < n) add(_game->hand_of(from), got);
    }
    // The rest of the player's cards close up after each play, while they may not be played.
    CardMarks may_not;
    may_not.playable = false;
    add(hands[YOU], may_not);
    // This starts at 1 because the first card of each hand is queued above. Hands of 3 and 2 cards
    // give both seats at 1, the first seat at 2, and nothing at 3, which ends the loop.
    for (size_t i = 1;; ++i) {
        bool more = false;
        for (int s = 0; s < n; ++s)
            if (i < hands[size_t(s)].size()) {
                _pictures_ahead.emplace_back(hands[size_t(s)][i], in_play(s));
                more = true;
            }
        if (!more) break;
    }
    // And while they may.
    CardMarks may;
    may.playable = true;
    add(hands[YOU], may);
    // And every card of the deck as the next deal may bring it.
    for (bool playable : {true, false}) {
        CardMarks marks;
        marks.playable = playable;
        add(Deck::from_spec(_rules->deck()).cards, marks);
    }
    // The next pass comes right after its deal lands, with no time between
    // to draw the cards it turns and brings.
    if (_passes_cards) {
        CardList deck = Deck::from_spec(_rules->deck()).cards;
        add(deck, {});
        add(deck, got);
    }
}

void TableScreen::_draw_pictures_ahead() {
    if (_motion_pending || !_game || !_skin->moves()) return;
    // While a few cards fly, one picture a frame: a player who answers at
    // once leaves no quiet frames between a pass or a play and the next.
    bool flying = !_in_flight.empty();
    // With many cards in the air not even one picture is drawn, to leave the frame to the flights.
    if (int(_in_flight.size()) > FEW_IN_FLIGHT) return;
    // With drawing ahead switched off the list is dropped, and the code goes on to the spare
    // cards.
    if (!draws_pictures_ahead) _pictures_ahead.clear();
    // The card controls for the next rows once every picture is drawn.
    if (_pictures_ahead.empty()) {
        if (!flying) _make_spare_cards(AHEAD_SECONDS);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    bool drew = false;
    // The loop goes on until one picture was really drawn, so entries that need no drawing don't
    // use up the turn. After that it stops if cards are flying, or else when the time for this
    // frame is spent.
    while (!_pictures_ahead.empty() && (!drew || (!flying && double(timer.nsecsElapsed()) / 1e9 < AHEAD_SECONDS))) {
        // These are copies, since the entry they come from is removed on the next line.
        auto [card, marks] = _pictures_ahead.front();
        _pictures_ahead.pop_front();
        // The stamp is looked up when the picture is drawn and not when it was queued, so it
        // follows the rules in force now.
        StampRecord stamp = StampSticker::for_card(*card->in_hand(), _rules.get());
        drew |= CardPicture::draw_ahead(_copy_recipe(card, true, stamp, marks), _skin,
                                        [&] { return _flight_copy(card, true, stamp, marks); });
    }
}

// For a card with no view to copy from, so it carries no marks. The stamp is looked up for a face
// alone, as a back doesn't show it.
Control* TableScreen::_picture_of_card(const CardPtr& card, bool face_up) {
    StampRecord stamp;
    if (face_up && _game) stamp = StampSticker::for_card(*card->in_hand(), _rules.get());
    return _flight_picture(card, face_up, stamp, {});
}

void TableScreen::_fly(const Spot& card_spot, CardView* view, std::vector<Spot> stops, double delay, Control* look,
                       bool fade, const std::string& takes_off_with, const std::string& lands_with) {
    const Card* key = key_of(card_spot.card);
    // A flight needs a start and a goal; with fewer stops nothing happens.
    if (stops.size() < 2) return;
    bool turns = false;
    for (size_t i = 0; i + 1 < stops.size(); ++i) turns |= stops[i].face_up != stops[i + 1].face_up;
    Flight flight;
    flight.to = stops.back();
    flight.lands_with = lands_with;
    flight.takes_off_with = takes_off_with;
    // The first copy shows the face of the last stop. A look handed in is used as it is and moved
    // to the flight layer if it lies elsewhere.
    Control* front = look;
    if (!front)
        front = view ? _copy_of(view, stops.back().face_up) : _picture_of_card(card_spot.card, stops.back().face_up);
    else if (front->parent_control() != _flight_layer)
        _flight_layer->add_child(front);
    flight.ghosts.emplace_back(front);
    // A card that turns needs a second copy with the face it starts with. _place_ghosts shows one
    // of the two at a time.
    if (turns) flight.ghosts.emplace_back(_picture_of_card(card_spot.card, stops.front().face_up));
    for (auto& g : flight.ghosts) {
        g->set_opacity(1);
        g->set_pointer_filter(PointerFilter::IGNORE);
        g->set_size(CardView::CARD_SIZE);
        // The pivot is the centre, so that scaling, turning and the squeeze of a flip leave the
        // middle of the card where it is.
        g->set_pivot(QPointF(CARD_W / 2, CARD_H / 2));
        g->set_rotation_degrees(0);
        g->show();
    }
    if (view) {
        // The real card is hidden until the landing step shows it. The arriving mark comes off
        // because the flight answers for the card now, and _show_arrivals must not reveal it
        // early.
        view->set_opacity(0);
        view->remove_meta(ARRIVING);
        flight.lands_on = view;
        // Where the card's place was at the start. _landing_drift measures from here.
        flight.lands_on_from = _in_table(view->parent_control(), view->position());
    }
    // The copies are placed before any delay runs, so dealt cards wait at the deck for their turn.
    _place_ghosts(flight, stops[0], stops[1], 0, fade);
    static int next_id = 0;
    // The number tells this flight from a later one of the same card, as both share the same key.
    int id = ++next_id;
    flight.now.card = card_spot.card;
    Tween* t = front->tween("flight");
    if (delay > 0) t->interval(delay);
    if (!takes_off_with.empty())
        t->callback([this, key, takes_off_with] {
            _sound(takes_off_with);
            // Noted so that a pass which takes over this flight doesn't play the take-off sound
            // again.
            if (auto it = _in_flight.find(key); it != _in_flight.end()) it->second.took_off = true;
        });
    for (size_t leg = 0; leg + 1 < stops.size(); ++leg) {
        if (leg > 0) t->interval(Motion::seconds(REST_SECONDS));
        Spot a = stops[leg], b = stops[leg + 1];
        const bool last = leg + 2 == stops.size();
        t->method([this, key, a, b, fade, last](double v) {
              // The flight is looked up at every step and not held by pointer, because it may have
              // been removed or replaced since the last one.
              auto it = _in_flight.find(key);
              if (it == _in_flight.end()) return;
              // The table may lay out again under a flight (the info card
              // fits its name): the card still lands where its place is now.
              Spot to = b;
              // The shift grows with the way flown: if the place moved 12 to the right, the card
              // is 6 further right at v 0.5 and the full 12 at the end. Earlier legs end at stops
              // that don't follow the layout.
              if (last) to.pos += _landing_drift(it->second);
              _place_ghosts(it->second, a, to, v, fade);
          }, 0.0, 1.0, Motion::seconds(FLIGHT_SECONDS))
            .trans(Trans::CUBIC)
            .ease(Ease::OUT);
    }
    // A redraw may delete the view while its copy is in the air, and then this pointer reads as
    // null.
    QPointer<CardView> destination(view);
    t->callback([this, key, lands_with, destination, id] {
        if (!lands_with.empty()) _sound(lands_with);
        if (destination) destination->set_opacity(1);
        auto it = _in_flight.find(key);
        // If a newer flight holds the key, its copies and record are left alone.
        if (it == _in_flight.end() || it->second.animation_id != id) return;
        // The record follows a place that moved under the flight, so the
        // next pass doesn't fly the card back from where it was.
        if (QPointF drift = _landing_drift(it->second); !drift.isNull())
            for (Spot& s : _spots)
                if (s.view == destination) s.pos += drift;
        for (auto& g : it->second.ghosts)
            if (g) {
                g->hide();
                g->queue_free();
            }
        _in_flight.erase(it);
    });
    flight.animation = t;
    flight.animation_id = id;
    if (auto old = _in_flight.find(key); old != _in_flight.end()) {
        if (old->second.animation) old->second.animation->kill();
        // The older flight's copies go, except one that this flight has taken over as its own
        // front.
        for (auto& g : old->second.ghosts)
            if (g && g != front) {
                g->hide();
                g->queue_free();
            }
        _in_flight.erase(old);
    }
    // The flight must be stored before the tween takes its first step, which looks it up by this
    // key.
    _in_flight[key] = std::move(flight);
}

QPointF TableScreen::_landing_drift(const Flight& flight) const {
    const CardView* v = flight.lands_on;
    // A view that is gone, about to be deleted or without a parent gives no drift, so the card
    // lands at the place recorded when the flight began.
    if (!v || v->is_queued_for_deletion() || !v->parent_control()) return {};
    return _in_table(v->parent_control(), v->position()) - flight.lands_on_from;
}

void TableScreen::_place_ghosts(Flight& flight, const Spot& a, const Spot& b, double t, bool fade) {
    double scale = lerp(a.scale, b.scale, t);
    // The arc is a fifth of the way, up to the limit, so a short hop of 50 units rises by no more
    // than 10. The sine makes it zero at both ends.
    double arc = std::min(ARC_HEIGHT, 0.2 * distance(a.pos, b.pos));
    QPointF corner = lerp(a.pos, b.pos, t) - QPointF(0, std::sin(M_PI * t) * arc);
    // A position in a Spot is the top left corner of the card at its drawn size, so half the
    // scaled size leads to the centre.
    QPointF centre = corner + QPointF(CARD_W * scale / 2, CARD_H * scale / 2);
    bool turning = a.face_up != b.face_up;
    // The width factor goes from 1 down to 0 at the middle and back to 1. The face changes at t
    // 0.5, when the card is edge on and the swap can't be seen.
    double squeeze = turning ? std::abs(std::cos(M_PI * t)) : 1.0;
    bool face = turning ? (t < 0.5 ? a.face_up : b.face_up) : b.face_up;
    double rot = turn_between(a.rot, b.rot, t);
    for (size_t i = 0; i < flight.ghosts.size(); ++i) {
        Control* g = flight.ghosts[i];
        if (!g) continue;
        // Copy 0 has the face of the goal, copy 1 that of the start. Turning from down to up, copy
        // 1 shows before the middle and copy 0 from there on.
        bool shown = flight.ghosts.size() == 1 || (i == 0) == (face == b.face_up);
        g->setVisible(shown);
        g->set_scale2(QPointF(scale * squeeze, scale));
        g->set_rotation_degrees(qRadiansToDegrees(rot));
        // The scale works around the pivot at the centre, so the unscaled half size is taken off
        // here, whatever the scale.
        g->set_position(centre - QPointF(CARD_W / 2, CARD_H / 2));
        if (fade) g->set_opacity(1 - t);
    }
    // Kept at every step so that a new pass can take the card over from exactly here. The zone is
    // that of the stop the leg started from.
    flight.now.pos = corner;
    flight.now.zone = a.zone;
    flight.now.scale = scale;
    flight.now.rot = rot;
    flight.now.face_up = face;
}

void TableScreen::_sweep(const Spot& gone, int sweep_to) {
    Control* look = gone.look_alike;
    if (!look) return;
    Spot goal = gone;
    goal.scale = SWEPT_SCALE;
    QPointF centre;
    // The card goes to the panel of the seat given. Without one, the turned-up card flies to the
    // trump shown in the info card, and any other card shrinks and fades where it lies.
    if (sweep_to >= 0)
        centre = _panel_point(sweep_to);
    else if (_rules->trump_mode() == Ruleset::TURN_UP_CARD && _turned_card &&
             key_of(gone.card) == key_of(_turned_card))
        centre = mapFromScene(_info->trump_point());
    else
        centre = gone.pos + QPointF(CARD_W * gone.scale / 2, CARD_H * gone.scale / 2);
    goal.pos = centre - QPointF(CARD_W * SWEPT_SCALE / 2, CARD_H * SWEPT_SCALE / 2);
    goal.zone = "swept";
    // The flight frees the copy when it ends. Left in this list, it would be freed by
    // _free_stand_ins at the end of the same pass, before it had flown.
    _stand_ins.erase(std::remove(_stand_ins.begin(), _stand_ins.end(), QPointer<Control>(look)), _stand_ins.end());
    _fly(gone, nullptr, {gone, goal}, 0, look, true);
}

// ---- The deck and the stand-ins ----

void TableScreen::_lay_deck_card(const Spot& deck) {
    // The earlier deck card goes first, so one lies there at most, and none if no card was turned.
    _free_deck_card();
    if (!_turned_card) return;
    Control* card = _picture_of_card(_turned_card, false);
    card->set_pivot(QPointF(CARD_W / 2, CARD_H / 2));
    card->set_uniform_scale(deck.scale);
    // The spot's corner is for the scaled card, while the control is placed by its full size
    // around a central pivot, so the position goes by way of the centre.
    card->set_position(deck.pos + QPointF(CARD_W * deck.scale / 2, CARD_H * deck.scale / 2) - QPointF(CARD_W / 2, CARD_H / 2));
    _deck_card = card;
    _deck_card_spot = deck;
}

void TableScreen::_free_deck_card() {
    if (_deck_card) {
        _deck_card->hide();
        _deck_card->queue_free();
    }
    _deck_card = nullptr;
    // The spot goes with the card, so no record is left of a deck card that isn't there.
    _deck_card_spot.reset();
}

void TableScreen::_free_stand_ins() {
    std::vector<QPointer<Control>> keep;
    for (auto& s : _stand_ins) {
        if (!s) continue;
        // A look-alike still waiting outside the screen goes.
        bool held = false;
        for (const Spot& spot : _spots)
            if (spot.look_alike == s) held = true;
        // A look-alike still named by a record is kept for a later sweep, as long as the screen is
        // in the tree.
        if (held && is_inside_tree()) {
            keep.push_back(s);
            continue;
        }
        s->hide();
        // A control inside the tree is queued for deletion, while one outside it is deleted right
        // here.
        if (s->is_inside_tree())
            s->queue_free();
        else
            delete s.data();
    }
    _stand_ins.swap(keep);
}

void TableScreen::_resync_spots() {
    // A box that moved took its cards along without a redraw: the record
    // follows them, so the next pass doesn't fly them back from where they were.
    if (_motion_pending || !_in_flight.empty() || _spots.empty()) return;
    Container::sort_pending();
    std::map<const Card*, Spot> now;
    for (Spot& s : _card_spots()) now[key_of(s.card)] = s;
    for (Spot& s : _spots) {
        auto it = now.find(key_of(s.card));
        // A card that is gone or has a new view is left for the next pass to compare with its old
        // place.
        if (it == now.end() || it->second.view != s.view) continue;
        // Place, size and angle follow the card. Zone and face stay as recorded, so the next pass
        // still notices a change in them.
        s.pos = it->second.pos;
        s.scale = it->second.scale;
        s.rot = it->second.rot;
    }
}

void TableScreen::_show_arrivals(const std::vector<Spot>& spots) {
    // Cards without the mark are passed over, which leaves those hidden by _fly to their landing
    // step.
    for (const Spot& s : spots)
        if (s.view && s.view->meta(ARRIVING, false).toBool()) {
            s.view->remove_meta(ARRIVING);
            s.view->set_opacity(1);
        }
}

}  // namespace velloran
