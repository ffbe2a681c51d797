#pragma once
// A word from a short fixed list (a phase, the kind of a choice), held by its
// number so the engine compares numbers; a word off the list keeps its own
// text. It still reads, compares and joins as its text wherever it is shown
// or stored.
//
// `Words` gives the list: an enum `Id` whose first value is NONE (the empty
// word) and last OTHER (a word off the list), and `texts()`, the list's words
// by number (NONE's is "").
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace velloran {

template <typename Words>
class ListedWord : public Words {
public:
    using Id = typename Words::Id;

    ListedWord() = default;
    ListedWord(Id id) : _id(id) {}
    ListedWord(const char* text) { _set(text ? std::string_view(text) : std::string_view()); }
    ListedWord(std::string_view text) { _set(text); }
    ListedWord(const std::string& text) { _set(text); }

    Id id() const { return _id; }
    const std::string& text() const { return _id == Words::OTHER ? *_other : Words::texts()[_id]; }
    operator const std::string&() const { return text(); }
    const char* c_str() const { return text().c_str(); }
    bool empty() const { return _id == Words::NONE; }
    size_t size() const { return text().size(); }

    bool operator==(Id id) const { return _id == id; }
    bool operator==(const ListedWord& o) const { return _id == o._id && (_id != Words::OTHER || *_other == *o._other); }
    bool operator==(const char* text) const { return text && text == std::string_view(this->text()); }
    bool operator==(const std::string& text) const { return text == this->text(); }
    bool operator==(std::string_view text) const { return text == this->text(); }

    // The id of a text; OTHER for a text that is not on the list.
    static Id id_of(std::string_view text) {
        const auto& texts = Words::texts();
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == text) return Id(i);
        return Words::OTHER;
    }

protected:
    Id _id = Words::NONE;

private:
    void _set(std::string_view text) {
        _id = id_of(text);
        if (_id == Words::OTHER) _other = std::make_shared<const std::string>(text);
        else _other.reset();
    }
    std::shared_ptr<const std::string> _other;  // the text of a word off the list
};

template <typename W>
std::ostream& operator<<(std::ostream& out, const ListedWord<W>& w) {
    return out << w.text();
}
template <typename W>
std::string operator+(const std::string& a, const ListedWord<W>& b) {
    return a + b.text();
}
template <typename W>
std::string operator+(const char* a, const ListedWord<W>& b) {
    return a + b.text();
}
template <typename W>
std::string operator+(const ListedWord<W>& a, const std::string& b) {
    return a.text() + b;
}
template <typename W>
std::string operator+(const ListedWord<W>& a, const char* b) {
    return a.text() + b;
}

}  // namespace velloran
