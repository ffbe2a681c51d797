#pragma once
// Tweens: timed changes of a control's properties, bound to that control (they
// die with it and stand still while it can't process, unless told otherwise).
//
//   Tween* t = card->tween("pop");            // kills a running "pop" first
//   t->set_parallel();
//   t->property(card, "scale2", QPointF(1, 1), 0.22).trans(Trans::BACK).ease(Ease::OUT);
//   t->property(card, "opacity", 1.0, 0.15);
//   t->then_callback([] { ... });              // after both
//
// Steps run one after another; set_parallel() makes every step join the one
// before, parallel() makes only the next one join, chain() starts a new
// sequential group. A property step reads its start value when it starts.
// The tween is deleted at the end of the frame in which it finishes or is killed.

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velloran {

class Control;
class SceneTree;

enum class Trans { LINEAR, SINE, QUAD, CUBIC, BACK, ELASTIC };
enum class Ease { IN, OUT, IN_OUT };

// The eased share (0..1 in, may overshoot for BACK and ELASTIC) at t in 0..1.
double eased(Trans trans, Ease ease, double t);

// Whether a tween runs while the tree is paused: BOUND follows its control.
enum class TweenPause { BOUND, STOP, PROCESS };

class Tween : public QObject {
    Q_OBJECT
public:
    class Step;

    // Chainable settings of the step just added.
    class StepRef {
    public:
        StepRef& trans(Trans t);
        StepRef& ease(Ease e);
        StepRef& delay(double seconds);
        StepRef& from(const QVariant& start);

    private:
        friend class Tween;
        explicit StepRef(Step* s) : _step(s) {}
        Step* _step;
    };

    // Animates target's Qt property (double, QPointF, QSizeF, QColor, QRectF).
    StepRef property(QObject* target, const char* name, const QVariant& to, double seconds);
    // Calls fn with the value going from a to b.
    StepRef method(std::function<void(double)> fn, double a, double b, double seconds);
    StepRef callback(std::function<void()> fn);
    StepRef interval(double seconds);

    Tween& set_parallel(bool on = true);
    Tween& parallel();
    Tween& chain();
    Tween& set_loops(int loops);  // 0 = for ever
    Tween& set_pause_mode(TweenPause mode);
    // Default transition and easing for steps added after this call.
    Tween& set_trans(Trans t);
    Tween& set_ease(Ease e);

    void on_finished(std::function<void()> fn) { _finished_fns.push_back(std::move(fn)); }
    void kill();
    bool is_running() const { return !_dead && !_done; }
    bool is_valid() const { return !_dead; }
    Control* bound() const { return _bound; }

    ~Tween() override;

signals:
    void finished();

private:
    friend class Control;
    friend class SceneTree;
    explicit Tween(Control* bound);
    Step* _add(std::unique_ptr<Step> step);
    // Advances by dt; returns false once finished or killed.
    bool _advance(double dt);
    bool _can_run() const;

    QPointer<Control> _bound;
    std::vector<std::vector<std::unique_ptr<Step>>> _groups;
    size_t _current = 0;
    double _group_time = 0;
    bool _parallel_all = false;
    bool _join_next = false;
    bool _break_next = false;
    bool _dead = false;
    bool _done = false;
    int _loops = 1;
    int _loops_done = 0;
    Trans _trans = Trans::LINEAR;
    Ease _ease = Ease::IN_OUT;
    TweenPause _pause = TweenPause::BOUND;
    std::vector<std::function<void()>> _finished_fns;
};

}  // namespace velloran
