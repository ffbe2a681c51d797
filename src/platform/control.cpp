/*
 * Builds the scene tree on top of Qt's item parenting: a change of parent, from add_child,
 * remove_child or Qt itself, arrives in itemChange, which keeps the ordered child list, the tree
 * membership and the parent's _child_changed notices in step. Entering runs parents first, ready
 * and exit run children first. The order in _kids also sets the stacking order through z values.
 * Colour is multiplied up the parent chain at paint time, while alpha goes into Qt's opacity. The
 * child list, the tree pointer and the _dying mark are the state that most of these paths share.
 */
#include "platform/control.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>

#include "platform/device_cache.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"

namespace velloran {

Control::Control(Control* parent) : QGraphicsWidget(nullptr) {
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::AllButtons);
    // A control that stops presses stops the click focus too: the scene hands
    // the focus to whatever field lies below, whoever takes the press.
    setFlag(ItemStopsClickFocusPropagation);
    if (parent) parent->add_child(this);
}

Control::~Control() {
    // From here on itemChange and updateGeometry skip their bookkeeping, and children being
    // deleted see the mark and send no _child_changed to this control.
    _dying = true;
    // Children go first, while this is still a whole Control they can leave.
    auto kids = _kids;
    // The loop runs over a copy because each child's destructor takes the child out of _kids.
    for (Control* k : kids) delete k;
    // Tweens bound to this control stop; the tree deletes them.
    for (auto& [name, t] : _named_tweens)
        if (t) t->_dead = true;
    _named_tweens.clear();
    if (_tree) {
        // Freed directly while in the tree: leave quietly (no notices, the
        // subclass is already gone).
        _tree->_left(this);
        _tree = nullptr;
    }
    Control* was = parent_control();
    // The child leaves the list before the parent is told, so a container that looks at its
    // children then no longer finds this one.
    _detach_from_parent_list();
    if (was && !was->_dying) was->_child_changed(this);
}

void Control::set_name(const std::string& name) {
    _name = name;
    setObjectName(QString::fromStdString(name));
}

void Control::set_meta(const std::string& key, const QVariant& value) { _meta[key] = value; }

QVariant Control::meta(const std::string& key, const QVariant& otherwise) const {
    auto it = _meta.find(key);
    return it == _meta.end() ? otherwise : it->second;
}

bool Control::has_meta(const std::string& key) const { return _meta.count(key) > 0; }
void Control::remove_meta(const std::string& key) { _meta.erase(key); }

void Control::add_child(Control* child) {
    if (!child || child == this) return;
    if (child->parentItem() == this) return;
    child->setParentItem(this);  // itemChange does the rest
}

void Control::remove_child(Control* child) {
    if (!child || child->parentItem() != this) return;
    child->setParentItem(nullptr);
    // Without a parent the child would stay in the scene as a top-level item, so it is taken out
    // there too. The caller owns it afterwards.
    if (child->scene()) child->scene()->removeItem(child);
}

Control* Control::parent_control() const {
    QGraphicsItem* p = parentItem();
    // A parent item can be a plain graphics item or another kind of widget; both give null, as
    // having no parent does. The isWidget test must come before the static cast.
    return p && p->isWidget() ? qobject_cast<Control*>(static_cast<QGraphicsWidget*>(p)) : nullptr;
}

// At each level the direct children are compared before any of them is searched, so a direct child
// wins over a deeper namesake that sits under an earlier sibling. Gives null when nothing matches.
Control* Control::find_child(const std::string& name, bool recursive) const {
    for (Control* k : _kids)
        if (k->_name == name) return k;
    if (recursive)
        for (Control* k : _kids)
            if (Control* f = k->find_child(name, true)) return f;
    return nullptr;
}

int Control::index_in_parent() const {
    Control* p = parent_control();
    if (!p) return -1;
    auto it = std::find(p->_kids.begin(), p->_kids.end(), this);
    return it == p->_kids.end() ? -1 : int(it - p->_kids.begin());
}

// The index is the place in the finished list: moving a to 2 in a, b, c gives b, c, a. Indices out
// of range are clamped, so with four children -1 becomes 3 and -10 becomes -6, then 0. When the
// place stays the same, no notice or signal is sent.
void Control::move_to(int index) {
    Control* p = parent_control();
    if (!p) return;
    auto& list = p->_kids;
    int n = int(list.size());
    if (index < 0) index += n;
    index = std::clamp(index, 0, n - 1);
    int at = index_in_parent();
    if (at < 0 || at == index) return;
    list.erase(list.begin() + at);
    list.insert(list.begin() + index, this);
    p->_restack();
    p->_child_changed(this);
    emit p->child_order_changed();
}

