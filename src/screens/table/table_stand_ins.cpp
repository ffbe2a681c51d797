/*
 * Builds the rulebook text for the table as BBCode and tracks whether the book is open and which
 * rules are lit. Status snapshots from before and after a play are compared to find the blocks
 * whose text moved, and such a list can be passed on to be lit. Opening, closing and each glow
 * step end in the render callback given at attach, so the owner decides when the text is built
 * again and shown.
 */
#include "screens/table/table_stand_ins.h"

#include <algorithm>

#include "base/config_file.h"
#include "base/user_dir.h"
#include "engine/rule_block.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"
#include "kit/colour.h"
#include "kit/dress_button.h"
#include "kit/playtest_log.h"
#include "kit/table_skin.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/tween.h"

namespace velloran {

namespace {

std::string hex(const QColor& c) { return c.name(QColor::HexRgb).toStdString(); }

}  // namespace

// ---- PlainTableBook ----

TableBook::Statuses PlainTableBook::statuses(const Ruleset& rules, TrickGame& game) {
    // A block's modifiers are folded into its one string, so a change in a modifier alone also
    // counts as a change of the block. A status "2 left" with one modifier at "on" gives "2
    // left|on".
    Statuses out;
    for (const auto& b : rules.all_blocks()) {
        if (!b) continue;
        std::string text = b->status(game);
        for (Modifier* m : b->all_modifiers()) text += "|" + m->status(game);
        out.emplace_back(b.get(), text);
    }
    return out;
}

std::vector<const RuleBlock*> PlainTableBook::changed(const Statuses& before, const Statuses& after) {
    std::vector<const RuleBlock*> out;
    // Follows the order of the later snapshot. A block absent from the earlier one compares
    // against an empty string, so it is reported only if it now has some text; a block found only
    // in the earlier one is not reported.
    for (const auto& [block, text] : after) {
        std::string was;
        for (const auto& [b, t] : before)
            if (b == block) was = t;
        if (was != text) out.push_back(block);
    }
    return out;
}

void PlainTableBook::attach(RichText* label, std::function<void()> render, const std::string& channel) {
    _label = label;
    _render_fn = std::move(render);
    _channel = channel;
}

void PlainTableBook::use_button(Button* toggle, bool open) {
    _button = toggle;
    _open = open;
    if (auto* b = dynamic_cast<StyledButton*>(toggle))
        b->set_shown_state(open ? std::optional(StyledButton::State::PRESSED) : std::nullopt);
    // The press reads _open when it happens, so it flips the current state even after open_book
    // was called from elsewhere.
    QObject::connect(toggle, &Button::pressed, toggle, [this] { open_book(!_open); });
}

void PlainTableBook::open_book(bool on) {
    // Set before the callbacks run, so that toggled and the render both see the new state through
    // is_open().
    _open = on;
    if (auto* b = dynamic_cast<StyledButton*>(_button.data()))
        b->set_shown_state(on ? std::optional(StyledButton::State::PRESSED) : std::nullopt);
    if (toggled) toggled(on);
    _render();
}

void PlainTableBook::_render() {
    if (_render_fn) _render_fn();
}

void PlainTableBook::glow_rules(const std::vector<const RuleBlock*>& blocks, double seconds) {
    _glowing = blocks;
    if (!_label) return;
    // Ends a glow still running, which would otherwise go on writing _glow against the new list.
    _label->kill_tween("glow");
    Tween* t = _label->tween("glow");
    t->method([this](double v) {
        _glow = v;
        _render();
    }, 1.0, 0.0, std::max(seconds, 0.0));
}

std::string PlainTableBook::text_for(const Ruleset& rules, const TableSkin& look, TrickGame* game, bool trump_hidden) {
    static const int ORDER[] = {RuleBlock::SETUP, RuleBlock::TABLE, RuleBlock::PLAYING, RuleBlock::WINNING,
                                RuleBlock::SCORING};
    std::string out;
    for (int section : ORDER) {
        std::vector<std::string> sentences;
        for (const auto& b : rules.blocks_in(section)) {
            if (!b || !b->is_finished()) continue;
            std::string s = escape_bbcode(b->sentence());
            // Without a game there are no live statuses, just the sentences. While trump is hidden
            // its status is held back, as it could give the suit away.
            if (game && !(trump_hidden && b->class_name() == "TrumpBlock")) {
                std::string status = b->status(*game);
                if (!status.empty()) s += " [color=" + hex(look.table_color) + "]" + escape_bbcode(status) + "[/color]";
            }
            // The fade works as a timer: the background keeps one strength while _glow is above 0
            // and goes when it reaches 0.
            bool lit = _glow > 0 && std::find(_glowing.begin(), _glowing.end(), b.get()) != _glowing.end();
            if (lit) s = "[bgcolor=" + hex(lightened(look.phase_color(section), 0.5)) + "]" + s + "[/bgcolor]";
            sentences.push_back(s);
        }
        if (sentences.empty()) continue;
        out += "[b][color=" + hex(look.phase_color(section)) + "]" + RuleBlock::section_title(section) +
               "[/color][/b]\n" + text::join(sentences, " ") + "\n\n";
    }
    if (out.empty()) return "No rules yet";
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

void PlainTableBook::show_in(RichText* label, const std::string& text) {
    // Unchanged text is not set again, which spares the label a new layout on renders that alter
    // nothing.
    if (label && label->bbcode() != QString::fromStdString(text)) label->set_bbcode(text);
}

std::string PlainTableBook::plain_text() const { return _label ? _label->plain_text().toStdString() : ""; }

}  // namespace velloran
