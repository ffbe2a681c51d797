#pragma once
// The rules editor: the screen on which the player builds a game from rule
// blocks. It edits the shell's own live ruleset in place (no copy, no undo)
// and rebuilds every section box after each change. The section column, the
// blank picker and the pieces added later (EditorHooks) are plain objects
// that build into this screen's controls; the screen alone holds the state.
//
// Its frame (what the shell calls, saving and leaving, layout, keys and
// pointer routing) is in rules_editor.cpp; the modes and the side list in
// editor_modes.cpp; carrying rules in editor_carrying.cpp.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/rule_block.h"
#include "engine/rule_check.h"
#include "platform/control.h"
#include "screens/editor/editor_hooks.h"
#include "screens/editor/held_block.h"
#include "screens/editor/list_page.h"

class QGraphicsSceneMouseEvent;
class QKeyEvent;

namespace velloran {

class BlockView;
class BoxContainer;
class CafePicture;
class ColorBox;
class PiecePicker;
class RichText;
class RuleColumn;
class Ruleset;
class RulebookReader;
class ScrollBox;
class StyledButton;
class StyledPanel;
class TableSkin;
class TextField;
class TextLabel;

class RulesEditor : public Control {
    Q_OBJECT
public:
    enum class Mode { IDLE, OPEN, PLACING, DRAGGING, PIECES, MODIFIERS };

    static constexpr std::array<int, 5> SECTIONS{RuleBlock::SETUP, RuleBlock::TABLE, RuleBlock::PLAYING,
                                                 RuleBlock::WINNING, RuleBlock::SCORING};
    // Header and side-list titles, by section number.
    static std::string section_title(int section);
    static constexpr double GLOW_SECONDS = 1.4;
    static constexpr double LIST_ENTRY_WIDTH = 200.0;
    // The - and + of a number: the pixel font's signs are a third of a
    // capital's height, so they are drawn larger to read beside an OK.
    static constexpr int STEPPER_FONT_SIZE = 32;
    static constexpr double LIST_BOTTOM_MARGIN = 16.0;
    static constexpr double LIST_BAR_GAP = 4.0;
    static constexpr double VAD_BUBBLE_WIDTH = 304.0;
    static constexpr double NARROW_WIDTH = 1100.0;
    // The game's name in the header: smaller on a narrow screen, where the
    // Rulebook button joins the header's row and leaves the name less room.
    static constexpr int TITLE_SIZE = 30;
    static constexpr int NARROW_TITLE_SIZE = 22;
    static constexpr QSizeF TITLE_BACKING_MARGIN{8, 2};
    static constexpr double NARROW_BUTTON_SIDE = 8.0;
    static constexpr double COLUMN_RIGHT = 700.0;
    static constexpr double LIST_ROOM = 264.0;
    static constexpr QRectF BOOK_BESIDE{328, 92, 304, 260};
    static constexpr double BOOK_OVER_WIDTH = 340.0;
    static constexpr double BOOK_OVER_EDGE = 24.0;
    static constexpr double BOOK_TEXT_HEIGHT = 200.0;
    static constexpr double BOOK_SHORTEST_TEXT = 120.0;
    static constexpr double DIM_BEHIND_BOOK = 0.7;
    static constexpr const char* NAME = "RulesEditor";
    static constexpr const char* CAFE_AREA = "back_table";
    static constexpr const char* LOG_CHANNEL = "editor";
    static constexpr const char* READY_LINE = "Ready to playtest.";
    static constexpr const char* NOT_READY = "Not playable yet: ";
    static constexpr const char* SAVE_QUESTION = "Save your changes to \"%s\" before going back?";
    // The shell's own words for a save that failed.
    static constexpr const char* COULDNT_SAVE = "Velloran couldn't save this game.";
    static constexpr const char* SAVED_CAPTION = "✓ Saved";
    static constexpr const char* SAVE_CAPTION = "Save";
    // The Save button's floppy disk, one character per pixel.
    static const std::vector<std::string>& SAVE_ICON();

    RulesEditor();
    ~RulesEditor() override;

