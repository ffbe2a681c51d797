/*
 * Builds timed changes as a list of groups and plays them frame by frame. The adding methods put a
 * Step into the last group or open a new one; steps of a group share one clock, and the next group
 * starts when all of them are done. SceneTree::_step_tweens goes through a registry of tweens,
 * lets _advance run the current group and deletes those that ended. Killing or finishing merely
 * sets a flag, so a callback can kill its own tween while that tween's steps are still running.
 */
#include "platform/tween.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cmath>
#include <numbers>

#include "platform/control.h"
#include "platform/scene_tree.h"

namespace velloran {

namespace {

// The IN shape alone; eased() derives OUT and IN_OUT from it. A curve must give 0 at 0 and 1 at 1,
// or steps would jump at their ends.
double ease_in(Trans trans, double t) {
    switch (trans) {
        case Trans::LINEAR: return t;
        case Trans::SINE: return 1.0 - std::cos(t * std::numbers::pi / 2.0);
        case Trans::QUAD: return t * t;
        case Trans::CUBIC: return t * t * t;
        case Trans::BACK: {
            const double s = 1.70158;
            // Dips below 0 before it rises: at t = 0.5 this is 0.25 * (1.35079 - 1.70158), about
            // -0.088. At 1 the s terms cancel and leave 1.
            return t * t * ((s + 1.0) * t - s);
        }
        case Trans::ELASTIC: {
            // The formula below would give about -0.0005 at 0, so the start is pinned to an exact
            // 0.
            if (t <= 0.0) return 0.0;
            if (t >= 1.0) return 1.0;
            const double p = 0.3, s = p / 4.0, u = t - 1.0;
            return -(std::pow(2.0, 10.0 * u) * std::sin((u - s) * (2.0 * std::numbers::pi) / p));
        }
    }
    return t;
}

// The type of the end value b picks the branch, and a is converted to match. k may leave 0..1 with
// BACK and ELASTIC, which carries the value past its ends.
QVariant interpolate(const QVariant& a, const QVariant& b, double k) {
    auto mix = [k](double x, double y) { return x + (y - x) * k; };
    switch (b.typeId()) {
        case QMetaType::QPointF: {
            QPointF p = a.toPointF(), q = b.toPointF();
            return QPointF(mix(p.x(), q.x()), mix(p.y(), q.y()));
        }
        case QMetaType::QSizeF: {
            QSizeF p = a.toSizeF(), q = b.toSizeF();
            return QSizeF(mix(p.width(), q.width()), mix(p.height(), q.height()));
        }
        case QMetaType::QRectF: {
            QRectF p = a.toRectF(), q = b.toRectF();
            return QRectF(mix(p.x(), q.x()), mix(p.y(), q.y()), mix(p.width(), q.width()),
                          mix(p.height(), q.height()));
        }
        case QMetaType::QColor: {
            QColor p = a.value<QColor>(), q = b.value<QColor>();
            // An overshooting k can push a channel out of 0..1; clamping keeps the colour in the
            // ordinary range.
            auto c = [](double v) { return float(std::clamp(v, 0.0, 1.0)); };
            return QColor::fromRgbF(c(mix(p.redF(), q.redF())), c(mix(p.greenF(), q.greenF())),
                                    c(mix(p.blueF(), q.blueF())), c(mix(p.alphaF(), q.alphaF())));
        }
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return mix(a.toDouble(), b.toDouble());
        default:
            // Values that can't be mixed keep the start and switch at the end.
            return k >= 1.0 ? b : a;
    }
}

// Weak pointers, so a tween deleted elsewhere leaves a null entry that _step_tweens skips and
// sweeps out.
std::vector<QPointer<Tween>>& registry() {
    static std::vector<QPointer<Tween>> all;
    return all;
}

}  // namespace

double eased(Trans trans, Ease ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
        case Ease::IN: return ease_in(trans, t);
        // IN turned round in both axes: QUAD at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
        case Ease::OUT: return 1.0 - ease_in(trans, 1.0 - t);
        case Ease::IN_OUT:
            // IN squeezed into the first half, OUT into the second: QUAD gives 0.125 at 0.25 and
            // 0.875 at 0.75.
            return t < 0.5 ? ease_in(trans, 2.0 * t) / 2.0 : 1.0 - ease_in(trans, 2.0 - 2.0 * t) / 2.0;
    }
    return t;
}

