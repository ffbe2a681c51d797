#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainter>

#include "platform/controls.h"
#include "platform/text_edit.h"

namespace velloran {
namespace {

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

// The drawn pixels' right edge in a picture (the last column with any ink).
int right_edge(const QImage& img) {
    for (int x = img.width() - 1; x >= 0; --x)
        for (int y = 0; y < img.height(); ++y)
            if (qAlpha(img.pixel(x, y)) > 0) return x;
    return -1;
}

// An outlined text's rim is stroked once for each size it is shown at; while
// the label's own scale moves (a line popping in) that picture is shown
// scaled, and back at its own scale of 1 it is the same pixels as before.
TEST(TextLabelOutline, AMovingOwnScaleShowsThePictureMadeWithoutIt) {
    QGraphicsScene scene;
    auto* label = new TextLabel("K♣ played by you");
    label->set_font(pixels(15));
    label->set_outline(QColor(0, 0, 0, 128), 3);
    label->resize(160, 24);
    scene.addItem(label);
    auto render = [&](double device_scale) {
        QImage img(400, 100, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.scale(device_scale, device_scale);
        scene.render(&p, QRectF(0, 0, 400 / device_scale, 100 / device_scale), QRectF(0, 0, 400 / device_scale, 100 / device_scale));
        return img;
    };
    int before = TextLabel::outlines_drawn_for_checks;
    QImage at_rest = render(1);
    EXPECT_EQ(TextLabel::outlines_drawn_for_checks, before + 1);
    for (double s : {0.92, 0.95, 0.98, 1.01, 1.008, 1.002, 0.5}) {
        SCOPED_TRACE(s);
        label->set_scale2(QPointF(s, s));
        QImage scaled = render(1);
        EXPECT_NEAR(right_edge(scaled), right_edge(at_rest) * s, 3);
    }
    EXPECT_EQ(TextLabel::outlines_drawn_for_checks, before + 1);
    label->set_scale2(QPointF(1, 1));
    EXPECT_EQ(render(1), at_rest);
    // Shown bigger on the device, it is drawn afresh, crisp at that size.
    render(1.5);
    EXPECT_EQ(TextLabel::outlines_drawn_for_checks, before + 2);
}

TEST(TextEditView, ALongTextSetOrFocusedShowsTheLineWithTheCursor) {
    TextEdit field;
    field.set_font(pixels(14));
    field.resize(200, 60);
    std::string words;
    for (int i = 0; i < 80; ++i) words += "word ";
    field.set_text(words + "end");
    QRectF text = field.editor()->mapRectToParent(field.editor()->boundingRect());
    ASSERT_GT(text.height(), 60);
    // The text is moved up so its last line ends inside the field.
    EXPECT_LT(text.top(), 0);
    EXPECT_LE(text.bottom(), 60);
    EXPECT_GT(text.bottom(), 60 - 8 - QFontMetricsF(pixels(14)).lineSpacing() - 1);
    field.set_text("short");
    EXPECT_EQ(field.editor()->pos().y(), 8);
}

TEST(TextEditView, WithoutItsMenuARightClickIsTakenAndNothingOpens) {
    QGraphicsScene scene;
    auto* field = new TextEdit();
    scene.addItem(field);
    field->set_context_menu(false);
    QGraphicsSceneContextMenuEvent click(QEvent::GraphicsSceneContextMenu);
    click.setAccepted(false);
    // With its menu this would open one and wait for the player.
    scene.sendEvent(field->editor(), &click);
    EXPECT_TRUE(click.isAccepted());
}

}  // namespace
}  // namespace velloran
