#pragma once
// Picture resizing with a Lanczos filter (three lobes): a shrunken
// screenshot stays sharper than with Qt's own smooth (bilinear) scaling.
#include <QImage>
#include <QSize>

namespace velloran {

// The picture at the size given, as 8-bit RGBA; a null picture for an empty
// size or picture. Colours are filtered premultiplied, so transparent pixels
// lend no colour to their neighbours.
QImage lanczos_scaled(const QImage& picture, QSize size, int lobes = 3);

}  // namespace velloran