    // ---- What the shell uses ----
    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    void set_skin(std::shared_ptr<const TableSkin> skin);
    std::shared_ptr<Ruleset> rules;
    std::string cafe_area = CAFE_AREA;
    void edit(std::shared_ptr<Ruleset> ruleset, bool saved = false);
    void refresh();
    void mark_saved();
    // The shell's save (asked for by save_requested) failed: the editor stays,
    // tells the player and keeps every edit.
    void save_failed();
    void show_learned(const std::vector<BlockPtr>& blocks);
    bool back();
    void leave_for_my_games();
    void leave_for_main_menu();
    bool hides_unavailable() const;
    // Emits playtest_requested (the hooks' playtest gate lets it through this way).
    void request_playtest();

    // ---- Queries from outside ----
    bool is_dirty() const;
    BlockView* view_of(const RuleBlock* block) const;
    std::vector<BlockView*> block_views(int section) const;
    std::string rulebook_text() const;
    // The text the info note shows now ("" while hidden).
    const std::string& info_text() const { return _info_text; }
    bool has_file() const { return _has_file; }
    const std::string& saved_fingerprint() const { return _saved_fingerprint; }
    void set_saved_fingerprint(const std::string& f) { _saved_fingerprint = f; }

    // ---- State ----
    Mode mode = Mode::IDLE;
    int open_section = -1;
    std::optional<HeldBlock> _held;
    std::vector<ListPage> _pages;
    RuleBlock* _mod_target() const;
    RuleBlock* _piece_block() const;
    const BlankSpec* _piece_blank() const;
    bool list_over_rules = false;
    std::unique_ptr<RuleColumn> column;
    std::unique_ptr<PiecePicker> pieces;
    std::unique_ptr<RulebookReader> reader;
    std::vector<IdleBlock> idle;
    bool narrow = false;
    std::string open_word() const;
    void set_open_word(const std::string& key);
    void add_hooks(std::unique_ptr<EditorHooks> hooks);
    const std::vector<std::unique_ptr<EditorHooks>>& hooks() const { return _hooks; }
    // The first added piece of that type, or null.
    template <class T>
    T* hook() const {
        for (const auto& h : _hooks)
            if (auto* t = dynamic_cast<T*>(h.get())) return t;
        return nullptr;
    }

    // ---- The laid-out controls ----
    TextField* title_label = nullptr;
    // Beneath the game's name, as wide as the name shows: it reads on any wall.
    StyledPanel* title_backing = nullptr;
    StyledButton* save_button = nullptr;
    StyledButton* my_games_button = nullptr;
    StyledButton* playtest_button = nullptr;
    StyledButton* report_button = nullptr;
    StyledButton* rulebook_button = nullptr;
    StyledPanel* start_panel = nullptr;
    BoxContainer* start_stack = nullptr;
    StyledPanel* confirm = nullptr;
    TextLabel* confirm_question = nullptr;
    BoxContainer* confirm_buttons = nullptr;
    ScrollBox* scroll = nullptr;
    BoxContainer* sections_box = nullptr;
    StyledPanel* footer = nullptr;
    BoxContainer* footer_row = nullptr;
    TextLabel* problems_label = nullptr;
    StyledPanel* rulebook = nullptr;
    TextLabel* rulebook_heading = nullptr;
    RichText* rulebook_label = nullptr;
    StyledPanel* rule_list = nullptr;
    BoxContainer* list_stack = nullptr;
    TextLabel* list_title = nullptr;
    ScrollBox* list_scroll = nullptr;
    BoxContainer* list_entries = nullptr;
    ColorBox* gap = nullptr;
    StyledPanel* preview = nullptr;
    TextLabel* preview_label = nullptr;
    TextLabel* floater = nullptr;
    ColorBox* room = nullptr;
    CafePicture* cafe = nullptr;
    // The plain note box that shows the info note while no hook does.
    StyledPanel* info_note = nullptr;
    TextLabel* info_label = nullptr;

    // ---- For the editor's own parts ----
    void rename(const std::string& new_name);
    StyledButton* _list_button(const std::string& text, const QColor& color, bool wide = true);
    StyledButton* _stepper_button(const std::string& sign, const QColor& color);
    QColor _section_color(int section) const;
    struct PromptChoice {
        std::string caption;
        QColor color;
        std::function<void()> action;
    };
    void _ask(const std::string& question, const std::vector<PromptChoice>& choices);
    void _show_info(const std::string& title, const std::string& sentence, const std::string& tip);
    void _hide_info();
    void _update_sections();
    void _close();
    StyledButton* _small_button(const std::string& text, const QColor& color, QSizeF least = {32, 30},
                                Control* parent = nullptr);
    // Shows the info note while the pointer is over the control (or a finger rests on it).
    void _describe_on(Control* control, std::function<void()> show, std::function<void()> hide = {});