void Control::_restack() {
    for (size_t i = 0; i < _kids.size(); ++i) _kids[i]->setZValue(qreal(i));
}

// The mark is not cleared again, so repeated calls do nothing. In a tree the tree takes over the
// deletion; outside one, Qt's event loop does it.
void Control::queue_free() {
    if (_queued) return;
    _queued = true;
    if (_tree)
        _tree->_queue_free(this);
    else
        deleteLater();
}

void Control::set_full_rect(bool on) {
    _full_rect = on;
    _fit_to_parent();
}

void Control::_fit_to_parent() {
    // Dropping the old connection first keeps at most one, on the current parent, however often
    // this runs. Switching the flag off leaves the place and size as they are.
    QObject::disconnect(_parent_resize);
    if (!_full_rect) return;
    if (Control* p = parent_control()) {
        _parent_resize = connect(p, &Control::resized, this, [this] { _fit_to_parent_now(); });
        setPos(0, 0);
        resize(p->size());
    }
}

void Control::_fit_to_parent_now() {
    if (Control* p = parent_control()) {
        setPos(0, 0);
        resize(p->size());
    }
}

// Grows the control at once where it is too small but does not shrink it: 100 by 20 with a least
// size of 60 by 30 becomes 100 by 30.
void Control::set_least_size(const QSizeF& s) {
    setMinimumSize(s);
    if (size().width() < s.width() || size().height() < s.height())
        resize(size().expandedTo(s));
}

void Control::set_pivot(const QPointF& p) {
    _pivot = p;
    _update_transform();
}

void Control::set_scale2(const QPointF& s) {
    _scale = s;
    _update_transform();
}

void Control::set_effect_scale(qreal s) {
    _effect_scale = s;
    _update_transform();
}

void Control::set_rotation_degrees(qreal degrees) {
    _rotation = degrees;
    _update_transform();
}

// QTransform applies the last call first: a point is moved so the pivot is the origin, scaled,
// rotated, then moved back. With pivot (50, 50) and scale 2, (50, 50) stays put and (0, 0) lands
// on (-50, -50). Another order would make the pivot drift.
void Control::_update_transform() {
    QTransform t;
    t.translate(_pivot.x(), _pivot.y());
    t.rotate(_rotation);
    t.scale(_scale.x() * _effect_scale, _scale.y() * _effect_scale);
    t.translate(-_pivot.x(), -_pivot.y());
    setTransform(t);
}

void Control::set_opacity(qreal o) {
    _opacity = o;
    _update_opacity();
}

void Control::_update_opacity() { QGraphicsWidget::setOpacity(_opacity * _modulate.alphaF()); }

void Control::set_modulate(const QColor& c) {
    if (c == _modulate) return;
    // rgb() leaves alpha out, so a pure fade changes the opacity without repainting the subtree.
    bool rgb_changed = c.rgb() != _modulate.rgb();
    _modulate = c;
    _update_opacity();
    if (rgb_changed) _modulate_changed();
}

void Control::_modulate_changed() {
    update();
    // Children mix this colour into their own painting, which Qt knows nothing of, so each must be
    // told to repaint.
    for (Control* k : _kids) k->_modulate_changed();
}

// Half red on the parent and half red here give a quarter. Alpha is left out because it already
// reaches the screen through the opacity and would otherwise count twice.
QColor Control::effective_modulate() const {
    double r = 1, g = 1, b = 1;
    for (const Control* c = this; c; c = c->parent_control()) {
        r *= c->_modulate.redF();
        g *= c->_modulate.greenF();
        b *= c->_modulate.blueF();
    }
    return QColor::fromRgbF(float(r), float(g), float(b));
}

QColor Control::tinted(const QColor& c) const {
    QColor m = effective_modulate();
    return QColor::fromRgbF(c.redF() * m.redF(), c.greenF() * m.greenF(), c.blueF() * m.blueF(),
                            c.alphaF());
}

static QPixmap tint_pixmap(const QPixmap& pm, const QColor& m) {
    // The key joins the picture's cache key with the tint, so each pair has its own entry and a
    // changed pixmap gets a new one.
    QString key = QStringLiteral("vl-tint:%1:%2").arg(pm.cacheKey()).arg(m.rgb(), 0, 16);
    QPixmap out;
    if (QPixmapCache::find(key, &out)) return out;
    QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int mr = m.red(), mg = m.green(), mb = m.blue();
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            QRgb p = line[x];
            // Integer division rounds down: 200 with a tint of 128 gives 25600 / 255 = 100.
            // Factors are at most 255, so no channel rises above its alpha, as the premultiplied
            // format requires.
            line[x] = qRgba(qRed(p) * mr / 255, qGreen(p) * mg / 255, qBlue(p) * mb / 255, qAlpha(p));
        }
    }
    out = QPixmap::fromImage(img);
    QPixmapCache::insert(key, out);
    return out;
}

