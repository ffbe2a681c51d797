// The table as a player meets it at 1280x720 and 960x560 and in both looks,
// for two to six seats and a game name of three lines: at the deal,
// mid-trick, at the result and with the rulebook open, no pressable control is
// covered and no text leaves its box or the window (the shared layout check),
// and no trick card, seat, info card, message, button or feed line lies on
// another. The open rulebook lies on nothing of the table at either size
// (on the short screen the seats it would cover join the top row, drawn
// smaller); its rules scroll to the last with the wheel and cards are played
// beside it. Asked for a bid, every answer button lies clear of the seats,
// their cards and the hand, and off the desk.
#include "screens/table/table_harness.h"

#include <QImage>

#include <cctype>
#include <map>
#include <sstream>

#include "engine/blocks/game_end_blocks.h"
#include "engine/blocks/pass_blocks.h"
#include "engine/blocks/setup_blocks.h"
#include "engine/text_util.h"
#include "platform/containers.h"
#include "platform/rich_text.h"
#include "screens/layout_check.h"
#include "screens/table/board_views.h"

namespace velloran::testing {
namespace {

constexpr const char* LONG_NAME = "Six At The Table With A Long Name";

// Hearts for n seats under a name of the player's own.
std::shared_ptr<Ruleset> hearts_for(int seats, const std::string& name = LONG_NAME) {
    auto rules = template_named("Hearts");
    rules->game_name = name;
    for (auto& b : rules->setup) {
        if (auto* p = dynamic_cast<PlayersBlock*>(b.get())) p->set("players", seats);
        if (auto* d = dynamic_cast<DealBlock*>(b.get())) d->set("hand_size", 52 / seats > 13 ? 13 : 52 / seats);
    }
    return rules;
}

QRectF scene_rect(const Control* c) { return c->mapRectToScene(QRectF(QPointF(0, 0), c->size())); }

bool shown(const Control* c) { return c && c->is_visible_in_tree() && c->size().width() > 0; }

struct Piece {
    std::string what;
    QRectF rect;
};

// What lies on the table that must not lie on another: trick cards, seat
// boxes, the info card, the message, every button and the feed's lines.
std::vector<Piece> pieces_of(TableScreen* table) {
    std::vector<Piece> out;
    for (CardView* v : table->trick_views())
        if (shown(v)) out.push_back({"trick card " + v->card()->text(), v->sceneBoundingRect().adjusted(2, 2, -2, -2)});
    auto add = [&](const std::string& what, const Control* c) {
        if (shown(c)) out.push_back({what, scene_rect(c)});
    };
    for (const auto& [seat, view] : table->seat_views()) add("seat " + std::to_string(seat), view.box);
    add("your seat", table->find_child("PlayerPanel"));
    if (auto* ai = table->find_child("AIPanel")) add("computer's seat", ai);
    add("info card", table->info_card());
    if (Control* stack = table->find_child("Layout"))
        if (Control* panel = stack->find_child("StatusPanel", true)) add("message", panel);
    std::vector<Control*> buttons;
    for (Control* k : table->find_child("Buttons")->children())
        if (dynamic_cast<StyledButton*>(k)) buttons.push_back(k);
    for (StyledButton* b : table->choice_buttons()) buttons.push_back(b);
    buttons.push_back(table->feed()->off_button());
    buttons.push_back(table->feed()->more_button());
    for (Control* b : buttons)
        if (shown(b) && b->isEnabled())
            add("button \"" + static_cast<Button*>(b)->text() + "\"", b);
    // The feed's lines, however faded.
    for (Control* k : table->feed()->children())
        if (auto* line = qobject_cast<TextLabel*>(k);
            line && line->name() == "Line" && !line->is_queued_for_deletion() && shown(line) && line->own_opacity() > 0)
            out.push_back({"feed line \"" + line->text() + "\"", scene_rect(line)});
    return out;
}

std::vector<std::string> overlaps(const std::vector<Piece>& pieces) {
    std::vector<std::string> out;
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            QRectF both = pieces[i].rect.intersected(pieces[j].rect);
            if (both.width() < 1.5 || both.height() < 1.5) continue;
            // Trick cards of one row touch at their tilted corners.
            if (pieces[i].what.rfind("trick card", 0) == 0 && pieces[j].what.rfind("trick card", 0) == 0) continue;
            std::ostringstream s;
            s << pieces[i].what << " and " << pieces[j].what << " share " << std::lround(both.width()) << "x"
              << std::lround(both.height()) << " px at " << std::lround(both.x()) << "," << std::lround(both.y());
            out.push_back(s.str());
        }
    return out;
}

// What the open rulebook lies on, of anything of the table's (the hand's
// cards with the room they lift into, and the name under a trick card: who
// played it). Every seat shows its name and score beside the book.
std::vector<std::string> under_the_book(TableScreen* table) {
    std::vector<Piece> pieces = pieces_of(table);
    for (CardView* v : table->trick_views())
        if (Control* slot = shown(v) ? v->parent_control()->parent_control() : nullptr)
            if (Control* who = slot->find_child("Who"); shown(who))
                pieces.push_back({"the name under " + v->card()->text() + " (\"" +
                                      static_cast<TextLabel*>(who)->text() + "\")",
                                  scene_rect(who)});
    for (CardView* v : table->hand_views())
        if (shown(v))
            pieces.push_back({"hand card " + v->card()->text(),
                              v->sceneBoundingRect().adjusted(0, -CardView::LIFT, 0, 0)});
    Control* book = table->find_child("RulebookPanel");
    std::vector<std::string> out;
    if (!shown(book)) return {"the rulebook is not open"};
    QRectF panel = scene_rect(book);
    for (const Piece& p : pieces) {
        QRectF both = panel.intersected(p.rect);
        if (both.width() < 1.5 || both.height() < 1.5) continue;
        std::ostringstream s;
        s << "the rulebook lies on " << p.what << " (" << std::lround(both.width()) << "x"
          << std::lround(both.height()) << " px at " << std::lround(both.x()) << "," << std::lround(both.y()) << ")";
        out.push_back(s.str());
    }
    return out;
}

struct Table {
    int seats;
    bool narrow;
    const char* look;
};

std::string name_of(const Table& t) {
    return std::to_string(t.seats) + "Seats" + (t.narrow ? "At960" : "At1280") +
           (std::string(t.look) == "classic" ? "Classic" : "Neon");
}

class TableAtEverySize : public TableTest, public ::testing::WithParamInterface<Table> {
protected:
    void SetUp() override {
        TableTest::SetUp();
        if (GetParam().narrow) {
            window.resize(960, 560);
            window.set_fit(QSize(960, 560), std::nullopt);
            QApplication::processEvents();
        }
    }

