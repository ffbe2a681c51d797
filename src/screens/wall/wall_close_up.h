#pragma once
// The two close-ups that open over the wall: the cork board up close, with
// every earned trophy's staged photo large, captioned and tagged; and the
// trophy case, twelve shelves holding the cup of every earned trophy above
// its name. Both dim the wall, grow out of the thing that was clicked, have a
// Close button where the wall's menu button stands, and close on Escape or on
// a click that finds nothing to do. Everything inside is rebuilt from the
// ledger at every build, and again whenever the window changes size.
#include <QColor>
#include <QPointer>
#include <QRectF>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/dress/dim_overlay.h"
#include "kit/look/table_skin.h"

namespace velloran {

class ColorBox;
class PictureBox;
class StagedPhoto;
class StyledButton;
class TextLabel;

class WallCloseUp : public DimOverlay {
    Q_OBJECT
public:
    static constexpr double DIM = 0.62;
    static constexpr double OPENS = 0.16;
    static constexpr double STARTS_AT = 0.86;
    static constexpr double CLOSE_MARGIN = 24;
    static constexpr double BUTTON_ROOM = 74;

    // came_from: the clicked board's or shelf's rectangle on screen.
    WallCloseUp(std::shared_ptr<const TableSkin> look, QRectF came_from);

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    QRectF came_from() const { return _came_from; }
    StyledButton* close_button() const { return _close_button; }
    Control* stage() const { return _stage; }

    // Empties the stage and fills it again for the present size.
    void rebuild();

protected:
    // Fills the stage for the present size (the base does nothing).
    virtual void _build() {}
    void _enter_tree() override;

    // A line of words centred across and down in a rectangle of the stage,
    // in the look's heading font.
    TextLabel* _word_box(const std::string& text, const QRectF& rect, int size, const QColor& color,
                         bool wraps = true);
    ColorBox* _color_box(const QRectF& rect, const QColor& color);

private:
    void _lay_close_button();

    std::shared_ptr<const TableSkin> _skin;
    QRectF _came_from;
    Control* _stage = nullptr;
    StyledButton* _close_button = nullptr;
    bool _opened = false;
};

class BoardCloseUp : public WallCloseUp {
    Q_OBJECT
public:
    static constexpr QSizeF MOST_SIZE{1060, 760};
    static constexpr double EDGE = 20;
    static constexpr double TOP = 6;
    static constexpr int PX = 3;
    static constexpr int RIM = 7;
    static constexpr double PHOTO_MOST = 420;
    static constexpr double TAG_ROOM = 16;
    static constexpr double GAP = 18;
    static constexpr double TILTS[11] = {-2, 1.5, -1, 2, 1.5, -2, 1, -1.5, 2, -1, 1.5};
    static constexpr QSizeF NOTE_SIZE{340, 150};
    static constexpr double NOTE_TILT = -2;
    static constexpr const char* NOTE_WORDS = "Nothing up here yet.";

    using WallCloseUp::WallCloseUp;

    // Columns and rows for a number of photos.
    static QSize grid_for(int photos);

    const std::vector<StagedPhoto*>& photos() const { return _photos; }
    Control* note() const { return _note; }
    QRectF board_rect() const { return _board_rect; }

protected:
    void _build() override;

private:
    std::vector<StagedPhoto*> _photos;
    Control* _note = nullptr;
    QRectF _board_rect;
};

class TrophyCase : public WallCloseUp {
    Q_OBJECT
public:
    static constexpr int COLUMNS = 4, ROWS = 3;
    static constexpr double WIDE = 800, MOST_HIGH = 640;
    static constexpr double TOP = 6;
    static constexpr double CELL_GAP = 6;
    static constexpr int PX = 3;
    static constexpr double ABOVE = 66, BELOW = 30, SIDE = 27;
    static constexpr double PLAIN_ABOVE = 58, PLAIN_BELOW = 18, PLAIN_SIDE = 18;
    static constexpr double PLATE_HIGH = 28;
    static constexpr int PLATE_FONT = 18;
    static constexpr double HOP = 8, HOP_SECONDS = 0.1;
    static constexpr QColor INK{0x2a, 0x1a, 0x0c};
    static const QColor GLOW_COLOR;
    struct Band {
        double share, width;
    };
    static constexpr Band GLASS[3] = {{0.18, 46}, {0.3, 18}, {0.72, 30}};
    static const QColor GLASS_SHINE;
    static constexpr const char* EMPTY_WORDS = "Nothing in here yet.";

    using WallCloseUp::WallCloseUp;

    const std::map<std::string, PictureBox*>& cups() const { return _cups; }
    Control* empty_note() const { return _empty_note; }
    QRectF case_rect() const { return _case_rect; }
    // Each shelf's rectangle on the stage, first shelf first.
    const std::vector<QRectF>& shelves() const { return _shelves; }
    // Pixels per art pixel of the cups now.
    int cup_px() const { return _cup_px; }

signals:
    void cup_clicked(const std::string& trophy_id);

protected:
    void _build() override;
    bool _clicked(QPointF at) override;

private:
    void _hop(PictureBox* cup);

    std::map<std::string, PictureBox*> _cups;
    std::vector<std::pair<std::string, QRectF>> _cup_boxes;
    std::map<std::string, QPointF> _resting;
    std::vector<QRectF> _shelves;
    Control* _empty_note = nullptr;
    QRectF _case_rect;
    int _cup_px = PX;
};

}  // namespace velloran
