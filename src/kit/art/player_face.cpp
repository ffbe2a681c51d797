/*
 * Describes a player's face as a set of named options, chooses one for a name, paints it and wraps
 * it in a control. face_of() takes the saved face, a cast member's or one derived from the name's
 * hash; texture() paints it through _drawn() and keeps it under FaceParts::key(); view() shows
 * that picture, or a FaceToken with a letter when the skin has no faces. The tables in PARTS() and
 * CAST() are the common ground: saved options are checked against them in from_saved(), and the
 * painting relies on that check. make_mine() saves a new face and swaps the picture in controls
 * that view() has put in a group.
 */
#include "kit/art/player_face.h"

#include <QPixmap>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/settings.h"
#include <QPainter>
#include "kit/pixel/pixel_kit.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"

namespace velloran {

// --- FaceParts -------------------------------------------------------------------

namespace {

using PartField = std::string FaceParts::*;
// Entry i belongs to PlayerFace::KINDS[i], which is how the functions below pair a kind's name
// with its field. A change of order in one list must be made in the other too, or saved options
// land in the wrong field.
constexpr std::array<PartField, 7> FIELDS{&FaceParts::skin,  &FaceParts::hair,    &FaceParts::hair_color,
                                          &FaceParts::shirt, &FaceParts::top,     &FaceParts::on_head,
                                          &FaceParts::on_face};

int kind_index(std::string_view kind) {
    for (size_t i = 0; i < PlayerFace::KINDS.size(); ++i)
        if (kind == PlayerFace::KINDS[i]) return int(i);
    return -1;
}

// part() returns a reference, so its answer for an unknown kind must outlive the call.
const std::string& no_text() {
    static const std::string empty;
    return empty;
}

}  // namespace

// The options are left as FaceParts starts them, since key(), to_saved() and _drawn() test the
// flag before they look at any option.
FaceParts FaceParts::the_computer() {
    FaceParts f;
    f.computer = true;
    return f;
}

const std::string& FaceParts::part(std::string_view kind) const {
    int i = kind_index(kind);
    return i < 0 ? no_text() : this->*FIELDS[i];
}

// An unknown kind is ignored without a word.
void FaceParts::set_part(std::string_view kind, std::string option) {
    int i = kind_index(kind);
    if (i >= 0) this->*FIELDS[i] = std::move(option);
}

// Options joined in FIELDS order, such as "warm/short/brown/cyan/plain/cap/none". It names the
// picture in the cache, so a new field that changes the drawing has to be part of it.
std::string FaceParts::key() const {
    if (computer) return "computer";
    std::string k;
    for (size_t i = 0; i < FIELDS.size(); ++i) {
        if (i) k += '/';
        k += this->*FIELDS[i];
    }
    return k;
}

// The computer's record holds the flag alone. from_saved() doesn't read that flag, so such a
// record comes back as the default face.
ConfigRecord FaceParts::to_saved() const {
    ConfigRecord r;
    if (computer) {
        r.set("computer", true);
        return r;
    }
    for (size_t i = 0; i < FIELDS.size(); ++i) r.set(PlayerFace::KINDS[i], this->*FIELDS[i]);
    return r;
}

std::map<std::string, std::string> FaceParts::to_texts() const {
    std::map<std::string, std::string> m;
    // An empty map stands for the computer; from_saved() would read it as the default face.
    if (computer) return m;
    for (size_t i = 0; i < FIELDS.size(); ++i) m[PlayerFace::KINDS[i]] = this->*FIELDS[i];
    return m;
}

// --- Tables --------------------------------------------------------------------------

const std::vector<PlayerFace::Kind>& PlayerFace::PARTS() {
    auto c = [](int r, int g, int b) { return QColor(r, g, b); };
    // For kinds that choose a shape, not a colour: their options carry invalid QColors, which must
    // not be painted with.
    auto plain = [](std::initializer_list<const char*> names) {
        std::vector<Option> v;
        for (const char* n : names) v.push_back({n, QColor(), QColor()});
        return v;
    };
    // Order matters here. picked() chooses options by position, so adding, removing or moving one
    // changes the faces of names outside the cast. The names matter too, as they are what gets
    // saved and what _drawn() compares with. Colour options give the darker tone first, then the
    // lighter.
    static const std::vector<Kind> parts = {
        {"skin", "Skin", true,
         {{"light", c(226, 164, 124), c(250, 206, 170)},
          {"warm", c(214, 138, 84), c(240, 176, 114)},
          {"tan", c(162, 100, 58), c(198, 134, 82)},
          {"deep", c(98, 58, 34), c(130, 80, 48)}}},
        {"hair", "Hair", false, plain({"none", "short", "long", "bun", "curly"})},
        {"hair_color", "Hair color", true,
         {{"black", c(40, 32, 40), c(70, 58, 72)},
          {"brown", c(64, 36, 18), c(104, 60, 26)},
          {"ginger", c(170, 78, 30), c(214, 116, 48)},
          {"blond", c(200, 150, 50), c(240, 200, 100)},
          {"grey", c(140, 140, 150), c(196, 196, 206)}}},
        {"shirt", "Shirt", true,
         {{"cyan", c(40, 130, 170), c(90, 190, 230)},
          {"purple", c(90, 44, 130), c(140, 80, 190)},
          {"green", c(36, 100, 56), c(70, 150, 84)},
          {"teal", c(20, 110, 110), c(50, 170, 160)},
          {"orange", c(190, 86, 30), c(240, 140, 50)},
          {"plum", c(110, 30, 70), c(170, 60, 110)}}},
        {"top", "Top", false, plain({"plain", "apron"})},
        {"on_head", "On your head", false, plain({"none", "cap", "beanie", "headphones"})},
        {"on_face", "On your face", false, plain({"none", "glasses", "beard", "earrings"})},
    };
    return parts;
}

// Points into the static table, so the pointer stays good for the whole run.
const PlayerFace::Kind* PlayerFace::kind(std::string_view name) {
    for (const Kind& k : PARTS())
        if (k.name == name) return &k;
    return nullptr;
}

// Null for an unknown kind as well as for an unknown option, which lets from_saved() check both in
// one call.
const PlayerFace::Option* PlayerFace::option(std::string_view kind_name, std::string_view name) {
    const Kind* k = kind(kind_name);
    if (!k) return nullptr;
    for (const Option& o : k->options)
        if (o.name == name) return &o;
    return nullptr;
}

const std::vector<std::pair<std::string, FaceParts>>& PlayerFace::CAST() {
    auto person = [](const char* skin, const char* hair, const char* hair_color, const char* shirt, const char* top,
                     const char* on_head, const char* on_face) {
        return FaceParts{false, skin, hair, hair_color, shirt, top, on_head, on_face};
    };
    // The first entry doubles as default_face(), so its options have to exist in PARTS():
    // from_saved() falls back on them without checking.
    static const std::vector<std::pair<std::string, FaceParts>> cast = {
        {"You", person("warm", "short", "brown", "cyan", "plain", "cap", "none")},
        {"Ada", person("light", "long", "black", "purple", "plain", "none", "glasses")},
        {"Basil", person("tan", "short", "brown", "green", "apron", "none", "beard")},
        {"Cleo", person("deep", "bun", "black", "teal", "plain", "none", "earrings")},
        {"Dex", person("light", "short", "ginger", "orange", "plain", "beanie", "none")},
        {"Eno", person("deep", "curly", "black", "plum", "plain", "headphones", "none")},
        {"Computer", FaceParts::the_computer()},
    };
    return cast;
}

const FaceParts& PlayerFace::default_face() { return CAST().front().second; }

// --- Choosing faces ----------------------------------------------------------------

uint32_t PlayerFace::name_hash(std::string_view name) {
    // djb2 over the UTF-8 bytes, kept unsigned: the pick below can never
    // turn negative, whatever the name.
    uint32_t h = 5381;
    // For "A" this is 5381 * 33 + 65 = 177638. Longer names overflow and wrap round, which is well
    // defined for an unsigned type.
    for (unsigned char c : name) h = h * 33u + c;
    return h;
}

// Uses the hash like a number with mixed digits: the remainder picks an option, the quotient goes
// on to the next kind. 177638 % 4 = 2 gives "tan" skin, then 177638 / 4 + 7 = 44416 and 44416 % 5
// = 1 gives "short" hair. The + 7 keeps a small hash from running down to 0 and picking the first
// option from there on.
FaceParts PlayerFace::picked(uint32_t hash) {
    FaceParts face;
    uint64_t pick = hash;
    for (const Kind& k : PARTS()) {
        uint64_t n = k.options.size();
        face.set_part(k.name, k.options[pick % n].name);
        pick = pick / n + 7;
    }
    return face;
}

FaceParts PlayerFace::face_of(const std::string& name) {
    // Asked before the cast, so a saved face wins over a cast entry of the same name. Names must
    // match exactly, case included.
    if (name == YOU) return mine();
    for (const auto& [who, face] : CAST())
        if (who == name) return face;
    return picked(name_hash(name));
}

std::vector<std::string> PlayerFace::options(std::string_view kind_name) {
    std::vector<std::string> names;
    if (const Kind* k = kind(kind_name))
        for (const Option& o : k->options) names.push_back(o.name);
    return names;
}

// With nothing saved, the empty record yields the default face.
FaceParts PlayerFace::mine() {
    return from_saved(VelloranSettings::get_setting(VelloranSettings::PLAYER_FACE, ConfigRecord()));
}

// Each part is judged by itself: a missing, non-text or unknown option keeps the default for that
// part while the others still load. A saved hair of "mohawk" becomes "short" and the saved shirt
// stays. The result therefore names options that exist, which _drawn() depends on.
FaceParts PlayerFace::from_saved(const ConfigValue& saved) {
    FaceParts face = default_face();
    const ConfigRecord* record = saved.record();
    if (!record) return face;
    for (const char* k : KINDS) {
        const ConfigValue* v = record->find(k);
        if (v && v->is_text() && option(k, *v->text())) face.set_part(k, *v->text());
    }
    return face;
}

FaceParts PlayerFace::from_saved(const std::map<std::string, std::string>& saved) {
    FaceParts face = default_face();
    for (const char* k : KINDS)
        if (auto it = saved.find(k); it != saved.end() && option(k, it->second)) face.set_part(k, it->second);
    return face;
}

// Returns whether the setting was saved, but the pictures on screen change either way. With no
// tree given and none current, saving is all that happens.
bool PlayerFace::make_mine(const FaceParts& face, SceneTree* tree) {
    ConfigRecord seven;
    for (const char* k : KINDS) seven.set(k, face.part(k));
    bool saved = VelloranSettings::set_setting(VelloranSettings::PLAYER_FACE, seven);
    if (!tree) tree = SceneTree::current();
    if (tree) {
        // Read back through from_saved() so that the screen shows what mine() would make of the
        // saved record, with unknown options replaced.
        QPixmap pixmap = QPixmap::fromImage(texture(from_saved(ConfigValue(seven))));
        // Group members that aren't a PictureBox are passed over.
        for (Control* c : tree->group(MY_FACE_GROUP))
            if (auto* picture = dynamic_cast<PictureBox*>(c)) picture->set_pixmap(pixmap);
    }
    return saved;
}

// --- Pictures ------------------------------------------------------------------------

namespace {

// Shared by texture() and cached_count(), and created at first use.
TextureCache& face_cache() {
    static TextureCache cache;
    return cache;
}

ColorF of(const QColor& c) { return face_rgb(c.red(), c.green(), c.blue()); }

// The canvas a face is painted on, with the shapes the layers are made of.
struct Canvas {
    QImage art = PixelKit::blank(PlayerFace::SIZE, PlayerFace::SIZE);

