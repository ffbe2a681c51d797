#pragma once
// How well a text reads on what lies behind it, measured on the window's
// picture: the window is drawn once with the text hidden, and the text's ink
// (its colour at its alpha and opacity, laid over each pixel as it would be
// drawn) is compared with every pixel behind the words (the part of its box
// that the text changes) by the contrast ratio
// of two relative luminances (1 for the same colour, 21 for black on white).
#include <QColor>

class QGraphicsView;

namespace velloran {
class Control;
}

namespace velloran::testing {

// The contrast ratio of two opaque colours.
double contrast_ratio(const QColor& a, const QColor& b);

// The contrast the text's ink has on the worst tenth of the pixels behind its
// words (a lamp's bright spot counts, a single stray pixel does not).
double text_contrast(QGraphicsView& view, Control* text, const QColor& ink);

}  // namespace velloran::testing
