// A side-list entry too long for one line hangs its later lines under its
// first word, past its icon, in both looks at both sizes, and its button is
// tall enough for every line; an entry that fits keeps to one line. Measured
// on the button's drawn words.
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "kit/dress/dress_button.h"
#include "platform/containers.h"
#include "screens/editor/rule_column.h"
#include "screens/editor/rules_editor.h"
#include "screens/shell/main_scene_fixture.h"

namespace velloran::testing {
namespace {

constexpr int MARGIN = 24;

QImage drawn(StyledButton* b) {
    QImage image(b->size().toSize() + QSize(2 * MARGIN, 2 * MARGIN), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.translate(MARGIN, MARGIN);
    QStyleOptionGraphicsItem option;
    b->paint(&p, &option, nullptr);
    return image;
}

// Where a button's words leave ink: its picture against the same face drawn
// without words. Points are in the button's own coordinates.
struct Ink {
    std::vector<std::vector<bool>> at;  // [row][column]
    QRect bounds;
    bool any(int row, int column) const { return at[row][column]; }
};

Ink ink_of(StyledButton* b) {
    QImage with = drawn(b);
    std::string words = b->Button::text();
    b->set_text("");
    QImage without = drawn(b);
    b->set_text(words);
    Ink ink;
    ink.at.assign(with.height(), std::vector<bool>(with.width(), false));
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            QColor a = with.pixelColor(x, y), c = without.pixelColor(x, y);
            int d = std::abs(a.red() - c.red()) + std::abs(a.green() - c.green()) + std::abs(a.blue() - c.blue()) +
                    std::abs(a.alpha() - c.alpha());
            if (d > 60) {
                ink.at[y][x] = true;
                ink.bounds |= QRect(x, y, 1, 1);
            }
        }
    ink.bounds.translate(-MARGIN, -MARGIN);
    return ink;
}

// The leftmost ink in rows [top, bottom) of the button.
int left_in_rows(const Ink& ink, int top, int bottom) {
    for (int x = 0; x < int(ink.at[0].size()); ++x)
        for (int y = top + MARGIN; y < bottom + MARGIN; ++y)
            if (ink.any(y, x)) return x - MARGIN;
    return -1;
}

// Where the first word starts on the first line: the first ink after a gap
// at least as wide as a space (the icon's gap is three).
int first_word_left(const Ink& ink, int top, int bottom, double space) {
    int last = -1;
    for (int x = 0; x < int(ink.at[0].size()); ++x) {
        bool inked = false;
        for (int y = top + MARGIN; y < bottom + MARGIN && !inked; ++y) inked = ink.any(y, x);
        if (!inked) continue;
        if (last >= 0 && x - last > space) return x - MARGIN;
        last = x;
    }
    return -1;
}

StyledButton* entry_titled(RulesEditor* editor, const std::string& title) {
    for (Control* c : editor->list_entries->children()) {
        auto* b = dynamic_cast<StyledButton*>(c);
        if (!b || c->is_queued_for_deletion() || !c->isVisible()) continue;
        std::string text = b->Button::text();
        if (text.size() > title.size() && text.ends_with("   " + title)) return b;
    }
    return nullptr;
}

class ListEntryWrap : public MainSceneTest, public ::testing::WithParamInterface<Seen> {};

TEST_P(ListEntryWrap, ALongEntrysSecondLineStartsUnderItsFirstWord) {
    start(GetParam().look, GetParam().size);
    main->open_game(GameLibrary::save(*Ruleset::standard()));
    RulesEditor* editor = main->editor();
    ASSERT_TRUE(editor && editor->isVisible());
    step(1.0);
    // At the smaller size the column scrolls the section's header out from
    // under the footer, as a player scrolls it.
    Control* header = editor->column->parts(RuleBlock::WINNING)->header;
    auto reachable = [&] {
        for (Control* k = taker_at(to_window(header, QPointF(20, header->size().height() / 2))); k; k = k->parent_control())
            if (k == header) return true;
        return false;
    };
    for (int i = 0; i < 40 && !reachable(); ++i) {
        editor->scroll->set_scroll_value(editor->scroll->scroll_value() + 40);
        step(0.1);
    }
    ASSERT_TRUE(press(header));
    step(1.0);
    ASSERT_EQ(editor->mode, RulesEditor::Mode::OPEN);
    ASSERT_EQ(editor->open_section, RuleBlock::WINNING);
    EXPECT_TRUE(layout_clean(window));

    StyledButton* trump = entry_titled(editor, "Trump beats others");
    ASSERT_TRUE(trump);
    QFontMetricsF fm(trump->font());
    const double line = fm.height();
    Ink ink = ink_of(trump);
    ASSERT_FALSE(ink.bounds.isEmpty());
    ASSERT_GT(ink.bounds.height(), 1.5 * line) << "the entry fits on one line here";
    // Every line lies inside the button.
    QRectF face(QPointF(0, 0), trump->size());
    EXPECT_GE(ink.bounds.top(), face.top());
    EXPECT_LE(ink.bounds.bottom(), face.bottom());
    // The first line's top half and the last line's bottom rows.
    int top = ink.bounds.top(), bottom = ink.bounds.bottom() + 1;
    int word = first_word_left(ink, top, top + int(line / 2), fm.horizontalAdvance(QLatin1Char(' ')));
    int icon = left_in_rows(ink, top, top + int(line / 2));
    int later = left_in_rows(ink, bottom - int(line * 0.3), bottom);
    ASSERT_GE(word, 0);
    EXPECT_GT(word - icon, 2 * fm.horizontalAdvance(QLatin1Char(' ')));
    EXPECT_NEAR(later, word, 3) << "icon at " << icon;

    // An entry that fits stays one line, its words where they were.
    StyledButton* special = entry_titled(editor, "Special cards");
    ASSERT_TRUE(special);
    Ink one = ink_of(special);
    ASSERT_FALSE(one.bounds.isEmpty());
    EXPECT_LT(one.bounds.height(), 1.5 * line);
    EXPECT_NEAR(one.bounds.left(), icon, 3);
}

INSTANTIATE_TEST_SUITE_P(Editor, ListEntryWrap, ::testing::ValuesIn(EVERY_LOOK_AND_SIZE),
                         [](const auto& info) { return seen_name(info.param); });

}  // namespace
}  // namespace velloran::testing
