// Card motion at the table: the deal from the deck, flights into the trick,
// sweeps to the taker, cards that barely moved, motion off and a new look;
// the pictures the flights show, shared and drawn ahead.
#include "screens/table/table_harness.h"

#include <QPainter>
#include <QScreen>

#include "engine/blocks/setup_blocks.h"
#include "engine/text_util.h"
#include "kit/cards/stamp_sticker.h"
#include "platform/controls.h"
#include "platform/device_cache.h"
#include "screens/table/card_picture.h"

namespace velloran::testing {
namespace {

CardView* flying_copy(const CardPtr& card, bool face_up, const std::shared_ptr<const TableSkin>& look,
                      std::optional<QColor> in_play = std::nullopt, const Ruleset* rules = nullptr);

class TableMotion : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        Motion::enabled = true;
    }
    int asked(const std::string& name) {
        return int(std::count(table->sounds_asked().begin(), table->sounds_asked().end(), name));
    }
    // The lifeless copies in flight.
    std::vector<CardPicture*> ghosts() {
        std::vector<CardPicture*> out;
        if (Control* layer = table->find_child("Flights"))
            for (Control* k : layer->children())
                if (auto* v = qobject_cast<CardPicture*>(k); v && v->isVisible() && !v->is_queued_for_deletion())
                    out.push_back(v);
        return out;
    }
};

TEST_F(TableMotion, TheDealFliesEveryCardFromTheDeckAtItsStep) {
    open({.rules = template_named("Hearts"), .pause = 60});
    frame();
    EXPECT_EQ(table->flights_in_air(), 52);
    // Every card waits hidden at its place until its flight lands.
    for (CardView* v : table->hand_views()) EXPECT_EQ(v->own_opacity(), 0.0);
    double start = tree.clock().time();
    ASSERT_TRUE(run_until([&] { return table->flights_in_air() == 0; }, 5));
    double took = tree.clock().time() - start;
    double last_off = 51 * TableScreen::deal_step(52);
    EXPECT_NEAR(took, last_off + Motion::seconds(TableScreen::FLIGHT_SECONDS), 3.0 / 60);
    EXPECT_EQ(asked("deal_card"), 52);
    for (CardView* v : table->hand_views()) EXPECT_EQ(v->own_opacity(), 1.0);
}

// The deal's backs are one picture in a look: its flights make a control
// for each face and one for the back, and every back in flight shows it.
TEST_F(TableMotion, TheDealMakesOneBackForEveryFaceDownFlight) {
    for (const char* name : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(name);
        // A look of its own: nothing of it is kept yet.
        auto look = std::make_shared<TableSkin>(*TableSkin::load_look(name));
        GameState::dice_for_checks = Rng(7);
        table = new TableScreen();
        table->ruleset = template_named("Hearts");
        table->mode = TableScreen::PLAY;
        table->pause_seconds = 60;
        table->set_skin(look);
        tree.root()->add_child(table);
        table->set_full_rect(true);
        size_t made = CardPicture::recipes_made();
        tree.clock().step();
        GameState::dice_for_checks.reset();
        frame();
        ASSERT_EQ(table->flights_in_air(), 52);
        EXPECT_EQ(CardPicture::recipes_made() - made, 13u + 1u);
        std::unique_ptr<CardPicture> back(CardPicture::of(flying_copy(Card::make(Card::SPADES, 2), false, look)));
        int backs = 0;
        for (CardPicture* g : ghosts())
            if (!g->is_face_up()) {
                ++backs;
                EXPECT_EQ(g->pixmap().cacheKey(), back->pixmap().cacheKey());
            }
        // Each seat's cards, and the player's before they turn.
        EXPECT_EQ(backs, 52);
        delete table;
        table = nullptr;
        frame();
    }
}

TEST_F(TableMotion, WithMotionOffEveryCardShowsAtOnceAndNothingTakesOff) {
    Motion::enabled = false;
    open({.rules = template_named("Hearts"), .pause = 60});
    frame();
    EXPECT_EQ(table->flights_in_air(), 0);
    EXPECT_EQ(asked("deal_card"), 0);
    ASSERT_EQ(table->hand_views().size(), 13u);
    for (CardView* v : table->hand_views()) EXPECT_EQ(v->own_opacity(), 1.0);
}

TEST_F(TableMotion, OnlyTheCardThatMovedFlies) {
    open({.rules = template_named("Hearts"), .pause = 60});
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }, 5));
    ASSERT_EQ(table->game()->pending_choice()->kind, Choice::PASS_CARDS);
    // Picking a card raises it; its neighbours stay within 3 px of their places.
    ASSERT_TRUE(press(table->hand_views()[4]));
    frame();
    frame();
    EXPECT_EQ(table->flights_in_air(), 1);
    ASSERT_TRUE(run_until([&] { return table->is_settled(); }, 2));
    EXPECT_TRUE(table->hand_views()[4]->selected());
}

TEST_F(TableMotion, AComputersCardRestsMidwayAndLandsWithItsSound) {
    // A long pause: nothing else is played while the card flies.
    open({.rules = template_named("Oh Hell"), .pause = 2.0});
    ASSERT_TRUE(run_until([&] {
        if (table->game()->state.phase == "tricks" && !table->game()->state.plays.empty() &&
            table->game()->state.plays.back().seat != TableScreen::YOU)
            return true;
        play_your_turn();
        return false;
    }, 120));
    int plays = asked("card_play");
    double start = tree.clock().time();
    ASSERT_TRUE(run_until([&] { return asked("card_play") > plays; }, 3));
    // Two legs and the rest between them.
    double flight = Motion::seconds(2 * TableScreen::FLIGHT_SECONDS + TableScreen::REST_SECONDS);
    EXPECT_NEAR(tree.clock().time() - start, flight, 2.5 / 60);
}

