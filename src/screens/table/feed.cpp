/*
 * Shows short texts as labels stacked upward from the top left corner of an anchor control, and
 * keeps each text in a history that a panel can show. Texts enter through four calls that write
 * the history; two of them also fill a waiting queue. The frame step takes one waiting text per
 * STEP, makes a label of it and lays out the stack again, newest at the bottom; after a quiet
 * spell with nothing waiting the labels fade and go. The child controls are made when the feed
 * first enters the tree, so their pointers are null until then.
 */
#include "screens/table/feed.h"

#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <cmath>

#include "base/settings.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/cafe/money.h"
#include "kit/services/motion.h"
#include "kit/services/screen_size.h"
#include "kit/look/table_skin.h"
#include "kit/art/wordmark.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/tween.h"

namespace velloran {

namespace {

// The screen-filling click catcher behind the open history: any press closes it.
class ClickCatcher : public Control {
public:
    // May be left empty; a press is then swallowed without any effect.
    std::function<void()> on_press;
    ClickCatcher() { set_pointer_filter(PointerFilter::STOP); }

protected:
    // Accepting the event keeps Qt from passing the press on to items lying under the catcher.
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        event->accept();
        if (on_press) on_press();
    }
    // Turning the wheel outside the panel closes it too, and what lies beneath does not scroll.
    void wheelEvent(QGraphicsSceneWheelEvent* event) override {
        event->accept();
        if (on_press) on_press();
    }
};

// The layout tests its corner with this first: one NaN or infinite coordinate would spread into
// the position of each line and button.
bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Works on a copy, so the caller's font keeps its weight.
QFont emboldened(QFont f) {
    f.setWeight(QFont::Bold);
    return f;
}

}  // namespace

Feed::Feed() {
    set_name("Feed");
    set_pointer_filter(PointerFilter::IGNORE);
}

Feed::~Feed() = default;

// Before the children exist the skin is just stored: _build dresses the panel and _enter_tree
// paints the buttons later. Afterwards the panel, buttons and live lines are dressed again in
// place.
void Feed::set_skin(std::shared_ptr<const TableSkin> skin) {
    _skin = std::move(skin);
    if (!_built || !_skin) return;
    _dress_panel();
    _paint_buttons();
    for (TextLabel* line : _lines) {
        FeedLine::dress(line, *_skin, line->meta(MONEY_MARK).toBool());
        // Another font changes how much room a line needs, and _lay_out stacks by the size set
        // here.
        line->set_size(line->minimumSize());
    }
    if (panel_is_open()) _fill_panel();
    // Laying out without motion also stops running glides and arrivals and puts the lines at their
    // final places.
    _lay_out(false);
}

// The feed hangs on this control's top left corner, so a move or resize of it asks for a new
// placing. With a null anchor _place and _lay_out return at once.
void Feed::set_anchor(Control* anchor) {
    _anchor = anchor;
    if (anchor) {
        connect(anchor, &Control::resized, this, [this] { _queue_place(); });
        connect(anchor, &QGraphicsObject::xChanged, this, [this] { _queue_place(); });
        connect(anchor, &QGraphicsObject::yChanged, this, [this] { _queue_place(); });
    }
}

// Runs at each entry into the tree: children are built once, but the stored switch is read again.
// Building comes first because _paint_buttons does nothing while the buttons are null.
void Feed::_enter_tree() {
    if (!_built) _build();
    _on = VelloranSettings::get_setting(SETTING, true).as_flag(true);
    _paint_buttons();
    _queue_place();
}

