/*
 * Measures how well a control's words stand out from what is painted behind them, by grabbing the
 * view with the control shown and again with it hidden. The pixels that differ bound the words,
 * and each pixel in that box gives the WCAG contrast of the ink, blended over the backdrop,
 * against the backdrop.
 */
#include "screens/text_contrast.h"

#include <QApplication>
#include <QGraphicsView>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/control.h"

namespace velloran::testing {

namespace {

double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

// The order of the colours doesn't matter: equal ones give 1, black and white 1.05 / 0.05 = 21.
double contrast_ratio(const QColor& a, const QColor& b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double text_contrast(QGraphicsView& view, Control* text, const QColor& ink) {
    double alpha = ink.alphaF() * text->effectiveOpacity();
    QImage with = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    bool shown = text->isVisible();
    text->setVisible(false);
    QApplication::processEvents();
    QImage behind = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    text->setVisible(shown);
    QApplication::processEvents();
    // Only where the words are drawn: the part of the box the text changes.
    QRect area = view.mapFromScene(text->mapRectToScene(text->rect())).boundingRect() & behind.rect();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (with.pixel(x, y) != behind.pixel(x, y)) box |= QRect(x, y, 1, 1);
    std::vector<double> ratios;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            QColor back = QColor::fromRgb(behind.pixel(x, y));
            QColor drawn = QColor::fromRgbF(float(ink.redF() * alpha + back.redF() * (1 - alpha)),
                                            float(ink.greenF() * alpha + back.greenF() * (1 - alpha)),
                                            float(ink.blueF() * alpha + back.blueF() * (1 - alpha)));
            ratios.push_back(contrast_ratio(drawn, back));
        }
    // A null box runs neither loop, so text that is hidden or changes no pixel scores 0, below any
    // real ratio.
    if (ratios.empty()) return 0;
    std::sort(ratios.begin(), ratios.end());
    // A low ratio but not the very lowest, so a few odd pixels don't decide: 200 ratios give index
    // 20, fewer than 10 the minimum.
    return ratios[ratios.size() / 10];
}

}  // namespace velloran::testing
