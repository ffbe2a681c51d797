#pragma once
// The wall: the café place of the pets and the trophies. Over the look's café
// area "wall" it shows the homes of the player's pets with the pets in them,
// dust drifting in a warm light, a small cork board with a staged photo of
// each earned trophy and, on a shelf beside it, the newest cup. A look with a
// painted wall gets cat trees with cats; any other look dog beds with dogs on
// a dark floor band. A click plays with a pet, or opens the board close-up
// or the trophy case.
//
// Main makes one at start-up, hidden, hands it the look (set_skin), shows it
// when the walk arrows choose "wall" and hides the walk arrows while
// `covered` says a close-up is open. Showing it rebuilds everything from the
// ledger; hiding it frees the pets and closes the close-up.
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <string>
#include <vector>

#include "screens/shell/cafe_place.h"
#include "screens/wall/wall_close_up.h"

namespace velloran {

class AirInTheLight;
class ColorBox;
class DeskItem;
class PictureBox;
class WallTrophies;

class Wall : public CafePlace {
    Q_OBJECT
public:
    static constexpr const char* AREA = "wall";
    static constexpr const char* PIN_SOUND = "wall_cork_pin";
    static constexpr const char* CLINK_SOUND = "wall_trophy_clink";
    static constexpr QSizeF TREE_SIZE{230, 308};
    static constexpr QPointF TREE_FOOT{1580, 965};
    static constexpr double ABOVE_MENU = 66;
    static constexpr int MOST_HOMES = 5;
    static constexpr double TREE_STEP = 225, BED_STEP = 170;
    static constexpr double LEFT_CLEAR = 66;
    static constexpr double RIGHT_CLEAR = 14;
    static constexpr double COPY_PHASE = 2.9;
    static constexpr double TREE_LIGHT[MOST_HOMES] = {1.0, 0.92, 0.74, 0.6, 0.52};
    static constexpr double BED_ACROSS = 0.72, BED_UP = 100;
    static constexpr double FLOOR_HEIGHT = 112;
    static const QColor FLOOR_COLOR;
    static constexpr QPointF TREE_SHADOW_AT[2] = {{12, 7}, {17, 10}};
    static constexpr double TREE_SHADOW = 0.14;
    static constexpr QPointF LIGHT_AT{1440, 290};

    // While on, the walk arrows offer the wall whatever the item table says.
    static inline bool test_on = false;
    // Every sound the wall played, in order (checks read it).
    static inline std::vector<std::string> fired;

    Wall();

    // Whether the walk arrows offer the wall: the item table builds a cat
    // tree or a dog bed.
    static bool open();
    // Whether the look paints a wall of its own (then cats live on trees).
    static bool has_painting(const TableSkin& look);
    // The size of the look's wall painting as shown (after its crop).
    static QSizeF painted_size(const TableSkin& look);
    // How large the wall's pieces (homes, pets, board, shelf, cup, dust) show
    // on a screen: their own size where the painting shows as on the base
    // screen, smaller where it shows smaller (the narrow screen), so each
    // keeps the room the painting gives it.
    static double piece_scale(QSizeF screen, const TableSkin& look);

    std::vector<Control*> centerpieces() override;

    const std::vector<PictureBox*>& stands() const { return _stands; }
    const std::vector<DeskItem*>& pets() const { return _pets; }
    PictureBox* stand() const { return _stands.empty() ? nullptr : _stands.front(); }
    DeskItem* pet() const { return _pets.empty() ? nullptr : _pets.front(); }
    WallTrophies* trophies() const { return _trophies; }
    WallCloseUp* close_up() const { return _close_up; }
    AirInTheLight* air() const { return _air; }
    ColorBox* floor_band() const { return _floor; }
    const std::vector<PictureBox*>& tree_shadows() const { return _shadows; }

    void open_board();
    void open_case();
    void close_close_up();
    // Rebuilds homes, pets, the board and the shelf from the ledger.
    void refresh();

signals:
    // A close-up opened (true) or closed (false).
    void covered(bool open);

protected:
    void _build() override;
    void _dress() override;
    bool unhandled_key(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    enum class Action { NONE, PET, BOARD, SHELF };
    Action _action_at(QPointF at, int* pet_index = nullptr) const;
    void _lay_out();
    void _open(WallCloseUp* close_up, const std::string& line, const char* sound);
    void _play(const std::string& sound);
    void _clear_homes();

    ColorBox* _floor = nullptr;
    AirInTheLight* _air = nullptr;
    WallTrophies* _trophies = nullptr;
    Control* _shadow_layer = nullptr;
    Control* _things = nullptr;
    std::vector<PictureBox*> _stands;
    std::vector<DeskItem*> _pets;
    std::vector<PictureBox*> _shadows;
    QPointer<WallCloseUp> _close_up;
    bool _built = false;
};

}  // namespace velloran