// The order of add_child is the drawing order: backing, buttons, catcher, panel. The catcher must
// come after the buttons to cover them and before the panel, so that presses inside the open panel
// reach the panel.
void Feed::_build() {
    _built = true;
    set_full_rect(true);
    set_process(true);
    // First, so every line is drawn over it.
    _backing = new StyledPanel();
    _backing->set_name("LinesBacking");
    _backing->set_pointer_filter(PointerFilter::IGNORE);
    _backing->set_fits_children(false);
    _backing->hide();
    add_child(_backing);
    _off = new StyledButton("-");
    _off->set_name("FeedOff");
    // Clicking the button leaves the keyboard focus where it was.
    _off->setFocusPolicy(Qt::NoFocus);
    add_child(_off);
    _more = new StyledButton("+");
    _more->set_name("FeedMore");
    _more->setFocusPolicy(Qt::NoFocus);
    add_child(_more);
    // Kept in a pointer of its own type until on_press is set, as _outside is a plain Control.
    auto* catcher = new ClickCatcher();
    catcher->set_name("FeedOutside");
    catcher->on_press = [this] { close_panel(); };
    add_child(catcher);
    catcher->set_full_rect(true);
    catcher->hide();
    _outside = catcher;

    _panel = new StyledPanel();
    _panel->set_name("FeedPanel");
    _panel->hide();
    add_child(_panel);
    auto* column = new BoxContainer(true);
    column->set_name("Column");
    column->set_separation(6);
    _panel->add_child(column);
    _panel_heading = new TextLabel(HEADING);
    _panel_heading->set_name("Heading");
    column->add_child(_panel_heading);
    _panel_text = new RichText();
    _panel_text->set_name("Text");
    _panel_text->set_follows_end(true);
    Container::set_expand(_panel_text, true, true);
    column->add_child(_panel_text);

    connect(_off, &Button::pressed, this, [this] { _switch_off(); });
    connect(_more, &Button::pressed, this, [this] { _more_pressed(); });
    connect(this, &Control::resized, this, [this] { _queue_place(); });
    // Applies a skin that was given before the build, when set_skin could do no more than store
    // it.
    if (_skin) _dress_panel();
}

// ---- Entries ----

void Feed::_append(Entry e) {
    // The history is bounded: the 1001st entry pushes out the oldest.
    _history.push_back(std::move(e));
    while (_history.size() > MOST_HISTORY) _history.pop_front();
    // An open panel is written anew from the whole history, since its text is one block and has no
    // way here to take a single entry.
    if (panel_is_open()) _fill_panel();
}

// The history gets the text whether the commentary is on or off. While it is off the line is not
// queued, so switching on later does not bring it up.
void Feed::say(const std::string& text) {
    _append({text});
    if (_on) _waiting.push_back({text, false});
}

// Goes to the history marked as money, and is queued even while the commentary is off because
// MONEY_WHEN_SILENT is true.
void Feed::money(const std::string& text) {
    _append({text, true});
    if (_on || MONEY_WHEN_SILENT) _waiting.push_back({text, true});
}

// For the history alone; no live line rises.
void Feed::note(const std::string& text) { _append({text}); }

// History alone as well. The values follow the order of Entry's fields: text, money, heading.
void Feed::heading(const std::string& text) { _append({text, false, true}); }

std::vector<std::string> Feed::live_lines() const {
    std::vector<std::string> out;
    for (const TextLabel* l : _lines) out.push_back(Money::whole_of(l));
    return out;
}

std::vector<double> Feed::live_opacities() const {
    std::vector<double> out;
    for (const TextLabel* l : _lines) out.push_back(l->own_opacity());
    return out;
}

std::vector<std::string> Feed::history_lines() const {
    std::vector<std::string> out;
    for (const Entry& e : _history) out.push_back(e.text);
    return out;
}

// ---- Pacing ----

void Feed::_process(double dt) {
    // The boxes are asked for each frame, but the lines are laid out again only when the answer
    // differs from the last one.
    if (_clear_of) {
        std::vector<QRectF> boxes = _clear_of();
        if (boxes != _kept_clear) {
            _kept_clear = std::move(boxes);
            _lay_out(true);
        }
    }
    // Starts at STEP and keeps growing while nothing waits, so the first line, or one said after a
    // long pause, shows in the next frame. Lines said together come 0.5 seconds apart.
    _since_last += dt;
    // A whisker under the step: frame times added up fall a little short.
    if (!_waiting.empty() && _since_last >= STEP - 1e-6) {
        _since_last = 0;
        _quiet = 0;
        // Copied out before pop_front, which destroys the queue's own element.
        Waiting w = _waiting.front();
        _waiting.pop_front();
        _show(w);
    } else if (!_lines.empty() && _waiting.empty()) {
        // The quiet clock runs only while lines stand and none waits. A line waiting for its step
        // neither advances it nor lets a fade begin.
        _quiet += dt;
        // True again in each frame while the fade runs; _fade returns at once then, so one fade is
        // started.
        if (_quiet >= QUIET - 1e-6) _fade();
    }
}

