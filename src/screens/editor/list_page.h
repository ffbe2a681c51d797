#pragma once
// One page of the rules editor's side list: the rules to add to a section,
// the modifiers for one rule, or the values for one blank, with the scroll
// offset to come back to.

#include "engine/blank.h"
#include "engine/rule_block.h"

namespace velloran {

struct ListPage {
    enum class Kind { RULES, MODIFIERS, PIECES };

    Kind kind = Kind::RULES;
    int section = RuleBlock::SETUP;
    BlockPtr block;     // the rule (or modifier) of a MODIFIERS or PIECES page
    BlankSpec blank;    // the blank of a PIECES page
    bool has_blank = false;
    int scroll = 0;     // the list's offset in whole pixels

    static ListPage rules_of(int section) {
        ListPage p;
        p.section = section;
        return p;
    }
    static ListPage but_for(BlockPtr target) {
        ListPage p;
        p.kind = Kind::MODIFIERS;
        p.section = target->section();
        p.block = std::move(target);
        return p;
    }
    static ListPage pieces_for(BlockPtr target, BlankSpec blank) {
        ListPage p;
        p.kind = Kind::PIECES;
        p.section = target->section();
        p.block = std::move(target);
        p.blank = std::move(blank);
        p.has_blank = true;
        return p;
    }
};

}  // namespace velloran
