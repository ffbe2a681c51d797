#pragma once
// A button whose clickable area can be any rectangle (its room), so a small
// button can still be hit by a finger.

#include <QRectF>

#include "platform/controls.h"

namespace velloran {

class RoomyButton : public Button {
    Q_OBJECT
public:
    explicit RoomyButton(const std::string& text = "", Control* parent = nullptr);

    // In the button's own coordinates; may reach past its edges. Empty: the
    // button's own rectangle counts.
    QRectF room() const { return _room; }
    void set_room(const QRectF& room);

    bool hits(const QPointF& at) const override;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;

private:
    QRectF _room;
};

}  // namespace velloran
