#pragma once
// The control base of the scene tree: every visible thing of every screen is a
// Control (a QGraphicsWidget) placed in a SceneTree.
//
// Children are kept in order (drawing order, first drawn first) and found by
// name. A control is "in the tree" while its chain of parents reaches the tree's
// canvas or one of its layers; entering and leaving are announced to it and its
// whole subtree. Free controls with queue_free(): they go at the end of the
// frame, so code running in this frame may still touch them.

#include <QColor>
#include <QGraphicsWidget>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QKeyEvent;

namespace velloran {

class DeviceCache;
class SceneTree;
class Tween;

// Whether a control runs while the tree is paused. INHERIT asks the parent;
// the canvas is PAUSABLE.
enum class ProcessMode { INHERIT, PAUSABLE, ALWAYS };

// What a control does with the pointer: STOP takes it (nothing below sees it),
// PASS sees it and lets it go on to what lies below, IGNORE never sees it
// (its children still do).
enum class PointerFilter { STOP, PASS, IGNORE };

class Control : public QGraphicsWidget {
    Q_OBJECT
    // Animatable properties (tweens find them by name).
    Q_PROPERTY(QPointF position READ position WRITE set_position)
    Q_PROPERTY(QSizeF size READ size WRITE set_size)
    Q_PROPERTY(QPointF scale2 READ scale2 WRITE set_scale2)
    Q_PROPERTY(qreal effect_scale READ effect_scale WRITE set_effect_scale)
    Q_PROPERTY(qreal rotation_degrees READ rotation_degrees WRITE set_rotation_degrees)
    Q_PROPERTY(qreal opacity READ own_opacity WRITE set_opacity)
    Q_PROPERTY(QColor modulate READ modulate WRITE set_modulate)

public:
    explicit Control(Control* parent = nullptr);
    ~Control() override;

    // Name and metadata
    const std::string& name() const { return _name; }
    void set_name(const std::string& name);
    void set_meta(const std::string& key, const QVariant& value);
    QVariant meta(const std::string& key, const QVariant& otherwise = {}) const;
    bool has_meta(const std::string& key) const;
    void remove_meta(const std::string& key);

    // Children, in drawing order
    void add_child(Control* child);
    // Takes the child out (it leaves the tree) without freeing it.
    void remove_child(Control* child);
    const std::vector<Control*>& children() const { return _kids; }
    Control* parent_control() const;
    // The direct child of that name, or with recursive any descendant (depth first).
    Control* find_child(const std::string& name, bool recursive = false) const;
    // Moves this control to index in its parent's list (negative counts from the end).
    void move_to(int index);
    void raise_to_top() { move_to(-1); }
    void lower_to_bottom() { move_to(0); }
    int index_in_parent() const;

    void queue_free();
    bool is_queued_for_deletion() const { return _queued; }

    // Placement: position of the top-left corner in the parent; size.
    QPointF position() const { return pos(); }
    void set_position(const QPointF& p) { setPos(p); }
    QSizeF size() const { return QGraphicsWidget::size(); }
    void set_size(const QSizeF& s) { resize(s); }
    QRectF rect_in_parent() const { return QRectF(pos(), size()); }
    // Keeps the control covering its parent's whole rectangle.
    void set_full_rect(bool on);
    // Least size: the control never gets smaller than this.
    virtual void set_least_size(const QSizeF& s);
    QSizeF least_size() const { return minimumSize(); }

    // Transform about the pivot (in the control's own coordinates).
    QPointF pivot() const { return _pivot; }
    void set_pivot(const QPointF& p);
    QPointF scale2() const { return _scale; }
    void set_scale2(const QPointF& s);
    void set_uniform_scale(qreal s) { set_scale2({s, s}); }
    // A passing effect's factor (a hover bounce) on top of the own scale, so
    // the effect never overrides a scale the control's layout gave it.
    qreal effect_scale() const { return _effect_scale; }
    void set_effect_scale(qreal s);
    qreal rotation_degrees() const { return _rotation; }
    void set_rotation_degrees(qreal degrees);

    // Opacity and colour multiply; both reach the children. The modulate's alpha
    // multiplies the opacity.
    qreal own_opacity() const { return _opacity; }
    void set_opacity(qreal o);
    QColor modulate() const { return _modulate; }
    void set_modulate(const QColor& c);
    // The product of the modulates of this control and its parents (RGB only).
    QColor effective_modulate() const;
    // Draws a pixmap into rect, without smoothing, tinted by effective_modulate().
    // A stretched or turned picture that stays the same is laid from pixels
    // kept in device size (see DeviceCache).
    void draw_pixmap(QPainter* painter, const QRectF& rect, const QPixmap& pixmap) const;
    // A colour as this control shows it (multiplied by effective_modulate()).
    QColor tinted(const QColor& c) const;

