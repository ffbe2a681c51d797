#pragma once
// The base of the café's walkable places (the bare table, the shop and the
// wall): full-window controls with a café area behind them, a name, a menu
// button, Escape to the place menu, and the moment alone on arrival, when the
// place's main pieces wait while the player first sees the painting and then
// fade in.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/look/table_skin.h"
#include "platform/control.h"
#include "platform/scene_tree.h"

namespace velloran {

class StyledButton;

class CafePlace : public Control {
    Q_OBJECT
public:
    static constexpr double ALONE_SECONDS = 0.45;
    static constexpr double CENTERPIECE_FADE_SECONDS = 0.5;
    static constexpr double MENU_MARGIN = 24;
    static constexpr const char* MENU_BUTTON = "MenuButton";
    // The texts whose widest main button sets the menu button's width, so a
    // place's menu button is as wide as the table's action buttons.
    static constexpr const char* WIDTH_TEXTS[] = {"Next Hand", "Play Again", "Rulebook"};

    // The corner menu button of a café screen, added to screen: "Menu (Esc)",
    // or "Menu" where touch comes first; it never takes the keyboard focus.
    static StyledButton* add_menu_button(Control* screen);
    // Makes it as wide as the widest of WIDTH_TEXTS dressed in the look.
    static void widen_menu_button(StyledButton* button, const TableSkin& look);
    // Gives it its least size, MENU_MARGIN in from the bottom-right corner of
    // a room of that size (it grows left and up); returns the size.
    static QSizeF put_menu_button(StyledButton* button, QSizeF room);

    // Checks may turn the moment alone off; nothing in the program does.
    static inline bool moment_alone = true;

    CafePlace(const std::string& node_name, const std::string& cafe_area, const std::string& walk_place,
              const std::string& place_name);

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    // After the place is ready, dresses it again.
    void set_skin(std::shared_ptr<const TableSkin> skin);

    const std::string& cafe_area() const { return _cafe_area; }
    const std::string& walk_place() const { return _walk_place; }
    const std::string& place_name() const { return _place_name; }
    StyledButton* menu_button() const { return _menu_button; }
    bool centerpiece_waiting() const { return _waiting; }
    int arrival() const { return _arrival; }

    // The place was just switched to and was not showing before; slid says
    // whether the backdrop slides at this moment.
    void arrive(bool slid = false);

    // The controls that wait on arrival (none in the base).
    virtual std::vector<Control*> centerpieces() { return {}; }
    // The colours the game menu takes for this place (none: the look's own).
    virtual std::optional<MenuLook> menu_look() const { return std::nullopt; }

signals:
    void menu_requested();

protected:
    // Makes the place's controls once.
    virtual void _build() {}
    // Dresses the place for the current look: once when ready, again for
    // every later look.
    virtual void _dress() {}
    void _ready() override;
    // Escape asks for the menu while the place and its parents show. A place
    // with popups of its own closes them first, then hands the key on here.
    bool unhandled_key(QKeyEvent* event) override;

private:
    void _apply_look();
    void _fit_menu_button();
    void _place_menu_button();
    void _bring_in(bool fade);

    std::shared_ptr<const TableSkin> _skin;
    std::string _cafe_area;
    std::string _walk_place;
    std::string _place_name;
    StyledButton* _menu_button = nullptr;
    bool _waiting = false;
    int _arrival = 0;
};

}  // namespace velloran