// Turns a waiting text into a live label. A running fade is stopped first, or its end would remove
// the new line together with the old ones.
void Feed::_show(const Waiting& w) {
    _stop_fade();
    auto* line = new TextLabel(w.text);
    line->set_name("Line");
    line->set_pointer_filter(PointerFilter::IGNORE);
    // The label carries its kind with it: set_skin needs it to dress the line again and
    // _switch_off to decide which lines stay.
    line->set_meta(MONEY_MARK, w.money);
    add_child(line);
    // Takes the "-" button's place among the children, so the line lies over the backing but under
    // the buttons, the catcher and the panel.
    if (_off) line->move_to(_off->index_in_parent());
    if (_skin) FeedLine::dress(line, *_skin, w.money);
    line->set_size(line->minimumSize());
    _lines.push_back(line);
    // A sixth line pushes out the oldest. It leaves _lines before it is freed, so no later layout
    // touches it, and is hidden at once because queue_free does not delete it on the spot.
    while (int(_lines.size()) > MOST_LINES) {
        TextLabel* old = _lines.front();
        _lines.erase(_lines.begin());
        old->hide();
        old->queue_free();
    }
    // Must come before the arrival below: it sets the new line at its place and lets the older
    // ones glide up, while leaving the new line's scale and opacity to the arrival tween. In a
    // look without motion it sets those too.
    _lay_out(true);
    if (_skin && _skin->moves()) {
        // Scaling about the bottom left corner keeps the line's foot and left edge fixed while it
        // grows or shrinks.
        line->set_pivot(QPointF(0, line->size().height()));
        // Money lines start too large and shrink to size, other lines start a little small and
        // grow.
        double from = w.money ? 1.35 : 0.92;
        line->set_scale2(QPointF(from, from));
        line->set_opacity(0);
        Tween* t = line->tween("arrive");
        t->set_parallel();
        // For money the scale takes twice ARRIVE, 0.36 against 0.18 before Motion adjusts it,
        // while the opacity takes ARRIVE for both kinds.
        t->property(line, "scale2", QPointF(1, 1), Motion::seconds(w.money ? ARRIVE * 2 : ARRIVE))
            .trans(Trans::BACK)
            .ease(Ease::OUT);
        t->property(line, "opacity", LINE_FADES[0], Motion::seconds(ARRIVE));
    }
}

bool Feed::_bigger() const { return ScreenSize::laid_out_bigger(this); }

