#pragma once
// The opening title, drawn over the main menu when the program starts in a
// look that moves: the icon fades in on black, the wordmark's letters fly out
// of it into place, and the whole title rises to its place on the menu while
// the black lifts. Any key or press skips it. It lives on the layer at depth
// 120 and runs while the game is paused.
#include <QPointF>
#include <QPointer>

#include <string>
#include <vector>

#include "platform/control.h"

namespace velloran {

class ColorBox;
class MainMenu;
class PictureBox;
class TableSkin;

class Splash : public Control {
    Q_OBJECT
public:
    static constexpr int DEPTH = 120;
    static constexpr double FADE_IN = 0.5;
    static constexpr double HOLD = 0.5;
    static constexpr double SLIDE = 0.6;
    static constexpr double DEAL_START = 0.42;
    static constexpr double LETTER_FLIGHT = 0.3;
    static constexpr double LETTER_STEP = 0.06;
    static constexpr double BEFORE_RISE = 0.25;
    static constexpr double RISE = 0.55;
    static constexpr double REVEAL = 0.45;
    static constexpr double REVEAL_DELAY = 0.15;
    static constexpr double WORDS_FADE = 0.2;
    static constexpr double LETTER_SCALE_FROM = 0.35;
    static constexpr double LETTER_TURN_FROM = -0.5;  // radians

    // Checks may change these; nothing in the program does.
    static inline bool shows = true;
    static inline bool even_without_a_screen = false;

    explicit Splash(MainMenu* menu);
    // Makes one over the menu on the tree's layer at depth 120.
    static Splash* make_in(SceneTree* tree, MainMenu* menu);

    // Whether to play one in this look.
    static bool wanted(const TableSkin& look);
    // The whole length, through the motion speed.
    static double seconds();
    static bool has_a_screen();

    void skip();
    bool done() const { return _done; }
    bool dealt() const { return _dealt; }
    bool playing() const { return _playing; }
    bool is_dealing_letters() const { return _dealing; }
    MainMenu* menu() const { return _menu; }
    Control* holder() const { return _holder; }
    ColorBox* black() const { return _black; }
    PictureBox* icon() const { return _icon; }
    // The flying letters, in reading order.
    const std::vector<PictureBox*>& letters() const { return _letters; }
    // Where a letter ends, in the holder's coordinates (the menu's place).
    QPointF letter_place(size_t n) const { return _letter_places[n]; }
    QPointF icon_place() const { return _icon_place; }
    QPointF offset() const { return _offset; }

signals:
    void dealing();
    void finished();

protected:
    void _ready() override;
    void _process(double dt) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void _play();
    void _show_at(double t);
    void _finish();

    QPointer<MainMenu> _menu;
    ColorBox* _black = nullptr;
    Control* _holder = nullptr;
    PictureBox* _icon = nullptr;
    std::vector<PictureBox*> _letters;
    std::vector<QPointF> _letter_places;
    QPointF _icon_place, _icon_start, _offset;
    double _t = 0;
    // Moments of the timeline, in seconds from the start of play.
    double _faded = 0, _held = 0, _rise_from = 0, _risen = 0, _end = 0;
    bool _dealing = false;
    bool _playing = false;
    bool _done = false;
    bool _dealt = false;
    bool _skipped = false;
};

}  // namespace velloran
