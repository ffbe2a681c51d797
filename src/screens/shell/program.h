#pragma once
// The desktop program as it starts: the scene tree and its window, the sound
// player on the audio device, and the main scene. The program's main and the
// start-up benchmark both stand it up this way. A QApplication must exist.
#include <memory>
#include <string>

#include "kit/services/program_window.h"
#include "kit/look/table_skin.h"

namespace velloran {

class Main;

class Program {
public:
    // look: the look laid into the main scene; none means the player's chosen one.
    explicit Program(std::shared_ptr<const TableSkin> look = nullptr);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    SceneTree& tree() { return _shown.tree(); }
    GameWindow& window() { return _shown.window(); }
    Main* main() const { return _main; }

    // Adds the main scene (start-up runs as it enters the tree), shows the
    // window and starts the frame clock in real time.
    void start();
    // Runs the program until it quits; with a capture path, saves the
    // window's picture after `capture_after` seconds and quits.
    int run(const std::string& capture = "", double capture_after = 1.0);

private:
    ProgramWindow _shown;
    Main* _main = nullptr;
};

}  // namespace velloran
