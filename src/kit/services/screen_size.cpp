/*
 * Chooses the size the screens are laid out at from the setting and the window, and adds a quarter
 * turn for a phone held upright. The node calls apply_to on entering the tree and on every window
 * resize; apply_to goes from device pixels to logical size, then to base size and turn, and sets
 * the window's fit only when the result differs. follow and keep_inside let single controls refit
 * when the visible area changes.
 */
#include "kit/services/screen_size.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

#include "base/play_only.h"
#include "base/settings.h"
#include "kit/notes/playtest_log.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "platform/system.h"

namespace velloran {

ScreenSize::ScreenSize() {
    set_name("ScreenSize");
    set_pointer_filter(PointerFilter::IGNORE);
    // Works behind a menu too: a window turned while paused is fitted at once.
    set_process_mode(ProcessMode::ALWAYS);
}

void ScreenSize::_enter_tree() {
    SceneTree* t = tree();
    if (GameWindow* w = t->window())
        _resize = connect(w, &GameWindow::window_resized, this, [t] { apply_to(t); });
    apply_to(t);
}

// Entering the tree connects again, so the old connection must go or a resize would be handled
// twice.
void ScreenSize::_exit_tree() { disconnect(_resize); }

std::string ScreenSize::chosen() {
    std::string c = VelloranSettings::get_setting(VelloranSettings::SCREEN_SIZE, "auto").as_text("auto");
    for (const char* choice : CHOICES)
        if (c == choice) return c;
    return "auto";
}

bool ScreenSize::could_be_a_phone() {
    return even_off_the_phone || ((PlayOnly::in_a_browser() || PlayOnly::in_the_app()) && has_touch_screen());
}

QSizeF ScreenSize::css_size(QSizeF window) {
    if (PlayOnly::in_the_app()) {
        double dpi = screen_dpi();
        // A logical pixel is one device pixel at 160 dpi: 1080 x 2400 at 480 dpi is divided by 3
        // and gives 360 x 800.
        return dpi > 0 ? window / (dpi / 160.0) : window;
    }
    double scale = screen_scale();
    return scale > 0 ? window / scale : window;
}

bool ScreenSize::is_phone(QSizeF css, bool on_a_phone_or_tablet) {
    // The shorter side decides, so 360 x 800 and 800 x 360 are both a phone.
    return on_a_phone_or_tablet && std::min(css.width(), css.height()) < PHONE_SHORT_SIDE;
}

QSize ScreenSize::base_for(const std::string& choice, QSizeF css, bool on_a_phone_or_tablet) {
    if (choice == "normal") return NORMAL;
    if (choice == "bigger") return BIGGER;
    return is_phone(css, on_a_phone_or_tablet) ? BIGGER : NORMAL;
}

bool ScreenSize::is_upright(QSizeF css, bool on_a_phone_or_tablet) {
    return is_phone(css, on_a_phone_or_tablet) && css.height() > UPRIGHT_RATIO * css.width();
}

QSize ScreenSize::turned_size(QSizeF window, QSize base) {
    double across_w = window.height(), across_h = window.width();
    double bw = base.width(), bh = base.height();
    // Keeps one side of the base and grows the other to the turned window's shape. With base 960 x
    // 560, a 360 x 800 window gives 1244 x 560, and a 600 x 900 one gives 960 x 640.
    if (across_w / across_h > bw / bh) return QSize(int(std::floor(bh * across_w / across_h)), base.height());
    return QSize(base.width(), int(std::floor(bw * across_h / across_w)));
}

QTransform ScreenSize::turn_transform(QSizeF window, QSizeF layout) {
    double w = window.width(), h = window.height();
    // The layout's top left lands on the window's top right and its top edge runs down the right
    // side. Each axis has its own scale, so the fraction turned_size floors away leaves no gap.
    return QTransform(0, h / layout.width(), -w / layout.height(), 0, w, 0);
}

void ScreenSize::apply_to(SceneTree* tree) {
    if (!tree || !tree->window()) return;
    GameWindow* win = tree->window();
    QSizeF window = win->window_size();
    // The fit is measured in device pixels, as the screen has them.
    QSizeF device = window * win->devicePixelRatioF();
    QSizeF css = css_size(device);
    bool phone = could_be_a_phone();
    QSize base = base_for(chosen(), css, phone);
    // The size checks keep turned_size from dividing by zero.
    bool turn = is_upright(css, phone) && window.width() > 0 && window.height() > 0;
    QSize layout = turn ? turned_size(window, base) : base;

    bool new_layout = win->layout_size() != layout;
    std::optional<QTransform> drawing;
    if (turn) drawing = turn_transform(window, layout);
    if (new_layout || win->turn() != drawing) win->set_fit(layout, drawing);
    if (new_layout)
        PlaytestLog::write("screen", "Laid out for " + std::to_string(layout.width()) + " \u00d7 " +
                                         std::to_string(layout.height()));
    if (turn != turned) {
        turned = turn;
        PlaytestLog::write("screen", turn ? "Drawn turned, for a phone held upright" : "Drawn the right way up");
    }
}

bool ScreenSize::is_bigger(QSizeF view) {
    // Half a pixel of slack: a view 1279.6 wide still counts as normal.
    return view.width() < NORMAL.width() - 0.5 || view.height() < NORMAL.height() - 0.5;
}

bool ScreenSize::laid_out_bigger(const Control* node) {
    return node && node->is_inside_tree() && is_bigger(node->viewport_size());
}

bool ScreenSize::is_short(QSizeF view) { return view.height() < SHORT_HEIGHT; }

void ScreenSize::follow(Control* node, std::function<void()> fit) {
    if (!node) return;
    // A helper living with the node holds the subscription to the view.
    auto* helper = new QObject(node);
    // Shared by the handlers below, which live on after follow returns and must all see the latest
    // connection.
    auto conn = std::make_shared<QMetaObject::Connection>();
    auto attach = [node, helper, conn, fit] {
        // Drops any earlier subscription first, so fit is never connected twice and a node moved
        // to another tree follows the new one.
        QObject::disconnect(*conn);
        if (SceneTree* t = node->tree()) {
            *conn = QObject::connect(t, &SceneTree::visible_area_changed, helper, [fit] { fit(); });
            fit();
        }
    };
    QObject::connect(node, &Control::entered_tree, helper, attach);
    QObject::connect(node, &Control::exiting_tree, helper, [conn] { QObject::disconnect(*conn); });
    // Covers a node already in the tree; outside it, this does nothing and entered_tree does the
    // work later.
    attach();
}

void ScreenSize::keep_inside(Control* panel) {
    if (!panel) return;
    QPointer<Control> p = panel;
    auto fit = [p] {
        if (!p || !p->is_inside_tree()) return;
        QSizeF view = p->viewport_size();
        QSizeF need = p->least_size().expandedTo(p->size());
        double shrink = 1;
        // An empty panel keeps scale 1 and avoids a division by zero. A 1000 x 700 panel in a 960
        // x 560 view has 940 x 540 to fill, so the height decides and the scale is about 0.77.
        if (need.width() > 0 && need.height() > 0)
            shrink = std::min({1.0, (view.width() - 2 * MARGIN) / need.width(),
                               (view.height() - 2 * MARGIN) / need.height()});
        p->set_pivot(QPointF(p->size().width() / 2, p->size().height() / 2));
        p->set_uniform_scale(shrink);
    };
    // Connects once per panel; a repeated call only fits it again.
    if (!panel->meta("kept_inside").toBool()) {
        panel->set_meta("kept_inside", true);
        QObject::connect(panel, &Control::resized, panel, fit);
        QObject::connect(panel, &QGraphicsObject::visibleChanged, panel, fit);
        follow(panel, fit);
    }
    fit();
}

}  // namespace velloran
