/*
 * Turns a stored picture and tint number into the round sticker on a card, and plays that
 * sticker's firing. Lookups end in a StampRecord, where picture 0 stands for no stamp; drawing,
 * sticking and firing all start from such a record or its values. Drawn images go through one
 * shared cache under text keys. Firing reads the record kept on the card and finds the sticker by
 * the child name given when it was stuck on, then hands the effect name and layer to StampBurst.
 */
#include "kit/cards/stamp_sticker.h"

#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/blocks/winning_blocks.h"
#include "engine/card.h"
#include "engine/ruleset.h"
#include "kit/cards/card_view.h"
#include "kit/look/colour.h"
#include "kit/services/motion.h"
#include "kit/cards/stamp_burst.h"
#include "platform/controls.h"
#include "platform/tween.h"

namespace velloran {

namespace {

// Both kinds of image share this cache, so their keys begin with different words, "sticker" and
// "icon", to stay apart.
TextureCache& sticker_cache() {
    static TextureCache cache;
    return cache;
}

// Unpacks red from the top byte, then green and blue: 0x336699 would give 51, 102, 153.
QColor tint_color(int tint) {
    uint32_t rgb = Stamp::color_of(tint);
    return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
}

}  // namespace

// Both numbers must be valid. Picture 5 with a tint out of range gives the empty record, not a
// heart in a default colour.
StampRecord StampRecord::of_pair(int picture, int tint) {
    StampRecord r;
    if (!Stamp::has_picture(picture) || !Stamp::has_tint(tint)) return r;
    r.picture = picture;
    r.tint = tint;
    r.color = tint_color(tint);
    return r;
}

// Row and column counts matter: sticker() centres a 7 by 7 drawing. The order must match EFFECTS,
// since both are indexed by picture - 1.
const std::array<RowArt, 12>& StampSticker::ART() {
    static const std::array<RowArt, 12> art{{
        {"...#...", "...#...", "..###..", "#######", "..###..", "...#...", "...#..."},
        {"...###.", "..###..", ".###...", ".#####.", "...###.", "..##...", ".#....."},
        {".......", "#..#..#", "##.#.##", "#######", "#######", ".......", "#######"},
        {"#######", "#######", "#######", "#######", ".#####.", "..###..", "...#..."},
        {".##.##.", "#######", "#######", "#######", ".#####.", "..###..", "...#..."},
        {"...#...", "..##...", "..###.#", ".#####.", "###.###", "##...##", ".#####."},
        {".#####.", "#######", "#..#..#", "#######", ".##.##.", ".#.#.#.", "......."},
        {".#####.", "##.#.##", "#######", ".#####.", "..###..", "...#...", "......."},
        {"..###..", ".##....", "##.....", "##.....", "##.....", ".##....", "..###.."},
        {".......", ".#####.", "##...##", "#..#..#", "##...##", ".#####.", "......."},
        {"#..#..#", ".#.#.#.", "..###..", "#######", "..###..", ".#.#.#.", "#..#..#"},
        {".#.#.#.", ".#.#.#.", ".......", "..###..", ".#####.", ".#####.", "..###.."},
    }};
    return art;
}

const std::array<const char*, 12>& StampSticker::EFFECTS() {
    static const std::array<const char*, 12> names{"star",  "bolt",  "crown", "shield", "heart", "flame",
                                                   "skull", "gem",   "moon",  "eye",    "snow",  "paw"};
    return names;
}

// Picture 5 reads index 4, "heart". The range check comes first because picture 0 would otherwise
// wrap to a huge index.
std::string StampSticker::effect_of(int picture) {
    return Stamp::has_picture(picture) ? EFFECTS()[size_t(picture - 1)] : "";
}

// The block is set even when the resolved pair is invalid, so test a record with empty(), not by
// its block.
StampRecord StampSticker::of(const std::shared_ptr<const CardsBlock>& block) {
    if (!block) return {};
    Stamp::Own own = Stamp::resolve(block->power, block->stamp, block->stamp_color);
    StampRecord r = StampRecord::of_pair(own.picture, own.tint);
    r.block = block;
    return r;
}

StampRecord StampSticker::for_card(const Card& card, const Ruleset* ruleset) {
    if (!ruleset) return {};
    const Card* held = card.in_hand();
    for (const BlockPtr& b : ruleset->all_blocks()) {
        auto cards = std::dynamic_pointer_cast<const CardsBlock>(b);
        if (!cards || !cards->is_finished()) continue;
        // The first match ends the search even if its own record is empty; later blocks are then
        // not asked.
        if (cards->is_picked(*held)) return of(cards);
    }
    return {};
}

Texture StampSticker::sticker(int picture, const QColor& color, int enlargement) {
    enlargement = std::max(enlargement, 1);
    std::string key = "sticker " + std::to_string(picture) + " " + color_key(color) + " " + std::to_string(enlargement);
    // The key must hold every value the drawing depends on, or a call could get an image made for
    // other arguments.
    return PixelKit::made(sticker_cache(), key, [&] {
        QImage img = PixelKit::blank(SIZE, SIZE);
        ColorF c = ColorF::of(color);
        c.a = 1;
        ColorF dark = darkened(c, 0.72);
        static const RowArt none;
        const RowArt& rows = Stamp::has_picture(picture) ? ART()[size_t(picture - 1)] : none;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                // The disc is centred on (7, 7), leaving the last row and column for the shadow.
                // Going right from the middle, x = 12 is 5 away and still face, while x = 13 is 6
                // away and starts the white ring.
                double d = std::hypot(x - 7.0, y - 7.0);
                if (d < 7.4) {
                    if (d >= 6.0)
                        PixelKit::put(img, x, y, {1, 1, 1, 1});
                    else
                        PixelKit::put(img, x, y, PixelKit::inked(rows, x - 4, y - 4) ? dark : c);
                } else if (std::hypot(x - 8.0, y - 8.0) < 7.4) {
                    // The same disc moved one pixel right and down, kept only where the sticker
                    // itself does not cover it. Pixel (15, 8) is about 8.1 from the first centre
                    // but 7 from this one, so it is shadow.
                    PixelKit::put(img, x, y, {0, 0, 0, 0.4});
                }
            }
        PixelKit::_blown_up(img, enlargement);
        return img;
    });
}

