#pragma once
// Drawing a control and everything in it through a colour multiply: each
// channel of every pixel times the tint's (white leaves it as it is),
// transparency kept. For controls whose parts draw their own boxes and
// pictures, where the control's modulate can't reach.

#include <QColor>

namespace velloran {

class Control;

class Tint {
public:
    // White takes the effect away.
    static void set(Control* control, const QColor& multiply);
    // The same grey in every channel: a brightness of 0 to 1.
    static void set_brightness(Control* control, double brightness);
    // The multiply a control is drawn through (white without one).
    static QColor of(const Control* control);
};

}  // namespace velloran
