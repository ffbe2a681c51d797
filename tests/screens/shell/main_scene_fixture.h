#pragma once
// The whole main scene as the program opens it, at one of the two screen
// sizes and in one look, for checks that walk the places a player reaches.
#include <QApplication>

#include "screens/layout_check.h"
#include "screens/shell/main.h"
#include "screens/table/table_harness.h"

namespace velloran::testing {

class MainSceneTest : public TableTest {
protected:
    Main* main = nullptr;

    void SetUp() override {
        TableTest::SetUp();
        GameLibrary::folder_override = dir + "/games";
        VelloranSettings::set_setting(VelloranSettings::MOTION, false);
    }
    void TearDown() override {
        close_main();
        GameLibrary::folder_override.clear();
        TableTest::TearDown();
    }
    // The scene goes, so a check can open it again.
    void close_main() {
        table = nullptr;
        if (main) {
            tree.root()->remove_child(main);
            delete main;
            main = nullptr;
        }
        tree.clock().step();
    }
    void start(const char* look, const ScreenChoice& size) {
        VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, size.choice);
        window.resize(size.window);
        QApplication::processEvents();
        main = new Main(TableSkin::load_look(look));
        main->close_app = [] {};
        tree.root()->add_child(main);
        step(1.0);
    }
};

}  // namespace velloran::testing
