#pragma once
// Vad, the mascot: a small character in the lower right corner of a screen
// who speaks in a bubble over his head, can dim the rest of the screen to
// point at a few controls (a spotlight), shows rule descriptions, and can be
// hushed until the player clicks him. Every screen that has him makes its
// own widget; what he knows of the player (met, hushed, the tips already
// given) lives in one memory file that every widget merges into on saving.
//
// Hosts name the widget "Vad", set `skin` and add it over their whole area.
// Every widget joins the scene-tree group "vad". Main thread only.
#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/rng.h"
#include "kit/services/sound.h"
#include "platform/control.h"
#include "platform/scene_tree.h"
#include "screens/mascot/vad_lines.h"

class QPixmap;

namespace velloran {

class ColorBox;
class PictureBox;
class RichText;
class StyledButton;
class StyledPanel;
class TableSkin;

// One answer button under a line: the bubble closes before the action runs.
struct VadChoice {
    std::string label;
    std::function<void()> action;
};

class Vad : public Control, public Talker {
    Q_OBJECT
public:
    static inline const std::vector<std::string> POSES{"heroic",    "talking", "thinking", "excited",
                                                       "skeptical", "notes",   "wink"};
    static constexpr const char* PICTURE_FOLDER = "assets/vad/";
    static constexpr const char* GROUP = "vad";
    static constexpr const char* MEMORY_FILE = "vad.cfg";
    // Far more than every tip told: a larger memory is not read.
    static constexpr size_t MAX_MEMORY_BYTES = 256 * 1024;
    static constexpr const char* SECTION = "vad";
    static constexpr const char* LOG_CHANNEL = "vad";

    static inline const QColor GLOW_COLOR{0xb0, 0x6c, 0xff};
    static constexpr double POSE_SECONDS = 1.1;
    static constexpr double HUSH_SECONDS = 2.0;
    static constexpr int LONG_LINE = 70;
    static constexpr QSizeF SPRITE_SIZE{230, 230};
    static constexpr double BUBBLE_WIDTH = 372;
    static constexpr double HUSHED_SCALE = 0.5;
    static inline const QColor DIM_COLOR{0, 0, 0, 153};
    static constexpr int LIT_Z = 3;
    static constexpr QSizeF HUSH_ROOM{84, 60};
    static inline const QColor HUSH_GREY{0x6c, 0x6c, 0x72};
    static inline const QColor EMPHASIS{0xf0, 0xc0, 0x40};
    static inline const QColor NOTE_FILL = QColor::fromRgbF(0.1f, 0.1f, 0.12f, 0.72f);

    static constexpr int TEXT_SIZE = 16;
    static constexpr int HUSH_TEXT_SIZE = 14;
    static constexpr double TEXT_INSET = 32;  // bubble width less the text's width
    static constexpr double NOTE_INSET = 28;
    static constexpr double NOTE_MARGIN = 14;
    static constexpr double LIFT = 16;  // the bubble's bottom sits this far below the head's top

    static constexpr const char* NEXT = "Next ▸";
    static constexpr const char* NEXT_TIP = "More";
    static constexpr const char* HUSH_CAPTION = "Hush";
    static constexpr const char* HUSH_TIP = "Vad goes quiet until you click him.";
    static constexpr const char* HUSHED_TIP = "Click Vad to bring him back.";
    static constexpr const char* AWAKE_TIP = "Click Vad.";

    static constexpr const char* VOICE_TALK = "vad_talk";
    static constexpr const char* VOICE_LONG = "vad_long";
    static constexpr const char* VOICE_HELLO = "vad_hello";
    static constexpr const char* VOICE_HUSH = "vad_hush";
    static constexpr const char* VOICE_UNHUSH = "vad_unhush";

    // The memory file; empty means vad.cfg in the user data folder. A tool or
    // a check may point it elsewhere.
    static inline std::string memory_path;
    static std::string memory_file();

    Vad();
    ~Vad() override;

    // ---- Fields hosts set or read ----
    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    // Restyles bubble, note, buttons and glow on a built widget.
    void set_skin(std::shared_ptr<const TableSkin> skin);
    bool hushed() const { return _hushed; }
    bool met() const { return _met; }
    const std::vector<std::string>& told() const { return _told; }
    const std::string& pose() const { return _pose; }
    // The bubble's top may not rise above this; a longer speech is paged.
    double top_limit = 0;
    // The character's offset from the bottom-right corner.
    QPointF corner{24, 4};
    double size_scale = 1.0;
    double bubble_width = BUBBLE_WIDTH;  // set before the widget is added, or through set_bubble_width
    // Top of the plain note box; 0 puts it just above the head.
    double note_top = 0;
    // The voice for the next spoken page instead of the usual one; then cleared.
    std::string voice_once;

