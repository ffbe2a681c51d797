#pragma once
// The whole main scene started as the program starts it, on a silent sound
// player, with private settings, ledger, saved games and mascot memory.
#include <memory>
#include <string>
#include <vector>

#include "kit/services/sound.h"
#include "platform/audio/audio_engine.h"
#include "screens/mascot/vad.h"
#include "screens/shell/main.h"
#include "screens/shell/shell_fixture.h"
#include "screens/shell/splash.h"

namespace velloran::testing {

class MainTest : public ShellTest {
protected:
    std::unique_ptr<AudioEngine> engine;
    Main* main = nullptr;
    int quits = 0;

    void SetUp() override {
        ShellTest::SetUp();
        Vad::memory_path = dir + "/vad.cfg";
        engine = std::make_unique<AudioEngine>(AudioEngine::Output::Silent);
        Sound::start(*engine);
    }
    void TearDown() override {
        close_main();
        Splash::even_without_a_screen = false;
        Sound::shut_down();
        engine.reset();
        Vad::memory_path.clear();
        ShellTest::TearDown();
    }
    // Starts the main scene in a look (none: the chosen one).
    Main* start(std::shared_ptr<const TableSkin> look = nullptr) {
        main = new Main(std::move(look));
        main->close_app = [this] { ++quits; };
        tree.root()->add_child(main);
        frames(2);
        return main;
    }
    // The scene goes, so a check can start it again.
    void close_main() {
        if (main) {
            tree.root()->remove_child(main);
            delete main;
            main = nullptr;
        }
        tree.clock().step();
    }
    // Lets the splash play to its end.
    void past_the_splash() { run(Splash::seconds() + 0.1); }
    // The "screen" lines of the log, oldest first.
    static std::vector<std::string> screen_lines() {
        std::vector<std::string> out;
        std::string tail = PlaytestLog::tail(400) + "\n";
        const std::string mark = "[screen] ";
        for (size_t at = tail.find(mark); at != std::string::npos; at = tail.find(mark, at + 1)) {
            size_t from = at + mark.size();
            out.push_back(tail.substr(from, tail.find('\n', from) - from));
        }
        return out;
    }
};

}  // namespace velloran::testing
