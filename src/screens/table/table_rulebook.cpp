/*
 * Binds the table's book interface to two helpers: the text, the statuses and what changed between
 * them come from Rulebook, while whatever depends on the open book goes through the RulebookReader
 * that attach makes. Before attach there is no reader, so opening, glowing and scrolling do
 * nothing, is_open answers false and plain_text is empty, yet text_for still renders from a
 * default Showing.
 */
#include "screens/table/table_rulebook.h"

namespace velloran {

TableBook::Statuses RulebookAtTable::statuses(const Ruleset& rules, TrickGame& game) {
    return Rulebook::statuses(rules, game);
}

std::vector<const RuleBlock*> RulebookAtTable::changed(const Statuses& before, const Statuses& after) {
    return Rulebook::changed(before, after);
}

void RulebookAtTable::attach(RichText* label, std::function<void()> render, const std::string& channel) {
    _reader = std::make_unique<RulebookReader>(label, std::move(render), channel);
    // The callback is looked up when the signal fires, so one set after attach is still called. A
    // second attach destroys the old reader and its connection with it.
    QObject::connect(_reader.get(), &RulebookReader::toggled, _reader.get(), [this](bool on) {
        if (toggled) toggled(on);
    });
}

void RulebookAtTable::use_button(Button* toggle, bool open) {
    if (_reader) _reader->use_button(toggle, open);
}

void RulebookAtTable::open_book(bool on) {
    if (_reader) _reader->open_book(on);
}

bool RulebookAtTable::is_open() const { return _reader && _reader->is_open; }

void RulebookAtTable::glow_rules(const std::vector<const RuleBlock*>& blocks, double seconds) {
    if (_reader) _reader->glow_rules(blocks, seconds);
}

std::string RulebookAtTable::text_for(const Ruleset& rules, const TableSkin& look, TrickGame* game,
                                      bool trump_hidden) {
    Rulebook::Showing showing = _reader ? _reader->showing() : Rulebook::Showing();
    showing.at(game, trump_hidden);
    return Rulebook::bbcode(rules, look, &showing);
}

void RulebookAtTable::show_in(RichText* label, const std::string& text) { Rulebook::show_in(label, text); }

void RulebookAtTable::bring_into_view(RichText* label) {
    if (_reader) Rulebook::bring_into_view(label, _reader->open_word);
}

std::string RulebookAtTable::plain_text() const { return _reader ? _reader->plain_text() : ""; }

}  // namespace velloran
