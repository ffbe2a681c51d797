#pragma once
// The walk arrows: two symbol buttons at the left and right edges of the
// window that lead to the neighbouring places of the walk line (the My Games
// shelf, the bare table, the shop, the wall), each with its name on a tag
// while it is lit. Screens and places name their place in the line in the
// metadata key "walk_place".
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <string>
#include <vector>

#include "kit/pixel/pixel_kit.h"
#include "kit/look/table_skin.h"
#include "platform/control.h"

namespace velloran {

class StyledButton;
class StyledPanel;
class TextLabel;

class Walk : public Control {
    Q_OBJECT
public:
    struct Place {
        std::string id;
        std::string name;
        RowArt symbol;  // 16 rows of 16; "." is empty
    };
    static const std::vector<Place>& PLACES();
    static constexpr const char* WALK_PLACE = "walk_place";
    static constexpr double BUTTON_SIZE = 64;
    static constexpr double BELOW_MIDDLE = 62;
    static constexpr double SYMBOL_MARGIN = 8;
    static constexpr QColor SYMBOL_COLOR{0xf2, 0xf4, 0xf8};
    static constexpr QColor REST_COLOR{0x72, 0x88, 0xa6};
    static constexpr double REST_ALPHA = 0.4;
    static constexpr double REST_ALPHA_TOUCH = 0.5;
    static constexpr double LIT_ALPHA = 0.6;
    static constexpr double TAP_REACH = 12;
    static constexpr double NAME_GAP = 6;
    static constexpr double NAME_EDGE = 6;
    static constexpr int NAME_SIZE = 15;

    Walk();

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    void set_skin(std::shared_ptr<const TableSkin> skin);

    // Where the two arrows stand on a screen of a size.
    static std::vector<QRectF> arrow_room(QSizeF screen);
    // Places the arrows for a place of the line ("" or any other: none).
    void show_place(const std::string& place);
    const std::string& here() const { return _here; }
    // The ids of the places in the walk line now.
    static std::vector<std::string> line();
    // The showing arrow that leads to a place, or null.
    StyledButton* button_to(const std::string& place) const;
    static QImage symbol_picture(const RowArt& rows);

    StyledButton* left() const { return _arrows[0].button; }
    StyledButton* right() const { return _arrows[1].button; }
    StyledPanel* left_name() const { return _arrows[0].tag; }
    StyledPanel* right_name() const { return _arrows[1].tag; }
    // Every input event of the window (hooked on entering the tree).
    void heard(QEvent* event);

signals:
    void place_chosen(const std::string& place);

protected:
    void _ready() override;
    void _enter_tree() override;
    void _exit_tree() override;

private:
    struct Arrow {
        StyledButton* button = nullptr;
        class PictureBox* symbol = nullptr;
        StyledPanel* tag = nullptr;
        TextLabel* words = nullptr;
        std::string to;
    };
    void _dress();
    void _show_state(Arrow& arrow);
    void _lay_out();

    std::shared_ptr<const TableSkin> _skin;
    Arrow _arrows[2];
    std::string _here;
    bool _dressed_for_touch = false;
    QMetaObject::Connection _input;
};

}  // namespace velloran
