#pragma once
// The scene tree: one QGraphicsScene holding the main canvas (the screens) and
// the overlay layers above it at fixed depths, with pause, groups, per-frame
// processing, one-shot timers, frame awaiters, deferred frees and the stage for
// keys no control took.
//
// Time moves only through the frame clock: in the program it ticks in real
// time; tests step it by hand (clock().step(dt) or clock().run_for(seconds)),
// so nothing ever depends on sleeping.

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QGraphicsScene;
class QKeyEvent;

namespace velloran {

class Control;
class GameWindow;
class SceneTree;

// Drives the frames of one tree.
class FrameClock : public QObject {
    Q_OBJECT
public:
    explicit FrameClock(SceneTree* tree);
    // One frame of dt seconds.
    void step(double dt = 1.0 / 60.0);
    // Frames of frame seconds until seconds have passed (the last one shorter).
    void run_for(double seconds, double frame = 1.0 / 60.0);
    void step_frames(int frames, double frame = 1.0 / 60.0);
    // Real time: a frame about every 16 ms, timed by a monotonic clock.
    void start_real_time();
    void stop_real_time();
    bool is_real_time() const { return _timer.isActive(); }
    std::uint64_t frames() const { return _frames; }
    double time() const { return _time; }

private:
    SceneTree* _tree;
    QTimer _timer;
    QElapsedTimer _elapsed;
    std::uint64_t _frames = 0;
    double _time = 0;
};

// Whether a timer waits while the tree is paused.
enum class TimerPause { RUNS_ALWAYS, STOPS_WHILE_PAUSED };
using TimerId = std::uint64_t;

class SceneTree : public QObject {
    Q_OBJECT
public:
    // The fixed overlay depths; the canvas lies at depth 0 below them all.
    static constexpr int LAYER_DEPTHS[] = {85, 86, 90, 91, 95, 99, 100, 120};
    // Layers from this depth up keep running while the tree is paused.
    static constexpr int RUNNING_LAYER_DEPTH = 90;

    explicit SceneTree(QObject* parent = nullptr);
    ~SceneTree() override;
    // The tree made last and still alive (the program has one).
    static SceneTree* current();

    QGraphicsScene* scene() const { return _scene; }
    // The main canvas: screens and places go here.
    Control* root() const { return _root; }
    // The overlay layer at a fixed depth (one of LAYER_DEPTHS), made on first use;
    // nullptr for any other depth.
    Control* layer(int depth);
    // The depth of the layer holding control (0 for the canvas, -1 outside).
    int depth_of(const Control* control) const;

    // The visible area in layout pixels (set by the window's fit).
    QSizeF visible_area() const { return _visible; }
    void set_visible_area(const QSizeF& size);
    GameWindow* window() const { return _window; }

    // Pause
    bool is_paused() const { return _paused_base || !_holds.empty(); }
    // The tree's own pause state, below any holds.
    void set_paused(bool paused);

    // Groups: in-tree members in the order they joined.
    std::vector<Control*> group(const std::string& name) const;
    Control* first_in_group(const std::string& name) const;
    void call_group(const std::string& name, const std::function<void(Control*)>& fn) const;

    // One-shot timers. The owner's death cancels the timer.
    TimerId after(double seconds, QObject* owner, std::function<void()> fn,
                  TimerPause pause = TimerPause::RUNS_ALWAYS);
    void cancel(TimerId id);
    // Seconds left, or -1 when no such timer is waiting.
    double time_left(TimerId id) const;
    // Runs fn at the start of the frame frames frames from now (1 = the next).
    void after_frames(int frames, QObject* owner, std::function<void()> fn);

    // The key stage, in order: the key filters (keys that mean the same on
    // every screen, such as full screen), then the focused control, then the
    // takers of unhandled keys by rank (Control::key_rank), topmost first
    // among equals.
    //
    // A filter sees every key press before any control; returning true
    // consumes it. Filters run in the order they were added; the owner's
    // death removes its filter.
    void add_key_filter(QObject* owner, std::function<bool(QKeyEvent*)> filter);
    // Offers a key press to the filters; whether one consumed it.
    bool filter_key(QKeyEvent* event);
    // Keys no focused control took: offered to the takers, highest rank first.
    // Returns whether one handled it.
    bool unhandled_key(QKeyEvent* event);
    // Sends a key press as the window would: filters, the focused item, then
    // the takers.
    bool send_key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false);

    FrameClock& clock() { return _clock; }

    // Every control in the tree, in drawing order (canvas first, then the layers by depth).
    std::vector<Control*> all_controls() const;
    // The topmost shown control at a layout point that sees the pointer
    // (its filter isn't IGNORE); null when none.
    Control* control_at(QPointF at) const;

signals:
    // At the start of every frame, before the controls process.
    void process_frame(double dt);
    // At the end of every frame, after timers and tweens and before the
    // deferred frees (containers sort their children here).
    void frame_ending();
    void visible_area_changed(QSizeF size);
    void pause_changed(bool paused);
    // A control joined the tree (each control of an added subtree in turn,
    // parents first), after its own entering notice.
    void control_entered(velloran::Control* control);

private:
    friend class Control;
    friend class FrameClock;
    friend class GameWindow;
    friend class PauseHold;
    void _frame(double dt);
    void _step_tweens(double dt);
    void _joined(Control* c);
    void _left(Control* c);
    void _queue_free(Control* c);
    void _hold(const void* holder);
    void _release(const void* holder);
    void _set_pause_state(bool before);
    void _collect(Control* c, std::vector<Control*>& out) const;

    struct Timer {
        TimerId id;
        double left;
        QPointer<QObject> owner;
        bool has_owner;
        std::function<void()> fn;
        TimerPause pause;
    };
    struct FrameWait {
        int frames;
        QPointer<QObject> owner;
        bool has_owner;
        std::function<void()> fn;
    };

    QGraphicsScene* _scene;
    Control* _root;
    std::map<int, Control*> _layers;
    QSizeF _visible{1280, 720};
    GameWindow* _window = nullptr;
    bool _paused_base = false;
    std::set<const void*> _holds;
    std::map<std::string, std::vector<Control*>> _groups;
    std::vector<Timer> _timers;
    std::vector<FrameWait> _waits;
    struct KeyFilter {
        QPointer<QObject> owner;
        std::function<bool(QKeyEvent*)> fn;
    };
    std::vector<KeyFilter> _key_filters;
    std::vector<QPointer<Control>> _free_list;
    TimerId _next_timer = 1;
    FrameClock _clock;
};

// What a pausing overlay holds while it is open: the tree is paused while any
// hold is taken, and returns to its own state when the last one is released,
// in whatever order the overlays close.
class PauseHold {
public:
    explicit PauseHold(SceneTree* tree = nullptr) : _tree(tree) {}
    ~PauseHold() { release(); }
    PauseHold(const PauseHold&) = delete;
    PauseHold& operator=(const PauseHold&) = delete;
    void set_tree(SceneTree* tree);
    void take();
    void release();
    bool held() const { return _held; }

private:
    QPointer<SceneTree> _tree;
    bool _held = false;
};

}  // namespace velloran
