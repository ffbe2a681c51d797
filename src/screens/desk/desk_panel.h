#pragma once
// The desk arrangement layer at depth 90: the things on the café table's
// painting (movable props and live items) are dragged from spot to spot, and
// pass between the desk and the cabinet. Two modes: the "Your desk" overlay
// (pauses the game, shades the screen, lights the free table top, outlines
// every thing, a hint with Done; nothing goes in or out of the cabinet), and
// the bare table's drag layer (one drag, no pause, only the dragged picture
// and its outlines; its drop zone is the cabinet). What changes is saved at
// the moment of the drop.
#include <QColor>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/look/cafe_area.h"
#include "kit/dress/dress_controls.h"
#include "kit/look/room_dressing.h"
#include "kit/look/table_skin.h"
#include "platform/control.h"
#include "platform/scene_tree.h"
#include "screens/desk/desk.h"

namespace velloran {

class CafePicture;
class PictureBox;
class StyledButton;
class TextLabel;

class DeskPanel : public Control {
    Q_OBJECT
public:
    static constexpr int DEPTH = 90;
    static const QColor SHADE, LIT, LIT_HELD, MOVABLE_ITEM_OUTLINE, TARGET_OUTLINE, PLACEABLE_ITEM_OUTLINE,
        BLOCKED_ITEM_OUTLINE;
    static constexpr int ITEM_OUTLINE_WIDTH = 2;
    static constexpr int ITEM_OUTLINE_ROOM = 4;
    static constexpr double CELL = 6;
    static constexpr double GRAB_MARGIN = 6;
    static constexpr double SLIDE_BACK = 0.15;
    static constexpr const char* TITLE = "YOUR DESK";
    // Under the title: what the player can do here and where more things come from.
    static constexpr const char* HOW = "Drag a thing to move it. The shop sells more.";

    // One thing on the layer.
    struct Thing {
        std::shared_ptr<CafeProp> prop;
        PictureBox* view = nullptr;            // what the player drags
        QPointer<PictureBox> real;             // the picture it stands in for; none for a fresh thing
        PictureBox* movable_outline = nullptr;  // its resting outline
        QPointF last_good;                     // the view's corner where it last stood well
        bool fresh = false;                    // just taken from the cabinet
    };

    explicit DeskPanel(std::shared_ptr<const TableSkin> look);
    // A new layer for the look in the tree's layer at depth 90.
    static DeskPanel* make_in(SceneTree* tree, std::shared_ptr<const TableSkin> look);

    // The "Your desk" overlay over a café picture.
    void open(CafePicture* cafe);
    // The drag layer holding the thing whose picture is `real`, grabbed at a
    // screen point; false when already open or nothing is held.
    bool open_holding(CafePicture* cafe, PictureBox* real, QPointF point);
    // The drag layer holding a thing fresh from the cabinet under a point;
    // `from` is its shelf corner, where it returns when not placed.
    bool open_new(CafePicture* cafe, std::shared_ptr<CafeProp> prop, QPointF point, QPointF from);
    void move_held(QPointF point);
    void let_go_held();
    void close();
    bool is_open() const;
    // A thing is held with neither a target nor the drop zone under the pointer.
    bool is_blocked() const;

    // Lays a new outline named "ItemOutline" over a picture control, as its child.
    static PictureBox* outline_on(Control* picture, const QColor& color);
    // The outline of a picture at a size: a 2 px white line hugging its opaque
    // shape, 4 px of room on each side; kept per picture and size.
    static QImage outline_picture(const QPixmap& picture, QSize size);

    // Set by the bare table: the cabinet's screen rectangle and where a thing
    // put away flies to.
    QRectF drop_zone;
    std::function<QPointF(const CafeProp&)> drop_spot;
    // The kind put into the cabinet during this opening, else "".
    const std::string& put_away() const { return _put_away; }
    // A thing fresh from the cabinet was let go where it can't stand, and no
    // spot of the table would take it (during this opening).
    bool found_no_room() const { return _no_room; }
    bool holding_only() const { return _holding_only; }

    // What shows, for checks.
    const std::vector<Thing>& things() const { return _items; }
    const Thing* held() const { return _held < 0 ? nullptr : &_items[size_t(_held)]; }
    std::optional<QPointF> target() const { return _target; }
    bool over_drop() const { return _over_drop; }
    bool settling() const { return _settling; }
    const std::vector<QRectF>& lit_cells() const { return _lit; }
    Control* sheet() const { return _sheet; }
    Control* hint() const { return _hint; }
    StyledButton* done_button() const { return _done; }
    TextLabel* how_label() const { return _how; }
    PictureBox* held_outline() const { return _held_outline; }
    PictureBox* target_outline() const { return _target_outline; }
    CafePicture* cafe() const { return _cafe; }
    // Finds the lit cells of table tops: runs of free 6 px cells, row by row.
    static std::vector<QRectF> find_lit(const Desk::Tops& tops);

signals:
    void closed();
    void over_drop_changed(bool is_over, std::shared_ptr<CafeProp> prop);

protected:
    void _ready() override;
    bool unhandled_key(QKeyEvent* event) override;

private:
    friend class DeskSheet;
    void _open(CafePicture* cafe);
    void _lay_out();
    void _hold(int index, QPointF point);
    void _find_target();
    void _end_hold();
    void _show_resting();
    void _place_hint();
    void _fit_outline(PictureBox* outline, const PictureBox* view, QPointF corner, const QColor& color);
    void _press(QPointF point);
    void _hover(QPointF point);
    QSizeF _screen() const;
    QSizeF _painted() const;
    QPointF _base_spot(const Thing& t, QPointF corner) const;

    std::shared_ptr<const TableSkin> _skin;
    const CafeArea* _area = nullptr;
    QPointer<CafePicture> _cafe;
    Control* _sheet = nullptr;
    StyledPanel* _hint = nullptr;
    StyledButton* _done = nullptr;
    TextLabel* _title = nullptr;
    TextLabel* _how = nullptr;
    PictureBox* _held_outline = nullptr;
    PictureBox* _target_outline = nullptr;
    std::vector<Thing> _items;
    int _held = -1;
    QPointF _grab;
    std::optional<QPointF> _target;
    bool _over_drop = false;
    std::string _put_away;
    bool _no_room = false;
    bool _holding_only = false;
    bool _changed = false;
    bool _settling = false;
    bool _open_now = false;
    PauseHold _pause;
    std::vector<QRectF> _lit;
    Desk::Tops _tops;
    std::vector<QRectF> _rests;
};

}  // namespace velloran
