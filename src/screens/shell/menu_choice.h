#pragma once
// One entry of an in-game menu: its words, its colour kind, what it does and
// whether it acts only on a second press. An entry without an action is
// greyed out.
#include <functional>
#include <string>

namespace velloran {

struct MenuChoice {
    enum class Kind { MAIN = 0, SECOND = 1 };

    std::string text;
    Kind kind = Kind::SECOND;
    std::function<void()> action;
    bool twice = false;

    MenuChoice(std::string text, Kind kind, std::function<void()> action, bool twice = false)
        : text(std::move(text)), kind(kind), action(std::move(action)), twice(twice) {}

    static MenuChoice main(std::string text, std::function<void()> action) {
        return {std::move(text), Kind::MAIN, std::move(action)};
    }
    static MenuChoice second(std::string text, std::function<void()> action, bool twice = false) {
        return {std::move(text), Kind::SECOND, std::move(action), twice};
    }
    static MenuChoice greyed(std::string text) { return {std::move(text), Kind::SECOND, nullptr}; }

    bool is_greyed() const { return !action; }
};

}  // namespace velloran
