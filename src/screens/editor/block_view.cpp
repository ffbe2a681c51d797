/*
 * Builds a rule card from a face row and a note line made on demand, then turns its state into
 * looks and its pointer events into signals. The state setters and carry calls change a flag and
 * leave the rest to one restyle, which works out edge, border, glow and opacity afresh. The card
 * changes no rules itself; listeners act on its signals. Call setup first, since styling and
 * measuring lean on the block, skin and boxes it provides.
 */
#include "screens/editor/block_view.h"

#include <QGraphicsSceneMouseEvent>

#include <algorithm>

#include "base/play_only.h"
#include "base/rng.h"
#include "engine/blocks/winning_blocks.h"
#include "engine/text_util.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/services/motion.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "kit/services/tap_tip.h"
#include "screens/editor/editor_boxes.h"
#include "platform/controls.h"
#include "platform/tween.h"

namespace velloran {

namespace {

// Each card draws its own tilt and beat.
Rng& jiggle_dice() {
    // Shared by the cards, so successive cards get successive draws instead of each starting again
    // from the same seed.
    static Rng dice(0x6a1661e);
    return dice;
}

QString lower(const std::string& s) { return QString::fromStdString(s).toLower(); }

}  // namespace

BlockView::BlockView() {
    set_pointer_filter(PointerFilter::STOP);
    Touch::rest_signals(this, true);
}

// Run it once per card: each call adds another column and appends to _chips. A null table_skin is
// replaced, so later code can use skin without a check.
void BlockView::setup(BlockPtr shown, const QColor& section_color, std::shared_ptr<const TableSkin> table_skin,
                      bool compact) {
    block = std::move(shown);
    color = section_color;
    skin = table_skin ? std::move(table_skin) : TableSkin::made_in_code();
    _compact = compact;
    set_pointer_filter(PointerFilter::STOP);
    // The meta holds a bare pointer that owns nothing; the block member keeps the rule alive.
    set_meta(BLOCK, QVariant::fromValue(static_cast<void*>(block.get())));

    _stack = editor_boxes::column(4, this);
    _stack->set_pointer_filter(PointerFilter::IGNORE);
    _face = editor_boxes::row(6, _stack);
    _face->set_pointer_filter(PointerFilter::IGNORE);

    if (auto cards = std::dynamic_pointer_cast<const CardsBlock>(block)) {
        StampRecord stamp = StampSticker::of(cards);
        _stamp = new StyledButton("", _face);
        _stamp->set_name(STAMP_ICON);
        _stamp->setFocusPolicy(Qt::NoFocus);
        // No box in any state: a clear one, so the button draws no plain face either.
        StyleBox clear = StyleBox::flat(QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), 0, 0, false);
        for (auto s : {StyledButton::State::NORMAL, StyledButton::State::HOVER, StyledButton::State::PRESSED,
                       StyledButton::State::HOVER_PRESSED, StyledButton::State::DISABLED})
            _stamp->set_style(s, clear);
        _stamp->set_style(StyledButton::State::FOCUS, StyleBox::empty());
        QImage sticker = StampSticker::sticker(stamp.picture, stamp.color, _compact ? 1 : StampSticker::PX);
        _stamp->set_icon(QPixmap::fromImage(sticker), 0);
        _stamp->setToolTip(QString::asprintf(STAMP_TIP, lower(Stamp::picture_name(stamp.picture)).toUtf8().constData()));
        Touch::tap_or_drag(_stamp, [this] { emit blank_clicked(STAMP_BLANK); });
    } else {
        auto* icon = new TextLabel(block->icon(), _face);
        icon->set_font(skin->display_font(_compact ? 16 : 22));
        icon->set_color(color);
        editor_boxes::across(icon, Place::CENTER);
    }
    auto* title = new TextLabel(block->title(), _face);
    title->set_font(skin->display_font(_compact ? 14 : 18));
    title->set_color(skin->panel_text_color);
    editor_boxes::across(title, Place::CENTER);
    for (const BlankSpec& blank : block->blanks()) _chips.push_back(_make_chip(blank));
    _style_chips(skin->smooth_edges);
    _restyle();
}

