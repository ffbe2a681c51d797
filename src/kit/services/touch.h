#pragma once
// The shared gesture rules of mouse and finger: when a press is a tap, when a
// finger held still rests (to show a description), and when a moving press
// lifts a draggable thing or scrolls the list it lies in. Touch attaches them
// to buttons, lists and texts and keeps by_touch, whether the player is using
// touch right now. Main thread only.
//
// Points are layout (scene) coordinates: the window's scaling and quarter
// turn are already undone there, so 12 px mean the same on every screen.

#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <memory>

#include "platform/control.h"

class QEvent;
class QGraphicsSceneMouseEvent;

namespace velloran {

class Button;

// A control that scrolls its contents vertically. Scroll containers of every
// screen implement it so that finger drags find them (scroll_by walks up).
class Scrollable {
public:
    virtual ~Scrollable() = default;
    virtual double scroll_value() const = 0;
    // Clamped by the container to what it can show.
    virtual void set_scroll_value(double value) = 0;
};

// A plain scroll container: clips one content control and shows it from
// scroll_value() down. The wheel scrolls it too. While it fits its content,
// the content is as tall as its children need and each of them fills it.
class ScrollBox : public Control, public Scrollable {
    Q_OBJECT
public:
    static constexpr double WHEEL_STEP = 40;
    static constexpr double BAR_WIDTH = 6;

    explicit ScrollBox(Control* parent = nullptr);
    // The scrolled contents (made with the box; size it to what it holds).
    Control* content() const { return _content; }
    double scroll_value() const override { return _scroll; }
    void set_scroll_value(double value) override;
    double most_scroll() const;
    // Content wider than the box scrolls sideways (the wheel with Shift, or sideways).
    void set_scrolls_sideways(bool on);
    double scroll_x() const { return _scroll_x; }
    void set_scroll_x(double value);
    // A scroll bar drawn at the right edge while on; the content leaves it room.
    void set_bar_shown(bool on);
    bool bar_shown() const { return _bar; }
    // Off: the box never scrolls (the wheel passes on).
    void set_scrolling(bool on) { _scrolling = on; }
    // The content follows its children's least sizes (containers inside it).
    void set_fits_content(bool on);
    QColor bar_color{255, 255, 255, 110};

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

signals:
    void scrolled(double value);

protected:
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    friend class ScrollContent;
    void _lay();
    double _room_width() const;
    Control* _content;
    bool _fits = false;
    double _scroll = 0;
    double _scroll_x = 0;
    bool _sideways = false;
    bool _bar = false;
    bool _scrolling = true;
};

// The signals "rested" and "rest_over" of a control that has them. Controls
// don't declare signals by name at run time, so tap_or_drag hangs this on a
// button that lacks them; block views make theirs the same way.
class RestSignals : public QObject {
    Q_OBJECT
public:
    static constexpr const char* OBJECT_NAME = "rest_signals";
    explicit RestSignals(Control* owner);
    bool has_listener() const;

signals:
    void rested();
    void rest_over();
};

class Touch {
public:
    static constexpr double STILL = 12;
    static constexpr double SIDEWAYS = 0.67;
    static constexpr double HOLD = 0.4;
    static constexpr const char* RESTED = "rested";
    static constexpr const char* REST_OVER = "rest_over";
    static constexpr QSizeF SMALL_BUTTON{44, 40};
    static constexpr double CHIP_PADDING = 6;

    // One followed press.
    class Press {
    public:
        enum class Is { STILL, SCROLLING, LIFTED, RESTING };

        Press(QPointF at, bool can_lift, bool lifts_any_way)
            : at(at), last(at), _can_lift(can_lift), _any_way(lifts_any_way) {}

        QPointF at;    // where the press began
        QPointF last;  // the latest move handled; the owner updates it
        Is is_now = Is::STILL;
        bool over = false;  // released

        bool can_lift() const { return _can_lift; }
        bool lifts_any_way() const { return _any_way; }
        // Applies a move to the state table and returns the state.
        Is moved_to(QPointF where);
        // From STILL and not over: becomes RESTING and answers true.
        bool rest();

    private:
        bool _can_lift;
        bool _any_way;
    };

    // Whether the player is using touch now. Starts as whether the platform
    // reports a touch screen (asked on first use, once the app exists).
    static bool by_touch();
    static void set_by_touch(bool on);

    // Every input event of the window: a touch or a touch drag sets by_touch,
    // a move of a real mouse clears it.
    static void heard(const QEvent* event);
    // A touch, a touch drag, or a mouse event the platform made from a touch.
    static bool is_finger(const QEvent* event);
    static bool is_finger(const QGraphicsSceneMouseEvent* event);
    // |x| >= 0.67 |y|.
    static bool is_sideways(QPointF travel);

    // The action runs on the button's press unless the pointer went more than
    // 12 px from the press point while held. lets_drag_through: a finger drag
    // that starts on the button scrolls the list behind it.
    static void on_tap(Button* button, std::function<void()> action, bool lets_drag_through = false);
    // Taps, an optional drag on lift, finger scrolling and the rest signals.
    static void tap_or_drag(Button* button, std::function<void()> tap, std::function<void()> drag = {});
    // After 0.4 s (also while paused) emits "rested" if the press can still rest.
    static void rest_later(Control* control, const std::shared_ptr<Press>& press);
    // Marks the press over; a resting one emits "rest_over".
    static void rest_ends(Control* control, Press& press);
    // Finger drags on the control scroll the nearest container above it that moves.
    static void scrolls_by_finger(Control* control);
    // Finger drags scroll the text's own scroll (the control must be
    // Scrollable or a RichText); the release that ends such a scroll is consumed.
    static void scrolls_text(Control* text);
    // Scrolls the first container, from the control upward, that moves.
    static void scroll_by(Control* control, double by);

    // The control's rest signals; made when asked to and missing, else null.
    static RestSignals* rest_signals(Control* control, bool make = false);

private:
    static bool& _by_touch();
};

}  // namespace velloran
