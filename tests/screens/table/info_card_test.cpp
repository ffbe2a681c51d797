// The info card: its width between 240 and 290 px that never narrows,
// rebuilding only for new facts, broken goal lines and the name's scroll.
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "kit/services/motion.h"
#include "kit/look/table_skin.h"
#include "kit/dress/dress_controls.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"
#include "screens/table/info_card.h"

namespace velloran {
namespace {

using Row = InfoCard::Row;

class InfoCardTest : public ::testing::Test {
protected:
    SceneTree tree;
    InfoCard* card = nullptr;
    int fits = 0;
    void SetUp() override {
        Motion::enabled = true;
        card = new InfoCard();
        card->set_skin(TableSkin::load_look("classic"));
        QObject::connect(card, &InfoCard::fitted, card, [this] { ++fits; });
        tree.root()->add_child(card);
        card->set_corner({1256, 24});
    }
    void TearDown() override { Motion::enabled = true; }
    void show(const std::string& name, std::vector<Row> hand = {}, std::vector<Row> whole = {}, std::string footer = "") {
        card->show_info(name, hand, whole, footer);
        tree.clock().step();
        tree.clock().step();
    }
    std::vector<std::string> words_shown() {
        std::vector<std::string> out;
        std::function<void(Control*)> walk = [&](Control* c) {
            if (c->name() == "Words")
                if (auto* l = dynamic_cast<TextLabel*>(c)) out.push_back(l->text());
            for (Control* k : c->children()) walk(k);
        };
        walk(card);
        return out;
    }
};

TEST_F(InfoCardTest, TheNameAloneGivesTheNarrowestCardWithItsBandOnly) {
    show("Euchre");
    EXPECT_EQ(card->size().width(), InfoCard::MIN_WIDTH);
    EXPECT_EQ(card->text(), "Euchre");
    EXPECT_EQ(card->find_child("Rows", true), nullptr);
    EXPECT_NE(card->find_child("Band", true), nullptr);
    // It grows from its top right corner.
    EXPECT_EQ(card->position().x() + card->size().width(), 1256);
    EXPECT_EQ(card->position().y(), 24);
}

TEST_F(InfoCardTest, AWideFactWidensTheCardToItsMostAndItStaysSoUntilTheLookChanges) {
    std::string wide(60, 'W');
    show("Hearts", {Row("flag", wide)});
    EXPECT_EQ(card->size().width(), InfoCard::MAX_WIDTH);
    show("Hearts", {Row("none", "No trump")});
    EXPECT_EQ(card->size().width(), InfoCard::MAX_WIDTH);
    card->set_skin(TableSkin::load_look("neon_cafe"));
    show("Hearts", {Row("none", "No trump")}, {}, "Hand 2");
    EXPECT_EQ(card->size().width(), InfoCard::MIN_WIDTH);
}

TEST_F(InfoCardTest, TheSameFactsTwiceDoNotBuildTheCardAgain) {
    std::vector<Row> hand{Row::trump(2, "Trump, every hand"), Row("dealer", "Dealer: you")};
    show("Whist", hand, {}, "Hand 1");
    int builds = card->builds();
    int fitted = fits;
    show("Whist", hand, {}, "Hand 1");
    EXPECT_EQ(card->builds(), builds);
    EXPECT_EQ(fits, fitted);
    EXPECT_EQ(card->trump_suit(), 2);
    EXPECT_EQ(card->text(), "Whist\nTrump, every hand\nDealer: you\nHand 1");
    // A new footer is set in the card as built, and the card fits it again.
    show("Whist", hand, {}, "Hand 2");
    EXPECT_EQ(card->builds(), builds);
    EXPECT_EQ(fits, fitted + 1);
    EXPECT_EQ(card->text(), "Whist\nTrump, every hand\nDealer: you\nHand 2");
    auto* footer = dynamic_cast<TextLabel*>(card->find_child("Footer", true));
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text(), "Hand 2");
}

// New words in rows of the same kinds are set in place; a row of another
// kind, another trump or a row too wide for the card builds it again. Either
// way the card shows the new facts and fits them.
TEST_F(InfoCardTest, NewWordsAreSetInPlaceAndOtherRowsBuildTheCardAgain) {
    std::vector<Row> first{Row::trump(2, "Trump: hearts"), Row("dealer", "Dealer: you", "deals next")};
    struct Case {
        const char* what;
        std::vector<Row> hand;
        std::string footer;
        bool built;
        std::vector<std::string> words;
    };
    std::string wide(60, 'W');
    std::vector<Case> cases{
        {"new footer", first, "Hand 1 · trick 2 of 13", false, {"Trump: hearts", "Dealer: you"}},
        {"new words", {Row::trump(2, "Trump: hearts"), Row("dealer", "Dealer: West", "deals next")}, "Hand 1", false,
         {"Trump: hearts", "Dealer: West"}},
        {"new note", {Row::trump(2, "Trump: hearts"), Row("dealer", "Dealer: you", "after East")}, "Hand 1", false,
         {"Trump: hearts", "Dealer: you"}},
        {"words broken at their dots", {Row::trump(2, "Trump: hearts"), Row("dealer", "Dealer: you · East · West · North")},
         "Hand 1", true, {"Trump: hearts", "Dealer: you\nEast\nWest\nNorth"}},
        {"another trump", {Row::trump(3, "Trump: spades"), Row("dealer", "Dealer: you", "deals next")}, "Hand 1", true,
         {"Trump: spades", "Dealer: you"}},
        {"another icon", {Row::trump(2, "Trump: hearts"), Row("left", "Dealer: you", "deals next")}, "Hand 1", false,
         {"Trump: hearts", "Dealer: you"}},
        {"a row more", {Row::trump(2, "Trump: hearts"), Row("dealer", "Dealer: you", "deals next"), Row("bang", "Stuck")},
         "Hand 1", true, {"Trump: hearts", "Dealer: you", "Stuck"}},
        {"a row too wide", {Row::trump(2, "Trump: hearts"), Row("dealer", wide, "deals next")}, "Hand 1", true,
         {"Trump: hearts", wide}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show("Whist", first, {}, "Hand 1");
        int builds = card->builds();
        int fitted = fits;
        show("Whist", c.hand, {}, c.footer);
        EXPECT_EQ(card->builds(), builds + (c.built ? 1 : 0));
        EXPECT_EQ(fits, fitted + 1);
        EXPECT_EQ(words_shown(), c.words);
        std::string text = "Whist";
        for (const Row& r : c.hand) text += "\n" + r.words + (r.note.empty() ? "" : "\n" + r.note);
        EXPECT_EQ(card->text(), text + "\n" + c.footer);
        auto* footer = dynamic_cast<TextLabel*>(card->find_child("Footer", true));
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->text(), c.footer);
        std::vector<std::string> notes;
        std::function<void(Control*)> walk = [&](Control* k) {
            if (k->name() == "Note")
                if (auto* l = dynamic_cast<TextLabel*>(k)) notes.push_back(l->text());
            for (Control* kid : k->children()) walk(kid);
        };
        walk(card);
        std::vector<std::string> wanted;
        for (const Row& r : c.hand)
            if (!r.note.empty()) wanted.push_back(r.note);
        EXPECT_EQ(notes, wanted);
        EXPECT_EQ(card->trump_suit(), c.hand.front().suit);
        // Each row's icon is the one a card built for these rows shows.
        auto icons = [](Control* of) {
            std::vector<QImage> out;
            std::function<void(Control*)> walk = [&](Control* k) {
                if (k->name() == "Icon")
                    if (auto* p = qobject_cast<PictureBox*>(k)) out.push_back(p->pixmap().toImage());
                for (Control* kid : k->children()) walk(kid);
            };
            walk(of);
            return out;
        };
        auto* fresh = new InfoCard();
        fresh->set_skin(card->skin());
        tree.root()->add_child(fresh);
        fresh->show_info("Whist", c.hand, {}, c.footer);
        tree.clock().step();
        EXPECT_EQ(icons(card), icons(fresh));
        EXPECT_EQ(icons(card).size(), c.hand.size());
        delete fresh;
        // Grown to hold what it shows.
        EXPECT_GE(card->size().height(), card->minimumSize().height());
        EXPECT_EQ(card->position().x() + card->size().width(), 1256);
        // A wide row widens the card for good: the next case starts anew.
        if (card->size().width() > InfoCard::MIN_WIDTH) card->set_skin(TableSkin::load_look("classic"));
    }
}

TEST_F(InfoCardTest, AGoalLineTooWideBreaksAtItsDotsWithCapitals) {
    show("Hearts", {}, {Row("flag", "Game to 100 · fewest points · one hand each: 3 of 4")});
    EXPECT_EQ(words_shown(), (std::vector<std::string>{"Game to 100\nFewest points\nOne hand each: 3 of 4"}));
    show("Hearts", {}, {Row("flag", "Game to 10 · most points")});
    EXPECT_EQ(words_shown(), (std::vector<std::string>{"Game to 10 · most points"}));
}

TEST_F(InfoCardTest, ACutNameScrollsAfterFourSecondsAndAgainAMinuteLater) {
    card->set_one_line_name(true);
    show("The Longest Game Name Anybody Ever Gave A Card Game");
    auto* title = dynamic_cast<TextLabel*>(card->find_child("Title", true));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->clips());
    tree.clock().run_for(3.8);
    EXPECT_FALSE(card->is_scrolling());
    tree.clock().run_for(0.4);
    EXPECT_TRUE(card->is_scrolling());
    tree.clock().run_for(30);
    EXPECT_FALSE(card->is_scrolling());
    tree.clock().run_for(58);
    EXPECT_TRUE(card->is_scrolling());
    // With motion off it never scrolls.
    Motion::enabled = false;
    tree.clock().run_for(200);
    EXPECT_FALSE(card->scroll_name());
    EXPECT_FALSE(card->is_scrolling());
}

