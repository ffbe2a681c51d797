// The game's name at the top of the editor reads on the café's wall in both
// looks and at both screen sizes: a short name, a name longer than its field,
// and a name typed longer by the player stand on a backing as wide as the
// name shows, measured on the window's picture; the layout check passes.
#include <QKeyEvent>

#include "platform/text_field.h"
#include "screens/editor/rules_editor.h"
#include "screens/shell/main_scene_fixture.h"
#include "screens/text_contrast.h"

namespace velloran::testing {
namespace {

class EditorTitle : public MainSceneTest, public ::testing::WithParamInterface<Seen> {};

QRectF scene_rect(const Control* c) { return c->mapRectToScene(QRectF(QPointF(0, 0), c->size())); }

TEST_P(EditorTitle, TheGamesNameReadsOnTheWallWhateverItsLength) {
    const std::string long_name = "Hearts Of The Very Long Evening With Many Friends At The Café Table";
    for (const std::string& name : {std::string("New Game"), long_name}) {
        SCOPED_TRACE(name);
        start(GetParam().look, GetParam().size);
        auto rules = two_card_rules();
        rules->game_name = name;
        main->open_game(GameLibrary::save(*rules));
        RulesEditor* editor = main->editor();
        ASSERT_TRUE(editor->isVisible());
        step(1.0);
        TextField* title = editor->title_label;
        ASSERT_EQ(title->text(), name);
        const QColor ink = TableSkin::load_look(GetParam().look)->table_color;
        EXPECT_GE(text_contrast(window, title, ink), 3.0);
        // The backing lies under the words and no wider than the field.
        QRectF field = scene_rect(title), backing = scene_rect(editor->title_backing);
        EXPECT_LE(backing.left(), field.left());
        EXPECT_LE(backing.right(), field.right() + RulesEditor::TITLE_BACKING_MARGIN.width() + 0.5);
        EXPECT_TRUE(layout_clean(window));

        // Typed longer, the name still reads where it shows.
        click(window, to_window(title, QPointF(title->size().width() / 2, title->size().height() / 2)));
        ASSERT_TRUE(title->has_focus());
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QCoreApplication::sendEvent(tree.scene(), &end);
        for (const char* key : {" And", " More"})
            for (const char* c = key; *c; ++c) {
                QKeyEvent press_key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(*c)));
                QCoreApplication::sendEvent(tree.scene(), &press_key);
            }
        step(0.2);
        EXPECT_EQ(main->rules->game_name, name + " And More");
        EXPECT_GE(text_contrast(window, title, ink), 3.0);
        close_main();
    }
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorTitle,
                         ::testing::ValuesIn(EVERY_LOOK_AND_SIZE),
                         [](const auto& info) { return seen_name(info.param); });

}  // namespace
}  // namespace velloran::testing
