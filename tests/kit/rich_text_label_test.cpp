/*
 * Checks a label that turns bbcode into shown text, scrolls it, maps character indices to line
 * positions and reports taps on links. The text and scrolling tests use a bare label, while the
 * link test puts one in a scene tree under a real window and drives it with mouse events.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "kit/rich_text_label.h"
#include "kit/table_skin.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "platform/test_input.h"

namespace velloran {
namespace {

std::string shown(const std::string& bbcode) {
    RichTextLabel label;
    label.set_size({400, 100});
    label.set_bbcode(bbcode);
    return label.shown_text();
}

TEST(RichTextLabel, TagsGoAndEverythingElseShowsAsWritten) {
    struct Case {
        const char* bbcode;
        const char* text;
    };
    // Only known tags with a usable value vanish. [lb] and [rb] stand for literal brackets and are
    // not read again as tags, so "[lb]b]" shows "[b]". HTML tags and entities stay plain text.
    const Case cases[] = {
        {"[b]bold[/b] and [color=#ff0000]red[/color]", "bold and red"},
        {"[bgcolor=#ff000080]lit[/bgcolor] [url=word:trump]trump[/url]", "lit trump"},
        {"one\ntwo\n\nfour", "one\ntwo\n\nfour"},
        {"[indent]in[/indent]", "in"},
        {"[lb]b] [lb]/b[rb]", "[b] [/b]"},
        {"<img src=x> &amp; <b>bold?</b>", "<img src=x> &amp; <b>bold?</b>"},
        {"[unknown]tag[/unknown] and [color=]empty", "[unknown]tag[/unknown] and [color=]empty"},
        {"a stray [ bracket and ] another", "a stray [ bracket and ] another"},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(c.bbcode), c.text) << c.bbcode;
}

TEST(RichTextLabel, LinesScrollAndCodePoints) {
    RichTextLabel label;
    label.set_size({300, 40});
    std::string text;
    for (int i = 0; i < 20; ++i) text += "♠ line " + std::to_string(i) + "\n";
    label.set_bbcode(text);
    EXPECT_GT(label.content_height(), 200);
    EXPECT_EQ(label.line_top(0), 0);
    // "♠ line 0\n" is nine characters (the ♠ counts one), so line 2 starts at 18.
    EXPECT_GT(label.line_top(18), label.line_top(17));
    EXPECT_EQ(label.line_bottom(0), label.line_top(9));
    // Scrolling clamps at both ends: a huge value stops at most_scroll() and a negative one at 0.
    label.set_scroll_value(1e9);
    EXPECT_DOUBLE_EQ(label.scroll_value(), label.most_scroll());
    label.set_scroll_value(-5);
    EXPECT_EQ(label.scroll_value(), 0);
    EXPECT_EQ(label.to_qt_index(label.from_qt_index(20)), 20);

    label.set_fits_content(true);
    EXPECT_GE(label.least_size().height(), label.content_height() - 1);
}

TEST(RichTextLabel, ATapOnALinkNamesItsMeta) {
    SceneTree tree;
    GameWindow window(&tree);
    window.resize(1280, 720);
    window.show();
    QApplication::processEvents();
    auto* label = new RichTextLabel();
    tree.root()->add_child(label);
    label->set_position({100, 100});
    label->set_size({400, 100});
    label->set_bbcode("[url=word:trump]trump[/url] and nothing");
    std::vector<std::string> heard;
    QObject::connect(label, &RichTextLabel::link_tapped, [&](const QString& m) { heard.push_back(m.toStdString()); });
    // The label's corner is at (100, 100), so this point is 10 pixels in and 8 down, on the link's
    // word. The click at x 380 misses the link and must add nothing to heard.
    velloran::testing::click(window, window.mapFromScene(QPointF(110, 108)));
    velloran::testing::click(window, window.mapFromScene(QPointF(380, 108)));
    EXPECT_EQ(heard, std::vector<std::string>{"word:trump"});
    // A press on the link that ends elsewhere taps nothing.
    using velloran::testing::send_mouse;
    send_mouse(window, QEvent::MouseButtonPress, window.mapFromScene(QPointF(110, 108)));
    send_mouse(window, QEvent::MouseMove, window.mapFromScene(QPointF(380, 108)));
    send_mouse(window, QEvent::MouseButtonRelease, window.mapFromScene(QPointF(380, 108)));
    // The count still stands at the one tap heard from the first click.
    EXPECT_EQ(heard.size(), 1u);
}

TEST(RichTextLabel, LooksDressItInTheirTextFont) {
    auto look = TableSkin::load_look("neon_cafe");
    ASSERT_FALSE(look->text_font.is_none());
    RichTextLabel label;
    QFont f;
    f.setPixelSize(17);
    label.set_font(f);
    // Dressing comes after set_font, so it must replace the family and keep the 17 pixel size.
    look->dress_text(&label);
    EXPECT_EQ(label.label_font().family(), look->text_font.family);
    EXPECT_EQ(label.label_font().pixelSize(), 17);
}

}  // namespace
}  // namespace velloran