void Control::draw_pixmap(QPainter* painter, const QRectF& rect, const QPixmap& pixmap) const {
    if (pixmap.isNull()) return;
    QColor m = effective_modulate();
    auto draw = [&](QPainter* p) {
        p->save();
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (m.rgb() == qRgb(255, 255, 255))
            p->drawPixmap(rect, pixmap, pixmap.rect());
        else
            p->drawPixmap(rect, tint_pixmap(pixmap, m), pixmap.rect());
        p->restore();
    };
    // Laid one to one it is a plain copy already; stretched or turned, each
    // pixel is looked up anew every frame unless it is kept.
    if (painter->deviceTransform().type() <= QTransform::TxTranslate && rect.size() == QSizeF(pixmap.size())) {
        _pixmap_cache.reset();
        draw(painter);
        return;
    }
    if (!_pixmap_cache) _pixmap_cache = std::make_unique<DeviceCache>();
    // Picture and tint are what the drawing depends on besides the rectangle and the painter; a
    // change of either changes these bytes. Anything new that draw reads belongs here too.
    QByteArray inputs;
    const qint64 picture = pixmap.cacheKey();
    const QRgb tint = m.rgb();
    inputs.append(reinterpret_cast<const char*>(&picture), sizeof picture);
    inputs.append(reinterpret_cast<const char*>(&tint), sizeof tint);
    _pixmap_cache->paint(painter, rect, inputs, draw);
}

void Control::set_pointer_filter(PointerFilter f) {
    _filter = f;
    bool sees = f != PointerFilter::IGNORE;
    setAcceptedMouseButtons(sees ? Qt::AllButtons : Qt::NoButton);
    setFlag(ItemStopsClickFocusPropagation, f == PointerFilter::STOP);
    setAcceptHoverEvents(sees);
    // Touch is switched off here but not on again when the filter goes back to STOP or PASS.
    if (!sees) setAcceptTouchEvents(false);
}

// While paused, the nearest control up the chain with a mode other than INHERIT decides: an
// INHERIT button in an ALWAYS panel runs, but not with a PAUSABLE box between them. A chain of
// INHERIT alone does not run.
bool Control::can_process() const {
    if (!_tree) return false;
    if (!_tree->is_paused()) return true;
    for (const Control* c = this; c; c = c->parent_control()) {
        if (c->_mode == ProcessMode::ALWAYS) return true;
        if (c->_mode == ProcessMode::PAUSABLE) return false;
    }
    return false;
}

void Control::set_process(bool on) { _processing = on; }

void Control::add_to_group(const std::string& group) {
    if (is_in_group(group)) return;
    _groups.push_back(group);
    // Outside a tree the name is kept on the control alone.
    if (_tree) _tree->_groups[group].push_back(this);
}

void Control::remove_from_group(const std::string& group) {
    auto it = std::find(_groups.begin(), _groups.end(), group);
    if (it == _groups.end()) return;
    _groups.erase(it);
    if (_tree) {
        auto& members = _tree->_groups[group];
        members.erase(std::remove(members.begin(), members.end(), this), members.end());
    }
}

bool Control::is_in_group(const std::string& group) const {
    return std::find(_groups.begin(), _groups.end(), group) != _groups.end();
}

int Control::key_rank() const {
    if (_key_rank) return *_key_rank;
    // A depth of 2 gives rank 20; a negative depth counts as 0.
    return _tree ? std::max(_tree->depth_of(this), 0) * 10 : 0;
}

QSizeF Control::viewport_size() const { return _tree ? _tree->visible_area() : QSizeF(); }

Tween* Control::tween(const std::string& name) {
    if (!name.empty()) kill_tween(name);
    auto* t = new Tween(this);
    if (!name.empty()) _named_tweens[name] = t;
    return t;
}

Tween* Control::running_tween(const std::string& name) const {
    auto it = _named_tweens.find(name);
    if (it == _named_tweens.end()) return nullptr;
    Tween* t = it->second;
    // The map holds guarded pointers, so an entry whose tween was deleted reads as null.
    return t && t->is_running() ? t : nullptr;
}

