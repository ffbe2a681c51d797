/*
 * Turns stored card design records into pixel pictures of card papers, fronts, backs and court
 * portraits. CardDesign::from_record() reads a design over its defaults, and of() shares one
 * design between looks with the same stored text. PixelCards paints in small art pixels and
 * enlarges the result by a whole factor at the end. Finished pictures stay in maps for the run
 * under text keys that spell out their inputs, so a new input that alters a picture must also join
 * its key, or an old picture is handed out.
 */
#include "kit/cards/card_art.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "base/rng.h"
#include "base/settings.h"
#include "base/user_dir.h"
#include "engine/card.h"
#include "kit/look/colour.h"
#include "kit/look/table_skin.h"
#include "records/resource_text.h"

namespace velloran {

namespace {

using ImageCache = std::unordered_map<std::string, QImage>;

std::string hex_of(const QColor& c) { return color_key(c); }

// Having no shadow gets a word of its own, so keys with and without a shadow differ.
std::string shadow_key(const MaybeShadow& s) { return s ? s->key() : std::string("none"); }

int round_away(double x) { return int(std::lround(x)); }

// Gives six digits, or eight with the alpha last when the colour isn't opaque: red at alpha 128 is
// "ff000080". read_color accepts both lengths.
QString hex_text(const QColor& c) {
    QString s = c.name(QColor::HexRgb).mid(1);
    if (c.alpha() != 255) s += QString::asprintf("%02x", c.alpha());
    return s;
}

// Reads a colour stored as hex text; anything else keeps the fallback.
bool read_color(const ResourceValue& v, QColor& out) {
    // On every refusal out is left alone; from_record relies on this to keep its defaults.
    if (!v.is_text()) return false;
    std::string t = v.as_text();
    if (!t.empty() && t[0] == '#') t.erase(0, 1);
    // Short forms such as "fff" are refused; the "#" in front is optional.
    if (t.size() != 6 && t.size() != 8) return false;
    for (char ch : t)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    out = hex_qcolor(t);
    return true;
}

// The words serve as keys of court_colors and as part of the portrait file names, so changing one
// loses both. Their order must follow the suit numbers, which index the table directly.
const char* suit_word(int suit) {
    static const char* names[] = {"clubs", "diamonds", "hearts", "spades"};
    return Card::is_standard(suit) ? names[suit] : "";
}

const char* color_word(int suit) {
    static const char* names[] = {"red", "blue", "yellow", "green"};
    // The table starts at Card::RED and ends at Card::GREEN; a colour suit beyond GREEN gets an
    // empty word and does not index past it.
    return Card::is_color(suit) && suit <= Card::GREEN ? names[suit - Card::RED] : "";
}

// The player's remembered back and neon names; empty until first read.
std::optional<std::pair<std::string, std::string>>& player_choice() {
    static std::optional<std::pair<std::string, std::string>> choice;
    return choice;
}

ImageCache& cards_cache() {
    static ImageCache cache;
    return cache;
}

ImageCache& portrait_cache() {
    static ImageCache cache;
    return cache;
}

std::unordered_map<std::string, PixelBox>& box_cache() {
    static std::unordered_map<std::string, PixelBox> cache;
    return cache;
}

ColorF cf(const QColor& c) { return ColorF::of(c); }

// Sets every "#" of rows outright (no blending), skipping pixels outside.
void ink_rows(QImage& image, const RowArt& rows, QPoint at, const QColor& ink) {
    PixelKit::stamp(image, rows, at, ink);
}

enum class Shape { CLUBS, DIAMONDS, HEARTS, SPADES, CAT, NONE };

// Tests a point in units of the shape's radius, with the middle at (0, 0) and y growing downwards.
// The suits are circles joined with a triangle or a stem: the spade's triangle has its tip at y -1
// and widens down to its two circles.
bool inside(Shape shape, double x, double y) {
    auto near = [&](double cx, double cy, double r) { return std::hypot(x - cx, y - cy) < r; };
    switch (shape) {
        // The factor 1.25 makes the diamond narrower than it is high: it reaches 0.8 to each side
        // and 1 up and down.
        case Shape::DIAMONDS: return 1.25 * std::abs(x) + std::abs(y) <= 1;
        case Shape::HEARTS:
            return near(-0.45, -0.45, 0.5) || near(0.45, -0.45, 0.5) ||
                   (y >= -0.45 && std::abs(x) <= (1 - y) * 0.62);
        case Shape::SPADES:
            return near(-0.42, 0.2, 0.45) || near(0.42, 0.2, 0.45) || (y <= 0.2 && std::abs(x) <= (y + 1) * 0.72) ||
                   (y > 0.3 && y <= 1 && std::abs(x) <= (y - 0.3) * 0.55 + 0.08);
        case Shape::CLUBS:
            return near(0, -0.5, 0.4) || near(-0.5, 0.12, 0.4) || near(0.5, 0.12, 0.4) ||
                   (y > -0.1 && y <= 1 && std::abs(x) <= (y + 0.1) * 0.25 + 0.06);
        case Shape::CAT: {
            bool head = std::hypot(x, (y - 0.18) * 1.12) < 0.8;
            bool ears = false;
            for (double s : {-1.0, 1.0}) {
                // Mirroring x lets one ear formula serve both sides. The ear's tip is at y -0.85
                // and it widens downwards, to a half width of about 0.34 at y -0.3.
                double q = s * x;
                if (y > -0.85 && y < -0.3 && std::abs(q - 0.5) < (y + 0.85) * 0.62) ears = true;
            }
            bool eye = near(-0.3, 0.1, 0.15) || near(0.3, 0.1, 0.15);
            bool nose = std::abs(x) < 0.09 && y > 0.32 && y < 0.42;
            // The eyes and the nose are holes, so the paper shows through them.
            return (head || ears) && !eye && !nose;
        }
        case Shape::NONE: break;
    }
    return false;
}

void big_shape(QImage& image, Shape shape, QPoint middle, int radius, const QColor& ink) {
    // A radius of zero would divide by zero below.
    if (shape == Shape::NONE || radius <= 0) return;
    ColorF c = cf(ink);
    // The half added to x and y puts the middle on the corner between four pixels, so the shape is
    // symmetric: at radius 8 the columns -1 and 0 lie at -0.0625 and 0.0625.
    for (int y = -radius - 1; y <= radius + 1; ++y)
        for (int x = -radius - 1; x <= radius + 1; ++x)
            if (inside(shape, (x + 0.5) / radius, (y + 0.5) / radius))
                PixelKit::put(image, middle.x() + x, middle.y() + y, c);
}

// Loads a packaged picture once (a missing file is remembered as null).
QImage packaged(const std::string& path) {
    // Since a miss is remembered too, the disk is asked once per path, and a picture added while
    // the game runs isn't seen until the next start.
    static ImageCache loaded;
    auto it = loaded.find(path);
    if (it == loaded.end()) {
        QImage img;
        if (QFile::exists(QString::fromStdString(path))) img.load(QString::fromStdString(path));
        if (!img.isNull()) img = PixelKit::as_art(img);
        it = loaded.emplace(path, img).first;
    }
    return it->second;
}

}  // namespace

// ---------------------------------------------------------------- CardDesign

const std::vector<std::pair<std::string, QColor>>& CardDesign::BACKS() {
    // The names are what back_colors() compares with the player's stored choice. A renamed entry
    // no longer matches an old setting, and the design's own colour is used.
    static const std::vector<std::pair<std::string, QColor>> backs{
        {"blue", QColor(0x23, 0x46, 0xa8)},   {"red", QColor(0x8c, 0x1f, 0x2b)},  {"green", QColor(0x1d, 0x6b, 0x35)},
        {"yellow", QColor(0x8a, 0x6a, 0x12)}, {"cyan", QColor(0x13, 0x6b, 0x78)}, {"pink", QColor(0x8a, 0x1f, 0x63)},
        {"purple", QColor(0x4a, 0x25, 0x85)},
    };
    return backs;
}

const std::vector<std::pair<std::string, QColor>>& CardDesign::NEONS() {
    static const std::vector<std::pair<std::string, QColor>> neons{
        {"pink", QColor(0xff, 0x4f, 0xb8)},   {"yellow", QColor(0xff, 0xd2, 0x3f)}, {"cyan", QColor(0x3e, 0xe8, 0xff)},
        {"green", QColor(0x4a, 0xde, 0x5c)},  {"purple", QColor(0xb4, 0x5c, 0xff)}, {"blue", QColor(0x4f, 0x8b, 0xff)},
        {"red", QColor(0xff, 0x4d, 0x5e)},
    };
    return neons;
}

const std::array<QColor, 5>& CardDesign::SUIT_REDS() {
    // court_art() swaps only pixels that equal one of these shades exactly, so portraits must be
    // drawn with these values to be recoloured.
    static const std::array<QColor, 5> reds{QColor(71, 9, 8), QColor(102, 12, 11), QColor(133, 16, 15),
                                            QColor(163, 20, 18), QColor(194, 23, 21)};
    return reds;
}

CardDesign CardDesign::from_record(const ResourceValue& rec, std::vector<std::string>* problems) {
    // Starts from the defaults, and each readable field replaces one. A bad field is reported and
    // the rest are still read, so a usable design always comes back; problems may be null when
    // nobody wants the reports.
    CardDesign d;
    auto problem = [&](const std::string& p) {
        if (problems) problems->push_back(p);
    };
    if (!rec.is_record()) {
        problem("card_design is not a record");
        return d;
    }
    auto text = [&](const char* key, std::string& out) {
        const ResourceValue* v = rec.find(key);
        if (!v) return;
        if (v->is_text())
            out = v->as_text();
        else
            problem(std::string(key) + " is not a text");
    };
    auto color = [&](const char* key, QColor& out) {
        const ResourceValue* v = rec.find(key);
        if (v && !read_color(*v, out)) problem(std::string(key) + " is not a colour");
    };
    auto whole = [&](const char* key, int& out, int lo, int hi) {
        const ResourceValue* v = rec.find(key);
        if (!v) return;
        if (!v->is_whole()) {
            problem(std::string(key) + " is not a whole number");
            return;
        }
        int64_t n = v->as_whole();
        // A whole number outside the range is reported and still used, moved to the nearest bound:
        // a pixel_size of 9 becomes 6. Another kind of value leaves the default. The limits are
        // applied in 64 bits, before the narrowing to int.
        if (n < lo || n > hi) problem(std::string(key) + " is out of range");
        out = int(std::clamp<int64_t>(n, lo, hi));
    };
    text("design_name", d.design_name);
    whole("pixel_size", d.pixel_size, 1, 6);
    text("back", d.back);
    color("back_color", d.back_color);
    text("emblem", d.emblem);
    color("back_neon", d.back_neon);
    color("emblem_color", d.emblem_color);
    color("emblem_second_color", d.emblem_second_color);
    text("courts", d.courts);
    if (const ResourceValue* v = rec.find("court_colors")) {
        if (!v->is_record()) {
            problem("court_colors is not a record");
        } else {
            // keys() and items() run side by side, so one index serves both. A bad entry is
            // skipped without losing its neighbours.
            for (size_t i = 0; i < v->keys().size(); ++i) {
                QColor c;
                if (read_color(v->items()[i], c))
                    d.court_colors[v->keys()[i]] = c;
                else
                    problem("court_colors/" + v->keys()[i] + " is not a colour");
            }
        }
    }
    text("suitless_symbol", d.suitless_symbol);
    whole("color_mark", d.color_mark, NONE, WORD);
    color("suitless_face", d.suitless_face);
    if (const ResourceValue* v = rec.find("labels")) {
        if (!v->is_record()) {
            problem("labels is not a record");
        } else {
            for (size_t i = 0; i < v->keys().size(); ++i) {
                if (v->items()[i].is_text())
                    d.labels[v->keys()[i]] = v->items()[i].as_text();
                else
                    problem("labels/" + v->keys()[i] + " is not a text");
            }
        }
    }
    return d;
}

// Writes the same keys from_record() reads. A field added to one must be added to the other, or it
// is lost when a design is saved and read again.
ResourceValue CardDesign::to_record() const {
    ResourceValue r = ResourceValue::record(KIND);
    auto hex = [](const QColor& c) { return ResourceValue(hex_text(c).toStdString()); };
    r.set("design_name", design_name);
    r.set("pixel_size", pixel_size);
    r.set("back", back);
    r.set("back_color", hex(back_color));
    r.set("emblem", emblem);
    r.set("back_neon", hex(back_neon));
    r.set("emblem_color", hex(emblem_color));
    r.set("emblem_second_color", hex(emblem_second_color));
    r.set("courts", courts);
    ResourceValue cc = ResourceValue::record();
    for (const auto& [k, c] : court_colors) cc.set(k, hex(c));
    r.set("court_colors", cc);
    r.set("suitless_symbol", suitless_symbol);
    r.set("color_mark", color_mark);
    r.set("suitless_face", hex(suitless_face));
    ResourceValue lb = ResourceValue::record();
    for (const auto& [k, v] : labels) lb.set(k, v);
    r.set("labels", lb);
    return r;
}

std::shared_ptr<const CardDesign> CardDesign::of(const TableSkin& look) {
    // Null tells the caller that the look carries no card design.
    if (!look.card_design.is_record()) return nullptr;
    // Keyed by the stored text, so looks copied or made in code share a design too.
    static std::unordered_map<std::string, std::shared_ptr<const CardDesign>> designs;
    std::string key = ResourceText::write_value(look.card_design);
    auto it = designs.find(key);
    if (it == designs.end())
        it = designs.emplace(key, std::make_shared<const CardDesign>(from_record(look.card_design))).first;
    // The map keeps its own share of each design, so a design outlives the look it came from.
    return it->second;
}

std::string CardDesign::label(const std::string& word) const {
    auto it = labels.find(word);
    return it == labels.end() ? word : it->second;
}

// Gives the shortest start of a colour's label that no other colour's label begins with. Were
// green's neighbour red labelled "grey", green would need four letters, "GREE", since "gre" fits
// both.
std::string CardDesign::color_initial(int color_suit) const {
    if (!Card::is_color(color_suit) || color_suit > Card::GREEN) return "";
    QString word = QString::fromStdString(label(color_word(color_suit)));
    QString lower = word.toLower();
    std::vector<QString> others;
    // The other labels are compared in lower case, so two that differ only in capitals count as
    // the same.
    for (int s : Card::COLORS)
        if (s != color_suit) others.push_back(QString::fromStdString(label(color_word(s))).toLower());
    for (int n = 1; n <= lower.size(); ++n) {
        QString prefix = lower.left(n);
        bool unique = std::none_of(others.begin(), others.end(), [&](const QString& o) { return o.startsWith(prefix); });
        if (unique) return word.left(n).toUpper().toStdString();
    }
    // Reached when the whole label is equal to another one or is the start of it; then no prefix
    // can tell them apart and the full word is used.
    return word.toUpper().toStdString();
}

std::pair<QColor, QColor> CardDesign::back_colors() const {
    auto& choice = player_choice();
    // The settings are read on the first call and remembered, because backs are asked for often
    // and the names rarely change. The names are remembered, not the colours, since the fallback
    // differs by design.
    if (!choice) {
        std::string b = VelloranSettings::get_setting(VelloranSettings::CARD_BACK, DEFAULT_BACK).as_text(DEFAULT_BACK);
        std::string n = VelloranSettings::get_setting(VelloranSettings::CARD_NEON, DEFAULT_NEON).as_text(DEFAULT_NEON);
        choice = std::make_pair(b, n);
    }
    // The design's own colours stand unless the remembered name is found in the tables.
    QColor back_c = back_color, neon_c = back_neon;
    for (const auto& [name, c] : BACKS())
        if (name == choice->first) back_c = c;
    for (const auto& [name, c] : NEONS())
        if (name == choice->second) neon_c = c;
    return {back_c, neon_c};
}

// Must be called after the back or neon setting changes; until then back_colors() keeps answering
// with the old names.
void CardDesign::player_colors_changed() { player_choice().reset(); }

QColor CardDesign::court_color(const Card& card) const {
    auto it = court_colors.find(suit_word(card.suit));
    return it == court_colors.end() ? reference_red() : it->second;
}

QImage CardDesign::court_art(const Card& card) const {
    // Only jack, queen and king (11 to 13) of the four standard suits have portraits; the ace is
    // 14. Everything else gets a null picture.
    if (courts.empty() || card.rank < 11 || card.rank > 13 || !Card::is_standard(card.suit)) return {};
    std::string path = data_path(std::string(COURTS_FOLDER) + courts + "/" + Card::face_name(card.rank) + "_" +
                                 suit_word(card.suit) + ".png");
    QColor color = court_color(card);
    std::string key = path + " " + std::to_string(pixel_size) + " " + hex_of(color);
    auto& cache = portrait_cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // When the file is missing the null picture is cached below like any other, and the caller
    // receives it.
    QImage art = packaged(path);
    if (!art.isNull()) {
        // packaged() keeps its picture for other colours and sizes, so the repainting works on a
        // separate copy.
        art = art.copy();
        QColor ref = reference_red();
        // The portraits are drawn in the reference red, so that colour needs no repainting. Alpha
        // plays no part in this comparison.
        if (color.rgb() != ref.rgb()) {
            ColorF target = cf(color);
            for (int y = 0; y < art.height(); ++y) {
                uchar* p = art.scanLine(y);
                for (int x = 0; x < art.width(); ++x, p += 4) {
                    // Pixels that aren't fully opaque keep their colour. The bytes are read as
                    // red, green, blue, alpha, so this depends on the format as_art() gives.
                    if (p[3] != 255) continue;
                    for (const QColor& red : SUIT_REDS()) {
                        if (p[0] != red.red() || p[1] != red.green() || p[2] != red.blue()) continue;
                        // Each shade keeps its brightness relative to the reference: with a
                        // reference red of 194, the shade 133 scales the new colour by about 0.69.
                        // The cap at 1 matters for a shade brighter than the reference.
                        double shade = double(red.red()) / ref.red();
                        ColorF c{std::min(target.r * shade, 1.0), std::min(target.g * shade, 1.0),
                                 std::min(target.b * shade, 1.0), 1.0};
                        PixelKit::put(art, x, y, c);
                        break;
                    }
                }
            }
        }
        art = PixelKit::_scaled(art, pixel_size);
    }
    return cache.emplace(key, art).first->second;
}

CourtMaterial CardDesign::court_material(const Card&) const { return CourtMaterial{}; }

// Divides the 88 by 124 card into art pixels and drops the remainder: a px of 2 gives 44 x 62, and
// 3 gives 29 x 41, which covers 87 x 123 once enlarged.
QSize CardDesign::art_size(int px) {
    px = std::max(px, 1);
    return {88 / px, 124 / px};
}

// The back, neon, trim and edge colours are left out because they come from the caller; back() and
// back_style() add them to their keys themselves.
std::string CardDesign::back_key() const {
    return back + " " + emblem + " " + hex_of(emblem_color) + " " + hex_of(emblem_second_color) + " " +
           std::to_string(pixel_size);
}

QImage CourtMaterial::applied(const QImage& portrait) const {
    // A plain material changes nothing, so the same picture goes back without a cache entry.
    if (portrait.isNull() || is_plain()) return portrait;
    char buf[96];
    std::snprintf(buf, sizeof buf, " %.4f %.0f ", grey, ghost);
    // The picture's cacheKey stands for its pixels. The word in front keeps these entries apart
    // from those of court_art(), which live in the same map under their paths.
    std::string key = "court " + std::to_string(portrait.cacheKey()) + buf + color_key(ghost_ink);
    auto& cache = portrait_cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    QImage art = PixelKit::as_art(portrait).copy();
    ColorF ink = cf(ghost_ink);
    double g = std::clamp(grey, 0.0, 1.0);
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            ColorF c = PixelKit::get(art, x, y);
            if (c.a <= 0) continue;
            // The weights are the usual ones for perceived brightness, with green counting most.
            double lum = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
            if (ghost > 0) {
                // Dark lines stay strong and light fills fade, so the figure reads as a drawing.
                c = {ink.r, ink.g, ink.b, c.a * (0.25 + 0.75 * (1 - lum))};
            } else {
                // Greyed toward a dimmed luminance, as an unplayable card's paper is.
                double l = lum * 0.85;
                // At a grey of 1 white ends at 0.85, at 0.5 it ends at 0.925, and at 0 nothing
                // changes.
                c = {c.r + (l - c.r) * g, c.g + (l - c.g) * g, c.b + (l - c.b) * g, c.a};
            }
            PixelKit::put(art, x, y, c);
        }
    // Scale 1, because a portrait from court_art() has already been enlarged to its design's pixel
    // size.
    QImage tex = PixelKit::_scaled(art, 1);
    return cache.emplace(key, tex).first->second;
}