// Places the lines from the newest, at the bottom, to the oldest, at the top. With motion the
// older lines glide to their places; without it running animations are stopped and final values
// set at once.
void Feed::_lay_out(bool with_motion) {
    if (!_anchor) return;
    QPointF corner = mapFromItem(_anchor, QPointF(0, 0));
    if (!finite(corner)) return;
    // In the bigger layout the lines start 2 + 40 + 60 + 20 = 122 right of the corner. The "+"
    // button's tap room ends at 2 + 20 + 60 + 30 = 112, so 10 are left between them.
    double left = corner.x() + (_bigger() ? 2 + PHONE_BUTTON_SIZE.width() + TAP_ROOM + PHONE_LINES_AFTER
                                          : LINES_FROM_LEFT);
    double bottom = corner.y() - 7;
    bool moving = with_motion && _skin && _skin->moves();
    int n = int(_lines.size());
    std::vector<QSizeF> sizes;
    for (TextLabel* line : _lines) {
        QSizeF s = line->size();
        // A label with no usable height yet is counted at its minimum size; with a height of 0 the
        // next line would be laid on top of it.
        if (!std::isfinite(s.height()) || s.height() <= 0) s = line->minimumSize();
        sizes.push_back(s);
    }
    // Lines that would lie on a box to keep clear of stand above it, or left
    // of it above the buttons, whichever shows more of them; the oldest that
    // find no room there are not shown.
    int showing = n;
    if (!_kept_clear.empty() && n > 0) {
        // Visible buttons count as obstacles when a spot is tried, but only the boxes in
        // _kept_clear give rise to new spots.
        std::vector<QRectF> boxes = _kept_clear;
        for (const StyledButton* b : {_off, _more})
            if (b && b->isVisible()) boxes.emplace_back(b->position(), b->size());
        // Counts how many lines fit when the stack's foot is at y, from the newest upward. It
        // stops at the first line that passes the feed's top or touches a box, so what is shown is
        // an unbroken run of the newest lines.
        auto fitting = [&](double x, double y) {
            int count = 0;
            for (int i = n - 1; i >= 0; --i) {
                QRectF r(x, y - sizes[size_t(i)].height(), sizes[size_t(i)].width(), sizes[size_t(i)].height());
                if (r.top() < 0 || std::any_of(boxes.begin(), boxes.end(), [&](const QRectF& b) { return b.intersects(r); }))
                    break;
                ++count;
                y = r.top();
            }
            return count;
        };
        double widest = 0, tall = 0;
        for (QSizeF s : sizes) {
            widest = std::max(widest, s.width());
            tall += s.height();
        }
        // The room the whole stack would take at its usual spot; a box that does not touch it
        // offers no other spot.
        QRectF block(left, bottom - tall, widest, tall);
        std::vector<QPointF> spots{{left, bottom}};
        for (const QRectF& b : _kept_clear) {
            if (!b.intersects(block)) continue;
            spots.emplace_back(left, b.top() - CLEARANCE);
            // The stack's left edge if it stood left of the box, but not further left than the
            // anchor. With a box at 200, a widest line of 150 and the anchor at 10 this is 200 - 6
            // - 150 = 44.
            double beside = std::max(corner.x(), b.left() - CLEARANCE - widest), under = bottom;
            // Where a visible button reaches into that column, the stack's foot is raised to stand
            // above the button.
            for (const StyledButton* k : {_off, _more})
                if (k && k->isVisible() && k->position().x() < beside + widest && k->position().x() + k->size().width() > beside)
                    under = std::min(under, k->position().y() - CLEARANCE);
            spots.emplace_back(beside, under);
        }
        int best = -1;
        // Only a higher count replaces the best spot so far, so on a tie the usual place, tried
        // first, wins.
        for (QPointF spot : spots)
            if (int count = fitting(spot.x(), spot.y()); count > best) {
                best = count;
                left = spot.x();
                bottom = spot.y();
            }
        // The newest line is shown even where no spot has room for it.
        showing = std::max(best, 1);
    }
    std::vector<QRectF> shown;
    for (int i = n - 1; i >= 0; --i) {
        TextLabel* line = _lines[size_t(i)];
        int age = n - 1 - i;
        // Lines without room are hidden but stay in _lines and are given positions, so they can
        // return when the boxes change.
        line->setVisible(age < showing);
        double opacity = LINE_FADES[std::min(age, 4)];
        QSizeF s = sizes[size_t(i)];
        QPointF spot(left, bottom - s.height());
        bottom -= s.height();
        if (age < showing) shown.emplace_back(spot, s);
        // Age 0 is the newest line: it is set straight at its place, as its arrival already moves
        // it.
        if (moving && age > 0) {
            Tween* t = line->tween("glide");
            t->set_parallel();
            t->property(line, "position", spot, Motion::seconds(ARRIVE)).trans(Trans::QUAD).ease(Ease::OUT);
            t->property(line, "opacity", opacity, Motion::seconds(ARRIVE));
        } else {
            line->kill_tween("glide");
            line->set_position(spot);
            // With motion on, the newest line may still be arriving, so its tween, scale and
            // opacity are left alone.
            if (!(moving && age == 0)) {
                line->kill_tween("arrive");
                line->set_scale2(QPointF(1, 1));
                line->set_opacity(opacity);
            }
        }
    }
    _fit_backing(shown);
}

