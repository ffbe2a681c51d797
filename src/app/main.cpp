#include <cstring>

#include "base/play_only.h"

int run_headless_scaffold(int argc, char** argv);

#if defined(VELLORAN_HAS_UI)
#include <QApplication>
#include <QFont>

#include "kit/motion.h"
#include "kit/screen_size.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"

namespace {

// The plain screen shown until the app shell exists.
void build_scaffold(velloran::SceneTree& tree) {
    using namespace velloran;
    auto* screen = new ColorBox(QColor(24, 20, 32));
    screen->set_name("Scaffold");
    screen->set_pointer_filter(PointerFilter::IGNORE);
    screen->set_full_rect(true);
    tree.root()->add_child(screen);

    auto* title = new TextLabel("Velloran");
    QFont big = title->label_font();
    big.setPixelSize(96);
    big.setBold(true);
    title->set_font(big);
    title->set_color(QColor(255, 214, 120));
    title->set_alignment(Qt::AlignCenter);
    title->setPos(0, 230);
    title->set_size({1280, 140});
    screen->add_child(title);

    auto* line = new TextLabel("A game about designing trick-taking card games. The café opens soon.");
    QFont small = line->label_font();
    small.setPixelSize(28);
    line->set_font(small);
    line->set_color(QColor(230, 226, 240));
    line->set_alignment(Qt::AlignCenter);
    line->setPos(0, 390);
    line->set_size({1280, 50});
    screen->add_child(line);

    // Keep the texts centred across whatever width the window shows.
    QObject::connect(screen, &Control::resized, screen, [screen, title, line] {
        double w = screen->size().width();
        title->set_size({w, 140});
        line->set_size({w, 50});
    });
}

int run_window(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velloran");
    velloran::SceneTree tree;
    velloran::GameWindow window(&tree);
    velloran::Motion::read_settings();
    build_scaffold(tree);
    tree.root()->add_child(new velloran::ScreenSize());
    window.resize(1280, 720);
    window.show();
    tree.clock().start_real_time();
    return app.exec();
}

}  // namespace
#endif

int main(int argc, char** argv) {
    velloran::PlayOnly::read_command_line(argc, argv);
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
#if defined(VELLORAN_HAS_UI)
    if (!headless) return run_window(argc, argv);
#endif
    return run_headless_scaffold(argc, argv);
}