StyledButton* BlockView::_make_chip(const BlankSpec& blank) {
    bool empty = block->is_unfilled(blank.name);
    auto* chip = new StyledButton(empty ? RuleBlock::EMPTY : block->chip_text(blank.name), _face);
    chip->setToolTip(empty ? CHOOSE_TIP : CHANGE_TIP);
    chip->set_meta(TapTip::NO_TIP, true);
    chip->set_meta(BLANK, QString::fromStdString(blank.name));
    chip->setFocusPolicy(Qt::NoFocus);
    chip->set_font_size(_compact ? 15 : 18);
    chip->set_button_font(skin->display_font(_compact ? 15 : 18));
    for (auto which : {CapitalButton::NORMAL, CapitalButton::HOVER, CapitalButton::PRESSED, CapitalButton::HOVER_PRESSED})
        chip->set_theme_text_color(which, skin->panel_text_color);
    editor_boxes::across(chip, Place::CENTER);
    // The handler outlives the BlankSpec reference, so it captures its own copy of the name.
    std::string name = blank.name;
    Touch::tap_or_drag(chip, [this, name] { emit blank_clicked(QString::fromStdString(name)); });
    return chip;
}

// Asks the block about each blank again, by the name kept in the chip's meta. An unfilled blank
// gets a 0.35 fill and a filled one 0.18; both go to 0.5 when hovered or pressed.
void BlockView::_style_chips(bool smooth) {
    double pad = PlayOnly::touch_first() ? Touch::CHIP_PADDING : 2;
    for (StyledButton* chip : _chips) {
        bool empty = block->is_unfilled(chip->meta(BLANK).toString().toStdString());
        auto make = [&](double alpha) {
            StyleBox b = StyleBox::flat(at_alpha(color, alpha), color, 2, skin->corner_radius, smooth);
            b.set_content_margins(8, pad, 8, pad);
            return b;
        };
        StyleBox plain = make(empty ? 0.35 : 0.18), lit = make(0.5);
        // NORMAL, HOVER, PRESSED, HOVER_PRESSED, DISABLED, FOCUS
        chip->set_styles({plain, lit, lit, lit, plain, StyleBox::empty()});
    }
}

void BlockView::_show_note(const std::string& text, const QColor& c) {
    // Made only for the cards that have something to say.
    if (!_note) {
        _note = new TextLabel("", _stack);
        _note->set_wrap(true);
        _note->set_font(skin->display_font(14));
        // The note keeps full opacity while the card fades.
        _note->setFlag(QGraphicsItem::ItemIgnoresParentOpacity, true);
        // With the parent's opacity ignored, the carried fade is applied by hand: here for a note
        // first shown during a carry, in _restyle for later changes.
        _note->set_opacity(_carried ? 0.35 : 1.0);
    }
    _note->set_text(text);
    _note->set_color(c);
    _note->setVisible(true);
}

// Nothing in the class clears _unfinished or _idle, so these looks last as long as the card. Both
// use the one note label, so the later call's words win.
void BlockView::show_unfinished() {
    _unfinished = true;
    _restyle();
    _show_note(UNFINISHED, color);
}

void BlockView::show_idle(const std::string& why) {
    _idle = true;
    _restyle();
    _show_note(why, QColor::fromRgbF(1, 1, 1, 0.75f));
}

void BlockView::set_resting(bool resting) {
    if (_resting == resting) return;
    _resting = resting;
    _restyle();
}

// The early return lets a caller set this on every pointer move without rebuilding the panel each
// time.
void BlockView::set_focused(bool focused) {
    if (_focused == focused) return;
    _focused = focused;
    _restyle();
}

// Order decides which look wins: idle replaces the unfinished edge, resting darkens whatever is
// there, and focus overrides both edge and opacity. An idle, resting card has opacity 0.55 * 0.8 =
// 0.44; carried as well, it is drawn at 0.44 * 0.35 = 0.154.
void BlockView::_restyle() {
    QColor edge = color;
    double opacity = 1;
    if (_unfinished) edge = darkened(color, 0.45);
    if (_idle) {
        edge = darkened(color, 0.5);
        opacity = 0.55;
    }
    if (_resting) {
        edge = darkened(edge, 0.35);
        opacity *= 0.8;
    }
    if (_focused) {
        edge = lightened(color, 0.35);
        opacity = 1;
    }
    int border, glow;
    if (_focused) {
        border = 4;
        // A panel_glow of 5 gives 14 here and one of 10 gives 20.
        glow = std::max(2 * skin->panel_glow, 14);
    } else if (_resting) {
        border = 1;
        glow = 0;
    } else {
        border = skin->panel_border_width;
        glow = skin->panel_glow;
    }
    if (_compact && !_focused) glow = std::min(glow, 4);
    StyleBox box = skin->panel_style(edge, false, border, glow, _focused ? skin->menu_shadow : MaybeShadow());
    if (_focused && !skin->pixel_art) {
        box.shadow_color = at_alpha(color, 0.8);
        box.shadow_size = glow;
    }
    if (_compact) box.set_content_margins(8, 4, 8, 4);
    _edge = edge;
    _border = border;
    _glow = glow;
    _opacity = opacity;
    set_panel(box);
    // Kept out of _opacity, so face_opacity() reports the look without the carried fade.
    double carried = _carried ? 0.35 : 1.0;
    set_opacity(opacity * carried);
    if (_note) _note->set_opacity(carried);
}