    // Every fault at this moment, both checks together.
    void expect_clean(const std::string& moment) {
        frame();
        frame();
        std::vector<std::string> found = layout_problems(window);
        for (auto& o : overlaps(pieces_of(table))) found.push_back(o);
        if (const char* dir = std::getenv("VELLORAN_TABLE_SHOTS"))
            window.capture().save(QString::fromStdString(std::string(dir) + "/" + name_of(GetParam()) + "_" +
                                                         moment + ".png"));
        EXPECT_TRUE(found.empty()) << moment << ":\n  " << text::join(found, "\n  ");
    }
};

TEST_P(TableAtEverySize, EveryMomentOfAHandIsReadableAndNothingLiesOnAnother) {
    open({.rules = hearts_for(GetParam().seats), .pause = 0.01, .look = GetParam().look});
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }));
    expect_clean("deal");
    // The question and its answers beside the open book: the answers centred
    // under the question, where the room beside them lets them.
    ASSERT_TRUE(press(table->find_child("Buttons")->find_child("RulebookButton")));
    expect_clean("deal_rulebook");
    std::vector<std::string> under = under_the_book(table);
    EXPECT_TRUE(under.empty()) << text::join(under, "\n");
    QRectF answers;
    for (StyledButton* b : table->choice_buttons())
        if (shown(b)) answers |= scene_rect(b);
    if (Control* message = table->find_child("Layout")->find_child("StatusPanel", true); shown(message) && !answers.isEmpty()) {
        EXPECT_NEAR(answers.center().x(), scene_rect(message).center().x(), 2)
            << "the answers stand off the question's middle";
    }
    ASSERT_TRUE(press(table->find_child("Buttons")->find_child("RulebookButton")));
    // Mid-trick: cards on the table (one, with two seats) and the player to play.
    bool mid = run_until(
        [&] {
            int on_table = int(table->game()->state.plays.size());
            if (table->awaits_your_card() && on_table >= std::min(2, GetParam().seats - 1)) return true;
            play_your_turn();
            return false;
        },
        120);
    ASSERT_TRUE(mid) << table->status_text();
    expect_clean("trick");
    std::map<int, QPointF> homes;
    for (const auto& [seat, view] : table->seat_views()) homes[seat] = view.box->position();
    ASSERT_TRUE(press(table->find_child("Buttons")->find_child("RulebookButton")));
    expect_clean("rulebook");
    under = under_the_book(table);
    EXPECT_TRUE(under.empty()) << text::join(under, "\n");
    // The rules read in the text size of the layout and the wheel reaches the last of them.
    auto* rules = qobject_cast<RichText*>(table->find_child("RulebookPanel")->find_child("Text", true));
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->font().pixelSize(), GetParam().narrow ? TableLayout::RULEBOOK_PHONE_TEXT_SIZE
                                                           : TableLayout::RULEBOOK_TEXT_SIZE);
    EXPECT_GT(rules->size().height(), GetParam().narrow ? 200 : 250);
    QPointF middle = window.mapFromScene(rules->mapToScene(rules->rect().center()));
    for (int turn = 0; turn < 200 && rules->scroll_value() < rules->most_scroll(); ++turn) {
        send_wheel(window, middle);
        frame();
    }
    EXPECT_GT(rules->most_scroll(), 0) << "the rules all fit: nothing to scroll";
    EXPECT_EQ(rules->scroll_value(), rules->most_scroll());
    // The last rule's last line shows at the foot of the panel.
    EXPECT_LE(rules->content_size().height() - rules->scroll_value(), rules->size().height() + 1);
    EXPECT_TRUE(text::contains(rules->plain_text().toStdString(), "Scoring"));
    // A card is played with the book open.
    size_t played = table->game()->state.plays.size();
    ASSERT_TRUE(play_your_turn());
    EXPECT_TRUE(run_until([&] { return table->game()->state.plays.size() != played; }, 5));
    // The trick goes on beside the book, every card and its player's name in view.
    expect_clean("rulebook_played");
    under = under_the_book(table);
    EXPECT_TRUE(under.empty()) << text::join(under, "\n");
    ASSERT_TRUE(press(table->find_child("Buttons")->find_child("RulebookButton")));
    EXPECT_FALSE(table->find_child("RulebookPanel")->isVisible());
    // The book closed, every seat is back in its place and at its size.
    frame();
    for (const auto& [seat, view] : table->seat_views()) {
        EXPECT_EQ(view.box->position(), homes[seat]) << "seat " << seat;
        EXPECT_EQ(view.box->scale2(), QPointF(1, 1)) << "seat " << seat;
    }
    bool result = run_until(
        [&] {
            if (table->result_showing() && table->is_settled()) return true;
            play_your_turn();
            return false;
        },
        600);
    ASSERT_TRUE(result) << table->status_text();
    expect_clean("result");
    // The result's words are drawn within their box, however they wrap.
    auto* words = qobject_cast<RichText*>(table->find_child("Layout")->find_child("Result", true));
    ASSERT_NE(words, nullptr);
    EXPECT_GT(words->size().width(), 100);
    EXPECT_LE(words->content_size().width(), words->size().width() + 1);
    EXPECT_LE(words->content_size().height(), words->size().height() + 1);
    EXPECT_EQ(words->plain_text().toStdString(), table->result_words());
    // The result beside the open book.
    ASSERT_TRUE(press(table->find_child("Buttons")->find_child("RulebookButton")));
    expect_clean("result_rulebook");
    under = under_the_book(table);
    EXPECT_TRUE(under.empty()) << text::join(under, "\n");
    EXPECT_LE(words->content_size().width(), words->size().width() + 1);
    EXPECT_LE(words->content_size().height(), words->size().height() + 1);
}

