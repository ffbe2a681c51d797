// The feed: paced lines, their fading, the commentary switch, money lines
// and the history panel.
#include <gtest/gtest.h>

#include <cmath>

#include "base/settings.h"
#include "common/test_env.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/cafe/money.h"
#include "kit/services/motion.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/scene_tree.h"
#include "screens/table/feed.h"

namespace velloran {
namespace {

class FeedTest : public ::testing::Test {
protected:
    SceneTree tree;
    Control* screen = nullptr;
    Control* anchor = nullptr;
    Control* book = nullptr;
    Feed* feed = nullptr;
    void SetUp() override {
        // The switch test writes to the settings, so a fresh folder keeps a feed left switched off
        // from leaking into the next test.
        VelloranSettings::path = velloran::testing::fresh_dir("feed") + "/settings.cfg";
        Motion::enabled = true;
        screen = new Control();
        tree.root()->add_child(screen);
        screen->set_size({1280, 720});
        anchor = new Control();
        anchor->set_position({24, 620});
        anchor->set_size({200, 76});
        screen->add_child(anchor);
        book = new Control();
        book->set_name("RulebookPanel");
        book->set_position({24, 100});
        book->set_size({360, 420});
        screen->add_child(book);
        make_feed();
    }
    void TearDown() override {
        VelloranSettings::path.clear();
        Motion::enabled = true;
    }
    // Tests also call this after queue_free() to act out a later table: the screen, anchor and
    // settings file stay the same, and `feed` then points at the new one.
    void make_feed() {
        feed = new Feed();
        feed->set_skin(TableSkin::load_look("classic"));
        feed->set_anchor(anchor);
        screen->add_child(feed);
        tree.clock().step();
    }
    void run(double seconds) { tree.clock().run_for(seconds); }
};

TEST_F(FeedTest, LinesComeHalfASecondApartAndGoSevenSecondsAfterTheLast) {
    feed->say("one");
    feed->say("two");
    feed->say("three");
    run(0.02);
    EXPECT_EQ(feed->live_lines(), (std::vector<std::string>{"one"}));
    run(0.5);
    EXPECT_EQ(feed->live_lines(), (std::vector<std::string>{"one", "two"}));
    run(0.5);
    EXPECT_EQ(feed->live_lines().size(), 3u);
    // The clock stands at 0.02 + 0.5 + 0.5 + 6.9 = 7.92 s. The third line came at about 1.0 s, so
    // the quiet time ends near 8.0 s; the next run passes that and the fade as well.
    run(6.9);
    EXPECT_EQ(feed->live_lines().size(), 3u);
    run(0.2 + Motion::seconds(Feed::FADE));
    EXPECT_TRUE(feed->live_lines().empty());
}

TEST_F(FeedTest, WithMotionOffTheQuietLinesVanishAtOnce) {
    Motion::enabled = false;
    feed->say("one");
    run(6.95);
    EXPECT_EQ(feed->live_lines().size(), 1u);
    // From 6.95 s to 7.05 s, just across the seven seconds; no fade time is added, because motion
    // is off.
    run(0.1);
    EXPECT_TRUE(feed->live_lines().empty());
}

TEST_F(FeedTest, FiveLinesAtMostFadingWithAge) {
    Motion::enabled = false;
    for (const char* w : {"a", "b", "c", "d", "e", "f"}) feed->say(w);
    // Six lines half a second apart put the last at about 2.5 s, so by 3.0 s "f" has come and
    // pushed "a" out.
    run(3.0);
    EXPECT_EQ(feed->live_lines(), (std::vector<std::string>{"b", "c", "d", "e", "f"}));
    // Oldest first, matching the order of live_lines(): the newest three are at full strength and
    // the two above them fainter.
    EXPECT_EQ(feed->live_opacities(), (std::vector<double>{0.16, 0.45, 1.0, 1.0, 1.0}));
    // Each line stands on the next newer one, the newest 7 px above the anchor.
    std::vector<double> bottoms;
    for (Control* k : feed->children())
        if (k->name() == "Line" && k->isVisible()) bottoms.push_back(k->position().y() + k->size().height());
    ASSERT_EQ(bottoms.size(), 5u);
    // The children are taken to run from oldest to newest, so the back is the newest line. The
    // anchor's top is at 620, which puts that line's bottom at 613.
    EXPECT_EQ(bottoms.back(), 620 - 7);
    // Five lines have four steps between them; at more than 10 px a step on average, the oldest
    // must end above 573.
    EXPECT_LT(bottoms.front(), bottoms.back() - 4 * 10);
}

// A plain line reads over whatever the desk puts below it (white pages,
// bright book spines, dark wood): its letters and suit symbols against their
// own dark edge, as drawn over each, in both looks.
TEST_F(FeedTest, PlainLinesReadOverAnythingBelowThem) {
    // Relative luminance as WCAG defines it: each sRGB channel is made linear first, then weighted
    // by how bright the eye finds it.
    auto luminance = [](const QColor& c) {
        auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    // Plain alpha blending of one colour on an opaque one, giving the colour that reaches the
    // screen.
    auto over = [](const QColor& top, double alpha, const QColor& below) {
        return QColor::fromRgbF(float(top.redF() * alpha + below.redF() * (1 - alpha)),
                                float(top.greenF() * alpha + below.greenF() * (1 - alpha)),
                                float(top.blueF() * alpha + below.blueF() * (1 - alpha)));
    };
    const std::vector<QColor> below{QColor(0xf4, 0xef, 0xe2), QColor(0xff, 0xff, 0xff), QColor(0xe8, 0xc0, 0x40),
                                    QColor(0x8f, 0xc8, 0xf0), QColor(0xc8, 0x3a, 0x3a), QColor(0x4a, 0x2e, 0x1a)};
    for (const char* look : {"classic", "neon_cafe"}) {
        SCOPED_TRACE(look);
        feed->set_skin(TableSkin::load_look(look));
        feed->say(std::string(look) + ": 2♣ played by Ada");
        run(1.0);
        TextLabel* line = nullptr;
        // No break here: the line from the look before may still be live, and the last match is
        // the newest.
        for (Control* k : feed->children())
            if (k->name() == "Line" && k->isVisible()) line = static_cast<TextLabel*>(k);
        ASSERT_NE(line, nullptr);
        ASSERT_GE(line->outline_width(), 2);
        // The line's own opacity multiplies the alpha of letters and outline alike, so a faded
        // line is judged as it is seen.
        double opacity = line->effectiveOpacity();
        for (const QColor& b : below) {
            QColor ink = over(line->color(), line->color().alphaF() * opacity, b);
            QColor edge = over(line->outline_color(), line->outline_color().alphaF() * opacity, b);
            double li = luminance(ink), le = luminance(edge);
            // The WCAG contrast ratio, from 1 to 21, with the lighter colour on top whichever it
            // is; 4.5 is the AA level for normal text. Letters are measured against their edge,
            // not against the desk.
            double ratio = (std::max(li, le) + 0.05) / (std::min(li, le) + 0.05);
            EXPECT_GE(ratio, 4.5) << b.name().toStdString();
        }
    }
}

TEST_F(FeedTest, SwitchedOffOnlyMoneyShowsLiveAndNothingMissedComesBack) {
    Motion::enabled = false;
    feed->say("plain");
    feed->money("Won a game +10");
    run(0.02);
    feed->say("waiting plain");
    feed->money("Played 5 tricks +5");
    // "-" switches the commentary off: the plain line goes, the money stays.
    emit feed->off_button()->pressed();
    EXPECT_FALSE(feed->is_on());
    // Both defaults are true, so a false can come only from a stored value.
    EXPECT_FALSE(VelloranSettings::get_setting(Feed::SETTING, true).as_flag(true));
    // Long enough for the queued lines' half-second turns, so "waiting plain" would have shown by
    // now had it stayed in the queue.
    run(1.2);
    EXPECT_EQ(feed->live_lines(), (std::vector<std::string>{"Won a game +10", "Played 5 tricks +5"}));
    feed->say("said while off");
    run(1.0);
    // While the feed is off this button switches it on; while it is on, the same button opens the
    // history, as the panel test relies on.
    emit feed->more_button()->pressed();  // on again, the panel stays shut
    EXPECT_TRUE(feed->is_on());
    EXPECT_FALSE(feed->panel_is_open());
    run(1.0);
    for (const auto& l : feed->live_lines()) EXPECT_NE(l, "said while off");
    // The history keeps everything.
    auto history = feed->history_lines();
    EXPECT_NE(std::find(history.begin(), history.end(), "said while off"), history.end());
    // A table opened later starts switched as it was left.
    emit feed->off_button()->pressed();
    feed->queue_free();
    make_feed();
    EXPECT_FALSE(feed->is_on());
}

TEST_F(FeedTest, AMoneyLineIsYellowBoldWithItsCoinAfterTheWords) {
    Motion::enabled = false;
    feed->money("Won a game +10");
    run(0.02);
    TextLabel* line = nullptr;
    for (Control* k : feed->children())
        if (k->name() == "Line") line = dynamic_cast<TextLabel*>(k);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->label_font().pixelSize(), Feed::MONEY_FONT_SIZE);
    EXPECT_TRUE(line->label_font().bold());
    ASSERT_NE(line->find_child(Money::COIN), nullptr);
    EXPECT_DOUBLE_EQ(line->size().width(), line->text_size().width() + Money::LEAD_GAP + 24);
}

TEST_F(FeedTest, TheHistoryPanelKeepsAThousandEntriesShownLiterally) {
    feed->heading("Hand 1");
    feed->note("[b]not bold[/b]");
    feed->heading("Hand 2");
    for (int i = 0; i < 1000; ++i) feed->note("n" + std::to_string(i));
    // 1003 entries went in, so the oldest three (both headings and the note) were dropped and "n0"
    // is now first.
    EXPECT_EQ(feed->history_lines().size(), 1000u);
    EXPECT_EQ(feed->history_lines().front(), "n0");
    // The text check below reads from the very start of the panel, so it needs a new feed whose
    // history is short.
    feed->queue_free();
    make_feed();
    feed->heading("Hand 1");
    feed->note("[b]not bold[/b]");
    feed->heading("Hand 2");
    feed->money("Won a game +10");
    bool opened = false;
    QObject::connect(feed, &Feed::opened, feed, [&] { opened = true; });
    emit feed->more_button()->pressed();
    EXPECT_TRUE(opened);
    ASSERT_TRUE(feed->panel_is_open());
    std::string text = feed->panel_text()->plain_text().toStdString();
    // Cutting at "Won" leaves the money line out of the comparison. What remains shows the tags
    // kept as typed and a blank line before a heading, except the first.
    EXPECT_EQ(text.substr(0, text.find("Won")), "Hand 1\n[b]not bold[/b]\n\nHand 2\n");
    // An entry given while the panel is open shows at once.
    feed->note("later");
    EXPECT_NE(feed->panel_text()->plain_text().toStdString().find("later"), std::string::npos);
    // The panel takes the rulebook's place; a press anywhere outside only closes it.
    tree.clock().step();
    // The position and size given to the RulebookPanel in SetUp.
    EXPECT_EQ(feed->panel()->position(), QPointF(24, 100));
    EXPECT_EQ(feed->panel()->size(), QSizeF(360, 420));
    // Closing must leave the commentary switch alone, so its state is compared with the one
    // before.
    bool on = feed->is_on();
    feed->close_panel();
    EXPECT_FALSE(feed->panel_is_open());
    EXPECT_EQ(feed->is_on(), on);
}

TEST_F(FeedTest, ItsClocksStandStillWhileTheGameIsPaused) {
    feed->say("one");
    feed->say("two");
    run(0.02);
    tree.set_paused(true);
    // Ten seconds would be enough both to bring "two" and to let "one" run out, so seeing just
    // "one" shows that neither clock moved.
    run(10);
    EXPECT_EQ(feed->live_lines(), (std::vector<std::string>{"one"}));
    tree.set_paused(false);
    // Together with the 0.02 s before the pause this makes 0.52 s of running time, just past the
    // second line's turn.
    run(0.5);
    EXPECT_EQ(feed->live_lines(), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace velloran