    // Goes by the pixel's centre. For the head (centre 12 and 10.5, radii 5.5 and 6.5) row 10 has
    // its centre at 10.5, so it is filled from column 6 (6.5 - 12 = -5.5) to column 17.
    static bool in_ellipse(int x, int y, double cx, double cy, double rx, double ry) {
        double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    }
    void dot(int x, int y, const ColorF& c) { PixelKit::put(art, x, y, c); }
    ColorF at(int x, int y) const { return PixelKit::get(art, x, y); }
    // Compared as RGBA bytes, the precision a colour has once it is in the picture.
    bool is(int x, int y, const ColorF& c) const {
        return PixelKit::get(art, x, y).to_rgba8() == c.to_rgba8();
    }
    void rect(int x0, int y0, int w, int h, const ColorF& c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) dot(x, y, c);
    }
    // Every pixel inside the ellipse within rows y_from..y_to.
    void ellipse(double cx, double cy, double rx, double ry, const ColorF& c, int y_from = 0,
                 int y_to = PlayerFace::SIZE - 1) {
        for (int y = std::max(y_from, 0); y <= std::min(y_to, PlayerFace::SIZE - 1); ++y)
            for (int x = 0; x < PlayerFace::SIZE; ++x)
                if (in_ellipse(x, y, cx, cy, rx, ry)) dot(x, y, c);
    }
    // Tells shapes apart by colour alone, so it must run before anything else of the same colour
    // is painted in that area.
    void recolor(int x0, int y0, int w, int h, const ColorF& from, const ColorF& to) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (is(x, y, from)) dot(x, y, to);
    }
    // One pixel thick: found on the picture as it stands, then painted.
    void outline() {
        // Painting during the scan would make the new pixels count as solid, and the outline would
        // spread to the right and down.
        std::vector<QPoint> found;
        for (int y = 0; y < PlayerFace::SIZE; ++y)
            for (int x = 0; x < PlayerFace::SIZE; ++x) {
                // Just transparent pixels take the outline, so a shape that touches the picture's
                // edge has none on that side. Diagonal neighbours don't count, which leaves the
                // corners open.
                if (at(x, y).a > 0) continue;
                auto solid = [&](int nx, int ny) {
                    return nx >= 0 && ny >= 0 && nx < PlayerFace::SIZE && ny < PlayerFace::SIZE && at(nx, ny).a > 0;
                };
                if (solid(x + 1, y) || solid(x - 1, y) || solid(x, y + 1) || solid(x, y - 1)) found.push_back({x, y});
            }
        for (QPoint p : found) dot(p.x(), p.y(), PlayerFace::OUTLINE);
    }
};

}  // namespace