// What the answer buttons must stay off besides the pieces: the seats' cards
// and the player's hand.
std::vector<std::string> answers_on_cards(TableScreen* table) {
    std::vector<Piece> cards;
    for (const auto& [seat, view] : table->seat_views())
        if (view.fan && view.fan->is_visible_in_tree())
            for (Control* k : view.fan->children())
                if (auto* v = qobject_cast<CardView*>(k); v && v->isVisible() && !v->is_queued_for_deletion())
                    cards.push_back({"seat " + std::to_string(seat) + "'s cards", v->sceneBoundingRect()});
    for (CardView* v : table->hand_views())
        if (shown(v)) cards.push_back({"hand card " + v->card()->text(), v->sceneBoundingRect()});
    std::vector<std::string> out;
    for (StyledButton* b : table->choice_buttons()) {
        if (!shown(b)) continue;
        QRectF r = scene_rect(b);
        for (const Piece& c : cards) {
            QRectF both = r.intersected(c.rect);
            if (both.width() < 1.5 || both.height() < 1.5) continue;
            std::ostringstream s;
            s << "button \"" << b->Button::text() << "\" lies on " << c.what << " (" << std::lround(both.width())
              << "x" << std::lround(both.height()) << " px)";
            out.push_back(s.str());
            break;
        }
    }
    return out;
}

// Where a control runs out of the room the desk leaves to the table's
// controls, the desk's things may stand under it: the box of the part that
// lies outside (on a 2 px grid), empty when it lies wholly within.
QRectF outside_the_controls_room(const QRectF& box, QSizeF screen) {
    const std::vector<QRectF> room = TableScreen::control_room(screen);
    QRectF out;
    for (double y = box.top() + 1; y < box.bottom() - 1; y += 2)
        for (double x = box.left() + 1; x < box.right() - 1; x += 2)
            if (std::none_of(room.begin(), room.end(), [&](const QRectF& r) { return r.contains(x, y); }))
                out |= QRectF(x - 1, y - 1, 2, 2);
    return out;
}

