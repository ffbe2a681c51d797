#pragma once
// The program's window: a view of the scene tree that scales the layout to the
// window without smoothing. Unturned, the layout keeps its proportions and the
// visible area grows along the window's relatively longer side; turned (a phone
// held upright), a drawing transform maps the layout onto the whole window.
// Pointer positions go back through the same mapping, so controls always get
// layout coordinates.

#include <QGraphicsView>
#include <QImage>
#include <QSize>
#include <QTransform>

#include <optional>

namespace velloran {

class SceneTree;

class GameWindow : public QGraphicsView {
    Q_OBJECT
public:
    explicit GameWindow(SceneTree* tree, QWidget* parent = nullptr);
    ~GameWindow() override;

    SceneTree* tree() const { return _tree; }
    // The window's size in logical pixels.
    QSize window_size() const { return size(); }
    // The layout size the content is laid out at (1280 x 720 until set).
    QSize layout_size() const { return _layout; }
    // Sets the layout size and, for the quarter turn, the transform from layout
    // to window points (none: scale to fit, keeping proportions).
    void set_fit(QSize layout, std::optional<QTransform> turn);
    std::optional<QTransform> turn() const { return _turn; }
    // The transform from layout to window points in use now.
    QTransform layout_to_window() const { return transform(); }

    void set_full_screen(bool on);
    bool is_full_screen() const;
    // The window's picture as it shows now.
    QImage capture();

signals:
    void window_resized(QSize size);
    // The window gained (true) or lost (false) the focus.
    void focus_changed(bool focused);
    // Every input event that reaches the window, before the controls get it.
    void input_seen(QEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _refit();
    // Moves the pointer to where it stands, so the hover follows what lies
    // under it now.
    void _send_still_pointer();


    SceneTree* _tree;
    QSize _layout{1280, 720};
    std::optional<QTransform> _turn;
    // The pointer's last point in the window, while it is over it.
    std::optional<QPointF> _pointer;
    // Frames left before the pointer is sent again after a refit: the
    // screens lay out anew a frame or two after their size changed.
    int _refit_frames = 0;
};

}  // namespace velloran
