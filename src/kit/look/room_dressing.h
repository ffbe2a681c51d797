#pragma once
// Room dressing: a look shows one of its café areas in a picture control and
// lays the area's props on it. Which movable props are out of the cabinet,
// where they stand on the desk and which are live is the desk subsystem's
// business; the dressing asks it through DeskServices in a fixed order, so
// the look kit never depends on the screens above it. Main code installs the
// desk's services at start-up (use_desk); without them only the painted,
// unmovable props show. Main thread only.
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QSizeF>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/look/cafe_area.h"
#include "platform/control.h"
#include "platform/device_cache.h"

namespace velloran {

class PictureBox;
class TableSkin;

// Cover fit: a painting scaled until it covers a screen, centred, its
// overflow cut. Spots of movable things live on the base screen.
struct CafeFit {
    static constexpr QSizeF BASE{1280, 720};
    static constexpr QSizeF WIDEST{1680, 720};

    // max(screen width / painted width, screen height / painted height).
    static double scale_on(QSizeF screen, QSizeF painted);
    // (screen - painted x fit) / 2 + spot x fit.
    static QPointF to_screen(QPointF spot, QSizeF screen, QSizeF painted);
    // The prop's used box (its picture's used part at its scale) on the base
    // screen, top left at the spot.
    static QRectF box_at(const CafeProp& prop, QPointF spot, QSizeF painted);
    // A base box on another screen: same size, its centre stretched per axis.
    static QRectF item_on(const QRectF& box, QSizeF screen);
    // A base rectangle stretched to a screen (position and size).
    static QRectF space_on(const QRectF& rect, QSizeF screen);
    // Where the picture's top left goes on a screen for a spot on the base,
    // the picture shown at a scale about its used box's centre.
    static QPointF on_screen(const CafeProp& prop, QPointF spot, QSizeF screen, QSizeF painted, double scale = 1);
    // The inverse of on_screen.
    static QPointF from_screen(const CafeProp& prop, QPointF corner, QSizeF screen, QSizeF painted,
                               double scale = 1);
    // The picture's size on the base screen: texture size x scale x base fit.
    static QSizeF size_of(const CafeProp& prop, QSizeF painted);
};

// Spots of the movable props that stand on a desk, keyed by the prop records
// themselves (one record per prop key for the whole run).
using DeskStands = std::map<const CafeProp*, QPointF>;

// What the desk, the cabinet and the desk items do for the dressing, in the
// order the dressing calls them. The plain base does nothing and finds no
// movable prop a spot.
class DeskServices {
public:
    virtual ~DeskServices() = default;
    // Ends what runs on the picture (effects, bursts; live items settle).
    virtual void finish_all(Control* cafe) {}
    // Frees the picture's live items.
    virtual void clear_items(Control* cafe) {}
    // The further props out on the area's desk under the look.
    virtual std::vector<std::shared_ptr<CafeProp>> out_in(const CafeArea* area, const std::string& look_key) {
        return {};
    }
    virtual DeskStands arranged(const CafeArea* area, const std::string& look_key, QSizeF painted) { return {}; }
    // Where they stand on a screen of a size, clear of what is shown over it there.
    virtual DeskStands arranged_on(const CafeArea* area, const std::string& look_key, QSizeF painted, QSizeF screen) {
        return arranged(area, look_key, painted);
    }
    // The scale they show at there.
    virtual double thing_scale(const CafeArea* area, const std::string& look_key, QSizeF painted, QSizeF screen) {
        return 1;
    }
    virtual bool is_out(const std::string& look_key, const PropKey& key) { return false; }
    virtual void put_away(const std::string& look_key, const PropKey& key) {}
    // Redraws a prop picture from kept state (dice, game boxes).
    virtual void dress_thing(PictureBox* picture, const CafeProp& prop, const std::string& look_key) {}
    // Makes the live items over the prop pictures.
    virtual void dress_items(Control* cafe, const TableSkin& look) {}
    // Lays the live items over their pictures again.
    virtual void place_items(Control* cafe) {}
};

// The picture control of a café area: shows a picture (or a region of it)
// with cover fit, centred, its overflow cut, and clips its children.
class CafePicture : public Control {
    Q_OBJECT
public:
    explicit CafePicture(Control* parent = nullptr);
    const PictureView& view() const { return _view; }
    void set_view(const PictureView& view);
    bool shows_something() const { return !_view.is_null() && !_view.size().isEmpty(); }
    // The size of the shown picture in its own pixels (after the crop).
    QSizeF painted() const { return _view.size(); }
    // The life effect running on the picture ("" for none). Our own drawing
    // stands in for the looks' shaders: "rain_window" and "lamp_window" run
    // rain down the window (`window_rect` in painted pixels, its top
    // `window_skip` share left as painted, drops `art_pixel` wide);
    // "neon_flicker" dips the painting's light on the beat of the first
    // flickering sign. Every prop picture whose life is "neon_flicker"
    // flickers now and then, whatever the picture's own life.
    const std::string& life() const { return _life; }
    void set_life(const std::string& life, QRectF window = {}, double window_skip = 0, double art_pixel = 3);
    QRectF life_window() const { return _window; }
    // The life clock: frame time x motion speed while the picture runs.
    double life_clock() const { return _clock; }
    // Where the picture lies in the control's coordinates.
    QRectF picture_rect() const;
    // The opacity of a flickering neon at a clock time (copy n flickers on its own beat).
    static double flicker(double clock, int n);
    // How far a "neon_flicker" picture is darkened now (0 while steady).
    double neon_dip() const;
    // The share of a sign's dimming that the painting's light follows.
    static constexpr double NEON_DIP = 0.5;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void _enter_tree() override;
    void _process(double dt) override;

private:
    bool _rains() const;
    QRectF _glass() const;
    PictureView _view;
    QPixmap _pixmap;
    std::string _life;
    QRectF _window;
    double _skip = 0;
    double _art_pixel = 3;
    double _clock = 0;
    DeviceCache _kept;
};

class RoomDressing {
public:
    static constexpr const char* AREA = "area";
    static constexpr const char* SHARED = "shared";
    static constexpr const char* CAFES = "cafes";
    static constexpr const char* PROPS = "Props";
    static constexpr const char* PROP = "prop";
    static constexpr const char* LIFE = "life";

    // Shows the named area ("" = the picture's mark `area`) and lays its props.
    static void dress_room(const TableSkin& look, CafePicture* cafe, const std::string& area_name = "");
    // Rebuilds the picture's Props layer for an area (none = no area).
    static void _dress_props(const TableSkin& look, CafePicture* cafe, const CafeArea* area);
    // Lays the props of a dressed picture again for its current size.
    static void place_props(const TableSkin& look, CafePicture* cafe);

    // The prop a prop picture carries under the mark `prop`, or null.
    static std::shared_ptr<CafeProp> prop_on(const Control* picture);
    // The Props layer of a café picture, or null.
    static Control* props_layer(const Control* cafe);

    static void use_desk(std::shared_ptr<DeskServices> desk);
    static DeskServices& desk();
};

}  // namespace velloran

Q_DECLARE_METATYPE(std::shared_ptr<velloran::CafeProp>)