TEST(InfoCardArt, TheTrumpIconOfEachKindOfSuit) {
    auto look = TableSkin::load_look("classic");
    QImage heart = InfoCard::suit_art(2, *look), red = InfoCard::suit_art(4, *look), none = InfoCard::suit_art(9, *look);
    ASSERT_EQ(heart.size(), QSize(22, 22));
    auto inked = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0;
        return n;
    };
    EXPECT_GT(inked(heart), 40);
    EXPECT_GT(inked(red), inked(heart));  // a full disc for a colour
    EXPECT_EQ(inked(none), 0);
    // Every icon of the table is drawn in one ink, two screen pixels per art pixel.
    for (const auto& [id, rows] : InfoCard::ICONS()) EXPECT_EQ(InfoCard::art(rows, Qt::white).height(), int(rows.size()) * 2) << id;
}


// The band holds its name's wrapped lines and no more, at once and after the
// name changes, in both looks: grown from the text's height at too narrow a
// width it stood ~320 px tall for a three-line name.
TEST_F(InfoCardTest, TheBandIsAsTallAsItsNamesWrappedLines) {
    // Lines of each name in the neon look's heading font, then the classic's.
    struct Case {
        const char* name;
        int neon, classic;
    };
    const Case cases[] = {{"Hearts", 1, 1},
                          {"Hearts Of The Night", 2, 2},
                          {"Six At The Table With A Long Name", 3, 2},
                          {"A Very Long Name For A Game Of Many Tricks", 4, 3},
                          {"Whist", 1, 1},
                          // A longer name stops at four lines, the last cut with an ellipsis.
                          {"The Longest Game Name Anyone Could Type Into The Box Before The Rules Editor Stops It", 4, 4}};
    for (const char* look : {"neon_cafe", "classic"}) {
        card->set_skin(TableSkin::load_look(look));
        for (const Case& c : cases) {
            show(c.name, {Row("none", "No trump")}, {}, "Hand 1 · trick 1 of 13");
            auto* band = dynamic_cast<StyledPanel*>(card->find_child("Band", true));
            auto* title = dynamic_cast<TextLabel*>(card->find_child("Title", true));
            ASSERT_TRUE(band && title);
            SCOPED_TRACE(std::string(look) + ": " + c.name);
            QFontMetricsF fm(title->label_font());
            int lines = std::string(look) == "neon_cafe" ? c.neon : c.classic;
            EXPECT_NEAR(title->size().height(), lines * fm.height(), 0.5 * fm.height());
            QMarginsF m = band->panel().content_margins();
            EXPECT_NEAR(band->size().height(), title->size().height() + m.top() + m.bottom(), 1.0);
            // The rows start below the band, not under the title.
            Control* rows = card->find_child("Rows", true);
            ASSERT_TRUE(rows);
            EXPECT_GE(rows->mapToItem(card, QPointF(0, 0)).y(), band->mapToItem(card, QPointF(0, band->size().height())).y());
        }
    }
}

}  // namespace
}  // namespace velloran
