#pragma once
// What the main menu asks of the mascot standing on it: say a line (with
// choices), his click lines, the voice of the next line, his memory (met,
// hushed) and his lines of greeting. The editor's mascot answers through a
// thin adapter; until it is wired in, a quiet stand-in keeps the lines it was
// given and shows nothing.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/control.h"

namespace velloran {

class TableSkin;

class MenuMascot : public Control {
    Q_OBJECT
public:
    using Choice = std::pair<std::string, std::function<void()>>;

    virtual void set_skin(std::shared_ptr<const TableSkin> skin) = 0;
    virtual void mention(const std::string& line, std::vector<Choice> choices = {}) = 0;
    // A random click line, never the same as the last.
    virtual std::string click_line() = 0;
    // The sound that voices the next line.
    virtual void voice_once(const std::string& sound) = 0;
    virtual bool hushed() const = 0;
    virtual bool met() const = 0;
    virtual void mark_met() = 0;
    // Makes his bubble see-through (true) or solid (false).
    virtual void set_aside(bool aside) = 0;

    // His lines: the first hello and the everyday ones (for the full build or
    // the play-only one), and the what's-new line with its two choices.
    virtual std::string first_hello(bool play_only) const = 0;
    virtual std::vector<std::string> hellos(bool play_only) const = 0;
    virtual std::string whats_new(const std::string& version, int affecting, int news) const = 0;
    virtual std::string whats_new_show() const = 0;
    virtual std::string whats_new_later() const = 0;

signals:
    void clicked();
};

// The stand-in: remembers what it was asked to say.
class QuietMascot : public MenuMascot {
    Q_OBJECT
public:
    struct Said {
        std::string line;
        std::vector<std::string> choices;
        std::string voice;
    };
    QuietMascot();

    std::vector<Said> said;
    std::vector<Choice> last_choices;
    bool aside = false;
    bool is_hushed = false;
    bool has_met = false;

    void set_skin(std::shared_ptr<const TableSkin>) override {}
    void mention(const std::string& line, std::vector<Choice> choices = {}) override;
    std::string click_line() override;
    void voice_once(const std::string& sound) override { _voice = sound; }
    bool hushed() const override { return is_hushed; }
    bool met() const override { return has_met; }
    void mark_met() override { has_met = true; }
    void set_aside(bool a) override { aside = a; }
    std::string first_hello(bool play_only) const override;
    std::vector<std::string> hellos(bool play_only) const override;
    std::string whats_new(const std::string& version, int affecting, int news) const override;
    std::string whats_new_show() const override { return "Show me"; }
    std::string whats_new_later() const override { return "Later"; }

private:
    std::string _voice;
    int _clicks = 0;
};

}  // namespace velloran