// Bids of 0 to 13 (as in Spades), 0 to 17 (a whole deck among three) and
// the widest the rules allow (0 to 26): the answers wrap within the room
// between the seats and on the felt, all pressable and in reading order, and
// push nothing.
// Where even the narrowed lines find no room (27 answers, or 18 beside six
// seats, on the short screen) a few show at a time between arrows; the
// lowest, a middle and the highest answer are each brought in and pressed
// through the window, and the engine gets that bid.
TEST_P(TableAtEverySize, EveryBidAnswerLiesClearOfTheTable) {
    for (int highest : {13, 17, 26}) {
        // The lines of 0 to 13 fit everywhere, and so do 0 to 17 but beside six
        // seats on the short screen, and all of them on the large one.
        const bool whole_fits = !GetParam().narrow || highest <= 13 || (highest <= 17 && GetParam().seats < 6);
        for (int bid : {0, highest / 2, highest}) {
            SCOPED_TRACE("bids 0 to " + std::to_string(highest) + ", bidding " + std::to_string(bid));
            auto rules = template_named("Oh Hell");
            rules->game_name = LONG_NAME;
            int seats = GetParam().seats;
            for (auto& b : rules->setup) {
                if (auto* p = dynamic_cast<PlayersBlock*>(b.get())) p->set("players", seats);
                if (auto* d = dynamic_cast<DealBlock*>(b.get())) d->set("hand_size", std::min(13, 51 / seats));
                if (auto* p = dynamic_cast<PredictBlock*>(b.get())) {
                    p->set("lowest", 0);
                    p->set("highest", highest);
                }
            }
            open({.rules = rules, .pause = 0.01, .look = GetParam().look});
            bool asked = run_until(
                [&] {
                    auto c = table->game()->pending_choice();
                    if (table->awaits_you() && c && c->kind == Choice::PREDICT) return true;
                    play_your_turn();
                    return false;
                },
                120);
            ASSERT_TRUE(asked) << table->status_text();
            auto hand_top = [&] {
                double top = 1e9;
                for (CardView* v : table->hand_views()) top = std::min(top, v->sceneBoundingRect().top());
                return top;
            };
            auto buttons = table->choice_buttons();
            ASSERT_EQ(buttons.size(), size_t(highest + 1));
            // Whatever else lies on another, nothing lies on an answer, an arrow,
            // the question or the info card (the predictions widen the top row's seats).
            auto expect_clear = [&](const std::string& moment) {
                frame();
                frame();
                std::vector<std::string> wrong = layout_problems(window);
                std::vector<Piece> pieces = pieces_of(table);
                for (StyledButton* arrow : {table->choice_earlier(), table->choice_later()})
                    if (shown(arrow)) pieces.push_back({"arrow \"" + arrow->Button::text() + "\"", scene_rect(arrow)});
                for (auto& o : overlaps(pieces))
                    if (o.find("button \"") != std::string::npos || o.find("arrow") != std::string::npos ||
                        o.find("message") != std::string::npos || o.find("info card") != std::string::npos)
                        wrong.push_back(o);
                for (auto& o : answers_on_cards(table)) wrong.push_back(o);
                // Nor on a thing of the desk: every answer and arrow stands in the controls' room.
                std::vector<StyledButton*> pressable = buttons;
                pressable.push_back(table->choice_earlier());
                pressable.push_back(table->choice_later());
                for (StyledButton* b : pressable)
                    if (shown(b))
                        if (QRectF out = outside_the_controls_room(scene_rect(b), table->size()); !out.isEmpty())
                            wrong.push_back("\"" + b->Button::text() + "\" runs out of the controls' room onto the desk (" +
                                            std::to_string(std::lround(out.width())) + "x" +
                                            std::to_string(std::lround(out.height())) + " px at " +
                                            std::to_string(std::lround(out.x())) + "," +
                                            std::to_string(std::lround(out.y())) + ")");
                EXPECT_TRUE(wrong.empty()) << moment << ":\n  " << text::join(wrong, "\n  ");
                if (const char* dir = std::getenv("VELLORAN_TABLE_SHOTS"))
                    window.capture().save(QString::fromStdString(std::string(dir) + "/" + name_of(GetParam()) +
                                                                 "_bid" + std::to_string(highest) + "_" + moment +
                                                                 ".png"));
                // The answers that show, and their arrows, in order: left to
                // right along a line, lines top to bottom; each big enough to press.
                std::vector<StyledButton*> row;
                if (shown(table->choice_earlier())) row.push_back(table->choice_earlier());
                for (StyledButton* b : buttons)
                    if (shown(b)) row.push_back(b);
                if (shown(table->choice_later())) row.push_back(table->choice_later());
                for (size_t i = 0; i < row.size(); ++i) {
                    QRectF b = scene_rect(row[i]);
                    EXPECT_GE(b.width(), 44) << row[i]->Button::text();
                    EXPECT_GE(b.height(), 40) << row[i]->Button::text();
                    if (i == 0) continue;
                    QRectF a = scene_rect(row[i - 1]);
                    bool same_line = std::abs(a.center().y() - b.center().y()) < 1;
                    EXPECT_TRUE(same_line ? b.left() > a.right() : b.top() >= a.bottom())
                        << moment << ": " << row[i - 1]->Button::text() << " then " << row[i]->Button::text();
                    // A shortened row is one line.
                    if (shown(table->choice_later())) { EXPECT_TRUE(same_line) << moment << ": " << row[i]->Button::text(); }
                }
            };
            expect_clear("asked");
            const double top_at_bid = hand_top();
            // The whole row wherever it fits; where it cannot, a few at a time
            // between both arrows.
            int showing = 0;
            for (StyledButton* b : buttons) showing += shown(b);
            bool arrows = shown(table->choice_earlier()) && shown(table->choice_later());
            if (whole_fits || !arrows) {
                EXPECT_EQ(showing, highest + 1);
                EXPECT_FALSE(shown(table->choice_earlier()) || shown(table->choice_later()));
            } else {
                EXPECT_GE(showing, 3);
                EXPECT_LT(showing, highest + 1);
            }
            // The answer brought in with the arrows, the row checked again
            // each time it moves and the hand still in its place.
            StyledButton* wanted = buttons[size_t(bid)];
            for (int turn = 0; turn < 30 && !shown(wanted); ++turn) {
                size_t first = 0;
                while (first < buttons.size() && !shown(buttons[first])) ++first;
                StyledButton* arrow = size_t(bid) < first ? table->choice_earlier() : table->choice_later();
                ASSERT_TRUE(press(arrow)) << "the arrow \"" << arrow->Button::text() << "\" can't be pressed";
                expect_clear("paged" + std::to_string(turn));
                EXPECT_NEAR(top_at_bid, hand_top(), 1) << "the hand moved when the row moved";
            }
            ASSERT_TRUE(shown(wanted)) << "the arrows never brought " << bid;
            EXPECT_EQ(wanted->Button::text(), std::to_string(bid));
            ASSERT_TRUE(press(wanted));
            frame();
            EXPECT_EQ(table->game()->prediction(0), bid);
            frame();
            frame();
            // The answers push the hand nowhere: it lies where it lies once they are gone.
            EXPECT_NEAR(top_at_bid, hand_top(), 1) << "the hand moved when the answers went";
            delete table;
            table = nullptr;
            frame();
        }
    }
}

// The other rows of answers, through the same row as the bids: Euchre's
// trump in both rounds, a card's ways (play it or place it), a rule gap's
// answers and the pass button. At both sizes and in both looks the row lies
// clear of the seats, their cards, the hand, the message, the info card and the desk
// (and the mascot's bubble at a rule gap lies on none of them), every answer
// big enough to press, and the press is the engine's answer.
struct OtherRow {
    const char* name;
    std::shared_ptr<Ruleset> (*rules)();
    TableScreen::Mode mode;
    const char* kind;
    size_t answers;  // the row holds at least this many
};

