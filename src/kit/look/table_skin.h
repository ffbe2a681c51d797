#pragma once
// The look: one stored object per visual theme (colours, fonts, sizes and
// flags, the café areas), and the dress operations that style every control.
// Looks are packaged as files skins/<key>.vlres in our text resource form;
// loading a key gives the same shared object for the whole run, so looks
// compare by identity. A look made in code has every default and the key "".
// Nothing writes a look's fields once it is handed out. Main thread only.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/look/cafe_area.h"
#include "kit/dress/dress_style.h"
#include "kit/pixel/pixel_shadow.h"
#include "records/resource_text.h"

namespace velloran {

class Button;
class CafePicture;
class ColorBox;
class Control;
class RichText;
class StyledButton;
class StyledPanel;
class TextLabel;

// A font a look names: its packaged file and the family it gave.
struct LookFont {
    std::string file;  // "assets/fonts/Lexend.ttf"; "" for none
    QString family;    // "" when none or the file gave no font
    bool is_none() const { return family.isEmpty(); }
    // The font at a pixel size (the platform's default font when none).
    QFont at(int pixel_size) const;
};

// Three colours a place hands to the game menu.
struct MenuLook {
    QColor main;    // main choices
    QColor second;  // second choices
    QColor edge;    // the menu panel's edge
    MenuLook(const QColor& main, const QColor& second, const QColor& edge) : main(main), second(second), edge(edge) {}
};

class TableSkin : public std::enable_shared_from_this<TableSkin> {
public:
    static constexpr const char* DEFAULT_LOOK = "neon_cafe";
    static constexpr const char* LOOKS_FOLDER = "skins/";
    static constexpr const char* EXTENSION = ".vlres";
    static constexpr const char* KIND = "TableSkin";

    // The mat colours the settings page offers for the setting "mat_color".
    static const std::vector<std::pair<std::string, QColor>>& MATS();
    // The colour fields in their stored order (room_color first, hover_color
    // last); same_part walks them. color_inks is not among them.
    static const std::vector<std::pair<const char*, QColor TableSkin::*>>& COLOR_FIELDS();
    // Every stored field's name.
    static const std::vector<std::string>& FIELDS();

    // ---- Fields (defaults are a look made in code) ----
    std::string skin_name = "Untitled Skin";
    std::string description;
    QImage preview;
    LookFont font;
    LookFont text_font;
    // Room
    QImage background;
    std::string background_life;
    std::vector<CafeArea> areas;
    QColor room_color{0x1f, 0x3a, 0x2a};
    QColor felt_color{0x2e, 0x6b, 0x45};
    QColor table_edge_color{0x17, 0x11, 0x0c};
    bool playmat = false;
    int playmat_top = 0;
    int playmat_bottom = 0;
    int felt_top = 0;
    // Panels
    QColor panel_fill = QColor::fromRgbF(0, 0, 0, 0.55f);
    QColor panel_text_color{255, 255, 255};
    int panel_border_width = 2;
    int panel_glow = 0;
    int corner_radius = 6;
    QColor player_color{0x8f, 0xd3, 0xff};
    QColor opponent_color{0xff, 0xb0, 0x8f};
    QColor info_color{0xf0, 0xe0, 0x8a};
    QColor message_color{0xd8, 0xd8, 0xd8};
    QColor not_ready_color{0xff, 0x4d, 0x5e};
    QColor ready_color{0x4f, 0xd1, 0x6a};
    // Phases
    QColor setup_color{0x4f, 0xd1, 0x6a};
    QColor table_color{0xf0, 0xd2, 0x4a};
    QColor playing_color{0x3f, 0xd8, 0xf0};
    QColor winning_color{0xff, 0x5a, 0xa8};
    QColor scoring_color{0xb0, 0x6c, 0xff};
    // Buttons
    QColor main_button_color{0x3f, 0x7f, 0xbf};
    QColor second_button_color{0x5a, 0x6b, 0x7a};
    QColor select_button_color{0x3f, 0x7f, 0xbf};
    QColor active_button_color{0x2e, 0x9e, 0x4f};
    QColor action_button_color{0x2e, 0x9e, 0x4f};
    QColor menu_button_color{0xb0, 0x6c, 0xff};
    QColor walk_button_color{0x3f, 0x7f, 0xbf};
    QColor button_text_color{255, 255, 255};
    int button_depth = 3;
    bool button_capitals = false;
    // Cards
    QColor card_face{0xfb, 0xf8, 0xf0};
    QColor card_edge{0x8a, 0x8a, 0x8a};
    QColor card_back{0x2c, 0x4a, 0x8a};
    QColor card_back_trim{0xfb, 0xf8, 0xf0};
    QColor red_ink{0xc0, 0x39, 0x2b};
    QColor black_ink{0x1e, 0x1e, 0x1e};
    std::array<QColor, 4> color_inks{QColor(0xd0, 0x3a, 0x2f), QColor(0x2f, 0x6f, 0xd6), QColor(0xc9, 0x93, 0x0a),
                                     QColor(0x2c, 0x9a, 0x4f)};
    QColor hover_color{0xe8, 0xb9, 0x23};
    int card_glow = 0;
    bool smooth_edges = true;
    // The deck design as stored (a CardDesign record), or none for plain cards.
    ResourceValue card_design;
    // Pixel art
    bool pixel_art = false;
    int pixel_size = 3;
    // Cards on the table
    double card_tilt = 0;
    double hand_fan = 0;
    // Players
    bool player_faces = false;
    // Shadows
    MaybeShadow rest_shadow;
    MaybeShadow lift_shadow;
    MaybeShadow fly_shadow;
    MaybeShadow menu_shadow;
    // Motion
    bool motion = true;

