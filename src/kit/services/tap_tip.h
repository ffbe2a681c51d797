#pragma once
// Tap tips: a finger never hovers, so after a tap the tapped control's
// tooltip (its first line) shows as a small tag for a while. One TapTip lives
// in the overlay layer at depth 120 and keeps working while the game is
// paused. Main thread only.
#include <QPointF>
#include <QPointer>

#include <memory>
#include <string>

#include "platform/control.h"

class QEvent;

namespace velloran {

class StyledPanel;
class TableSkin;
class TextLabel;

class TapTip : public Control {
    Q_OBJECT
public:
    static constexpr const char* NO_TIP = "no_tap_tip";
    static constexpr double STAYS = 2.4;
    static constexpr int LOOKS_UP = 3;
    static constexpr double GAP = 8;
    static constexpr double EDGE = 8;
    static constexpr double MOST_WIDTH = 420;
    static constexpr double WRAP_WIDTH = MOST_WIDTH - 32;
    static constexpr int FONT_SIZE = 20;
    static constexpr int DEPTH = 120;

    TapTip();
    // Makes one in the tree's layer at depth 120.
    static TapTip* make_in(SceneTree* tree, std::shared_ptr<const TableSkin> skin = nullptr);

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    // Dresses the tag again.
    void set_skin(std::shared_ptr<const TableSkin> skin);
    // The text of the tip on show; "" when none.
    const std::string& showing() const { return _showing; }

    // Shows the first line of the control's tooltip as the tag.
    void show_tip(Control* about);
    void hide_tip();

    // The control whose tip a tap on `tapped` shows: the first of it and up to
    // three ancestors that has a tooltip, unless that one bears the mark
    // no_tap_tip or is hidden. Null for no tip.
    static Control* tip_source(Control* tapped);
    // The topmost control at a layout point that sees the pointer (not the tag).
    Control* control_at(QPointF at) const;

    // Every event the window sees (hooked on entering the tree); public so a
    // window of another kind can pass its events too.
    void heard(QEvent* event);

    StyledPanel* tag() const { return _tag; }
    TextLabel* label() const { return _label; }

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double dt) override;

private:
    void _dress();
    void _pressed(QPointF at);
    void _released(QPointF at);
    QPointF _to_layout(QPointF window_point) const;

    std::shared_ptr<const TableSkin> _skin;
    StyledPanel* _tag;
    TextLabel* _label;
    std::string _showing;
    double _left = 0;  // seconds until the tag hides
    QPointer<Control> _pressed_on;
    QPointF _pressed_at;
    bool _press_seen = false;
    QMetaObject::Connection _input;
};

}  // namespace velloran
