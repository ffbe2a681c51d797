#pragma once
// The modal box of My Games. As the import box it takes a pasted share link
// or a chosen game file, says what it holds, and adds it to the library as a
// new game, as a second copy under a free name, or in place of a saved game
// of the same name. As the message box it shows a heading, a sentence and OK.
// Its class-level operations are the program's clipboard. In the browser
// build a small bridge with the page makes copying work through the page and
// lets the player paste into the box with the keyboard.
#include <QColor>

#include <memory>
#include <string>
#include <vector>

#include "kit/look/table_skin.h"
#include "platform/control.h"
#include "records/collection.h"
#include "records/game_file.h"
#include "records/game_library.h"

namespace velloran {

class BoxContainer;
class ColorBox;
class Ruleset;
class StyledButton;
class StyledPanel;
class TextEdit;
class TextLabel;

class LinkBox : public Control {
    Q_OBJECT
public:
    enum class State { EMPTY = 0, BROKEN = 1, NEW = 2, SAME_NAME = 3, SAME_GAME = 4 };

    static constexpr double WIDTH = 560;
    static constexpr double ROWS_APART = 14;
    static constexpr double BUTTONS_APART = 10;
    static constexpr double FIELD_HEIGHT = 120;
    static constexpr double DIM = 0.5;
    static constexpr int TITLE_SIZE = 26;
    static constexpr int LINE_SIZE = 16;
    static constexpr int FIELD_SIZE = 14;
    static constexpr int BUTTON_SIZE = 15;
    static constexpr QColor SURE_COLOR{0xc0, 0x40, 0x40};
    static constexpr const char* PLACEHOLDER = "vl1.…";
    static constexpr const char* COULDNT_SAVE = "✕ Velloran couldn't save this game.";

    static const char* const COPY_SCRIPT;
    static const char* const PASTE_KEY_SCRIPT;
    // The names the box's callbacks have in the page.
    static constexpr const char* PASTE_ANSWER = "vlLinkBoxPaste";

    // The program's own clipboard text, read where the system offers none.
    static inline std::string spare_clipboard;
    // Makes every copy fail; nothing in the program turns it on.
    static inline bool copy_refused = false;

    LinkBox();
    ~LinkBox() override;

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    void set_skin(std::shared_ptr<const TableSkin> skin);

    State state() const { return _state; }
    const std::shared_ptr<Ruleset>& rules() const { return _rules; }
    const GameLibrary::GameRecord& found() const { return _found; }
    const std::string& from_file() const { return _from_file; }
    const std::vector<PaidRow>& earned() const { return _earned; }

    // ---- The clipboard (class-level) ----
    // Puts a text on the clipboard; false when it was refused or there is
    // no clipboard to put it on.
    static bool copy_text(const std::string& text);
    // The sentence for a failed copy, ending with the caller's advice.
    static std::string not_copied(const std::string& again);
    static std::string clipboard();
    // Whether the text holds, anywhere, "vl", one or more digits and a dot.
    static bool looks_like_link(const std::string& text);

    // ---- The box ----
    void open_paste(const std::string& text = "");
    void show_message(const std::string& heading, const std::string& text);
    void close();
    // Judges a chosen file's text; unread is "", "big" or "unread".
    void take_file(const std::string& file_name, const std::string& text, const std::string& unread = "");
    void choose_file();
    bool paste_from_browser(const std::string& text);
    bool wants_paste_key() const;

    // Controls, by what they are.
    StyledPanel* panel() const { return _panel; }
    TextLabel* title() const { return _title; }
    TextLabel* about() const { return _about; }
    TextEdit* link_field() const { return _field; }
    TextLabel* status() const { return _status; }
    BoxContainer* button_row() const { return _buttons; }
    // A showing button by name ("Add", "KeepBoth", ...), or null.
    StyledButton* button(const std::string& name) const;
    std::vector<std::string> button_names() const;

signals:
    // A game was saved from the box; from is "file" or "link".
    void added(const std::string& path, const std::string& game_name, bool replaced, const std::string& from);

protected:
    void _ready() override;
    void _exit_tree() override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    struct Spec {
        std::string caption;
        std::string name;
        QColor color;
        std::function<void()> action;
    };
    void _build();
    void _dress(const TableSkin* old);
    void _field_changed();
    void _judge(const GameFile::Read& read);
    void _set_buttons(const std::vector<Spec>& specs);
    void _closing_row(bool add_enabled);
    void _status_line(const std::string& text, const QColor& color);
    void _add(const std::string& name, bool replace);
    void _arm_replace(StyledButton* button);
    void _show();
    void _centre_later();
    void _centre();
    void _update_paste_key();
    void _dress_line(TextLabel* label, int size);

    std::shared_ptr<const TableSkin> _skin;
    State _state = State::EMPTY;
    std::shared_ptr<Ruleset> _rules;
    // The name the link or file gave, apart from the name a save may give it.
    std::string _read_name;
    GameLibrary::GameRecord _found;
    std::string _free_name;
    std::string _from_file;
    std::vector<PaidRow> _earned;

    ColorBox* _dim = nullptr;
    StyledPanel* _panel = nullptr;
    BoxContainer* _column = nullptr;
    TextLabel* _title = nullptr;
    TextLabel* _about = nullptr;
    TextEdit* _field = nullptr;
    TextLabel* _status = nullptr;
    BoxContainer* _buttons = nullptr;
    bool _built = false;
    bool _listening = false;
    bool _sure = false;
};

}  // namespace velloran
