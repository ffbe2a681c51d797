/*
 * Runs the frames, timers, groups, pause state and key stage of one graphics scene.
 * FrameClock::step() advances the time and calls SceneTree::_frame(), which goes through frame
 * waits, control processing, timers, tweens and deferred frees in that order. Callbacks may add,
 * cancel or delete things while a list is being worked through, so the lists are swapped out,
 * copied or looked up again by id. A PauseHold enters its own address in the tree's set of holds,
 * and the tree counts as paused while that set or its own flag says so.
 */
#include "platform/scene_tree.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QKeyEvent>

#include <algorithm>

#include "platform/control.h"

namespace velloran {

namespace {
std::vector<SceneTree*>& live_trees() {
    static std::vector<SceneTree*> trees;
    return trees;
}
}  // namespace

// ---- FrameClock ----

FrameClock::FrameClock(SceneTree* tree) : _tree(tree) {
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(16);
    QObject::connect(&_timer, &QTimer::timeout, this, [this] {
        double dt = _elapsed.nsecsElapsed() / 1e9;
        _elapsed.restart();
        // A long stall (a dialog, a debugger) is not played back as one huge step.
        step(std::min(dt, 0.1));
    });
}

void FrameClock::step(double dt) {
    // Both advance before the frame runs, so code inside the first frame reads frames() as 1.
    ++_frames;
    _time += dt;
    _tree->_frame(dt);
}

void FrameClock::run_for(double seconds, double frame) {
    // run_for(0.05, 0.02) steps 0.02, 0.02 and 0.01. The small threshold stops rounding left by
    // the subtractions from adding a sliver of a frame. frame must be above zero, or seconds never
    // shrinks.
    while (seconds > 1e-9) {
        double dt = std::min(frame, seconds);
        step(dt);
        seconds -= dt;
    }
}

void FrameClock::step_frames(int frames, double frame) {
    for (int i = 0; i < frames; ++i) step(frame);
}

void FrameClock::start_real_time() {
    // Restarted here so that the first frame does not count the time spent stopped.
    _elapsed.start();
    _timer.start();
}

void FrameClock::stop_real_time() { _timer.stop(); }

// ---- SceneTree ----

SceneTree::SceneTree(QObject* parent) : QObject(parent), _scene(new QGraphicsScene(this)), _clock(this) {
    live_trees().push_back(this);
    _scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    _root = new Control();
    _root->set_name("root");
    _root->set_pointer_filter(PointerFilter::IGNORE);
    _root->set_process_mode(ProcessMode::PAUSABLE);
    _root->resize(_visible);
    _scene->addItem(_root);
    // The root is in the scene before it is told that it entered, and entering comes before ready;
    // layer() keeps the same order.
    _root->_propagate_enter(this);
    _root->_propagate_ready();
}

SceneTree::~SceneTree() {
    // Leaves the list first, so current() no longer gives this tree while its controls are being
    // destroyed. They are deleted here, while the tree's members still exist; the scene, a child
    // object, goes later with the QObject base.
    auto& trees = live_trees();
    trees.erase(std::remove(trees.begin(), trees.end(), this), trees.end());
    for (auto& [depth, layer] : _layers) delete layer;
    _layers.clear();
    delete _root;
    _root = nullptr;
}

SceneTree* SceneTree::current() {
    auto& trees = live_trees();
    return trees.empty() ? nullptr : trees.back();
}

Control* SceneTree::layer(int depth) {
    auto it = _layers.find(depth);
    if (it != _layers.end()) return it->second;
    if (std::find(std::begin(LAYER_DEPTHS), std::end(LAYER_DEPTHS), depth) == std::end(LAYER_DEPTHS))
        return nullptr;
    auto* l = new Control();
    l->set_name("layer_" + std::to_string(depth));
    l->set_pointer_filter(PointerFilter::IGNORE);
    // Layers 85 and 86 stop with the canvas; 90 and above keep running.
    l->set_process_mode(depth >= RUNNING_LAYER_DEPTH ? ProcessMode::ALWAYS : ProcessMode::PAUSABLE);
    l->setZValue(depth);
    l->resize(_visible);
    _scene->addItem(l);
    // Stored before the layer enters, so code run by the entering already finds it through layer()
    // and depth_of().
    _layers[depth] = l;
    l->_propagate_enter(this);
    l->_propagate_ready();
    return l;
}

int SceneTree::depth_of(const Control* control) const {
    // Only the topmost ancestor tells the depth, so a control nested anywhere in layer 90 gives
    // 90.
    const Control* top = control;
    while (top && top->parent_control()) top = top->parent_control();
    if (!top) return -1;
    if (top == _root) return 0;
    for (auto& [depth, layer] : _layers)
        if (layer == top) return depth;
    return -1;
}

void SceneTree::set_visible_area(const QSizeF& size) {
    if (size == _visible) return;
    _visible = size;
    _root->resize(size);
    for (auto& [depth, layer] : _layers) layer->resize(size);
    emit visible_area_changed(size);
}

void SceneTree::set_paused(bool paused) {
    // Read before the change, so pause_changed goes out only when the combined state flips: with a
    // hold taken, set_paused(true) emits nothing.
    bool before = is_paused();
    _paused_base = paused;
    _set_pause_state(before);
}

void SceneTree::_hold(const void* holder) {
    bool before = is_paused();
    // A set, so a holder counts once however often it is added, and erasing an unknown one does
    // nothing.
    _holds.insert(holder);
    _set_pause_state(before);
}

void SceneTree::_release(const void* holder) {
    bool before = is_paused();
    _holds.erase(holder);
    _set_pause_state(before);
}

void SceneTree::_set_pause_state(bool before) {
    if (before != is_paused()) emit pause_changed(is_paused());
}

std::vector<Control*> SceneTree::group(const std::string& name) const {
    auto it = _groups.find(name);
    return it == _groups.end() ? std::vector<Control*>{} : it->second;
}

Control* SceneTree::first_in_group(const std::string& name) const {
    auto it = _groups.find(name);
    return it == _groups.end() || it->second.empty() ? nullptr : it->second.front();
}

void SceneTree::call_group(const std::string& name, const std::function<void(Control*)>& fn) const {
    // Walks a guarded copy: members that die or leave the tree during the calls are skipped, and
    // those that join are not called this time.
    std::vector<QPointer<Control>> members;
    for (Control* c : group(name)) members.emplace_back(c);
    for (auto& c : members)
        if (c && c->tree() == this) fn(c);
}

void SceneTree::_joined(Control* c) {
    for (const auto& g : c->_groups) _groups[g].push_back(c);
}

void SceneTree::_left(Control* c) {
    for (const auto& g : c->_groups) {
        auto& members = _groups[g];
        members.erase(std::remove(members.begin(), members.end(), c), members.end());
    }
}

// Kept as a QPointer, so a control deleted earlier by other means, or queued twice, is skipped
// when its turn comes.
void SceneTree::_queue_free(Control* c) { _free_list.emplace_back(c); }

TimerId SceneTree::after(double seconds, QObject* owner, std::function<void()> fn, TimerPause pause) {
    TimerId id = _next_timer++;
    // Whether there was an owner is stored apart, since a null QPointer alone cannot tell a dead
    // owner from none given.
    _timers.push_back({id, seconds, owner, owner != nullptr, std::move(fn), pause});
    return id;
}

void SceneTree::cancel(TimerId id) {
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [id](const Timer& t) { return t.id == id; }),
                  _timers.end());
}

