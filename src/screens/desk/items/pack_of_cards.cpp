/*
 * Plays one card trick on a single clock, since, which is -1 at rest and runs in seconds from a
 * click up to LENGTH. clicked picks the card and schedules the sounds, tick moves the clock on,
 * and paint works out the whole picture from since and turned, so no positions are stored between
 * frames. Each card drawn is a flat picture bent onto four corners that pose gives, in the pack
 * picture's own pixels before the fit() scale. The back, the lit paper and the faces are made on
 * first use and kept.
 */
#include "screens/desk/items/pack_of_cards.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <map>
#include <numbers>

#include "kit/cards/card_art.h"
#include "kit/pixel/pixel_kit.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/items/item_kinds.h"

namespace velloran {

namespace {

// Ranks 11 to 14 are jack to ace. Other values are clamped first, because at() throws on a missing
// key. The ten is five pixels wide where the others are three, so callers must measure the width.
const RowArt& glyph(int rank) {
    static const std::map<int, RowArt> glyphs{
        {2, {"###", "..#", "###", "#..", "###"}},
        {3, {"###", "..#", ".##", "..#", "###"}},
        {4, {"#.#", "#.#", "###", "..#", "..#"}},
        {5, {"###", "#..", "###", "..#", "###"}},
        {6, {"###", "#..", "###", "#.#", "###"}},
        {7, {"###", "..#", "..#", ".#.", ".#."}},
        {8, {"###", "#.#", "###", "#.#", "###"}},
        {9, {"###", "#.#", "###", "..#", "###"}},
        {10, {"#.###", "#.#.#", "#.#.#", "#.#.#", "#.###"}},
        {11, {"..#", "..#", "..#", "#.#", "###"}},
        {12, {"###", "#.#", "#.#", "###", "..#"}},
        {13, {"#.#", "#.#", "##.", "#.#", "#.#"}},
        {14, {".#.", "#.#", "###", "#.#", "#.#"}},
    };
    return glyphs.at(std::clamp(rank, 2, 14));
}

const RowArt CROWN{"#..#..#", "#.###.#", "#######", "#######"};

// Draws a picture onto a quad: its top-left, top-right, bottom-right and
// bottom-left corners on the four points, in that order.
void map_onto(QPainter* painter, const QImage& picture, const std::array<QPointF, 4>& onto, const QPolygonF& from) {
    QTransform map;
    // A null picture, or corners with no valid mapping between them, draws nothing and leaves the
    // painter untouched.
    if (picture.isNull() || !QTransform::quadToQuad(from, QPolygonF({onto[0], onto[1], onto[2], onto[3]}), map))
        return;
    painter->save();
    // Joined to the painter's present transform, so the fit() scale still applies. The clip is set
    // after this and is therefore in the picture's own pixels; it cuts off whatever lies outside
    // from, such as the margin around the sheet in the paper picture.
    painter->setTransform(map, true);
    QPainterPath clip;
    clip.addPolygon(from);
    // Inside the clip it was given (a scrolled list's, a small repaint's):
    // replacing it would draw where nothing is drawn again.
    painter->setClipPath(clip, Qt::IntersectClip);
    painter->drawImage(QPointF(0, 0), picture);
    painter->restore();
}

QPolygonF whole(const QImage& picture) {
    double w = picture.width(), h = picture.height();
    return QPolygonF({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)});
}

const QImage& back() {
    static const QImage picture = DeskItemKinds::part("pack_back");
    return picture;
}

}  // namespace

// h blends from lying on the pack (0) to held up (1), and k narrows the card across its short
// side. With no offset, h 0 and k 1, the middle is (69.5, 45) and the corners are (2, 30), (59,
// 2), (137, 60) and (80, 88), in the order map_onto needs. TOP_CORNER is thus the card picture's
// top-right corner.
std::array<QPointF, 4> PackOfCards::pose(QPointF m, double h, double k) {
    QPointF middle = mix(TOP_CORNER + LONG_SIDE / 2 + SHORT_SIDE / 2 + m, HELD_MIDDLE, h);
    QPointF along = mix(LONG_SIDE, HELD_LONG, h) / 2, across = mix(SHORT_SIDE, HELD_SHORT, h) / 2 * k;
    return {middle - along + across, middle - along - across, middle + along - across, middle + along + across};
}

const QImage& PackOfCards::face_of(const Card& card) {
    // A std::map leaves its entries in place when it grows, so references handed out earlier stay
    // valid.
    static std::map<std::pair<int, int>, QImage> made;
    auto key = std::make_pair(card.suit, card.rank);
    if (auto it = made.find(key); it != made.end()) return it->second;
    QImage face = PixelKit::blank(FACE_SIZE.width(), FACE_SIZE.height());
    QColor ink = card.is_red() ? QColor(0xa8, 0x20, 0x1c) : QColor(0x1d, 0x1a, 0x24);
    const RowArt& g = glyph(card.rank);
    int gw = int(g.front().size());
    PixelKit::stamp(face, g, {3, 3}, ink, 2);
    // At scale 2 the rank is 10 pixels high and 6 wide, or 10 wide for the ten, so on the 44-pixel
    // face its left edge falls at 35 or 31.
    PixelKit::stamp(face, g, {FACE_SIZE.width() - 3 - 2 * gw, FACE_SIZE.height() - 3 - 10}, ink, 2);
    const RowArt& pip = PixelCards::PIP_SUITS()[std::clamp(card.suit, 0, 3)];
    if (card.rank >= 2 && card.rank <= 10) {
        for (const auto& [column, fraction] : PixelCards::LAYOUTS(card.rank))
            PixelKit::stamp(face, pip,
                            {PixelCards::COLUMNS[column] - 3,
                             int(std::round(mix(PixelCards::TOP, PixelCards::BOTTOM, fraction)))},
                            ink);
    } else if (card.rank == 14) {
        PixelCards::big_suit(face, card.suit, {22, 31}, 10, ink);
    } else {
        // At these scales the crown is 14 pixels wide and the letter 12, so both centre on x 22,
        // the middle of the face.
        PixelKit::stamp(face, CROWN, {15, 15}, ink, 2);
        PixelKit::stamp(face, g, {16, 26}, ink, 4);
        PixelKit::stamp(face, pip, {19, 48}, ink);
    }
    return made.emplace(key, face).first->second;
}

