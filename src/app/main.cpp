#include <cstring>

#include "base/play_only.h"
#include "records/file_write.h"

int run_headless_scaffold(int argc, char** argv);
namespace velloran {
int run_edit_switch(int argc, char** argv);
}

#if defined(VELLORAN_HAS_UI)
#include <QApplication>
#include <QImage>

#include <string>

#include "app/scaffold_screen.h"
#include "base/report.h"
#include "kit/fonts.h"
#include "kit/motion.h"
#include "kit/screen_size.h"
#include "kit/sound.h"
#include "kit/stamp_sticker.h"
#include "kit/table_skin.h"
#include "platform/audio/audio_engine.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_services.h"

namespace {

// A developer's look at the window: seconds after start-up before the frame
// given by --capture is saved and the program quits.
constexpr double CAPTURE_AFTER = 1.0;

int run_window(int argc, char** argv, const std::string& capture) {
    using namespace velloran;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velloran");
    Fonts::add_plain_symbols();
    Fonts::add_symbol_font();
    Motion::read_settings();
    DeskRoomServices::install();
    // Stamps on the desk wear the stamp kit's stickers.
    StampProp::sticker = [](int picture, const QColor& color, int px) {
        return StampSticker::sticker(picture, color, px);
    };

    SceneTree tree;
    GameWindow window(&tree);
    // Without a device the engine plays silent on its own clock.
    AudioEngine engine;
    Sound::start(engine);
    Sound::attach(tree);
    Sound::follow_window(window);

    tree.root()->add_child(new ScreenSize());
    auto* screen = new ScaffoldScreen();
    tree.root()->add_child(screen);
    screen->set_full_rect(true);
    screen->set_skin(TableSkin::chosen());

    window.resize(ScreenSize::NORMAL);
    window.show();
    tree.clock().start_real_time();
    Sound::start_ambience();

    int code = 0;
    if (!capture.empty())
        tree.after(CAPTURE_AFTER, &window, [&] {
            if (!window.capture().save(QString::fromStdString(capture), "PNG")) {
                report_error("Could not save the window's picture to " + capture);
                code = 1;
            }
            window.close();
        });
    if (int run = app.exec()) code = run;
    tree.clock().stop_real_time();
    Sound::shut_down();
    return code;
}

}  // namespace
#endif

int main(int argc, char** argv) {
    velloran::keep_writes_reportable();
    velloran::PlayOnly::read_command_line(argc, argv);
    bool headless = false;
    bool edit = false;
    const char* capture = "";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
        if (std::strcmp(argv[i], "--edit") == 0) edit = true;
        if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc) capture = argv[i + 1];
    }
#if defined(VELLORAN_HAS_UI)
    if (edit && !headless) return velloran::run_edit_switch(argc, argv);
    if (!headless) return run_window(argc, argv, capture);
#else
    (void)edit;
    (void)headless;
    (void)capture;
#endif
    return run_headless_scaffold(argc, argv);
}
