/*
 * Paints from a copy of the style option without the selected and focus states, which make Qt draw
 * its frame.
 */
#include "platform/plain_text_item.h"

#include <QStyleOptionGraphicsItem>

namespace velloran {

void PlainTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QGraphicsTextItem::paint(painter, &plain, widget);
}

}  // namespace velloran
