#pragma once
// A plain field that counts its own writes. Assigning it, and every access
// that could write it (a non-const element, iterator or member), adds one to
// a change count; reads through const access count nothing. The engine keeps
// what it works out from a state until that state's count moves, so it need
// not read every field again to see whether anyone wrote one.
//
// A field on its own counts into a word of its own; the state points all its
// fields at one shared count. Assigning a value equal to the one held counts
// nothing for values that compare (a list counts every write).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <iosfwd>
#include <string>
#include <type_traits>
#include <utility>

namespace velloran {

template <class T>
class Watched;

template <class U>
inline constexpr bool is_watched_v = false;
template <class U>
inline constexpr bool is_watched_v<Watched<U>> = true;

template <class T, class = void>
struct WatchedElement {
    struct None {};
    using type = None;
};
template <class T>
struct WatchedElement<T, std::void_t<typename T::value_type>> {
    using type = typename T::value_type;
};

template <class T>
class Watched {
    using Element = typename WatchedElement<T>::type;
    static constexpr bool _listed = !std::is_same_v<Element, typename WatchedElement<int>::type>;

public:

    Watched() = default;
    // Made only by name, so that a field and a plain value meet as the value.
    explicit Watched(const T& v) : _v(v) {}
    explicit Watched(T&& v) : _v(std::move(v)) {}
    template <class U>
        requires(!is_watched_v<std::remove_cvref_t<U>> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
                 std::is_constructible_v<T, U &&>)
    explicit Watched(U&& v) : _v(std::forward<U>(v)) {}
    // A copy is a field of its own: it counts into its own word until a state takes it.
    Watched(const Watched& o) : _v(o._v) {}
    Watched(Watched&& o) noexcept(std::is_nothrow_move_constructible_v<T>) : _v(std::move(o._v)) { o._wrote(); }
    Watched& operator=(const Watched& o) {
        if (this != std::addressof(o)) _set(o._v);
        return *this;
    }
    Watched& operator=(Watched&& o) {
        if (this != std::addressof(o)) {
            _set(std::move(o._v));
            o._wrote();
        }
        return *this;
    }
    Watched& operator=(const T& v) {
        _set(v);
        return *this;
    }
    Watched& operator=(T&& v) {
        _set(std::move(v));
        return *this;
    }
    template <class U>
        requires(!is_watched_v<std::remove_cvref_t<U>> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
                 std::is_assignable_v<T&, U &&>)
    Watched& operator=(U&& v) {
        if constexpr (_compares && std::is_constructible_v<T, U&&>) _set(T(std::forward<U>(v)));
        else {
            _v = std::forward<U>(v);
            _wrote();
        }
        return *this;
    }

    // ---- Reading: never counts.
    const T& get() const { return _v; }
    operator const T&() const { return _v; }
    // Moving the value out writes the field.
    operator T&&() && {
        _wrote();
        return std::move(_v);
    }
    // A field whose value reads as a text reads as that text too.
    operator const std::string&() const
        requires(!std::is_same_v<T, std::string> && std::is_convertible_v<const T&, const std::string&>)
    {
        return _v;
    }
    // The field's address reads as the value's, for callers that pass the
    // value on by pointer to read; through the field, it still counts writes.
    class Address {
    public:
        explicit Address(Watched* w) : _w(w) {}
        operator const T*() const { return &_w->_v; }
        operator Watched*() const { return _w; }

    private:
        Watched* _w;
    };
    class ConstAddress {
    public:
        explicit ConstAddress(const Watched* w) : _w(w) {}
        operator const T*() const { return &_w->_v; }
        operator const Watched*() const { return _w; }

    private:
        const Watched* _w;
    };
    Address operator&() { return Address(this); }
    ConstAddress operator&() const { return ConstAddress(this); }

    // ---- Writing: counts once, here; the reference is written by the caller.
    T& edit() {
        _wrote();
        return _v;
    }
    // The count this field adds to; a state points its fields at its own.
    void count_into(uint64_t* count) { _count = count ? count : &_own; }