QImage PlayerFace::_drawn(const FaceParts& face, bool grin) {
    Canvas cv;
    // Handled before the round trip through to_saved() below, which would turn the computer into
    // the default face. It ignores grin.
    if (face.computer) {
        cv.rect(5, 19, 14, 3, GREY_DARK);
        cv.rect(10, 16, 4, 3, GREY_DARK);
        cv.rect(3, 3, 18, 14, GREY_LIGHT);
        cv.rect(5, 5, 14, 10, SCREEN);
        for (QPoint p : {QPoint(8, 8), QPoint(8, 9), QPoint(15, 8), QPoint(15, 9), QPoint(9, 12), QPoint(10, 13),
                         QPoint(11, 13), QPoint(12, 13), QPoint(13, 13), QPoint(14, 12)})
            cv.dot(p.x(), p.y(), SCREEN_GLOW);
        cv.outline();
        return cv.art;
    }

    // A stored face may name options that aren't there; draw it as read back.
    const FaceParts f = from_saved(ConfigValue(face.to_saved()));
    // These three can't be null: from_saved() has let through nothing but options found in
    // PARTS().
    const Option* skin = option("skin", f.skin);
    const Option* hair_color = option("hair_color", f.hair_color);
    const Option* shirt = option("shirt", f.shirt);
    const ColorF shade = of(skin->shade), light = of(skin->light);
    const ColorF hair_dark = of(hair_color->shade), hair_light = of(hair_color->light);
    const ColorF shirt_dark = of(shirt->shade), shirt_light = of(shirt->light);
    const std::string& hair = f.hair;

    // A lambda because it is painted twice: with the front hair, and again over the headphones'
    // band, which crosses it.
    auto bun = [&] {
        cv.ellipse(12, 2.5, 2.6, 2.4, hair_dark);
        cv.dot(11, 1, hair_light);
    };

    // 1. Back hair.
    if (hair == "long") cv.ellipse(12, 13, 7, 9, hair_dark);
    // Clears every third diagonal in the outer rim of the hair for a ragged edge. The test is for
    // any solid pixel, so this has to come while the hair is alone on the canvas. Holes that later
    // layers leave open are filled by outline() where they touch solid pixels.
    if (hair == "curly") {
        cv.ellipse(12, 9, 8.5, 7.5, hair_dark);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x)
                if (cv.at(x, y).a > 0 && (x + y) % 3 == 0 && !Canvas::in_ellipse(x, y, 12, 9, 7.2, 6.4))
                    cv.dot(x, y, {0, 0, 0, 0});
    }
    // 2. Body, its right side and bottom row in shadow.
    cv.ellipse(12, 25.5, 10, 6.5, shirt_light);
    // The body's top row, 19, ends at column 15 and so has no part in the shadow. Asking for
    // shirt_light keeps the back hair from being recoloured.
    for (int y = 20; y <= 23; ++y)
        for (int x = 0; x < SIZE; ++x)
            if ((x >= 16 || y == 23) && cv.is(x, y, shirt_light)) cv.dot(x, y, shirt_dark);
    // 3. Neck.
    cv.rect(10, 16, 4, 4, shade);
    // 4. Apron.
    if (f.top == "apron") {
        cv.rect(8, 20, 8, 4, CREAM);
        cv.rect(8, 20, 1, 4, shirt_dark);
        cv.rect(15, 20, 1, 4, shirt_dark);
    }
    // 5. Head and ears.
    cv.ellipse(12, 10.5, 5.5, 6.5, light);
    // Shades the head's right side, columns 16 and 17. It runs before the ears, whose right one is
    // painted in shade directly.
    cv.recolor(16, 0, 2, SIZE, light, shade);
    cv.dot(5, 11, light);
    cv.dot(18, 11, shade);
    // 6. Front hair.
    if (hair != "none") {
        // A slightly larger ellipse than the head's, cut off after row 7, makes the hairline; the
        // fringe and two side strands hang below it.
        cv.ellipse(12, 10.5, 6.2, 7.2, hair_dark, 0, 7);
        cv.rect(7, 8, 5, 1, hair_dark);
        cv.dot(6, 9, hair_dark);
        cv.dot(17, 9, hair_dark);
        cv.rect(9, 4, 5, 1, hair_light);
        if (hair == "long") {
            cv.dot(12, 4, hair_dark);
            cv.rect(6, 9, 1, 8, hair_dark);
            cv.rect(17, 9, 1, 8, hair_dark);
        }
        if (hair == "bun") bun();
    }
    // 7. Eyes, cheeks, mouth.
    auto eyes = [&] {
        for (QPoint p : {QPoint(9, 11), QPoint(9, 12), QPoint(14, 11), QPoint(14, 12)}) cv.dot(p.x(), p.y(), OUTLINE);
    };
    eyes();
    cv.dot(8, 14, BLUSH);
    cv.dot(15, 14, BLUSH);
    cv.dot(10, 14, shade);
    cv.dot(13, 14, shade);
    cv.dot(11, 15, MOUTH);
    cv.dot(12, 15, MOUTH);
    // 8. On the face.
    if (f.on_face == "glasses") {
        // The frames take columns 7 to 10 and 13 to 16. Their lenses cover the eyes at columns 9
        // and 14, hence the second eyes() below.
        for (int left : {7, 13}) {
            cv.rect(left, 10, 4, 4, OUTLINE);
            cv.rect(left + 1, 11, 2, 2, GLASS);
        }
        cv.dot(11, 11, OUTLINE);
        cv.dot(12, 11, OUTLINE);
        eyes();
    } else if (f.on_face == "beard") {
        // The lower part of the head's own ellipse, so the beard follows the chin. It covers the
        // mouth, which is painted again on top, and takes the hair colour even when hair is
        // "none".
        for (int y = 13; y <= 17; ++y)
            for (int x = 7; x <= 16; ++x)
                if (Canvas::in_ellipse(x, y, 12, 10.5, 5.5, 6.5)) cv.dot(x, y, hair_dark);
        cv.dot(11, 15, MOUTH);
        cv.dot(12, 15, MOUTH);
        cv.rect(10, 14, 4, 1, hair_light);
    } else if (f.on_face == "earrings") {
        cv.dot(5, 13, GOLD);
        cv.dot(18, 13, GOLD);
    }
    // 9. On the head.
    if (f.on_head == "cap") {
        // Hats are cut from the shirt's colours. The ellipse is higher than the front hair's, so
        // the hair doesn't show above it.
        cv.ellipse(12, 10.5, 6.2, 7.6, shirt_dark, 0, 6);
        cv.rect(5, 7, 10, 1, shirt_light);
        cv.dot(12, 4, CREAM);
    } else if (f.on_head == "beanie") {
        cv.ellipse(12, 10.5, 6.4, 8.2, shirt_dark, 0, 6);
        cv.ellipse(12, 10.5, 6.4, 8.2, shirt_light, 7, 8);
        cv.ellipse(12, 1.5, 1.6, 1.6, CREAM);
        // The beanie's light band covers row 8, where the fringe was, so a lock of hair is shown
        // in row 9 instead.
        if (hair != "none") {
            cv.rect(8, 9, 3, 1, hair_light);
            cv.dot(6, 9, hair_dark);
            cv.dot(17, 9, hair_dark);
        }
    } else if (f.on_head == "headphones") {
        for (int y = 0; y <= 9; ++y)
            for (int x = 0; x < SIZE; ++x) {
                double dx = (x + 0.5 - 12) / 7.5, dy = (y + 0.5 - 10) / 8.5;
                double q = dx * dx + dy * dy;
                // The band is the strip between two ellipses. In row 9 it is down to columns 5 and
                // 18 (q is about 0.75), right above the ear cups.
                if (q > 0.72 && q <= 1.0) cv.dot(x, y, GREY_DARK);
            }
        if (hair == "bun") bun();
        cv.rect(4, 10, 2, 4, GREY_LIGHT);
        cv.rect(18, 10, 2, 4, GREY_LIGHT);
        // The cups reach down to row 13 and hide the earrings, so these move down to row 14.
        if (f.on_face == "earrings") {
            cv.dot(5, 14, GOLD);
            cv.dot(18, 14, GOLD);
        }
    }
    // 10. The grin.
    if (grin) {
        cv.dot(9, 14, MOUTH);
        cv.dot(14, 14, MOUTH);
        cv.rect(10, 15, 4, 1, TEETH);
        cv.rect(10, 16, 4, 1, MOUTH);
    }
    // 11. Outline.
    cv.outline();
    return cv.art;
}