// ---------------------------------------------------------------- PixelCards

const std::array<RowArt, 4>& PixelCards::SMALL_SUITS() {
    // In suit number order, as face_art() indexes by the suit. These are the 5 x 5 corner marks;
    // PIP_SUITS holds the 7 x 7 ones in the same order.
    static const std::array<RowArt, 4> art{{
        {".###.", ".###.", "#####", "#####", "..#.."},
        {"..#..", ".###.", "#####", ".###.", "..#.."},
        {".#.#.", "#####", "#####", ".###.", "..#.."},
        {"..#..", ".###.", "#####", "#####", ".#.#."},
    }};
    return art;
}

const std::array<RowArt, 4>& PixelCards::PIP_SUITS() {
    static const std::array<RowArt, 4> art{{
        {"..###..", "..###..", "#######", "#######", "##.#.##", "...#...", "..###.."},
        {"...#...", "..###..", ".#####.", "#######", ".#####.", "..###..", "...#..."},
        {".##.##.", "#######", "#######", "#######", ".#####.", "..###..", "...#..."},
        {"...#...", "..###..", ".#####.", "#######", "#######", ".#.#.#.", "..###.."},
    }};
    return art;
}

const std::map<std::string, PixelCards::SymbolArt>& PixelCards::SYMBOLS() {
    // A new symbol also needs a shape in big_symbol(), or its card of rank 1 has nothing in the
    // middle.
    static const std::map<std::string, SymbolArt> symbols{
        {"cat",
         {{"#...#", "##.##", "#####", "#.#.#", ".###."},
          {"#.....#", "##...##", "#######", "#.###.#", "###.###", ".#####.", "..###.."}}},
    };
    return symbols;
}

