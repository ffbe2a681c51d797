#pragma once
#include <cstddef>
#include <new>

#include "engine/thread_store.h"

namespace velloran {

// An allocator for objects made and dropped over and over (a ruleset copied
// for every game, and freed as it ends): the room of a dropped one waits on
// the thread that dropped it for the next one of its type, without a trip
// through the general heap. Each room is its own allocation, so it may be
// dropped on any thread; what waits when a thread ends is given back then.
template <class T>
class KeptRoom {
public:
    using value_type = T;
    KeptRoom() = default;
    template <class U>
    KeptRoom(const KeptRoom<U>&) {}

    T* allocate(std::size_t n) {
        if (n == 1)
            if (Waiting* w = ThreadStore<Waiting>::get(); w && w->top) {
                Room* r = w->top;
                w->top = r->next;
                --w->count;
                return reinterpret_cast<T*>(r);
            }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n == 1)
            if (Waiting* w = ThreadStore<Waiting>::get(); w && w->count < MOST) {
                Room* r = reinterpret_cast<Room*>(p);
                r->next = w->top;
                w->top = r;
                ++w->count;
                return;
            }
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const KeptRoom<U>&) const {
        return true;
    }

private:
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    // Rooms that wait at most, per type and thread.
    static constexpr int MOST = 64;
    struct Room {
        Room* next;
    };
    static_assert(sizeof(T) >= sizeof(Room));
    struct Waiting {
        Room* top = nullptr;
        int count = 0;
        Waiting() = default;
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
        ~Waiting() {
            while (top) {
                Room* r = top;
                top = r->next;
                ::operator delete(r);
            }
        }
    };
};

}  // namespace velloran
