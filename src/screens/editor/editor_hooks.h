#pragma once
// The places where the mascot's guidance, the start page and the balance
// footer join the rules editor. Each of those pieces is an EditorHooks that
// the editor calls at the points named below; every hook does nothing by
// default, so the editor runs without them: the Playtest button then asks
// at once, and the info note shows in a plain note box.

#include <QRectF>

#include <optional>
#include <string>
#include <vector>

#include "engine/rule_block.h"

class QGraphicsSceneMouseEvent;
class QGraphicsSceneWheelEvent;
class QKeyEvent;

namespace velloran {

class RulesEditor;
class TableSkin;

class EditorHooks {
public:
    virtual ~EditorHooks() = default;

    // The screen is ready (once), before its first dressing ends.
    virtual void ready(RulesEditor&) {}
    // A new look (not on the first dressing).
    virtual void dress(RulesEditor&, const TableSkin&) {}
    // `edit` began on a ruleset; in_tree tells whether the screen shows.
    virtual void edited(RulesEditor&, bool in_tree) {}
    // The screen is leaving the scene tree.
    virtual void left_tree(RulesEditor&) {}
    // After each refresh (the balance footer updates here).
    virtual void refreshed(RulesEditor&) {}
    // A side-list page shows, or the list is placed: the mascot falls quiet
    // and keeps clear of the list (an empty rectangle when it closed).
    virtual void quiet(RulesEditor&) {}
    virtual void keep_clear_of(RulesEditor&, const QRectF&) {}
    // The info note. True when this hook showed it.
    virtual bool show_note(RulesEditor&, const std::string& text) { return false; }
    virtual void hide_note(RulesEditor&) {}
    // The layout: the top of the mascot's body, when there is one, and the
    // limits he keeps (the rulebook panel's top and where his note stands).
    virtual std::optional<double> body_top(RulesEditor&) { return std::nullopt; }
    virtual void limits(RulesEditor&, double top_limit, double note_top) {}
    // Pointer input, first: true consumes the event.
    virtual bool pointer_first(RulesEditor&, QGraphicsSceneMouseEvent*) { return false; }
    // A step of the wheel, first: true consumes it.
    virtual bool wheel_first(RulesEditor&, QGraphicsSceneWheelEvent*) { return false; }
    // Whether a press at a point is on the mascot (left alone by the mode handler).
    virtual bool covers(RulesEditor&, QPointF) { return false; }
    // Keys before Escape (the start page's). True consumes the key.
    virtual bool key(RulesEditor&, QKeyEvent*) { return false; }
    // Whether the start panel shows now (asked before the sections update).
    virtual void decide_start(RulesEditor&) {}
    // The Playtest button: true when this hook took over (it asks for the
    // playtest itself through request_playtest, or not at all).
    virtual bool gate_playtest(RulesEditor&) { return false; }
    // A rule or modifier was placed or attached and waits for its blanks; a
    // block's last blank was filled; one was placed or attached finished.
    virtual void tip_due(RulesEditor&, const RuleBlock*) {}
    virtual void blanks_done(RulesEditor&, const RuleBlock*) {}
    virtual void give_tip(RulesEditor&, const RuleBlock*) {}
    // Rules learned at the table were shown.
    virtual void learned(RulesEditor&, const std::vector<BlockPtr>&) {}
};

}  // namespace velloran
