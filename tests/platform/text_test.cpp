/*
 * Measures how a wrapped TextLabel is cut to a line limit, and drives a TextField through its
 * setters, key events and direct painting. The field tests share a fixture that shows the window
 * before the field joins the scene tree; each test then sets the mode it needs. Keys go to the
 * window and not to the field, so a test calls take_focus before it types.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>
#include <QGraphicsTextItem>

#include "platform/controls.h"
#include "platform/scene_tree.h"
#include "platform/test_input.h"
#include "platform/text_field.h"

namespace velloran {
namespace {

using testing::WindowTest;

// A size in pixels, unlike one in points, does not change with the screen's DPI.
QFont pixels(int size) {
    QFont f;
    f.setPixelSize(size);
    return f;
}

TEST(TextLabelLines, AWrappedLabelCutToItsMostLinesEndsInAnEllipsis) {
    TextLabel label("one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
    label.set_font(pixels(14));
    label.set_wrap(true);
    QFontMetricsF fm(pixels(14));
    double width = fm.horizontalAdvance("one two three four");
    QStringList all = label.shown_lines(width);
    // The uncut text must need more than three lines, or the limit set next would have nothing to
    // cut.
    ASSERT_GT(all.size(), 3);
    label.set_most_lines(3);
    QStringList cut = label.shown_lines(width);
    ASSERT_EQ(cut.size(), 3);
    EXPECT_EQ(cut[0], all[0]);
    EXPECT_TRUE(cut[2].endsWith(QStringLiteral("…"))) << cut[2].toStdString();
    for (const QString& line : cut) EXPECT_LE(fm.horizontalAdvance(line), width + 0.5) << line.toStdString();
    // Its height is three lines, whatever the text's length.
    label.resize(width, 10);
    EXPECT_DOUBLE_EQ(label.text_size_at(width).height(), fm.height() * 3);
    // A text that fits keeps its lines whole.
    label.set_text("short");
    EXPECT_EQ(label.shown_lines(width), QStringList{"short"});
}

class TextFieldTest : public WindowTest {
protected:
    TextField* field = new TextField();
    void SetUp() override {
        WindowTest::SetUp();
        tree.root()->add_child(field);
        field->set_font(pixels(14));
        field->set_size(QSizeF(200, 30));
    }
    void type(int key, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&window, &e);
    }
};

TEST_F(TextFieldTest, OneLineDropsLineBreaksAndSeveralLinesKeepThem) {
    field->set_text("vl1.ab\ncd");
    EXPECT_EQ(field->text(), "vl1.abcd");
    field->set_multi_line(true);
    field->set_text("first\nsecond");
    EXPECT_EQ(field->text(), "first\nsecond");
    // Enter breaks the line instead of submitting.
    bool submitted = false;
    QObject::connect(field, &TextField::submitted, [&] { submitted = true; });
    field->take_focus();
    // The key brings \r, yet the text gains \n. It lands after "second", so the caret stood at the
    // end of the text.
    type(Qt::Key_Return, "\r");
    EXPECT_FALSE(submitted);
    EXPECT_EQ(field->text(), "first\nsecond\n");
}

TEST_F(TextFieldTest, SeveralLinesWrapAndGrowUpToTheMostHeightThenFollowTheCaret) {
    field->set_multi_line(true);
    field->set_least_size(QSizeF(200, 40));
    field->set_most_height(80);
    EXPECT_EQ(field->least_size().height(), 40);
    std::string long_text;
    for (int i = 0; i < 60; ++i) long_text += "word ";
    field->set_text(long_text + "end");
    field->resize(field->least_size());
    // Sixty-one words at this width need more than 80, so the least height grows from 40 and stops
    // at the cap.
    EXPECT_EQ(field->least_size().height(), 80);
    EXPECT_LE(field->text_item()->boundingRect().width(), 200.5);
    // The caret at the end: the last line shows at the bottom.
    field->take_focus();
    QRectF shown = field->text_item()->mapRectToParent(field->text_item()->boundingRect());
    EXPECT_LT(shown.top(), 0);
    // The item's rectangle includes the document's margin below the last line; without it, the
    // bottom of the words should meet the field's lower edge at 80.
    EXPECT_NEAR(shown.bottom() - field->text_item()->document()->documentMargin(), 80, 1.0);
}

TEST_F(TextFieldTest, ThePlaceholderShowsOnlyWhileTheFieldIsEmpty) {
    field->set_placeholder("vl1.…");
    field->set_placeholder_color(Qt::red);
    // Counts reddish pixels on black. Grey or white ink has green as strong as red and cannot pass
    // both limits, while the softened edges of red letters still can.
    auto reds = [&] {
        QImage shot(200, 30, QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::black);
        QPainter p(&shot);
        field->paint(&p, nullptr, nullptr);
        p.end();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) n += qRed(shot.pixel(x, y)) > 100 && qGreen(shot.pixel(x, y)) < 80;
        return n;
    };
    EXPECT_GT(reds(), 10);
    field->set_text("vl1.x");
    EXPECT_EQ(reds(), 0);
}

}  // namespace
}  // namespace velloran