std::shared_ptr<Ruleset> euchre() { return template_named("Euchre"); }
std::shared_ptr<Ruleset> hearts_four() { return hearts_for(4); }
// Any card may sit a trick out in the player's Bet instead.
std::shared_ptr<Ruleset> hearts_placing() {
    auto rules = hearts_for(4);
    rules->table.push_back(finished("ZoneBlock", {{"zone", 0}}));
    rules->playing.push_back(finished("PlaceInsteadBlock", {{"zone", 0}, {"times", 1}}));
    return rules;
}
// A suit not followed can't be played again: a seat may be left stuck.
std::shared_ptr<Ruleset> stuck_rules() {
    auto r = std::make_shared<Ruleset>();
    r->game_name = LONG_NAME;
    r->setup.push_back(finished("DealBlock", {{"hand_size", 8}}));
    r->playing.push_back(finished("OutOfSuitBlock"));
    r->winning.push_back(finished("HighLowBlock"));
    return r;
}

const OtherRow OTHER_ROWS[] = {
    {"TrumpFirstRound", euchre, TableScreen::PLAY, Choice::ORDER_TRUMP, 2},
    {"TrumpSecondRound", euchre, TableScreen::PLAY, Choice::ORDER_TRUMP, 3},
    {"Ways", hearts_placing, TableScreen::PLAY, Choice::PLAY_CARD, 2},
    {"GapTie", two_card_rules, TableScreen::PLAYTEST, Choice::NEW_RULE, 2},
    {"GapStuck", stuck_rules, TableScreen::PLAYTEST, Choice::NEW_RULE, 2},
    {"PassButton", hearts_four, TableScreen::PLAY, Choice::PASS_CARDS, 1},
};

struct OtherRowAt {
    size_t row;
    bool narrow;
    const char* look;
};

class OtherRowsAtEverySize : public TableTest, public ::testing::WithParamInterface<OtherRowAt> {
protected:
    const OtherRow& row() const { return OTHER_ROWS[GetParam().row]; }
    // The first seed on which the player is asked trump in the first round,
    // or, having passed there, in the second (the others playing as the
    // computer does).
    std::optional<uint64_t> seed_with_trump(const std::shared_ptr<Ruleset>& rules, bool second) {
        for (uint64_t seed = 1; seed < 500; ++seed) {
            GameState::dice_for_checks = Rng(seed);
            TrickGame game(rules->copy());
            GameState::dice_for_checks.reset();
            game.start_hand();
            for (int guard = 0; guard < 40; ++guard) {
                auto choice = game.pending_choice();
                if (!choice || choice->kind != Choice::ORDER_TRUMP) break;
                bool first_round = choice->options.size() == 2;
                if (choice->seat == 0 && first_round != second) return seed;
                game.answer(choice->seat == 0 ? Answer(-1) : AIPlayer::choose(game, *choice));
            }
        }
        return std::nullopt;
    }
};