double SceneTree::time_left(TimerId id) const {
    // A timer is removed before its function runs, so asking from inside that function gives -1.
    for (const Timer& t : _timers)
        if (t.id == id) return std::max(0.0, t.left);
    return -1;
}

void SceneTree::after_frames(int frames, QObject* owner, std::function<void()> fn) {
    // 0 or less counts as 1, the next frame.
    _waits.push_back({std::max(1, frames), owner, owner != nullptr, std::move(fn)});
}

void SceneTree::_collect(Control* c, std::vector<Control*>& out) const {
    out.push_back(c);
    for (Control* k : c->_kids) _collect(k, out);
}

std::vector<Control*> SceneTree::all_controls() const {
    std::vector<Control*> out;
    _collect(_root, out);
    for (auto& [depth, layer] : _layers) _collect(layer, out);
    return out;
}

Control* SceneTree::control_at(QPointF at) const {
    // Items come topmost first, so the first that passes is the answer; one that ignores the
    // pointer lets the search go on below it.
    const QList<QGraphicsItem*> items = _scene->items(at, Qt::IntersectsItemShape, Qt::DescendingOrder);
    for (QGraphicsItem* item : items) {
        if (!item->isWidget() || !item->isVisible()) continue;
        auto* c = qobject_cast<Control*>(static_cast<QGraphicsWidget*>(item));
        if (!c || c->tree() != this || c->pointer_filter() == PointerFilter::IGNORE) continue;
        return c;
    }
    return nullptr;
}

void SceneTree::add_key_filter(QObject* owner, std::function<bool(QKeyEvent*)> filter) {
    _key_filters.push_back({owner, std::move(filter)});
}

bool SceneTree::filter_key(QKeyEvent* event) {
    // Filters whose owner has died go here. A filter added with a null owner looks the same and is
    // dropped too, so unlike after() an owner is required.
    std::erase_if(_key_filters, [](const KeyFilter& f) { return !f.owner; });
    // A filter may add another while it runs: walk a copy.
    auto filters = _key_filters;
    for (auto& f : filters) {
        if (!f.owner || !f.fn) continue;
        if (f.fn(event)) {
            event->accept();
            return true;
        }
    }
    return false;
}

