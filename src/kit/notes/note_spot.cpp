/*
 * Turns a point on the screen into a cell name, a one-line description and a marked picture, and
 * paints the grid itself. The naming, describing and marking are static and work from the point,
 * screen size and control passed in; describe joins the results of the smaller functions into one
 * line. The instance keeps only painting state: follow_pointer stores the lit cell and asks for a
 * redraw, and paint lays that cell over cached pixmaps. Names, outline and lit cell all take their
 * cell from cell_of, so they agree for one point.
 */
#include "kit/notes/note_spot.h"

#include <QFontMetricsF>
#include <QMetaObject>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/text_util.h"
#include "kit/cards/card_view.h"
#include "kit/text/control_words.h"
#include "kit/text/fonts.h"
#include "records/utf8.h"

namespace velloran {

namespace {

// The platform's own controls: they stand for the toolkit, not for code of ours.
constexpr const char* TOOLKIT_KINDS[] = {
    "velloran::TextEdit",     "velloran::Button",        "velloran::TextLabel",      "velloran::RichText",
    "velloran::PictureBox",   "velloran::ColorBox",      "velloran::BoxContainer",   "velloran::GridContainer",
    "velloran::MarginContainer", "velloran::Container",  "velloran::Control"};

// Compares whole names, namespace included, as Qt's className() gives them. A toolkit class left
// out of the table would be reported by script_of as code of ours.
bool is_toolkit_kind(const char* class_name) {
    for (const char* k : TOOLKIT_KINDS)
        if (std::strcmp(k, class_name) == 0) return true;
    return false;
}

std::string without_namespace(const char* class_name) {
    std::string n = class_name;
    auto at = n.rfind("::");
    return at == std::string::npos ? n : n.substr(at + 2);
}

// Trimmed, line breaks as blanks, at most MOST_WORDS characters and "…".
std::string shown_words(const std::string& words) {
    std::string t = text::trim(words);
    // Going byte by byte can't damage a character, since UTF-8 uses bytes of 0x80 and above for
    // everything past ASCII. A "\r\n" pair becomes two blanks.
    for (char& c : t)
        if (c == '\n' || c == '\r') c = ' ';
    if (utf8_length(t) > size_t(NoteSpot::MOST_WORDS)) t = utf8_prefix(t, NoteSpot::MOST_WORDS) + "\u2026";
    return t;
}

}  // namespace

NoteSpot::NoteSpot() {
    set_name(NODE_NAME);
    set_pointer_filter(PointerFilter::IGNORE);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    // Nothing in this class shows the grid; whoever owns it does.
    hide();
}

void NoteSpot::set_font(const QFont& font) {
    _font = font;
    // Only asks for a repaint: paint sees that _grid_font differs from _font and redraws the
    // cached pixmaps.
    update();
}

QPoint NoteSpot::cell_of(QPointF spot) {
    // Floor, then clamp at 0: (-5, 130) gives column 0, row 2. There is no upper limit, as the
    // screen's size isn't known here.
    return QPoint(std::max(0, int(std::floor(spot.x() / CELL))), std::max(0, int(std::floor(spot.y() / CELL))));
}

std::string NoteSpot::column_name(int index) {
    std::string name;
    // Taking 1 off before each digit makes the digits run from 1 to 26 instead of 0 to 25. Index
    // 27 starts as 28: 27 % 26 gives B, 27 / 26 leaves 1, then 0 gives A, so "AB". A negative
    // index counts as 0.
    for (long n = long(std::max(index, 0)) + 1; n > 0; n /= 26) {
        --n;
        name.insert(name.begin(), char('A' + n % 26));
    }
    return name;
}

std::string NoteSpot::cell_name(QPointF spot) {
    QPoint cell = cell_of(spot);
    return column_name(cell.x()) + std::to_string(cell.y() + 1);
}

std::string NoteSpot::kind_of(const Control* control) {
    // Climbs the base classes, nearest first, and stops at the first toolkit one: a NoteSpot
    // counts as "Control".
    for (const QMetaObject* m = control ? control->metaObject() : nullptr; m; m = m->superClass())
        if (is_toolkit_kind(m->className())) return without_namespace(m->className());
    return "Control";
}

std::string NoteSpot::script_of(const Control* control) {
    // Climbs the parents, not the base classes: a plain Button inside a NoteSpot is reported as
    // NoteSpot. The 10 is the length of "velloran::"; classes outside that namespace are passed
    // over.
    for (const Control* c = control; c; c = c->parent_control()) {
        const char* name = c->metaObject()->className();
        if (std::strncmp(name, "velloran::", 10) == 0 && !is_toolkit_kind(name)) return without_namespace(name);
    }
    return "no script of ours";
}

std::string NoteSpot::path_of(const Control* control) {
    std::vector<std::string> names;
    // Collects names from the control upwards and leaves out "Main" and a control without a
    // parent. An unnamed Button in "Hand" under "Main" gives "Hand/Button" once the names are
    // reversed.
    for (const Control* c = control; c && c->parent_control(); c = c->parent_control()) {
        if (c->name() == "Main") break;
        names.push_back(c->name().empty() ? without_namespace(c->metaObject()->className()) : c->name());
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
    // The main scene's root, or a top of the tree, is named for itself.
    if (path.empty() && control) path = control->name();
    return path;
}

std::string NoteSpot::words_at(const Control* control, QPointF spot) {
    if (!control) return "";
    // A face-down card doesn't return here; it goes on through its children and its own words like
    // any other control.
    if (auto* card = dynamic_cast<const CardView*>(control); card && card->card() && card->is_face_up())
        return "card " + card->card()->text();
    // Children are asked before the control's own words, so the innermost control with something
    // to say wins. Where several overlap, the first in children() order that has words is taken.
    for (const Control* kid : control->children()) {
        if (!kid->isVisible() || !kid->rect().contains(kid->mapFromScene(spot))) continue;
        std::string words = words_at(kid, spot);
        if (!words.empty()) return words;
    }
    if (rule_title_of) {
        std::string title = rule_title_of(control);
        if (!title.empty()) return "rule " + title;
    }
    for (const std::string& words :
         {ControlWords::text_of(control), ControlWords::placeholder_of(control), ControlWords::tooltip_of(control)})
        if (!text::trim(words).empty()) return shown_words(words);
    return "";
}

std::string NoteSpot::describe(QPointF spot, QSizeF screen, const Control* hit) {
    std::string head = text::format("%s (%ld, %ld) of %ldx%ld", cell_name(spot).c_str(), std::lround(spot.x()),
                                    std::lround(spot.y()), std::lround(screen.width()), std::lround(screen.height()));
    // A control about to be deleted is treated as no control at all. For the spot (70, 10) on a
    // 1280x720 screen the line is then "B1 (70, 10) of 1280x720 · nothing under it".
    if (!hit || hit->is_queued_for_deletion()) return head + " \u00b7 nothing under it";
    std::string kind = kind_of(hit);
    std::string words = words_at(hit, spot);
    if (!words.empty()) kind += " \"" + words + "\"";
    return head + " \u00b7 " + kind + " \u00b7 " + script_of(hit) + " \u00b7 " + path_of(hit);
}

QImage NoteSpot::marked(const QImage& picture, QPointF spot, QSizeF screen) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return picture;
    // The drawing goes into this copy, so the caller's picture stays as it was. The fixed format
    // matters too: setPixelColor can't write free colours into a picture with a colour table.
    QImage out = picture.convertToFormat(QImage::Format_RGBA8888);
    double sx = 1, sy = 1;
    if (screen.width() > 0 && screen.height() > 0) {
        // Picture pixels per screen pixel: a picture 2560 wide of a screen 1280 wide gives 2. An
        // empty screen size leaves both at 1.
        sx = out.width() / screen.width();
        sy = out.height() / screen.height();
    }
    const int W = out.width(), H = out.height();
    auto set = [&](int x, int y, QColor c) {
        if (x >= 0 && y >= 0 && x < W && y < H) out.setPixelColor(x, y, c);
    };

    // The cell's outline: a band of the width centred on its edge.
    QPoint cell = cell_of(spot);
    double x0 = cell.x() * CELL * sx, y0 = cell.y() * CELL * sy;
    double x1 = x0 + CELL * sx, y1 = y0 + CELL * sy;
    double half = std::max(2.0, 2 * sx) / 2;
    auto whole = [](double v) { return int(std::floor(v)); };
    // For the spot (70, 10) at scale 1 the cell spans x 64 to 128 and half is 1, so the band
    // covers columns 63, 64, 127 and 128. Its upper edge starts at row -1 and is cut to row 0 by
    // the loop.
    int ox0 = whole(x0 - half), oy0 = whole(y0 - half), ox1 = whole(x1 + half), oy1 = whole(y1 + half);
    int ix0 = whole(x0 + half), iy0 = whole(y0 + half), ix1 = whole(x1 - half), iy1 = whole(y1 - half);
    for (int y = std::max(oy0, 0); y < std::min(oy1, H); ++y)
        for (int x = std::max(ox0, 0); x < std::min(ox1, W); ++x) {
            bool inside = x >= ix0 && x < ix1 && y >= iy0 && y < iy1;
            if (!inside) set(x, y, MARK);
        }

    // The ring: a dark halo, then the mark over its inner edge.
    double cx = spot.x() * sx, cy = spot.y() * sy, r = 14 * sx;
    // Measures from pixel centres, hence the 0.5. The radii scale with sx alone, so the ring stays
    // round even when sx and sy differ.
    auto ring = [&](double from, double to, QColor c) {
        int left = whole(cx - to - 1), right = whole(cx + to + 1), top = whole(cy - to - 1), bottom = whole(cy + to + 1);
        for (int y = std::max(top, 0); y <= std::min(bottom, H - 1); ++y)
            for (int x = std::max(left, 0); x <= std::min(right, W - 1); ++x) {
                double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d >= from && d <= to) set(x, y, c);
            }
    };
    // At scale 1 the halo runs from 16 to 19 pixels and the mark from 13 to 16.
    ring(r + 2 * sx, r + 5 * sx, QColor(0, 0, 0, 204));
    ring(r - 1 * sx, r + 2 * sx, MARK);
    return out;
}

