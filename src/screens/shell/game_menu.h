#pragma once
// The one in-game menu: a modal box of entry buttons over a dark shade, on the
// overlay layer at depth 90, that pauses the whole game while it shows and
// then gives back exactly the pause state it found. Main fills it anew at
// every opening (the table, Current Game, editor, place and My Games menus).
#include <QColor>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/look/table_skin.h"
#include "platform/control.h"
#include "platform/scene_tree.h"
#include "screens/shell/menu_choice.h"

namespace velloran {

class ColorBox;
class BoxContainer;
class StyledButton;
class StyledPanel;
class TextLabel;

class GameMenu : public Control {
    Q_OBJECT
public:
    static constexpr int DEPTH = 90;
    static constexpr double NOTE_WIDTH = 280;
    static constexpr double LEAST_WIDTH = 320;
    // Room kept between a menu made wide by its title and the window's sides.
    static constexpr double WINDOW_EDGE = 24;
    static constexpr double SHADE = 0.6;
    static constexpr double FADE = 0.15;
    static constexpr const char* CONFIRM = "Sure? Press again";
    static constexpr QColor CONFIRM_COLOR{0xc0, 0x40, 0x40};

    GameMenu();
    // Makes the one menu in the tree's layer at depth 90.
    static GameMenu* make_in(SceneTree* tree, std::shared_ptr<const TableSkin> skin = nullptr);

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    // While closed, builds the box again in the look; while open, only
    // remembers it for the next time a look comes while closed.
    void set_skin(std::shared_ptr<const TableSkin> skin);

    // Shows the menu; does nothing while it shows.
    void open(const std::string& title, std::vector<MenuChoice> choices, std::optional<MenuLook> look = std::nullopt,
              const std::string& note = "");
    // Hides the menu and gives back the pause state; nothing while closed.
    void close();
    bool is_open() const;
    QColor color_of(const MenuChoice& choice) const;

    Control* box() const { return _box; }
    TextLabel* title_label() const { return _title; }
    TextLabel* note_label() const { return _note; }
    const std::vector<StyledButton*>& buttons() const { return _buttons; }
    bool was_paused() const { return _was_paused; }

protected:
    void _ready() override;
    bool unhandled_key(QKeyEvent* event) override;

private:
    void _build();
    void _lay_out();
    void _fit_title();
    void _pressed(size_t index);

    std::shared_ptr<const TableSkin> _skin;
    Control* _box = nullptr;
    ColorBox* _shade = nullptr;
    StyledPanel* _panel = nullptr;
    BoxContainer* _column = nullptr;
    TextLabel* _title = nullptr;
    TextLabel* _note = nullptr;
    BoxContainer* _entries = nullptr;
    std::vector<StyledButton*> _buttons;
    std::vector<MenuChoice> _choices;
    std::vector<bool> _confirming;
    std::optional<MenuLook> _look;
    PauseHold _hold;
    bool _was_paused = false;
};

}  // namespace velloran
