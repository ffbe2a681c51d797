// The main menu drawn by a window that scales its layout up (the bigger
// layout's 960 x 560 in a larger window): every button is drawn whole, with
// no row of the board behind it showing through.
#include <QApplication>

#include "kit/dress/dress_button.h"
#include "screens/shell/main_fixture.h"
#include "screens/shell/main_menu.h"

namespace velloran {
namespace {

using testing::MainTest;

class MenuDrawing : public MainTest {};

TEST_F(MenuDrawing, ScaledUpEveryButtonIsDrawnWhole) {
    for (const char* look : {"neon_cafe", "classic"})
        for (QSize size : {QSize(1280, 720), QSize(1600, 900), QSize(1120, 653)}) {
            SCOPED_TRACE(std::string(look) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, "bigger");
            window.resize(size);
            QApplication::processEvents();
            start(TableSkin::load_look(look));
            past_the_splash();
            run(1.0);
            // The three window sizes are all larger than 960 x 560, so this makes sure the layout
            // is being scaled; 1120 x 653 gives a factor of about 1.17, where edges can fall
            // between pixels.
            ASSERT_EQ(window.layout_size(), QSize(960, 560));
            MainMenu* menu = main->main_menu();
            if (Vad* vad = menu->vad()) vad->quiet();
            run(1.0);
            // The two captures may differ only by the button: anything else that changed between
            // them would hide a row that shows through.
            QImage shown = window.capture();
            for (StyledButton* b : menu->button_list()) {
                b->setVisible(false);
                QApplication::processEvents();
                QImage behind = window.capture();
                b->setVisible(true);
                QApplication::processEvents();
                QRect r = window.mapFromScene(b->mapRectToScene(b->rect())).boundingRect();
                int through = 0;
                // Skips the edge rows. QRect::bottom() is top + height - 1, so a button at top 100
                // with height 40 is checked from row 101 to 138.
                for (int y = r.top() + 1; y < r.bottom(); ++y) {
                    bool row = true;
                    // A row counts only when all three points match, so one chance match of colour
                    // is not a failure.
                    for (double f : {0.25, 0.5, 0.75}) {
                        int x = r.left() + int(r.width() * f);
                        row = row && shown.pixel(x, y) == behind.pixel(x, y);
                    }
                    through += row;
                }
                EXPECT_EQ(through, 0) << b->name() << ": rows where what lies behind shows through";
            }
            close_main();
        }
}

}  // namespace
}  // namespace velloran
