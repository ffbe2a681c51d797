// court_art: paints the twelve court portraits of a deck design, 24 x 44 art
// pixels each, as double-ended figures (the top half turned half round below).
// Wherever the suit's colour belongs (robes, sleeves, hat cloth) the figure is
// painted in the five court reds exactly, darkest to lightest, so the game can
// recolour each suit; nothing else uses those reds.
//
//   court_art [folder]   (default: the packaged courts folder, design neon_cafe)
//
// Every choice that varies between figures comes from velloran::Rng with a
// fixed seed per figure, so the pictures come out the same on every run.
#include <QDir>
#include <QImage>
#include <QString>

#include <array>
#include <cstdio>
#include <string>

#include "../tool_common/tool_line.h"
#include "base/report.h"
#include "base/rng.h"
#include "base/user_dir.h"

using namespace velloran;

namespace {

constexpr int W = 24;
constexpr int HALF = 22;
constexpr int H = 2 * HALF;

// Palette indices; 0 is empty.
enum Ink : int {
    EMPTY = 0,
    LINE,      // outline
    SKIN,
    SKIN_DARK,
    GOLD,
    GOLD_DARK,
    WHITE,
    GREY,
    STEEL,
    HAIR,
    HAIR_DARK,
    TRIM,       // the suit's second colour
    TRIM_DARK,
    CHEEK,
    LIP,
    LEAF,
    RED0,  // the five court reds, darkest first
    RED1,
    RED2,
    RED3,
    RED4,
    INK_COUNT,
};

struct Rgb {
    int r, g, b;
};

const std::array<Rgb, 5> REDS{{{71, 9, 8}, {102, 12, 11}, {133, 16, 15}, {163, 20, 18}, {194, 23, 21}}};

using Half = std::array<std::array<int, W>, HALF>;

void put(Half& h, int x, int y, int ink) {
    if (x >= 0 && x < W && y >= 0 && y < HALF) h[size_t(y)][size_t(x)] = ink;
}
void rect(Half& h, int x, int y, int w, int hh, int ink) {
    for (int j = y; j < y + hh; ++j)
        for (int i = x; i < x + w; ++i) put(h, i, j, ink);
}
int at(const Half& h, int x, int y) {
    if (x < 0 || x >= W || y < 0 || y >= HALF) return EMPTY;
    return h[size_t(y)][size_t(x)];
}

// The small suit marks, drawn on the chest.
const std::array<std::array<const char*, 5>, 4> SUIT_MARKS{{
    {".###.", ".###.", "#####", "#####", "..#.."},
    {"..#..", ".###.", "#####", ".###.", "..#.."},
    {".#.#.", "#####", "#####", ".###.", "..#.."},
    {"..#..", ".###.", "#####", "#####", ".#.#."},
}};

struct Figure {
    int rank;  // 11 J, 12 Q, 13 K
    int suit;  // 0 clubs, 1 diamonds, 2 hearts, 3 spades
};

// The robe: shoulders from y 13 down to the waist at the seam, shaded from
// the lit left to the dark right, with a pattern that tells the suits apart.
void robe(Half& h, const Figure& f, Rng& rng) {
    for (int y = 13; y < HALF; ++y) {
        int spread = std::min(10, 5 + (y - 13) * 2);
        for (int x = 12 - spread; x < 12 + spread; ++x) {
            int ink = RED2;
            if (x < 7) ink = RED3;
            if (x < 5) ink = RED4;
            if (x > 16) ink = RED1;
            if (x > 18) ink = RED0;
            put(h, x, y, ink);
        }
    }
    // Pattern per suit.
    int phase = int(rng.randi_range(0, 1));
    for (int y = 15; y < HALF; ++y)
        for (int x = 3; x < 21; ++x) {
            int ink = at(h, x, y);
            if (ink < RED0) continue;
            bool mark = false;
            switch (f.suit) {
                case 0: mark = (x + phase) % 4 == 0; break;                      // stripes
                case 1: mark = (x + y + phase) % 4 == 0 && (x - y) % 4 == 0; break;  // lozenges
                case 2: mark = y % 3 == 0 && (x + phase) % 3 == 0; break;        // dots
                case 3: mark = (std::abs(x - 12) + y + phase) % 4 == 0; break;    // chevrons
            }
            if (mark) put(h, x, y, ink == RED0 || ink == RED1 ? RED2 : RED0 + std::max(0, ink - RED0 - 2));
        }
    // Trim down the front and across the shoulders.
    for (int y = 14; y < HALF; ++y) {
        put(h, 11, y, GOLD);
        put(h, 12, y, GOLD_DARK);
    }
    for (int x = 6; x < 18; ++x) put(h, x, 13, TRIM);
    for (int x = 7; x < 17; ++x) put(h, x, 14, TRIM_DARK);
    // The suit on the chest, in gold on a white patch.
    rect(h, 5, 15, 7, 7, WHITE);
    const auto& mark = SUIT_MARKS[size_t(f.suit)];
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            if (mark[size_t(j)][size_t(i)] == '#') put(h, 6 + i, 16 + j, f.suit == 1 || f.suit == 2 ? RED2 : LINE);
}

void face(Half& h, const Figure& f, Rng& rng) {
    // Head x 8..15, y 4..12.
    rect(h, 8, 5, 8, 7, SKIN);
    rect(h, 9, 12, 6, 1, SKIN_DARK);  // neck shadow
    for (int y = 5; y < 12; ++y) put(h, 15, y, SKIN_DARK);
    // Eyes look toward the held item (left for J and K, right for Q).
    int look = f.rank == 12 ? 1 : 0;
    put(h, 10 + look, 7, LINE);
    put(h, 13 + look, 7, LINE);
    put(h, 12, 8, SKIN_DARK);
    put(h, 12, 9, SKIN_DARK);
    if (rng.randi_range(0, 1)) put(h, 9, 9, CHEEK), put(h, 14, 9, CHEEK);
    rect(h, 11, 10, 3, 1, f.rank == 12 ? LIP : SKIN_DARK);  // mouth
    // Hair.
    rect(h, 8, 4, 8, 1, HAIR);
    put(h, 8, 5, HAIR);
    put(h, 15, 5, HAIR_DARK);
    if (f.rank == 13) {
        // The king's beard.
        rect(h, 8, 10, 8, 3, HAIR);
        rect(h, 11, 10, 3, 1, HAIR_DARK);
        rect(h, 9, 13, 6, 1, HAIR_DARK);
        put(h, 10, 9, HAIR);
        put(h, 13, 9, HAIR);
        put(h, 15, 11, HAIR_DARK);
    } else if (f.rank == 12) {
        // The queen's long hair beside the face.
        rect(h, 6, 4, 2, 10, HAIR);
        rect(h, 16, 4, 2, 10, HAIR_DARK);
        put(h, 7, 14, HAIR_DARK);
        put(h, 16, 14, HAIR_DARK);
    } else {
        // The jack's short curls.
        rect(h, 7, 5, 1, 5, HAIR);
        rect(h, 16, 5, 1, 4, HAIR_DARK);
        put(h, 7, 10, HAIR_DARK);
    }
}

void headgear(Half& h, const Figure& f, Rng& rng) {
    int jewel = rng.randi_range(0, 1) ? TRIM : WHITE;
    if (f.rank == 13) {
        // Crown: band and three points.
        rect(h, 7, 2, 10, 2, GOLD);
        for (int x = 7; x < 17; ++x) put(h, x, 3, GOLD_DARK);
        for (int x : {7, 11, 12, 16}) put(h, x, 1, GOLD);
        for (int x : {7, 12, 16}) put(h, x, 0, GOLD);
        put(h, 9, 2, jewel);
        put(h, 14, 2, jewel);
        rect(h, 8, 1, 3, 1, RED3);  // the crown's cloth shows between its points
        rect(h, 13, 1, 3, 1, RED3);
    } else if (f.rank == 12) {
        // Tiara and a veil in the suit's cloth.
        rect(h, 8, 3, 8, 1, GOLD);
        put(h, 11, 2, GOLD);
        put(h, 12, 2, GOLD);
        put(h, 12, 1, jewel);
        put(h, 9, 2, GOLD_DARK);
        put(h, 14, 2, GOLD_DARK);
        rect(h, 5, 4, 1, 9, RED3);
        rect(h, 18, 4, 1, 9, RED1);
    } else {
        // A cap with a brim and a feather.
        rect(h, 7, 2, 10, 2, RED2);
        rect(h, 8, 1, 7, 1, RED3);
        for (int x = 6; x < 18; ++x) put(h, x, 4, RED0);
        rect(h, 8, 4, 8, 1, RED1);
        put(h, 17, 1, jewel == WHITE ? WHITE : GOLD);
        put(h, 18, 0, WHITE);
        put(h, 19, 0, GREY);
        put(h, 17, 0, WHITE);
        put(h, 10, 2, GOLD);
    }
}

void held(Half& h, const Figure& f, Rng& rng) {
    if (f.rank == 13) {
        // A sword on the left, point up.
        int x = 3;
        for (int y = 2; y < 14; ++y) {
            put(h, x, y, STEEL);
            put(h, x + 1, y, WHITE);
        }
        put(h, x, 1, WHITE);
        rect(h, x - 1, 14, 4, 1, GOLD);
        rect(h, x, 15, 2, 3, GOLD_DARK);
        rect(h, x, 18, 2, 1, GOLD);
    } else if (f.rank == 12) {
        // A flower on the right.
        int x = 20;
        for (int y = 6; y < 18; ++y) put(h, x, y, LEAF);
        put(h, x - 1, 10, LEAF);
        put(h, x + 1, 12, LEAF);
        int petal = rng.randi_range(0, 1) ? WHITE : GOLD;
        rect(h, x - 1, 3, 3, 3, petal);
        put(h, x, 4, GOLD_DARK);
        put(h, x - 2, 4, petal);
        put(h, x + 2, 4, petal);
        rect(h, x - 1, 18, 2, 2, SKIN);  // the hand
    } else {
        // A halberd on the left.
        int x = 3;
        for (int y = 1; y < HALF; ++y) put(h, x, y, HAIR_DARK);
        rect(h, x - 2, 2, 2, 3, STEEL);
        put(h, x - 2, 1, WHITE);
        put(h, x + 1, 3, STEEL);
        put(h, x, 0, WHITE);
        rect(h, x - 1, 15, 3, 2, SKIN);  // the hand
    }
}

// Outline every empty pixel that touches the figure.
void outline(Half& h) {
    Half out = h;
    for (int y = 0; y < HALF; ++y)
        for (int x = 0; x < W; ++x) {
            if (at(h, x, y) != EMPTY) continue;
            // The seam row is shared with the other half: leave it open.
            bool touch = at(h, x - 1, y) != EMPTY || at(h, x + 1, y) != EMPTY || at(h, x, y - 1) != EMPTY ||
                         (y + 1 < HALF && at(h, x, y + 1) != EMPTY);
            if (touch) out[size_t(y)][size_t(x)] = LINE;
        }
    h = out;
}

QImage paint(const Figure& f) {
    Rng rng(uint64_t(5100 + 10 * (f.rank - 11) + f.suit));
    // Colours that vary between figures (never one of the court reds).
    const std::array<Rgb, 4> hairs{{{226, 222, 214}, {236, 188, 72}, {122, 74, 40}, {54, 40, 44}}};
    const std::array<Rgb, 4> trims{{{44, 72, 150}, {32, 120, 112}, {40, 110, 58}, {96, 52, 140}}};
    Rgb hair = hairs[size_t(rng.randi_range(0, 3))];
    if (f.rank == 13 && rng.randi_range(0, 2) == 0) hair = hairs[0];  // grey kings
    Rgb trim = trims[size_t((f.suit + rng.randi_range(0, 1)) % 4)];

    Half h{};
    robe(h, f, rng);
    face(h, f, rng);
    headgear(h, f, rng);
    held(h, f, rng);
    outline(h);

    auto rgb = [&](int ink) -> Rgb {
        auto darker = [](Rgb c, double k) { return Rgb{int(c.r * k), int(c.g * k), int(c.b * k)}; };
        switch (ink) {
            case LINE: return {38, 24, 40};
            case SKIN: return {246, 206, 166};
            case SKIN_DARK: return {212, 160, 122};
            case GOLD: return {242, 196, 64};
            case GOLD_DARK: return {184, 132, 28};
            case WHITE: return {246, 242, 232};
            case GREY: return {170, 170, 182};
            case STEEL: return {150, 162, 178};
            case HAIR: return hair;
            case HAIR_DARK: return darker(hair, 0.7);
            case TRIM: return trim;
            case TRIM_DARK: return darker(trim, 0.7);
            case CHEEK: return {236, 150, 140};
            case LIP: return {196, 84, 96};
            case LEAF: return {70, 140, 60};
            default: break;
        }
        if (ink >= RED0 && ink <= RED4) return REDS[size_t(ink - RED0)];
        return {0, 0, 0};
    };

    QImage img(W, H, QImage::Format_RGBA8888);
    img.fill(Qt::transparent);
    for (int y = 0; y < HALF; ++y)
        for (int x = 0; x < W; ++x) {
            int ink = h[size_t(y)][size_t(x)];
            if (ink == EMPTY) continue;
            Rgb c = rgb(ink);
            img.setPixelColor(x, y, QColor(c.r, c.g, c.b));
            // The lower half is the upper one turned half round.
            img.setPixelColor(W - 1 - x, H - 1 - y, QColor(c.r, c.g, c.b));
        }
    return img;
}

}  // namespace

