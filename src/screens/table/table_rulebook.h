#pragma once
// The rulebook at the table: the rulebook's text and its reader, bound to
// the table's panel. The table renders only while the panel shows, showing
// the running game with the turned-up card hidden while it waits on the deck.
#include <memory>

#include "screens/editor/rulebook_reader.h"
#include "screens/table/table_helpers.h"

namespace velloran {

class RulebookAtTable : public TableBook {
public:
    Statuses statuses(const Ruleset& rules, TrickGame& game) override;
    std::vector<const RuleBlock*> changed(const Statuses& before, const Statuses& after) override;
    void attach(RichText* label, std::function<void()> render, const std::string& channel) override;
    void use_button(Button* toggle, bool open) override;
    void open_book(bool on) override;
    bool is_open() const override;
    void glow_rules(const std::vector<const RuleBlock*>& blocks, double seconds) override;
    std::string text_for(const Ruleset& rules, const TableSkin& look, TrickGame* game, bool trump_hidden) override;
    void show_in(RichText* label, const std::string& text) override;
    void bring_into_view(RichText* label) override;
    std::string plain_text() const override;

    RulebookReader* reader() const { return _reader.get(); }

private:
    std::unique_ptr<RulebookReader> _reader;
};

}  // namespace velloran