// Adds up what the visible parts need side by side; the 6 has to match the gap setup gives the
// face row. Parts of 20, 60 and 40 with side margins of 8 give 120 + 12 + 16 + 4 = 152.
double BlockView::natural_width() const {
    double w = 0;
    int shown = 0;
    for (Control* kid : _face->children()) {
        if (!kid->isVisibleTo(_face)) continue;
        w += kid->least_size().width();
        ++shown;
    }
    if (shown > 1) w += 6.0 * (shown - 1);
    QMarginsF m = panel().content_margins();
    return w + m.left() + m.right() + 4;
}

// The width covers the whole card, so the margins come off first: 200 with side margins of 8
// leaves 184, and 0 stays 0 rather than going negative.
void BlockView::set_min_width(double width) {
    _min_width = width;
    QMarginsF m = panel().content_margins();
    QSizeF inner(std::max(0.0, width - m.left() - m.right()), 0);
    if (_stack->own_least() != inner) _stack->set_least_size(inner);
}

// Call it once the card has its size, because the pivot is taken from the size at this moment.
// Stopping first clears any earlier tween and tilt.
void BlockView::start_jiggle() {
    stop_jiggle();
    _style_chips(true);
    set_pivot(QPointF(size().width() / 2, size().height() / 2));
    double tilt = jiggle_dice().randf_range(0.6, 1.0);
    double beat = Motion::seconds(jiggle_dice().randf_range(0.1, 0.14));
    Tween* t = tween(JIGGLE);
    t->set_loops(0);
    // The middle swing covers twice the angle in twice the time, so a tilt of 0.8 goes to 0.8,
    // -0.8 and 0 in four beats, ending where it began.
    t->property(this, "rotation_degrees", tilt, beat).trans(Trans::SINE);
    t->property(this, "rotation_degrees", -tilt, 2 * beat).trans(Trans::SINE);
    t->property(this, "rotation_degrees", 0.0, beat).trans(Trans::SINE);
    _jiggle = t;
}

void BlockView::stop_jiggle() {
    kill_tween(JIGGLE);
    _jiggle = nullptr;
    set_rotation_degrees(0);
    // Before setup there is no skin to style from.
    if (skin) _style_chips(skin->smooth_edges);
}

bool BlockView::is_jiggling() const { return _jiggle && _jiggle->is_running(); }

void BlockView::picked_up() {
    _carried = true;
    _restyle();
}

void BlockView::dropped() {
    _carried = false;
    _restyle();
}

// ---- Gestures ----

void BlockView::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (!Touch::is_finger(event)) {
        // With no press kept, the later move and release do nothing, so a mouse click does not
        // emit tapped.
        _press.reset();
        emit grabbed();
        return;
    }
    _press = std::make_shared<Touch::Press>(event->scenePos(), draggable, false);
    Touch::rest_later(this, _press);
}

void BlockView::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (!_press) return;
    // A second owner keeps the press alive to the end, even if a slot called from here leads to
    // _press being reset.
    std::shared_ptr<Touch::Press> p = _press;
    using Is = Touch::Press::Is;
    Is was = p->is_now;
    Is now = p->moved_to(event->scenePos());
    if (was == Is::RESTING && now != Is::RESTING)
        if (RestSignals* s = Touch::rest_signals(this)) emit s->rest_over();
    // Tied to the change of state, so one lift emits grabbed once however many moves follow.
    if (now == Is::LIFTED && (was == Is::STILL || was == Is::RESTING)) emit grabbed();
    if (now == Is::SCROLLING) Touch::scroll_by(this, event->scenePos().y() - p->last.y());
    // Updated last, since the scroll step above is measured from the former point: 300 to 288
    // scrolls by -12.
    p->last = event->scenePos();
}

void BlockView::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !_press) return;
    std::shared_ptr<Touch::Press> p = _press;
    bool still = p->is_now == Touch::Press::Is::STILL;
    Touch::rest_ends(this, *p);
    // Cleared before the signal, so a tapped handler finds no press in progress. A press that had
    // come to rest ends without a tap.
    _press.reset();
    if (still) emit tapped();
}

}  // namespace velloran
