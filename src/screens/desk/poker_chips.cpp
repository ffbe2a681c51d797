/*
 * Pays a count out in chips, paints them into a small image and keeps a holder's named children,
 * Glow, Stack and Number, in step with that count. make builds these children once; show_count
 * finds them again by name and lays them out from the holder's origin, so the names must match in
 * both. flip_on is built on show_count: it shows one less, animates a loose chip as a further
 * child, and shows the full count when that chip lands.
 */
#include "screens/desk/poker_chips.h"

#include <QPainter>
#include <QPointer>
#include <QRadialGradient>

#include <cmath>
#include <map>
#include <string>

#include "kit/look/colour.h"
#include "kit/services/motion.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/tween.h"

namespace velloran {

const QColor PokerChips::EDGE(0x12, 0x0a, 0x06);
const QColor PokerChips::NUMBER_INK(0x0b, 0x0b, 0x0d);
const QColor PokerChips::GLOW(255, 255, 255, int(0.78 * 255 + 0.5));

namespace {

QColor chip_color(int value) {
    switch (value) {
        case 125: return QColor(0x3a, 0x34, 0x40);
        case 25: return QColor(0x2f, 0x8f, 0x57);
        case 5: return QColor(0xc8, 0x36, 0x2e);
        default: return QColor(0xe8, 0xe2, 0xd2);
    }
}

// The chip of 1 is itself pale, so it gets blue stripes; the cream of the others would hardly show
// on it.
QColor stripe_of(int value) { return value == 1 ? QColor(0x4a, 0x78, 0xb8) : QColor(0xf6, 0xf0, 0xe0); }

// Works in unscaled pixels and enlarges at the end. Row 0 and the last row stay free for the
// outline, rows 1 to 3 hold the top face, and each chip's side takes 2 rows, so one chip gives 7
// rows. An empty list paints no chip but still gives 5 rows.
QImage draw_stack(const std::vector<int>& chips, int px) {
    int n = int(chips.size());
    int h = n * PokerChips::CHIP_THICK + 5;
    QImage art = PixelKit::blank(PokerChips::CHIP_WIDE + 2, h);
    for (int i = 0; i < n; ++i) {
        // chips are largest first: the bottom chip is the first.
        int value = chips[size_t(i)];
        QColor c = chip_color(value);
        // Counts up from the bottom. With 3 chips h is 11 and the sides start at rows 8, 6 and 4,
        // so the last chip ends right under the face.
        int upper = h - 1 - (i + 1) * 2;
        for (int x = 1; x <= 9; ++x) {
            PixelKit::put(art, x, upper, ColorF::of(lightened(c, 0.12)));
            PixelKit::put(art, x, upper + 1, ColorF::of(darkened(c, 0.28)));
        }
        // Every second chip has its stripes one column further right, so neighbours of the same
        // value can be told apart.
        for (int x : (i % 2 == 0 ? std::array<int, 3>{2, 5, 8} : std::array<int, 3>{3, 6, 9}))
            PixelKit::put(art, x, upper, ColorF::of(stripe_of(value)));
    }
    if (n > 0) {
        QColor top = lightened(chip_color(chips.back()), 0.2);
        for (int x = 2; x <= 8; ++x) {
            PixelKit::put(art, x, 1, ColorF::of(top));
            PixelKit::put(art, x, 3, ColorF::of(top));
        }
        for (int x = 1; x <= 9; ++x) PixelKit::put(art, x, 2, ColorF::of(top));
        QColor shine = lightened(chip_color(chips.back()), 0.5);
        for (int x = 4; x <= 6; ++x) PixelKit::put(art, x, 2, ColorF::of(shine));
    }
    art = PixelKit::outlined(art, PokerChips::EDGE);
    // Scaled last and without smoothing, so each drawn pixel, outline included, becomes a
    // hard-edged square of px by px.
    return art.scaled(art.width() * px, art.height() * px, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

PictureBox* child_picture(Control* holder, const char* name) {
    return holder ? qobject_cast<PictureBox*>(holder->find_child(name)) : nullptr;
}

}  // namespace

// Takes the largest value that still fits, again and again: 157 becomes 125, 25, 5, 1, 1. The 1 at
// the end of VALUES makes sure nothing is left over.
std::vector<int> PokerChips::chips(int count) {
    std::vector<int> out;
    int left = std::max(count, 0);
    for (int value : VALUES)
        while (left >= value) {
            out.push_back(value);
            left -= value;
        }
    return out;
}

QImage PokerChips::picture(int count, int px) {
    static std::map<std::pair<int, int>, QImage> made;
    // Negative counts are folded into 0 before the lookup, so they share its entry.
    auto key = std::make_pair(std::max(count, 0), px);
    if (auto it = made.find(key); it != made.end()) return it->second;
    return made.emplace(key, draw_stack(chips(count), px)).first->second;
}

QImage PokerChips::one_chip(int value, int px) { return draw_stack({value}, px); }

QImage PokerChips::glow_picture() {
    static QImage made = [] {
        QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QRadialGradient g(QPointF(32, 16), 32);
        g.setColorAt(0, QColor(255, 255, 255, int(0.78 * 255 + 0.5)));
        g.setColorAt(0.55, QColor(255, 255, 255, int(0.624 * 255 + 0.5)));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        QPainter p(&image);
        p.fillRect(image.rect(), g);
        return image;
    }();
    return made;
}

Control* PokerChips::make(int count, int px, const TableSkin& look, bool shows_one) {
    if (count <= 1 && !shows_one) return nullptr;
    auto* holder = new Control();
    holder->set_name(HOLDER);
    holder->set_pointer_filter(PointerFilter::IGNORE);
    // The glow lifts the count off the table, behind the chips: over them it
    // washed a small stack of one or two chips out.
    auto* glow = new PictureBox(QPixmap::fromImage(glow_picture()));
    glow->set_name("Glow");
    glow->set_pointer_filter(PointerFilter::IGNORE);
    holder->add_child(glow);
    auto* stack = new PictureBox();
    stack->set_name("Stack");
    stack->set_pointer_filter(PointerFilter::IGNORE);
    holder->add_child(stack);
    auto* number = new TextLabel();
    number->set_name("Number");
    // Dressed first, so that the size and ink set below win over the skin's own.
    look.dress_text(number);
    QFont font = number->label_font();
    font.setPixelSize(NUMBER_SIZE);
    number->set_font(font);
    number->set_color(NUMBER_INK);
    holder->add_child(number);
    show_count(holder, count, px);
    return holder;
}

void PokerChips::show_count(Control* holder, int count, int px) {
    if (!holder) return;
    if (auto* stack = child_picture(holder, "Stack")) {
        QImage image = picture(count, px);
        stack->set_pixmap(QPixmap::fromImage(image));
        stack->set_size(QSizeF(image.size()));
        // Negative offsets put the bottom-right corner on the holder's origin. The pivot in the
        // middle of the bottom edge lets a vertical stretch grow upwards from the table, and the
        // scale returns to 1 in case a collapse from flip_on had changed it.
        stack->set_position(QPointF(-image.width(), -image.height()));
        stack->set_pivot(QPointF(image.width() / 2.0, image.height()));
        stack->set_scale2(QPointF(1, 1));
    }
    auto* number = qobject_cast<TextLabel*>(holder->find_child("Number"));
    auto* glow = child_picture(holder, "Glow");
    if (number) {
        number->set_text(std::to_string(std::max(count, 0)));
        QSizeF s = number->text_size();
        number->set_size(s);
        number->set_pivot(QPointF(s.width() / 2, s.height() / 2));
        number->set_position(QPointF(-NUMBER_OVER, -0.62 * s.height()));
        number->setVisible(count > 0);
        if (glow) {
            // Measured from the number's rectangle, so its text, size and position have to be set
            // before this.
            QRectF r = number->rect_in_parent().adjusted(-GLOW_ROOM.width(), -GLOW_ROOM.height(), GLOW_ROOM.width(),
                                                         GLOW_ROOM.height());
            glow->set_position(r.topLeft());
            glow->set_size(r.size());
            glow->setVisible(count > 0);
        }
    }
    holder->setVisible(true);
}

void PokerChips::flip_on(Control* holder, int count, int px) {
    if (!holder) return;
    show_count(holder, count - 1, px);
    int shown_height = stack_height(count - 1, px);
    if (Control* old = holder->find_child("FlippingChip")) {
        // A chip left from an earlier flip is taken out first, so the holder has one falling chip
        // at most.
        holder->remove_child(old);
        old->queue_free();
    }
    auto* chip = new PictureBox(QPixmap::fromImage(one_chip(1, px)));
    chip->set_name("FlippingChip");
    chip->set_pointer_filter(PointerFilter::IGNORE);
    QSizeF size(chip->pixmap().size());
    chip->set_size(size);
    chip->set_pivot(QPointF(size.width() / 2, size.height() / 2));
    // This is the top edge of a stack one chip taller. For count 4 and px 2 the 3 chips stand 22
    // high, so rest is at -26 and the fall starts 36 higher, at -62. For count 1 the empty stack
    // still measures 5 rows, which stands the chip's 7 rows right on the table.
    QPointF rest(-stack_width(px), -shown_height - CHIP_THICK * px);
    chip->set_position(rest - QPointF(0, FLIP_DROP * px));
    holder->add_child(chip);
    QPointer<Control> keep = holder;
    QPointer<PictureBox> falling = chip;
    Tween* t = chip->tween("flip");
    t->set_parallel();
    t->property(chip, "position", rest, Motion::seconds(FLIP_SECONDS)).trans(Trans::QUAD).ease(Ease::IN);
    t->method(
        [falling](double a) {
            if (falling) falling->set_scale2(QPointF(1, std::cos(a)));
        },
        0.0, 2 * M_PI * FLIP_TURNS, Motion::seconds(FLIP_SECONDS));
    // Makes the callback wait for both the fall and the flip. It holds guarded pointers, as the
    // chip or the holder may be deleted before then.
    t->chain();
    t->callback([keep, falling, count, px, shown_height] {
        if (falling) {
            if (falling->parent_control()) falling->parent_control()->remove_child(falling);
            falling->queue_free();
        }
        if (!keep) return;
        double was_tall = shown_height + CHIP_THICK * px;
        show_count(keep, count, px);
        auto* stack = child_picture(keep, "Stack");
        double now_tall = stack_height(count, px);
        // Only a change into larger chips shortens the stack. From 4 to 5 at px 1 it was 13 + 2 =
        // 15 high and is now 7, so it starts stretched by 15/7 and sinks to its true height. This
        // comes after show_count, which resets the scale.
        if (stack && now_tall < was_tall && now_tall > 0) {
            stack->set_scale2(QPointF(1, was_tall / now_tall));
            Tween* collapse = stack->tween("collapse");
            collapse->property(stack, "scale2", QPointF(1, 1), Motion::seconds(COLLAPSE_SECONDS))
                .trans(Trans::QUAD)
                .ease(Ease::IN);
        }
        if (Control* number = keep->find_child("Number")) Motion::pulse(number, 1.3);
    });
}

}  // namespace velloran
