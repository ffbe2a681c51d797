#pragma once
// The on-screen card: a button of fixed size showing one Card face up or face
// down in a look. Looks without a deck design get plain cards (flat boxes and
// text); looks with one get pixel-art cards (paper, printed face, portraits,
// the patterned back in the player's colours). Every picture comes from the
// caches of the card art and the pixel kit: a control draws nothing itself.
#include <QColor>
#include <QPointer>
#include <QSizeF>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/card.h"
#include "kit/cards/card_art.h"
#include "kit/dress/dress_style.h"
#include "kit/cards/stamp_sticker.h"
#include "platform/controls.h"

namespace velloran {

class TableSkin;
class CardLabel;

// What a remembered state look is made of: the paper of a face or the back.
struct CardLook {
    enum class Kind { PAPER, BACK };
    Kind kind = Kind::PAPER;
    // Paper: face, edge, glow colour. Back: back, neon, trim, edge.
    std::array<QColor, 4> colors;
    int glow_size = 0;  // paper only

    static CardLook paper(const QColor& face, const QColor& edge, const QColor& glow, int glow_size);
    static CardLook back(const QColor& back, const QColor& neon, const QColor& trim, const QColor& edge);
    bool operator==(const CardLook& o) const = default;
};

class CardView : public Button {
    Q_OBJECT
public:
    enum class State { NORMAL = 0, HOVER, PRESSED, DISABLED };
    static constexpr int STATES = 4;
    static const char* state_name(State s);

    static constexpr QSizeF CARD_SIZE{88, 124};
    static constexpr double LIFT = 14;
    static constexpr double SELECTED_RISE = 8;
    static const QColor& CANT_PLAY();
    static constexpr double PORTRAIT_GREY = 0.6;
    static constexpr double GHOST_LIGHT = 0.5;
    static constexpr double GHOST_ALPHA = 0.85;
    static constexpr double LIFT_SECONDS = 0.08;
    static constexpr const char* BACKS_GROUP = "card_backs";
    static constexpr const char* PRINTED = "Printed";
    static constexpr const char* PORTRAIT = "Portrait";
    static constexpr const char* GLOW_TWEEN = "glow";
    static constexpr const char* LIFT_TWEEN = "lift";
    // The meta a lifted card sets on its parent (1 lifted, 0 dropped).
    static constexpr const char* DRAW_ORDER = "draw_order";

    explicit CardView(Control* parent = nullptr);
    ~CardView() override;

    // Set before setup for a face-up card; empty for none.
    StampRecord stamp;

    // Builds the card; call once.
    void setup(CardPtr card, bool face_up, std::shared_ptr<const TableSkin> look);
    // Stands for another card that shows the same (the same face, or any
    // card's back): nothing drawn changes but a back's colours, taken again.
    void take_card(CardPtr card);

    const CardPtr& card() const { return _card; }
    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    const std::shared_ptr<const CardDesign>& design() const { return _design; }
    bool is_pixel_art() const { return _design != nullptr; }
    bool is_face_up() const { return _face_up; }
    bool selected() const { return _selected; }
    bool ghost() const { return _ghost; }

    void set_playable(bool playable);
    void show_in_play(const QColor& color);
    void show_selected(const QColor& color);
    void show_received(const QColor& color);
    void make_liftable();
    void glow_for(const QColor& color, double seconds);
    void show_as_ghost();
    void refresh_back();
    // Restyles the remembered looks with the look's flight shadow.
    static void fly(CardView* control, const TableSkin& look);

    // A state's own style box, or none.
    const std::optional<StyleBox>& own_style(State s) const { return _styles[size_t(s)]; }
    void set_own_style(State s, const StyleBox& box);
    void remove_own_style(State s);
    // The remembered looks of a pixel-art card, by state name.
    const std::map<std::string, CardLook>& looks() const { return _looks; }
    // The state drawn now; a shown state overrides it (sample sheets).
    State state() const;
    void set_shown_state(std::optional<State> s);
    // The text labels, in the order they were added.
    std::vector<CardLabel*> labels() const;
    // The portrait's recolouring settings now.
    const CourtMaterial& portrait_material() const { return _material; }
    bool is_lifted() const { return _lifted; }
    bool is_glowing() const { return _glow_saved.has_value(); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void _pixel_face();
    void _pixel_back();
    void _plain_face();
    void _plain_back();
    CardLabel* _label(const std::string& text, int size, const QColor& ink);
    CardLabel* _corner(const std::string& text, int size, const QColor& ink, QPointF at);
    CardLabel* _centred(const std::string& text, int size, const QColor& ink);
    CardLabel* _bottom_corner(const std::string& text, int size, const QColor& ink);
    CardLabel* _across(const std::string& text, int size, const QColor& ink, double y);
    void _set_looks(const std::vector<State>& states, const CardLook& look);
    StyleBox _box_of(const CardLook& look, bool lifted) const;
    static StyleBox _box_with(const CardLook& look, const MaybeShadow& shadow, const CardDesign* design);
    bool _is_lifted_state(const std::string& state) const;
    QColor _face_color() const;
    void _lift(bool up);
    void _apply_portrait();
    void _pointer_left();
    void _watch_hover();
    friend class CardHoverWatch;

    CardPtr _card;
    std::shared_ptr<const TableSkin> _skin;
    std::shared_ptr<const CardDesign> _design;
    bool _face_up = true;
    bool _selected = false;
    bool _ghost = false;
    bool _lifted = false;
    bool _liftable = false;
    QGraphicsItem* _hover_watch = nullptr;
    std::array<std::optional<StyleBox>, STATES> _styles;
    std::map<std::string, CardLook> _looks;
    std::optional<State> _shown;
    // The frames noted when a glow began; kept while it runs.
    std::optional<std::pair<std::optional<StyleBox>, std::optional<StyleBox>>> _glow_saved;
    QPointer<Control> _printed;
    QPointer<PictureBox> _portrait;
    QImage _portrait_art;
    CourtMaterial _material;
    QColor _ink;
};

// A text on a card: lines centred on each other, line spacing -6, in an ink
// it remembers. Ignores the pointer.
class CardLabel : public Control {
    Q_OBJECT
public:
    explicit CardLabel(const std::string& text, int pixel_size, const QColor& ink, Control* parent = nullptr);
    const std::string& text() const { return _text; }
    int pixel_size() const { return _size; }
    const QColor& ink() const { return _ink; }
    // The ink it remembers; shown may differ (darkened for an unplayable card).
    void set_ink(const QColor& ink);
    void show_ink(const QColor& shown);
    const QColor& shown_ink() const { return _shown; }
    // Centre the block of lines in the whole rectangle (both ways).
    void set_centred(bool on);
    // The size the lines need.
    QSizeF text_size() const;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    static constexpr double LINE_SPACING = -6;

private:
    std::string _text;
    int _size;
    QColor _ink;
    QColor _shown;
    bool _centred = false;
};

}  // namespace velloran