const RowArt& PixelCards::CUP() {
    // "c" is the cup and "s" its steam. back_art() centres the drawing with its size of 15 x 13
    // written out, so a redrawn cup of another size needs those numbers changed too.
    static const RowArt cup{
        "...s..s..s.....", "..s..s..s......", "...s..s..s.....", "...............", "ccccccccccc....",
        "c.........ccc..", "c.........c..c.", "c.........c..c.", ".c.......cccc..", "..c.....c......",
        "...ccccc.......", "ccccccccccccc..", ".ccccccccccc...",
    };
    return cup;
}

const std::vector<std::pair<int, double>>& PixelCards::LAYOUTS(int rank) {
    // Each pair is a column, 0 to 2, and a share of the height between the first and the last pip.
    // The two empty rows let the rank be the index.
    static const std::vector<std::vector<std::pair<int, double>>> layouts{
        {},
        {},
        {{1, 0}, {1, 1}},
        {{1, 0}, {1, 0.5}, {1, 1}},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {1, 0.5}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {1, 0.75}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {0, 0.333}, {2, 0.333}, {1, 0.5}, {0, 0.667}, {2, 0.667}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {1, 0.167}, {0, 0.333}, {2, 0.333}, {0, 0.667}, {2, 0.667}, {1, 0.833}, {0, 1}, {2, 1}},
    };
    static const std::vector<std::pair<int, double>> none;
    // Ranks without pips, such as aces and courts, get the empty list.
    return rank >= 2 && rank <= 10 ? layouts[size_t(rank)] : none;
}

