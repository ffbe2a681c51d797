#pragma once
// The shop: the café place where money buys decor. Over the look's café area
// "shop" hangs a chalk menu board headed "TODAY'S MENU": a header (title, sort
// button, the player's money and a count of collected items), a scrolling
// menu of item tiles in sections with a stamps drawer, and a foot line that
// talks about the chosen item. A selected tile plays a preview of its item
// and offers a Buy button; the "Buy?" popup over the money buys it through
// the ledger, counts the total down and lets the price fall from it.
//
// Main makes one at start-up, hidden, hands it the look (set_skin) and shows
// it when the walk arrows choose "shop"; the place menu takes menu_look().
// After a purchase that earned trophies the shop emits money_paid with the
// paid rows and the total's rectangle, for the money pop-up.
#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSize>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/dress/dress_controls.h"
#include "kit/dress/dress_style.h"
#include "kit/pixel/pixel_kit.h"
#include "records/collection.h"
#include "screens/desk/desk_items.h"
#include "screens/shell/cafe_place.h"

class QGraphicsSceneHoverEvent;
class QGraphicsSceneMouseEvent;

namespace velloran {

class BoxContainer;
class ColorBox;
class DamageNumber;
class DeskEffect;
class GridContainer;
class MenuScroll;
class PictureBox;
class RichText;
class Shop;
class StyledButton;
class TextLabel;
class Tween;

// One listed item or stamp on the menu board.
class ShopTile : public StyledPanel {
    Q_OBJECT
public:
    ShopTile(Shop* shop, const std::string& id);

    std::string id;
    bool coming = false;
    bool ghost = false;
    Control* stage = nullptr;
    PictureBox* shown = nullptr;
    PictureBox* glow = nullptr;
    TextLabel* name_label = nullptr;
    std::string price;
    BoxContainer* price_row = nullptr;
    PictureBox* coin = nullptr;
    TextLabel* price_words = nullptr;
    QPointer<DeskItem> item;
    Control* chips = nullptr;
    int64_t owned = 0;
    StyledButton* buy = nullptr;
    BoxContainer* buy_row = nullptr;
    PictureBox* buy_coin = nullptr;
    TextLabel* buy_words = nullptr;
    bool is_stamp = false;
    const StampProp::Row* stamp = nullptr;
    std::shared_ptr<CafeProp> prop;
    Control* footing = nullptr;
    QPointF pressed_at;
    bool pressed_down = false;
    bool moved = false;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    Shop* _shop;
};

class Shop : public CafePlace {
    Q_OBJECT
public:
    // ---- The place and its board ----
    static const std::vector<StampProp::Row>& STAMPS() { return StampProp::STAMPS(); }
    static constexpr const char* SELECT_SOUND = "shop_select";
    static constexpr QSizeF BOARD_SIZE{1040, 630};
    static constexpr double BOARD_PADDING_X = 32, BOARD_PADDING_Y = 22;
    static constexpr double BAR_ROOM = 16;
    static constexpr double ABOVE_MIDDLE = 31;
    static constexpr QRectF WALL_SPOT{0.2375, 0.1083, 0.4839, 0.525};
    static constexpr QColor CHALK{0xf2, 0xea, 0xd6};
    static constexpr double SIDE_LIMIT = 74;  // the walk arrows' 64 and the screen margin 10
    static constexpr double EDGE_LIMIT = 10;
    static constexpr const char* TITLE = "TODAY'S MENU";
    static constexpr const char* KEEP_KEY = "shop";
    static constexpr const char* NEON = "neon_cafe";

    // ---- Contents, sorting and the stamps drawer ----
    struct Sort {
        const char* key;
        const char* button;
        const char* list;
    };
    static constexpr Sort SORTS[4] = {{"look", "Look", "Look"},
                                      {"size", "Size", "Size"},
                                      {"cost_down", "Cost ▼", "Cost ▼ high to low"},
                                      {"cost_up", "Cost ▲", "Cost ▲ low to high"}};
    static constexpr const char* NEON_HEADING = "NEON CAFÉ";
    static constexpr const char* CLASSIC_HEADING = "CLASSIC";
    static constexpr const char* COMING_HEADING = "COMING LATER";
    static constexpr const char* SOLD_OUT = "Sold out";
    static constexpr int THING_COLUMNS = 4;
    static constexpr int STAMP_COLUMNS = 6;
    static constexpr double GRID_GAP = 12;
    static constexpr int SORT_WORDS = 20;
    static constexpr double SORT_FILL = 0.1, SORT_EDGE = 0.45;
    static constexpr double SORT_FILL_LIT = 0.22, SORT_EDGE_LIT = 0.8;
    static const QColor SORT_LIST_FILL;
    static constexpr double SORT_ROW_HEIGHT = 44;
    static constexpr double SORT_DROPS = 0.14;
    static constexpr double DRAWER_SECONDS = 0.45;
    static constexpr int HEART_PX = 3;
    static constexpr QColor HEART_INK{0x0b, 0x0b, 0x0d};
    static const RowArt& HEART();