void Control::kill_tween(const std::string& name) {
    auto it = _named_tweens.find(name);
    if (it == _named_tweens.end()) return;
    if (Tween* t = it->second) t->kill();
    _named_tweens.erase(it);
}

void Control::after_frames(int frames, std::function<void()> fn) {
    if (_tree) _tree->after_frames(frames, this, std::move(fn));
}

void Control::resizeEvent(QGraphicsSceneResizeEvent* event) {
    QGraphicsWidget::resizeEvent(event);
    emit resized();
}

void Control::updateGeometry() {
    QGraphicsWidget::updateGeometry();
    // The subclass part of a dying control is gone, and its destructor tells the parent itself.
    if (_dying) return;
    if (Control* p = parent_control()) p->_child_changed(this);
}

QVariant Control::itemChange(GraphicsItemChange change, const QVariant& value) {
    // Qt sends this before the switch, so parentItem() is still the old parent. The subtree has to
    // exit and leave the old list now, as afterwards that parent can't be reached from here.
    if (change == ItemParentChange && !_dying) {
        if (_tree) _propagate_exit();
        Control* was = parent_control();
        _detach_from_parent_list();
        if (was && !was->_dying) was->_child_changed(this);
    } else if (change == ItemVisibleHasChanged && !_dying) {
        if (Control* p = parent_control()) p->_child_changed(this);
    } else if (change == ItemParentHasChanged && !_dying) {
        if (Control* p = parent_control()) {
            p->_kids.push_back(this);
            p->_restack();
            _fit_to_parent();
            p->_child_changed(this);
            if (p->_tree) {
                // Ready comes after the whole subtree has entered, so _ready can count on its
                // descendants being in the tree.
                _propagate_enter(p->_tree);
                _propagate_ready();
            }
        } else {
            QObject::disconnect(_parent_resize);
        }
    }
    return QGraphicsWidget::itemChange(change, value);
}

void Control::_detach_from_parent_list() {
    if (Control* p = parent_control()) {
        auto& list = p->_kids;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void Control::_propagate_enter(SceneTree* tree) {
    // A child added during _enter_tree enters through its own itemChange, since _tree is already
    // set, and is then met again in the loop below; this test keeps it from entering twice.
    if (_tree == tree) return;
    _tree = tree;
    tree->_joined(this);
    _enter_tree();
    emit entered_tree();
    emit tree->control_entered(this);
    auto kids = _kids;
    for (Control* k : kids)
        if (k->parentItem() == this) k->_propagate_enter(tree);
}

void Control::_propagate_ready() {
    if (!_tree) return;
    auto kids = _kids;
    for (Control* k : kids)
        if (k->parentItem() == this) k->_propagate_ready();
    // Ready happens once in a control's life, even if it leaves and enters again. The tree is
    // tested anew because a child's _ready may have taken this control out.
    if (!_was_ready && _tree) {
        _was_ready = true;
        _ready();
        emit ready();
    }
}

void Control::_propagate_exit() {
    if (!_tree) return;
    auto kids = _kids;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if ((*it)->parentItem() == this) (*it)->_propagate_exit();
    // _tree is still set here, so the override and the signal's receivers can use the tree.
    _exit_tree();
    emit exiting_tree();
    if (_tree) _tree->_left(this);
    _tree = nullptr;
}

void Control::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // An unaccepted press is offered by Qt to the item below, which is how PASS lets it through.
    event->setAccepted(_filter == PointerFilter::STOP);
}

void Control::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void Control::mouseMoveEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }

bool Control::stops_wheel() const {
    if (_filter != PointerFilter::STOP) return false;
    if (meta(COVERS).toBool()) return true;
    QSizeF seen = viewport_size();
    if (seen.isEmpty()) return false;
    // Only the part a clipping box shows counts: a long list's content is
    // bigger than the screen without covering it.
    QRectF shown = mapRectToScene(rect());
    for (const QGraphicsItem* up = parentItem(); up; up = up->parentItem())
        if (up->flags() & QGraphicsItem::ItemClipsChildrenToShape)
            shown &= up->mapRectToScene(up->boundingRect());
    // In an 800 by 600 view, a list 3000 high inside a clipping box 400 high shows at most 400, so
    // it does not stop the wheel.
    return shown.contains(QRectF(QPointF(0, 0), seen));
}

void Control::wheelEvent(QGraphicsSceneWheelEvent* event) { event->setAccepted(stops_wheel()); }

void Control::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    QGraphicsWidget::hoverEnterEvent(event);
    emit mouse_entered();
}

void Control::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    QGraphicsWidget::hoverLeaveEvent(event);
    emit mouse_exited();
}

}  // namespace velloran