TEST_P(OtherRowsAtEverySize, TheRowLiesClearOfTheTableAndItsPressIsTheAnswer) {
    if (GetParam().narrow) {
        window.resize(960, 560);
        window.set_fit(QSize(960, 560), std::nullopt);
        QApplication::processEvents();
    }
    const std::string name = row().name;
    auto rules = row().rules();
    std::optional<uint64_t> seed = 7;
    if (name == "TrumpFirstRound") seed = seed_with_trump(rules, false);
    if (name == "TrumpSecondRound") seed = seed_with_trump(rules, true);
    if (name == "GapTie") seed = seed_with_gap(rules, "tie");
    if (name == "GapStuck") seed = seed_with_gap(rules, "stuck");
    ASSERT_TRUE(seed) << "no seed brings the question";
    open({.rules = rules, .mode = row().mode, .seed = seed, .look = GetParam().look});
    // A card the player may both play and place.
    auto two_ways = [](const Choice& choice) -> const Card* {
        for (const Option& p : choice.options)
            if (p.is_placement())
                for (const Option& o : choice.options)
                    if (o.is_card() && o.card()->in_hand() == p.placement()->card.get()) return p.placement()->card.get();
        return nullptr;
    };
    // Played on as the computer would, but the first round of trump passed
    // when the second is wanted, until the row's question.
    auto asked = [&] {
        if (!table->awaits_you()) return false;
        auto c = table->game()->pending_choice();
        if (c->kind != row().kind) return false;
        if (name == "TrumpFirstRound") return c->options.size() == 2;
        if (name == "TrumpSecondRound") return c->options.size() > 2;
        if (name == "Ways") return table->awaits_your_card() && two_ways(*c) != nullptr;
        return true;
    };
    bool reached = run_until(
        [&] {
            if (asked()) return true;
            auto c = table->awaits_you() ? table->game()->pending_choice() : std::nullopt;
            if (name == "TrumpSecondRound" && c && c->kind == Choice::ORDER_TRUMP) {
                press(button_named("Pass"));
                return false;
            }
            play_your_turn();
            return false;
        },
        120);
    ASSERT_TRUE(reached) << table->status_text();
    // Where the hand lies, but for the card the player lifts.
    auto hand_top = [&](const Card* but) {
        double top = 1e9;
        for (CardView* v : table->hand_views())
            if (!v->card() || v->card()->in_hand() != but) top = std::min(top, v->sceneBoundingRect().top());
        return top;
    };
    frame();
    frame();
    // A card with two ways shows them when it is clicked.
    const Card* chosen = nullptr;
    double top_before = hand_top(nullptr);
    if (name == "Ways") {
        chosen = two_ways(*table->game()->pending_choice());
        top_before = hand_top(chosen);
        ASSERT_TRUE(press(hand_card(chosen)));
        frame();
        frame();
    }
    auto buttons = table->choice_buttons();
    ASSERT_GE(buttons.size(), row().answers) << text::join(captions(), " / ");
    std::vector<std::string> wrong = layout_problems(window);
    // The mascot's bubble at a rule gap lies on neither the question nor its answers.
    std::vector<Piece> pieces = pieces_of(table);
    if (TableMascot* mascot = table->mascot(); mascot && !mascot->bubble_rect().isEmpty())
        pieces.push_back({"the mascot's bubble", mascot->widget()->mapRectToScene(mascot->bubble_rect())});
    for (auto& o : overlaps(pieces))
        if (o.find("button \"") != std::string::npos || o.find("message") != std::string::npos ||
            o.find("info card") != std::string::npos)
            wrong.push_back(o);
    for (auto& o : answers_on_cards(table)) wrong.push_back(o);
    for (StyledButton* b : buttons) {
        if (!shown(b)) wrong.push_back("\"" + b->Button::text() + "\" does not show");
        QRectF r = scene_rect(b);
        if (r.width() < 44 || r.height() < 40) wrong.push_back("\"" + b->Button::text() + "\" is too small to press");
        if (!outside_the_controls_room(r, table->size()).isEmpty())
            wrong.push_back("\"" + b->Button::text() + "\" runs out of the controls' room onto the desk");
    }
    EXPECT_TRUE(wrong.empty()) << text::join(captions(), " / ") << ":\n  " << text::join(wrong, "\n  ");
    if (const char* dir = std::getenv("VELLORAN_TABLE_SHOTS"))
        window.capture().save(QString::fromStdString(std::string(dir) + "/" + name + (GetParam().narrow ? "At960" : "At1280") +
                                                     GetParam().look + ".png"));
    // The row pushes the hand nowhere.
    EXPECT_NEAR(top_before, hand_top(chosen), 1);
    // The answer pressed through the window is the engine's: the question goes.
    auto before = table->game()->pending_choice();
    ASSERT_TRUE(name == "Ways" ? press(buttons.back()) : play_your_turn());
    frame();
    auto after = table->game()->pending_choice();
    EXPECT_TRUE(!after || after->seat != before->seat || after->kind != before->kind ||
                after->options.size() != before->options.size())
        << "still asked: " << table->status_text();
}

std::vector<OtherRowAt> every_other_row() {
    std::vector<OtherRowAt> out;
    for (size_t row = 0; row < std::size(OTHER_ROWS); ++row)
        for (bool narrow : {false, true})
            for (const char* look : {"neon_cafe", "classic"}) out.push_back({row, narrow, look});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, OtherRowsAtEverySize, ::testing::ValuesIn(every_other_row()), [](const auto& info) {
    return std::string(OTHER_ROWS[info.param.row].name) + (info.param.narrow ? "At960" : "At1280") +
           (std::string(info.param.look) == "classic" ? "Classic" : "Neon");
});

// A player's own name far longer than the info card, with a word wider than
// the card's band: every letter shows (the word's end was cut off) and the
// card lies on nothing else.
TEST_P(TableAtEverySize, AVeryLongNameShowsEveryLetterOnTheInfoCard) {
    const std::string name = "The Extraordinarily Long Midnight Tournament of Wandering Knaves and Queens";
    open({.rules = hearts_for(GetParam().seats, name), .pause = 0.01, .look = GetParam().look});
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }));
    expect_clean("long_name");
}

// The game's end: the result with "Play Again" beside it (a short game,
// to 1 point, so it ends after a hand or a few).
TEST_P(TableAtEverySize, TheGamesEndIsReadableAndNothingLiesOnAnother) {
    auto rules = hearts_for(GetParam().seats);
    for (auto& b : rules->scoring)
        if (auto* end = dynamic_cast<GameEndBlock*>(b.get())) end->set("target", 1);
    open({.rules = rules, .pause = 0.01, .look = GetParam().look});
    ASSERT_TRUE(play_to_the_end(600)) << table->status_text();
    expect_clean("end");
}

// A two-seat game: the message beside the open book keeps its width, and
// the book lies on nothing of the table (the computer's seat among them).
class TwoSeatsAtEverySize : public TableTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoSeatsAtEverySize, TheMessageKeepsItsWidthBesideTheOpenBook) {
    if (GetParam()) {
        window.resize(960, 560);
        window.set_fit(QSize(960, 560), std::nullopt);
        QApplication::processEvents();
    }
    open({.rules = hearts_for(2), .pause = 0.01});
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }));
    frame();
    double closed = table->message_width();
    ASSERT_TRUE(press(table->find_child("Buttons")->find_child("RulebookButton")));
    frame();
    frame();
    EXPECT_EQ(table->message_width(), closed) << table->status_text();
    std::vector<std::string> under = under_the_book(table);
    EXPECT_TRUE(under.empty()) << text::join(under, "\n");
}

INSTANTIATE_TEST_SUITE_P(Table, TwoSeatsAtEverySize, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "At960" : "At1280"); });

// A two-seat game that can't be played yet: its reason, one long line, wraps
// on the felt, within the window and off the desk, at both sizes in both looks.
class UnplayableAtEverySize : public TableTest, public ::testing::WithParamInterface<Table> {};

