#pragma once
// The first screen: the program's title (its icon beside the pixel wordmark,
// or the title text), a column of big buttons (Continue, New game or Play,
// My Games, Settings, Quit), the version in a corner and the mascot, who
// greets the player once per run. In pixel-art looks the buttons hang on a
// slate menu board in a wooden frame. It stands at the café's counter.
//
// Its laid-out children, found by name: the column "Column" holding the
// title panel "TitlePanel" (with the title text "Title") and the button list
// "Buttons"; the room colour "Room"; the café picture "Cafe".
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "kit/look/table_skin.h"
#include "platform/control.h"
#include "screens/mascot/vad_lines.h"

namespace velloran {

class CafePicture;
class ColorBox;
class Vad;
class PictureBox;
class BoxContainer;
class StyledButton;
class StyledPanel;
class TextLabel;

class MainMenu : public Control {
    Q_OBJECT
public:
    static constexpr int TITLE_ICON_ART = 24;
    static constexpr int WORDMARK_SCALE = 4;
    static constexpr const char* AREA = "counter";
    static constexpr const char* TITLE = "Velloran";
    static constexpr double BUTTON_HEIGHT = 52;
    static constexpr int BUTTON_TEXT = 22;
    static constexpr double COLUMN_WIDTH = 380;
    static constexpr double VERSION_EDGE = 10;
    static constexpr double BOARD_MARGIN = 30;  // the board's frame beyond the column
    static constexpr double BUBBLE_GAP = 12;    // between the board and the mascot's bubble

    // What Quit does; checks may replace it.
    static inline std::function<void()> quit_app;

    MainMenu();

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    void set_skin(std::shared_ptr<const TableSkin> skin);

    // Rebuilds the buttons from the saved games.
    void refresh();
    // The greeting, once per run.
    void say_hello();
    // The mascot's what's-new line for a version, counted in the packaged changelog.
    static VadLine whats_new_line(const std::string& version);

    const std::string& continue_path() const { return _continue_path; }
    Vad* vad() const { return _vad; }
    StyledPanel* board() const { return _board; }
    TextLabel* version_label() const { return _version; }
    BoxContainer* title_row() const { return _title_row; }
    PictureBox* title_icon() const { return _icon; }
    PictureBox* title_word() const { return _word; }
    TextLabel* title_text() const { return _title; }
    BoxContainer* column() const { return _column; }
    BoxContainer* buttons() const { return _buttons; }
    // The buttons, in order.
    std::vector<StyledButton*> button_list() const;
    StyledButton* button(const std::string& name) const;

signals:
    void continue_requested(const std::string& path);
    void new_game_requested();
    void my_games_requested();
    void settings_requested();
    void about_requested();

protected:
    void _ready() override;

private:
    void _apply_look();
    void _dress_title();
    void _hang_board();
    void _fit_board();
    void _lay_out();
    StyledButton* _add_button(const std::string& text, const std::string& name, std::function<void()> press);

    std::shared_ptr<const TableSkin> _skin;
    ColorBox* _room = nullptr;
    CafePicture* _cafe = nullptr;
    BoxContainer* _column = nullptr;
    StyledPanel* _title_panel = nullptr;
    TextLabel* _title = nullptr;
    BoxContainer* _buttons = nullptr;
    BoxContainer* _title_row = nullptr;
    PictureBox* _icon = nullptr;
    PictureBox* _word = nullptr;
    StyledPanel* _board = nullptr;
    TextLabel* _version = nullptr;
    Vad* _vad = nullptr;
    std::string _continue_path;
    bool _said_hello = false;
    // His first hello, asking for a first game, is on show.
    bool _asks_for_a_first_game = false;
    bool _ready_done = false;

    // The editor's mascot may have met the player, been hushed or seen a game
    // saved since the hello: this one follows before the menu shows again.
    void _catch_up_with_the_mascot(bool has_games);
};

}  // namespace velloran
