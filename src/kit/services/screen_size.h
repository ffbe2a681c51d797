#pragma once
// Screen fit: the size the screens are laid out at (1280 x 720, or the
// bigger-looking 960 x 560 for phones), the quarter turn for a phone held
// upright, and fit helpers for panels. One ScreenSize node lives in the main
// scene and fits the window again whenever it changes size.

#include <QSize>
#include <QSizeF>
#include <QTransform>

#include <array>
#include <functional>
#include <string>

#include "platform/control.h"

namespace velloran {

class SceneTree;

class ScreenSize : public Control {
    Q_OBJECT
public:
    static constexpr QSize NORMAL{1280, 720};
    static constexpr QSize BIGGER{960, 560};
    static constexpr std::array<const char*, 3> CHOICES{"auto", "normal", "bigger"};
    static constexpr double PHONE_SHORT_SIDE = 760;
    static constexpr double UPRIGHT_RATIO = 1.3;
    static constexpr double MARGIN = 10;
    static constexpr double SHORT_HEIGHT = 640;

    // Whether the drawing is turned now.
    static inline bool turned = false;
    // For checks: every device counts as a possible phone.
    static inline bool even_off_the_phone = false;

    ScreenSize();

    // The setting "screen_size"; anything outside CHOICES gives "auto".
    static std::string chosen();
    static bool could_be_a_phone();
    // The window's size (in device pixels) in logical pixels.
    static QSizeF css_size(QSizeF window);
    static bool is_phone(QSizeF css, bool on_a_phone_or_tablet);
    static QSize base_for(const std::string& choice, QSizeF css, bool on_a_phone_or_tablet);
    static bool is_upright(QSizeF css, bool on_a_phone_or_tablet);
    static QSize turned_size(QSizeF window, QSize base);
    // Layout point (x, y) to window point (W - y W / Lh, x H / Lw).
    static QTransform turn_transform(QSizeF window, QSizeF layout);
    // Fits the tree's window to the layout size and turn it needs now.
    static void apply_to(SceneTree* tree);

    static bool is_bigger(QSizeF view);
    static bool laid_out_bigger(const Control* node);
    static bool is_short(QSizeF view);
    // Runs fit now (in the tree) and on every change of the visible area
    // while the node is in the tree.
    static void follow(Control* node, std::function<void()> fit);
    // Keeps the panel scaled down about its centre to fit the visible area
    // with MARGIN free on every side.
    static void keep_inside(Control* panel);

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    QMetaObject::Connection _resize;
};

}  // namespace velloran
