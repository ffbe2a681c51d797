#pragma once
// The spot grid: while a playtester points at the screen (F9), a grid of
// 64 px cells lies over everything, columns lettered like a spreadsheet's
// (A ... Z, AA, AB, ...) and rows numbered from 1, with the cell under the
// pointer lit. The note box then asks for one line describing the spot and
// for a copy of the screen's picture with the spot marked. The naming,
// describing and marking need no grid on screen.
//
// The grid never takes the pointer: the note box catches the click and
// passes pointer movements in through follow_pointer.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <string>

#include "platform/control.h"

namespace velloran {

class NoteSpot : public Control {
    Q_OBJECT
public:
    static constexpr const char* NODE_NAME = "NoteSpot";
    static constexpr int CELL = 64;
    static constexpr QColor LINE{255, 255, 255, 56};  // white at 0.22
    static constexpr QColor SHADE{0, 0, 0, 46};       // black at 0.18
    static constexpr QColor MARK{0xe0, 0x7a, 0x2e};
    static constexpr int LABEL_SIZE = 13;
    static constexpr int MOST_WORDS = 60;

    // The title of the rule a control shows when it is a rule block card, ""
    // otherwise. The editor sets it; until then no control counts as one.
    static inline std::function<std::string(const Control*)> rule_title_of;

    NoteSpot();

    void set_font(const QFont& font);
    const QFont& font() const { return _font; }

    // The cell under a spot in screen pixels: column and row, from 0.
    static QPoint cell_of(QPointF spot);
    // Bijective base 26: 0 is A, 25 Z, 26 AA, 701 ZZ, 702 AAA.
    static std::string column_name(int index);
    // "B1" for the spot (70, 10).
    static std::string cell_name(QPointF spot);

    // The one line that describes a spot on a screen of that size, with the
    // control under it (or none).
    static std::string describe(QPointF spot, QSizeF screen, const Control* hit);
    // A copy of the picture with the spot's cell outlined and a ring round it.
    static QImage marked(const QImage& picture, QPointF spot, QSizeF screen);

    // The pieces of a description.
    static std::string words_at(const Control* control, QPointF spot);
    static std::string script_of(const Control* control);
    static std::string path_of(const Control* control);
    // The toolkit's name of a control's kind: Button, TextLabel, ...
    static std::string kind_of(const Control* control);

    // The lit cell follows the pointer (layout pixels); a redraw only when
    // the cell changes.
    void follow_pointer(QPointF at);
    std::optional<QPoint> lit() const { return _lit; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    void _draw_lines(QPainter* painter) const;

    QFont _font;
    std::optional<QPoint> _lit;
    QPixmap _lines, _shaded;
    QFont _grid_font;
};

}  // namespace velloran
