/*
 * Turns stored look records into TableSkin objects, keeps the loaded ones in a shared map and
 * answers questions about their colours, fonts and rooms. A request goes from the chosen setting
 * through load_look to from_record, which hands single fields to small readers. Those report a bad
 * value and carry on, so one damaged field does not stop the rest of the look from loading. Looks
 * are given out as shared pointers to const, and a key yields the same object until the map is
 * cleared. One table ties stored colour names to members and serves the reading, the check for
 * unknown names and the matching of colours between two looks. Room work is passed on to
 * RoomDressing.
 */
#include "kit/look/table_skin.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

#include "base/report.h"
#include "base/settings.h"
#include "base/user_dir.h"
#include "engine/card.h"
#include "engine/rule_block.h"
#include "kit/look/colour.h"
#include "kit/text/fonts.h"
#include "kit/services/motion.h"
#include "kit/look/room_dressing.h"

namespace velloran {

// Starts from the application's font, so a look without a family keeps that family, and a size of
// 0 or less keeps that size. Fonts::fitted comes last because it needs the final family and size.
QFont LookFont::at(int pixel_size) const {
    QFont f = QGuiApplication::font();
    if (!family.isEmpty()) f.setFamily(family);
    if (pixel_size > 0) f.setPixelSize(pixel_size);
    return Fonts::fitted(f);
}

// The names are what the mat colour setting holds and mat_color compares. Renaming one makes a
// stored choice fall back to the look's own felt colour.
const std::vector<std::pair<std::string, QColor>>& TableSkin::MATS() {
    static const std::vector<std::pair<std::string, QColor>> mats{
        {"magenta", QColor::fromRgbF(0.5449686f, 0.051976748f, 0.4021819f)},
        {"green", hex_qcolor("1f6b3e")},
        {"blue", hex_qcolor("1f4f8c")},
        {"purple", hex_qcolor("4c2a7c")},
        {"red", hex_qcolor("8a1f2b")},
        {"teal", hex_qcolor("17676a")},
        {"charcoal", hex_qcolor("2c2e35")},
    };
    return mats;
}

// Each row pairs the key in a look file with the member it fills, so a new colour needs a row here
// to be read, accepted as a known name and matched by same_part. The order counts too: when two
// members hold the same colour, same_part settles on the earlier row.
const std::vector<std::pair<const char*, QColor TableSkin::*>>& TableSkin::COLOR_FIELDS() {
    using S = TableSkin;
    static const std::vector<std::pair<const char*, QColor TableSkin::*>> fields{
        {"room_color", &S::room_color},
        {"felt_color", &S::felt_color},
        {"table_edge_color", &S::table_edge_color},
        {"panel_fill", &S::panel_fill},
        {"panel_text_color", &S::panel_text_color},
        {"player_color", &S::player_color},
        {"opponent_color", &S::opponent_color},
        {"info_color", &S::info_color},
        {"message_color", &S::message_color},
        {"not_ready_color", &S::not_ready_color},
        {"ready_color", &S::ready_color},
        {"setup_color", &S::setup_color},
        {"table_color", &S::table_color},
        {"playing_color", &S::playing_color},
        {"winning_color", &S::winning_color},
        {"scoring_color", &S::scoring_color},
        {"main_button_color", &S::main_button_color},
        {"second_button_color", &S::second_button_color},
        {"select_button_color", &S::select_button_color},
        {"active_button_color", &S::active_button_color},
        {"action_button_color", &S::action_button_color},
        {"menu_button_color", &S::menu_button_color},
        {"walk_button_color", &S::walk_button_color},
        {"button_text_color", &S::button_text_color},
        {"card_face", &S::card_face},
        {"card_edge", &S::card_edge},
        {"card_back", &S::card_back},
        {"card_back_trim", &S::card_back_trim},
        {"red_ink", &S::red_ink},
        {"black_ink", &S::black_ink},
        {"hover_color", &S::hover_color},
    };
    return fields;
}

// The keys a look record may hold. from_record reports any other key, so a field that gains a
// reader there must be listed here as well, or good files will draw a warning.
const std::vector<std::string>& TableSkin::FIELDS() {
    static const std::vector<std::string> fields = [] {
        std::vector<std::string> f{"skin_name", "description", "preview", "font", "text_font", "background",
                                   "background_life", "areas"};
        for (const auto& [name, field] : COLOR_FIELDS()) f.push_back(name);
        for (const char* n : {"playmat", "playmat_top", "playmat_bottom", "felt_top", "panel_border_width",
                              "panel_glow", "corner_radius", "button_depth", "button_capitals", "color_inks",
                              "card_glow", "smooth_edges", "card_design", "pixel_art", "pixel_size", "card_tilt",
                              "hand_fan", "player_faces", "rest_shadow", "lift_shadow", "fly_shadow", "menu_shadow",
                              "motion"})
            f.push_back(n);
        return f;
    }();
    return fields;
}

// ---- Reading the stored form ----

namespace {

// Carries the caller's list and the place being read through the field readers. The list is
// borrowed and may be null, in which case problems are dropped and the values are still read.
struct Reader {
    std::vector<std::string>* problems;
    std::string where;