QImage PlayerFace::image(const FaceParts& face) { return _drawn(face, false); }

QImage PlayerFace::grinning(const FaceParts& face) { return _drawn(face, true); }

Texture PlayerFace::texture(const FaceParts& face) {
    // Holds plain faces only. key() doesn't tell a grinning face from a plain one, so putting both
    // in this cache would mix them up.
    return PixelKit::made(face_cache(), face.key(), [&] { return image(face); });
}

size_t PlayerFace::cached_count() { return face_cache().size(); }

// --- Controls ------------------------------------------------------------------------

int PlayerFace::side(const TableSkin& look, bool big) {
    if (look.player_faces) return SIZE * SCALE;
    return big ? TOKEN_BIG : TOKEN;
}

namespace {

constexpr const char* LETTER = "Letter";

QString first_letter(const std::string& name) {
    QString text = QString::fromStdString(name);
    if (text.isEmpty()) return {};
    // QString counts UTF-16 units, and a character such as an emoji takes two. Taking one would
    // cut the pair in half and show a broken character.
    int n = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(n).toUpper();
}

}  // namespace

FaceToken::FaceToken(Control* parent) : Control(parent), _letter(new TextLabel()) {
    _letter->set_name(LETTER);
    _letter->set_pointer_filter(PointerFilter::IGNORE);
    _letter->set_alignment(Qt::AlignCenter);
    add_child(_letter);
    _letter->set_full_rect(true);
}

