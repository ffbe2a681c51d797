#pragma once
// What the table asks of two neighbours it does not own: the mascot, who
// comes to the table only for rule gaps, and the rulebook shown in a panel
// beside the game. The table talks to them through these two interfaces
// (VadAtTable and RulebookAtTable); TableScreen::make_mascot and
// make_rulebook may give it others.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velloran {

class Button;
class Control;
class RichText;
class RuleBlock;
class Ruleset;
class TableSkin;
class TrickGame;

class TableMascot {
public:
    virtual ~TableMascot() = default;
    // The widget, named "Vad"; it covers the table and lets the pointer through.
    virtual Control* widget() = 0;
    virtual void set_skin(std::shared_ptr<const TableSkin> skin) = 0;
    // The bubble's top may not rise above this (longer speeches are paged).
    virtual void set_top_limit(double top) = 0;
    virtual bool hushed() const = 0;
    // The rule gap's lead-in line by the gap's kind ("tie", "stuck"), dimming
    // everything but the lit controls.
    virtual void say_gap(const std::string& kind, const std::vector<Control*>& lit) = 0;
    // The line for a rule learned into the named section.
    virtual void say_learned(const std::string& section_title, const std::vector<Control*>& lit) = 0;
    virtual void quiet() = 0;
    // What the bubble shows now ("" while it is closed).
    virtual std::string bubble_text() const = 0;
    // Where the open bubble lies in the widget (empty while it is closed).
    virtual QRectF bubble_rect() const { return {}; }
};

class TableBook {
public:
    // Each top-level rule with its live status text, in rule order.
    using Statuses = std::vector<std::pair<const RuleBlock*, std::string>>;

    virtual ~TableBook() = default;
    virtual Statuses statuses(const Ruleset& rules, TrickGame& game) = 0;
    // The rules of `after` whose status differs from `before`, in order.
    virtual std::vector<const RuleBlock*> changed(const Statuses& before, const Statuses& after) = 0;

    // The reader: one rich text label, the host's render and a log channel.
    virtual void attach(RichText* label, std::function<void()> render, const std::string& channel) = 0;
    // A toggle button opens and closes the book.
    virtual void use_button(Button* toggle, bool open) = 0;
    virtual void open_book(bool on) = 0;
    virtual bool is_open() const = 0;
    // Called when the book was opened or closed (before the render).
    std::function<void(bool)> toggled;
    virtual void glow_rules(const std::vector<const RuleBlock*>& blocks, double seconds) = 0;
    // The book's text for these rules, showing the running game (trump
    // hidden while asked), the glowing rules and the open word.
    virtual std::string text_for(const Ruleset& rules, const TableSkin& look, TrickGame* game,
                                 bool trump_hidden) = 0;
    virtual void show_in(RichText* label, const std::string& text) = 0;
    virtual void bring_into_view(RichText* label) = 0;
    // The book as shown, in plain text.
    virtual std::string plain_text() const = 0;
};

}  // namespace velloran