Texture StampSticker::plain_icon(const RowArt& rows, const QColor& ink_q, const QColor& edge_q, int outline) {
    outline = std::max(outline, 0);
    std::string key = "icon " + std::to_string(outline) + " " + color_key(ink_q) + " " + color_key(edge_q);
    // The separator keeps row breaks in the key, so the same characters split into different rows
    // get different entries.
    for (const auto& r : rows) key += "|" + r;
    return PixelKit::made(sticker_cache(), key, [&] {
        int first = rows.empty() ? 0 : PixelKit::from_rows({rows[0]}, ink_q).width();
        // The first row sets the width for all rows. A 7 by 7 drawing with outline 1 gives a 9 by
        // 9 image.
        int w = first + 2 * outline, h = int(rows.size()) + 2 * outline;
        QImage img = PixelKit::blank(w, h);
        ColorF ink = ColorF::of(ink_q), edge = ColorF::of(edge_q);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int cx = x - outline, cy = y - outline;
                if (PixelKit::inked(rows, cx, cy)) {
                    PixelKit::put(img, x, y, ink);
                    continue;
                }
                bool near = false;
                // Searches a square around the pixel, so diagonal neighbours count and outline
                // corners come out square. With outline 0 only the pixel itself is tested, already
                // known to be blank, so no edge is drawn.
                for (int dy = -outline; dy <= outline && !near; ++dy)
                    for (int dx = -outline; dx <= outline && !near; ++dx)
                        near = PixelKit::inked(rows, cx + dx, cy + dy);
                if (near) PixelKit::put(img, x, y, edge);
            }
        return img;
    });
}

PictureBox* StampSticker::stick(CardView* card, const StampRecord& record, bool pixel_card) {
    if (!card || record.empty()) return nullptr;
    auto* pic = new PictureBox(QPixmap::fromImage(sticker(record.picture, record.color, PX)));
    pic->set_name(CHILD);
    pic->set_pointer_filter(PointerFilter::IGNORE);
    pic->set_fit(PictureBox::Fit::STRETCH);
    pic->set_size({SIZE * PX, SIZE * PX});
    pic->set_position(pixel_card ? SPOT_PIXEL_CARD : SPOT_PLAIN_CARD);
    // The pivot is the middle of the 32 pixel square, so the tilt and the jump in fire() turn and
    // grow the sticker in place.
    pic->set_pivot({SIZE * PX / 2.0, SIZE * PX / 2.0});
    pic->set_rotation_degrees(TILT);
    card->add_child(pic);
    return pic;
}

// The three times are shares of one scaled firing time. If that is 0.9 seconds, the jump takes
// 0.117 up and 0.081 back, and the glow 0.54, outlasting the jump.
double StampSticker::jump_up_seconds() { return 0.13 * Motion::seconds(FIRE_SECONDS); }
double StampSticker::jump_back_seconds() { return 0.09 * Motion::seconds(FIRE_SECONDS); }
double StampSticker::glow_seconds() { return 0.6 * Motion::seconds(FIRE_SECONDS); }

// A card with a stamp but no sticker child still glows and bursts; without a layer only the burst
// is left out.
void StampSticker::fire(CardView* card, Control* layer, bool calm) {
    if (!Motion::enabled || !card || card->is_queued_for_deletion() || card->stamp.empty()) return;
    const StampRecord record = card->stamp;
    if (Control* sticker = card->find_child(CHILD)) {
        Tween* t = sticker->tween(JUMP_TWEEN);
        t->property(sticker, "scale2", QPointF(1.4, 1.4), jump_up_seconds());
        t->parallel();
        t->property(sticker, "rotation_degrees", -TILT, jump_up_seconds());
        // The return must end at scale 1 and TILT, the pose stick() gave, or the sticker would
        // rest differently after each firing.
        t->property(sticker, "scale2", QPointF(1, 1), jump_back_seconds());
        t->parallel();
        t->property(sticker, "rotation_degrees", TILT, jump_back_seconds());
    }
    card->glow_for(record.color, glow_seconds());
    if (layer) StampBurst::start(effect_of(record.picture), card, layer, calm);
}

void StampSticker::stop(Control* layer) {
    if (!layer) return;
    // Children without the mark read as false and stay, so the layer can hold other controls.
    // Freeing is queued, not done at once, which keeps the list intact while it is walked.
    for (Control* c : layer->children())
        if (c->meta(EFFECT_MARK, false).toBool()) c->queue_free();
}

}  // namespace velloran
