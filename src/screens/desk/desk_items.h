#pragma once
// The live desk items: the base control every piece of live decor lies over
// its prop picture with, the catalogue of the eight kinds, the props out on a
// look's table beyond the café area's own (one record per prop key for the
// whole run), and the café picture's layer "DeskLife" of live items.
#include <QColor>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/cafe_area.h"
#include "platform/control.h"
#include "platform/controls.h"

namespace velloran {

class TableSkin;

// A piece of live decor laid over a prop picture, of the same place and size.
// This base lies still; the item kinds draw and move on it.
class DeskItem : public Control {
    Q_OBJECT
public:
    static constexpr const char* LIVE = "live";  // the mark on the prop picture

    DeskItem();
    // Binds the item to its prop picture and look before it enters the tree;
    // the picture is marked `live` with the item.
    void setup(PictureBox* picture, const TableSkin* look);
    PictureBox* shown() const { return _shown; }
    const TableSkin* skin() const { return _skin; }
    // Takes the picture's position and size, then placed().
    void place();
    // Finish whatever is under way and stand in the steady state.
    virtual void settle() {}

protected:
    virtual void begin() {}
    virtual void placed() {}
    virtual void still() {}
    void _enter_tree() override;

private:
    QPointer<PictureBox> _shown;
    const TableSkin* _skin = nullptr;
    bool _begun = false;
};

// The prop record of a bought rubber stamp on the desk; its picture is the
// stamp's sticker.
class StampProp : public CafeProp {
public:
    static constexpr int PX = 3;
    struct Row {
        const char* id;
        int picture;  // Picture of Stamp
        int tint;     // Tint of Stamp
    };
    // The twelve stamp items with their stickers, in drawer order.
    static const std::vector<Row>& STAMPS();
    static const Row* row_of(const std::string& id);
    // Painting spots of the three starter stamps; others start at (0, 0).
    static const std::vector<std::pair<std::string, QPointF>>& FIRST_SPOTS();

    int picture = 0;
    QColor color = Qt::white;

    // The record for a stamp's shop id, or null when no stamp has that id.
    static std::shared_ptr<StampProp> make(const std::string& id);
    QImage texture() const override;

    // Draws a sticker (picture, colour, pixels per art pixel); set by the
    // stamp kit. Unset: a plain round sticker in the stamp's colour.
    static inline std::function<QImage(int picture, const QColor& color, int px)> sticker;
};

class DeskItems {
public:
    static constexpr double SCALE = 0.5955;
    static constexpr const char* SETTING = "desk_items_";
    static constexpr const char* LAYER = "DeskLife";

    // The eight live desk items by shop id, with their default spots on the
    // table painting, in catalogue order.
    static const std::vector<std::pair<std::string, QPointF>>& KINDS();
    static bool is_live_kind(const std::string& kind);
    // Shop ids that automated checks put out on every look without a stamp
    // limit; nothing in the program fills it.
    static inline std::vector<std::string> test_items;
    // Makes the live item of a kind; unset (or null back) gives the still base.
    static inline std::function<DeskItem*(const std::string& kind)> maker;

    // The props out on the look's table beyond the area's own props: test
    // items, then further copies and bought items of the cabinet's out list.
    static std::vector<std::shared_ptr<CafeProp>> out_in(const CafeArea* area, const std::string& look_key = "");
    // A live desk item kind or a stamp.
    static bool is_item(const PropKey& key);
    // The one prop record of a key (see the catalogue); null for a kind that
    // is neither the area's, a live item nor a stamp.
    static std::shared_ptr<CafeProp> prop_of(const PropKey& key, const CafeArea* area = nullptr);

    static void clear(Control* cafe);
    static void dress(Control* cafe, const TableSkin& look);
    static void place(Control* cafe);
    static void settle(Control* cafe);

    // Drops the records made so far (checks that build their own areas).
    static void forget_props_for_checks();
};

}  // namespace velloran
