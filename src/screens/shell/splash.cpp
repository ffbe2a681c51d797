/*
 * Plays the opening title as a timeline over the main menu, using copies of the menu's icon and
 * wordmark. After two frames _play measures the menu's title, builds the copies at the same places
 * inside a holder and works out the moments of the timeline. From then on _process adds up time
 * and _show_at sets the whole picture from that time. The holder starts shifted so that the title
 * is centred and ends at zero shift, where the copies cover the menu's own title. Both the natural
 * end and a skip go through _finish, which shows the menu's title again and frees the splash.
 */
#include "screens/shell/splash.h"

#include <QGuiApplication>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "kit/services/motion.h"
#include "kit/look/table_skin.h"
#include "kit/art/wordmark.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"
#include "screens/shell/escape_order.h"
#include "platform/containers.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

namespace {
// How far t has come through a stretch, from 0 to 1: share(0.65, 0.5, 0.6) is 0.25. A stretch of
// no length jumps straight from 0 to 1, which avoids dividing by zero.
double share(double t, double from, double length) {
    if (length <= 0) return t >= from ? 1.0 : 0.0;
    return std::clamp((t - from) / length, 0.0, 1.0);
}
QPointF lerp(QPointF a, QPointF b, double e) { return a + (b - a) * e; }
QPointF rounded(QPointF p) { return QPointF(std::round(p.x()), std::round(p.y())); }
QRectF scene_rect(const Control* c) { return c->mapToScene(c->rect()).boundingRect(); }
}  // namespace

Splash::Splash(MainMenu* menu) : _menu(menu) {
    set_name("Splash");
    set_full_rect(true);
    set_process_mode(ProcessMode::ALWAYS);
    set_key_rank(EscapeOrder::SPLASH);
}

// The layer holds the splash, which frees itself when it ends, so the returned pointer must not be
// used after finished.
Splash* Splash::make_in(SceneTree* tree, MainMenu* menu) {
    auto* s = new Splash(menu);
    tree->layer(DEPTH)->add_child(s);
    return s;
}

bool Splash::has_a_screen() { return shell::has_a_screen(); }

bool Splash::wanted(const TableSkin& look) { return shows && look.moves() && (has_a_screen() || even_without_a_screen); }

double Splash::seconds() {
    double letters = double(Wordmark::letter_indexes().size());
    double deal = std::max(SLIDE, DEAL_START + std::max(0.0, letters - 1) * LETTER_STEP + LETTER_FLIGHT);
    return Motion::seconds(FADE_IN + HOLD + deal + BEFORE_RISE + RISE);
}

void Splash::_ready() {
    _black = new ColorBox(Qt::black);
    _black->set_name("Black");
    _black->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_black);
    _black->set_full_rect(true);
    _holder = new Control();
    _holder->set_name("Title");
    _holder->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_holder);
    // Hidden by opacity, not visibility, so that _play can still measure the row and see whether
    // the word is shown. _finish sets it back to 1.
    if (_menu && _menu->title_row()) _menu->title_row()->set_opacity(0);
    // Any fresh key skips it, before anything else hears the key.
    tree()->add_key_filter(this, [this](QKeyEvent* e) {
        // The press that skips is the one answered with true; releases, repeats and presses after
        // the end are passed over.
        if (_done || e->type() != QEvent::KeyPress || e->isAutoRepeat()) return false;
        skip();
        return true;
    });
    // The splash may be skipped and freed before the two frames are over, so the callback holds a
    // guarded pointer.
    QPointer<Splash> self = this;
    after_frames(2, [self] {
        if (self && !self->_skipped && !self->_done) self->_play();
    });
}

