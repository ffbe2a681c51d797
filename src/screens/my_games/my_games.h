#pragma once
// My Games: the player's library, a shelf of game cards in front of the
// café's shelf. From it the player starts a new game, imports one through the
// import box, and plays, edits, deletes, shares and reads each saved game.
// Saved games the library can't read stand on the shelf too, with the
// sentence that says why. In the browser build the playable templates follow
// the saved games, and nothing leads to the rules editor.
//
// Its laid-out children, found by name: the room colour "Room", the café
// picture "Cafe", the row "Header" with the labels "Title" and "Note", and
// the scroll area "Scroll" holding the grid "Shelf".
#include <QColor>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/play_only.h"
#include "kit/look/table_skin.h"
#include "platform/control.h"
#include "records/game_library.h"
#include "screens/shell/cafe_place.h"

namespace velloran {

class BoxContainer;
class CafePicture;
class ColorBox;
class DimOverlay;
class GridContainer;
class LinkBox;
class ScrollBox;
class StyledButton;
class StyledPanel;
class TextLabel;

class MyGames : public Control {
    Q_OBJECT
public:
    static constexpr const char* AREA = "shelf";
    static constexpr const char* TITLE = "My Games";
    static constexpr double MENU_MARGIN = CafePlace::MENU_MARGIN;
    static constexpr double MENU_GAP = 12;
    static constexpr double CARD_WIDTH = 360;
    static constexpr double CARD_HEIGHT = 170;
    static constexpr double NARROWEST_CARD = 300;
    static constexpr int MOST_COLUMNS = 3;
    static constexpr double SCROLL_BAR_ROOM = 16;
    static constexpr double COPIED_SECONDS = 2.0;
    static constexpr double DETAILS_WIDTH = 720;
    static constexpr double DETAILS_MOST_WORDS = 300;
    static constexpr double SHELF_GAP = 16;
    static constexpr double CARD_BUTTON_SIDE = 12;
    static constexpr size_t BUTTONS_IN_A_ROW = 3;
    static constexpr double EDGE = 88;
    static constexpr double HEADER_TOP = 24;
    static constexpr double HEADER_GAP = 14;
    static constexpr double PLAQUE_PAD = 12;
    static constexpr QColor SURE_COLOR{0xc0, 0x40, 0x40};
    static constexpr QColor OUTLINE{13, 8, 5, 217};
    static constexpr const char* PATH = "path";

    MyGames();

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    void set_skin(std::shared_ptr<const TableSkin> skin);

    StyledButton* menu_button() const { return _menu_button; }
    LinkBox* link_box() const { return _link_box; }
    Control* details() const { return _details; }
    Control* new_half() const { return _new_half; }
    Control* import_half() const { return _import_half; }
    GridContainer* shelf() const { return _shelf; }
    ScrollBox* scroll() const { return _scroll; }
    TextLabel* note() const { return _note; }
    TextLabel* title() const { return _title; }
    BoxContainer* header() const { return _header; }
    // The cards on the shelf after the new-game card, in order.
    std::vector<StyledPanel*> cards() const;
    // The card showing a path, or null.
    StyledPanel* card_of(const std::string& path) const;
    // A button of a card by its words ("▶ Play", "Delete", ...), or null.
    static StyledButton* button_on(Control* card, const std::string& words);

    // Rebuilds the shelf and the header from the library.
    void refresh();
    void open_import();
    // Copies the share link of the saved game at the path; the button's
    // words confirm it.
    void copy_link(const std::string& path, StyledButton* button);
    void open_details(const GameLibrary::GameRecord& game, const QColor& color);
    void close_details();
    // The packaged templates that can be played, by name, as records.
    static std::vector<GameLibrary::GameRecord> playable_templates();
    // Whether the game at a path still opens; when not, the box says why.
    bool can_open(const std::string& path);
    // Fits the shelf's columns to the scroll area's width.
    void fit_shelf();
    // The column count and card width a room gives (the fitting's arithmetic).
    static std::pair<int, double> columns_for(double room, double gap);
    // The facts line of a record: "12 rules  ·  saved 2026-03-14 18:05".
    static std::string facts_of(const GameLibrary::GameRecord& game);

signals:
    void new_game_requested();
    void open_requested(const std::string& path);
    void play_requested(const std::string& path);
    void menu_requested();
    // The details page opened (true) or closed (false).
    void covered(bool open);

protected:
    void _ready() override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    bool unhandled_key(QKeyEvent* event) override;

private:
    void _dress();
    void _fit_menu_button();
    void _lay_out();
    void _write_note(int saved);
    void _make_new_card();
    StyledPanel* _make_card(const QColor& color, bool clickable);
    void _make_game_card(const GameLibrary::GameRecord& game, const QColor& color);
    void _make_unreadable_card(const GameLibrary::Unlisted& game, const QColor& color);
    // Dresses a card's button in a colour at its text size, with the narrow
    // sides that let three buttons share a card.
    void _dress_card_button(StyledButton* button, const QColor& color, int size);
    StyledButton* _card_button(BoxContainer* buttons, const std::string& words, const QColor& color,
                               std::function<void(StyledButton*)> action);
    void _arm_delete(StyledButton* button, const std::string& path);
    // A button whose caption grew breaks its row after it when the row would
    // no longer fit the card: the card keeps its width on the shelf.
    static void _keep_row_in_card(StyledButton* button);
    void _imported(const std::string& path, const std::string& game_name, bool replaced, const std::string& from);
    QColor _card_color(int index) const;
    void _one_line_note();
    TextLabel* _label(Control* parent, const std::string& words, int size, const QColor& color, int outline = 0,
                      bool as_text = false);

    std::shared_ptr<const TableSkin> _skin;
    ColorBox* _room = nullptr;
    CafePicture* _cafe = nullptr;
    BoxContainer* _header = nullptr;
    StyledPanel* _plaque = nullptr;  // behind the header where the look draws no outline
    TextLabel* _title = nullptr;
    TextLabel* _note = nullptr;
    ScrollBox* _scroll = nullptr;
    GridContainer* _shelf = nullptr;
    StyledButton* _menu_button = nullptr;
    LinkBox* _link_box = nullptr;
    QPointer<Control> _details;
    Control* _new_half = nullptr;
    Control* _import_half = nullptr;
    std::array<QColor, 4> _colors;
    double _card_width = CARD_WIDTH;
    // The untouched cards of the last shelf, by what they show, while a
    // refresh builds the next one.
    bool _reuse(const std::string& key);
    void _touched(Control* inside);
    std::map<std::string, StyledPanel*> _spare;
    int _placed = 0;
    const TableSkin* _spare_look = nullptr;
    PlayOnly::Flags _spare_flags;
    bool _ready_done = false;
};

}  // namespace velloran
