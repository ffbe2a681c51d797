#pragma once
// The rules editor's column of five section boxes (Setup, The Table,
// Playing A Card, Winning A Trick, Scoring): a header that opens the
// section, a note on how its rules combine, its rules as cards with their
// modifiers beside them and a remove button for each modifier. It folds the
// other sections while one is open, gives every rule card one width, makes
// the open list fill the page, and answers where a point falls. It holds no
// rules: the editor rebuilds every box from its ruleset on each refresh,
// keeping the rows of rules whose cards would come out the same.

#include <QPointF>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/rule_check.h"
#include "engine/rule_block.h"

namespace velloran {

class BlockView;
class BoxContainer;
class Control;
class RulesEditor;
class ScrollBox;
class StyledButton;
class StyledPanel;
class TableSkin;
class TextLabel;

class RuleColumn {
public:
    static constexpr double ROOM_TO_DROP = 64;
    static constexpr const char* ROOM_TO_DROP_NAME = "RoomToDrop";
    static constexpr const char* HEADER_TIP = "Add, move or remove rules";
    static constexpr const char* REMOVE_TIP = "Remove this modifier.";
    static constexpr const char* EMPTY = "No rules yet";
    static constexpr const char* EMPTY_TABLE = "No places of your own yet";
    static constexpr const char* VIEW = "view";
    static constexpr const char* INDEX = "index";
    static constexpr double MIN_OPEN_LIST = 120;
    // Below this the open list takes the whole page, the folded boxes scrolled away.
    static constexpr double ROOMY_OPEN_LIST = 2 * MIN_OPEN_LIST;
    // "all apply", "defines places", "top block wins".
    static std::string note_of(int section);

    // A rule's row in a section's list and what its cards show.
    struct Row {
        std::string key;
        Control* row = nullptr;
    };

    struct Parts {
        StyledPanel* box = nullptr;
        StyledButton* header = nullptr;
        TextLabel* note = nullptr;
        BoxContainer* stack = nullptr;
        BoxContainer* header_row = nullptr;
        ScrollBox* scroll = nullptr;
        BoxContainer* blocks = nullptr;
        // The list's rows in order, its "no rules" line, the room kept for a drop.
        std::vector<Row> rows;
        TextLabel* empty = nullptr;
        Control* room = nullptr;
    };

    explicit RuleColumn(RulesEditor* editor);

    RulesEditor* editor;
    // In display order; emptied when the boxes are made anew.
    std::vector<std::pair<int, Parts>> sections;
    Parts* parts(int section);
    const Parts* parts(int section) const;

    // Fills the five section boxes from the editor's rules. While the look
    // and the input are the ones they were made for, the boxes stay and each
    // rule keeps its row if its key is unchanged (a change touches one card);
    // otherwise they are made anew.
    void rebuild(const std::vector<IdleBlock>& idle);
    // Builds the section's box at the end of the editor's sections_box.
    StyledPanel* make_section(int section, const std::vector<IdleBlock>& idle);
    // Everything the rule's row shows: its card, idle note and tip, and each
    // modifier's card, each part's title, icon or stamp, chips and finish.
    static std::string row_key(const BlockPtr& rule, const std::vector<IdleBlock>& idle);
    void update();
    void fit();
    // Where a rule let go at a point (in screen coordinates) goes in the section.
    int drop_index(int section, QPointF point) const;
    int section_at(QPointF point) const;
    std::vector<Control*> cards_except_dragged(int section) const;
    BlockView* view_of(const RuleBlock* block) const;
    std::vector<BlockView*> block_views(int section) const;
    std::vector<BlockView*> all_views(int section) const;
    void scroll_to(int section);

private:
    Control* _row(BoxContainer* list, int section, const BlockPtr& rule, int index, const std::vector<IdleBlock>& idle);
    void _modifier_lines(BoxContainer* column, int section, RuleBlock* owner, int depth);
    void _fill(Parts& p, int section, const std::vector<IdleBlock>& idle);
    bool _fit_armed = false;
    // What the boxes were made for.
    std::shared_ptr<const TableSkin> _built_skin;
    bool _built_touch = false;
};

}  // namespace velloran
