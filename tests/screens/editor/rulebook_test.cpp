/*
 * Checks the rulebook at two levels: the text that Rulebook builds from a ruleset, and the
 * RulebookReader that keeps that text live in a label. The plain tests build rules from blocks,
 * render them to bbcode and compare either the raw markup or what a label shows after parsing it.
 * A Showing carries the extras into a render: lit rules with their glow, the opened word, and the
 * running game. The reader tests close the loop: a tap, a button toggle or a glow step changes the
 * reader, which calls back into the fixture, and the fixture renders again from the reader's
 * current showing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include <memory>
#include <string>
#include <vector>

#include "base/play_only.h"
#include "common/test_env.h"
#include "engine/block_catalog.h"
#include "engine/blocks/winning_blocks.h"
#include "engine/ruleset.h"
#include "engine/trick_game.h"
#include "kit/look/colour.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/scene_tree.h"
#include "screens/editor/rulebook.h"
#include "screens/editor/rulebook_reader.h"

namespace velloran {
namespace {

// Starts from the catalogue's finished block and then overrides single settings. A refused setting
// is reported with its kind and name, but the block is still returned, so the test goes on and may
// fail again further down.
BlockPtr finished(const char* kind, std::vector<std::pair<const char*, SettingValue>> settings = {}) {
    BlockPtr b = BlockCatalog::make_finished(kind);
    for (auto& [name, value] : settings) EXPECT_TRUE(b->set(name, value)) << kind << "." << name;
    return b;
}

// Each block files itself under its own section, so the argument order matters only between blocks
// of the same section. The pointers are shared, not copied, so a test can later light or look up
// the very block it passed in.
std::shared_ptr<Ruleset> rules_of(std::vector<BlockPtr> blocks) {
    auto r = std::make_shared<Ruleset>();
    for (auto& b : blocks) r->blocks_in(b->section()).push_back(b);
    return r;
}

const TableSkin& look() { return *TableSkin::made_in_code(); }

// The text as a reader sees it in a label.
std::string shown(const std::string& bbcode) {
    // A real label parses the markup, so tags vanish and escapes such as [lb] come back as
    // brackets. Comparing its plain text tests wording without tying the test to the tags.
    RichText label;
    label.set_size({300, 200});
    label.set_bbcode(bbcode);
    return label.plain_text().toStdString();
}

// Alpha is left out here. Callers that expect a translucent colour append two more hex digits
// after the blue ones.
std::string hex_of(const QColor& c) { return QString::asprintf("#%02x%02x%02x", c.red(), c.green(), c.blue()).toStdString(); }

TEST(Rulebook, WritesEachSectionWithItsFinishedRules) {
    auto unfinished = BlockCatalog::make("DealBlock");  // its blank is still empty
    struct Case {
        const char* what;
        std::shared_ptr<Ruleset> rules;
        std::string text;  // shown
    };
    const Case cases[] = {
        {"no rules at all", rules_of({}), "No rules yet"},
        {"only an unfinished rule", rules_of({BlockCatalog::make("DealBlock")}), "No rules yet"},
        {"the starter game, sections in their order", Ruleset::standard(),
         "Setup\nUse cards from 2 up to Ace (52 cards). Deal 10 cards to each player.\n\n"
         "Playing A Card\nPlayers must follow suit✱ if they can.\n\n"
         "Winning A Trick\nWithin a suit, the highest card wins.\n\n"
         "Scoring\nTake the most tricks to win the hand."},
        {"an unfinished rule is left out of its section",
         rules_of({finished("DeckBlock"), unfinished, finished("HighLowBlock")}),
         "Setup\nUse cards from 2 up to Ace (52 cards).\n\nWinning A Trick\nWithin a suit, the highest card wins."},
        {"a winning section that only ranks trump says what happens otherwise",
         rules_of({finished("TrumpBeatsBlock")}),
         "Winning A Trick\nA trump✱ beats any card of another suit. " + std::string(TrickGame::NOBODY_TAKES_A_TRICK)},
    };
    // Compares the whole shown text, so a stray blank line, a changed section order or an extra
    // sentence fails too.
    for (const auto& c : cases) EXPECT_EQ(shown(Rulebook::bbcode(*c.rules, look())), c.text) << c.what;

    // Headings in their section colours; "No rules yet" dimmed to 60 %.
    std::string text = Rulebook::bbcode(*Ruleset::standard(), look());
    EXPECT_NE(text.find("[b][color=" + hex_of(look().setup_color) + "]Setup[/color][/b]\n"), std::string::npos);
    EXPECT_NE(text.find("[b][color=" + hex_of(look().scoring_color) + "]Scoring[/color][/b]\n"), std::string::npos);
    QColor dim = at_alpha(look().panel_text_color, 0.6);
    EXPECT_EQ(Rulebook::bbcode(Ruleset(), look()),
              "[color=" + hex_of(dim) + QString::asprintf("%02x", dim.alpha()).toStdString() + "]No rules yet[/color]");
}

TEST(Rulebook, GlowLightsRunsOfRules) {
    BlockPtr deck = finished("DeckBlock"), deal = finished("DealBlock"), players = finished("PlayersBlock");
    auto rules = rules_of({deck, deal, players});
    // Returns the text after its first line, so the heading's markup stays out of the counts.
    // Without a line break, npos + 1 wraps to 0 and the whole text is returned.
    auto setup_text = [&](std::vector<const RuleBlock*> lit, double glow) {
        Rulebook::Showing s;
        s.lit(lit, glow);
        std::string t = Rulebook::bbcode(*rules, look(), &s);
        return t.substr(t.find('\n') + 1);
    };
    // Searching for "[bgcolor=" counts opening tags only, because a closing tag has a slash after
    // its bracket.
    auto count = [](const std::string& s, const std::string& part) {
        int n = 0;
        for (size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + 1)) ++n;
        return n;
    };
    // Two neighbours lit: three highlights (two rules and the space between).
    std::string two = setup_text({deck.get(), deal.get()}, 1.0);
    EXPECT_EQ(count(two, "[bgcolor="), 3) << two;
    // A closing tag directly followed by an opening one shows that the space between the two rules
    // is lit as well, leaving no unlit gap in the run.
    EXPECT_NE(two.find("[/bgcolor][bgcolor="), std::string::npos) << two;
    // A lit rule beside an unlit one keeps a plain space.
    std::string one = setup_text({deal.get()}, 1.0);
    EXPECT_EQ(count(one, "[bgcolor="), 1) << one;
    EXPECT_NE(one.find("[/bgcolor] "), std::string::npos) << one;
    EXPECT_NE(one.find("(52 cards). [bgcolor="), std::string::npos) << one;
    // At full glow the lit words are white; at no glow nothing is lit.
    EXPECT_NE(one.find("[color=#ffffff]Deal 10"), std::string::npos) << one;
    // The rules are still listed as lit here; the zero glow alone has to suppress the highlight.
    EXPECT_EQ(setup_text({deck.get(), deal.get()}, 0.0).find("bgcolor"), std::string::npos);
    // Halfway, the background is the section colour halfway to white at 0.45 x 0.5 alpha.
    QColor back = at_alpha(mixed(look().setup_color, QColor(255, 255, 255), 0.5), 0.225);
    std::string half = setup_text({deck.get()}, 0.5);
    EXPECT_NE(half.find("[bgcolor=" + hex_of(back) + QString::asprintf("%02x", back.alpha()).toStdString() + "]"),
              std::string::npos)
        << half;
}

TEST(Rulebook, OpenWordExplainedUnderTheSectionThatLinksIt) {
    auto rules = rules_of({finished("TrumpBlock", {{"mode", 2}, {"fixed_suit", 3}}), finished("FollowSuitBlock"),
                           finished("TrumpBeatsBlock")});
    Rulebook::Showing s;
    std::string closed = shown(Rulebook::bbcode(*rules, look(), &s));
    // The missing first letter lets this match the word with or without a capital.
    ASSERT_NE(closed.find("rump✱"), std::string::npos) << closed;
    s.opened("trump");
    std::string open = shown(Rulebook::bbcode(*rules, look(), &s));
    // Trump is first mentioned in Setup: its explanation follows that paragraph.
    size_t exp = open.find("✱ Trump  ");
    // The explanation's heading has the mark before the word and two spaces after it, while a link
    // in the running text has the mark after the word. That keeps this search from hitting the
    // link.
    ASSERT_NE(exp, std::string::npos) << open;
    EXPECT_LT(exp, open.find("Playing A Card"));
    EXPECT_GT(exp, open.find("Setup"));
    EXPECT_NE(open.find("  Close", exp), std::string::npos);
    s.opened("follow_suit");
    open = shown(Rulebook::bbcode(*rules, look(), &s));
    size_t follow = open.find("✱ Follow suit  ");
    ASSERT_NE(follow, std::string::npos) << open;
    EXPECT_GT(follow, open.find("Playing A Card"));
    EXPECT_LT(follow, open.find("Winning A Trick"));
    // Opening a second word replaced the first, since the same Showing was used throughout: one
    // explanation stands at a time.
    EXPECT_EQ(open.find("✱ Trump  "), std::string::npos);
    // A word that no longer stands in the text shows no explanation.
    s.opened("bet");
    EXPECT_EQ(shown(Rulebook::bbcode(*rules, look(), &s)), closed);
}

TEST(Rulebook, LinkTapsAndPositions) {
    struct Tap {
        const char* meta;
        const char* open;
        std::optional<std::string> gives;
    };
    // Three outcomes are told apart: a key means that word is now open, an empty string means the
    // explanation closes, and nullopt means the link is not a word link at all. Tapping the word
    // already open closes it, and so does a word link with an empty key.
    const Tap taps[] = {
        {"word:trump", "", std::string("trump")},     {"word:trump", "trump", std::string()},
        {"word:", "trump", std::string()},            {"word:bet", "trump", std::string("bet")},
        {"https://example.com", "trump", std::nullopt}, {"", "", std::nullopt},
    };
    for (const auto& t : taps) EXPECT_EQ(Rulebook::tapped(t.meta, t.open), t.gives) << t.meta << " / " << t.open;

    const std::string text = "Players must follow suit✱ if they can; trump✱ wins.";
    EXPECT_EQ(Rulebook::plain(text), "Players must follow suit if they can; trump wins.");
    struct Pos {
        int in_plain, in_shown;
    };
    // Maps a character index in the plain text to one in the text with its marks. Plain 23 is the
    // last letter of "suit" and stays 23; plain 24 is the space after it, which the mark pushes to
    // 25. "wins" starts past both marks, so 44 becomes 46. Below zero gives -1, the plain length
    // 49 gives the marked length 51, and anything beyond is held at 51.
    const Pos positions[] = {{-3, -1}, {0, 0}, {23, 23}, {24, 25}, {38, 39}, {44, 46}, {48, 50}, {49, 51}, {400, 51}};
    for (const auto& p : positions) EXPECT_EQ(Rulebook::parsed_index(text, p.in_plain), p.in_shown) << p.in_plain;
}

TEST(Rulebook, TextFromAGameFileShowsLiterally) {
    auto special = finished("CardsBlock");
    // Card names are free strings, so these three try a bbcode tag, an HTML tag and an HTML
    // entity. All must reach the reader as typed instead of being interpreted by the label.
    static_cast<CardsBlock*>(special.get())->set_cards({"[b]", "<img src=x>", "&amp;"});
    auto rules = rules_of({special});
    std::string text = Rulebook::bbcode(*rules, look());
    EXPECT_EQ(text.find("[b]<"), std::string::npos);
    std::string seen = shown(text);
    EXPECT_NE(seen.find("[b], <img src=x> and &amp;"), std::string::npos) << seen;
    EXPECT_EQ(Rulebook::escaped("a[b]c[/url]"), "a[lb]b[rb]c[lb]/url[rb]");
}

// A game of the starter rules with its first trick under way.
struct RunningGame {
    // Declared before the game so that it is destroyed after it.
    std::shared_ptr<Ruleset> rules;
    std::unique_ptr<TrickGame> game;
    explicit RunningGame(std::shared_ptr<Ruleset> r) : rules(std::move(r)) {
        game = std::make_unique<TrickGame>(rules, 3, 7);
        game->start_hand();
    }
    // Answers with the first option offered. A failed assertion here leaves only this method, not
    // the test that called it.
    void play_one() {
        auto c = game->pending_choice();
        ASSERT_TRUE(c && !c->options.empty());
        game->answer(Answer(c->options.front()));
    }
};

TEST(Rulebook, RightNowAndLiveStatuses) {
    auto rules = Ruleset::standard({{"trump_mode", Ruleset::FIXED_SUIT}, {"fixed_trump_suit", int(Card::HEARTS)}});
    RunningGame g(rules);
    ASSERT_EQ(g.game->state.phase, "tricks");
    EXPECT_EQ(Rulebook::right_now(*g.game), "Trick 1 of 10. Trump is ♥.");
    // The flag for a hidden trump drops the trump sentence and keeps the trick count.
    EXPECT_EQ(Rulebook::right_now(*g.game, true), "Trick 1 of 10.");
    Rulebook::Statuses before = Rulebook::statuses(*rules, *g.game);
    g.play_one();
    const Card& led = *g.game->state.plays.front().card;
    EXPECT_EQ(Rulebook::right_now(*g.game), "Trick 1 of 10. Trump is ♥. " + led.text() + " was led.");

    Rulebook::Statuses after = Rulebook::statuses(*rules, *g.game);
    std::vector<const RuleBlock*> moved = Rulebook::changed(before, after);
    const RuleBlock* follow = rules->find_block("FollowSuitBlock");
    EXPECT_NE(std::find(moved.begin(), moved.end(), follow), moved.end());
    EXPECT_TRUE(Rulebook::changed(after, after).empty());
    // A block added since the last snapshot counts when its status isn't empty.
    EXPECT_EQ(Rulebook::changed({}, after).size(),
              size_t(std::count_if(after.begin(), after.end(), [](auto& p) { return !p.second.empty(); })));

    Rulebook::Showing s;
    s.at(g.game.get());
    std::string text = shown(Rulebook::bbcode(*rules, look(), &s));
    // Searching backwards from position 0 can match only at the start, so this tests a prefix: the
    // Right Now block comes before all sections.
    EXPECT_EQ(text.rfind("Right Now\nTrick 1 of 10. Trump is ♥. ", 0), 0u) << text;
    EXPECT_NE(text.find("if they can (now: " + led.text() + " was led"), std::string::npos) << text;
    // While the trump is hidden the trump rule tells nothing, though its status changes count.
    s.at(g.game.get(), true);
    std::string hidden = shown(Rulebook::bbcode(*rules, look(), &s));
    EXPECT_EQ(hidden.find("Trump is"), std::string::npos) << hidden;
    EXPECT_NE(hidden.find("(now: " + led.text()), std::string::npos);

    // With no finished rule, the tricks phase shows only the Right Now block.
    RunningGame bare(Ruleset::standard());
    // The rules being written and the game being played are passed separately, so an empty ruleset
    // can be shown beside a game that has its own rules.
    Ruleset empty;
    Rulebook::Showing b;
    b.at(bare.game.get());
    EXPECT_EQ(shown(Rulebook::bbcode(empty, look(), &b)), "Right Now\nTrick 1 of 10. No trump.");
}

TEST(Rulebook, ShowInKeepsTheReadersPlace) {
    RichText label;
    // Kept far smaller than forty lines of text, so there is something to scroll and an offset of
    // 100 can hold.
    label.set_size({200, 60});
    std::string long_text;
    for (int i = 0; i < 40; ++i) long_text += "Line " + std::to_string(i) + "\n";
    Rulebook::show_in(&label, long_text);
    label.set_scroll_value(100);
    Rulebook::show_in(&label, long_text + "[b]more[/b]");
    EXPECT_EQ(label.scroll_value(), 100);
    Rulebook::show_in(&label, long_text + "[b]more[/b]");
    EXPECT_EQ(label.scroll_value(), 100);
    label.set_scroll_value(0);
    Rulebook::show_in(&label, long_text);
    EXPECT_EQ(label.scroll_value(), 0);
}

// Stands in for a screen that owns a rulebook label: it supplies the render callback and records
// how often it ran and at what glow.
class ReaderTest : public ::testing::Test {
protected:
    // Declared first, hence destroyed last: the reader, which works on the label, goes before the
    // tree the label hangs in.
    SceneTree tree;
    RichText* label = nullptr;
    std::shared_ptr<Ruleset> rules;
    std::unique_ptr<RulebookReader> reader;
    int renders = 0;
    std::vector<double> glows;

    void SetUp() override {
        PlaytestLog::folder = velloran::testing::fresh_dir("reader_log");
        PlaytestLog::start(0);
        label = new RichText();
        tree.root()->add_child(label);
        label->set_size({300, 80});
        rules = rules_of({finished("TrumpBlock", {{"mode", 2}, {"fixed_suit", 3}}), finished("DeckBlock"),
                          finished("DealBlock"), finished("FollowSuitBlock"), finished("TrumpBeatsBlock"),
                          finished("GoalBlock")});
        reader = std::make_unique<RulebookReader>(label, [this] { render(); }, "editor");
        render();
    }
    void TearDown() override { PlaytestLog::stop(); }
    void render() {
        ++renders;
        // The reader is null until its constructor has returned, so a callback made during
        // construction would find none; the guards here and below cover that.
        glows.push_back(reader ? reader->glow : 0);
        Rulebook::Showing s = reader ? reader->showing() : Rulebook::Showing();
        Rulebook::show_in(label, Rulebook::bbcode(*rules, look(), &s));
    }
    std::string link_of(const std::string& key) { return std::string("word:") + key; }
};

TEST_F(ReaderTest, TapsOpenAndCloseWordsAndAreLogged) {
    reader->tapped(link_of("follow_suit"));
    EXPECT_EQ(reader->open_word, "follow_suit");
    EXPECT_NE(reader->plain_text().find(" Follow suit  Play a card"), std::string::npos);
    // The explanation is scrolled into view in the short label.
    std::string shown = Rulebook::shown_text(label);
    // find gives a byte offset, but the mark takes several bytes in UTF-8. The offset is therefore
    // turned into a character count, then into a position in the label, before its line's top is
    // looked up.
    double top = label->line_top(Rulebook::label_position(label, Rulebook::char_count(shown, shown.find("✱ Follow suit"))));
    EXPECT_GE(top, label->scroll_value());
    EXPECT_GT(label->scroll_value(), 0);
    reader->tapped(link_of("trump"));
    EXPECT_EQ(reader->open_word, "trump");
    reader->tapped(link_of("trump"));
    EXPECT_EQ(reader->open_word, "");
    int before = renders;
    reader->tapped("https://elsewhere");
    // A link that is no word link must not even cause a render.
    EXPECT_EQ(renders, before);
    std::string log = PlaytestLog::tail(10);
    EXPECT_NE(log.find("Rulebook: opened Follow suit"), std::string::npos) << log;
    EXPECT_NE(log.find("Rulebook: opened Trump"), std::string::npos) << log;
    EXPECT_NE(log.find("Rulebook: closed the explanation"), std::string::npos) << log;
}

TEST_F(ReaderTest, ButtonAndBookStayInStep) {
    auto* holder = new Button("Rulebook");
    tree.root()->add_child(holder);
    Button& button = *holder;
    button.set_size({100, 40});
    reader->use_button(&button, false);
    EXPECT_FALSE(button.is_on());
    std::vector<bool> heard;
    // Holds the render count at the moment the signal arrives, which shows whether listeners hear
    // of the change before or after the text is rebuilt.
    int renders_when_told = -1;
    QObject::connect(reader.get(), &RulebookReader::toggled, [&](bool on) {
        heard.push_back(on);
        renders_when_told = renders;
    });
    int before = renders;
    emit button.pressed();  // nothing: only the toggle counts
    EXPECT_FALSE(reader->is_open);
    // A full click goes through the scene, so the button toggles by its own event handling. On
    // release the left button is the one that changed but is no longer held, so the held set is
    // empty.
    for (auto type : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent e(type);
        e.setButton(Qt::LeftButton);
        e.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
        e.setPos({10, 10});
        tree.scene()->sendEvent(&button, &e);
    }
    EXPECT_TRUE(reader->is_open);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(renders_when_told, before);  // told before the render
    EXPECT_EQ(renders, before + 1);
    reader->open_word = "trump";
    reader->open_book(false);
    // Closing the book also forgets the opened word, so it does not reopen with an old
    // explanation.
    EXPECT_EQ(reader->open_word, "");
    EXPECT_FALSE(button.is_on());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(ReaderTest, GlowFadesOverItsTimeAndKeepsTheList) {
    const RuleBlock* deal = rules->find_block("DealBlock");
    // Drops the renders made during set-up, so the order check below sees only this fade.
    glows.clear();
    reader->glow_rules({deal}, 1.0);
    EXPECT_EQ(reader->glow, 1.0);
    EXPECT_TRUE(label->bbcode().contains("[bgcolor="));
    tree.clock().run_for(0.5);
    EXPECT_NEAR(reader->glow, 0.5, 0.05);
    // Makes 1.1 seconds in all, just past the end of the one-second fade.
    tree.clock().run_for(0.6);
    EXPECT_EQ(reader->glow, 0.0);
    EXPECT_FALSE(label->bbcode().contains("[bgcolor="));
    EXPECT_EQ(reader->glowing, std::vector<const RuleBlock*>{deal});
    EXPECT_GT(glows.size(), 30u);
    // Sorted when read backwards means the glow did not rise between renders; equal neighbours are
    // allowed.
    EXPECT_TRUE(std::is_sorted(glows.rbegin(), glows.rend()));
    // A new glow replaces a running one.
    reader->glow_rules({deal}, 1.0);
    tree.clock().run_for(0.3);
    reader->glow_rules({}, 2.0);
    tree.clock().run_for(1.0);
    // One second into a two-second fade leaves half. Had the first glow kept running, it would be
    // 1.3 seconds into its one second and already at zero.
    EXPECT_NEAR(reader->glow, 0.5, 0.05);
}

}  // namespace
}  // namespace velloran