TEST_F(TableMotion, ATakenTrickShrinksAndFadesOnItsWayOut) {
    open({.rules = template_named("Hearts"), .pause = 0.2});
    ASSERT_TRUE(run_until([&] {
        if (asked("trick_take") > 0) return true;
        play_your_turn();
        return false;
    }, 60));
    frame();
    frame();
    std::vector<QPointer<CardPicture>> swept;
    for (CardPicture* g : ghosts()) swept.emplace_back(g);
    ASSERT_EQ(swept.size(), 4u);
    step(Motion::seconds(TableScreen::FLIGHT_SECONDS) * 0.6);
    for (auto& g : swept) {
        ASSERT_TRUE(g);
        EXPECT_LT(g->scale2().x(), 0.6);
        EXPECT_LT(g->own_opacity(), 0.5);
    }
    step(Motion::seconds(TableScreen::FLIGHT_SECONDS) * 0.5);
    for (auto& g : swept) EXPECT_TRUE(!g || !g->isVisible() || g->is_queued_for_deletion());
}

// A redraw keeps the cards that did not change: while the computer seats
// play, the player's hand and the cards already in the trick are the same
// cards (with what they drew), and a kept hand still marks what may be played.
TEST_F(TableMotion, ARedrawKeepsTheCardsThatDidNotChange) {
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        open({.rules = template_named("Hearts"), .pause = 0.3, .look = look});
        int kept_hands = 0, kept_tricks = 0;
        for (int round = 0; round < 8; ++round) {
            // A computer seat's turn, with the trick so far shown and cards left in the hand.
            ASSERT_TRUE(run_until([&] {
                TrickGame& g = *table->game();
                auto choice = g.pending_choice();
                if (g.state.phase == "tricks" && choice && choice->seat != TableScreen::YOU &&
                    !table->hand_views().empty() && table->trick_views().size() == g.state.plays.size())
                    return true;
                play_your_turn();
                return false;
            }, 60)) << "round " << round;
            size_t plays = table->game()->state.plays.size();
            std::vector<QPointer<CardView>> hand, trick;
            for (CardView* v : table->hand_views()) hand.emplace_back(v);
            for (CardView* v : table->trick_views()) trick.emplace_back(v);
            // Their card is played and lands.
            ASSERT_TRUE(run_until([&] { return table->game()->state.plays.size() != plays; }, 10));
            if (table->game()->state.plays.size() != plays + 1) continue;  // the trick ended
            // Drawn again, and its flight worked out.
            frame();
            frame();
            ASSERT_EQ(table->game()->state.plays.size(), plays + 1);
            std::vector<CardView*> hand_now = table->hand_views();
            ASSERT_EQ(hand_now.size(), hand.size());
            for (size_t i = 0; i < hand.size(); ++i) EXPECT_EQ(hand[i].data(), hand_now[i]) << "hand card " << i;
            ++kept_hands;
            std::vector<CardView*> trick_now = table->trick_views();
            for (auto& v : trick) {
                EXPECT_TRUE(v && !v->is_queued_for_deletion());
                EXPECT_NE(std::find(trick_now.begin(), trick_now.end(), v.data()), trick_now.end());
                ++kept_tricks;
            }
            EXPECT_EQ(trick_now.size(), trick.size() + 1);
            // The player's turn: what may be played is pressable, the rest not.
            auto choice = table->game()->pending_choice();
            if (table->awaits_you() && choice->kind == Choice::PLAY_CARD) {
                std::set<const Card*> legal;
                for (const Option& o : choice->options)
                    if (o.is_card()) legal.insert(o.card()->in_hand());
                for (CardView* v : table->hand_views())
                    EXPECT_EQ(v->is_disabled(), !legal.count(v->card()->in_hand())) << v->card()->text();
            }
        }
        EXPECT_GT(kept_hands, 4);
        EXPECT_GT(kept_tricks, 4);
        delete table;
        table = nullptr;
        frame();
    }
}

// Where a card control lies in its row (the hand row, a seat's fan): its four corners there.
QPolygonF corners_of(const CardView* v, const Control* row) {
    return v->mapToItem(row, QRectF(QPointF(0, 0), CardView::CARD_SIZE));
}
const Control* hand_row(const CardView* v) { return v->parent_control()->parent_control()->parent_control(); }

bool near(const QPolygonF& a, const QPolygonF& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::abs(a[i].x() - b[i].x()) > 0.01 || std::abs(a[i].y() - b[i].y()) > 0.01) return false;
    return true;
}

