#pragma once
// The bare table: the café place at the table when no game is played, where
// the player meets the desk. Over the table painting it adds the felt and rim
// of a plain table (looks without a playmat), the cabinet of waiting items,
// and the pointer handling that clicks the desk's things or, past 12 px,
// drags them with the desk layer doing the moving and landing.
//
// Main makes one at start-up, hidden, hands it the look (set_skin) and shows
// it when the player walks to the table; showing it refills the cabinet.
#include <QPointer>

#include <memory>

#include "platform/controls.h"
#include "screens/desk/cabinet_view.h"
#include "screens/desk/desk_panel.h"
#include "screens/shell/cafe_place.h"

namespace velloran {

class BareTable : public CafePlace {
    Q_OBJECT
public:
    BareTable();

    // The cabinet waits a moment on arrival and fades in.
    std::vector<Control*> centerpieces() override;

    CabinetView* cabinet() const { return _cabinet; }
    DeskPanel* desk() const { return _desk; }
    PictureBox* pressed_thing() const { return _pressed; }
    bool dragging() const { return _dragging; }
    ColorBox* felt() const { return _felt; }
    ColorBox* rim() const { return _rim; }

protected:
    void _build() override;
    void _dress() override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    void _dress_felt();
    void _lay_felt();
    void _dress_cabinet();
    DeskPanel* _desk_layer();
    void _start_drag(QPointF at);
    void _take(std::shared_ptr<CafeProp> prop, QPointF at, QPointF from);
    void _end_press();

    QPointer<PictureBox> _pressed;
    QPointF _press_at;
    bool _dragging = false;
    QPointer<DeskPanel> _desk;
    ColorBox* _felt = nullptr;
    ColorBox* _rim = nullptr;
    CabinetView* _cabinet = nullptr;
};

}  // namespace velloran