    // ---- Tiles, selection and previews ----
    static constexpr QSizeF THING_TILE{231, 150};
    static constexpr QSizeF STAMP_TILE{150, 84};
    static constexpr int STAMP_PX = 4;
    static constexpr double MOST_ZOOM = 1.15;
    static constexpr double PICTURE_MARGIN = 6;
    static constexpr int PRICE_WORDS = 28;
    static constexpr int FOOT_WORDS = 24;
    static constexpr const char* COMING_PRICE = "???";
    static constexpr double GREYED = 0.62;
    static const QColor GHOSTED;
    static constexpr int GHOST_MARK_PX = 7;
    static constexpr int CHIP_PX = 3, STAMP_CHIP_PX = 2;
    static constexpr double CHIP_INSET = 16, CHIP_BOTTOM = 24, CHIP_GAP = 6;
    static const RowArt& QUESTION_MARK();

    // ---- The buy popup and the purchase ----
    static constexpr QSizeF ASK_BUTTON{280, 76};
    static constexpr int ASK_WORDS = 32;
    static constexpr int TOTAL_WORDS = 36;
    static constexpr double ASK_SECONDS = 0.34;
    static constexpr double ASK_LEAVES_SECONDS = 0.22;
    static constexpr double ASK_DROP = 14;
    static constexpr double ASK_KNOCK = 5;
    static constexpr double ASK_TUCKED = 2;
    static constexpr double COUNT_SECONDS = 0.65;
    static const QColor DAMAGE_COLOR;
    static constexpr const char* THEY_ARE = "Dice";
    static constexpr int ASK_DEPTH = 85;
    static constexpr int DAMAGE_DEPTH = 86;

    Shop();
    ~Shop() override;

    std::vector<Control*> centerpieces() override;
    std::optional<MenuLook> menu_look() const override;
    // The key under which the previews keep their state (nothing is written there).
    static std::string keep_key() { return KEEP_KEY; }

    // Colours of the look the shop is dressed in.
    QColor ink() const;
    QColor headline() const;
    QColor main_color() const;
    QColor second_color() const;
    QColor edge_color() const;
    bool in_a_room() const;

    // ---- Fields shared by the shop's parts ----
    const std::string& sort_by() const { return _sort_by; }
    bool stamps_open() const { return _stamps_open; }
    const std::map<std::string, ShopTile*>& tiles() const { return _tiles; }
    ShopTile* tile(const std::string& id) const;
    const std::string& selected() const { return _selected; }
    const std::string& asking() const { return _asking; }
    bool is_stale() const { return _stale; }
    // Every selection sound asked for (checks read it).
    std::vector<std::string> fired;

    // ---- Controls, for checks and the pictures tool ----
    StyledPanel* board() const { return _board; }
    BoxContainer* writing() const { return _writing; }
    TextLabel* title() const { return _title; }
    StyledButton* sort_button() const { return _sort_button; }
    PictureBox* header_coin() const { return _coin; }
    TextLabel* total() const { return _total; }
    TextLabel* count() const { return _count; }
    MenuScroll* menu() const { return _menu; }
    RichText* foot() const { return _foot; }
    Control* bursts() const { return _bursts; }
    Control* sort_list() const { return _sort_slot; }
    Control* stamps_header() const { return _stamps_header; }
    Control* drawer() const { return _drawer; }
    double drawer_part() const { return _drawer_part; }
    Control* sold_out_line() const { return _sold_out; }
    // The section headings shown, first first.
    std::vector<std::string> headings() const;
    // The ids of the item tiles in menu order (stamps not among them).
    std::vector<std::string> listed() const;
    std::vector<std::string> coming_listed() const;
    // The scale the board is drawn at now.
    double board_scale() const { return _scale; }
    bool on_painted_spot() const { return _on_spot; }
    Control* ask_layer() const { return _ask.data(); }
    StyledPanel* ask_plate() const { return _plate; }
    StyledButton* ask_button() const { return _ask_button; }
    TextLabel* plate_total() const { return _plate_total; }
    bool popup_out() const { return _popup_out; }
    Control* damage_layer() const { return _damage_layer.data(); }
    std::vector<DamageNumber*> damage_numbers() const;
    // The amount the totals show now (while counting down, the running one).
    int64_t shown_total() const { return _shown_total; }
    bool counting() const;

    // ---- The place and its board ----
    void show_money();

    // ---- Contents, sorting and the stamps drawer ----
    bool is_coming(const std::string& id) const;
    // The item's prop as the packaged look neon_cafe pictures it.
    static std::shared_ptr<CafeProp> prop_for(const std::string& id);
    static bool has_picture(const std::string& id);
    // The size an item's picture has on the desk (0 by 0 without one).
    static QSizeF size_of(const std::string& id);
    void fill_menu();
    void toggle_sort_list();
    void close_sort_list();
    void sort_menu_by(const std::string& order);
    void toggle_stamps();

    // ---- Tiles, selection and previews ----
    void select(const std::string& id, bool play = true);
    // The screen point at the middle of a listed item's picture box.
    QPointF picture_point(const std::string& id) const;
    // The awake previews and the seconds each may still play.
    const std::vector<std::pair<QPointer<DeskItem>, double>>& awake() const { return _awake; }

