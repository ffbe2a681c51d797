#pragma once
// The lamp room: one overlay per café picture that darkens the room round
// its lit lamps, leaves light where the lamps and the desk items' own lights
// shine, draws the painted window again above the darkness, shows the neon
// signs at the room's level and dims the table's play mat.
//
// What the room hands its drawing is a plain record (RoomLights, WindowLook);
// a RoomShade turns it into pictures. The darkness is drawn again only when
// the record changes, never once a frame for its own sake.
#include <QImage>
#include <QPointer>
#include <QVector3D>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/control.h"
#include "platform/controls.h"

namespace velloran {

class DeskItem;
class TableSkin;

// What the darkening is drawn from. Points and lengths are in the room's own
// pixels (those of the café picture control, origin top left, y down).
struct RoomLights {
    static constexpr int MOST_LAMPS = 16;
    static constexpr int MOST_OWN_LIGHTS = 8;
    QSizeF screen;                                   // the room's size
    std::array<QVector3D, MOST_LAMPS> lamps{};       // (x, y, level) of lit lamps
    int lamp_count = 0;
    double level = 0;                                // the room's darkening, 0..1
    double top_from = 0, bottom_from = 0;            // light point to the shade's top and bottom
    double half_wide = 0;                            // half the shade's width
    std::array<QVector3D, MOST_OWN_LIGHTS> own_lights{};  // (x, y, reach)
    int own_count = 0;

    bool operator==(const RoomLights&) const = default;
};

// What the window picture is drawn from.
struct WindowLook {
    double window_skip = 0;  // the share of the window's top left as painted
    double art_pixel = 3;    // painted pixels per art pixel
    double moving = 0;       // 1 when the look moves
    double level = 0;
    double clock = 0;        // the room's clock, motion seconds
};

class RoomShade {
public:
    virtual ~RoomShade() = default;
    // The darkening over the whole room; drawn stretched over it. `pixel`
    // says whether the look is pixel art (the picture is drawn unsmoothed).
    virtual QImage darkening(const RoomLights& lights, bool pixel) const = 0;
    // The window drawn over the darkness: the painted region into `where`.
    virtual void paint_window(QPainter* painter, const QRectF& where, const QPixmap& region,
                              const WindowLook& look) const = 0;
};

// Our own shade: darkness in 4 px cells, soft pools under each shade and
// round each own light, rain on the window glass while the look moves.
class CellRoomShade : public RoomShade {
public:
    static constexpr int CELL = 4;
    static constexpr double DARKEST = 0.72;  // the darkness's opacity at level 1
    QImage darkening(const RoomLights& lights, bool pixel) const override;
    void paint_window(QPainter* painter, const QRectF& where, const QPixmap& region,
                      const WindowLook& look) const override;

private:
    // The last darkening made, to start the next one from.
    mutable QImage _last;
    mutable RoomLights _last_for;
    mutable bool _last_pixel = false;
};

// The darkness's cells enlarged to the room's pixels, into `shown`. For pixel
// art only the cells where `now` differs from `was` (the cells `shown` was
// made from) are enlarged again; an empty or mis-sized `shown` is made whole.
void enlarge_darkness(QImage& shown, const QImage& was, const QImage& now, bool pixel);

class LampRoom : public Control {
    Q_OBJECT
public:
    static constexpr const char* NAME = "LampRoom";
    static constexpr const char* GONE = "LampRoomGone";
    static inline const std::vector<std::string> SIGNS{"neon_cup"};
    static constexpr double MAT_DARK[3] = {0.72, 0.7, 0.72};
    static constexpr QPointF SHADE_AT{0.5, 0.42};
    static constexpr double SHADE_TOP = 0.2, SHADE_BOTTOM = 0.58, SHADE_WIDE = 0.34;

    // The drawing every room uses; replaceable.
    static std::shared_ptr<RoomShade>& shade();

    // The room of the café picture that holds a lamp's prop picture (made
    // when there is none); null when the picture is no prop of a café picture.
    static LampRoom* over(PictureBox* lamp_picture, const TableSkin* look);

    void join(DeskItem* lamp);
    void leave(DeskItem* lamp);
    void aim(DeskItem* lamp, const QRectF& box);
    double level_of(DeskItem* lamp) const;
    void set_level(DeskItem* lamp, double level);
    double level = 0;

    // For checks and the benchmark.
    const RoomLights& lights() const { return _lights; }
    const WindowLook& window_look() const { return _window_look; }
    Control* darkness() const { return _dark; }
    Control* window_picture() const { return _window; }
    const std::vector<std::pair<QPointer<Control>, PictureBox*>>& signs() const { return _signs; }
    int darkenings_drawn() const { return _drawn; }
    // The darkness's opacity at a point of the room (0 clear, 1 black).
    double darkness_at(QPointF point) const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {}

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double dt) override;

private:
    friend class RoomDarkness;
    friend class RoomWindow;
    LampRoom(Control* cafe, const TableSkin* look);
    void _build();
    void _fit();
    void _refresh();
    void _dim_mat();
    void _gather_own_lights();
    const QImage& _darkening();

    struct Joined {
        DeskItem* lamp;
        QVector3D triple;
    };
    Control* _cafe;
    const TableSkin* _look;
    std::vector<Joined> _lamps;
    RoomLights _lights;
    WindowLook _window_look;
    Control* _dark = nullptr;
    Control* _window = nullptr;
    QRectF _window_region;
    QPixmap _window_pixmap;
    std::vector<std::pair<QPointer<Control>, PictureBox*>> _signs;
    QPointer<Control> _mat;
    QImage _dark_image;
    RoomLights _dark_for;
    bool _dark_made = false;
    int _drawn = 0;
};

}  // namespace velloran