void Splash::_play() {
    if (!_menu) {
        _finish();
        return;
    }
    _playing = true;
    PictureBox* menu_icon = _menu->title_icon();
    PictureBox* menu_word = _menu->title_word();
    // When the menu shows no wordmark, no letters fly: the icon stands alone and the menu's row
    // fades in at the end.
    _dealing = menu_word && menu_word->isVisibleTo(_menu);
    QRectF icon_rect = scene_rect(menu_icon);
    QRectF row = icon_rect;
    QRectF word_rect;
    if (_dealing) {
        word_rect = scene_rect(menu_word);
        row = row.united(word_rect);
    }
    QSizeF view = viewport_size();
    QPointF centre(view.width() / 2, view.height() / 2);
    // The shift from the title's place on the menu to the middle of the view. A title centred at
    // (640, 160) in a view of 1280 by 720 gives (0, 200).
    _offset = rounded(centre - row.center());
    _holder->set_position(_offset);

    _icon = new PictureBox(menu_icon->pixmap());
    _icon->set_name("Icon");
    _icon->set_pointer_filter(PointerFilter::IGNORE);
    _icon->set_size(icon_rect.size());
    _holder->add_child(_icon);
    _icon_place = icon_rect.topLeft();
    // Taking off _offset turns a point of the view into the holder's coordinates, so the icon
    // starts in the exact middle. Without letters its own place is already centred by the holder.
    _icon_start = _dealing ? rounded(centre - _offset - QPointF(icon_rect.width() / 2, icon_rect.height() / 2))
                           : _icon_place;
    _icon->set_position(_icon_start);
    _icon->set_opacity(0);

    double deal = 0;
    if (_dealing) {
        std::vector<int> indexes = Wordmark::letter_indexes();
        double scale = word_rect.width() / std::max(1, Wordmark::size().width());
        for (int index : indexes) {
            QImage art = Wordmark::letter(index);
            auto* letter = new PictureBox(QPixmap::fromImage(art));
            letter->set_name("Letter" + std::to_string(index));
            letter->set_pointer_filter(PointerFilter::IGNORE);
            QSizeF s(art.width() * scale, art.height() * scale);
            letter->set_size(s);
            letter->set_pivot(QPointF(s.width() / 2, s.height() / 2));
            letter->setVisible(false);
            _holder->add_child(letter);
            _letters.push_back(letter);
            _letter_places.push_back(word_rect.topLeft() + QPointF(Wordmark::letter_offset(index)) * scale);
        }
        double n = double(indexes.size());
        // The last letter leaves after n - 1 steps and then needs its flight: eight letters would
        // take 0.42 + 7 * 0.06 + 0.3 = 1.14.
        deal = std::max(SLIDE, DEAL_START + std::max(0.0, n - 1) * LETTER_STEP + LETTER_FLIGHT);
    }
    _faded = Motion::seconds(FADE_IN);
    _held = _faded + Motion::seconds(HOLD);
    _rise_from = _held + Motion::seconds(deal) + Motion::seconds(BEFORE_RISE);
    // Waits for the slower of the rise (0.55) and the lifting of the black (0.15 + 0.45 = 0.6), so
    // neither is cut off.
    _risen = _rise_from + Motion::seconds(std::max(RISE, REVEAL_DELAY + REVEAL));
    _end = _risen + (_dealing ? 0.0 : Motion::seconds(WORDS_FADE));
    _t = 0;
    set_process(true);
    _show_at(0);
}

void Splash::_process(double dt) {
    if (!_playing || _done) return;
    _t += dt;
    _show_at(_t);
    // The small allowance keeps rounding in the summed frame times from costing an extra frame.
    if (_t >= _end - 1e-9) _finish();
}

void Splash::_show_at(double t) {
    _icon->set_opacity(share(t, 0, _faded));
    if (t >= _held && !_dealt) {
        _dealt = true;
        emit dealing();
        // A listener to dealing may skip the splash, and then there is nothing more to draw.
        if (_done) return;
    }
    if (_dealing) {
        double u = share(t, _held, Motion::seconds(SLIDE));
        double e = 1 - (1 - u) * (1 - u);
        _icon->set_position(rounded(lerp(_icon_start, _icon_place, e)));
        // Letters leave from where the icon is now, since the first ones start at 0.42 while the
        // icon slides until 0.6.
        QRectF icon(_icon->position(), _icon->size());
        for (size_t n = 0; n < _letters.size(); ++n) {
            PictureBox* letter = _letters[n];
            double from = _held + Motion::seconds(DEAL_START + double(n) * LETTER_STEP);
            if (t < from) {
                letter->setVisible(false);
                continue;
            }
            double p = share(t, from, Motion::seconds(LETTER_FLIGHT));
            // Fast at first, then slowing: halfway through the flight k is 0.875, so the scale is
            // about 0.92 and an eighth of the turn is left.
            double k = 1 - std::pow(1 - p, 3);
            QSizeF s = letter->size();
            // It leaves from the icon's right edge, level with its middle.
            QPointF start(icon.right() - s.width() / 2, icon.center().y() - s.height() / 2);
            letter->setVisible(true);
            letter->set_position(rounded(lerp(start, _letter_places[n], k)));
            double scale = LETTER_SCALE_FROM + (1 - LETTER_SCALE_FROM) * k;
            letter->set_uniform_scale(scale);
            letter->set_rotation_degrees(LETTER_TURN_FROM * (1 - k) * 180.0 / M_PI);
        }
    }
    double rise = eased(Trans::SINE, Ease::IN_OUT, share(t, _rise_from, Motion::seconds(RISE)));
    _holder->set_position(rounded(_offset * (1 - rise)));
    _black->set_opacity(1 - share(t, _rise_from + Motion::seconds(REVEAL_DELAY), Motion::seconds(REVEAL)));
    if (!_dealing && _menu && _menu->title_row())
        _menu->title_row()->set_opacity(share(t, _risen, Motion::seconds(WORDS_FADE)));
}

void Splash::skip() {
    if (_done) return;
    _skipped = true;
    _finish();
}

void Splash::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    skip();
}

void Splash::_finish() {
    if (_done) return;
    // A skip before the letters were due still emits dealing, ahead of finished, so listeners
    // waiting for it are not left hanging.
    if (!_dealt) {
        _dealt = true;
        emit dealing();
    }
    _done = true;
    _playing = false;
    set_process(false);
    if (_menu && _menu->title_row()) _menu->title_row()->set_opacity(1);
    emit finished();
    // Queued, not deleted on the spot, because this can run inside the splash's own key, mouse or
    // process handler.
    queue_free();
}

}  // namespace velloran
