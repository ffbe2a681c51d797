#include "platform/game_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "platform/scene_tree.h"

namespace velloran {

GameWindow::GameWindow(SceneTree* tree, QWidget* parent) : QGraphicsView(tree->scene(), parent), _tree(tree) {
    tree->_window = this;
    setWindowTitle(QStringLiteral("Velloran"));
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // Only what changed is drawn again: a frame at the table repaints the few
    // cards that move, not the whole room.
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setBackgroundBrush(Qt::black);
    // Pixel art stays sharp: no smoothing when pixmaps are scaled.
    setRenderHint(QPainter::SmoothPixmapTransform, false);
    setRenderHint(QPainter::Antialiasing, true);
    setRenderHint(QPainter::TextAntialiasing, true);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    viewport()->installEventFilter(this);
    resize(_layout);
    _refit();
    // A refit moved the controls under a pointer that stood still.
    connect(tree, &SceneTree::frame_ending, this, [this] {
        if (_refit_frames > 0 && --_refit_frames == 0) _send_still_pointer();
    });
}

GameWindow::~GameWindow() {
    if (_tree && _tree->_window == this) _tree->_window = nullptr;
}

void GameWindow::set_fit(QSize layout, std::optional<QTransform> turn) {
    if (layout.isEmpty()) return;
    _layout = layout;
    _turn = turn;
    _refit();
}

void GameWindow::_refit() {
    QSizeF window = size();
    QSizeF visible = _layout;
    QTransform t;
    if (_turn) {
        t = *_turn;
    } else if (window.width() > 0 && window.height() > 0) {
        double s = std::min(window.width() / _layout.width(), window.height() / _layout.height());
        t.scale(s, s);
        visible = QSizeF(window.width() / s, window.height() / s);
    }
    bool moved = sceneRect().size() != visible || transform() != t;
    setSceneRect(QRectF(QPointF(0, 0), visible));
    if (transform() != t) setTransform(t);
    _tree->set_visible_area(visible);
    if (moved) _refit_frames = 2;
    // The view scrolls nowhere: the scene rect maps exactly onto the window.
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void GameWindow::set_full_screen(bool on) {
    if (on)
        showFullScreen();
    else if (isFullScreen())
        showNormal();
}

bool GameWindow::is_full_screen() const { return isFullScreen(); }

QImage GameWindow::capture() { return viewport()->grab().toImage(); }

void GameWindow::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    _refit();
    emit window_resized(event->size());
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
    emit input_seen(event);
    // The key filters, then focused controls, then the stage for unhandled keys; the view
    // itself never scrolls on keys.
    if (_tree->filter_key(event)) return;
    event->ignore();
    QCoreApplication::sendEvent(scene(), event);
    if (!event->isAccepted()) _tree->unhandled_key(event);
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
    event->ignore();
    QCoreApplication::sendEvent(scene(), event);
}

void GameWindow::wheelEvent(QWheelEvent* event) {
    QGraphicsView::wheelEvent(event);
    // A list the wheel scrolled slid under a pointer that stood still: the
    // pointer is moved to where it stands, so the hover leaves what slid away
    // and lights what lies under it now (with no button held; a drag follows
    // its own moves).
    if (event->buttons() != Qt::NoButton) return;
    _pointer = event->position();
    _send_still_pointer();
}

void GameWindow::_send_still_pointer() {
    if (!_pointer || QGuiApplication::mouseButtons() != Qt::NoButton) return;
    QMouseEvent still(QEvent::MouseMove, *_pointer, viewport()->mapToGlobal(*_pointer), Qt::NoButton, Qt::NoButton,
                      QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(viewport(), &still);
}

void GameWindow::changeEvent(QEvent* event) {
    QGraphicsView::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) emit focus_changed(isActiveWindow());
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                _pointer = static_cast<QMouseEvent*>(event)->position();
                emit input_seen(event);
                break;
            case QEvent::Leave:
                _pointer.reset();
                break;
            case QEvent::Wheel:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
                emit input_seen(event);
                break;
            default:
                break;
        }
    }
    return QGraphicsView::eventFilter(watched, event);
}

}  // namespace velloran
