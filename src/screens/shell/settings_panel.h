#pragma once
// The player's settings: one overlay, built once at start-up and kept for the
// run, on the layer at depth 91. Its main page holds switches and choices;
// five pages open from it: Sound, Your face, Colors (here), Look and About.
// While it shows the whole game is paused, and it gives back exactly the
// pause it found. Every choice is stored at once, takes effect at once where
// it can, and is written to the playtest log. F11, or Enter with Alt held,
// toggles full screen whether the overlay shows or not.
#include <QColor>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/look/table_skin.h"
#include "platform/control.h"
#include "platform/scene_tree.h"

namespace velloran {

class AboutPanel;
class ColorBox;
class FacePanel;
class LookPanel;
class SettingsPage;
class SoundPanel;
class StyledButton;
class TextLabel;

class SettingsPanel : public Control {
    Q_OBJECT
public:
    static constexpr int DEPTH = 91;
    static constexpr double LEAST_WIDTH = 520;
    static constexpr double ROWS_APART = 14;
    static constexpr double ROWS_APART_SHORT = 8;
    static constexpr double GRID_ROWS_APART = 12;
    static constexpr double GRID_ROWS_APART_SHORT = 5;
    static constexpr double FADE = 0.15;
    static constexpr double PAGE_FADE = 0.12;
    static constexpr double SWATCH = 36;
    static constexpr double GREYED = 0.35;
    static constexpr double GREYED_NAME = 0.45;
    static constexpr double NOTE_OPACITY = 0.6;
    static constexpr const char* LOOK_TIP = "How Velloran looks, on every screen.";

    SettingsPanel();
    static SettingsPanel* make_in(SceneTree* tree, std::shared_ptr<const TableSkin> skin = nullptr);

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    // Once built, rebuilds every control in the new look and, when open,
    // opens again on the page that showed.
    void set_skin(std::shared_ptr<const TableSkin> skin);
    bool look_changing = false;

    void open();
    void close();
    bool is_open() const;

    void open_face();
    void close_face();
    bool face_open() const;
    void open_colors();
    void close_colors();
    bool colors_open() const;
    void open_sound();
    void close_sound();
    bool sound_open() const;
    void open_look();
    void close_look();
    bool look_open() const;
    void open_about();
    void close_about();
    bool about_open() const;
    // A look change has finished.
    void look_changed();

    static bool is_full_screen();
    static void show_full_screen(bool on);
    // The note on greyed colour rows: the looks that have a card design.
    static std::string only_in();

    // Controls, for the pages and checks.
    Control* settings_box() const { return _box; }
    SettingsPage* main_page() const { return _main; }
    SettingsPage* colors_page() const { return _colors; }
    FacePanel* face_panel() const { return _face; }
    SoundPanel* sound_panel() const { return _sound; }
    LookPanel* look_panel() const { return _look; }
    AboutPanel* about_panel() const { return _about; }
    // The pair of a switch by its setting ("vad", "hide_unavailable",
    // "motion", "full_screen").
    std::pair<StyledButton*, StyledButton*> switch_of(const std::string& key) const;
    StyledButton* speed_button(const std::string& speed) const;
    StyledButton* size_button(const std::string& size) const;
    StyledButton* swatch(const std::string& setting, const std::string& color) const;
    StyledButton* named(const std::string& name) const;

signals:
    void opened();
    void closed();
    void look_picked(std::shared_ptr<const TableSkin> look);

protected:
    void _ready() override;
    bool unhandled_key(QKeyEvent* event) override;

private:
    void _build();
    void _build_main();
    void _build_colors();
    void _show_switches();
    void _set_spacing();
    void _only_page(SettingsPage* page);
    void _switch_row(const std::string& name, const std::string& key, const std::string& first,
                     const std::string& first_name, const std::string& second, const std::string& second_name);
    void _choose(const std::string& key, bool second, const std::string& caption);
    void _full_screen_key();
    void _pick_swatch(const std::string& setting, const std::string& color);
    void _fit_pages();
    Control* _grid_row_buttons();
    void _dress_face_button();
    bool _open_page(SettingsPage* page, const char* line, bool fade);

    std::shared_ptr<const TableSkin> _skin;
    Control* _box = nullptr;
    ColorBox* _shade = nullptr;
    SettingsPage* _main = nullptr;
    SettingsPage* _colors = nullptr;
    FacePanel* _face = nullptr;
    SoundPanel* _sound = nullptr;
    LookPanel* _look = nullptr;
    AboutPanel* _about = nullptr;
    Control* _grid = nullptr;
    Control* _colors_grid = nullptr;
    std::map<std::string, std::pair<StyledButton*, StyledButton*>> _switches;
    std::map<std::string, StyledButton*> _speed_buttons;
    std::map<std::string, StyledButton*> _size_buttons;
    std::map<std::string, std::map<std::string, StyledButton*>> _swatches;
    StyledButton* _mute = nullptr;
    StyledButton* _face_button = nullptr;
    PauseHold _hold;
};

}  // namespace velloran