class Tween::Step {
public:
    enum Kind { PROPERTY, METHOD, CALLBACK, INTERVAL };
    Kind kind = INTERVAL;
    QPointer<QObject> target;
    bool has_target = false;
    QByteArray name;
    QVariant start, end, given_start;
    double duration = 0, delay = 0;
    Trans trans = Trans::LINEAR;
    Ease ease = Ease::IN_OUT;
    std::function<void(double)> method;
    double a = 0, b = 0;
    std::function<void()> fn;
    bool started = false, done = false;

    double length() const { return delay + duration; }

    // Runs the step at time t of its group; returns whether it is done.
    bool run(double t) {
        if (done) return true;
        double local = t - delay;
        if (local < 0) return false;
        // A target freed meanwhile ends its step here, so the group isn't held up by it.
        if (has_target && !target) return done = true;
        if (!started) {
            started = true;
            // Read after the delay, so it picks up what earlier steps left. In a loop it is read
            // again: without from(), the next round starts at the value the property then has.
            if (kind == PROPERTY) start = given_start.isValid() ? given_start : target->property(name);
            if (kind == CALLBACK) {
                done = true;
                if (fn) fn();
                return true;
            }
        }
        // A hair short of the end counts as the end (sums of frame times).
        double k = duration > 0 && local < duration - 1e-9 ? local / duration : 1.0;
        // Exactly 1 at the end, bypassing the curve and its rounding. A step without duration gets
        // there on its first run.
        double e = k >= 1.0 ? 1.0 : eased(trans, ease, k);
        if (kind == PROPERTY && target) target->setProperty(name, interpolate(start, end, e));
        if (kind == METHOD && method) method(a + (b - a) * e);
        if (k >= 1.0) done = true;
        return done;
    }
};

Tween::StepRef& Tween::StepRef::trans(Trans t) {
    _step->trans = t;
    return *this;
}
Tween::StepRef& Tween::StepRef::ease(Ease e) {
    _step->ease = e;
    return *this;
}
Tween::StepRef& Tween::StepRef::delay(double seconds) {
    _step->delay = std::max(0.0, seconds);
    return *this;
}
Tween::StepRef& Tween::StepRef::from(const QVariant& start) {
    _step->given_start = start;
    return *this;
}

// Not a child of its control: a callback may free the control while the
// tween runs, and the tween is deleted only by the tree, between steps.
Tween::Tween(Control* bound) : _bound(bound) { registry().push_back(this); }

// Defined here because unique_ptr needs the full Step type to delete it, and the header merely
// declares that.
Tween::~Tween() = default;

// With A, parallel(), B, chain(), C the groups are {A, B} and {C}; chain() wins even over
// set_parallel(), for one step. The raw pointer kept by StepRef stays good when the vectors grow,
// since the Step itself doesn't move.
Tween::Step* Tween::_add(std::unique_ptr<Step> step) {
    step->trans = _trans;
    step->ease = _ease;
    Step* raw = step.get();
    bool join = !_break_next && (_parallel_all || _join_next) && !_groups.empty();
    if (!join) _groups.emplace_back();
    _groups.back().push_back(std::move(step));
    _join_next = false;
    _break_next = false;
    return raw;
}

Tween::StepRef Tween::property(QObject* target, const char* name, const QVariant& to, double seconds) {
    auto s = std::make_unique<Step>();
    s->kind = Step::PROPERTY;
    s->target = target;
    s->has_target = true;
    s->name = name;
    s->end = to;
    s->duration = std::max(0.0, seconds);
    return StepRef(_add(std::move(s)));
}

Tween::StepRef Tween::method(std::function<void(double)> fn, double a, double b, double seconds) {
    auto s = std::make_unique<Step>();
    s->kind = Step::METHOD;
    s->method = std::move(fn);
    s->a = a;
    s->b = b;
    s->duration = std::max(0.0, seconds);
    return StepRef(_add(std::move(s)));
}

