#pragma once
// Playtest notes: a small tab in the top-left corner of every screen opens a
// note box (F8 or a click) in which a playtester writes down a bug, an idea
// or a wished-for feature; F9 (or "Point at a spot") lays the spot grid over
// the screen to say where. Each saved note goes into the playtest log with a
// picture of the screen and the rules of the current game, and to the note
// outbox for sending. The box pauses the game while open and gives back the
// pause state it found. Every button press of the program is logged too.
//
// It lives in the overlay layer at depth 100 and sees keys (as a key filter
// of the tree) and clicks (through the window) before the screens do.
// Start-up, once the playtest log runs (desktop builds only):
//     auto* sender = new NoteSender();
//     main->add_child(sender);
//     PlaytestNotes::make_in(tree, look, [this] { return current_rules(); }, sender);
// and on every look change: notes->set_skin(look).
#include <QImage>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/control.h"
#include "platform/scene_tree.h"

class QEvent;
class QKeyEvent;

namespace velloran {

class Button;
class NoteSender;
class NoteSpot;
class Ruleset;
class StyledButton;
class StyledPanel;
class TableSkin;
class TextEdit;
class TextLabel;

class PlaytestNotes : public Control {
    Q_OBJECT
public:
    static constexpr int DEPTH = 100;
    static constexpr std::array<const char*, 3> KINDS{"Bug", "Idea", "Feature"};
    static constexpr const char* SENT_LINE =
        "Sends this note to the developer with a picture of the screen, the rules, the end of this log, the time, "
        "Velloran's and Brask's versions, and your computer's system and screen size. Nothing else.";
    static constexpr const char* KEPT_LINE = "Off: your notes stay on this computer, in the playtest log.";
    static constexpr const char* TAB_TEXT = "\u270e Note (F8)";
    static constexpr const char* TAB_TIP =
        "Write down a bug, an idea or a feature you'd like. It goes into the playtest log right here.";
    static constexpr const char* SAVED = "\u2713 Note saved";
    static constexpr const char* SENDING = "\u2713 Note saved \u00b7 sending\u2026";
    static constexpr const char* SENT = "\u2713 Note sent";
    static constexpr const char* WILL_SEND_LATER = "\u2713 Note saved \u00b7 will send later";
    static constexpr const char* TITLE = "Leave a note";
    static constexpr const char* PLACEHOLDER = "What happened, or what would you like?";
    static constexpr const char* HINT =
        "It goes into the playtest log right where you are, with a picture of the screen and a copy of the rules. "
        "Ctrl+Enter saves, Esc cancels.";
    // Said in the box when a note could go nowhere: no log open, nothing queued.
    static constexpr const char* NOT_SAVED =
        "This note wasn't saved: no playtest log is open here and it couldn't go to the developer. Copy the text "
        "somewhere safe before you close the box.";
    static constexpr QColor ORANGE{0xe0, 0x7a, 0x2e};
    static constexpr double MESSAGE_SECONDS = 2;

    PlaytestNotes();
    ~PlaytestNotes() override;

    // Makes the overlay in the tree's layer at depth 100, then sets the sender.
    static PlaytestNotes* make_in(SceneTree* tree, std::shared_ptr<const TableSkin> skin,
                                  std::function<const Ruleset*()> rules_source, NoteSender* sender);

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    // A new look rebuilds the tab and the box (at once, or when the open box closes).
    void set_skin(std::shared_ptr<const TableSkin> skin);
    // The rules of the game open now (null before a game is open).
    std::function<const Ruleset*()> rules_source;
    NoteSender* sender() const { return _sender; }
    void set_sender(NoteSender* sender);

    void open();
    void point();
    void stop_pointing();
    void pick_spot(QPointF at);
    void save();
    void close();

    // ---- State and controls (for the shell and for checks) ----
    bool is_open() const;
    bool is_pointing() const;
    Button* tab() const;
    StyledPanel* box() const { return _panel; }
    Control* box_layer() const { return _box; }
    NoteSpot* grid() const { return _grid; }
    TextLabel* title() const { return _title; }
    TextEdit* text_box() const { return _text; }
    StyledButton* kind_button(int index) const { return _kinds[size_t(index)]; }
    const std::string& kind() const { return _kind; }
    Control* send_switch() const { return _switch_row; }
    StyledButton* on_button() const { return _on; }
    StyledButton* off_button() const { return _off; }
    TextLabel* send_line() const { return _send_line; }
    TextLabel* problem_line() const { return _problem; }
    StyledButton* point_button() const { return _point; }
    StyledButton* save_button() const { return _save; }
    StyledButton* cancel_button() const { return _cancel; }
    StyledButton* folder_button() const { return _folder; }
    const std::string& spot_line() const { return _spot_line; }
    const QImage& picture() const { return _picture; }
    // The note whose sending the tab waits to report ("" when none).
    const std::string& waiting_for() const { return _waiting_for; }

    // Words of a button for the click log.
    static std::string click_words(const Button* button);

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _build();
    void _build_tab();
    void _build_box();
    void _lay_out_box();
    void _choose_kind(int index);
    void _show_send_switch();
    void _open_with(const QImage& picture, const std::string& spot_line, std::optional<QPointF> spot);
    void _hide_box();
    void _tab_message(const std::string& text, bool lasts);
    void _on_finished(const std::string& id, const std::string& outcome);
    void _watch(Control* control);
    QImage _screen_picture() const;
    bool _key(QKeyEvent* event);
    QPointF _to_layout(QPointF window_point) const;

    std::shared_ptr<const TableSkin> _skin;
    bool _skin_waiting = false;
    QPointer<NoteSender> _sender;
    QMetaObject::Connection _finished;
    QPointer<QObject> _window;
    QPointer<SceneTree> _keys_from;
    QPointer<QObject> _viewport;
    QMetaObject::Connection _entered;

    StyledButton* _tab = nullptr;
    NoteSpot* _grid = nullptr;
    Control* _box = nullptr;
    StyledPanel* _panel = nullptr;
    TextLabel* _title = nullptr;
    std::array<StyledButton*, 3> _kinds{};
    TextEdit* _text = nullptr;
    TextLabel* _hint = nullptr;
    Control* _switch_row = nullptr;
    TextLabel* _switch_label = nullptr;
    StyledButton* _on = nullptr;
    StyledButton* _off = nullptr;
    TextLabel* _send_line = nullptr;
    TextLabel* _problem = nullptr;
    StyledButton* _folder = nullptr;
    StyledButton* _point = nullptr;
    StyledButton* _cancel = nullptr;
    StyledButton* _save = nullptr;

    std::string _kind = KINDS[0];
    std::string _spot_line;
    QImage _picture;
    PauseHold _hold;
    std::string _waiting_for;
    int _messages = 0;
    bool _swallow_release = false;
    bool _built = false;
};

}  // namespace velloran