// A card leaving the hand or a seat's fan leaves the rest of it standing:
// the same controls, moved up to where a row made afresh puts them, shown
// once their flights land and pressable exactly when the rules allow.
TEST_F(TableMotion, APlayedCardLeavesTheRestOfTheHandAndFansWhereAFreshRowPutsThem) {
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        open({.rules = template_named("Hearts"), .pause = 0.3, .look = look});
        int rounds = 0;
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(run_until([&] {
                if (table->awaits_your_card() && table->game()->state.phase == "tricks" && table->is_settled())
                    return true;
                play_your_turn();
                return false;
            }, 60)) << "round " << round;
            std::map<const Card*, QPointer<CardView>> hand, fans;
            std::set<const Card*> received;
            for (CardView* v : table->hand_views()) {
                hand[v->card()->in_hand()] = v;
                if (v->has_meta("received")) received.insert(v->card()->in_hand());
            }
            for (const auto& [seat, view] : table->seat_views())
                for (Control* k : view.fan->children())
                    if (auto* v = qobject_cast<CardView*>(k); v && !v->is_queued_for_deletion()) fans[v->card().get()] = v;
            ASSERT_TRUE(play_your_turn());
            // The pointer leaves the hand, so no card stays straightened under it.
            send_mouse(window, QEvent::MouseMove, QPoint(640, 4));
            ASSERT_TRUE(run_until([&] {
                return table->is_settled() && table->flights_in_air() == 0 && !table->awaits_you();
            }, 10) || table->awaits_you());
            ASSERT_TRUE(run_until([&] { return table->flights_in_air() == 0; }, 3));
            std::vector<CardView*> now = table->hand_views();
            ASSERT_EQ(now.size() + 1, hand.size());
            int count = int(now.size());
            std::vector<QPolygonF> kept_places;
            for (int i = 0; i < count; ++i) {
                CardView* v = now[size_t(i)];
                // A received card loses its mark at the first play, and is made anew without it.
                bool marked = received.count(v->card()->in_hand()) > 0;
                EXPECT_EQ(hand[v->card()->in_hand()].data() == v, marked == v->has_meta("received"))
                    << "hand card " << v->card()->text();
                EXPECT_TRUE(hand.count(v->card()->in_hand())) << v->card()->text();
                EXPECT_EQ(v->own_opacity(), 1.0) << v->card()->text();
                EXPECT_DOUBLE_EQ(v->rotation_degrees(), table->_fan_angle(i, count)) << v->card()->text();
                EXPECT_DOUBLE_EQ(v->scale2().x(), table->_hand_scale(count)) << v->card()->text();
                kept_places.push_back(corners_of(v, hand_row(v)));
            }
            std::map<int, std::vector<QPolygonF>> kept_fans;
            for (const auto& [seat, view] : table->seat_views()) {
                for (Control* k : view.fan->children())
                    if (auto* v = qobject_cast<CardView*>(k); v && !v->is_queued_for_deletion()) {
                        if (fans.count(v->card().get())) { EXPECT_EQ(fans[v->card().get()].data(), v) << "seat " << seat; }
                        EXPECT_EQ(v->own_opacity(), 1.0);
                        kept_fans[seat].push_back(corners_of(v, view.fan));
                    }
            }
            if (table->awaits_your_card()) {
                auto choice = table->game()->pending_choice();
                std::set<const Card*> legal;
                for (const Option& o : choice->options)
                    if (o.is_card()) legal.insert(o.card()->in_hand());
                for (CardView* v : now) EXPECT_EQ(v->is_disabled(), !legal.count(v->card()->in_hand())) << v->card()->text();
            }
            // The same look anew makes every row afresh: each card lies where the kept one did.
            table->set_skin(std::make_shared<TableSkin>(*TableSkin::load_look(look)));
            frame();
            frame();
            std::vector<CardView*> fresh = table->hand_views();
            ASSERT_EQ(fresh.size(), now.size());
            for (size_t i = 0; i < fresh.size(); ++i) {
                EXPECT_NE(fresh[i], now[i]);
                EXPECT_TRUE(near(corners_of(fresh[i], hand_row(fresh[i])), kept_places[i])) << "hand card " << i;
            }
            for (const auto& [seat, view] : table->seat_views()) {
                std::vector<QPolygonF> places;
                for (Control* k : view.fan->children())
                    if (auto* v = qobject_cast<CardView*>(k); v && !v->is_queued_for_deletion())
                        places.push_back(corners_of(v, view.fan));
                ASSERT_EQ(places.size(), kept_fans[seat].size()) << "seat " << seat;
                for (size_t i = 0; i < places.size(); ++i)
                    EXPECT_TRUE(near(places[i], kept_fans[seat][i])) << "seat " << seat << " card " << i;
            }
            ++rounds;
        }
        EXPECT_EQ(rounds, 3);
        delete table;
        table = nullptr;
        frame();
    }
}

// What the window shows now, as repainted frame by frame (not drawn afresh).
QImage on_screen(GameWindow& window) {
    QApplication::processEvents();
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// How far two pictures' pixels differ inside a rectangle, at most per channel.
int most_apart(const QImage& a, const QImage& b, QRect r) {
    r = r.intersected(a.rect());
    int most = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

// A card picked for a pass keeps its control: raised and straightened as a
// row made afresh shows it, the rest of the hand as it was.
TEST_F(TableMotion, ACardPickedForThePassKeepsItsControlAndLooksAsAFreshOne) {
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        open({.rules = template_named("Hearts"), .pause = 60, .look = look});
        ASSERT_TRUE(run_until([&] { return table->awaits_you() && table->flights_in_air() == 0; }, 5));
        ASSERT_EQ(table->game()->state.phase, "pass");
        // Drawn afresh, without kept pixels.
        auto afresh = [&] {
            bool keeps = DeviceCache::enabled;
            DeviceCache::enabled = false;
            QImage image = window.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            DeviceCache::enabled = keeps;
            return image;
        };
        auto settle = [&] {
            // The pointer leaves the hand, so no card stays lifted under it.
            send_mouse(window, QEvent::MouseMove, QPoint(640, 4));
            EXPECT_TRUE(run_until([&] { return table->flights_in_air() == 0; }, 3));
            for (int i = 0; i < 3; ++i) {
                frame();
                QApplication::processEvents();
            }
        };
        std::vector<CardView*> before = table->hand_views();
        for (size_t pick : {size_t(2), size_t(7)}) {
            ASSERT_TRUE(press(table->hand_views()[pick]));
            settle();
        }
        std::vector<CardView*> now = table->hand_views();
        EXPECT_EQ(now, before);
        for (size_t i = 0; i < now.size(); ++i) {
            bool picked = i == 2 || i == 7;
            EXPECT_EQ(now[i]->selected(), picked) << i;
            if (picked) {
                EXPECT_DOUBLE_EQ(now[i]->rotation_degrees(), 0) << i;
                EXPECT_DOUBLE_EQ(now[i]->scale2().x(), 1) << i;
            }
        }
        std::vector<QPolygonF> places;
        std::vector<QRect> where;
        for (CardView* v : now) {
            places.push_back(corners_of(v, hand_row(v)));
            where.push_back(window.mapFromScene(v->sceneBoundingRect()).boundingRect());
        }
        QImage kept = afresh();
        // The same look anew makes every card afresh, the picked ones raised.
        table->set_skin(std::make_shared<TableSkin>(*TableSkin::load_look(look)));
        settle();
        std::vector<CardView*> fresh = table->hand_views();
        ASSERT_EQ(fresh.size(), now.size());
        QImage made = afresh();
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_NE(fresh[i], now[i]);
            EXPECT_EQ(fresh[i]->selected(), i == 2 || i == 7) << i;
            EXPECT_TRUE(near(corners_of(fresh[i], hand_row(fresh[i])), places[i])) << "hand card " << i;
            EXPECT_LE(most_apart(kept, made, where[i]), 2) << "hand card " << i;
        }
        delete table;
        table = nullptr;
        frame();
    }
}