    // ---- The held value's own face, for the kinds the state holds.
    auto size() const
        requires requires(const T& t) { t.size(); }
    {
        return _v.size();
    }
    bool empty() const
        requires requires(const T& t) { t.empty(); }
    {
        return _v.empty();
    }
    auto id() const
        requires requires(const T& t) { t.id(); }
    {
        return _v.id();
    }
    decltype(auto) text() const
        requires requires(const T& t) { t.text(); }
    {
        return _v.text();
    }
    const char* c_str() const
        requires requires(const T& t) { t.c_str(); }
    {
        return _v.c_str();
    }
    auto capacity() const
        requires requires(const T& t) { t.capacity(); }
    {
        return _v.capacity();
    }
    decltype(auto) operator[](size_t i) const
        requires requires(const T& t) { t[i]; }
    {
        return _v[i];
    }
    decltype(auto) operator[](size_t i)
        requires requires(T& t) { t[i]; }
    {
        _wrote();
        return _v[i];
    }
    decltype(auto) at(size_t i) const
        requires requires(const T& t) { t.at(i); }
    {
        return _v.at(i);
    }
    decltype(auto) at(size_t i)
        requires requires(T& t) { t.at(i); }
    {
        _wrote();
        return _v.at(i);
    }
    decltype(auto) front() const
        requires requires(const T& t) { t.front(); }
    {
        return _v.front();
    }
    decltype(auto) front()
        requires requires(T& t) { t.front(); }
    {
        _wrote();
        return _v.front();
    }
    decltype(auto) back() const
        requires requires(const T& t) { t.back(); }
    {
        return _v.back();
    }
    decltype(auto) back()
        requires requires(T& t) { t.back(); }
    {
        _wrote();
        return _v.back();
    }
    auto data() const
        requires requires(const T& t) { t.data(); }
    {
        return _v.data();
    }
    auto data()
        requires requires(T& t) { t.data(); }
    {
        _wrote();
        return _v.data();
    }
    auto begin() const
        requires requires(const T& t) { t.begin(); }
    {
        return _v.begin();
    }
    auto end() const
        requires requires(const T& t) { t.end(); }
    {
        return _v.end();
    }
    auto cbegin() const
        requires requires(const T& t) { t.cbegin(); }
    {
        return _v.cbegin();
    }
    auto cend() const
        requires requires(const T& t) { t.cend(); }
    {
        return _v.cend();
    }
    auto rbegin() const
        requires requires(const T& t) { t.rbegin(); }
    {
        return _v.rbegin();
    }
    auto rend() const
        requires requires(const T& t) { t.rend(); }
    {
        return _v.rend();
    }
    // A writable iterator may write later: it counts when taken.
    auto begin()
        requires requires(T& t) { t.begin(); }
    {
        _wrote();
        return _v.begin();
    }
    auto end()
        requires requires(T& t) { t.end(); }
    {
        _wrote();
        return _v.end();
    }
    auto rbegin()
        requires requires(T& t) { t.rbegin(); }
    {
        _wrote();
        return _v.rbegin();
    }
    auto rend()
        requires requires(T& t) { t.rend(); }
    {
        _wrote();
        return _v.rend();
    }
    Watched& operator=(std::initializer_list<Element> list)
        requires _listed
    {
        _v = list;
        _wrote();
        return *this;
    }
    void push_back(const Element& e)
        requires _listed
    {
        _wrote();
        _v.push_back(e);
    }
    void push_back(Element&& e)
        requires _listed
    {
        _wrote();
        _v.push_back(std::move(e));
    }
    // A list of fields takes another field's value whole.
    template <class W>
        requires(_listed && std::is_same_v<W, Watched<Element>>)
    void push_back(W&& e) {
        _wrote();
        _v.push_back(std::move(e.edit()));
    }
    template <class... A>
    decltype(auto) emplace_back(A&&... a)
        requires requires(T& t) { t.emplace_back(std::forward<A>(a)...); }
    {
        _wrote();
        return _v.emplace_back(std::forward<A>(a)...);
    }
    void pop_back()
        requires requires(T& t) { t.pop_back(); }
    {
        _wrote();
        _v.pop_back();
    }
    template <class... A>
    decltype(auto) insert(A&&... a)
        requires requires(T& t) { t.insert(std::forward<A>(a)...); }
    {
        _wrote();
        return _v.insert(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) erase(A&&... a)
        requires requires(T& t) { t.erase(std::forward<A>(a)...); }
    {
        _wrote();
        return _v.erase(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) assign(A&&... a)
        requires requires(T& t) { t.assign(std::forward<A>(a)...); }
    {
        _wrote();
        return _v.assign(std::forward<A>(a)...);
    }
    template <class... A>
    void resize(A&&... a)
        requires requires(T& t) { t.resize(std::forward<A>(a)...); }
    {
        _wrote();
        _v.resize(std::forward<A>(a)...);
    }
    void reserve(size_t n)
        requires requires(T& t) { t.reserve(n); }
    {
        _v.reserve(n);  // room only: the value stays as it is
    }
    void clear()
        requires requires(T& t) { t.clear(); }
    {
        _wrote();
        _v.clear();
    }
    void swap(T& other) {
        _wrote();
        std::swap(_v, other);
    }

    // ---- Numbers step and add in place.
    Watched& operator++()
        requires std::is_arithmetic_v<T>
    {
        ++_v;
        _wrote();
        return *this;
    }
    Watched& operator--()
        requires std::is_arithmetic_v<T>
    {
        --_v;
        _wrote();
        return *this;
    }
    T operator++(int)
        requires std::is_arithmetic_v<T>
    {
        _wrote();
        return _v++;
    }
    T operator--(int)
        requires std::is_arithmetic_v<T>
    {
        _wrote();
        return _v--;
    }
    template <class U>
    Watched& operator+=(const U& u)
        requires requires(T& t) { t += u; }
    {
        _v += u;
        _wrote();
        return *this;
    }
    template <class U>
    Watched& operator-=(const U& u)
        requires requires(T& t) { t -= u; }
    {
        _v -= u;
        _wrote();
        return *this;
    }

    // ---- Comparing compares the values.
    bool operator==(const Watched& o) const { return _v == o._v; }
    template <class U>
        requires(!is_watched_v<U> && requires(const T& t, const U& u) { t == u; })
    bool operator==(const U& u) const {
        return _v == u;
    }

private:
    // Values that compare cheaply skip a write that changes nothing.
    static constexpr bool _compares =
        std::is_arithmetic_v<T> || std::is_enum_v<T> || requires(const T& t) { t.id(); };
    template <class V>
    void _set(V&& v) {
        if constexpr (_compares) {
            if (_v == v) return;
        }
        _v = std::forward<V>(v);
        _wrote();
    }
    void _wrote() { ++*_count; }

    T _v{};
    uint64_t _own = 0;
    uint64_t* _count = &_own;
};

template <class T>
std::ostream& operator<<(std::ostream& out, const Watched<T>& w)
    requires requires(std::ostream& o, const T& t) { o << t; }
{
    return out << w.get();
}
// A field that reads as a text joins as one.
template <class T>
    requires std::is_convertible_v<const T&, const std::string&>
std::string operator+(const std::string& a, const Watched<T>& b) {
    return a + static_cast<const std::string&>(b.get());
}
template <class T>
    requires std::is_convertible_v<const T&, const std::string&>
std::string operator+(const char* a, const Watched<T>& b) {
    return a + static_cast<const std::string&>(b.get());
}
template <class T>
    requires std::is_convertible_v<const T&, const std::string&>
std::string operator+(const Watched<T>& a, const std::string& b) {
    return static_cast<const std::string&>(a.get()) + b;
}
template <class T>
    requires std::is_convertible_v<const T&, const std::string&>
std::string operator+(const Watched<T>& a, const char* b) {
    return static_cast<const std::string&>(a.get()) + b;
}

}  // namespace velloran