const QImage& PackOfCards::lit_paper() {
    static const QImage picture = [] {
        QImage paper = DeskItemKinds::part("pack_card");
        if (paper.isNull()) return paper;
        // The QRgb cast below needs 32-bit pixels, and colour that is not premultiplied can be
        // brightened without regard to alpha.
        paper = paper.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < paper.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(paper.scanLine(y));
            for (int x = 0; x < paper.width(); ++x) {
                QRgb p = line[x];
                // Rounds, then caps: a green of 200 times 1.38 gives 276 and is stored as 255.
                auto lit = [](int c, double by) { return std::clamp(int(c * by + 0.5), 0, 255); };
                line[x] = qRgba(lit(qRed(p), PAPER_LIT[0]), lit(qGreen(p), PAPER_LIT[1]), lit(qBlue(p), PAPER_LIT[2]),
                                qAlpha(p));
            }
        }
        return paper;
    }();
    return picture;
}

bool PackOfCards::clicked(QPointF) {
    // A click during the trick is refused, so the card and its scheduled sounds stay in step.
    if (since >= 0) return false;
    Rng& dice = DeskThings::dice();
    CardPtr card;
    do {
        int suit = Card::STANDARD_SUITS[dice.index(4)];
        int rank = int(dice.randi_range(2, 14));
        card = Card::make(suit, rank);
    } while (turned && card->suit == turned->suit && card->rank == turned->rank);
    turned = card;
    since = 0;
    sound_at(0, "desk_cards_shuffle", 0.045);
    sound_at(FLIP_UP, "desk_cards_flip", 0.045);
    sound_at(FLIP_BACK, "desk_cards_flip", 0.045);
    sound_at(LANDS, "desk_cards_land", 0.035);
    update();
    return true;
}

void PackOfCards::tick(double step) {
    if (since < 0) return;
    since += step;
    if (since >= LENGTH)
        settle();
    else
        update();
}

// turned is kept, so the next click can still avoid the card just shown.
void PackOfCards::settle() {
    since = -1;
    update();
}

QRectF PackOfCards::boundingRect() const {
    // The held card rises above the pack's box.
    double f = fit();
    // The held card's highest corner is at y -87 (-14 - 64 - 9), inside the 100 allowed here. A
    // larger or higher pose needs a larger margin.
    return rect().adjusted(-70 * f, -100 * f, 30 * f, 10 * f);
}

void PackOfCards::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    double f = fit();
    painter->scale(f, f);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QImage& card_back = back();
    QPolygonF back_whole = whole(card_back);
    map_onto(painter, card_back, pose({0, 0}, 0, 1), back_whole);
    double t = since;
    if (t >= 0) {
        if (t < SHUFFLE) {
            // Two riffles of 0.3 seconds fill SHUFFLE. The last card closes from 0.67 to 0.97 of a
            // riffle, so the cards are together again before p wraps to 0.
            double p = std::fmod(t, 0.3) / 0.3;
            double len = std::hypot(SHORT_SIDE.x(), SHORT_SIDE.y());
            QPointF unit = SHORT_SIDE / len;
            for (int i = 0; i < RIFFLED; ++i) {
                double way = i % 2 == 0 ? -1 : 1;
                double open = smooth(0, 0.42, p) * (1 - smooth(0.42 + 0.05 * i, 0.72 + 0.05 * i, p));
                QPointF m = unit * way * SPREAD * open + QPointF(0, -2 * i - 8 * open);
                map_onto(painter, card_back, pose(m, 0, 1), back_whole);
            }
        }
        if (t >= SHUFFLE) {
            // These times equal sums of the header's constants, such as 0.84 for SHUFFLE + RISES
            // and 2.36 for LANDS - LIES_DOWN. The sounds are scheduled from the constants, so both
            // must change together.
            double h = smooth(0.6, 0.84, t) * (1 - smooth(2.36, 2.66, t));
            double over = smooth(0.68, 0.92, t) - smooth(2.26, 2.5, t);
            // The card is thinnest at over 0.5, where back and face change places unseen. The
            // absolute value keeps the face from being mirrored, and the floor of 0.05 keeps the
            // quad from collapsing to a line that cannot be mapped.
            double k = std::max(std::abs(std::cos(std::numbers::pi * over)), 0.05);
            auto corners = pose({0, 0}, h, k);
            if (over <= 0.5) {
                map_onto(painter, card_back, corners, back_whole);
            } else {
                const QImage& paper = lit_paper();
                QPolygonF paper_corners;
                for (QPointF c : PAPER_CORNERS) paper_corners << c;
                map_onto(painter, paper, corners, paper_corners);
                if (turned) {
                    // The face's fine print on a slanted quad: smoothed like
                    // every turned card, where nearest pixels go jagged.
                    const QImage& face = face_of(*turned);
                    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
                    map_onto(painter, face, corners, whole(face));
                    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
                }
            }
        }
    }
    painter->restore();
}

}  // namespace velloran