// A trick's last card joins the cards already in the trick row, drawn in one
// redraw with the trick's end: they keep their controls, places and captions.
TEST_F(TableMotion, ATricksLastCardLeavesTheOthersStanding) {
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        open({.rules = template_named("Hearts"), .pause = 0.3, .look = look});
        auto cards_in_trick = [&] {
            int n = 0;
            for (CardView* v : table->trick_views()) n += v->card() != nullptr;
            return n;
        };
        auto caption_of = [](CardView* v) {
            for (Control* k = v; k; k = k->parent_control())
                if (auto* who = dynamic_cast<TextLabel*>(k->find_child("Who"))) return who->text();
            return std::string();
        };
        std::vector<CardView*> three;
        std::vector<QPolygonF> places;
        std::vector<std::string> captions;
        ASSERT_TRUE(run_until([&] {
            if (cards_in_trick() == 3 && table->flights_in_air() == 0 && three.empty()) {
                three = table->trick_views();
                places.clear();
                captions.clear();
                for (CardView* v : three) {
                    places.push_back(corners_of(v, table));
                    captions.push_back(caption_of(v));
                }
            }
            if (!three.empty() && cards_in_trick() == 4) return true;
            if (cards_in_trick() < 3) three.clear();
            play_your_turn();
            return false;
        }, 120));
        std::vector<CardView*> four = table->trick_views();
        ASSERT_EQ(four.size(), 4u);
        EXPECT_EQ(table->game()->state.plays.size(), 0u);
        for (size_t i = 0; i < three.size(); ++i) {
            auto at = std::find(four.begin(), four.end(), three[i]);
            ASSERT_NE(at, four.end()) << i;
            EXPECT_TRUE(near(corners_of(*at, table), places[i])) << (*at)->card()->text();
            EXPECT_EQ(caption_of(*at), captions[i]) << (*at)->card()->text();
        }
        delete table;
        table = nullptr;
        frame();
    }
}

// The info card and the seats' texts are kept across redraws; a trick
// taken still shows on them: the taker's text and the card's footer say the
// new count, and the window repaints them as a picture drawn afresh shows them.
TEST_F(TableMotion, ATakenTrickShowsOnTheKeptInfoCardAndSeatText) {
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        open({.rules = template_named("Hearts"), .pause = 0.3, .look = look});
        auto paint_until = [&](const std::function<bool()>& done, double seconds) {
            return run_until([&] {
                QApplication::processEvents();
                if (done()) return true;
                play_your_turn();
                return false;
            }, seconds);
        };
        int seen = 0;
        for (int trick = 0; trick < 6 && seen < 2; ++trick) {
            // The start of a trick, everything landed.
            ASSERT_TRUE(paint_until([&] {
                TrickGame& g = *table->game();
                return g.state.phase == "tricks" && g.state.plays.empty() && table->is_settled() &&
                       table->flights_in_air() == 0 && table->trick_views().empty();
            }, 60));
            TrickGame& g = *table->game();
            std::map<int, int> won;
            for (const auto& [seat, view] : table->seat_views()) won[seat] = g.tricks_won(seat);
            auto* footer = dynamic_cast<TextLabel*>(table->info_card()->find_child("Footer", true));
            ASSERT_NE(footer, nullptr);
            QPointer<TextLabel> kept_footer(footer);
            std::string footer_before = footer->text();
            int builds = table->info_card()->builds();
            QImage before = on_screen(window);
            // The trick is played out and taken.
            int tricks = 0;
            for (const auto& [seat, n] : won) tricks += n;
            tricks += g.tricks_won(TableScreen::YOU);
            ASSERT_TRUE(paint_until([&] {
                int now = g.tricks_won(TableScreen::YOU);
                for (const auto& [seat, view] : table->seat_views()) now += g.tricks_won(seat);
                return now > tricks && g.state.plays.empty() && table->is_settled() && table->flights_in_air() == 0 &&
                       table->trick_views().empty() && !table->info_card()->is_fitting();
            }, 60));
            for (int i = 0; i < 3; ++i) {
                frame();
                QApplication::processEvents();
            }
            int taker = -1;
            for (const auto& [seat, view] : table->seat_views())
                if (g.tricks_won(seat) > won[seat]) taker = seat;
            if (taker < 0 || g.state.phase != "tricks") continue;
            ++seen;
            QImage shown = on_screen(window);
            bool keeps = DeviceCache::enabled;
            DeviceCache::enabled = false;
            QImage afresh = window.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            DeviceCache::enabled = keeps;
            ASSERT_EQ(shown.size(), afresh.size());
            // The footer: the same label, its new words, repainted.
            EXPECT_EQ(table->info_card()->builds(), builds);
            ASSERT_TRUE(kept_footer);
            EXPECT_NE(kept_footer->text(), footer_before);
            std::string last = table->info_card()->text().substr(table->info_card()->text().rfind('\n') + 1);
            EXPECT_EQ(kept_footer->text(), last);
            QRect at = window.mapFromScene(kept_footer->sceneBoundingRect()).boundingRect();
            EXPECT_GT(most_apart(before, shown, at), 40) << "footer " << kept_footer->text();
            EXPECT_LE(most_apart(shown, afresh, at), 3) << "footer " << kept_footer->text();
            // The taker's text.
            TextLabel* label = table->seat_views().at(taker).label;
            std::string count = std::to_string(g.tricks_won(taker)) + (g.tricks_won(taker) == 1 ? " trick" : " tricks");
            EXPECT_NE(label->text().find("\n" + count + " "), std::string::npos) << label->text();
            QRect where = window.mapFromScene(label->sceneBoundingRect()).boundingRect();
            EXPECT_GT(most_apart(before, shown, where), 40) << label->text();
            EXPECT_LE(most_apart(shown, afresh, where), 3) << label->text();
        }
        EXPECT_EQ(seen, 2);
        delete table;
        table = nullptr;
        frame();
    }
}