    void problem(const std::string& what) const {
        if (problems) problems->push_back(where.empty() ? what : where + ": " + what);
    }
};

// A path inside the packaged data that names a file, or "" for one that
// would leave it.
bool safe_data_path(const std::string& p) {
    // The path is joined to the data folder, so absolute paths, backslashes, drive or scheme
    // colons and parent steps are refused. The test for two dots is plain text search: a file
    // named "a..b.png" is refused as well.
    return !p.empty() && p.front() != '/' && p.find('\\') == std::string::npos &&
           p.find("..") == std::string::npos && p.find(':') == std::string::npos;
}

// Accepts hex text of six or eight digits, with or without a leading #, or a list of three or four
// numbers from 0 to 1. Anything else gives no value, which lets the caller keep its default.
std::optional<QColor> color_value(const ResourceValue& v) {
    if (v.is_text()) {
        std::string t = v.as_text();
        if (!t.empty() && t.front() == '#') t.erase(0, 1);
        if (t.size() != 6 && t.size() != 8) return std::nullopt;
        if (t.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
        return hex_qcolor(t);
    }
    if (v.is_list() && (v.size() == 3 || v.size() == 4)) {
        // The fourth entry starts at 1, so a list of three numbers is opaque. Numbers outside the
        // range are clamped without a report: [1.5, 0, 0] reads as full red.
        double c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            const ResourceValue& x = v.items()[i];
            if (!x.is_real() && !x.is_whole()) return std::nullopt;
            c[i] = std::clamp(x.as_real(), 0.0, 1.0);
        }
        return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
    }
    return std::nullopt;
}

std::optional<QPointF> point_value(const ResourceValue& v) {
    if (!v.is_list() || v.size() != 2) return std::nullopt;
    // Whole numbers count as coordinates too. Infinities and NaN are refused here because they
    // would spread through all later layout sums.
    for (const auto& x : v.items())
        if (!(x.is_real() || x.is_whole()) || !std::isfinite(x.as_real())) return std::nullopt;
    return QPointF(v.items()[0].as_real(), v.items()[1].as_real());
}

void read_text(const Reader& r, const ResourceValue& rec, const char* name, std::string& into) {
    const ResourceValue* v = rec.find(name);
    // An explicit none counts as absent for texts. The flag, number and colour readers have no
    // such case and report a none as a wrong type.
    if (!v || v->is_none()) return;
    if (v->is_text())
        into = v->as_text();
    else
        r.problem(std::string(name) + " is not a text");
}

void read_flag(const Reader& r, const ResourceValue& rec, const char* name, bool& into) {
    const ResourceValue* v = rec.find(name);
    if (!v) return;
    if (v->is_flag())
        into = v->as_flag();
    else
        r.problem(std::string(name) + " is not a flag");
}

// A missing or mistyped field leaves the target untouched, so the member's default stands. A
// number out of range is reported but still used at the nearest bound: a pixel_size of 9, with
// bounds 1 and 6, becomes 6.
void read_whole(const Reader& r, const ResourceValue& rec, const char* name, int& into, int64_t lo, int64_t hi) {
    const ResourceValue* v = rec.find(name);
    if (!v) return;
    if (!v->is_whole()) {
        r.problem(std::string(name) + " is not a whole number");
        return;
    }
    // Compared and clamped in 64 bits before the narrowing to int, so a huge stored number ends at
    // the bound and does not wrap.
    int64_t n = v->as_whole();
    if (n < lo || n > hi) r.problem(std::string(name) + " is out of range");
    into = int(std::clamp(n, lo, hi));
}

void read_real(const Reader& r, const ResourceValue& rec, const char* name, double& into, double lo, double hi,
               double step) {
    const ResourceValue* v = rec.find(name);
    if (!v) return;
    if (!(v->is_real() || v->is_whole()) || !std::isfinite(v->as_real())) {
        r.problem(std::string(name) + " is not a number");
        return;
    }
    double x = v->as_real();
    if (x < lo || x > hi) r.problem(std::string(name) + " is out of range");
    x = std::clamp(x, lo, hi);
    // Snaps to the nearest step counted from the lower bound. With bounds 0 and 8 and a step of
    // 0.5, a card_tilt of 3.3 is 6.6 steps, rounds to 7 and gives 3.5. A step of 0 leaves the
    // value as it is.
    if (step > 0) x = lo + std::round((x - lo) / step) * step;
    into = x;
}

void read_color(const Reader& r, const ResourceValue& rec, const char* name, QColor& into) {
    const ResourceValue* v = rec.find(name);
    if (!v) return;
    if (auto c = color_value(*v))
        into = *c;
    else
        r.problem(std::string(name) + " is not a colour");
}

// Gives a null image for a refused path, a missing file or one that can't be decoded, and reports
// none of these. Callers have to cope with a null picture.
QImage load_picture(const std::string& path) {
    QImage picture;
    if (!safe_data_path(path)) return picture;
    QString file = QString::fromStdString(data_path(path));
    if (QFileInfo(file).isFile()) picture.load(file);
    // Premultiplied ARGB is the format QPainter's raster engine handles fastest, so the conversion
    // is paid once at loading and not at each drawing.
    if (!picture.isNull()) picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

// A picture field: a packaged path, or none. Returns the path named.
std::string read_picture(const Reader& r, const ResourceValue& rec, const char* name, QImage& into) {
    const ResourceValue* v = rec.find(name);
    if (!v || v->is_none()) return {};
    if (!v->is_text() || !safe_data_path(v->as_text())) {
        r.problem(std::string(name) + " is not a packaged picture path");
        return {};
    }
    // The path is returned even if the picture did not load. An entry in picture_files therefore
    // tells which file was named, not that its image is there.
    into = load_picture(v->as_text());
    return v->as_text();
}

void read_font(const Reader& r, const ResourceValue& rec, const char* name, LookFont& into) {
    const ResourceValue* v = rec.find(name);
    if (!v || v->is_none()) return;
    if (!v->is_text() || !safe_data_path(v->as_text())) {
        r.problem(std::string(name) + " is not a packaged font path");
        return;
    }
    // The file name is kept even when no family is found in it. The empty family then makes
    // LookFont::at fall back to the application's font.
    into.file = v->as_text();
    into.family = Fonts::family_of(into.file);
    if (into.family.isEmpty()) r.problem(std::string(name) + ": no font in " + into.file);
}

// A life effect: its name as a text, or a record of its name ("effect") and
// its parameters.
std::string read_life(const Reader& r, const ResourceValue& rec, ResourceValue* params) {
    // The text form leaves params untouched and only the record form fills it, so callers test
    // params for being a record to see whether there are parameters to keep.
    const ResourceValue* v = rec.find("life");
    if (!v || v->is_none()) return {};
    if (v->is_text()) return v->as_text();
    if (v->is_record()) {
        // The whole record is copied, its "effect" entry included, not just the parameters beside
        // it.
        if (params) *params = *v;
        const ResourceValue& effect = v->get("effect");
        if (!effect.is_text()) r.problem("life has no effect name");
        return effect.as_text();
    }
    r.problem("life is neither a text nor a record");
    return {};
}

MaybeShadow read_shadow(const Reader& r, const ResourceValue& rec, const char* name) {
    const ResourceValue* v = rec.find(name);
    // No shadow at all is a valid choice and differs from a shadow with default values: an empty
    // record gives the latter, since each missing part keeps what PixelShadow starts with.
    if (!v || v->is_none()) return std::nullopt;
    if (!v->is_record()) {
        r.problem(std::string(name) + " is not a shadow");
        return std::nullopt;
    }
    // Extends the place, so that a bad offset is reported as "rest_shadow: offset is not a point".
    Reader inner{r.problems, r.where.empty() ? name : r.where + "." + name};
    PixelShadow s;
    if (const ResourceValue* o = v->find("offset")) {
        if (auto p = point_value(*o))
            s.offset = QPoint(int(std::lround(p->x())), int(std::lround(p->y())));
        else
            inner.problem("offset is not a point");
    }
    read_real(inner, *v, "strength", s.strength, PixelShadow::STRENGTH_MIN, PixelShadow::STRENGTH_MAX,
              PixelShadow::STRENGTH_STEP);
    read_whole(inner, *v, "blur", s.blur, PixelShadow::BLUR_MIN, PixelShadow::BLUR_MAX);
    return s;
}

std::shared_ptr<CafeProp> read_prop(const Reader& r, const ResourceValue& v) {
    // Each prop is one shared record because DeskStands uses its address as the key. Copying a
    // look shares these records, but building a prop anew gives it an identity that earlier stands
    // do not know.
    auto prop = std::make_shared<CafeProp>();
    read_text(r, v, "prop_id", prop->prop_id);
    if (const ResourceValue* p = v.find("position")) {
        if (auto pt = point_value(*p))
            prop->position = *pt;
        else
            r.problem("position is not a point");
    }
    read_whole(r, v, "layer", prop->layer, -1000000, 1000000);
    // The step of 0 switches snapping off, so any scale from 0 to 100 is kept exactly.
    read_real(r, v, "scale", prop->scale, 0.0, 100.0, 0);
    // Props keep only the effect's name; parameters in a life record are dropped here, while those
    // of areas are stored on the look.
    prop->life = read_life(r, v, nullptr);
    read_flag(r, v, "movable", prop->movable);
    return prop;
}

// Besides returning the area, this writes to the look itself: the picture's path and the life
// parameters go into maps there, keyed by the area's name. The name must therefore be read before
// them.
CafeArea read_area(const Reader& outer, const ResourceValue& v, TableSkin& skin) {
    CafeArea area;
    Reader r{outer.problems, outer.where};
    read_text(r, v, "area_name", area.area_name);
    // From here on problems name the area, as in "areas[terrace]: crop is not a rectangle". Props
    // are read with the same place, so their problems name the area but not the prop.
    r.where = outer.where + "[" + area.area_name + "]";
    std::string file = read_picture(r, v, "picture", area.picture);
    if (!file.empty()) skin.picture_files["areas/" + area.area_name] = file;
    if (const ResourceValue* c = v.find("crop")) {
        bool ok = c->is_list() && c->size() == 4;
        double n[4] = {0, 0, 0, 0};
        for (size_t i = 0; ok && i < 4; ++i) {
            const ResourceValue& x = c->items()[i];
            ok = (x.is_real() || x.is_whole()) && std::isfinite(x.as_real());
            if (ok) n[i] = x.as_real();
        }
        // A width or height of zero is accepted, a negative one is not. On any fault the area
        // keeps its default crop, and no partly read rectangle is stored.
        if (ok && n[2] >= 0 && n[3] >= 0)
            area.crop = QRectF(n[0], n[1], n[2], n[3]);
        else
            r.problem("crop is not a rectangle");
    }
    ResourceValue params;
    area.life = read_life(r, v, &params);
    if (params.is_record()) skin.life_params[area.area_name] = params;
    read_real(r, v, "dim", area.dim, 0.0, 1.0, CafeArea::DIM_STEP);
    read_whole(r, v, "order", area.order, -1000000, 1000000);
    if (const ResourceValue* props = v.find("props")) {
        if (props->is_list()) {
            for (const auto& p : props->items()) {
                if (p.is_record())
                    area.props.push_back(read_prop(r, p));
                else
                    r.problem("a prop is not a record");
            }
        } else {
            r.problem("props is not a list");
        }
    }
    if (const ResourceValue* s = v.find("surface")) {
        bool ok = s->is_list();
        QPolygonF poly;
        // One bad point ends the loop and discards the entire outline, since a polygon lacking a
        // corner would describe a different surface. An empty list is accepted and gives an empty
        // polygon.
        for (size_t i = 0; ok && i < s->size(); ++i) {
            auto pt = point_value(s->items()[i]);
            ok = bool(pt);
            if (ok) poly << *pt;
        }
        if (ok)
            area.surface = poly;
        else
            r.problem("surface is not a list of points");
    }
    return area;
}

}  // namespace

// Always returns a usable look: whatever is missing or wrong keeps the default of a fresh
// TableSkin. With a null problems list the faults go unheard.
TableSkin TableSkin::from_record(const ResourceValue& rec, std::vector<std::string>* problems) {
    TableSkin s;
    Reader r{problems, ""};
    if (!rec.is_record()) {
        r.problem("not a record");
        return s;
    }
    // A wrong kind is only reported and reading goes on; a record without a kind passes silently.
    if (!rec.kind().empty() && rec.kind() != KIND) r.problem("kind " + rec.kind() + " is not " + KIND);
    const auto& known = FIELDS();
    for (const std::string& k : rec.keys())
        if (std::find(known.begin(), known.end(), k) == known.end()) r.problem("no field named " + k);
    read_text(r, rec, "skin_name", s.skin_name);
    read_text(r, rec, "description", s.description);
    std::string file = read_picture(r, rec, "preview", s.preview);
    if (!file.empty()) s.picture_files["preview"] = file;
    read_font(r, rec, "font", s.font);
    // Both fonts have to be read before the next step, which compares the first one's file and
    // hands the second one's family to Fonts. That setting lives in Fonts, so reading a record has
    // an effect beyond the returned look.
    read_font(r, rec, "text_font", s.text_font);
    // Where the pixel font would be too small, this look's text font draws its words.
    if (s.font.file == Fonts::PIXEL_FONT && !s.text_font.is_none()) Fonts::set_pixel_stand_in(s.text_font.family);
    file = read_picture(r, rec, "background", s.background);
    if (!file.empty()) s.picture_files["background"] = file;
    {
        ResourceValue params;
        // read_life looks for a field called "life", so the background's value is wrapped in a
        // small record under that name to share the same reader.
        ResourceValue holder = ResourceValue::record();
        if (const ResourceValue* v = rec.find("background_life")) holder.set("life", *v);
        s.background_life = read_life(r, holder, &params);
        if (params.is_record()) s.life_params[""] = params;
    }
    if (const ResourceValue* areas = rec.find("areas")) {
        if (areas->is_list()) {
            Reader ar{problems, "areas"};
            for (const auto& a : areas->items()) {
                if (a.is_record())
                    s.areas.push_back(read_area(ar, a, s));
                else
                    ar.problem("an area is not a record");
            }
        } else {
            r.problem("areas is not a list");
        }
    }
    // The member pointer picks the target, so all colours go through one loop. A colour that can't
    // be read keeps its default.
    for (const auto& [name, field] : COLOR_FIELDS()) read_color(r, rec, name, s.*field);
    read_flag(r, rec, "playmat", s.playmat);
    read_whole(r, rec, "playmat_top", s.playmat_top, 0, 10000);
    read_whole(r, rec, "playmat_bottom", s.playmat_bottom, 0, 10000);
    read_whole(r, rec, "felt_top", s.felt_top, -10000, 10000);
    read_whole(r, rec, "panel_border_width", s.panel_border_width, 0, 8);
    read_whole(r, rec, "panel_glow", s.panel_glow, 0, 40);
    read_whole(r, rec, "corner_radius", s.corner_radius, 0, 24);
    read_whole(r, rec, "button_depth", s.button_depth, 0, 12);
    read_flag(r, rec, "button_capitals", s.button_capitals);
    if (const ResourceValue* inks = rec.find("color_inks")) {
        bool ok = inks->is_list() && inks->size() == 4;
        // Works on a copy and assigns it only when all four entries are good, so a list with one
        // bad colour never leaves a mix of old and new inks.
        std::array<QColor, 4> got = s.color_inks;
        for (size_t i = 0; ok && i < 4; ++i) {
            auto c = color_value(inks->items()[i]);
            ok = bool(c);
            if (ok) got[i] = *c;
        }
        if (ok)
            s.color_inks = got;
        else
            r.problem("color_inks is not a list of four colours");
    }
    read_whole(r, rec, "card_glow", s.card_glow, 0, 40);
    read_flag(r, rec, "smooth_edges", s.smooth_edges);
    if (const ResourceValue* design = rec.find("card_design")) {
        if (design->is_record())
            s.card_design = *design;
        else if (!design->is_none())
            r.problem("card_design is not a record");
    }
    read_flag(r, rec, "pixel_art", s.pixel_art);
    read_whole(r, rec, "pixel_size", s.pixel_size, 1, 6);
    read_real(r, rec, "card_tilt", s.card_tilt, 0, 8, 0.5);
    read_real(r, rec, "hand_fan", s.hand_fan, 0, 6, 0.25);
    read_flag(r, rec, "player_faces", s.player_faces);
    // The shadows are assigned, not filled in place: a look that leaves one out has no shadow
    // there, whatever the member started with. Numbers and flags, in contrast, keep their defaults
    // when left out.
    s.rest_shadow = read_shadow(r, rec, "rest_shadow");
    s.lift_shadow = read_shadow(r, rec, "lift_shadow");
    s.fly_shadow = read_shadow(r, rec, "fly_shadow");
    s.menu_shadow = read_shadow(r, rec, "menu_shadow");
    read_flag(r, rec, "motion", s.motion);
    return s;
}

// ---- Catalogue ----

namespace {

// Holds the looks that were read successfully, by key. There is no lock around it, so calls must
// not overlap between threads.
std::map<std::string, std::shared_ptr<const TableSkin>>& loaded() {
    static std::map<std::string, std::shared_ptr<const TableSkin>> looks;
    return looks;
}

// A key becomes part of a file name, so anything that could point to another folder or drive is
// refused before file_of sees it.
bool is_key(const std::string& key) {
    return !key.empty() && key.find_first_of("/\\:") == std::string::npos && key.find("..") == std::string::npos;
}

std::string file_of(const std::string& key) {
    return data_path(std::string(TableSkin::LOOKS_FOLDER) + key + TableSkin::EXTENSION);
}

}  // namespace

std::vector<std::string> TableSkin::looks() {
    QDir dir(QString::fromStdString(data_path(LOOKS_FOLDER)));
    QStringList files = dir.entryList({QStringLiteral("*") + EXTENSION}, QDir::Files, QDir::Name);
    std::vector<std::string> keys;
    for (const QString& f : files) keys.push_back(f.chopped(int(std::string(EXTENSION).size())).toStdString());
    // Sorts by byte value, so the order does not depend on the locale; upper case comes before
    // lower case.
    std::sort(keys.begin(), keys.end());
    auto it = std::find(keys.begin(), keys.end(), DEFAULT_LOOK);
    // Moves the default look to the front and shifts those before it by one, keeping their order:
    // with the default third, a, b, default, d becomes default, a, b, d. If its file is not there,
    // the list stays purely sorted.
    if (it != keys.end()) std::rotate(keys.begin(), it, it + 1);
    return keys;
}

// The last resort when even the default look can't be read. It has only the members' built-in
// defaults, needs no file and is kept outside the map, so clearing that does not replace it.
std::shared_ptr<const TableSkin> TableSkin::made_in_code() {
    static std::shared_ptr<const TableSkin> plain = std::make_shared<const TableSkin>();
    return plain;
}

std::shared_ptr<const TableSkin> TableSkin::load_look(const std::string& asked) {
    std::string key = asked;
    // An unusable key or one without a file turns into the default without a report, which covers
    // a setting that names a look since removed. The check runs before the cache is asked, so a
    // loaded look whose file has gone is not served either.
    if (!is_key(key) || !QFileInfo(QString::fromStdString(file_of(key))).isFile()) key = DEFAULT_LOOK;
    auto& cache = loaded();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto parsed = ResourceText::load(file_of(key));
    if (!parsed.ok()) {
        report_error("The look " + key + " can't be read: " + parsed.error);
        // The retry goes at most one level deep, because a failing default takes the other way
        // out. Failures are not put in the map, so the next request tries the file again and
        // reports again.
        if (key != DEFAULT_LOOK) return load_look(DEFAULT_LOOK);
        return made_in_code();
    }
    std::vector<std::string> problems;
    // Field problems only become warnings; the look is kept and cached with defaults in those
    // places.
    auto look = std::make_shared<TableSkin>(from_record(parsed.object, &problems));
    // The key has to be set while the object can still be changed, since the map and all callers
    // only see it as const.
    look->_key = key;
    for (const auto& p : problems) report_warning("Look " + key + ": " + p);
    return cache.emplace(key, look).first->second;
}

std::shared_ptr<const TableSkin> TableSkin::chosen() {
    // The setting is read at each call, so a new choice takes effect the next time someone asks,
    // while looks already handed out stay as they are.
    ConfigValue v = VelloranSettings::get_setting(VelloranSettings::LOOK, DEFAULT_LOOK);
    return load_look(v.as_text(DEFAULT_LOOK));
}

// Looks still held elsewhere live on through their shared pointers. Later requests build new
// objects with new prop records, so addresses taken from the old ones no longer match.
void TableSkin::forget_loaded_for_checks() { loaded().clear(); }

// ---- Queries ----

bool TableSkin::moves() const { return motion && Motion::enabled; }

const CafeArea* TableSkin::area(const std::string& name) const {
    // Gives the first area of that name, or null. The pointer leads into this look's own list and
    // is valid only while the look lives and the list is unchanged.
    for (const auto& a : areas)
        if (a.area_name == name) return &a;
    return nullptr;
}

QColor TableSkin::phase_color(int section) const {
    switch (section) {
        case RuleBlock::SETUP: return setup_color;
        case RuleBlock::PLAYING: return playing_color;
        case RuleBlock::WINNING: return winning_color;
        case RuleBlock::SCORING: return scoring_color;
        // Covers the table section as well as any number that is not a known section.
        default: return table_color;
    }
}

QColor TableSkin::ink_for(int suit) const {
    // Uses the suit's distance from RED as the index, so RED takes entry 0. This needs the suits
    // from RED to GREEN to be consecutive, at most four, and in the order of color_inks.
    if (suit >= Card::RED && suit <= Card::GREEN) return color_inks[size_t(suit - Card::RED)];
    if (suit == Card::DIAMONDS || suit == Card::HEARTS) return red_ink;
    return black_ink;
}

QColor TableSkin::mat_color() const {
    std::string name = VelloranSettings::get_setting(VelloranSettings::MAT_COLOR, "").as_text("");
    // A stored name that matches none of the mats, such as one that was renamed, leads to this
    // look's felt colour.
    for (const auto& [mat, color] : MATS())
        if (mat == name) return color;
    return felt_color;
}

namespace {

bool same_solid(const ColorF& a, const ColorF& b) {
    // Half of a 1/256 step, about 0.002. It absorbs the rounding between QColor and ColorF, yet
    // two colours that differ by one 8-bit step (about 0.004) stay different. Alpha is left out of
    // the comparison.
    constexpr double TOLERANCE = 1.0 / 512.0;
    return std::abs(a.r - b.r) <= TOLERANCE && std::abs(a.g - b.g) <= TOLERANCE && std::abs(a.b - b.b) <= TOLERANCE;
}

}  // namespace

// Finds which part of this look a colour belongs to and returns the same part's colour in the
// other look. If this look's panel_fill darkened by 0.25 is passed in, the result is the other
// look's panel_fill darkened by 0.25.
QColor TableSkin::same_part(const QColor& color, const TableSkin& to) const {
    ColorF solid = ColorF::of(color);
    solid.a = 1;
    enum Shade { PLAIN, DARKER, LIGHTER };
    auto shade = [](const QColor& c, Shade s) {
        ColorF f = ColorF::of(c);
        // Only these two amounts are recognised. A colour derived from a field with any other
        // amount finds no match and comes back unchanged.
        if (s == DARKER) f = darkened(f, 0.25);
        if (s == LIGHTER) f = lightened(f, 0.15);
        return f;
    };
    for (const auto& [name, field] : COLOR_FIELDS()) {
        for (Shade s : {PLAIN, DARKER, LIGHTER}) {
            ColorF mine = shade(this->*field, s);
            mine.a = 1;
            if (!same_solid(mine, solid)) continue;
            ColorF theirs = shade(to.*field, s);
            // The strength of the given colour is kept: a half-transparent panel_fill turns into
            // the other look's panel_fill, still half transparent.
            theirs.a = color.alphaF();
            return theirs.to_qcolor();
        }
    }
    return color;
}

MenuLook TableSkin::menu_look() const { return MenuLook(active_button_color, select_button_color, message_color); }

QFont TableSkin::display_font(int pixel_size) const { return font.at(pixel_size); }

// ---- Café rooms ----

void TableSkin::dress_room(CafePicture* cafe, const std::string& area_name) const {
    RoomDressing::dress_room(*this, cafe, area_name);
}

// Meant for a picture that dress_room has already filled, for instance after its size has changed;
// it lays the existing props again and does not choose an area.
void TableSkin::place_props(CafePicture* cafe) const { RoomDressing::place_props(*this, cafe); }

}  // namespace velloran
