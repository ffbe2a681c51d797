#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>

#include "engine/card.h"
#include "kit/cards/card_view.h"
#include "kit/dress/dress_button.h"
#include "kit/notes/note_spot.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"
#include "platform/text_edit.h"

namespace velloran {
namespace {

TEST(NoteSpotNames, CellsAreLetteredColumnsAndNumberedRows) {
    struct Case {
        QPointF spot;
        const char* cell;
    };
    for (const Case& c : {Case{{0, 0}, "A1"}, Case{{63.9, 63.9}, "A1"}, Case{{64, 64}, "B2"}, Case{{70, 10}, "B1"},
                          Case{{1279, 719}, "T12"}, Case{{1664, 0}, "AA1"}})
        EXPECT_EQ(NoteSpot::cell_name(c.spot), c.cell) << c.spot.x() << "," << c.spot.y();
    struct Column {
        int index;
        const char* name;
    };
    for (const Column& c : {Column{0, "A"}, Column{25, "Z"}, Column{26, "AA"}, Column{27, "AB"}, Column{51, "AZ"},
                            Column{52, "BA"}, Column{701, "ZZ"}, Column{702, "AAA"}, Column{18277, "ZZZ"}})
        EXPECT_EQ(NoteSpot::column_name(c.index), c.name) << c.index;
}

QImage draw(NoteSpot& grid) {
    QImage image(grid.size().toSize(), QImage::Format_RGBA8888);
    image.fill(Qt::black);
    QPainter p(&image);
    grid.paint(&p, nullptr, nullptr);
    return image;
}

// Whether any pixel of the rectangle is much brighter than the shaded black.
bool has_ink(const QImage& image, QRect r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (QColor(image.pixel(x, y)).red() > 120) return true;
    return false;
}

TEST(NoteSpotGrid, CoversAWideScreenWithTwentyColumnsAndTwelveRows) {
    NoteSpot grid;
    grid.set_size({1280, 720});
    QImage image = draw(grid);
    // Lines every 64 px, none at the left or top edge.
    EXPECT_GT(QColor(image.pixel(64, 300)).red(), 40);
    EXPECT_GT(QColor(image.pixel(300, 704)).red(), 40);
    EXPECT_EQ(QColor(image.pixel(65, 300)).red(), 0);
    EXPECT_EQ(QColor(image.pixel(0, 300)).red(), 0);
    // Column letters in every column up to T at the top; row numbers down the
    // left, the 12th row, only 16 px high, numbered in sight too.
    EXPECT_TRUE(has_ink(image, QRect(19 * 64 + 20, 2, 24, 12))) << "T";
    EXPECT_TRUE(has_ink(image, QRect(2, 10 * 64 + 24, 20, 13))) << "11";
    EXPECT_TRUE(has_ink(image, QRect(2, 11 * 64, 20, 16))) << "12";
    EXPECT_FALSE(has_ink(image, QRect(2, 10 * 64 + 40, 20, 20))) << "nothing between row numbers";

    // The cell under the pointer lights up in orange.
    grid.follow_pointer({70, 10});
    EXPECT_EQ(grid.lit(), QPoint(1, 0));
    image = draw(grid);
    QColor lit(image.pixel(96, 40));
    EXPECT_GT(lit.red(), lit.blue() + 20);
    EXPECT_EQ(QColor(image.pixel(96, 100)).red(), 0);
}

class NoteSpotTree : public ::testing::Test {
protected:
    SceneTree tree;
    Control* main = nullptr;
    void SetUp() override {
        main = new Control();
        main->set_name("Main");
        main->set_full_rect(true);
        tree.root()->add_child(main);
    }
    template <class T>
    T* add(T* c, Control* parent, QRectF r, const std::string& name) {
        c->set_name(name);
        c->set_position(r.topLeft());
        c->set_size(r.size());
        parent->add_child(c);
        return c;
    }
};

TEST_F(NoteSpotTree, DescribesTheControlUnderTheSpotWithItsWordsOwnerAndPath) {
    auto* menu = add(new Control(), main, {100, 100, 400, 300}, "Menu");
    auto* styled = add(new StyledButton("  Play\nagain  "), menu, {10, 10, 200, 40}, "PlayButton");
    auto* plain = add(new Button(""), menu, {10, 60, 200, 40}, "Plain");
    plain->setToolTip("Opens the rules\nand more");
    auto* panel = add(new Control(), menu, {10, 110, 380, 100}, "Panel");
    auto* label = add(new TextLabel(std::string(70, 'w')), panel, {0, 0, 380, 30}, "Long");
    auto* field = add(new TextEdit(), panel, {0, 40, 380, 50}, "Field");
    field->set_placeholder("Your game's name");
    auto look = TableSkin::made_in_code();
    auto* card = new CardView();
    card->setup(Card::make(Card::HEARTS, 7), true, look);
    add(card, menu, {250, 10, 88, 124}, "Card");

    QSizeF screen(1280, 720);
    struct Case {
        QPointF spot;
        const Control* hit;
        std::string line;
    };
    for (const Case& c : {
             Case{{120, 120}, styled,
                  "B2 (120, 120) of 1280x720 \u00b7 Button \"Play again\" \u00b7 StyledButton \u00b7 Menu/PlayButton"},
             Case{{120.4, 170.6}, plain,
                  "B3 (120, 171) of 1280x720 \u00b7 Button \"Opens the rules and more\" \u00b7 no script of ours "
                  "\u00b7 Menu/Plain"},
             // A container's words are those of the child under the spot.
             Case{{150, 220}, panel,
                  "C4 (150, 220) of 1280x720 \u00b7 Control \"" + std::string(60, 'w') +
                      "\u2026\" \u00b7 no script of ours \u00b7 Menu/Panel"},
             Case{{150, 260}, field,
                  "C5 (150, 260) of 1280x720 \u00b7 TextEdit \"Your game's name\" \u00b7 no script of ours \u00b7 "
                  "Menu/Panel/Field"},
             Case{{300, 150}, card, "E3 (300, 150) of 1280x720 \u00b7 Button \"card 7\u2665\" \u00b7 CardView \u00b7 Menu/Card"},
             Case{{900, 600}, nullptr, "O10 (900, 600) of 1280x720 \u00b7 nothing under it"},
         })
        EXPECT_EQ(NoteSpot::describe(c.spot, screen, c.hit), c.line);
    (void)label;
    // Outside the main scene the path stops below the top of the tree.
    auto* tab = add(new Button("Tab"), tree.layer(100), {0, 0, 50, 20}, "Tab");
    EXPECT_EQ(NoteSpot::path_of(tab), "Tab");
    // The editor says which controls are rule cards.
    NoteSpot::rule_title_of = [&](const Control* c) { return c == panel ? std::string("Follow Suit") : ""; };
    EXPECT_EQ(NoteSpot::words_at(panel, {900, 900}), "rule Follow Suit");
    NoteSpot::rule_title_of = nullptr;
}

TEST(NoteSpotMark, OutlinesTheCellAndRingsTheSpotAtThePicturesScale) {
    // A picture twice the screen's size: a 4 px outline, a ring of radius 28.
    QImage picture(2560, 1440, QImage::Format_RGBA8888);
    picture.fill(QColor(20, 40, 60));
    QPointF spot(100, 100);  // cell B2: x 64..128, y 64..128; scaled 128..256
    QImage out = NoteSpot::marked(picture, spot, {1280, 720});
    ASSERT_EQ(out.size(), picture.size());
    auto at = [&](int x, int y) { return out.pixelColor(x, y); };
    const QColor mark = NoteSpot::MARK, ground(20, 40, 60);
    // The outline band: 2 px each side of the scaled edge at x = 128.
    EXPECT_EQ(at(125, 150), ground);
    EXPECT_EQ(at(126, 150), mark);
    EXPECT_EQ(at(129, 150), mark);
    EXPECT_EQ(at(130, 150), ground);
    EXPECT_EQ(at(150, 257), mark);
    EXPECT_EQ(at(150, 258), ground);
    // The ring round (200, 200): the mark from 26 to 32 px out, black at 0.8 from 32 to 38.
    EXPECT_EQ(at(200 + 28, 200), mark);
    EXPECT_EQ(at(200 + 35, 200), QColor(0, 0, 0, 204));
    EXPECT_EQ(at(200 + 40, 200), ground);
    EXPECT_EQ(at(200 + 20, 200), ground);
    EXPECT_EQ(at(200, 200), ground);
    EXPECT_EQ(picture.pixelColor(126, 150), ground) << "the picture itself is untouched";

    // Near the edge only what lies inside the picture is drawn.
    QImage edge = NoteSpot::marked(picture, {1, 1}, {1280, 720});
    EXPECT_EQ(edge.pixelColor(0, 28), mark);
    EXPECT_EQ(edge.pixelColor(0, 0), mark);

    EXPECT_TRUE(NoteSpot::marked(QImage(), spot, {1280, 720}).isNull());
    // With no screen size the picture's own pixels count.
    QImage same = NoteSpot::marked(QImage(200, 200, QImage::Format_RGB32), {100, 100}, {0, 0});
    EXPECT_EQ(same.pixelColor(100 + 14, 100), mark);
}

}  // namespace
}  // namespace velloran