TEST_F(TableMotion, ANewLookOnALiveTableSetsEveryCardDownWithoutFlying) {
    open({.rules = template_named("Hearts"), .pause = 60});
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }, 5));
    table->set_skin(TableSkin::load_look("classic"));
    frame();
    frame();
    EXPECT_EQ(table->flights_in_air(), 0);
    for (CardView* v : table->hand_views()) {
        EXPECT_EQ(v->own_opacity(), 1.0);
        EXPECT_EQ(v->skin(), TableSkin::load_look("classic"));
    }
    EXPECT_EQ(TableSkin::look_marked(table->menu_button(), TableSkin::DRESSED_BY), TableSkin::load_look("classic").get());
}

TEST_F(TableMotion, TheRecordOfSoundsKeepsTheLastHundred) {
    open({.rules = template_named("Hearts"), .pause = 0.02});
    ASSERT_TRUE(run_until([&] {
        play_your_turn();
        return table->result_showing();
    }, 300));
    EXPECT_EQ(table->sounds_asked().size(), 100u);
    EXPECT_EQ(table->sounds_asked().back().rfind("hand_", 0), 0u) << table->sounds_asked().back();
}

// The next deal takes the card controls made ahead while nothing flew: each
// stands for its new card, and the rows, marks and all, show what the same
// game shows with every control made when its row wants it.
TEST_F(TableMotion, TheNextDealTakesCardControlsMadeAheadThatLookAsNewOnes) {
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        int waited = 0;
        // The same game up to a card picked at the second deal; the rows' picture then.
        auto play = [&](bool ahead) -> std::pair<QImage, std::vector<QRect>> {
            TableScreen::makes_cards_ahead = ahead;
            open({.rules = template_named("Hearts"), .pause = 0.05, .look = look});
            EXPECT_TRUE(run_until([&] {
                if (table->result_showing() && action_says(0) && table->is_settled()) return true;
                play_your_turn();
                return false;
            }, 600));
            std::set<CardView*> made;
            if (ahead) {
                // A face for every card of the deck, a back for every card the other seats hold.
                EXPECT_TRUE(run_until([&] {
                    ++waited;
                    return table->spare_cards().size() == 52u + 3 * 13u;
                }, 5));
                for (CardView* v : table->spare_cards()) made.insert(v);
            } else {
                for (int i = 0; i < waited; ++i) frame();
                EXPECT_TRUE(table->spare_cards().empty());
            }
            EXPECT_TRUE(press(table->action_button()));
            frame();
            TrickGame& g = *table->game();
            EXPECT_EQ(g.state.phase, "pass");
            std::set<const Card*> dealt;
            for (const CardPtr& c : g.hand_of(TableScreen::YOU)) dealt.insert(c.get());
            EXPECT_EQ(table->hand_views().size(), 13u);
            for (CardView* v : table->hand_views()) {
                EXPECT_EQ(made.count(v), ahead ? 1u : 0u) << v->card()->text();
                EXPECT_TRUE(dealt.count(v->card().get())) << v->card()->text();
                EXPECT_TRUE(v->is_face_up());
            }
            for (const auto& [seat, view] : table->seat_views()) {
                std::vector<CardView*> fan;
                for (Control* k : view.fan->children())
                    if (auto* v = qobject_cast<CardView*>(k); v && !v->is_queued_for_deletion()) fan.push_back(v);
                const CardList& held = g.hand_of(seat);
                EXPECT_EQ(fan.size(), held.size()) << "seat " << seat;
                for (size_t i = 0; i < fan.size() && i < held.size(); ++i) {
                    EXPECT_EQ(made.count(fan[i]), ahead ? 1u : 0u) << "seat " << seat << " card " << i;
                    EXPECT_EQ(fan[i]->card(), held[i]) << "seat " << seat << " card " << i;
                    EXPECT_FALSE(fan[i]->is_face_up());
                }
            }
            auto settle = [&] {
                EXPECT_TRUE(run_until([&] { return table->flights_in_air() == 0 && table->is_settled(); }, 5));
                send_mouse(window, QEvent::MouseMove, QPoint(640, 4));
                for (int i = 0; i < 3; ++i) {
                    frame();
                    QApplication::processEvents();
                }
            };
            settle();
            // A card picked for the pass: marked, and still its own card.
            CardView* first = table->hand_views().front();
            CardPtr picked = first->card();
            EXPECT_TRUE(press(first));
            settle();
            EXPECT_EQ(table->hand_views().front()->card(), picked);
            EXPECT_TRUE(table->hand_views().front()->selected());
            std::vector<QRect> rows;
            for (CardView* v : table->hand_views()) rows.push_back(window.mapFromScene(v->sceneBoundingRect()).boundingRect());
            for (const auto& [seat, view] : table->seat_views())
                rows.push_back(window.mapFromScene(view.fan->sceneBoundingRect()).boundingRect());
            QImage shown = on_screen(window);
            delete table;
            table = nullptr;
            frame();
            return {shown, rows};
        };
        auto [taken, where] = play(true);
        auto [made_then, there] = play(false);
        TableScreen::makes_cards_ahead = true;
        EXPECT_EQ(where, there);
        for (const QRect& r : where) EXPECT_LE(most_apart(taken, made_then, r), 2) << r.x() << "," << r.y();
    }
}

