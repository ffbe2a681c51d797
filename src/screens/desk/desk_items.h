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

#include "base/config_file.h"
#include "kit/look/cafe_area.h"
#include "platform/control.h"
#include "platform/controls.h"

namespace velloran {

class TableSkin;

// A piece of live decor laid over a prop picture, of the same place and size:
// the eight desk items, the wall's pets and the shop's moving previews. The
// base gives every kind one motion clock, sounds scheduled on it, a press and
// a rest, a kept value per copy and a soft glow; the kinds fill the hooks.
class DeskItem : public Control {
    Q_OBJECT
public:
    static constexpr const char* LIVE = "live";  // the mark on the prop picture
    static constexpr int GLOW_CELL = 2;          // pixels per cell of a glow picture

    // A light of the item's own for the lamp room: a point in the item's
    // coordinates and a reach in pixels (0 or less: no light).
    struct Light {
        double x = 0, y = 0, reach = 0;
    };

    explicit DeskItem(const std::string& item_name = "");
    // Binds the item to its prop picture and look before it enters the tree;
    // the picture is marked `live` with the item.
    void setup(PictureBox* picture, const TableSkin* look);
    PictureBox* shown() const { return _shown; }
    const TableSkin* skin() const { return _skin; }
    // The item's own name (its kind, "cat" for the cat); the kept entries are
    // named after it.
    const std::string& item_name() const { return _item_name; }
    // The kept entry of a name for this copy: "little-lamp", "little-lamp#2"
    // (the name, and the copy of the picture's prop); "" names the item itself.
    std::string entry_name(const std::string& what = "") const;

    // The item's own time in motion seconds; may be set before it enters the tree.
    double clock = 0;
    // While true the item stands frozen until pressed (shop previews).
    bool holds_until_clicked = false;
    // "" on a desk; any other text makes a preview that keeps nothing.
    std::string keep_key;
    // Every sound fired, in order, for checks.
    std::vector<std::string> fired;

    // Takes the picture's position and size, then placed().
    void place();
    // A click at a point in the item's coordinates; whether it reacted.
    // Refused while the look stands still.
    bool press(QPointF at);
    // Real seconds of one play at the current motion speed.
    double play_seconds() const;
    // Drops pending sounds, resets, settles and stands still; a preview that
    // was frozen before its press freezes again.
    void rest();
    // A kept value of this copy under a name, usually the item's own ("cat",
    // "little-lamp"; the default for a preview, or when the
    // stored value is of another type).
    ConfigValue kept(const std::string& what, const ConfigValue& first) const;
    void keep(const std::string& what, const ConfigValue& value);
    // Schedules a sound after motion seconds, its key moment `into` real
    // seconds into the file; a sound due now plays before this returns.
    void sound_at(double after, const std::string& sound, double into = 0);
    // Makes the prop picture itself see-through (its children stay).
    void hide_picture(bool hiding);
    // The picture's on-screen scale: its width over its texture's width.
    double fit() const;
    // A new soft additive glow of 2 x radius, tint fading from the middle;
    // the texture is made once per radius, strength and tint.
    static PictureBox* glow(QSizeF radius, double strength, const QColor& tint);
    static QImage glow_texture(QSizeF radius, double strength, const QColor& tint);

    // ---- Hooks, in the order they are called; the base does nothing ----
    virtual Light own_light() const { return {}; }
    // Once, before the first place; the size is not yet set.
    virtual void begin() {}
    // At the end of every place: position and size are the picture's.
    virtual void placed() {}
    // After the first place and at the end of every rest: the resting pose.
    virtual void still() {}
    // Every frame while running, after the clock moved and due sounds fired.
    virtual void tick(double step) { (void)step; }
    // A click; true when the item reacted.
    virtual bool clicked(QPointF at) {
        (void)at;
        return false;
    }
    // Finish what is under way and stand in the steady state.
    virtual void settle() {}
    // One play in motion seconds.
    virtual double play_length() const { return 0; }
    // Back to the starting state (first step of rest).
    virtual void reset() {}

protected:
    void _enter_tree() override;
    void _process(double dt) override;
    // Drops every sound still waiting to fire.
    void drop_sounds() { _pending.clear(); }

private:
    struct Pending {
        double due;
        std::string sound;
        double skip;
    };
    void _fire_due();
    void _fire(const std::string& sound, double skip);

    QPointer<PictureBox> _shown;
    const TableSkin* _skin = nullptr;
    std::string _item_name;
    std::vector<Pending> _pending;
    bool _hold_at_rest = false;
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

    // A kept value of the per-look record "desk_items_" (the default when
    // missing or of another type), and writing one entry of it.
    static ConfigValue kept(const std::string& look_key, const std::string& id, const ConfigValue& first);
    static void keep(const std::string& look_key, const std::string& id, const ConfigValue& value);

    static void clear(Control* cafe);
    static void dress(Control* cafe, const TableSkin& look);
    static void place(Control* cafe);
    static void settle(Control* cafe);

    // Drops the records made so far (checks that build their own areas).
    static void forget_props_for_checks();
};

}  // namespace velloran
