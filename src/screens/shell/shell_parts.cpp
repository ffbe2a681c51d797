/*
 * Makes and dresses the small controls that shell screens are built from, and opens and closes
 * their overlay boxes. A box starts hidden; opening it takes the pause hold and makes the overlay
 * stop presses, and closing undoes both, so the two calls go in pairs with the same hold. The
 * makers of buttons and texts return new objects without a parent, which the caller has to add
 * somewhere. Dressing comes first and text sizes or icons after it, since those build on what the
 * look has set.
 */
#include "screens/shell/shell_parts.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "kit/dress/dress_button.h"
#include "kit/services/sound.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"

namespace velloran::shell {

void no_focus(Button* button) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setFlag(QGraphicsItem::ItemIsFocusable, false);
}

StyledButton* button(const std::string& text, const std::string& name, const TableSkin& look, const QColor& color,
                     int text_size) {
    auto* b = new StyledButton(text);
    b->set_name(name);
    no_focus(b);
    look.dress_button(b, color);
    b->set_font_size(text_size);
    return b;
}

Control* shaded_box(Control* overlay, const std::string& name, double shade_opacity, ColorBox** shade) {
    auto* box = new Control();
    box->set_name(name);
    box->set_pointer_filter(PointerFilter::IGNORE);
    // The shaded box lies over the screen on purpose, its page on top.
    box->set_covers(true);
    overlay->add_child(box);
    box->set_full_rect(true);
    box->setVisible(false);
    // The shade is the box's first child, so whatever the caller adds later is drawn over it.
    auto* black = new ColorBox(Qt::black);
    black->set_name("Shade");
    black->set_opacity(shade_opacity);
    box->add_child(black);
    black->set_full_rect(true);
    if (shade) *shade = black;
    return box;
}

void show_box(Control* overlay, Control* box, PauseHold& hold) {
    hold.take();
    overlay->set_pointer_filter(PointerFilter::STOP);
    box->setVisible(true);
}

// The fade is stopped first, or it would go on changing the opacity of a hidden box. Opacity
// returns to 1 because show_box does not set it.
void hide_box(Control* overlay, Control* box, PauseHold& hold) {
    box->kill_tween("fade");
    box->set_opacity(1);
    box->setVisible(false);
    overlay->set_pointer_filter(PointerFilter::IGNORE);
    Sound::play("menu_close");
    hold.release();
}

void dress_text(TextLabel* label, const TableSkin& look, int pixel_size, bool display_font) {
    QFont f = display_font ? look.display_font(pixel_size)
                           : (look.text_font.is_none() ? look.display_font(pixel_size) : look.text_font.at(pixel_size));
    f.setPixelSize(pixel_size);
    label->set_font(f);
}

TextLabel* text(const std::string& words, const std::string& name, const TableSkin& look, int pixel_size,
                const QColor& color, bool display_font) {
    auto* t = new TextLabel(words);
    t->set_name(name);
    t->set_pointer_filter(PointerFilter::IGNORE);
    dress_text(t, look, pixel_size, display_font);
    t->set_color(color);
    return t;
}

std::shared_ptr<const TableSkin> or_default(std::shared_ptr<const TableSkin> look) {
    return look ? std::move(look) : TableSkin::made_in_code();
}

// A control 521 wide in a parent 1280 wide lands at 379.5, rounded to 380. One larger than its
// parent gets a negative position and hangs over evenly. Later resizes are not followed.
void centre_in_parent(Control* control) {
    Control* parent = control->parent_control();
    if (!parent) return;
    QSizeF room = parent->size(), s = control->size();
    control->set_position(QPointF(std::round((room.width() - s.width()) / 2), std::round((room.height() - s.height()) / 2)));
}

bool is_escape(const QKeyEvent* event) { return event->key() == Qt::Key_Escape && !event->isAutoRepeat(); }

void set_icon(StyledButton* button, const QPixmap& picture, QSizeF size) {
    auto* icon = dynamic_cast<PictureBox*>(button->find_child("Icon"));
    if (!icon) {
        icon = new PictureBox();
        icon->set_name("Icon");
        icon->set_pointer_filter(PointerFilter::IGNORE);
        button->add_child(icon);
        QObject::connect(button, &Control::resized, icon, [button, icon] {
            // The left margin already includes the icon and 8 more, so taking those off gives back
            // the dressed margin: 12 grows to 44 for an icon 24 wide, which then sits at 44 - 24 -
            // 8 = 12.
            QMarginsF m = button->style(StyledButton::State::NORMAL).content_margins();
            double room = m.left() - icon->size().width() - 8;
            double faces = m.top() + (button->size().height() - m.top() - m.bottom()) / 2;
            icon->set_position(QPointF(std::round(std::max(4.0, room)), std::round(faces - icon->size().height() / 2)));
        });
    }
    icon->set_pixmap(picture);
    icon->set_size(size);
    using S = StyledButton::State;
    for (S state : {S::NORMAL, S::HOVER, S::PRESSED, S::HOVER_PRESSED, S::DISABLED}) {
        StyleBox box = button->style(state);
        // Adds to the margin as it stands, so the styles must be freshly dressed.
        box.content_margin[StyleBox::LEFT] += size.width() + 8;
        button->set_style(state, box);
    }
    // The icon is placed in the resized handler alone, so the signal is sent by hand to place it
    // with the new margins.
    emit button->resized();
}

double widest_main_button(const TableSkin& look, const std::vector<std::string>& texts) {
    double widest = 0;
    for (const std::string& text : texts) {
        StyledButton probe(text);
        look.dress_button(&probe, look.main_button_color);
        widest = std::max(widest, probe.combined_minimum_size().width());
    }
    return widest;
}

bool has_a_screen() {
    // The name is empty while no GUI application exists, which counts as no screen.
    QString p = QGuiApplication::platformName();
    return !p.isEmpty() && p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

std::string capitalised(const std::string& text) {
    std::string out = text;
    // Changes plain a to z and nothing else, so empty text, digits and multi-byte letters come
    // back as they were.
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
    return out;
}

}  // namespace velloran::shell