// A card control as the table's flying copy of it shows, in a look.
CardView* flying_copy(const CardPtr& card, bool face_up, const std::shared_ptr<const TableSkin>& look,
                      std::optional<QColor> in_play, const Ruleset* rules) {
    auto* v = new CardView();
    if (face_up) v->stamp = StampSticker::for_card(*card->in_hand(), rules);
    v->setup(card, face_up, look);
    if (in_play) v->show_in_play(*in_play);
    CardView::fly(v, *look);
    return v;
}

TEST_F(TableMotion, EveryBackOfALookIsOnePictureAndAPictureDrawnAheadIsTakenAgain) {
    // A look of its own: nothing of it is kept yet.
    auto look = std::make_shared<TableSkin>(*TableSkin::load_look("neon_cafe"));
    std::unique_ptr<CardPicture> back_a(CardPicture::of(flying_copy(Card::make(Card::SPADES, 2), false, look)));
    std::unique_ptr<CardPicture> back_b(CardPicture::of(flying_copy(Card::make(Card::HEARTS, 12), false, look)));
    std::unique_ptr<CardPicture> face_a(CardPicture::of(flying_copy(Card::make(Card::SPADES, 2), true, look)));
    std::unique_ptr<CardPicture> face_b(CardPicture::of(flying_copy(Card::make(Card::HEARTS, 12), true, look)));
    EXPECT_EQ(back_a->pixmap().cacheKey(), back_b->pixmap().cacheKey());
    EXPECT_NE(face_a->pixmap().cacheKey(), face_b->pixmap().cacheKey());
    EXPECT_NE(back_a->pixmap().cacheKey(), face_a->pixmap().cacheKey());

    CardPtr queen = Card::make(Card::CLUBS, 12);
    QColor seat(0x8f, 0xd3, 0xff);
    std::unique_ptr<CardView> probe(flying_copy(queen, true, look, seat));
    EXPECT_FALSE(CardPicture::is_kept(probe.get()));
    size_t kept = CardPicture::kept_count();
    CardPicture::draw_ahead(flying_copy(queen, true, look, seat));
    EXPECT_TRUE(CardPicture::is_kept(probe.get()));
    EXPECT_EQ(CardPicture::kept_count(), kept + 1);
    std::unique_ptr<CardPicture> flying(CardPicture::of(flying_copy(queen, true, look, seat)));
    EXPECT_EQ(CardPicture::kept_count(), kept + 1);
    EXPECT_FALSE(flying->pixmap().isNull());
}

// A recipe seen before gives its kept picture without making the control;
// the picture is the one the control draws, and a recipe of a look that is
// gone is made afresh in the new look.
TEST_F(TableMotion, ARecipeSeenBeforeTakesItsPictureWithoutMakingTheControl) {
    auto look = std::make_shared<TableSkin>(*TableSkin::load_look("neon_cafe"));
    CardPtr queen = Card::make(Card::CLUBS, 12);
    QColor seat(0x8f, 0xd3, 0xff);
    int made = 0;
    auto make = [&](std::shared_ptr<const TableSkin> in, std::optional<QColor> mark) {
        return [&made, in, queen, mark] {
            ++made;
            return flying_copy(queen, true, in, mark);
        };
    };
    std::unique_ptr<CardPicture> first(CardPicture::of_recipe("queen in play", look, true, make(look, seat)));
    std::unique_ptr<CardPicture> again(CardPicture::of_recipe("queen in play", look, true, make(look, seat)));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(again->pixmap().cacheKey(), first->pixmap().cacheKey());
    std::unique_ptr<CardPicture> drawn(CardPicture::of(flying_copy(queen, true, look, seat)));
    EXPECT_EQ(drawn->pixmap().cacheKey(), first->pixmap().cacheKey());
    EXPECT_FALSE(CardPicture::draw_ahead("queen in play", look, make(look, seat)));
    EXPECT_EQ(made, 1);
    // Another recipe is made, and shows what it is made of.
    std::unique_ptr<CardPicture> plain(CardPicture::of_recipe("queen", look, true, make(look, std::nullopt)));
    EXPECT_EQ(made, 2);
    EXPECT_NE(plain->pixmap().cacheKey(), first->pixmap().cacheKey());
    // The look goes; the same recipe in a new look is drawn in that look.
    std::weak_ptr<TableSkin> gone = look;
    look.reset();
    first.reset();
    again.reset();
    drawn.reset();
    ASSERT_TRUE(gone.expired());
    auto classic = std::make_shared<TableSkin>(*TableSkin::load_look("classic"));
    std::unique_ptr<CardPicture> other(CardPicture::of_recipe("queen in play", classic, true, make(classic, seat)));
    EXPECT_EQ(made, 3);
    std::unique_ptr<CardPicture> drawn_there(CardPicture::of(flying_copy(queen, true, classic, seat)));
    EXPECT_EQ(other->pixmap().cacheKey(), drawn_there->pixmap().cacheKey());
}

TEST_F(TableMotion, TheTrickPicturesOfTheDealtCardsAreDrawnWhileNothingFlies) {
    open({.rules = template_named("Hearts"), .pause = 60});
    // A look of its own, changed on the live table: its cards set down at once.
    auto look = std::make_shared<TableSkin>(*TableSkin::load_look("neon_cafe"));
    table->set_skin(look);
    CardList hand = table->game()->hand_of(TableScreen::YOU);
    ASSERT_EQ(hand.size(), 13u);
    auto kept = [&](const CardPtr& c) {
        std::unique_ptr<CardView> v(flying_copy(c, true, look, look->player_color, table->ruleset.get()));
        return CardPicture::is_kept(v.get());
    };
    EXPECT_TRUE(std::none_of(hand.begin(), hand.end(), kept));
    // A few each frame, not all in one.
    frame();
    EXPECT_EQ(table->flights_in_air(), 0);
    EXPECT_TRUE(std::any_of(hand.begin(), hand.end(), kept));
    EXPECT_FALSE(std::all_of(hand.begin(), hand.end(), kept));
    EXPECT_TRUE(run_until([&] { return std::all_of(hand.begin(), hand.end(), kept); }, 3));
}