    // ---- The buy popup and the purchase ----
    void ask_to_buy(const std::string& id);
    void show_ask();
    void close_ask(bool animate = true);
    // By value: the popup asks with its own field, which the purchase may clear.
    bool buy(std::string id);

signals:
    // A purchase earned trophies and paid these rows (shown over the total).
    void money_paid(const QRectF& over, const std::vector<PaidRow>& rows);

protected:
    void _build() override;
    void _dress() override;
    void _process(double dt) override;
    bool unhandled_key(QKeyEvent* event) override;

private:
    friend class ShopTile;

    // The place and its board.
    void _hang_board();
    void _lay_out();
    void _shown_changed();
    QRectF _total_rect() const;

    // Contents.
    std::vector<std::string> _for_sale() const;
    std::vector<const StampProp::Row*> _stamps_for_sale() const;
    std::vector<std::string> _coming() const;
    Control* _section(const std::string& heading, const std::vector<std::string>& ids);
    void _make_drawer(const std::vector<const StampProp::Row*>& stamps);
    void _set_drawer_part(double part);
    void _scroll_header_to_top(double from_scroll, double start_part, double part);
    void _dress_sort_button();
    StyleBox _sort_box(double fill, double edge) const;
    void _clear_menu();

    // Tiles.
    ShopTile* _make_tile(const std::string& id, QSizeF size, const StampProp::Row* stamp);
    void _dress_tile_picture(ShopTile* tile);
    QImage _coming_picture(const std::string& id, bool* ghost);
    void _lay_picture(ShopTile* tile);
    void _place_chips(ShopTile* tile);
    void _show_tile(ShopTile* tile);
    void _show_chips(ShopTile* tile);
    void _write_foot(const std::string& id);
    void _play_preview(ShopTile* tile);
    void _end_effect(ShopTile* tile);
    void _make_tile_styles();
    void _make_light();
    bool _waits(const std::string& id, std::string* on = nullptr) const;
    void _scroll_to_show(ShopTile* tile);
    void _tile_pressed(ShopTile* tile, QGraphicsSceneMouseEvent* event);
    void _tile_moved(ShopTile* tile, QGraphicsSceneMouseEvent* event);
    void _tile_released(ShopTile* tile, QGraphicsSceneMouseEvent* event);
    void _tile_hovered(ShopTile* tile, bool over, bool button_held);

    // The popup and the purchase.
    void _build_popup();
    void _place_popup(bool slide);
    void _popup_gone();
    void _count_down(int64_t from, int64_t to);
    void _show_totals(int64_t amount);
    void _drop_damage(int64_t price);
    void _say_where(const std::string& id);
    void _remove_damage();

    bool _dying = false;
    // The board.
    StyledPanel* _board = nullptr;
    BoxContainer* _writing = nullptr;
    BoxContainer* _header = nullptr;
    TextLabel* _title = nullptr;
    StyledButton* _sort_button = nullptr;
    PictureBox* _sort_arrow = nullptr;
    PictureBox* _coin = nullptr;
    TextLabel* _total = nullptr;
    TextLabel* _count = nullptr;
    MenuScroll* _menu = nullptr;
    RichText* _foot = nullptr;
    Control* _bursts = nullptr;
    double _scale = 1;
    bool _on_spot = false;

    // Contents.
    std::string _sort_by = "look";
    bool _stamps_open = false;
    bool _stale = true;
    Control* _sort_catcher = nullptr;
    Control* _sort_slot = nullptr;
    Control* _stamps_header = nullptr;
    PictureBox* _drawer_arrow_picture = nullptr;
    Control* _drawer_arrow = nullptr;
    Control* _drawer = nullptr;
    GridContainer* _drawer_grid = nullptr;
    double _drawer_part = 0;
    QPointF _header_pressed_at;
    bool _header_pressed = false;
    Control* _sold_out = nullptr;
    std::vector<Control*> _sections;

    // Tiles.
    std::map<std::string, ShopTile*> _tiles;
    std::string _selected;
    StyleBox _tile_rest, _tile_hover, _tile_chosen;
    QImage _light;
    std::map<std::string, QImage> _coming_pictures;
    std::vector<std::pair<QPointer<DeskItem>, double>> _awake;

    // The popup and the purchase.
    QPointer<Control> _ask;
    Control* _ask_cover = nullptr;
    Control* _catcher = nullptr;
    Control* _slot = nullptr;
    StyledButton* _ask_button = nullptr;
    BoxContainer* _ask_row = nullptr;
    PictureBox* _ask_coin = nullptr;
    TextLabel* _ask_price = nullptr;
    StyledPanel* _plate = nullptr;
    PictureBox* _plate_coin = nullptr;
    TextLabel* _plate_total = nullptr;
    std::string _asking;
    bool _popup_out = false;
    int64_t _shown_total = 0;
    QPointer<Tween> _counter;
    QPointer<Control> _damage_layer;
};

}  // namespace velloran
