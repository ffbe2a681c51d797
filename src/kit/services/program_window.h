#pragma once
// A window on a scene tree with the sound player on the audio device, softened
// while the window is in the background: what the program and the developer
// switches stand up before their first screen. A QApplication must exist.
#include <QSize>

#include <string>

#include "platform/audio/audio_engine.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"

namespace velloran {

class ProgramWindow {
public:
    ProgramWindow();
    // Stops the frame clock and frees the sound player.
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    SceneTree& tree() { return _tree; }
    GameWindow& window() { return _window; }

    // Sizes the window and shows it, no larger than the screen's free area.
    void show(QSize size);
    // The size a window that asks for `wanted` opens at on a screen whose free
    // area (less the window's frame) is `room`: the same shape, shrunk to fit.
    static QSize opening_size(QSize wanted, QSize room);
    // Saves the window's picture to path and closes the window; false, with
    // a report, when the picture couldn't be saved.
    bool capture_and_close(const std::string& path);
    // Runs the application until the window closes, then stops the frame
    // clock; with a capture path, saves the window's picture after
    // capture_after seconds and closes it. Not zero when the run or the
    // picture failed.
    int run(const std::string& capture = "", double capture_after = 1.0);

private:
    SceneTree _tree;
    GameWindow _window{&_tree};
    // Without a device the engine plays silent on its own clock.
    AudioEngine _engine;
};

}  // namespace velloran