// A player who answers at once leaves no quiet frame between a deal and its
// pass, nor between a pass and the first play: pictures are drawn one a frame
// while a few cards fly, none while many do.
TEST_F(TableMotion, PicturesAreDrawnAheadOneAFrameWhileAFewCardsFly) {
    open({.rules = template_named("Hearts"), .pause = 60});
    // A look of its own, changed on the live table: its cards set down at once, none of its pictures kept.
    auto look = std::make_shared<TableSkin>(*TableSkin::load_look("neon_cafe"));
    table->set_skin(look);
    frame();
    ASSERT_EQ(table->flights_in_air(), 0);
    ASSERT_EQ(table->game()->state.phase, "pass");
    // A card picked for the pass rises: it alone flies.
    ASSERT_TRUE(press(table->hand_views().front()));
    frame();
    ASSERT_GE(table->flights_in_air(), 1);
    ASSERT_LE(table->flights_in_air(), TableScreen::FEW_IN_FLIGHT);
    for (int i = 0; i < 3; ++i) {
        size_t made = CardPicture::recipes_made();
        frame();
        ASSERT_GE(table->flights_in_air(), 1) << "frame " << i;
        EXPECT_EQ(CardPicture::recipes_made(), made + 1) << "frame " << i;
    }
    // The pass sends more cards flying than leave a frame room.
    auto choice = table->game()->pending_choice();
    ASSERT_TRUE(choice);
    for (int picked = 1; picked < choice->count; ++picked) {
        auto hand = table->hand_views();
        auto free = std::find_if(hand.begin(), hand.end(), [](CardView* v) { return !v->selected(); });
        ASSERT_NE(free, hand.end());
        ASSERT_TRUE(press(*free));
        frame();
    }
    ASSERT_FALSE(table->choice_buttons().empty());
    ASSERT_TRUE(press(table->choice_buttons().front()));
    ASSERT_TRUE(run_until([&] { return table->flights_in_air() > TableScreen::FEW_IN_FLIGHT; }, 2));
    size_t made = CardPicture::recipes_made();
    for (int i = 0; i < 5; ++i) {
        frame();
        ASSERT_GT(table->flights_in_air(), TableScreen::FEW_IN_FLIGHT) << "frame " << i;
    }
    EXPECT_EQ(CardPicture::recipes_made(), made);
}

// The pass of the next deal comes the moment that deal lands: the pictures
// of every card of the deck as it turns away from the player and as it
// arrives marked are drawn while the hand before is played, and look as
// those drawn when the cards take off.
TEST_F(TableMotion, TheNextPassFliesOnlyPicturesDrawnAhead) {
  for (const char* look : {"neon_cafe", "classic"}) {
    SCOPED_TRACE(look);
    int waited = 0;
    // The same game up to the second deal's pass, the window in mid-flight then.
    auto play = [&](bool ahead) -> std::tuple<size_t, QImage, std::vector<QRect>> {
        TableScreen::draws_pictures_ahead = ahead;
        open({.rules = template_named("Hearts"), .pause = 0.05, .look = look});
        // A look of its own each time: nothing of it is kept from before.
        table->set_skin(std::make_shared<TableSkin>(*TableSkin::load_look(look)));
        EXPECT_TRUE(run_until([&] {
            if (table->result_showing() && action_says(0) && table->is_settled()) return true;
            play_your_turn();
            return false;
        }, 600));
        // Everything ahead is done once the spare card controls are made;
        // the other game waits as many frames.
        if (ahead)
            EXPECT_TRUE(run_until([&] {
                ++waited;
                return table->spare_cards().size() == 52u + 3 * 13u;
            }, 10));
        else
            for (int i = 0; i < waited; ++i) frame();
        EXPECT_TRUE(press(table->action_button()));
        EXPECT_TRUE(run_until([&] { return table->awaits_you(); }, 5));
        TrickGame& g = *table->game();
        EXPECT_EQ(g.state.phase, "pass");
        auto choice = g.pending_choice();
        if (!choice) return {0, QImage(), {}};
        Answer answer = AIPlayer::choose(g, *choice);
        for (const auto& o : answer.list) EXPECT_TRUE(press(hand_card(o.card()->in_hand())));
        size_t made = CardPicture::recipes_made();
        EXPECT_FALSE(table->choice_buttons().empty());
        if (table->choice_buttons().empty()) return {0, QImage(), {}};
        EXPECT_TRUE(press(table->choice_buttons().front()));
        // Flown both ways: the player's cards turn as they leave, the received ones as they come.
        EXPECT_TRUE(run_until([&] { return table->flights_in_air() > 0; }, 2));
        made = CardPicture::recipes_made() - made;
        std::set<bool> faces;
        for (CardPicture* p : ghosts()) faces.insert(p->is_face_up());
        EXPECT_EQ(faces, (std::set<bool>{false, true}));
        for (int i = 0; i < 6; ++i) {
            frame();
            QApplication::processEvents();
        }
        EXPECT_GT(table->flights_in_air(), 0);
        // Where the flying cards and the hand show (the rain outside goes by the clock).
        std::vector<QRect> cards;
        for (CardPicture* p : ghosts()) cards.push_back(window.mapFromScene(p->sceneBoundingRect()).boundingRect());
        for (CardView* v : table->hand_views()) cards.push_back(window.mapFromScene(v->sceneBoundingRect()).boundingRect());
        QImage shown = on_screen(window);
        // The feed's lines fade by the clock: left out.
        QRect feed = window.mapFromScene(table->feed()->sceneBoundingRect()).boundingRect();
        QPainter(&shown).fillRect(feed, Qt::black);
        delete table;
        table = nullptr;
        frame();
        return {made, shown, cards};
    };
    auto [made_ahead, ahead, where] = play(true);
    auto [made_then, then, there] = play(false);
    TableScreen::draws_pictures_ahead = true;
    EXPECT_EQ(made_ahead, 0u);
    EXPECT_GT(made_then, 0u);
    EXPECT_EQ(where, there);
    for (const QRect& r : where) EXPECT_LE(most_apart(ahead, then, r), 2) << r.x() << "," << r.y();
  }
}