TEST_P(UnplayableAtEverySize, TheReasonWrapsOnTheFelt) {
    if (GetParam().narrow) {
        window.resize(960, 560);
        window.set_fit(QSize(960, 560), std::nullopt);
        QApplication::processEvents();
    }
    // Two hands of 26 and a card turned up for trump: one card more than the deck.
    auto rules = template_named("Oh Hell");
    for (auto& b : rules->setup) {
        if (auto* p = dynamic_cast<PlayersBlock*>(b.get())) p->set("players", 2);
        if (auto* d = dynamic_cast<DealBlock*>(b.get())) d->set("hand_size", 26);
    }
    ASSERT_FALSE(rules->problems().empty());
    open({.rules = rules, .mode = TableScreen::PLAYTEST, .look = GetParam().look});
    frame();
    frame();
    ASSERT_TRUE(text::contains(table->status_text(), "can't be played yet")) << table->status_text();
    std::vector<std::string> found = layout_problems(window);
    for (auto& o : overlaps(pieces_of(table))) found.push_back(o);
    Control* panel = table->find_child("Layout")->find_child("StatusPanel", true);
    ASSERT_TRUE(shown(panel));
    QRectF box = scene_rect(panel);
    if (!QRectF(QPointF(0, 0), table->size()).contains(box))
        found.push_back("the message runs out of the window (" + std::to_string(std::lround(box.left())) + " to " +
                        std::to_string(std::lround(box.right())) + ")");
    if (QRectF out = outside_the_controls_room(box, table->size()); !out.isEmpty())
        found.push_back("the message runs onto the desk (" + std::to_string(std::lround(out.width())) + "x" +
                        std::to_string(std::lround(out.height())) + " px at " + std::to_string(std::lround(out.x())) +
                        "," + std::to_string(std::lround(out.y())) + ")");
    if (const char* dir = std::getenv("VELLORAN_TABLE_SHOTS"))
        window.capture().save(QString::fromStdString(std::string(dir) + "/" + name_of(GetParam()) + "_unplayable.png"));
    EXPECT_TRUE(found.empty()) << text::join(found, "\n");
}

INSTANTIATE_TEST_SUITE_P(Table, UnplayableAtEverySize,
                         ::testing::Values(Table{2, false, "classic"}, Table{2, false, "neon_cafe"},
                                           Table{2, true, "classic"}, Table{2, true, "neon_cafe"}),
                         [](const auto& info) { return name_of(info.param); });

// A board in the top left corner: the top row starts right of it, on the
// short screen drawn smaller where it has no room there before the info card
// (at 1280x720 it has room at full size). The left seat joins the row while
// the book is open, where the row has room for it (on the short screen drawn
// smaller to make it); at 1280x720 with six seats it has none, and the seat
// stays where it is rather than push the row under the info card, and the
// book stands beside it; on the short screen, where the row has no room
// even drawn smaller, the board is drawn as small as the row. Book shut or
// open, no seat lies on the board or on another, and the open book lies on
// nothing of the table.
struct Corner {
    int seats;
    bool narrow;
    const char* look;
};

class BoardInTheCorner : public TableTest, public ::testing::WithParamInterface<Corner> {
protected:
    std::vector<std::string> problems(const std::string& when) {
        std::vector<std::string> found = layout_problems(window);
        for (auto& o : overlaps(pieces_of(table))) found.push_back(o);
        QRectF board = table->board()->mapRectToScene(QRectF(QPointF(0, 0), table->board()->size()));
        for (const auto& [seat, view] : table->seat_views()) {
            QRectF r = scene_rect(view.box);
            if (r.intersects(board))
                found.push_back("seat " + std::to_string(seat) + " lies on the board " + when + " (" +
                                std::to_string(std::lround(r.left())) + ".." + std::to_string(std::lround(r.right())) +
                                ", the board to " + std::to_string(std::lround(board.right())) + ")");
        }
        if (const char* dir = std::getenv("VELLORAN_TABLE_SHOTS"))
            window.capture().save(QString::fromStdString(std::string(dir) + "/board_" + name() + "_" + when + ".png"));
        return found;
    }
    std::string name() const {
        return std::to_string(GetParam().seats) + (GetParam().narrow ? "At960" : "At1280") +
               (std::string(GetParam().look) == "classic" ? "Classic" : "Neon");
    }
};

TEST_P(BoardInTheCorner, NoSeatLiesOnTheBoardOrTheInfoCardWithTheBookShutOrOpen) {
    if (GetParam().narrow) {
        window.resize(960, 560);
        window.set_fit(QSize(960, 560), std::nullopt);
        QApplication::processEvents();
    }
    auto rules = hearts_for(GetParam().seats);
    rules->table.push_back(BlockCatalog::make_finished("BoardBlock"));
    open({.rules = rules, .pause = 0.01, .look = GetParam().look});
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }));
    ASSERT_NE(table->board(), nullptr);
    frame();
    std::vector<std::string> shut = problems("shut");
    // The wide screen keeps its row at full size.
    if (!GetParam().narrow)
        for (const auto& [seat, view] : table->seat_views())
            if (view.box->scale2() != QPointF(1, 1)) shut.push_back("seat " + std::to_string(seat) + " drawn smaller at 1280");
    EXPECT_TRUE(shut.empty()) << text::join(shut, "\n");
    std::map<int, QRectF> shut_at;
    for (const auto& [seat, view] : table->seat_views()) shut_at[seat] = scene_rect(view.box);
    ASSERT_TRUE(press(table->find_child("Buttons")->find_child("RulebookButton")));
    frame();
    frame();
    std::vector<std::string> found = problems("open");
    EXPECT_TRUE(found.empty()) << text::join(found, "\n");
    std::vector<std::string> under = under_the_book(table);
    QRectF board = table->board()->mapRectToScene(QRectF(QPointF(0, 0), table->board()->size()));
    if (scene_rect(table->find_child("RulebookPanel")).intersects(board)) under.push_back("the rulebook lies on the board");
    EXPECT_TRUE(under.empty()) << text::join(under, "\n");
    // Shut again, the board and every seat are back at full size where they were.
    ASSERT_TRUE(press(table->find_child("Buttons")->find_child("RulebookButton")));
    frame();
    frame();
    std::vector<std::string> again = problems("shut_again");
    if (table->board()->scale2() != QPointF(1, 1)) again.push_back("the board stays drawn smaller");
    for (const auto& [seat, view] : table->seat_views())
        if (scene_rect(view.box) != shut_at[seat]) again.push_back("seat " + std::to_string(seat) + " left its place");
    EXPECT_TRUE(again.empty()) << text::join(again, "\n");
}

