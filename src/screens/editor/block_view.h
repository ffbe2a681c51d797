#pragma once
// One rule block (or a modifier hung on one) drawn as a card in a section
// box: its icon or stamp, its title and a chip for each blank, with looks for
// unfinished, idle, resting and focused rules, a jiggle while it may be moved,
// and the player's gestures turned into signals for the editor.
//
// A mouse press grabs at once; a finger press is followed: held still it
// rests (0.4 s), moved sideways it lifts (when draggable), moved upright it
// scrolls the list it lies in, released still it taps.

#include <QColor>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "engine/rule_block.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/touch.h"

namespace velloran {

class BoxContainer;
class StyledButton;
class TableSkin;
class TextLabel;
class Tween;

class BlockView : public StyledPanel {
    Q_OBJECT
public:
    static constexpr const char* BLOCK = "block";
    static constexpr const char* BLANK = "blank";
    static constexpr const char* REMOVE = "remove";
    static constexpr const char* STAMP_ICON = "StampIcon";
    static constexpr const char* STAMP_BLANK = "stamp";
    static constexpr const char* UNFINISHED = "Unfinished";
    static constexpr const char* CHOOSE_TIP = "Click to choose.";
    static constexpr const char* CHANGE_TIP = "Click to change.";
    static constexpr const char* STAMP_TIP = "This rule's stamp: %s. Click to pick another.";
    static constexpr const char* JIGGLE = "jiggle";

    BlockView();

    BlockPtr block;
    QColor color;
    std::shared_ptr<const TableSkin> skin;
    // True only while the card's section is open in the editor's open mode.
    bool draggable = false;

    void setup(BlockPtr shown, const QColor& section_color, std::shared_ptr<const TableSkin> table_skin,
               bool compact = false);
    void show_unfinished();
    void show_idle(const std::string& why);
    void set_resting(bool resting);
    void set_focused(bool focused);
    bool is_resting() const { return _resting; }
    bool is_focused() const { return _focused; }
    bool is_compact() const { return _compact; }
    bool is_unfinished() const { return _unfinished; }
    bool is_idle() const { return _idle; }
    bool is_carried() const { return _carried; }

    double natural_width() const;
    // The least width the column gives the card (0: what its face needs).
    void set_min_width(double width);
    void start_jiggle();
    void stop_jiggle();
    bool is_jiggling() const;
    void picked_up();
    void dropped();

    // Parts, for the editor and for checks.
    BoxContainer* face() const { return _face; }
    // The note line under the face; none until the card shows one.
    TextLabel* note() const { return _note; }
    const std::vector<StyledButton*>& chips() const { return _chips; }
    StyledButton* stamp_icon() const { return _stamp; }
    // The card's edge colour, border, glow and opacity as last restyled.
    QColor edge_color() const { return _edge; }
    int border() const { return _border; }
    int glow() const { return _glow; }
    double face_opacity() const { return _opacity; }

signals:
    void blank_clicked(QString blank_name);
    void grabbed();
    void tapped();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void _restyle();
    void _show_note(const std::string& text, const QColor& color);
    void _style_chips(bool smooth);
    StyledButton* _make_chip(const BlankSpec& blank);

    BoxContainer* _stack = nullptr;
    BoxContainer* _face = nullptr;
    TextLabel* _note = nullptr;
    StyledButton* _stamp = nullptr;
    std::vector<StyledButton*> _chips;
    bool _unfinished = false;
    bool _idle = false;
    bool _resting = false;
    bool _focused = false;
    bool _compact = false;
    bool _carried = false;
    std::shared_ptr<Touch::Press> _press;
    QPointer<Tween> _jiggle;
    QColor _edge;
    int _border = 0;
    int _glow = 0;
    double _opacity = 1;
    double _min_width = 0;
};

}  // namespace velloran
