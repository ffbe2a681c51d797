// What the shop's menu board lists and in which order: the items for sale in
// sections or in one sorted grid, the stamps drawer, "Sold out" and what is
// coming later; and the sort button with its drop-down list.
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"
#include "kit/services/sound.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "kit/services/touch.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/tween.h"
#include "screens/desk/cabinet.h"
#include "screens/desk/desk.h"
#include "screens/shell/shell_parts.h"
#include "screens/shop/menu_scroll.h"
#include "screens/shop/shop.h"

namespace velloran {

namespace {

// Takes every press while the sort list is open; any press closes it.
class SortCatcher : public Control {
public:
    explicit SortCatcher(Shop* shop) : _shop(shop) {
        set_name("SortCatcher");
        set_full_rect(true);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        event->accept();
        // The callback runs a frame later, when the shop may already be gone, so it holds a
        // guarded copy of the pointer and tests it. It captures nothing of this catcher, which the
        // close call gets rid of.
        QPointer<Shop> shop = _shop;
        // Closing frees this catcher; let the press finish first.
        after_frames(1, [shop] {
            if (shop) shop->close_sort_list();
        });
        // Hiding at once lets a second press in the frame before the close reach whatever lies
        // beneath.
        setVisible(false);
    }

private:
    Shop* _shop;
};

// The stamps header: a press and a release near it open or close the drawer.
class DrawerHeader : public StyledPanel {
public:
    explicit DrawerHeader(Shop* shop) : _shop(shop) {
        set_name("StampsHeader");
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        // Accepting the press makes this header the scene's mouse grabber, which is what brings
        // the matching release here even when the pointer has left it.
        event->accept();
        _down = event->button() == Qt::LeftButton;
        _at = event->scenePos();
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override {
        event->accept();
        if (!_down || event->button() != Qt::LeftButton) return;
        _down = false;
        // The two end points alone are compared, in scene units, so a pointer that wandered off
        // and came back still counts as a tap. Shop tiles are stricter: they remember having been
        // moved.
        QPointF d = event->scenePos() - _at;
        if (std::hypot(d.x(), d.y()) <= Touch::STILL) _shop->toggle_stamps();
    }
    void wheelEvent(QGraphicsSceneWheelEvent* event) override { event->ignore(); }

private:
    Shop* _shop;
    QPointF _at;
    bool _down = false;
};

QImage down_triangle(const QColor& ink) {
    return PixelKit::from_rows({"#######", ".#####.", "..###..", "...#..."}, ink, 2);
}

bool is_stamp(const std::string& id) { return StampProp::row_of(id) != nullptr; }

}  // namespace

const RowArt& Shop::HEART() {
    static const RowArt rows{".##...##.", "####.####", "#########", "#########",
                             ".#######.", "..#####..", "...###...", "....#...."};
    return rows;
}

// ---- What is listed ----

std::shared_ptr<CafeProp> Shop::prop_for(const std::string& id) {
    static std::map<std::string, std::shared_ptr<CafeProp>> made;
    auto neon = TableSkin::load_look(NEON);
    if (auto p = Cabinet::prop_of(*neon, id)) return p;
    auto& kept = made[id];
    if (!kept) {
        kept = std::make_shared<CafeProp>();
        kept->prop_id = id;
    }
    return kept;
}

bool Shop::has_picture(const std::string& id) {
    auto prop = prop_for(id);
    return prop && !prop->texture().isNull();
}

// An item is coming while it is not built, or when it is built but has no picture. Stamps skip the
// picture test because their tiles draw a sticker from the stamp's row and not from a prop.
bool Shop::is_coming(const std::string& id) const {
    if (!Collection::is_built(id)) return true;
    return !is_stamp(id) && !has_picture(id);
}

// Gives the size by which the "size" order compares items. An item without a picture measures 0 by
// 0, but _for_sale has dropped such items through is_coming before it asks. With no table area,
// the base size stands in for the painted size.
QSizeF Shop::size_of(const std::string& id) {
    auto prop = prop_for(id);
    if (!prop || prop->texture().isNull()) return {0, 0};
    auto neon = TableSkin::load_look(NEON);
    const CafeArea* table = neon->area("table");
    QSizeF painted = table ? table->texture(neon->background).size() : Desk::BASE;
    return prop->box().size() * Desk::scale_on(Desk::BASE, painted);
}

// Leaves out stamps, which have their drawer, items that are coming, items without a price above
// zero, and items already owned up to their maximum. The rest are sorted through pairs of key and
// index, so the ids themselves are not compared.
std::vector<std::string> Shop::_for_sale() const {
    std::vector<std::string> ids;
    for (const auto& [id, row] : Collection::items()) {
        if (is_stamp(id) || is_coming(id)) continue;
        if (Collection::price(id) <= 0 || Collection::count(id) >= Collection::max(id)) continue;
        ids.push_back(id);
    }
    std::vector<std::pair<double, size_t>> keyed;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Price upward is the key unless another order replaces it, so "look" also yields cheap
        // items first. For "cost_down" the price is negated: 300 and 120 become -300 and -120, and
        // the ascending sort puts 300 first.
        double key = double(Collection::price(ids[i]));
        if (_sort_by == "size") {
            QSizeF s = size_of(ids[i]);
            key = s.width() * s.height();
        } else if (_sort_by == "cost_down") {
            key = -key;
        }
        keyed.emplace_back(key, i);
    }
    // A stable sort keeps items with equal keys in the order Collection::items() gave them, so
    // they do not swap places between two fillings of the menu.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    for (const auto& [key, i] : keyed) sorted.push_back(ids[i]);
    return sorted;
}

// The pointers reach into the rows of STAMPS(), and tiles keep them in their stamp field, so those
// rows must stay where they are for as long as the menu stands. A stamp that is not built is
// listed nowhere, since _coming leaves stamps out as well.
std::vector<const StampProp::Row*> Shop::_stamps_for_sale() const {
    std::vector<const StampProp::Row*> rows;
    for (const StampProp::Row& row : STAMPS())
        if (Collection::is_built(row.id) && Collection::price(row.id) > 0 &&
            Collection::count(row.id) < Collection::max(row.id))
            rows.push_back(&row);
    return rows;
}

std::vector<std::string> Shop::_coming() const {
    std::vector<std::string> ids;
    for (const auto& [id, row] : Collection::items())
        if (is_coming(id) && !is_stamp(id) && Collection::price(id) > 0 && Collection::count(id) < Collection::max(id))
            ids.push_back(id);
    return ids;
}

// Reads the words back from the sections on show. The stamps drawer is not among _sections, so its
// heading is not reported, and a section made without a heading is passed over.
std::vector<std::string> Shop::headings() const {
    std::vector<std::string> words;
    for (Control* section : _sections)
        if (auto* heading = qobject_cast<TextLabel*>(section->find_child("Heading"))) words.push_back(heading->text());
    return words;
}

// A tile's control name is its item id, so the grid's children give the ids in the order shown.
// Stamps are absent because the drawer is not a section, and the "ComingLater" name set in
// fill_menu is what keeps coming items out.
std::vector<std::string> Shop::listed() const {
    std::vector<std::string> ids;
    for (Control* section : _sections) {
        if (section->name() == "ComingLater") continue;
        if (Control* grid = section->find_child("Grid"))
            for (Control* c : grid->children()) ids.push_back(c->name());
    }
    return ids;
}

std::vector<std::string> Shop::coming_listed() const {
    std::vector<std::string> ids;
    for (Control* section : _sections)
        if (section->name() == "ComingLater")
            if (Control* grid = section->find_child("Grid"))
                for (Control* c : grid->children()) ids.push_back(c->name());
    return ids;
}

// ---- Filling the menu ----

void Shop::_clear_menu() {
    BoxContainer* list = _menu->list();
    // The loop walks a copy, because remove_child changes the list of children that it would
    // otherwise be walking.
    for (Control* c : std::vector<Control*>(list->children())) {
        list->remove_child(c);
        c->queue_free();
    }
    // These all point at controls that were just removed, so they are dropped together. A null
    // _drawer also makes _set_drawer_part stop after storing its value, and a null _stamps_header
    // makes _scroll_header_to_top do nothing.
    _sections.clear();
    _tiles.clear();
    _awake.clear();
    _stamps_header = nullptr;
    _drawer = nullptr;
    _drawer_grid = nullptr;
    _drawer_arrow = nullptr;
    _sold_out = nullptr;
}

Control* Shop::_section(const std::string& heading, const std::vector<std::string>& ids) {
    // Empty lists add nothing to the menu, so no heading stands over an empty grid. Callers must
    // be ready for the null that comes back.
    if (ids.empty()) return nullptr;
    auto* section = new BoxContainer(true);
    section->set_name(heading.empty() ? "Items" : heading);
    section->set_separation(4);
    section->set_pointer_filter(PointerFilter::IGNORE);
    if (!heading.empty()) {
        auto* words = new TextLabel(heading);
        words->set_name("Heading");
        words->set_pointer_filter(PointerFilter::IGNORE);
        words->set_font(skin()->font.at(20));
        words->set_color(headline());
        section->add_child(words);
    }
    auto* grid = new GridContainer(THING_COLUMNS);
    grid->set_name("Grid");
    grid->set_separation(GRID_GAP, GRID_GAP);
    grid->set_pointer_filter(PointerFilter::IGNORE);
    section->add_child(grid);
    for (const std::string& id : ids) grid->add_child(_make_tile(id, THING_TILE, nullptr));
    _menu->list()->add_child(section);
    _sections.push_back(section);
    return section;
}

// Adds a header row and, under it, the clipped drawer holding the stamp tiles. The caller passes
// at least one stamp and afterwards calls _set_drawer_part, which gives the drawer its height. The
// header takes _tile_rest, so the tile styles must have been made earlier.
void Shop::_make_drawer(const std::vector<const StampProp::Row*>& stamps) {
    auto* header = new DrawerHeader(this);
    header->set_panel(_tile_rest);
    _stamps_header = header;
    auto* row = new BoxContainer(false, header);
    row->set_separation(14);
    row->set_pointer_filter(PointerFilter::IGNORE);
    auto* pile = new Control();
    pile->set_name("Pile");
    pile->set_pointer_filter(PointerFilter::IGNORE);
    pile->set_least_size(QSizeF(250, 72));
    // Sticker 0 is the last stamp for sale; each later one lies over the one before.
    for (int i = 0; i < std::min<int>(6, int(stamps.size())); ++i) {
        // Counts back from the end of the list: with three stamps, i of 0, 1 and 2 picks indexes
        // 2, 1 and 0. At most six are drawn, and the loop bound keeps the index from running below
        // zero.
        const StampProp::Row* stamp = stamps[stamps.size() - 1 - size_t(i)];
        QColor tint = QColor::fromRgb(Stamp::color_of(stamp->tint));
        auto* sticker = new PictureBox(QPixmap::fromImage(StampSticker::sticker(stamp->picture, tint, STAMP_PX)), pile);
        sticker->set_pointer_filter(PointerFilter::IGNORE);
        sticker->set_size(QSizeF(16 * STAMP_PX, 16 * STAMP_PX));
        // Stickers step 34 to the right and alternate between two heights: the first three stand
        // at (4, 2), (38, 10) and (72, 2).
        sticker->set_position(QPointF(4 + 34 * i, 2 + 8 * (i % 2)));
    }
    row->add_child(pile);
    auto* heading = new TextLabel("STAMPS");
    heading->set_name("Heading");
    heading->set_pointer_filter(PointerFilter::IGNORE);
    heading->set_font(skin()->font.at(20));
    heading->set_color(headline());
    row->add_child(heading);
    Container::set_expand(heading, true, false);
    Container::set_place(heading, Place::FILL, Place::CENTER);
    _drawer_arrow = new Control();
    _drawer_arrow->set_name("Arrow");
    _drawer_arrow->set_pointer_filter(PointerFilter::IGNORE);
    _drawer_arrow->set_least_size(QSizeF(36, 36));
    // The pivot is the middle of the 36 by 36 box, so the arrow turns on the spot as the drawer
    // opens.
    _drawer_arrow->set_pivot(QPointF(18, 18));
    auto* arrow = new TextLabel("▶", _drawer_arrow);
    arrow->set_font(skin()->font.at(30));
    arrow->set_color(headline());
    arrow->set_alignment(Qt::AlignCenter);
    arrow->set_size(QSizeF(36, 36));
    row->add_child(_drawer_arrow);
    Container::set_place(_drawer_arrow, Place::BEGIN, Place::CENTER);
    _menu->list()->add_child(header);

    _drawer = new Control();
    _drawer->set_name("Drawer");
    _drawer->set_pointer_filter(PointerFilter::IGNORE);
    // A partly open drawer holds its grid shifted up past its own top edge. Without clipping, the
    // hidden rows would be painted over the header.
    _drawer->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    _drawer_grid = new GridContainer(STAMP_COLUMNS);
    _drawer_grid->set_name("Grid");
    _drawer_grid->set_separation(GRID_GAP, GRID_GAP);
    _drawer_grid->set_pointer_filter(PointerFilter::IGNORE);
    _drawer->add_child(_drawer_grid);
    for (const StampProp::Row* stamp : stamps) _drawer_grid->add_child(_make_tile(stamp->id, STAMP_TILE, stamp));
    // A new width or a fresh layout of the grid changes the sizes the drawer was computed from, so
    // the current part is applied again. The part itself does not change here.
    connect(_drawer, &Control::resized, _drawer, [this] { _set_drawer_part(_drawer_part); });
    connect(_drawer_grid, &Container::sorted, _drawer, [this] { _set_drawer_part(_drawer_part); });
    _menu->list()->add_child(_drawer);
}

void Shop::_set_drawer_part(double part) {
    // The part is stored before the null check, so it stays right even when the menu has no
    // stamps.
    _drawer_part = std::clamp(part, 0.0, 1.0);
    if (!_drawer || !_drawer_grid) return;
    double full = _drawer_grid->least_size().height();
    // With a grid 400 high and a part of 0.25, the drawer is 100 high and the grid sits at -300,
    // so its lowest 100 show and the tiles seem to slide down from under the header. Rounding
    // keeps both on whole pixels.
    double shown = std::round(full * _drawer_part);
    // The least size is set only when it differs, since this method also runs from the drawer's
    // own resized signal.
    if (_drawer->least_size().height() != shown) _drawer->set_least_size(QSizeF(0, shown));
    _drawer_grid->set_size(QSizeF(std::max(_drawer->size().width(), _drawer_grid->least_size().width()), full));
    _drawer_grid->set_position(QPointF(0, shown - full));
    _drawer->setVisible(_drawer_part > 0);
    if (_drawer_arrow) _drawer_arrow->set_rotation_degrees(_drawer_part * 90);
}

void Shop::fill_menu() {
    if (!_menu) return;
    // The selection is put aside and cleared before tiles are made, because _make_tile shows each
    // tile at once and compares its id with _selected. The light is also made first, since every
    // tile takes its picture from _light.
    std::string remembered = _selected;
    _selected.clear();
    _clear_menu();
    _make_light();

    std::vector<std::string> items = _for_sale();
    if (_sort_by == "look") {
        std::vector<std::string> neon, classic;
        for (const std::string& id : items) {
            // Anything that is not marked "Classic", an item without a row included, goes under
            // the neon heading. Both lists keep the price order from _for_sale.
            const ItemRow* row = ShopItems::item(id);
            (row && row->look == "Classic" ? classic : neon).push_back(id);
        }
        _section(NEON_HEADING, neon);
        _section(CLASSIC_HEADING, classic);
    } else {
        _section("", items);
    }
    std::vector<const StampProp::Row*> stamps = _stamps_for_sale();
    if (!stamps.empty()) _make_drawer(stamps);
    bool was_open = _stamps_open;
    // An open drawer stays open over a refill, but the flag falls back to closed when the last
    // stamp has left the list and no drawer was made.
    _stamps_open = was_open && _drawer;
    _set_drawer_part(_stamps_open ? 1 : 0);

    // Items that are coming do not count here: with nothing left to buy the menu says so, even if
    // a list of later items follows. The line is then 120 high instead of 380 to leave room for
    // that list.
    bool sold_out = items.empty() && stamps.empty();
    _sort_button->setVisible(!sold_out);
    std::vector<std::string> coming = _coming();
    if (sold_out) {
        auto* line = new BoxContainer(false);
        line->set_name("SoldOut");
        line->set_alignment(BoxContainer::Align::CENTER);
        line->set_pointer_filter(PointerFilter::IGNORE);
        line->set_least_size(QSizeF(0, coming.empty() ? 380 : 120));
        TextLabel* words = shell::text(std::string(SOLD_OUT) + " ", "Words", *skin(), 32, ink());
        line->add_child(words);
        Container::set_place(words, Place::BEGIN, Place::CENTER);
        // Each inked cell of the 9 by 8 heart is painted as a 3 by 3 block, which thickens the
        // shape. The last cell starts at column 8 and row 7 and so reaches column 10 and row 9,
        // hence 11 by 10.
        QImage heart = PixelKit::blank(11, 10);
        for (int y = 0; y < int(HEART().size()); ++y)
            for (int x = 0; x < int(HEART()[size_t(y)].size()); ++x)
                if (PixelKit::inked(HEART(), x, y)) PixelKit::fill(heart, QRect(x, y, 3, 3), HEART_INK);
        auto* picture = new PictureBox(QPixmap::fromImage(PixelKit::_scaled(heart, HEART_PX)));
        picture->set_name("Heart");
        picture->set_pointer_filter(PointerFilter::IGNORE);
        picture->set_least_size(QSizeF(11 * HEART_PX, 10 * HEART_PX));
        line->add_child(picture);
        Container::set_place(picture, Place::BEGIN, Place::CENTER);
        _menu->list()->add_child(line);
        _sold_out = line;
    }
    // The rename must follow _section, which names the section after its heading. Both listed and
    // coming_listed tell the sections apart by this name.
    if (Control* later = _section(sold_out ? "" : COMING_HEADING, coming)) later->set_name("ComingLater");

    _stale = false;
    _menu->set_extra_room(0);
    // The selection comes back if its item still has a tile. One that has left the menu, for
    // example because the last copy allowed was bought, loses its selection and its foot line.
    if (ShopTile* again = tile(remembered)) {
        _selected = remembered;
        _show_tile(again);
    } else {
        _foot->clear();
    }
}

// ---- Sorting ----

StyleBox Shop::_sort_box(double fill, double edge) const {
    const TableSkin& look = *skin();
    int width = look.pixel_art ? std::max(1, look.pixel_size) : 1;
    StyleBox box = look.box(at_alpha(headline(), fill), at_alpha(headline(), edge), width);
    box.set_content_margins(12, 6, 12, 6);
    return box;
}

void Shop::_dress_sort_button() {
    if (!_sort_button) return;
    const TableSkin& look = *skin();
    using S = StyledButton::State;
    StyleBox rest = _sort_box(SORT_FILL, SORT_EDGE), lit = _sort_box(SORT_FILL_LIT, SORT_EDGE_LIT);
    QImage arrow = down_triangle(headline());
    // The extra right margin keeps the words clear of the arrow, which is a child laid over the
    // button. For an arrow 14 wide the margin becomes 12 + 14 + 8 = 34.
    for (StyleBox* box : {&rest, &lit}) box->content_margin[StyleBox::RIGHT] += arrow.width() + 8;
    _sort_button->set_style(S::NORMAL, rest);
    _sort_button->set_style(S::DISABLED, rest);
    _sort_button->set_style(S::HOVER, lit);
    _sort_button->set_style(S::PRESSED, lit);
    _sort_button->set_style(S::HOVER_PRESSED, lit);
    _sort_button->set_style(S::FOCUS, StyleBox::empty());
    for (auto which : {CapitalButton::NORMAL, CapitalButton::HOVER, CapitalButton::PRESSED,
                       CapitalButton::HOVER_PRESSED, CapitalButton::FOCUS, CapitalButton::DISABLED})
        _sort_button->set_theme_text_color(which, headline());
    _sort_button->set_outline_size(0);
    _sort_button->set_button_font(look.font.at(SORT_WORDS));
    _sort_button->set_font_size(SORT_WORDS);
    std::string caption = "Look";
    for (const Sort& s : SORTS)
        if (_sort_by == s.key) caption = s.button;
    _sort_button->set_text("Sort by: " + caption);
    // The arrow and its connection are made once; later calls, such as after a new sort order,
    // just give it a new picture and size.
    if (!_sort_arrow) {
        _sort_arrow = new PictureBox();
        _sort_arrow->set_name("Arrow");
        _sort_arrow->set_pointer_filter(PointerFilter::IGNORE);
        _sort_button->add_child(_sort_arrow);
        connect(_sort_button, &Control::resized, _sort_arrow, [this] {
            QSizeF s = _sort_button->size(), a = _sort_arrow->size();
            _sort_arrow->set_position(QPointF(std::round(s.width() - 12 - a.width()), std::round((s.height() - a.height()) / 2)));
        });
    }
    _sort_arrow->set_pixmap(QPixmap::fromImage(arrow));
    _sort_arrow->set_size(QSizeF(arrow.size()));
    // Sent by hand because a new arrow must be placed even when the button's own size has not
    // changed.
    emit _sort_button->resized();
}

void Shop::toggle_sort_list() {
    // The slot pointer doubles as the open flag, so a second call closes the list instead of
    // stacking another.
    if (_sort_slot) {
        close_sort_list();
        return;
    }
    const TableSkin& look = *skin();
    // The catcher is added before the list and so lies beneath it: presses on a row reach the row,
    // and presses elsewhere reach the catcher.
    _sort_catcher = new SortCatcher(this);
    add_child(_sort_catcher);

    _sort_slot = new Control();
    _sort_slot->set_name("SortList");
    _sort_slot->set_pointer_filter(PointerFilter::IGNORE);
    _sort_slot->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    add_child(_sort_slot);
    auto* panel = new StyledPanel(_sort_slot);
    panel->set_name("Rows");
    StyleBox box = look.box(SORT_LIST_FILL, at_alpha(headline(), SORT_EDGE), look.pixel_art ? look.pixel_size : 1);
    box.set_content_margins(6, 6, 6, 6);
    panel->set_panel(box);
    auto* rows = new BoxContainer(true, panel);
    rows->set_separation(2);
    rows->set_pointer_filter(PointerFilter::IGNORE);
    using S = StyledButton::State;
    StyleBox rest = _sort_box(SORT_FILL, SORT_EDGE), lit = _sort_box(SORT_FILL_LIT, SORT_EDGE_LIT);
    // No box at all: a clear one, since a button with no style draws a plain face.
    StyleBox none = _sort_box(0, 0);
    for (const Sort& sort : SORTS) {
        auto* row = new StyledButton(sort.list);
        row->set_name(std::string("Sort_") + sort.key);
        shell::no_focus(row);
        bool current = _sort_by == sort.key;
        row->set_style(S::NORMAL, current ? rest : none);
        row->set_style(S::HOVER, lit);
        row->set_style(S::PRESSED, lit);
        row->set_style(S::HOVER_PRESSED, lit);
        row->set_style(S::FOCUS, StyleBox::empty());
        for (auto which : {CapitalButton::NORMAL, CapitalButton::HOVER, CapitalButton::PRESSED,
                           CapitalButton::HOVER_PRESSED, CapitalButton::FOCUS})
            row->set_theme_text_color(which, headline());
        row->set_button_font(look.font.at(SORT_WORDS));
        row->set_font_size(SORT_WORDS);
        row->set_alignment(Qt::AlignLeft | Qt::AlignVCenter);
        row->set_custom_minimum_size(QSizeF(0, SORT_ROW_HEIGHT));
        // The handler owns its copy of the key, and closes the list before it sorts, so the menu
        // is not refilled under an open list.
        std::string key = sort.key;
        connect(row, &Button::pressed, this, [this, key] {
            Sound::play(TableSkin::CLICK_SOUND);
            close_sort_list();
            sort_menu_by(key);
        });
        rows->add_child(row);
    }
    // The rows must be laid out before the panel is measured, and again after it gets its final
    // width.
    Container::sort_pending();
    panel->fit_children();
    QSizeF least = panel->least_size();
    QRectF button = _sort_button->mapRectToItem(this, _sort_button->rect());
    // The button's width is measured in the shop's units, with scale applied, while the panel is
    // scaled later through its slot. At a scale of 1.5, a button 300 wide asks for a panel 200
    // wide, which is then drawn 300 wide.
    double wide = std::max(least.width(), button.width() / _scale);
    panel->set_size(QSizeF(wide, least.height()));
    Container::sort_pending();
    _sort_slot->set_pivot(QPointF(0, 0));
    _sort_slot->set_uniform_scale(_scale);
    _sort_slot->set_position(QPointF(button.left(), button.bottom() + 4 * _scale));
    _sort_slot->set_size(panel->size());
    if (look.moves()) {
        // The panel starts a full height above its slot, where the slot's clipping hides it, and
        // drops to zero. In a look without motion it simply stays at its place.
        panel->set_position(QPointF(0, -panel->size().height()));
        Tween* drop = panel->tween("drop");
        drop->property(panel, "position", QPointF(0, 0), Motion::seconds(SORT_DROPS)).trans(Trans::QUAD).ease(Ease::OUT);
    }
}

// Does nothing when no list is open. Clearing both pointers at once lets toggle_sort_list open a
// new list right away, without waiting for the old controls to be freed.
void Shop::close_sort_list() {
    for (Control** c : {&_sort_slot, &_sort_catcher})
        if (*c) {
            remove_child(*c);
            (*c)->queue_free();
            *c = nullptr;
        }
}

void Shop::sort_menu_by(const std::string& order) {
    // The order is stored first because both the button's caption and fill_menu read it. Scrolling
    // to the top comes last, when the new list is in place.
    _sort_by = order;
    PlaytestLog::write("shop", "Sorted by " + order);
    _dress_sort_button();
    fill_menu();
    show_money();
    _menu->set_scroll_value(0);
}

// ---- The stamps drawer ----

void Shop::toggle_stamps() {
    _stamps_open = !_stamps_open;
    Sound::play(TableSkin::CLICK_SOUND);
    PlaytestLog::write("shop", std::string("Stamps ") + (_stamps_open ? "opened" : "closed"));
    // A drawer still moving is stopped where it stands, and the new move starts from that part, so
    // two movements never pull at it together.
    if (_drawer) _drawer->kill_tween("drawer");
    // Closing would hide a selected stamp along with its Buy button, so the selection is cleared
    // first.
    if (!_stamps_open && !_selected.empty() && is_stamp(_selected)) select("", false);
    if (!_drawer) return;
    double start = _drawer_part;
    double goal = _stamps_open ? 1 : 0;
    double from_scroll = _menu->scroll_value();
    if (!skin()->moves()) {
        _set_drawer_part(goal);
        if (_stamps_open) {
            QPointer<Shop> self = this;
            // The wait of one frame lets the menu lay out the opened drawer before it is measured.
            // Arguments 0 and 1 mean the whole way, so the header goes straight to the top.
            after_frames(1, [self] {
                if (self) self->_scroll_header_to_top(self->_menu->scroll_value(), 0, 1);
            });
        }
        return;
    }
    bool opening = _stamps_open;
    Tween* t = _drawer->tween("drawer");
    t->method(
         [this, start, from_scroll, opening](double part) {
             _set_drawer_part(part);
             // The menu's content grows at every step, so it is laid out before the header's place
             // and the scroll value are worked out. Closing leaves the scroll value alone.
             if (opening) {
                 Container::sort_pending();
                 _menu->lay();
                 _scroll_header_to_top(from_scroll, start, part);
             }
         },
         start, goal, Motion::seconds(DRAWER_SECONDS) * std::abs(goal - start))
        .trans(Trans::SINE)
        .ease(Ease::IN_OUT);
}

void Shop::_scroll_header_to_top(double from_scroll, double start_part, double part) {
    if (!_stamps_header) return;
    double top = _stamps_header->mapToItem(_menu->list(), QPointF(0, 0)).y();
    double view = _menu->size().height();
    double content = _menu->list()->least_size().height();
    // Near the end of the menu there may be too little below the header to scroll it to the top.
    // With top 500, view 400 and content 700, 200 of extra room is added.
    if (top + view > content) _menu->set_extra_room(top + view - content);
    // A start at 1 would divide by zero and counts as arrived. From a start of 0.4, a part of 0.7
    // gives t = 0.5 and smooth = 0.5, so the menu stands halfway between its old scroll value and
    // the header.
    double t = start_part >= 1 ? 1 : std::clamp((part - start_part) / (1 - start_part), 0.0, 1.0);
    double smooth = t * t * (3 - 2 * t);
    _menu->set_scroll_value(from_scroll + (top - from_scroll) * smooth);
}

}  // namespace velloran
