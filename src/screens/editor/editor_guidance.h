#pragma once
// Vad on the rules editor: he shows rule descriptions as a note, checks the
// rules before a playtest (problems stop it; idle rules ask first), gives a
// one-time tip the first time each kind of rule is used, answers a click,
// says where the rules learned at the table went, keeps clear of the side
// list, and while he dims the screen a press elsewhere quiets him and goes
// on to what it was aimed at.
// The start page and the balance footer speak through him too.
#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

#include "screens/editor/editor_hooks.h"
#include "screens/mascot/vad.h"

namespace velloran {

class BlockView;

class EditorGuidance : public QObject, public EditorHooks {
    Q_OBJECT
public:
    // The screen's mascot, made when the screen is ready.
    Vad* vad = nullptr;

    // One warning per idle rule, in rule order: "*Title* note".
    std::vector<std::string> idle_warnings(const RulesEditor& editor) const;
    // A kind's class name in lower case, an underscore before each inner
    // capital: "deck_block" for DeckBlock.
    static std::string tip_topic(const RuleBlock& block);
    static std::string tip_topic(const std::string& class_name);
    // A spotlight speech that also draws the lit block cards focused.
    void _vad_says(RulesEditor& editor, const std::vector<VadLine>& lines, const std::vector<VadChoice>& choices = {},
                   const std::vector<Control*>& lit = {});
    // A line that keeps the pose he has.
    static VadLine _note_line(const std::string& text) { return VadLine(text, std::vector<std::string>{}); }
    void _fix_it(RulesEditor& editor);
    void _give_tip(RulesEditor& editor, const RuleBlock* block);
    // The text last waved through ("" for none).
    const std::string& waved_through() const { return _waved_through; }
    const RuleBlock* tip_due_now() const { return _tip_due; }

    // ---- EditorHooks ----
    void ready(RulesEditor&) override;
    void dress(RulesEditor&, const TableSkin&) override;
    void edited(RulesEditor&, bool in_tree) override;
    void quiet(RulesEditor&) override;
    void keep_clear_of(RulesEditor&, const QRectF&) override;
    bool show_note(RulesEditor&, const std::string& text) override;
    void hide_note(RulesEditor&) override;
    std::optional<double> body_top(RulesEditor&) override;
    void limits(RulesEditor&, double top_limit, double note_top) override;
    bool pointer_first(RulesEditor&, QGraphicsSceneMouseEvent*) override;
    bool wheel_first(RulesEditor&, QGraphicsSceneWheelEvent*) override;
    bool covers(RulesEditor&, QPointF) override;
    bool gate_playtest(RulesEditor&) override;
    void tip_due(RulesEditor&, const RuleBlock*) override;
    void blanks_done(RulesEditor&, const RuleBlock*) override;
    void give_tip(RulesEditor&, const RuleBlock*) override;
    void learned(RulesEditor&, const std::vector<BlockPtr>&) override;

private:
    void _clicked(RulesEditor& editor);
    void _unlight(RulesEditor& editor);
    bool _press_while_dimming(RulesEditor& editor, QPointF at);

    std::vector<QPointer<BlockView>> _lit_views;
    const RuleBlock* _tip_due = nullptr;
    std::string _waved_through;
};

}  // namespace velloran