    // ---- Speaking ----
    // A spotlight speech: the screen dims behind him and the lit controls
    // stay bright. Nothing while hushed unless even_hushed.
    void say(const std::vector<VadLine>& lines, const std::vector<VadChoice>& choices = {}, bool even_hushed = false,
             const std::vector<Control*>& lit = {});
    void say(const VadLine& line, const std::vector<VadChoice>& choices = {}, bool even_hushed = false,
             const std::vector<Control*>& lit = {});
    // The same without dimming; nothing while hushed. A running spotlight ends.
    void mention(const std::vector<VadLine>& lines, const std::vector<VadChoice>& choices = {});
    void mention(const VadLine& line, const std::vector<VadChoice>& choices = {});
    // Closes bubble and note, stops the voice, ends the spotlight, puts the
    // glow out and takes the rest pose.
    void quiet(const std::string& rest_pose = "notes");
    // A description: ignored during a spotlight; in the note box while
    // hushed; otherwise silently in the bubble.
    void show_note(const std::string& text);
    void hide_note();
    bool has_next_page() const;
    void next_page();
    // Bubble and note fully transparent, or opaque again.
    void set_aside(bool aside);
    // A page that leaves him less room narrows his bubble (and note) where he stands.
    void set_bubble_width(double width);

    // ---- Hushing and memory ----
    void hush(const VadLine& line = VadLines::HUSH);
    void unhush();
    // Follows a hush made elsewhere; writes nothing.
    void set_hushed(bool on);
    static bool remembers_hushed();
    // Whether the memory says the player has met him (another widget may have
    // met the player since this one read it).
    static bool remembers_met();
    // The settings switch: writes the memory, then every widget of the group follows.
    static void hush_everywhere(bool on, SceneTree* tree);
    void mark_met();
    bool has_told(const std::string& topic) const;
    void mark_told(const std::string& topic);
    // A line for a click on him, never the same text twice running.
    VadLine click_line(bool in_editor = false);

    // ---- Queries ----
    bool is_dimming() const;
    bool is_talking() const override;
    bool covers(QPointF point) const;
    bool lights(QPointF point) const;
    QRectF body_rect() const;
    void keep_clear_of(const QRectF& area);
    std::string bubble_text() const;
    std::string note_text() const;
    std::vector<StyledButton*> bubble_buttons() const;

    // ---- Parts, for hosts' layouts and checks ----
    Control* sprite() const;
    StyledPanel* bubble() const { return _bubble; }
    // The left edge of the room his bubble takes (at least bubble_width wide), in his own coordinates.
    double bubble_room_left() const;
    StyledPanel* note() const { return _note; }
    ColorBox* scrim() const { return _scrim; }
    StyledButton* hush_button() const { return _hush; }
    // Whether his glow shows now.
    bool glows() const { return _glow; }
    // The bubble holds a description rather than speech.
    bool holds_note() const { return _holds_note; }

    // The pose pictures, loaded once; a missing one is an empty pixmap.
    static const QPixmap& picture(const std::string& pose);
    // Re-seeds the click-line draws.
    void seed_for_checks(uint64_t seed) { _rng.set_seed(seed); }

signals:
    // The character was clicked while not hushed.
    void clicked();
    // A spotlight ended.
    void dim_ended();

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double dt) override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    class Sprite;
    struct Page {
        std::vector<std::string> texts;
        std::vector<std::string> poses;
    };
    enum class Voice { USUAL, NONE };

    void _build();
    void _dress();
    void _speak(std::vector<VadLine> lines, const std::vector<VadChoice>& choices, bool spotlight, bool even_hushed,
                const std::vector<Control*>& lit, const std::string& voice, bool silent, bool as_note);
    void _show_page(size_t index, bool silent);
    void _rebuild_buttons(bool last);
    void _play_poses(const std::vector<std::string>& poses, int line);
    void _set_pose(const std::string& pose);
    void _spotlight(bool on, const std::vector<Control*>& lit);
    void _place();
    void _place_hush_room();
    void _apply_hushed_look(bool animate);
    void _set_glow(bool on);
    void _sprite_pressed();
    void _load_memory();
    void _save_memory();
    // The text as tags: itself shown literally, each part between asterisks in gold.
    static std::string _formatted(const std::string& text);
    double _head_y() const;
    QPointF _sprite_top_left() const;

    std::shared_ptr<const TableSkin> _skin;
    bool _hushed = false;
    bool _met = false;
    std::vector<std::string> _told;
    std::string _pose = "notes";

    ColorBox* _scrim = nullptr;
    Sprite* _sprite = nullptr;
    StyledPanel* _bubble = nullptr;
    Control* _bubble_box = nullptr;
    RichText* _text = nullptr;
    Control* _row = nullptr;
    StyledButton* _hush = nullptr;
    std::vector<StyledButton*> _choice_buttons;
    StyledPanel* _note = nullptr;
    RichText* _note_text = nullptr;

    std::vector<Page> _pages;
    size_t _page = 0;
    std::vector<VadChoice> _choices;
    bool _holds_note = false;
    bool _aside = false;
    bool _glow = false;
    // The host's area he keeps clear of (the editor's side list), in his own
    // coordinates; empty for none.
    QRectF _clear_of;
    // A flag of the memory file, false where the file can't be read.
    static bool _remembers(const char* key);
    // Where a box of that place and size stands off the kept-clear area.
    double _left_beside_clear(double left, double top, QSizeF size) const;
    int _line = 0;  // counts pages shown; late timers of earlier pages do nothing
    std::vector<QPointer<Control>> _lit;
    bool _dimmed = false;
    std::string _last_click;
    Rng _rng;
    bool _built = false;
};

}  // namespace velloran