void FaceToken::set_box(const StyleBox& box) {
    // Qt asks for this call ahead of a geometry change, so it comes before the new box is stored.
    prepareGeometryChange();
    _box = box;
    update();
}

void FaceToken::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) { _box.draw(*painter, rect()); }

// Nothing here attaches the control to a parent; the caller gets a bare pointer to place.
Control* PlayerFace::view(const std::string& name, const QColor& color, const TableSkin& look, bool big) {
    if (look.player_faces) {
        auto* picture = new PictureBox(QPixmap::fromImage(texture(face_of(name))));
        picture->set_name(VIEW_NAME);
        picture->set_pointer_filter(PointerFilter::IGNORE);
        picture->set_fit(PictureBox::Fit::STRETCH);
        QSizeF shown(SIZE * SCALE, SIZE * SCALE);
        picture->set_least_size(shown);
        picture->set_size(shown);
        // Membership is how make_mine() finds this picture later. Letter tokens don't join, as
        // they don't show the face.
        if (name == YOU) picture->add_to_group(MY_FACE_GROUP);
        return picture;
    }
    const int s = side(look, big);
    auto* token = new FaceToken();
    token->set_name(VIEW_NAME);
    token->set_pointer_filter(PointerFilter::IGNORE);
    const int px = big ? 26 : 15;
    QFont font;
    if (!look.font.is_none()) {
        font = look.font.at(px);
    } else {
        font.setPixelSize(px);
    }
    token->letter()->set_font(font);
    token->letter()->set_text(first_letter(name).toStdString());
    token->set_least_size(QSizeF(s, s));
    token->set_size(QSizeF(s, s));
    tint(token, color, look);
    return token;
}

// Does nothing for a picture or a null pointer, since the cast fails, so callers needn't know
// which kind of view they hold.
void PlayerFace::tint(Control* face, const QColor& color, const TableSkin& look) {
    auto* token = dynamic_cast<FaceToken*>(face);
    if (!token) return;
    // At least 1, so the border in the player's colour is there even if the skin's panels have
    // none; a width of 5 is held to 2.
    const int border = std::clamp(look.panel_border_width, 1, 2);
    // Pixel art gets square corners, and smoothing is turned off for it below whatever
    // smooth_edges says.
    const int radius = look.pixel_art ? 0 : std::min(look.corner_radius, 4);
    StyleBox box = StyleBox::flat(darkened(color, 0.65), color, border, radius, look.smooth_edges && !look.pixel_art);
    box.set_content_margins(0, 0, 0, 0);
    token->set_box(box);
    token->letter()->set_color(lightened(color, 0.3));
}

}  // namespace velloran
