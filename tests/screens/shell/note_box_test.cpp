// A long playtest note, written in the editor through the window: opened
// with F8, a text many lines longer than the box pasted in, the box shows the
// line with the cursor; the wheel turned over the box brings its first line
// back into sight and turned the other way its last, in both looks and at
// both screen sizes, with the layout check clean.
#include <QClipboard>
#include <QGraphicsTextItem>
#include <QKeyEvent>

#include "kit/notes/note_sender.h"
#include "kit/notes/playtest_notes.h"
#include "platform/text_edit.h"
#include "screens/editor/rules_editor.h"
#include "screens/shell/main_scene_fixture.h"

namespace velloran::testing {
namespace {

class NoteBox : public MainSceneTest, public ::testing::WithParamInterface<Seen> {
protected:
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(&window, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods);
        QCoreApplication::sendEvent(&window, &release);
    }
};

TEST_P(NoteBox, AWheelTurnOverALongNoteShowsItsStartAndItsEnd) {
    start(GetParam().look, GetParam().size);
    main->open_game(GameLibrary::save(*two_card_rules()));
    ASSERT_TRUE(main->editor()->isVisible());
    step(0.5);
    key(Qt::Key_F8);
    step(0.5);
    PlaytestNotes* notes = main->notes();
    ASSERT_TRUE(notes && notes->is_open());
    TextEdit* box = notes->text_box();
    ASSERT_TRUE(box->has_focus());
    std::string text;
    for (int i = 0; i < 16; ++i) text += "The deal went wrong when I passed three cards to the left. ";
    text += "THE-END";
    QApplication::clipboard()->setText(QString::fromStdString(text));
    key(Qt::Key_V, Qt::ControlModifier);
    step(0.2);
    ASSERT_EQ(box->text(), text);

    auto shown = [&] { return box->editor()->mapRectToParent(box->editor()->boundingRect()); };
    const double top_at = shown().top();
    ASSERT_GT(shown().height(), box->size().height());
    // The last line, where the cursor is, shows; the first is above the box.
    EXPECT_LE(shown().bottom(), box->size().height());
    EXPECT_LT(top_at, 0);
    EXPECT_TRUE(layout_clean(window));

    QPointF over = window.mapFromScene(box->mapToScene(box->rect().center()));
    send_wheel(window, over, 1);
    step(0.1);
    EXPECT_GT(shown().top(), top_at);
    for (int notch = 0; notch < 40 && shown().top() < 0; ++notch) send_wheel(window, over, 1);
    step(0.1);
    EXPECT_GE(shown().top(), 0);
    EXPECT_LE(shown().top(), 8.5);
    // And back down to the end, no further than the last line.
    for (int notch = 0; notch < 40; ++notch) send_wheel(window, over, -1);
    step(0.1);
    EXPECT_NEAR(shown().top(), top_at, 0.5);
    EXPECT_TRUE(layout_clean(window));
    // Typing brings the cursor's line back into sight.
    send_wheel(window, over, 3);
    key(Qt::Key_End, Qt::ControlModifier);
    QKeyEvent dot(QEvent::KeyPress, 0, Qt::NoModifier, ".");
    QCoreApplication::sendEvent(&window, &dot);
    step(0.1);
    EXPECT_EQ(box->text(), text + ".");
    EXPECT_LE(shown().bottom(), box->size().height());
}

INSTANTIATE_TEST_SUITE_P(Shell, NoteBox,
                         ::testing::ValuesIn(EVERY_LOOK_AND_SIZE),
                         [](const auto& info) { return seen_name(info.param); });

}  // namespace
}  // namespace velloran::testing
