#pragma once
// Two small panels that show the state of two kinds of rule at the table:
// the board (a grid of suits by ranks whose cells fill with the initial of
// the seat that claimed them this hand) and the track (one lane per seat,
// filled up to the seat's piece). Both let every pointer event through and
// read the game afresh on every show_game.
#include <QColor>
#include <QFont>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "kit/dress/dress_controls.h"

namespace velloran {

class Ruleset;
class TableSkin;
class TextLabel;
class TrickGame;

// One cell of the board: a flat box with a centred text.
class BoardCell : public Control {
    Q_OBJECT
public:
    BoardCell();
    void set_text(const std::string& text);
    const std::string& text() const { return _text; }
    void set_fill(const QColor& c);
    QColor fill() const { return _fill; }
    void set_ink(const QColor& c);
    QColor ink() const { return _ink; }
    void set_font_size(int px);
    QFont font() const;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    std::string _text;
    int _font_px = 13;
    QColor _fill{0, 0, 0, 0};
    QColor _ink{Qt::white};
};

class BoardView : public StyledPanel {
    Q_OBJECT
public:
    static constexpr double GRID_WIDTH = 172.0;
    static constexpr double ROW_HEIGHT = 20.0;
    static constexpr int MIN_HEADING_SIZE = 9;
    // An empty spot: its suit's ink, faint.
    static constexpr double EMPTY_ALPHA = 0.4;

    BoardView();
    void setup(const Ruleset& rules, std::shared_ptr<const TableSkin> table_skin);
    void show_game(TrickGame& game);
    std::string shown_at(std::pair<int, int> spot) const;
    std::string title() const;
    int cell_width() const { return _cell_width; }

private:
    std::shared_ptr<const TableSkin> _skin;
    std::map<std::pair<int, int>, BoardCell*> _cells;
    std::map<int, QColor> _inks;
    TextLabel* _title = nullptr;
    int _cell_width = 0;
};

// One seat's lane of the track; it draws itself.
class Lane : public Control {
    Q_OBJECT
public:
    int spaces = 20;
    int at = 0;
    QColor ink{Qt::white};
    QColor dim = QColor::fromRgbF(1, 1, 1, 0.2f);
    Lane();
    double step() const;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
};

class TrackView : public StyledPanel {
    Q_OBJECT
public:
    static constexpr double LANE_WIDTH = 132.0;

    TrackView();
    void setup(const Ruleset& rules, int seat_count, std::shared_ptr<const TableSkin> table_skin);
    void show_game(TrickGame& game);
    int shown_at(int seat) const;
    std::string title() const;
    Lane* lane(int seat) const;

private:
    std::shared_ptr<const TableSkin> _skin;
    std::map<int, std::pair<Lane*, TextLabel*>> _lanes;
    TextLabel* _title = nullptr;
    int _length = 0;
};

}  // namespace velloran
