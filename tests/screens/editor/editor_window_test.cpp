// The rules editor as the main scene opens it, at both screen sizes and in
// both looks, driven by clicks and pointer moves through the window.
#include <QImage>

#include <algorithm>

#include "screens/editor/editor_guidance.h"
#include "screens/editor/block_view.h"
#include "screens/editor/editor_start.h"
#include "screens/editor/piece_picker.h"
#include "screens/editor/rules_editor.h"
#include "screens/editor/start_page.h"
#include "engine/block_catalog.h"
#include "platform/containers.h"
#include "screens/editor/rule_column.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/main_scene_fixture.h"
#include "editor_fixture.h"

namespace velloran::testing {
namespace {

class EditorWindow : public MainSceneTest {
protected:
    EditorStart* interview() { return main->editor()->hook<EditorStart>(); }
    StyledButton* button(const std::string& caption) {
        return EditorTest::find_button(main->editor()->start_stack, caption);
    }
    // Opens a saved game in the editor with its first section's side list out.
    RulesEditor* open_first_section(const char* look, const ScreenChoice& size, const std::string& file) {
        open(look, size, file);
        RulesEditor* editor = main->editor();
        const RuleColumn::Parts* first = editor->column->parts(0);
        if (!first || !press(first->header)) return nullptr;
        step(0.5);
        return editor;
    }
    // The height and width, in window pixels, of the words' ink on a button as
    // the window shows it: the near-white pixels both looks draw captions in.
    QSize ink(const QImage& shot, StyledButton* b) {
        QRect box = window.mapFromScene(b->mapRectToScene(b->rect())).boundingRect().intersected(shot.rect());
        int top = box.bottom() + 1, bottom = box.top() - 1, left = box.right() + 1, right = box.left() - 1;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                QColor c = shot.pixelColor(x, y);
                if (std::min({c.red(), c.green(), c.blue()}) < 200) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        return QSize(std::max(0, right - left + 1), std::max(0, bottom - top + 1));
    }
    // The - and + beside a number read at a glance: the + as tall as the
    // OK's letters, the - as long as three quarters of their height.
    void expect_signs_read(StyledButton* minus, StyledButton* plus, StyledButton* ok) {
        // The pointer leaves, so every button shows its resting colours.
        send_mouse(window, QEvent::MouseMove, QPoint(2, window.height() - 2));
        step(0.5);
        QImage shot = window.grab().toImage();
        QSize o = ink(shot, ok), p = ink(shot, plus), m = ink(shot, minus);
        ASSERT_GT(o.height(), 0);
        EXPECT_GE(p.height(), o.height()) << "+ is " << p.height() << " px tall beside OK's " << o.height();
        EXPECT_GE(m.width() * 4, o.height() * 3) << "- is " << m.width() << " px long beside OK's " << o.height()
                                                 << " px";
    }
    void open(const char* look, const ScreenChoice& size, const std::string& game = "") {
        start(look, size);
        if (Vad* vad = main->main_menu()->vad()) vad->quiet();
        if (game.empty())
            main->new_game();
        else
            main->open_game(game);
        step(1.0);
        ASSERT_NE(main->editor(), nullptr);
        if (EditorGuidance* g = main->editor()->hook<EditorGuidance>(); g && g->vad) g->vad->quiet();
        step(0.5);
    }
};

// The interview's number question: each press moves the number by one and
// the signs read as plainly as the OK.
TEST_F(EditorWindow, TheInterviewsNumberSignsReadAsPlainlyAsItsOK) {
    for (const char* look : {"neon_cafe", "classic"})
        for (const ScreenChoice& size : LAYOUT_SIZES) {
            SCOPED_TRACE(std::string(look) + " " + size.choice);
            open(look, size);
            ASSERT_TRUE(interview()->start_page);
            ASSERT_TRUE(press(interview()->start_page->interview_button));
            step(0.5);
            ASSERT_TRUE(press(button("2: you and the computer")));
            step(0.5);
            ASSERT_TRUE(press(button("All 52 cards (2 up to Ace)")));
            step(0.5);
            StyledButton* minus = button("-");
            StyledButton* plus = button("+");
            StyledButton* ok = button("OK");
            ASSERT_TRUE(minus && plus && ok);
            const std::string first = interview()->number_label->text();
            ASSERT_TRUE(press(plus));
            step(0.2);
            EXPECT_EQ(interview()->number_label->text(), std::to_string(std::stoi(first) + 1));
            ASSERT_TRUE(press(minus));
            ASSERT_TRUE(press(minus));
            step(0.2);
            EXPECT_EQ(interview()->number_label->text(), std::to_string(std::stoi(first) - 1));
            expect_signs_read(minus, plus, ok);
            EXPECT_TRUE(layout_clean(window));
            close_main();
        }
}

// A number blank's picker, opened from the rule's chip, the same.
TEST_F(EditorWindow, ANumberBlanksSignsReadAsPlainlyAsItsOK) {
    const std::string spades = GameLibrary::save(*template_named("Spades"));
    ASSERT_FALSE(spades.empty());
    for (const char* look : {"neon_cafe", "classic"})
        for (const ScreenChoice& size : LAYOUT_SIZES) {
            SCOPED_TRACE(std::string(look) + " " + size.choice);
            RulesEditor* editor = open_first_section(look, size, spades);
            ASSERT_TRUE(editor);
            StyledButton* chip = nullptr;
            for (const BlockPtr& b : editor->rules->setup)
                if (BlockView* v = b->class_name() == "DealBlock" ? editor->view_of(b.get()) : nullptr)
                    for (StyledButton* c : v->chips())
                        if (c->meta(BlockView::BLANK).toString() == "hand_size") chip = c;
            ASSERT_TRUE(press(chip));
            step(0.5);
            ASSERT_EQ(editor->mode, RulesEditor::Mode::PIECES);
            PiecePicker& picker = *editor->pieces;
            ASSERT_TRUE(picker.minus && picker.plus && picker.ok);
            ASSERT_EQ(picker.value_label->text(), "13");
            ASSERT_TRUE(press(picker.minus));
            step(0.2);
            EXPECT_EQ(picker.value_label->text(), "12");
            expect_signs_read(picker.minus, picker.plus, picker.ok);
            EXPECT_TRUE(layout_clean(window));
            close_main();
        }
}

// A rule picked from the side list is carried with its sentence beside the
// pointer. Near the window's right or bottom edge the sentence goes to the
// pointer's other side, so it can always be read whole.
TEST_F(EditorWindow, ACarriedRulesSentenceStaysInsideTheWindow) {
    const std::string spades = GameLibrary::save(*template_named("Spades"));
    ASSERT_FALSE(spades.empty());
    for (const char* look : {"neon_cafe", "classic"})
        for (const ScreenChoice& size : LAYOUT_SIZES) {
            SCOPED_TRACE(std::string(look) + " " + size.choice);
            RulesEditor* editor = open_first_section(look, size, spades);
            ASSERT_TRUE(editor);
            ASSERT_EQ(editor->mode, RulesEditor::Mode::OPEN);
            ASSERT_TRUE(editor->rule_list->isVisible());
            // The entry whose rule says the most.
            StyledButton* longest = nullptr;
            size_t most = 0;
            for (Control* c : editor->list_entries->children()) {
                auto* b = qobject_cast<StyledButton*>(c);
                if (!b || !b->isVisible() || b->is_disabled()) continue;
                BlockPtr block = BlockCatalog::make(b->name());
                if (block && block->sentence().size() > most) {
                    most = block->sentence().size();
                    longest = b;
                }
            }
            ASSERT_NE(longest, nullptr);
            ASSERT_TRUE(press(longest));
            step(0.2);
            ASSERT_EQ(editor->mode, RulesEditor::Mode::PLACING);
            ASSERT_TRUE(editor->preview->isVisible());
            const QRect inside = window.viewport()->rect();
            const QPoint from = window.mapFromScene(longest->mapRectToScene(longest->rect()).center());
            for (QPoint to : {QPoint(inside.right() - 3, from.y()), QPoint(inside.right() - 3, inside.bottom() - 3),
                              QPoint(from.x(), inside.bottom() - 3), QPoint(inside.right() - 3, 3)}) {
                for (int i = 1; i <= 8; ++i) {
                    QPoint at = from + (to - from) * i / 8;
                    send_mouse(window, QEvent::MouseMove, at);
                    frame();
                    QRect shown = window.mapFromScene(editor->preview->mapRectToScene(editor->preview->rect()))
                                      .boundingRect();
                    EXPECT_TRUE(inside.contains(shown)) << "the sentence at " << shown.left() << "," << shown.top()
                                                        << " to " << shown.right() << "," << shown.bottom()
                                                        << " with the pointer at " << at.x() << "," << at.y();
                    // It never hides the spot the pointer is on.
                    EXPECT_FALSE(shown.contains(at)) << "the pointer at " << at.x() << "," << at.y();
                }
            }
            EXPECT_TRUE(layout_clean(window));
            close_main();
        }
}

}  // namespace
}  // namespace velloran::testing