void NoteSpot::follow_pointer(QPointF at) {
    QPoint cell = cell_of(at);
    // Once set, _lit is never cleared in this class: the last cell stays lit when the pointer
    // stops moving.
    if (_lit && *_lit == cell) return;
    _lit = cell;
    update();
}

void NoteSpot::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // The shade, lines and labels change only with the size and the font:
    // drawn once, so a move into another cell costs a copy. The lines and
    // labels are kept apart too, to go over the lit cell.
    QSize at = size().toSize();
    if (_shaded.size() != at || _grid_font != _font) {
        _grid_font = _font;
        _lines = QPixmap(at);
        _lines.fill(Qt::transparent);
        QPainter lines(&_lines);
        _draw_lines(&lines);
        // The painter has to let go of _lines before the pixmap is drawn into _shaded below.
        lines.end();
        _shaded = QPixmap(at);
        _shaded.fill(SHADE);
        QPainter shaded(&_shaded);
        shaded.drawPixmap(0, 0, _lines);
    }
    painter->drawPixmap(0, 0, _shaded);
    if (_lit) {
        QRectF cell(_lit->x() * CELL, _lit->y() * CELL, CELL, CELL);
        QColor fill = MARK;
        fill.setAlphaF(0.25f);
        painter->fillRect(cell, fill);
        painter->setPen(QPen(MARK, 2));
        painter->setBrush(Qt::NoBrush);
        // A pen 2 wide on a rectangle pulled in by 1 keeps the outline within the cell.
        painter->drawRect(cell.adjusted(1, 1, -1, -1));
        QRectF around = cell.adjusted(-1, -1, 1, 1);
        // Source and target are the same rectangle because _lines has the grid's own size and
        // origin.
        painter->drawPixmap(around, _lines, around);
    }
}