void Feed::_fit_backing(const std::vector<QRectF>& shown) {
    if (!_backing) return;
    // A null rectangle united with another gives the other, so the loop needs no special first
    // step. With nothing shown it stays empty and the backing is hidden.
    QRectF all;
    for (const QRectF& r : shown) all |= r;
    _backing->setVisible(!all.isEmpty());
    if (all.isEmpty()) return;
    all.adjust(-BACKING_MARGIN_X, -BACKING_MARGIN_Y, BACKING_MARGIN_X, BACKING_MARGIN_Y);
    _backing->set_position(all.topLeft());
    _backing->set_size(all.size());
    // A stopped fade may have left the backing half transparent.
    _backing->set_opacity(1);
}

// Starts the fade once; in a look without motion, or with no skin yet, the lines go at once.
void Feed::_fade() {
    if (_fading) return;
    if (!_skin || !_skin->moves()) {
        _remove_lines();
        return;
    }
    _fading = true;
    Tween* t = tween("fade");
    t->set_parallel();
    std::vector<Control*> fading(_lines.begin(), _lines.end());
    if (_backing) fading.push_back(_backing);
    for (Control* line : fading) {
        // A line can be freed while the fade runs, for example by _switch_off, so the tween holds
        // a pointer that turns null.
        QPointer<Control> keep(line);
        // Each line fades in proportion to its own opacity: one at 0.45 stands at 0.225 when v is
        // 0.5, so old lines never brighten on their way out.
        t->method([keep, from = line->own_opacity()](double v) {
            if (keep) keep->set_opacity(from * v);
        }, 1.0, 0.0, Motion::seconds(FADE));
    }
    // The removal is chained behind the parallel fades, so the lines are dropped after these have
    // ended.
    t->chain();
    t->callback([this] { _remove_lines(); });
}

// Reached from the end of a fade and directly from _fade, so it clears the fade's flag and tween
// as well as the lines.
void Feed::_remove_lines() {
    for (TextLabel* l : _lines) {
        l->hide();
        l->queue_free();
    }
    _lines.clear();
    if (_backing) _backing->hide();
    _fading = false;
    kill_tween("fade");
    _quiet = 0;
}

// Killing the tween leaves the lines at whatever opacity they had reached; the layout gives them
// the opacities of their ages again and the backing its full one.
void Feed::_stop_fade() {
    if (!_fading) return;
    kill_tween("fade");
    _fading = false;
    _lay_out(false);
}

// ---- Looks ----

QString Feed::_plain_family() const { return {}; }

void Feed::_paint_buttons() {
    if (!_off || !_more) return;
    auto paint = [](StyledButton* b, const char* hex) {
        QColor c = at_alpha(hex_qcolor(hex), 0.85);
        StyleBox normal = StyleBox::flat(c, c, 0, 4, true);
        normal.set_content_margins(2, 0, 2, 0);
        StyleBox hover = StyleBox::flat(at_alpha(lightened(hex_qcolor(hex), 0.12), 0.85), c, 0, 4, true);
        hover.set_content_margins(2, 0, 2, 0);
        b->set_style(StyledButton::State::NORMAL, normal);
        b->set_style(StyledButton::State::HOVER, hover);
        b->set_style(StyledButton::State::PRESSED, normal);
        b->set_style(StyledButton::State::HOVER_PRESSED, hover);
        b->set_style(StyledButton::State::FOCUS, StyleBox::empty());
        for (auto which : {CapitalButton::NORMAL, CapitalButton::HOVER, CapitalButton::PRESSED,
                           CapitalButton::HOVER_PRESSED})
            b->set_theme_text_color(which, Qt::white);
    };
    // The coloured button is the one that would flip the switch now: "-" is red while the
    // commentary is on, "+" is green while it is off.
    paint(_off, _on ? RED : GREY);
    paint(_more, _on ? GREY : GREEN);
}