PixelBox PixelCards::paper(const QColor& face_q, const QColor& edge_q, const QColor& glow_q, int glow_size, int px,
                           const MaybeShadow& shadow) {
    px = std::max(px, 1);
    // A fully transparent glow counts as none. With a glow, the edge line takes the glow's colour
    // in place of the given edge.
    int reach = glow_q.alpha() > 0 ? PixelKit::glow_reach(glow_size) : 0;
    int corner = 4 + PixelKit::shadow_room(shadow);
    std::string key = "paper " + hex_of(face_q) + " " + hex_of(edge_q) + " " + hex_of(glow_q) + " " +
                      std::to_string(reach) + " " + std::to_string(px) + " " + shadow_key(shadow);
    auto& cache = box_cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        ColorF face = cf(face_q), edge = reach > 0 ? cf(glow_q) : cf(edge_q);
        // Two corners and a single pixel between them: a corner of 4 gives a side of 9. The middle
        // pixel is what stretches, so the corners keep their shape at any card size.
        int side = 2 * corner + 1;
        QImage art = PixelKit::blank(side, side);
        QRect whole(0, 0, side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                int d = PixelKit::_depth_inside({x, y}, whole, 2);
                if (d < 0) continue;
                // Depth 0 is the edge line and anything deeper is the face. The last face row
                // above the bottom edge, row 7 of 9, is darkened to give the paper some thickness.
                if (d == 0)
                    PixelKit::put(art, x, y, edge);
                else
                    PixelKit::put(art, x, y, y == side - 2 ? darkened(face, 0.12) : face);
            }
        Texture tex = PixelKit::_finished(art, px, glow_q, reach, shadow);
        // Corner, px, reach and shadow must be the values the picture was finished with, or the
        // cuts fall in the wrong places.
        PixelBox box = PixelKit::_sliced_with_room(tex, corner, px, reach, shadow);
        box.set_content_margins(0, 0, 0, 0);
        it = cache.emplace(key, box).first;
    }
    return it->second;
}