// The deal at both sizes and in both looks, for two to six seats. The info
// card fits its name while the cards are in the air, and what it moves (the
// two-seat computer's row closing up beside it) takes its landing flights
// along: no flying card crosses the card's title, each lands where its card
// lies, and the next move flies only the card that moved.
struct Deal {
    int seats;
    bool narrow;
    const char* look;
};

class TheDealAtEverySize : public TableMotion, public ::testing::WithParamInterface<Deal> {
protected:
    QRectF in_scene(const Control* c) { return c->mapRectToScene(QRectF(QPointF(0, 0), c->size())); }
    // Every card control at rest on the table, wherever its row lies.
    std::vector<QRectF> card_places() {
        std::vector<QRectF> out;
        for (QGraphicsItem* item : table->scene()->items()) {
            auto* v = qobject_cast<CardView*>(item->toGraphicsObject());
            if (v && v->is_inside_tree() && !v->is_queued_for_deletion() && v->isVisible())
                out.push_back(v->sceneBoundingRect());
        }
        return out;
    }
};

TEST_P(TheDealAtEverySize, NoFlyingCardCrossesTheInfoCardsTitleAndEachLandsOnItsCard) {
    const Deal& deal = GetParam();
    if (deal.narrow) {
        window.resize(960, 560);
        window.set_fit(QSize(960, 560), std::nullopt);
        QApplication::processEvents();
    }
    auto rules = template_named("Hearts");
    rules->game_name = "Two At The Table";
    for (auto& b : rules->setup) {
        if (auto* p = dynamic_cast<PlayersBlock*>(b.get())) p->set("players", deal.seats);
        if (auto* d = dynamic_cast<DealBlock*>(b.get())) d->set("hand_size", 52 / deal.seats > 13 ? 13 : 52 / deal.seats);
    }
    // As the program opens a table: the playmat rolls in before the deal.
    GameState::dice_for_checks = Rng(7);
    table = new TableScreen();
    table->ruleset = rules;
    table->mode = TableScreen::PLAY;
    table->pause_seconds = 60;
    table->mat_arrives = true;
    table->set_skin(TableSkin::load_look(deal.look));
    tree.root()->add_child(table);
    table->set_full_rect(true);
    ASSERT_TRUE(run_until([&] { return table->flights_in_air() > 0; }, 5));
    GameState::dice_for_checks.reset();
    // Each copy in flight: where it first showed, where it showed last and in which frame.
    struct Seen {
        QRectF first, last;
        int frame;
    };
    std::map<QPointer<CardPicture>, Seen> seen;
    std::vector<std::string> faults;
    auto rect_text = [](const QRectF& r) {
        return std::to_string(std::lround(r.x())) + "," + std::to_string(std::lround(r.y())) + " " +
               std::to_string(std::lround(r.width())) + "x" + std::to_string(std::lround(r.height()));
    };
    for (int f = 0; f < 5 * 60 && (table->flights_in_air() > 0 || !seen.empty()); ++f) {
        Control* title = table->info_card()->find_child("Title", true);
        ASSERT_TRUE(title);
        QRectF title_box = in_scene(title);
        // A copy that flew and was let go since the last frame has landed:
        // where it showed then, a card lies (a neon copy's glow reaches
        // further right and down than the card, so the top left is compared).
        std::vector<QRectF> places = card_places();
        for (auto it = seen.begin(); it != seen.end();) {
            const Seen& s = it->second;
            if (it->first && !it->first->is_queued_for_deletion()) {
                ++it;
                continue;
            }
            QPointF corner = s.last.topLeft();
            bool on_card = std::any_of(places.begin(), places.end(), [&](const QRectF& p) {
                return std::abs(p.left() - corner.x()) < 2 && std::abs(p.top() - corner.y()) < 2;
            });
            if (s.frame == f - 1 && s.first != s.last && !on_card)
                faults.push_back("frame " + std::to_string(f) + ": a card landed at " + rect_text(s.last) +
                                 " where no card lies");
            it = seen.erase(it);
        }
        for (CardPicture* g : ghosts()) {
            QRectF r = g->sceneBoundingRect();
            auto [it, fresh] = seen.try_emplace(g, Seen{r, r, f});
            it->second.last = r;
            it->second.frame = f;
            QRectF both = r.intersected(title_box);
            if (both.width() > 0.5 && both.height() > 0.5)
                faults.push_back("frame " + std::to_string(f) + ": a flying card at " + rect_text(r) +
                                 " crosses the title at " + rect_text(title_box));
        }
        frame();
    }
    EXPECT_EQ(table->flights_in_air(), 0);
    EXPECT_TRUE(faults.empty()) << text::join(faults, "\n");
    // Picking a card to pass raises it; nothing else takes off again.
    ASSERT_TRUE(run_until([&] { return table->awaits_you() && table->is_settled(); }, 5));
    ASSERT_EQ(table->game()->pending_choice()->kind, Choice::PASS_CARDS);
    ASSERT_TRUE(press(table->hand_views()[2]));
    frame();
    frame();
    EXPECT_EQ(table->flights_in_air(), 1);
}

std::vector<Deal> every_deal() {
    std::vector<Deal> out;
    for (int seats = 2; seats <= 6; ++seats)
        for (bool narrow : {false, true})
            for (const char* look : {"neon_cafe", "classic"}) out.push_back({seats, narrow, look});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, TheDealAtEverySize, ::testing::ValuesIn(every_deal()), [](const auto& info) {
    const Deal& d = info.param;
    return std::to_string(d.seats) + "Seats" + (d.narrow ? "At960" : "At1280") +
           (std::string(d.look) == "classic" ? "Classic" : "Neon");
});

}  // namespace
}  // namespace velloran::testing
