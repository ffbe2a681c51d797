#pragma once
// The text item inside the program's fields. Qt's own draws a dotted frame
// round its text while it has the focus or is selected; in a field that frame
// lies over the first letters. The field's own edge shows where typing goes.
#include <QGraphicsTextItem>

namespace velloran {

class PlainTextItem : public QGraphicsTextItem {
public:
    using QGraphicsTextItem::QGraphicsTextItem;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

}  // namespace velloran