QImage PixelCards::face_art(const Card& card, const QColor& ink, QSize art, bool portrait, const std::string& symbol) {
    int w = art.width(), h = art.height();
    QImage img = PixelKit::blank(w, h);
    // Speckles depend on the size alone, so every card of a size shares them.
    Rng rolls(11);
    const ColorF speck{0.3, 0.2, 0.1, 0.07};
    for (int y = 2; y <= h - 3; ++y)
        for (int x = 2; x <= w - 3; ++x)
            if (rolls.randf() < SPECKLE_SHARE) PixelKit::put(img, x, y, speck);

    auto pips = [&](const RowArt& pip) {
        // The pips are 7 wide, so 3 is taken off to centre them on their column. A share of 0 puts
        // a pip's top row at TOP and a share of 1 at BOTTOM.
        for (const auto& [c, f] : LAYOUTS(card.rank))
            ink_rows(img, pip, {COLUMNS[size_t(c)] - 3, TOP + round_away((BOTTOM - TOP) * f)}, ink);
    };
    // Cards with no suit and cards of a colour suit both show the design's symbol in place of a
    // suit.
    bool numbered = card.suit < 0 || Card::is_color(card.suit);
    if (numbered) {
        auto sym = SYMBOLS().find(symbol);
        // With an unknown or empty symbol the card shows just its speckles.
        if (sym == SYMBOLS().end()) return img;
        ink_rows(img, sym->second.small, {3, 11}, ink);
        // The mark is 5 wide, so starting at w - 8 leaves 3 columns free on the right, as many as
        // on the left.
        ink_rows(img, sym->second.small, {w - 8, h - 17}, ink);
        if (card.rank >= 2 && card.rank <= 10)
            pips(sym->second.pip);
        else if (card.rank == 1)
            big_symbol(img, symbol, {w / 2, h / 2}, 9, ink);
        return img;
    }
    if (!Card::is_standard(card.suit)) return img;
    const RowArt& small = SMALL_SUITS()[size_t(card.suit)];
    ink_rows(img, small, {3, 11}, ink);
    ink_rows(img, small, {w - 8, h - 17}, ink);
    if (card.rank >= 2 && card.rank <= 10) {
        pips(PIP_SUITS()[size_t(card.suit)]);
    } else if (card.rank == 14) {
        big_suit(img, card.suit, {w / 2, h / 2}, 8, ink);
    } else {
        // All remaining ranks are treated as courts: a faint fill inside a stronger frame line.
        ColorF line = at_alpha(cf(ink), 0.6), fill = at_alpha(cf(ink), 0.06);
        QRect f = COURT_FRAME;
        // The bounds are included because QRect's right() and bottom() name the last column and
        // row, not the ones after.
        for (int y = f.top(); y <= f.bottom(); ++y)
            for (int x = f.left(); x <= f.right(); ++x) {
                bool border = x == f.left() || x == f.right() || y == f.top() || y == f.bottom();
                PixelKit::put(img, x, y, border ? line : fill);
            }
        if (!portrait) {
            ink_rows(img, small, f.topLeft() + QPoint(2, 2), ink);
            // x + width is one past the last column, so going back 7 leaves 2 columns after the
            // 5-wide mark, matching the 2 before the first one.
            ink_rows(img, small, QPoint(f.x() + f.width(), f.y() + f.height()) - QPoint(7, 7), ink);
        }
    }
    return img;
}

