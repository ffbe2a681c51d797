#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainter>

#include "platform/controls.h"
#include "platform/text_edit.h"
#include "platform/text_field.h"
#include "test_input.h"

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

// A word longer than a wrapped label's line breaks inside the line, in its
// measure and on screen: every letter shows and none runs out of the label.
TEST(TextLabelLines, AWordLongerThanTheLineBreaksWithinIt) {
    const std::string text = "The Extraordinarily Long Tournament";
    TextLabel label(text);
    label.set_font(pixels(20));
    label.set_wrap(true);
    QFontMetricsF fm(pixels(20));
    double width = fm.horizontalAdvance("Extraordinarily") * 0.6;
    label.resize(width, 10);
    QStringList lines = label.shown_lines(width);
    QString joined;
    for (const QString& line : lines) {
        EXPECT_LE(fm.horizontalAdvance(line), width + 0.5) << line.toStdString();
        joined += line;
    }
    EXPECT_EQ(joined.remove(' ').toStdString(), QString::fromStdString(text).remove(' ').toStdString());
    EXPECT_LE(label.text_size_at(width).width(), width + 0.5);
    EXPECT_GE(label.size().height(), fm.height() * lines.size());
    // Drawn, the ink stays inside the label.
    label.set_color(QColor(255, 255, 255));
    QImage img(int(width) + 60, int(label.size().height()) + 4, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    label.paint(&p, nullptr, nullptr);
    p.end();
    EXPECT_LE(right_edge(img), width + 1);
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

TEST(TextEditView, ATextMovedUpOrDownSlidesUnderTheBorderNotOverIt) {
    QGraphicsScene scene;
    auto* field = new TextEdit();
    scene.addItem(field);
    field->set_font(pixels(14));
    field->set_colors(Qt::black, Qt::gray, Qt::white, QColor(0, 0, 255));
    field->resize(200, 60);
    auto picture = [&] {
        QImage image(200, 60, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        scene.render(&p, QRectF(0, 0, 200, 60), QRectF(0, 0, 200, 60));
        return image;
    };
    // The border as it is drawn with nothing in the field.
    QImage bare = picture();
    std::string words;
    for (int i = 0; i < 80; ++i) words += "Wy ";
    // Moved up to show its end, then down a notch at a time from there.
    field->set_text(words + "end");
    for (int notch = 0; notch < 4; ++notch) {
        SCOPED_TRACE(notch);
        QImage shown = picture();
        for (int x = 6; x < 194; ++x)
            for (int y : {0, 59}) EXPECT_EQ(shown.pixel(x, y), bare.pixel(x, y)) << x << "," << y;
        for (int y = 6; y < 54; ++y)
            for (int x : {0, 199}) EXPECT_EQ(shown.pixel(x, y), bare.pixel(x, y)) << x << "," << y;
        QGraphicsSceneWheelEvent wheel(QEvent::GraphicsSceneWheel);
        wheel.setDelta(120);
        wheel.setScenePos(QPointF(100, 30));
        scene.sendEvent(field, &wheel);
    }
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

// A name longer than its field, typed and moved through with the keys as a
// player does: the words never show outside the field (where they would run
// under its neighbours), and the caret is always in sight.
class TextFieldView : public velloran::testing::WindowTest {
protected:
    static constexpr QRectF FIELD{100, 100, 200, 30};
    TextField* field = nullptr;
    void SetUp() override {
        WindowTest::SetUp();
        field = new TextField();
        field->set_font(pixels(20));
        field->set_color(QColor(255, 255, 255));
        field->setPos(FIELD.topLeft());
        field->set_size(FIELD.size());
        tree.root()->add_child(field);
    }
    void press(int key, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window.scene(), &e);
    }
    void type(const std::string& text) {
        for (char c : text) press(0, QString(QChar(c)));
    }
    // The scene's pixels in the field's row, on nothing.
    QImage row() {
        QImage img(1280, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        window.scene()->render(&p, QRectF(0, 0, 1280, 200), QRectF(0, 0, 1280, 200));
        return img;
    }
    void expect_words_inside_and_caret_shown(const std::string& when) {
        SCOPED_TRACE(when);
        QImage img = row();
        int right = right_edge(img);
        ASSERT_GE(right, 0) << "nothing drawn";
        EXPECT_LE(right, FIELD.right()) << "the words run on to x " << right;
        if (field->has_focus()) {
            EXPECT_GE(field->caret_x(), 0);
            EXPECT_LE(field->caret_x(), FIELD.width());
        }
    }
};

TEST_F(TextFieldView, ALongNameStaysInsideTheFieldWithTheCaretInSight) {
    const std::string name = "The Extraordinarily Long Midnight Tournament of Wandering Knaves";
    ASSERT_GT(QFontMetricsF(pixels(20)).horizontalAdvance(QString::fromStdString(name)), 2 * FIELD.width());
    velloran::testing::click(window, FIELD.center());
    ASSERT_TRUE(field->has_focus());
    type(name);
    EXPECT_EQ(field->text(), name);
    expect_words_inside_and_caret_shown("typed to its end");
    EXPECT_GT(field->text_shift(), 0);
    press(Qt::Key_Home);
    expect_words_inside_and_caret_shown("Home");
    EXPECT_EQ(field->text_shift(), 0);
    press(Qt::Key_End);
    expect_words_inside_and_caret_shown("End");
    for (int i = 0; i < 30; ++i) press(Qt::Key_Left);
    expect_words_inside_and_caret_shown("thirty letters back");
    press(Qt::Key_Return);
    field->give_up_focus();
    // Without the focus the name's start shows, as it does before typing.
    EXPECT_EQ(field->text_shift(), 0);
    expect_words_inside_and_caret_shown("left");
    field->set_text(name + name);
    expect_words_inside_and_caret_shown("set longer");
    // A name that fits does not move.
    velloran::testing::click(window, FIELD.center());
    field->set_text("Whist");
    press(Qt::Key_End);
    EXPECT_EQ(field->text_shift(), 0);
}

// A control laid over the field takes the click focus from it only when it
// stops presses: a dimming cover keeps the keys out of a field beneath (the
// scene gave the focus to the field whoever took the press), while one that
// lets presses by, or ignores them, leaves the field its click.
TEST_F(TextFieldView, ACoverThatStopsPressesKeepsTheFocusFromTheFieldBelow) {
    struct Case {
        PointerFilter filter;
        bool field_focused;
    } cases[] = {{PointerFilter::STOP, false}, {PointerFilter::PASS, true}, {PointerFilter::IGNORE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.filter));
        field->set_text("Whist");
        auto* cover = new ColorBox(QColor(0, 0, 0, 120));
        cover->set_pointer_filter(c.filter);
        tree.root()->add_child(cover);
        cover->setPos(0, 0);
        cover->set_size({1280, 720});
        // On the words themselves, where the field's text takes presses.
        velloran::testing::click(window, FIELD.topLeft() + QPointF(12, FIELD.height() / 2));
        EXPECT_EQ(field->has_focus(), c.field_focused);
        type("XY");
        EXPECT_EQ(field->text() != "Whist", c.field_focused) << field->text();
        // A field already focused loses its focus to a click on the cover.
        tree.root()->remove_child(cover);
        delete cover;
        velloran::testing::click(window, FIELD.center());
        ASSERT_TRUE(field->has_focus());
        cover = new ColorBox(QColor(0, 0, 0, 120));
        cover->set_pointer_filter(c.filter);
        tree.root()->add_child(cover);
        cover->set_size({1280, 720});
        velloran::testing::click(window, QPointF(640, 500));
        EXPECT_FALSE(field->has_focus());
        tree.root()->remove_child(cover);
        delete cover;
        field->give_up_focus();
    }
}

}  // namespace
}  // namespace velloran