Tween::StepRef Tween::callback(std::function<void()> fn) {
    auto s = std::make_unique<Step>();
    s->kind = Step::CALLBACK;
    s->fn = std::move(fn);
    return StepRef(_add(std::move(s)));
}

Tween::StepRef Tween::interval(double seconds) {
    auto s = std::make_unique<Step>();
    s->kind = Step::INTERVAL;
    s->duration = std::max(0.0, seconds);
    return StepRef(_add(std::move(s)));
}

Tween& Tween::set_parallel(bool on) {
    _parallel_all = on;
    return *this;
}
Tween& Tween::parallel() {
    _join_next = true;
    return *this;
}
Tween& Tween::chain() {
    _join_next = false;
    _break_next = true;
    return *this;
}
Tween& Tween::set_loops(int loops) {
    _loops = std::max(0, loops);
    return *this;
}
Tween& Tween::set_pause_mode(TweenPause mode) {
    _pause = mode;
    return *this;
}
Tween& Tween::set_trans(Trans t) {
    _trans = t;
    return *this;
}
Tween& Tween::set_ease(Ease e) {
    _ease = e;
    return *this;
}

void Tween::kill() { _dead = true; }

// A control outside a tree holds its tween still, whatever the pause mode.
bool Tween::_can_run() const {
    if (!_bound || !_bound->tree()) return false;
    switch (_pause) {
        case TweenPause::PROCESS: return true;
        case TweenPause::STOP: return !_bound->tree()->is_paused();
        case TweenPause::BOUND: return _bound->can_process();
    }
    return false;
}

bool Tween::_advance(double dt) {
    if (_dead || _done) return false;
    _group_time += dt;
    bool looped_empty = false;
    while (!_dead) {
        if (_current >= _groups.size()) {
            ++_loops_done;
            if (_loops != 0 && _loops_done >= _loops) break;
            // A loop that takes no time would spin for ever.
            if (looped_empty) break;
            looped_empty = true;
            _current = 0;
            for (auto& g : _groups)
                for (auto& s : g) s->started = s->done = false;
            continue;
        }
        auto& group = _groups[_current];
        bool all_done = true;
        double longest = 0;
        for (size_t i = 0; i < group.size() && !_dead; ++i) {
            // run() comes first in the expression, so later steps still run when an earlier one
            // isn't done.
            all_done = group[i]->run(_group_time) && all_done;
            longest = std::max(longest, group[i]->length());
        }
        if (_dead) return false;
        if (!all_done) return true;
        if (longest > 0) looped_empty = false;
        // Carries the surplus over: a 0.20 s group reached at 0.25 s starts the next one at 0.05
        // s, in the same frame.
        _group_time -= longest;
        // Steps that end a hair early, or whose target is gone, can leave less than 0 here.
        if (_group_time < 0) _group_time = 0;
        ++_current;
    }
    if (_dead) return false;
    _done = true;
    // A copy, so a callback may register another without disturbing the loop.
    auto fns = _finished_fns;
    for (auto& f : fns) f();
    emit finished();
    return false;
}

// Called by the tree each frame.
void SceneTree::_step_tweens(double dt) {
    SceneTree* tree = this;
    auto& all = registry();
    auto list = all;  // steps may make new tweens
    for (auto& t : list) {
        if (!t) continue;
        Control* b = t->bound();
        if (!b) {
            t->kill();
            continue;
        }
        if (b->tree() != tree) continue;
        if (t->is_running() && t->_can_run()) t->_advance(dt);
    }
    // Goes through the registry itself, not the copy, so tweens made during the steps stay listed
    // and get their first step in a later call.
    for (auto& t : all) {
        if (!t) continue;
        Control* b = t->bound();
        if (!t->is_running() && (!b || b->tree() == tree)) {
            Tween* dead = t;
            t = nullptr;
            delete dead;
        }
    }
    all.erase(std::remove_if(all.begin(), all.end(), [](const QPointer<Tween>& p) { return !p; }),
              all.end());
}

}  // namespace velloran