void Feed::_dress_panel() {
    if (_backing && _skin) {
        QColor fill = _skin->panel_fill;
        // Multiplies the look's own alpha: a fill at 0.8 becomes 0.68.
        fill.setAlphaF(fill.alphaF() * BACKING_SHARE);
        _backing->set_panel(StyleBox::flat(fill, fill, 0, 6, true));
    }
    if (!_panel || !_skin) return;
    _panel->set_panel(_skin->panel_style(darkened(_skin->panel_text_color, 0.3), true));
    _panel_heading->set_color(_skin->panel_text_color);
    QFont hf = _skin->display_font(18);
    _panel_heading->set_font(hf);
    _panel_text->set_color(_skin->panel_text_color);
    const LookFont& plain = _skin->text_font.is_none() ? _skin->font : _skin->text_font;
    QFont tf = plain.at(15);
    // Sets the size to 15 pixels whatever size the look's font came with.
    tf.setPixelSize(15);
    _panel_text->set_font(tf);
    _panel_text->set_bold_font(emboldened(tf));
}

// Writes the whole history into the panel as one marked-up text.
void Feed::_fill_panel() {
    if (!_panel_text) return;
    std::string name = Money::image_name(PANEL_COIN_SIZE);
    // The picture is registered under the same name that the money entries' img tags use below.
    _panel_text->add_image(QString::fromStdString(name), Money::icon(PANEL_COIN_SIZE));
    std::string text;
    bool first = true;
    QString yellow = QColor(Wordmark::YELLOW).name();
    for (const Entry& e : _history) {
        if (!first) text += "\n";
        // A heading gets an empty line above it, except at the very top.
        if (e.heading && !first) text += "\n";
        // Brackets in a said text would otherwise be read as tags.
        std::string words = escape_bbcode(e.text);
        if (e.heading)
            text += "[b]" + words + "[/b]";
        else if (e.money)
            text += "[b][color=" + yellow.toStdString() + "]" + words + "[/color][/b][img]" + name + "[/img]";
        else
            text += words;
        first = false;
    }
    _panel_text->set_bbcode(text);
    // Goes to the newest entry. As _append refills an open panel, a reader who has scrolled up is
    // brought back to the end by each new entry.
    _panel_text->set_scroll_value(_panel_text->most_scroll());
}

// ---- Switching and the panel ----

void Feed::_switch_off() {
    if (!_on) return;
    _on = false;
    VelloranSettings::set_setting(SETTING, false);
    _paint_buttons();
    // Money lines outlive the switch: those waiting stay queued and those on show stay, while the
    // other lines are dropped from both.
    std::deque<Waiting> kept;
    for (const auto& w : _waiting)
        if (w.money) kept.push_back(w);
    _waiting.swap(kept);
    std::vector<TextLabel*> staying;
    for (TextLabel* l : _lines) {
        if (l->meta(MONEY_MARK).toBool()) {
            staying.push_back(l);
        } else {
            l->hide();
            l->queue_free();
        }
    }
    _lines.swap(staying);
    // Closes the gaps the removed lines left.
    _lay_out(false);
}

void Feed::_more_pressed() {
    // While the commentary is on, "+" opens the history. While it is off, the press just turns it
    // on, and a second press is needed for the panel.
    if (_on) {
        open_panel();
        return;
    }
    _on = true;
    VelloranSettings::set_setting(SETTING, true);
    _paint_buttons();
}

void Feed::open_panel() {
    // Emitted before the panel is filled and shown, so directly connected slots run while it is
    // still closed.
    emit opened();
    _fill_panel();
    if (_outside) _outside->show();
    if (_panel) _panel->show();
    // The panel's place is taken afresh, since the control it copies may have changed.
    _place();
}

