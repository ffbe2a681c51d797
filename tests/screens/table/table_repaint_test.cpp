// What the window shows after the table changes: the view repaints only the
// areas it is told changed, so anything drawn past its control's box stays
// on the screen once the control goes.
#include "screens/table/table_harness.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include "engine/text_util.h"

namespace velloran::testing {
namespace {

// Keeps the areas the view's viewport was asked to repaint.
class PaintedAreas : public QObject {
public:
    explicit PaintedAreas(QWidget* viewport) : _viewport(viewport) { viewport->installEventFilter(this); }
    ~PaintedAreas() override { _viewport->removeEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }

private:
    QWidget* _viewport;
};

struct GoingButton {
    const char* name;
    const char* look;
    // The button pressed, once the table shows it; null while it doesn't.
    StyledButton* (*ready)(TableScreen* table);
};

StyledButton* answer_starting(TableScreen* table, const char* words) {
    if (!table->awaits_you() || table->game()->pending_choice()->kind != Choice::ORDER_TRUMP) return nullptr;
    for (StyledButton* b : table->choice_buttons())
        if (b->Button::text().rfind(words, 0) == 0) return b;
    return nullptr;
}

class TableRepaint : public TableTest, public ::testing::WithParamInterface<GoingButton> {
protected:
    // The scene as the view paints all of it now, in viewport pixels.
    QImage fresh() {
        QImage image(window.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        window.render(&p, QRectF(image.rect()), window.viewport()->rect());
        return image;
    }
};

TEST_P(TableRepaint, AButtonThatGoesLeavesNothingOnTheScreen) {
    const GoingButton& w = GetParam();
    Motion::enabled = true;
    open({.rules = template_named("Euchre"), .look = w.look});
    QPointer<StyledButton> going;
    ASSERT_TRUE(run_until([&] {
        if (table->is_settled() && (going = w.ready(table))) return true;
        if (table->result_showing() && action_says(0) && table->is_settled()) press(table->action_button());
        else play_your_turn();
        return false;
    })) << table->status_text();
    for (int i = 0; i < 3; ++i) {
        frame();
        QApplication::processEvents();
    }
    // The screen: at each repaint, the picture of that moment where the view repainted.
    QImage shown = fresh();
    PaintedAreas painted(window.viewport());
    auto follow = [&] {
        frame();
        QApplication::processEvents();
        if (painted.region.isEmpty()) return;
        const QImage now = fresh();
        QPainter p(&shown);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : painted.region) p.drawImage(r, now, r);
        painted.region = QRegion();
    };
    QRect was = window.mapFromScene(going->sceneBoundingRect()).boundingRect();
    ASSERT_TRUE(press(going));
    // Gone (freed, hidden or see-through), and on until the player is asked again.
    auto gone = [&] { return !going || !going->isVisible() || going->opacity() == 0; };
    for (int f = 0; f < 1200 && !(gone() && table->awaits_you()); ++f) follow();
    ASSERT_TRUE(gone());
    ASSERT_TRUE(table->awaits_you());
    for (int f = 0; f < 30; ++f) follow();
    const QImage now = fresh();
    QRect stale;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            if (shown.pixel(x, y) != now.pixel(x, y)) stale |= QRect(x, y, 1, 1);
    EXPECT_TRUE(stale.isEmpty()) << "the button stood at " << was.x() << "," << was.y() << " " << was.width() << "x"
                                 << was.height() << "; left on the screen: " << stale.x() << "," << stale.y() << " "
                                 << stale.width() << "x" << stale.height();
}

StyledButton* pass(TableScreen* table) { return answer_starting(table, "Pass"); }
StyledButton* order_up(TableScreen* table) { return answer_starting(table, "Order up"); }
StyledButton* next_hand(TableScreen* table) {
    StyledButton* b = table->action_button();
    bool ready = table->result_showing() && b && !b->is_disabled() && b->Button::text() == TableScreen::ACTION_WORDS()[0];
    return ready ? b : nullptr;
}

INSTANTIATE_TEST_SUITE_P(Table, TableRepaint,
                         ::testing::Values(GoingButton{"PassNeon", "neon_cafe", pass},
                                           GoingButton{"OrderUpNeon", "neon_cafe", order_up},
                                           GoingButton{"NextHandNeon", "neon_cafe", next_hand},
                                           GoingButton{"PassClassic", "classic", pass},
                                           GoingButton{"NextHandClassic", "classic", next_hand}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velloran::testing
