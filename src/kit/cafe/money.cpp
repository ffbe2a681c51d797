/*
 * Writes amounts with thousands commas, paints the coin pixel by pixel and sets it beside text.
 * Label and rich text alike take their coin from icon(), which enlarges the painted coin by a
 * whole factor and keeps one picture per factor. For a label, trail() records the whole text on
 * the label itself, reserves room on the right and connects to the label's resizing once, after
 * which place_coin() keeps the coin at the end of the words.
 */
#include "kit/cafe/money.h"

#include <QPixmap>
#include <QPointer>

#include <cmath>
#include <map>

#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"

namespace velloran {

namespace {

std::map<int, Texture>& icons() {
    static std::map<int, Texture> cache;
    return cache;
}
int g_drawn = 0;

// Keeps a trailed label's coin at the end of its words when it is resized.
constexpr const char* FOLLOWS = "coin_follows";

void place_coin(TextLabel* line) {
    auto* coin = dynamic_cast<PictureBox*>(line->find_child(Money::COIN));
    if (!coin) return;
    QSizeF c = coin->size();
    // The width is rounded up and the height offset to a whole number so the pixel art stays on
    // whole positions. Words 40.3 wide in a label 20 high put a 12-pixel coin at x 41 + 2 = 43, y
    // 10 - 6 = 4.
    double words = std::ceil(line->text_size().width());
    double middle = line->size().height() / 2;
    coin->set_position({words + Money::LEAD_GAP, std::round(middle - c.height() / 2)});
}

}  // namespace

const RowArt& Money::SPADE() {
    static const RowArt rows{"...#...", "..###..", ".#####.", "#######", "##.#.##", "...#...", "..###.."};
    return rows;
}

std::string Money::words(int64_t amount) {
    // The sign is removed in unsigned arithmetic because the lowest int64_t has no positive
    // counterpart.
    uint64_t v = amount < 0 ? uint64_t(0) - uint64_t(amount) : uint64_t(amount);
    std::string digits = std::to_string(v);
    std::string out;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[size_t(i)];
        int left = n - 1 - i;
        // A comma follows a digit when the digits still to come are a multiple of three: in 1234,
        // three are left after the "1".
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return amount < 0 ? "-" + out : out;
}

QImage Money::coin() {
    QImage img = PixelKit::blank(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            // Distances are measured from pixel centres to the point where the four middle pixels
            // meet, which keeps the disc symmetric. The corner pixel lies at (-5.5, -5.5), about
            // 7.8 away, and stays transparent.
            double dx = x + 0.5 - SIZE / 2.0, dy = y + 0.5 - SIZE / 2.0;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d > 6.0) continue;
            QColor c = GOLD;
            if (d > 5.0)
                c = EDGE;
            else if (d > 3.9)
                c = dx + dy < -1.0 ? LIGHT : (dx + dy > 1.0 ? SHADE : GOLD);
            PixelKit::put(img, x, y, ColorF::of(c));
        }
    PixelKit::stamp(img, SPADE(), SPADE_AT, MARK);
    return img;
}

int Money::scale_for(int font_size) {
    // Halves away from zero.
    int scale = int(std::floor(double(font_size) / SIZE + 0.5));
    // Size 17 gives 1, 18 gives 2 and 30 gives 3; zero or a negative size still gives 1.
    return std::clamp(scale, 1, 4);
}

Texture Money::icon(int font_size) {
    int scale = scale_for(font_size);
    // The key is the scale and not the font size, so sizes 18 to 29 share one picture.
    auto it = icons().find(scale);
    if (it != icons().end()) return it->second;
    ++g_drawn;
    return icons().emplace(scale, PixelKit::_scaled(coin(), scale)).first->second;
}

int Money::drawn_count() { return g_drawn; }

PictureBox* Money::picture(int font_size) {
    Texture t = icon(font_size);
    auto* p = new PictureBox(QPixmap::fromImage(t));
    p->set_name(COIN);
    p->set_pointer_filter(PointerFilter::IGNORE);
    p->set_least_size(QSizeF(t.size()));
    Container::set_place(p, Place::BEGIN, Place::CENTER);
    return p;
}

std::string Money::whole_of(const TextLabel* line) {
    if (!line) return "";
    QVariant v = line->meta(WHOLE);
    return v.isValid() ? v.toString().toStdString() : line->text();
}

void Money::trail(TextLabel* line, int font_size) {
    if (!line) return;
    // The recorded text wins over the shown one. Code that changes the label's words must renew
    // WHOLE too, or the next trail() puts the old words back.
    std::string whole = whole_of(line);
    line->set_meta(WHOLE, QString::fromStdString(whole));
    if (line->text() != whole) line->set_text(whole);
    auto* coin = dynamic_cast<PictureBox*>(line->find_child(COIN));
    if (!coin) {
        coin = picture(font_size);
        line->add_child(coin);
    }
    Texture t = icon(font_size);
    // A coin from an earlier call may have another scale, so its picture and both sizes are set
    // every time.
    coin->set_pixmap(QPixmap::fromImage(t));
    coin->set_least_size(QSizeF(t.size()));
    coin->set_size(QSizeF(t.size()));
    line->set_margins(QMarginsF(0, 0, LEAD_GAP + t.width(), 0));
    place_coin(line);
    // The mark on the label keeps repeated calls from adding a connection each time.
    if (!line->meta(FOLLOWS, false).toBool()) {
        line->set_meta(FOLLOWS, true);
        QPointer<TextLabel> keep(line);
        QObject::connect(line, &Control::resized, line, [keep] {
            if (keep) place_coin(keep);
        });
    }
}

std::string Money::image_name(int font_size) { return "coin_" + std::to_string(scale_for(font_size)); }

void Money::write(RichText* rich, int font_size, const std::string& before, int64_t amount,
                  const std::string& after) {
    if (!rich) return;
    rich->clear();
    std::string name = image_name(font_size);
    // The picture is added under its name before the text that refers to it by that name is set.
    rich->add_image(QString::fromStdString(name), icon(font_size));
    // Only the caller's words are escaped; the amount holds nothing but digits, commas and a minus
    // sign.
    rich->set_bbcode(escape_bbcode(before) + "[img]" + name + "[/img] " + words(amount) + escape_bbcode(after));
}

}  // namespace velloran