const char* USAGE =
    "Usage: court_art [folder]    (default: the packaged courts folder, design neon_cafe)\n"
    "Paints the twelve court portraits of a deck design (J, Q and K of each suit)\n"
    "as PNG files into the folder; the same pictures on every run.";

int main(int argc, char** argv) {
    velloran::tools::CommandLine line = velloran::tools::command_line(argc, argv, USAGE, {}, 1);
    std::string folder = line.arg(0, data_path("assets/cards/courts/neon_cafe"));
    if (!QDir().mkpath(QString::fromStdString(folder))) {
        velloran::report_error("court_art: can't make " + folder);
        return 1;
    }
    const char* ranks[] = {"J", "Q", "K"};
    const char* suits[] = {"clubs", "diamonds", "hearts", "spades"};
    int failed = 0;
    for (int r = 11; r <= 13; ++r)
        for (int s = 0; s < 4; ++s) {
            QImage img = paint({r, s});
            std::string path = folder + "/" + ranks[r - 11] + "_" + suits[s] + ".png";
            if (!img.save(QString::fromStdString(path), "PNG")) {
                velloran::report_error("court_art: can't write " + path);
                ++failed;
            } else {
                std::printf("%s\n", path.c_str());
            }
        }
    return failed ? 1 : 0;
}
