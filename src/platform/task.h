#pragma once
// Waits written as plain code: a Task is a coroutine that can co_await the
// scene tree's timers and frames, and other Tasks.
//
//   Task<bool> Table::_beat(int deal) {
//       if (!co_await wait_seconds(this, 0.8, TimerPause::STOPS_WHILE_PAUSED)) co_return false;
//       co_return deal == _deal_number;
//   }
//
// A Task starts when it is awaited, or when a TaskScope spawns it. A scope
// belongs to one object and frees every coroutine still waiting when it is
// destroyed: their timers then never fire and nothing they would have done
// after the wait happens. Main thread only.

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "platform/scene_tree.h"

namespace velloran {

class TaskScope;

namespace task_detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    TaskScope* scope = nullptr;  // set for a spawned (detached) task
    std::suspend_always initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { std::abort(); }
};

}  // namespace task_detail

// Owns the tasks spawned for one object.
class TaskScope {
public:
    TaskScope() = default;
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;
    ~TaskScope() { cancel_all(); }

    template <class Task>
    void spawn(Task task) {
        auto h = task.release();
        if (!h) return;
        h.promise().scope = this;
        _running.insert(h);
        h.resume();
    }
    // Frees every task still waiting (their waits end without effect).
    void cancel_all() {
        auto running = std::move(_running);
        _running.clear();
        for (auto h : running) h.destroy();
    }
    size_t running_count() const { return _running.size(); }

    void _finished(std::coroutine_handle<> h) { _running.erase(h); }

private:
    std::set<std::coroutine_handle<>> _running;
};

template <class T = void>
class Task;

namespace task_detail {

template <class Promise>
struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
        auto& p = h.promise();
        if (p.continuation) return p.continuation;
        if (p.scope) {
            p.scope->_finished(h);
            h.destroy();
        }
        return std::noop_coroutine();
    }
    void await_resume() noexcept {}
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    FinalAwaiter<Promise> final_suspend() noexcept { return {}; }
    void return_value(T v) { value = std::move(v); }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object();
    FinalAwaiter<Promise> final_suspend() noexcept { return {}; }
    void return_void() {}
};

}  // namespace task_detail

template <class T>
class Task {
public:
    using promise_type = task_detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Task(Handle h) : _h(h) {}
    Task(Task&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    ~Task() {
        if (_h) _h.destroy();
    }

    Handle release() { return std::exchange(_h, {}); }

    bool await_ready() const noexcept { return !_h || _h.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        _h.promise().continuation = awaiting;
        return _h;
    }
    T await_resume() {
        if constexpr (!std::is_void_v<T>) return std::move(*_h.promise().value);
    }

private:
    Handle _h;
};

namespace task_detail {

template <class T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

// The common part of the tree's waits: resumes at most once, and never after
// the awaiting frame is gone.
struct TreeWait {
    QPointer<QObject> owner;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool in_tree = false;
    ~TreeWait() { *alive = false; }
};

}  // namespace task_detail

// co_await: true after the seconds have passed on the tree's clock (paused
// time does not count with STOPS_WHILE_PAUSED); false at once when the owner
// is in no tree. The owner's death drops the wait.
struct SecondsWait : task_detail::TreeWait {
    SceneTree* tree;
    double seconds;
    TimerPause pause;
    TimerId id = 0;
    SecondsWait(SceneTree* tree, QObject* owner, double seconds, TimerPause pause)
        : tree(tree), seconds(seconds), pause(pause) {
        this->owner = owner;
        in_tree = tree != nullptr;
    }
    ~SecondsWait() {
        if (id && tree) tree->cancel(id);
    }
    bool await_ready() const noexcept { return !in_tree; }
    void await_suspend(std::coroutine_handle<> h) {
        auto alive = this->alive;
        id = tree->after(seconds, owner.data(), [h, alive] {
            if (*alive) h.resume();
        }, pause);
    }
    bool await_resume() noexcept {
        id = 0;
        return in_tree;
    }
};

// co_await: true at the start of the next frame; false at once outside a tree.
struct FrameWait : task_detail::TreeWait {
    SceneTree* tree;
    int frames;
    FrameWait(SceneTree* tree, QObject* owner, int frames) : tree(tree), frames(frames) {
        this->owner = owner;
        in_tree = tree != nullptr;
    }
    bool await_ready() const noexcept { return !in_tree; }
    void await_suspend(std::coroutine_handle<> h) {
        auto alive = this->alive;
        tree->after_frames(frames, owner.data(), [h, alive] {
            if (*alive) h.resume();
        });
    }
    bool await_resume() const noexcept { return in_tree; }
};

}  // namespace velloran
