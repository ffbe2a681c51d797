#pragma once
// Widths of words in fonts, remembered: controls measure the same words again
// and again while looks dress them and boxes lay them out, and shaping a
// text is what costs. Main thread only.
#include <QFont>
#include <QString>

namespace velloran {

// The advance of one line of text (no line breaks are looked at).
double text_width(const QFont& font, const QString& text);
// The widest of its lines, split at line breaks.
double widest_line(const QFont& font, const QString& text);

}  // namespace velloran
