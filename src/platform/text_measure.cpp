#include "platform/text_measure.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>

namespace velloran {

namespace {

// Enough for every word of a few hundred cards; emptied when it fills.
constexpr qsizetype MOST_REMEMBERED = 20000;

// By font, then by text: a font hashes by what it asks for, without
// building its long key.
QHash<QFont, QHash<QString, double>>& remembered() {
    static QHash<QFont, QHash<QString, double>> widths;
    return widths;
}

qsizetype count = 0;

}  // namespace

double text_width(const QFont& font, const QString& text) {
    if (text.isEmpty()) return 0;
    auto& all = remembered();
    auto& widths = all[font];
    auto it = widths.constFind(text);
    if (it != widths.constEnd()) return *it;
    double w = QFontMetricsF(font).horizontalAdvance(text);
    if (count >= MOST_REMEMBERED) {
        all.clear();
        count = 0;
        all[font].insert(text, w);
    } else {
        widths.insert(text, w);
    }
    ++count;
    return w;
}

double widest_line(const QFont& font, const QString& text) {
    double w = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, text_width(font, line));
    return w;
}

}  // namespace velloran