void NoteSpot::_draw_lines(QPainter* painter) const {
    const double w = size().width(), h = size().height();
    for (int x = CELL; x < w; x += CELL) painter->fillRect(QRectF(x, 0, 1, h), LINE);
    for (int y = CELL; y < h; y += CELL) painter->fillRect(QRectF(0, y, w, 1), LINE);

    QFont f = _font;
    f.setPixelSize(LABEL_SIZE);
    // The metrics below are taken after this step, so the letters are centred by the font they are
    // drawn in.
    f = Fonts::fitted(f);
    painter->setFont(f);
    painter->setPen(QColor(255, 255, 255, 204));
    QFontMetricsF metrics(f);
    for (int c = 0; c * CELL < w; ++c) {
        QString name = QString::fromStdString(column_name(c));
        painter->drawText(QPointF(c * CELL + (CELL - metrics.horizontalAdvance(name)) / 2, 14), name);
    }
    // On a screen 720 high, row 12 starts at 704; its baseline would be 740 and is held at 717.
    for (int r = 0; r * CELL < h; ++r) {
        // A row cut short by the screen's edge keeps its number in sight.
        double baseline = std::min(r * CELL + 36.0, h - 3);
        painter->drawText(QPointF(4, baseline), QString::number(r + 1));
    }
}

}  // namespace velloran