    PointerFilter pointer_filter() const { return _filter; }
    void set_pointer_filter(PointerFilter f);
    // A control meant to cover what lies below it (a dimming layer, a menu, a
    // page over a screen) carries the mark COVERS. The wheel goes on past
    // every control that takes the pointer to the scroll area under it, and
    // stops only at one that covers: marked, or stopping the pointer over the
    // whole visible area.
    static constexpr const char* COVERS = "covers";
    void set_covers(bool on) { set_meta(COVERS, on); }
    bool stops_wheel() const;

    ProcessMode process_mode() const { return _mode; }
    void set_process_mode(ProcessMode m) { _mode = m; }
    // Whether this control runs now (not paused, or ALWAYS up its chain).
    bool can_process() const;
    // Per-frame processing: _process(dt) is called every frame while on.
    void set_process(bool on);
    bool is_processing() const { return _processing; }

    // Unhandled keys: while on, keys no focused control took come here through
    // unhandled_key(), the taker of the highest key rank first and, among equal
    // ranks, the topmost. A taker's rank is ten times the depth of the layer it
    // lies in (0 on the canvas) unless one is set.
    void set_takes_unhandled_keys(bool on) { _takes_keys = on; }
    bool takes_unhandled_keys() const { return _takes_keys; }
    void set_key_rank(int rank) { _key_rank = rank; }
    void clear_key_rank() { _key_rank.reset(); }
    int key_rank() const;

    // Groups: the tree lists the members that are in the tree.
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(const std::string& group) const;
    const std::vector<std::string>& groups() const { return _groups; }

    // Tree
    bool is_inside_tree() const { return _tree != nullptr; }
    SceneTree* tree() const { return _tree; }
    bool is_visible_in_tree() const { return _tree && isVisible(); }
    // The tree's visible area, in layout pixels (empty outside the tree).
    QSizeF viewport_size() const;

    // A fresh tween bound to this control. With a name, the running tween of
    // that name on this control is killed first (one running tween per effect).
    Tween* tween(const std::string& name = "");
    Tween* running_tween(const std::string& name) const;
    void kill_tween(const std::string& name);

    // Shortcuts into the tree (do nothing outside it).
    void after_frames(int frames, std::function<void()> fn);

signals:
    void entered_tree();
    void exiting_tree();
    void ready();
    void resized();
    void child_order_changed();
    void mouse_entered();
    void mouse_exited();

protected:
    // Overridables, in the order they happen.
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _exit_tree() {}
    virtual void _process(double dt) {}
    // Return true when the key was handled (it goes no further).
    virtual bool unhandled_key(QKeyEvent* event) { return false; }
    // A child came, went, was shown or hidden, or changed its least size
    // (containers sort their children again).
    virtual void _child_changed(Control* child) {}

    void updateGeometry() override;

    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    friend class SceneTree;
    friend class Tween;
    void _propagate_enter(SceneTree* tree);
    void _propagate_ready();
    void _propagate_exit();
    void _restack();
    void _update_transform();
    void _update_opacity();
    void _modulate_changed();
    void _fit_to_parent();
    void _fit_to_parent_now();
    void _detach_from_parent_list();

    std::string _name;
    std::map<std::string, QVariant> _meta;
    std::vector<Control*> _kids;
    std::vector<std::string> _groups;
    std::map<std::string, QPointer<Tween>> _named_tweens;
    SceneTree* _tree = nullptr;
    QPointF _pivot;
    QPointF _scale{1, 1};
    qreal _effect_scale = 1;
    qreal _rotation = 0;
    qreal _opacity = 1;
    QColor _modulate{255, 255, 255, 255};
    PointerFilter _filter = PointerFilter::STOP;
    ProcessMode _mode = ProcessMode::INHERIT;
    bool _processing = false;
    bool _takes_keys = false;
    std::optional<int> _key_rank;
    bool _full_rect = false;
    bool _queued = false;
    bool _was_ready = false;
    bool _dying = false;
    QMetaObject::Connection _parent_resize;
    mutable std::unique_ptr<DeviceCache> _pixmap_cache;
};

}  // namespace velloran
