#pragma once
// The desktop program as it starts: the scene tree and its window, the sound
// player on the audio device, and the main scene. The program's main and the
// start-up benchmark both stand it up this way. A QApplication must exist.
#include <memory>
#include <string>

#include "kit/table_skin.h"
#include "platform/audio/audio_engine.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"

namespace velloran {

class Main;

class Program {
public:
    // look: the look laid into the main scene; none means the player's chosen one.
    explicit Program(std::shared_ptr<const TableSkin> look = nullptr);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    SceneTree& tree() { return _tree; }
    GameWindow& window() { return _window; }
    Main* main() const { return _main; }

    // Adds the main scene (start-up runs as it enters the tree), shows the
    // window and starts the frame clock in real time.
    void start();
    // Runs the program until it quits; with a capture path, saves the
    // window's picture after `capture_after` seconds and quits.
    int run(const std::string& capture = "", double capture_after = 1.0);

private:
    SceneTree _tree;
    GameWindow _window{&_tree};
    // Without a device the engine plays silent on its own clock.
    AudioEngine _engine;
    Main* _main = nullptr;
};

}  // namespace velloran
