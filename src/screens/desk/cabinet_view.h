#pragma once
// The cabinet over the middle of the bare table: one cell per kind of owned
// table item waiting for the current look, with a chip stack counting the
// waiting copies where more than one waits. Dragging a thing off its shelf
// hands it to the desk layer; a thing from the desk dropped over the cabinet
// goes back in, and the cabinet lights up, opens a drawer and shows it
// landing. It scrolls by wheel, pan, its bar or a drag on the shelves. In a
// pixel-art look it is a wooden cabinet of 3 px art pixels; otherwise a plain
// panel with rounded cells. It only shows the cabinet record; the desk layer
// changes it.
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRectF>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/look/cafe_area.h"
#include "kit/dress/dress_controls.h"
#include "kit/look/room_dressing.h"
#include "kit/look/table_skin.h"
#include "platform/control.h"
#include "platform/scene_tree.h"

class QGraphicsSceneHoverEvent;

namespace velloran {

class PictureBox;
class TextLabel;

class CabinetView : public Control {
    Q_OBJECT
public:
    static constexpr double LEFT_SHARE = 0.195, RIGHT_SHARE = 0.805, BOTTOM_SHARE = 0.85;
    static constexpr double STANDING_TOP_SHARE = 250.0 / 1072.0;
    static constexpr double WHEEL_STEP = 42;
    static constexpr double GRAB_MARGIN = 6;
    static constexpr double HOP = 8, HOP_SECONDS = 0.1;
    static constexpr double LINE_SECONDS = 4;
    static constexpr double CHIP_INSET = 21, CHIP_REACH = 6;
    static constexpr double DRAWER_OPENS = 0.14, DRAWER_OUT = 0.72, DRAWER_FADES = 0.35;
    static constexpr const char* SELECT_SOUND = "shop_select";
    static constexpr const char* LIMIT_LINE = "Your table has %d stamps. Take one off to put this one on.";
    static constexpr const char* NO_ROOM_LINE = "No room left on your table. Put something in the cabinet first.";
    static constexpr int PX = 3;
    static constexpr int CELL = 40;
    static constexpr int POST = 9, CORNICE = 20, BASE_RAIL = 7, RAIL = 2;
    static constexpr double PLAIN_CELL = 112, PLAIN_GAP = 10, PLAIN_PADDING = 16, PLAIN_LINE_ROOM = 44, PLAIN_BAR = 8;
    static const QColor LIT;
    // The wooden palette (the trophy art paints with it too).
    static const QColor WOOD, WOOD_LIGHT, WOOD_DARK, WOOD_EDGE, RECESS, RECESS_LIT, BRASS, BRASS_LIGHT, BRASS_DARK,
        LABEL_PAPER;
    static constexpr double WOOD_DARK_SHARE = 0.12, WOOD_FLECKS = 0.012;
    static constexpr uint64_t SEED = 77;
    static constexpr int DRAWER_FACES = 3;

    // The wooden pictures in art pixels, each kept per kind and size for the run.
    static QImage body_art(QSize art);
    static QImage frame_art(QSize art);
    static QImage handle_art();
    static QImage cubby_art(QSize cell);
    static QImage drawer_art(QSize cell, int face);
    // The brass rule on a rectangle of an art picture.
    static void brass(QImage& art, const QRect& rect);

    explicit CabinetView(std::shared_ptr<const TableSkin> look);
    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }

    // Rebuilds the shelves from the cabinet record (nothing before the first build).
    void refill();
    // Shows or hides the drop-target lighting for a held prop.
    void light(bool is_on, std::shared_ptr<CafeProp> prop = nullptr);
    // A put-away kind landing: a chip flips onto its stack, or its drawer fades.
    void landed(const std::string& kind);
    // Where a thing put away flies to, on the screen.
    QPointF drop_middle(const CafeProp* prop) const;
    // The screen centre of a kind's used box on its shelf.
    QPointF thing_point(const std::string& kind) const;
    void finish_hold();
    double scroll_most() const { return _most; }
    double scrolled() const { return _scrolled; }
    void scroll_to(double down);
    // A text in the message line for 4 s.
    void say(const std::string& words);

    // What shows, for the bare table and checks.
    bool is_lit() const { return _lit; }
    bool is_holding() const { return _holding; }
    bool is_built() const { return _built; }
    const std::vector<QRectF>& cells() const { return _cells; }
    int columns() const { return _columns; }
    PictureBox* thing(const std::string& kind) const;
    Control* chips(const std::string& kind) const;
    std::vector<std::string> kinds() const;
    Control* shelves() const { return _shelves; }
    Control* content() const { return _content; }
    Control* open_spot() const { return _open_spot; }
    TextLabel* line() const { return _line; }
    Control* lit_edge() const { return _edge; }
    Control* handle() const { return _handle; }
    // The cabinet's rectangle on the screen.
    QRectF screen_rect() const;
    std::vector<std::string> fired;

signals:
    void taken(std::shared_ptr<CafeProp> prop, QPointF at, QPointF from);
    void held_moved(QPointF at);
    void let_go();

protected:
    void _enter_tree() override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    void _anchor();
    void _build();
    void _lay_cells(int n);
    void _shelve(const std::shared_ptr<CafeProp>& prop, const QRectF& cell);
    std::string _kind_at(QPointF scene_point) const;
    void _take_out(QPointF at);
    void _click(const std::string& kind);
    void _bar_scroll(QPointF scene_point);
    void _open_drawer();
    Control* _open_drawer_for(const QRectF& cell, bool slid_out);
    QSizeF _painted() const;
    bool _pixel() const { return _skin && _skin->pixel_art; }

    std::shared_ptr<const TableSkin> _skin;
    bool _built = false;
    bool _lit = false;
    bool _holding = false;
    Control* _shelves = nullptr;
    Control* _content = nullptr;
    Control* _edge = nullptr;
    Control* _handle = nullptr;
    Control* _open_spot = nullptr;
    Control* _drawer_front = nullptr;
    Control* _joining = nullptr;
    TextLabel* _line = nullptr;
    std::vector<QRectF> _cells;
    int _columns = 1;
    double _cell_gap = 0;
    double _grid_top = 0;
    double _scrolled = 0;
    double _most = 0;
    std::map<std::string, PictureBox*> _things;
    std::map<std::string, Control*> _chips;
    std::map<std::string, QRectF> _boxes;
    std::vector<std::shared_ptr<CafeProp>> _props;
    // The press.
    QPointF _press_at;
    std::string _pressed_kind;
    bool _pressed = false;
    bool _moved = false;
    bool _scrolling = false;
    bool _bar = false;
    double _scroll_at_press = 0;
    TimerId _line_timer = 0;
    QPointer<Control> _anchored_to;
};

}  // namespace velloran
