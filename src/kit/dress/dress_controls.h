#pragma once
// Controls that show what looks give them: a panel that draws a style box
// behind its children, and a picture that tiles a texture (the felt's weave).
#include <QImage>

#include "kit/dress/dress_style.h"
#include "platform/control.h"

namespace velloran {

// A panel container: draws its style box and keeps each direct child inside
// the box's content margins (every child gets the whole inner rectangle).
// Its least size is what its children need plus the margins, kept up as
// they change, so it nests in boxes and grids.
class StyledPanel : public Control {
    Q_OBJECT
public:
    explicit StyledPanel(Control* parent = nullptr);
    const StyleBox& panel() const { return _panel; }
    void set_panel(const StyleBox& box);
    // Off: children keep their own places.
    void set_fits_children(bool on);
    // The inner rectangle, in the panel's coordinates.
    QRectF content_rect() const;
    // Lays the children again (after one was added or changed its least size).
    void fit_children();
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void _child_changed(Control* child) override;

private:
    StyleBox _panel;
    bool _fits = true;
    bool _fitting = false;
    // A child's least size changed while the panel placed it (a wrapped
    // text took the width it was given): the panel fits again.
    bool _changed_while_fitting = false;
};

// A texture repeated over the whole control from its top-left corner,
// without smoothing; ignores the pointer.
class TiledPicture : public Control {
    Q_OBJECT
public:
    explicit TiledPicture(Control* parent = nullptr);
    const QImage& texture() const { return _texture; }
    void set_texture(const QImage& texture);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QImage _texture;
};

}  // namespace velloran
