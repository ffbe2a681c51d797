#pragma once
// Containers: controls that place their children. A box lines its shown
// children up in a row or a column, each at least its least size, with a
// gap between them; a grid fills rows of a fixed number of columns; a margin
// box keeps its children inside margins. A container's own least size is
// what its children need, so nested containers grow and shrink together.
//
// Sorting is deferred: a change of a child (added, removed, shown, hidden, a
// new least size) or of the container's size queues the container, and every
// queued container of a tree is sorted at the end of the frame, until nothing
// moves any more. sort_pending() does the same at once, for code that needs
// the places in this frame.

#include <QMarginsF>

#include <vector>

#include "platform/control.h"

namespace velloran {

// How a child takes its room along one axis. FILL takes the whole cell;
// BEGIN, CENTER and END keep the child at its least size there.
enum class Place { FILL, BEGIN, CENTER, END };

class Container : public Control {
    Q_OBJECT
public:
    explicit Container(Control* parent = nullptr);
    ~Container() override;

    void queue_sort();
    bool is_sort_queued() const { return _queued_sort; }
    // Sorts every queued container now, until nothing changes.
    static void sort_pending();

    // Per-child flags, kept on the child.
    static void set_expand(Control* child, bool horizontal, bool vertical);
    static bool expands(const Control* child, bool horizontal);
    static void set_place(Control* child, Place horizontal, Place vertical);
    static Place place_of(const Control* child, bool horizontal);

    // The least size the children need; the container's own least size is
    // that, grown to what set_least_size asks.
    virtual QSizeF content_minimum() const = 0;
    void set_least_size(const QSizeF& s) override;
    QSizeF own_least() const { return _own_least; }

signals:
    void sorted();

protected:
    // Places the children in the container's rectangle.
    virtual void _sort() = 0;
    void _child_changed(Control* child) override;
    void _enter_tree() override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

    // The shown children that take part in sorting.
    std::vector<Control*> _sorted_children() const;
    static QSizeF _least(const Control* child);
    // Puts a child into a cell, by its flags.
    static void _fit_into(Control* child, const QRectF& cell);

private:
    void _update_minimum();
    static void _hook(SceneTree* tree);
    QSizeF _own_least;
    bool _queued_sort = false;
    bool _sorting = false;
    // A child changed while being placed (a wrapped text took the width it
    // was given): the container sorts again.
    bool _changed_while_sorting = false;
};

// A row (horizontal) or a column of children.
class BoxContainer : public Container {
    Q_OBJECT
public:
    // Where the children stand along the axis when none expands.
    enum class Align { BEGIN, CENTER, END };

    explicit BoxContainer(bool vertical, Control* parent = nullptr);
    bool is_vertical() const { return _vertical; }
    void set_vertical(bool on);
    double separation() const { return _separation; }
    void set_separation(double gap);
    Align alignment() const { return _align; }
    void set_alignment(Align a);

    QSizeF content_minimum() const override;

protected:
    void _sort() override;

private:
    bool _vertical;
    double _separation = 4;
    Align _align = Align::BEGIN;
};

// Children in rows of `columns`, each column as wide as its widest child and
// each row as tall as its tallest.
class GridContainer : public Container {
    Q_OBJECT
public:
    explicit GridContainer(int columns = 1, Control* parent = nullptr);
    int columns() const { return _columns; }
    void set_columns(int n);
    void set_separation(double across, double down);
    QSizeF content_minimum() const override;

protected:
    void _sort() override;

private:
    int _columns;
    double _across = 4;
    double _down = 4;
};

// A row of children that breaks into more lines when it would be wider than
// its line width (0: never), filling the lines about evenly, each line
// centred. The children keep their order: along a line, then line by line.
class FlowContainer : public Container {
    Q_OBJECT
public:
    explicit FlowContainer(Control* parent = nullptr);
    void set_separation(double across, double down);
    double across() const { return _across; }
    double line_width() const { return _line_width; }
    void set_line_width(double w);
    // How many children each line holds, at the line width.
    std::vector<int> lines() const;
    QSizeF content_minimum() const override;
    // The least size children of these least sizes would take at a line
    // width, shown or not: how a row would lie before it is made so.
    QSizeF least_for(const std::vector<QSizeF>& sizes, double line_width) const;

protected:
    void _sort() override;

private:
    std::vector<int> _lines_at(const std::vector<double>& widths, double room) const;
    std::vector<int> _even_lines(const std::vector<double>& widths, double line_width) const;
    double _across = 4;
    double _down = 4;
    double _line_width = 0;
};

// Every child covers the container less its margins.
class MarginContainer : public Container {
    Q_OBJECT
public:
    explicit MarginContainer(Control* parent = nullptr);
    QMarginsF margins() const { return _margins; }
    void set_margins(const QMarginsF& m);
    QSizeF content_minimum() const override;

protected:
    void _sort() override;

private:
    QMarginsF _margins;
};

}  // namespace velloran
