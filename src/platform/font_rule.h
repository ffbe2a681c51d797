#pragma once
// How the program draws a font, set once by the program: the text controls
// (labels, rich text, fields, edits) and text_extent pass every font they are
// given through it, so what is measured is what is drawn. A pixel font, for
// one, is drawn only at whole multiples of its grid. None set: fonts as given.
// Main thread only.
#include <QFont>

namespace velloran {

using FontRule = QFont (*)(const QFont&);

void set_font_rule(FontRule rule);
QFont ruled_font(const QFont& font);

}  // namespace velloran