Texture PixelCards::print_face(const Card& card, const QColor& ink, QSize art, int px, bool portrait,
                               const std::string& symbol) {
    px = std::max(px, 1);
    // Unknown symbols all draw the same card, so they share one key instead of filling the map
    // with copies.
    bool known = SYMBOLS().count(symbol) > 0;
    std::string key = "face " + std::to_string(card.suit) + " " + std::to_string(card.rank) + " " + hex_of(ink) + " " +
                      PixelKit::size_text(art) + " " + std::to_string(px) + (portrait ? " portrait " : " bare ") +
                      (known ? symbol : std::string());
    auto& cache = cards_cache();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, PixelKit::_scaled(face_art(card, ink, art, portrait, symbol), px)).first;
    return it->second;
}

QImage PixelCards::back_art(const CardDesign& design, const QColor& back_q, const QColor& neon_q,
                            const QColor& trim_q, const QColor& edge_q, QSize art) {
    int w = art.width(), h = art.height();
    QImage img = PixelKit::blank(w, h);
    ColorF back = cf(back_q), neon = cf(neon_q), trim = cf(trim_q), edge = cf(edge_q);
    QRect whole(0, 0, w, h);
    bool lattice = design.back == "lattice";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int d = PixelKit::_depth_inside({x, y}, whole, 2);
            if (d < 0) continue;
            ColorF c = d == 0 ? edge : back;
            // Diagonals in both directions repeat every 6 pixels. Depth above 1 keeps one plain
            // row of back colour between the edge and the lattice.
            if (lattice && d > 1 && ((x + y) % 6 == 0 || (x - y) % 6 == 0)) c = mixed(back, trim, 0.45);
            PixelKit::put(img, x, y, c);
        }
    QRect frame = whole.adjusted(4, 4, -4, -4);
    ColorF ring = lightened(neon, 0.25);
    // A second pass, since the glow on both sides of the ring is mixed into whatever the first
    // pass put there.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int d = PixelKit::_depth_inside({x, y}, frame, 2);
            if (d == 0)
                PixelKit::put(img, x, y, ring);
            else if (d == 1 || d == -1)
                PixelKit::put(img, x, y, mixed(PixelKit::get(img, x, y), neon, 0.4));
        }
    if (design.emblem == "cup") {
        ColorF dark = darkened(back, 0.6);
        double mx = w / 2.0, my = h / 2.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The dark oval reaches 11 pixels to each side of the middle and 10 up and down,
                // so the cup stands out from the lattice.
                double ex = (x + 0.5 - mx) / 11.0, ey = (y + 0.5 - my) / 10.0;
                if (ex * ex + ey * ey < 1) PixelKit::put(img, x, y, dark);
            }
        const RowArt& cup = CUP();
        // On 44 x 62 art the cup starts at (15, 24).
        QPoint at((w - 15) / 2 + 1, (h - 13) / 2);
        auto letter = [&](int cx, int cy) -> char {
            // Places outside the drawing count as empty, so the glow can reach one pixel beyond
            // its borders.
            if (cy < 0 || cy >= int(cup.size()) || cx < 0 || cx >= int(cup[size_t(cy)].size())) return '.';
            char ch = cup[size_t(cy)][size_t(cx)];
            return ch == 'c' || ch == 's' ? ch : '.';
        };
        ColorF cup_c = cf(design.emblem_color), steam_c = cf(design.emblem_second_color);
        auto colour_of = [&](char ch) { return ch == 'c' ? cup_c : steam_c; };
        auto in_image = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
        // Each neighbour keeps the glow of the last lettered pixel (in row order) that lit it.
        std::map<std::pair<int, int>, ColorF> lit;
        // Lists each lit place once, however many cup pixels touch it. The colour is then mixed in
        // a single time, and places between two strokes don't grow brighter than the rest.
        std::vector<std::pair<int, int>> lit_order;
        for (int cy = 0; cy < int(cup.size()); ++cy)
            for (int cx = 0; cx < int(cup[size_t(cy)].size()); ++cx) {
                char ch = letter(cx, cy);
                if (ch == '.') continue;
                const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
                for (int k = 0; k < 4; ++k) {
                    int nx = cx + dx[k], ny = cy + dy[k];
                    int ix = at.x() + nx, iy = at.y() + ny;
                    if (!in_image(ix, iy) || letter(nx, ny) != '.') continue;
                    auto spot = std::make_pair(ix, iy);
                    if (!lit.count(spot)) lit_order.push_back(spot);
                    lit[spot] = colour_of(ch);
                }
            }
        // Runs after all lit places are known, because a later pixel may still replace a place's
        // glow colour.
        for (const auto& spot : lit_order)
            PixelKit::put(img, spot.first, spot.second,
                          mixed(PixelKit::get(img, spot.first, spot.second), lit[spot], 0.3));
        for (int cy = 0; cy < int(cup.size()); ++cy)
            for (int cx = 0; cx < int(cup[size_t(cy)].size()); ++cx) {
                char ch = letter(cx, cy);
                if (ch != '.') PixelKit::put(img, at.x() + cx, at.y() + cy, lightened(colour_of(ch), 0.2));
            }
    }
    return img;
}

