#pragma once
// A plain stand-in for the rulebook, used until the table is given the real
// one (TableScreen::make_rulebook): each section's finished rules with their
// live statuses, lit rules on a background.
#include <QPointer>

#include "kit/dress_controls.h"
#include "screens/table/table_helpers.h"

namespace velloran {

class StyledButton;
class TextLabel;
class Tween;

class PlainTableBook : public TableBook {
public:
    Statuses statuses(const Ruleset& rules, TrickGame& game) override;
    std::vector<const RuleBlock*> changed(const Statuses& before, const Statuses& after) override;
    void attach(RichText* label, std::function<void()> render, const std::string& channel) override;
    void use_button(Button* toggle, bool open) override;
    void open_book(bool on) override;
    bool is_open() const override { return _open; }
    void glow_rules(const std::vector<const RuleBlock*>& blocks, double seconds) override;
    std::string text_for(const Ruleset& rules, const TableSkin& look, TrickGame* game, bool trump_hidden) override;
    void show_in(RichText* label, const std::string& text) override;
    void bring_into_view(RichText* label) override {}
    std::string plain_text() const override;

    double glow() const { return _glow; }
    const std::vector<const RuleBlock*>& glowing() const { return _glowing; }

private:
    void _render();
    QPointer<RichText> _label;
    QPointer<Button> _button;
    std::function<void()> _render_fn;
    std::string _channel;
    bool _open = false;
    std::vector<const RuleBlock*> _glowing;
    double _glow = 0;
};

}  // namespace velloran
