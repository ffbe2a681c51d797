#pragma once
// The base of full-screen overlays that dim what lies behind them and close on
// a click outside their content or on Escape. The overlay neither hides nor
// frees itself: its owner does, on closed.

#include <QPointF>

#include "platform/control.h"

namespace velloran {

class ColorBox;

class DimOverlay : public Control {
    Q_OBJECT
public:
    explicit DimOverlay(Control* parent = nullptr);

    // Opacity of the black cover; read when the overlay first enters the tree.
    double dim = 0.6;
    // false: closes on a left press outside the content; true: on the release.
    bool closes_on_release = false;

    // The cover, the overlay's first child.
    ColorBox* cover() const { return _cover; }

    virtual void close();

signals:
    void closed();

protected:
    // Return true to stay open for a click at that point (overlay coordinates).
    virtual bool _clicked(QPointF at) { return false; }

    void _enter_tree() override;
    bool unhandled_key(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    ColorBox* _cover;
    bool _dim_read = false;
};

}  // namespace velloran