    // Parameters of the life effects, by area name ("" for background_life):
    // the lamp room reads "window_rect", "window_skip" and "art_pixel".
    std::map<std::string, ResourceValue> life_params;
    // Packaged picture files the look names: "preview", "background" and
    // "areas/<area name>".
    std::map<std::string, std::string> picture_files;

    TableSkin() = default;
    TableSkin(const TableSkin&) = default;

    // ---- Catalogue and choice (class-level) ----
    // Keys of all packaged looks, sorted, DEFAULT_LOOK first when present.
    static std::vector<std::string> looks();
    // The shared look of a key; an empty key or one without a file gives the
    // default look (and a default look that won't load, a look made in code).
    static std::shared_ptr<const TableSkin> load_look(const std::string& key);
    // load_look of the setting "look".
    static std::shared_ptr<const TableSkin> chosen();
    // The one shared look made in code (key "").
    static std::shared_ptr<const TableSkin> made_in_code();

    // Reading and writing the stored form. from_record never fails: a field
    // that is missing or of the wrong kind keeps its default, numbers are
    // kept in their ranges, and each such problem is listed in `problems`.
    static TableSkin from_record(const ResourceValue& record, std::vector<std::string>* problems = nullptr);

    // ---- Queries ----
    const std::string& key() const { return _key; }
    bool moves() const;
    const CafeArea* area(const std::string& name) const;
    QColor phase_color(int section) const;
    QColor ink_for(int suit) const;
    QColor mat_color() const;
    QColor same_part(const QColor& color, const TableSkin& to) const;
    // The look's own menu colours (for places that hand none).
    MenuLook menu_look() const;
    // The display font at a size (the platform's font when the look has none).
    QFont display_font(int pixel_size) const;

    // ---- Dress operations (each may be called again; hooks are made once) ----
    // Marks keep a look alive while a control carries it, so dress only with
    // looks held by a shared pointer (load_look, made_in_code, make_shared).
    // Buttons are styled fully when they are StyledButtons; any other button
    // gets the marks, the click sound and the bounce only.
    void dress_button(Button* button, const QColor& color) const;
    void redress_buttons(Control* root) const;
    void dress_text(TextLabel* label) const;
    void dress_text(StyledButton* button) const;
    // A rich-text label: the text font; highlights already fit their words exactly.
    void dress_text(RichText* label) const;
    StyleBox panel_style(const QColor& color, bool solid = false, int border = -1, int glow = -1,
                         const MaybeShadow& shadow = std::nullopt) const;
    StyleBox menu_style(const QColor& color) const;
    void dress_panel(StyledPanel* panel, const QColor& color) const;
    StyleBox box(const QColor& fill, const QColor& edge, int edge_width) const;
    StyleBox card_style(const QColor& fill, const QColor& edge, int edge_width,
                        const QColor& glow = QColor(0, 0, 0, 0)) const;
    StyleBox chosen_button_box(const QColor& color) const;
    int _lip(int depth) const;
    void dress_mat(ColorBox* felt, Control* rim = nullptr) const;

    // ---- Café rooms (see RoomDressing) ----
    // Shows the named area ("" = the picture's mark `area`) and lays its props.
    void dress_room(CafePicture* cafe, const std::string& area_name = "") const;
    // Lays the props of a dressed picture again for its current size.
    void place_props(CafePicture* cafe) const;

    // The look a dressed control carries under a mark (dressed_by, skin), or null.
    static const TableSkin* look_marked(const Control* control, const std::string& mark);
    static constexpr const char* DRESSED_BY = "dressed_by";
    static constexpr const char* DRESSED_IN = "dressed_in";
    static constexpr const char* CLICKS = "clicks";
    static constexpr const char* SKIN = "skin";
    static constexpr const char* EDGE = "edge";
    static constexpr const char* TOP_BEFORE = "top_before";
    static constexpr const char* EDGE_TOP_BEFORE = "edge_top_before";
    static constexpr const char* MATS_GROUP = "mats";
    static constexpr const char* PLAYMATS_GROUP = "playmats";
    static constexpr const char* PLAYMAT = "Playmat";
    static constexpr const char* WEAVE = "Weave";
    static constexpr const char* CLICK_SOUND = "ui_click";

    // Drops the shared looks (checks that change the data folder).
    static void forget_loaded_for_checks();

private:
    StyleBox _button_box(const QColor& fill, const QColor& edge, int bottom,
                         const QColor& ring = QColor(0, 0, 0, 0)) const;
    void _lay_playmat(ColorBox* felt) const;
    QVariant _mark() const;
    std::string _key;
};

}  // namespace velloran