std::vector<Corner> every_corner() {
    std::vector<Corner> out;
    for (const char* look : {"neon_cafe", "classic"})
        for (bool narrow : {false, true})
            for (int seats = 3; seats <= 6; ++seats) out.push_back({seats, narrow, look});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, BoardInTheCorner, ::testing::ValuesIn(every_corner()), [](const auto& info) {
    return std::to_string(info.param.seats) + "Seats" + (info.param.narrow ? "At960" : "At1280") +
           (std::string(info.param.look) == "classic" ? "Classic" : "Neon");
});

// Through whole hands of every packaged game, and of Oh Hell (whose seats
// also tell the prediction) at three to six seats, every seat's panel stays
// within its box and the window while its text grows.
struct Game {
    const char* name;
    int seats;  // 0: the game's own
    bool narrow;
    const char* look;
};

std::string name_of_game(const Game& g) {
    std::string out;
    for (char c : std::string(g.name))
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    return out + (g.seats ? std::to_string(g.seats) + "Seats" : "") + (g.narrow ? "At960" : "At1280") +
           (std::string(g.look) == "classic" ? "Classic" : "Neon");
}

class GameAtEverySize : public TableTest, public ::testing::WithParamInterface<Game> {};

TEST_P(GameAtEverySize, SeatsStayWithinTheWindowWhileTheirTextsGrow) {
    const Game& game = GetParam();
    if (game.narrow) {
        window.resize(960, 560);
        window.set_fit(QSize(960, 560), std::nullopt);
        QApplication::processEvents();
    }
    auto rules = template_named(game.name);
    rules->game_name = LONG_NAME;
    if (game.seats)
        for (auto& b : rules->setup)
            if (auto* p = dynamic_cast<PlayersBlock*>(b.get())) p->set("players", game.seats);
    open({.rules = rules, .pause = 0.01, .look = game.look});
    std::vector<std::string> found;
    int hands = 0;
    for (double t = 0; t < 900 && hands < 5 && found.empty(); t += 1.0 / 60) {
        if (table->result_showing() && table->is_settled()) {
            if (action_says(1)) break;
            if (action_says(0)) {
                ++hands;
                press(table->action_button());
            }
        } else {
            play_your_turn();
        }
        frame();
        QRectF screen(QPointF(0, 0), table->size());
        auto check = [&](const std::string& who, const Control* box, const Control* panel, const TextLabel* label) {
            if (!shown(box) || !shown(panel)) return;
            QRectF b = scene_rect(box), p = scene_rect(panel);
            std::ostringstream s;
            if (!screen.adjusted(-0.5, -0.5, 0.5, 0.5).contains(b))
                s << who << " runs past the window: " << b.left() << ".." << b.right() << " of " << screen.width();
            else if (p.right() > b.right() + 0.5 || p.left() < b.left() - 0.5)
                s << who << "'s panel outgrows its box: " << p.right() << " past " << b.right();
            else
                return;
            s << " (\"" << label->text() << "\", hand " << hands + 1 << ")";
            found.push_back(s.str());
        };
        for (const auto& [seat, view] : table->seat_views())
            check("seat " + std::to_string(seat), view.box, view.panel, view.label);
        Control* yours = table->find_child("PlayerPanel");
        check("your seat", yours, yours, static_cast<TextLabel*>(yours->find_child("PlayerLabel")));
    }
    EXPECT_GT(hands, 0) << table->status_text();
    EXPECT_TRUE(found.empty()) << text::join(found, "\n");
}

std::vector<Game> every_game() {
    std::vector<Game> out;
    for (const char* look : {"neon_cafe", "classic"})
        for (bool narrow : {false, true}) {
            for (const char* name : {"Black Maria", "Euchre", "Hearts", "Knaves", "Ninety-Nine", "Oh Hell",
                                     "Polignac", "Sheepshead", "Spades", "Whist"})
                out.push_back({name, 0, narrow, look});
            for (int seats : {3, 5, 6}) out.push_back({"Oh Hell", seats, narrow, look});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, GameAtEverySize, ::testing::ValuesIn(every_game()),
                         [](const auto& info) { return name_of_game(info.param); });

std::vector<Table> every_table() {
    std::vector<Table> out;
    for (const char* look : {"neon_cafe", "classic"})
        for (bool narrow : {false, true})
            for (int seats = 2; seats <= 6; ++seats) out.push_back({seats, narrow, look});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, TableAtEverySize, ::testing::ValuesIn(every_table()),
                         [](const auto& info) { return name_of(info.param); });

}  // namespace
}  // namespace velloran::testing