void Feed::close_panel() {
    if (_outside) _outside->hide();
    if (_panel) _panel->hide();
}

// A panel not yet built counts as closed, which lets entries be added before the feed enters the
// tree.
bool Feed::panel_is_open() const { return _panel && _panel->isVisible(); }

// ---- Placing ----

void Feed::_queue_place() {
    // Joins requests: however often the anchor and the feed change before the next frame, one
    // placing follows.
    if (_place_queued) return;
    _place_queued = true;
    // The feed may be deleted before the delayed call runs.
    QPointer<Feed> keep(this);
    auto go = [keep] {
        if (!keep) return;
        keep->_place_queued = false;
        keep->_place();
    };
    // Outside the tree the request is dropped and the flag cleared, or later requests would be
    // blocked; _enter_tree asks again.
    if (tree())
        after_frames(1, go);
    else
        _place_queued = false;
}

// For a corner at (100, 500) the small "-" lies at (102, 475) and "+" 23 above it, at (102, 452).
// In the bigger layout they stand side by side with centres at (122, 472) and (182, 472), 60
// apart, so their tap rooms meet without overlapping.
std::vector<QRectF> Feed::button_room(QPointF corner, bool bigger) {
    if (!bigger) {
        QRectF off(QPointF(corner.x() + 2, corner.y() - BUTTONS_ABOVE_CARD - BUTTON_SIZE.height()), BUTTON_SIZE);
        return {off, QRectF(QPointF(off.x(), off.y() - 3 - BUTTON_SIZE.height()), BUTTON_SIZE)};
    }
    QPointF off_centre(corner.x() + 2 + PHONE_BUTTON_SIZE.width() / 2, corner.y() - (TAP_ROOM / 2 - 2));
    QPointF half(PHONE_BUTTON_SIZE.width() / 2, PHONE_BUTTON_SIZE.height() / 2);
    return {QRectF(off_centre - half, PHONE_BUTTON_SIZE),
            QRectF(off_centre + QPointF(TAP_ROOM, 0) - half, PHONE_BUTTON_SIZE)};
}

void Feed::_place() {
    if (!_anchor || !_off || !_more) return;
    if (!std::isfinite(size().width()) || !std::isfinite(size().height())) return;
    QPointF corner = mapFromItem(_anchor, QPointF(0, 0));
    if (!finite(corner)) return;
    bool bigger = _bigger();
    for (StyledButton* b : {_off, _more}) {
        QFont f = b->font();
        f.setPixelSize(bigger ? PHONE_FONT_SIZE : 15);
        b->set_button_font(f);
        b->set_font_size(bigger ? PHONE_FONT_SIZE : 15);
        QSizeF s = bigger ? PHONE_BUTTON_SIZE : BUTTON_SIZE;
        b->set_custom_minimum_size(s);
        b->set_size(s);
        // Drops the larger tap room that an earlier bigger layout may have left.
        b->set_room(QRectF());
    }
    std::vector<QRectF> places = button_room(corner, bigger);
    _off->set_position(places[0].topLeft());
    _more->set_position(places[1].topLeft());
    if (bigger)
        for (StyledButton* b : {_off, _more}) {
            QSizeF s = b->size();
            // In the button's own coordinates: for a 40 x 34 button this starts at (-10, -13) and
            // is 60 x 60, centred on the button.
            b->set_room(QRectF(s.width() / 2 - TAP_ROOM / 2, s.height() / 2 - TAP_ROOM / 2, TAP_ROOM, TAP_ROOM));
        }
    // The history panel takes the exact place and size of the sibling named RulebookPanel; if
    // there is none, it keeps those it has.
    if (Control* p = parent_control())
        if (Control* book = p->find_child("RulebookPanel")) {
            _panel->set_position(mapFromItem(book, QPointF(0, 0)));
            _panel->set_size(book->size());
        }
    // The lines hang on the same corner, and the buttons just moved are among the things they must
    // avoid.
    _lay_out(false);
}

}  // namespace velloran