Texture PixelCards::back(const CardDesign& design, const QColor& back_c, const QColor& neon, const QColor& trim,
                         const QColor& edge, QSize art) {
    // The leading word separates these entries from those of print_face(), which share the map.
    std::string key = "back " + design.back_key() + " " + hex_of(back_c) + " " + hex_of(neon) + " " + hex_of(trim) +
                      " " + hex_of(edge) + " " + PixelKit::size_text(art);
    auto& cache = cards_cache();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, PixelKit::_scaled(back_art(design, back_c, neon, trim, edge, art), design.pixel_size))
                 .first;
    return it->second;
}

PixelBox PixelCards::back_style(const CardDesign& design, const QColor& back_c, const QColor& neon,
                                const QColor& trim, const QColor& edge, QSize art, const MaybeShadow& shadow) {
    std::string key = "back_style " + design.back_key() + " " + hex_of(back_c) + " " + hex_of(neon) + " " +
                      hex_of(trim) + " " + hex_of(edge) + " " + PixelKit::size_text(art) + " " + shadow_key(shadow);
    auto& cache = box_cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        int px = std::max(design.pixel_size, 1);
        // The shadow is added to the small art before enlarging, so its pixels are as large as the
        // card's.
        QImage shaded = PixelKit::with_shadow(back_art(design, back_c, neon, trim, edge, art), shadow, 2);
        PixelBox box(PixelKit::_scaled(shaded, px), 0, 0, 0, 0);
        auto pads = PixelKit::shadow_pads(shadow);
        // The shadow's room is counted in art pixels, hence the factor: 2 pixels at a px of 3 are
        // 6. The box grows outwards by it, so the card itself keeps its size.
        box.set_expand_margins(pads[0] * px, pads[1] * px, pads[2] * px, pads[3] * px);
        box.set_content_margins(0, 0, 0, 0);
        it = cache.emplace(key, box).first;
    }
    return it->second;
}

void PixelCards::big_suit(QImage& image, int suit, QPoint middle, int radius, const QColor& ink) {
    Shape shape = suit == Card::CLUBS      ? Shape::CLUBS
                  : suit == Card::DIAMONDS ? Shape::DIAMONDS
                  : suit == Card::HEARTS   ? Shape::HEARTS
                  : suit == Card::SPADES   ? Shape::SPADES
                                           : Shape::NONE;
    // An unknown suit has become Shape::NONE here, for which nothing is drawn.
    big_shape(image, shape, middle, radius, ink);
}

void PixelCards::big_symbol(QImage& image, const std::string& symbol, QPoint middle, int radius, const QColor& ink) {
    // Any other name leaves the picture as it is.
    if (symbol == "cat") big_shape(image, Shape::CAT, middle, radius, ink);
}

}  // namespace velloran