    // Modes and the side list.
    void open(int section);
    void open_modifiers(BlockPtr target);
    void attach_modifier(const std::string& kind);
    void remove_modifier(RuleBlock* owner, Modifier* modifier);
    void edit_blank(BlockPtr block, const std::string& blank_name);
    void choose_piece(const SettingValue& value);
    void _show_page();
    void _back_to_open(int section);
    void _finish_pieces();
    void _glow_rules(const std::vector<const RuleBlock*>& blocks, double seconds);
    void _scroll_rulebook_to(const RuleBlock* block);
    void _absorb(const RuleBlock* block, const RuleBlock* from = nullptr);
    const RuleBlock* _root_of(const RuleBlock* block) const;
    BlockPtr _shared(const RuleBlock* block) const;
    void _clear_list(const std::string& title);
    void _style_list(const QColor& color);
    void _fill_rule_list();
    void _fill_modifier_list(const BlockPtr& target);
    void _place_rule_list();
    void _fit_list_scroll(double top);
    void _start_jiggle(int section);
    void _stop_jiggles();
    void render_rulebook();
    bool _mode_handler(QGraphicsSceneMouseEvent* event);
    void _keep_page_scroll();
    void _restore_page_scroll(const ListPage& page);

    // Carrying.
    void pick(const std::string& kind, bool by_dragging = false);
    bool place_at(QPointF point);
    void _start_drag(int section, int index);
    void _lift(BlockPtr block, RuleBlock* owner = nullptr, int index = -1);
    void drop_at(QPointF point);
    void _drop_modifier(QPointF point);
    void add_block(int section, BlockPtr block, int index);
    void move_block(int section, int from, int to);
    void remove_block(int section, int index);
    BlockView* _modifier_target_at(QPointF point) const;
    void _follow_pointer(QPointF point);
    void _follow_with_modifier(QPointF point, bool inside);
    std::string _description(const RuleBlock& block) const;
    void _show_preview(const RuleBlock& block);
    void _set_preview(const std::string& text, bool tinted);
    bool _carry_handler(QGraphicsSceneMouseEvent* event);
    void _put_back();
    // The last pointer position seen (layout pixels).
    QPointF pointer() const { return _pointer; }

    // Layout and looks.
    void _lay_out();
    void _fit_title_backing();
    void _queue_lay_out();
    void _apply_skin();
    void _update_save_button();
    void _dress_header();
    void _fit_save_width();
    // Sizes the footer to its text and the column to end above it; refit
    // fits the column's boxes again when its height changed.
    void _fit_footer(bool refit = true);
    void _rulebook_toggled(bool on);

signals:
    void playtest_requested();
    void save_requested();
    void my_games_requested();
    void main_menu_requested();
    void menu_requested();

protected:
    void _ready() override;
    void _enter_tree() override;
    void _exit_tree() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::string> _rule_lines() const;
    void _log_changes();
    void _leave(void (RulesEditor::*signal)());
    bool _key(QKeyEvent* event);
    bool _pointer_event(QGraphicsSceneMouseEvent* event);
    void _build();
    QPixmap _save_icon(const QColor& dressed_in) const;
    template <class F>
    void _each_hook(F&& f) {
        for (auto& h : _hooks) f(*h);
    }

    std::shared_ptr<const TableSkin> _skin;
    std::string _saved_fingerprint;
    std::vector<std::string> _logged_lines;
    bool _has_file = false;
    bool _layout_queued = false;
    bool _dressed_once = false;
    bool _is_ready = false;
    bool _prompt_for_save = false;
    std::string _info_text;
    // The leave that waits for the save the prompt asked for.
    void (RulesEditor::*_leaving_after_save)() = nullptr;
    bool _saved_meanwhile = false;
    QPointF _pointer;
    QPointer<QObject> _scene_watched;
    int _page_restore_token = 0;
    std::vector<std::unique_ptr<EditorHooks>> _hooks;
    struct Described {
        QPointer<Control> control;
        std::function<void()> show, hide;
    };
    std::vector<Described> _described;
    QPointer<Control> _hovered;
    void _follow_hover(QPointF at);
};

}  // namespace velloran
