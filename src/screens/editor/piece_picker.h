#pragma once
// The choices for one blank of one rule in the rules editor's side list: a
// number tile, a grid of ranks, the deck's suits, the blank's options, the
// table's zones, a grid of the deck's cards, or for a special-cards rule a
// picker of its stamp with a preview card. A choice hands its value back to
// the editor's choose_piece; nothing reaches the rule before that.

#include <map>
#include <string>
#include <vector>

#include "engine/blank.h"
#include "engine/rule_block.h"

namespace velloran {

class BoxContainer;
class CardView;
class Control;
class RulesEditor;
class StyledButton;
class TextLabel;

class PiecePicker {
public:
    static constexpr const char* NO_ZONES = "There are no zones on the table yet. Add a Zone to The Table first.";
    static constexpr const char* STAMP_PICTURES = "StampPictures";
    static constexpr const char* STAMP_TINTS = "StampTints";
    static constexpr const char* STAMP_PREVIEW = "StampPreview";
    static constexpr const char* CARD = "card";

    explicit PiecePicker(RulesEditor* editor);

    RulesEditor* editor;
    int tile_value = 0;
    std::map<std::string, bool> selection;
    struct StampPick {
        int picture = 0;
        int tint = 0;
    } stamp_pick;

    // Fills the side list with the choices for the blank (its earlier entries go).
    void fill(const BlockPtr& block, const BlankSpec& blank);
    // The list's title for a blank of a rule.
    static std::string title_for(const RuleBlock& block, const BlankSpec& blank);

    // The card grid.
    std::vector<std::string> deck() const;
    void toggle_group(const std::vector<std::string>& names);
    void invert_selection();
    std::vector<std::string> picked_cards() const;
    std::vector<std::string> rank_names(int rank) const;
    std::vector<std::string> suit_names(int suit) const;

    // Parts of the page on show, for the editor and for checks.
    StyledButton* minus = nullptr;
    StyledButton* plus = nullptr;
    StyledButton* ok = nullptr;
    TextLabel* value_label = nullptr;
    StyledButton* done = nullptr;
    std::vector<StyledButton*> cells;
    std::vector<StyledButton*> picture_buttons;
    std::vector<StyledButton*> tint_buttons;
    CardView* preview = nullptr;

private:
    void _reset();
    void _number(const BlankSpec& blank);
    void _ranks(const BlankSpec& blank);
    void _suits();
    void _choices(const BlankSpec& blank);
    void _zones();
    void _cards();
    void _stamp();
    void _show_tile(const BlankSpec& blank);
    void _show_selection();
    void _show_stamp();
    StyledButton* _value_button(const std::string& text, const SettingValue& value, bool wide);
    void _add(Control* c);

    BlockPtr _block;
};

}  // namespace velloran
