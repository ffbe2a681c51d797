#pragma once

namespace velloran {

// One T for each thread, kept until the thread ends. An engine may outlive
// the store (one held until the thread's exit): once the T is destroyed,
// `get` answers nullptr instead of a dead object.
template <class T>
class ThreadStore {
public:
    static T* get() {
        if (gone) return nullptr;
        static thread_local Kept kept;
        return &kept.value;
    }

private:
    struct Kept {
        T value;
        ~Kept() { gone = true; }
    };
    // Trivially destroyed, so it still answers after `Kept` is gone.
    static inline thread_local constinit bool gone = false;
};

}  // namespace velloran