bool SceneTree::unhandled_key(QKeyEvent* event) {
    // Topmost first, then the highest rank first (the sort keeps that order
    // among equal ranks).
    std::vector<std::pair<int, QPointer<Control>>> takers;
    std::vector<Control*> all = all_controls();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->_takes_keys) takers.emplace_back((*it)->key_rank(), *it);
    std::stable_sort(takers.begin(), takers.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [rank, c] : takers) {
        // Checked just before each offer, because a taker asked earlier may have deleted, removed
        // or paused this one. The ranks were read once, before the first offer.
        if (!c || c->tree() != this || !c->can_process()) continue;
        if (c->unhandled_key(event)) {
            event->accept();
            return true;
        }
    }
    return false;
}

bool SceneTree::send_key(int key, Qt::KeyboardModifiers mods, bool repeat) {
    QKeyEvent ev(QEvent::KeyPress, key, mods, QString(), repeat);
    if (filter_key(&ev)) return true;
    // A new key event starts out accepted, so it is cleared to make acceptance after sendEvent()
    // mean that something in the scene took the key.
    ev.ignore();
    QCoreApplication::sendEvent(_scene, &ev);
    if (ev.isAccepted()) return true;
    return unhandled_key(&ev);
}

void SceneTree::_frame(double dt) {
    // Frame awaiters registered before this frame.
    if (!_waits.empty()) {
        std::vector<FrameWait> waits;
        // Swapped out so that waits added by the callbacks land in an empty list and are not
        // counted this frame. A wait of 3 goes to 2, then 1, and runs on the third frame.
        waits.swap(_waits);
        std::vector<FrameWait> keep;
        for (auto& w : waits) {
            if (w.has_owner && !w.owner) continue;
            if (--w.frames > 0)
                keep.push_back(std::move(w));
            else if (w.fn)
                w.fn();
        }
        keep.insert(keep.end(), std::make_move_iterator(_waits.begin()), std::make_move_iterator(_waits.end()));
        _waits.swap(keep);
    }

    emit process_frame(dt);

    // The list is fixed before any control runs: one that starts processing now begins next frame,
    // and one that stops, leaves or dies meanwhile is passed over.
    std::vector<QPointer<Control>> busy;
    for (Control* c : all_controls())
        if (c->_processing) busy.emplace_back(c);
    for (auto& c : busy)
        if (c && c->tree() == this && c->_processing && c->can_process()) c->_process(dt);

    // Timers: those made while firing wait for the next frame.
    size_t count = _timers.size();
    std::vector<TimerId> due;
    bool paused = is_paused();
    for (size_t i = 0; i < count && i < _timers.size(); ++i) {
        Timer& t = _timers[i];
        if (t.has_owner && !t.owner) {
            due.push_back(t.id);  // dropped below without firing
            t.fn = nullptr;
            continue;
        }
        // A stopped timer keeps its remaining time and goes on from there after the pause.
        if (paused && t.pause == TimerPause::STOPS_WHILE_PAUSED) continue;
        t.left -= dt;
        // Sixty steps of 1/60 may leave a tiny rest of one second; the tolerance keeps the timer
        // from firing a frame late.
        if (t.left <= 1e-9) due.push_back(t.id);
    }
    for (TimerId id : due) {
        auto it = std::find_if(_timers.begin(), _timers.end(), [id](const Timer& t) { return t.id == id; });
        if (it == _timers.end()) continue;  // cancelled by an earlier one
        // Moved out and erased before the call, since the function may add or cancel timers and so
        // shift the list. Due timers fire in the order they were made, not by how long they are
        // overdue.
        auto fn = std::move(it->fn);
        _timers.erase(it);
        if (fn) fn();
    }

    _step_tweens(dt);
    emit frame_ending();

    // Deferred frees, at the very end of the frame.
    while (!_free_list.empty()) {
        std::vector<QPointer<Control>> list;
        list.swap(_free_list);
        for (auto& c : list) {
            if (!c) continue;
            if (Control* p = c->parent_control())
                p->remove_child(c);
            else if (c->scene())
                c->_propagate_exit();
            delete c.data();
        }
    }
}

// ---- PauseHold ----

void PauseHold::set_tree(SceneTree* tree) {
    // Gives up the hold on the old tree, which would otherwise stay paused. The new tree is not
    // held until take().
    release();
    _tree = tree;
}

void PauseHold::take() {
    // Without a tree nothing is taken and held() stays false.
    if (_held || !_tree) return;
    _held = true;
    _tree->_hold(this);
}

void PauseHold::release() {
    if (!_held) return;
    // Cleared before the tree is told, so a pause_changed handler that calls release() again stops
    // at the check above. A tree that died first has nothing left to release.
    _held = false;
    if (_tree) _tree->_release(this);
}

}  // namespace velloran
