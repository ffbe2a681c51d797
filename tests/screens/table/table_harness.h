#pragma once
// A café table in a shown window, driven as a player drives it: the player's
// seat is answered by clicking the real controls through the window (the
// hand's cards, the choice buttons, the action button), the clock is stepped
// by hand, and the texts are read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QMouseEvent>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/settings.h"
#include "common/test_env.h"
#include "screens/template_named.h"
#include "engine/ai_player.h"
#include "engine/block_catalog.h"
#include "engine/trick_game.h"
#include "kit/cards/card_view.h"
#include "kit/dress/dress_button.h"
#include "kit/services/motion.h"
#include "kit/services/sound.h"
#include "kit/look/table_skin.h"
#include "kit/cafe/trophies.h"
#include "platform/audio/audio_engine.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "platform/test_input.h"
#include "records/collection.h"
#include "records/game_library.h"
#include "screens/mascot/vad.h"
#include "screens/table/feed.h"
#include "screens/table/table_screen.h"

namespace velloran::testing {

// A finished block of a kind, with whole-number settings by name.
inline BlockPtr finished(const char* kind, std::vector<std::pair<const char*, int>> settings = {}) {
    BlockPtr b = BlockCatalog::make_finished(kind);
    for (auto [name, value] : settings) b->set(name, value);
    return b;
}

// Two seats, two cards each, the higher card wins: a hand is often tied 1 to 1,
// and no rule says who wins it.
inline std::shared_ptr<Ruleset> two_card_rules() {
    auto r = std::make_shared<Ruleset>();
    r->game_name = "Two Cards";
    r->setup.push_back(finished("DealBlock", {{"hand_size", 2}}));
    r->winning.push_back(finished("HighLowBlock"));
    return r;
}

// The first seed whose first hand, played as the computer plays every seat,
// meets a gap in the rules: of that kind, when one is named, else any.
inline std::optional<uint64_t> seed_with_gap(const std::shared_ptr<Ruleset>& rules, const std::string& kind = "") {
    for (uint64_t seed = 1; seed < 3000; ++seed) {
        GameState::dice_for_checks = Rng(seed);
        TrickGame game(rules->copy());
        GameState::dice_for_checks.reset();
        game.asks_creator = true;
        game.start_hand();
        for (int guard = 0; guard < 500 && !game.is_hand_over(); ++guard) {
            auto choice = game.pending_choice();
            if (!choice) break;
            if (choice->kind == Choice::NEW_RULE) {
                if (kind.empty() || game.rule_gap().kind == kind) return seed;
                break;
            }
            game.answer(AIPlayer::choose(game, *choice));
        }
    }
    return std::nullopt;
}

// The amount at the end of a money line ("Played 10 tricks +10").
inline int64_t amount_of(const std::string& line) {
    size_t plus = line.rfind('+');
    if (plus == std::string::npos) return 0;
    std::string digits;
    for (char c : line.substr(plus + 1))
        if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? 0 : std::stoll(digits);
}

class TableTest : public ::testing::Test {
protected:
    SceneTree tree;
    GameWindow window{&tree};
    std::unique_ptr<AudioEngine> engine;
    TableScreen* table = nullptr;
    std::string dir;
    // What the player's seat was asked, by choice kind, and answered through the view.
    std::multiset<std::string> answered;
    int learned = 0;

    void SetUp() override {
        window.resize(1280, 720);
        window.show();
        QApplication::processEvents();
        dir = fresh_dir("table");
        VelloranSettings::path = dir + "/settings.cfg";
        Collection::path = dir + "/collection.cfg";
        Vad::memory_path = dir + "/vad.cfg";
        engine = std::make_unique<AudioEngine>(AudioEngine::Output::Silent);
        Sound::start(*engine);
        Sound::clock_for_checks = [this] { return 1000.0 + tree.clock().time(); };
        Motion::enabled = false;
        Motion::speed = Motion::NORMAL_SPEED;
        Trophies::rung.clear();
        TableScreen::rulebook_open = false;
    }
    void TearDown() override {
        delete table;
        table = nullptr;
        tree.clock().step();
        Sound::shut_down();
        Sound::clock_for_checks = nullptr;
        GameState::dice_for_checks.reset();
        VelloranSettings::path.clear();
        Collection::path.clear();
        Vad::memory_path.clear();
        Motion::enabled = true;
        Motion::speed = Motion::NORMAL_SPEED;
        TableScreen::rulebook_open = false;
    }

    struct Opening {
        std::shared_ptr<Ruleset> rules;
        TableScreen::Mode mode = TableScreen::PLAY;
        std::optional<uint64_t> seed = 7;
        double pause = 0.01;
        std::string look = "neon_cafe";
        bool menu = false;
    };
    TableScreen* open(Opening o) {
        if (o.seed) GameState::dice_for_checks = Rng(*o.seed);
        table = new TableScreen();
        table->ruleset = o.rules;
        table->mode = o.mode;
        table->asks_creator = o.mode == TableScreen::PLAYTEST;
        table->show_edit_button = o.mode == TableScreen::PLAYTEST;
        table->show_menu_button = o.menu;
        table->pause_seconds = o.pause;
        table->set_skin(TableSkin::load_look(o.look));
        QObject::connect(table, &TableScreen::rule_learned, table, [this](std::shared_ptr<RuleBlock>) { ++learned; });
        tree.root()->add_child(table);
        table->set_full_rect(true);
        tree.clock().step();
        GameState::dice_for_checks.reset();
        return table;
    }

    void step(double seconds) { tree.clock().run_for(seconds); }
    void frame() { tree.clock().step(); }
    // Steps frames until the condition holds; false when it never did.
    bool run_until(const std::function<bool()>& done, double most_seconds = 60) {
        for (double t = 0; t < most_seconds; t += 1.0 / 60) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // ---- Pressing through the window ----
    QPoint to_window(Control* c, QPointF local) { return window.mapFromScene(c->mapToScene(local)); }
    // The first control that takes a left press at a window point.
    Control* taker_at(QPoint at) {
        for (QGraphicsItem* item : window.items(at)) {
            if (!(item->acceptedMouseButtons() & Qt::LeftButton) || !item->isVisible()) continue;
            if (item->isWidget()) return qobject_cast<Control*>(static_cast<QGraphicsWidget*>(item));
            return nullptr;
        }
        return nullptr;
    }
    // Clicks a control where it shows on top, as a player would; false when
    // no part of it can be clicked.
    bool press(Control* c) {
        if (!c) return false;
        QSizeF s = c->size();
        for (double fy : {0.5, 0.3, 0.7, 0.15})
            for (double fx : {0.5, 0.25, 0.12, 0.75, 0.9, 0.05}) {
                QPoint at = to_window(c, QPointF(s.width() * fx, s.height() * fy));
                Control* taker = taker_at(at);
                for (Control* k = taker; k; k = k->parent_control())
                    if (k == c) {
                        send_mouse(window, QEvent::MouseMove, at);
                        click(window, at);
                        return true;
                    }
            }
        return false;
    }
    StyledButton* button_named(const std::string& caption) {
        for (StyledButton* b : table->choice_buttons())
            if (b->Button::text() == caption) return b;
        return nullptr;
    }
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (StyledButton* b : table->choice_buttons()) out.push_back(b->Button::text());
        return out;
    }
    CardView* hand_card(const Card* card) {
        for (CardView* v : table->hand_views())
            if (v->card() && v->card()->in_hand() == card) return v;
        return nullptr;
    }

    // Answers the player's pending choice as the computer would, by pressing
    // the controls; a creator's rule gap takes the `gap_answer`-th answer.
    bool play_your_turn(int gap_answer = 0) {
        if (!table->awaits_you()) return false;
        TrickGame& g = *table->game();
        auto choice = g.pending_choice();
        answered.insert(choice->kind);
        if (choice->kind == Choice::NEW_RULE) {
            auto buttons = table->choice_buttons();
            return gap_answer < int(buttons.size()) && press(buttons[size_t(gap_answer)]);
        }
        Answer answer = AIPlayer::choose(g, *choice);
        if (answer.is_list) {
            for (const auto& o : answer.list) {
                CardView* v = hand_card(o.card()->in_hand());
                if (v && !v->selected()) { EXPECT_TRUE(press(v)) << "pick " << o.card()->text(); }
                // The hand is drawn again: its new cards find their places at the frame's end.
                frame();
            }
            auto buttons = table->choice_buttons();
            return !buttons.empty() && press(buttons.front());
        }
        const Option& o = answer.one;
        if (choice->kind == Choice::PLAY_CARD) {
            const Card* card = o.is_placement() ? o.placement()->card.get() : o.card()->in_hand();
            if (table->choice_buttons().empty()) { EXPECT_TRUE(press(hand_card(card))) << "card " << o.text(); }
            auto buttons = table->choice_buttons();
            if (buttons.empty()) return true;
            for (StyledButton* b : buttons) {
                std::string caption = b->Button::text();
                bool wanted = o.is_placement() ? caption.rfind("Place in", 0) == 0
                                               : (o.card()->source ? caption.find(o.card()->rank_text()) != std::string::npos &&
                                                                         caption.find(Card::SUIT_NAMES[size_t(o.card()->suit)]) == 0
                                                                   : caption == "Play the " + o.card()->text());
                if (wanted) return press(b);
            }
            ADD_FAILURE() << "no way button for " << o.text();
            return false;
        }
        auto buttons = table->choice_buttons();
        for (size_t i = 0; i < choice->options.size() && i < buttons.size(); ++i)
            if (choice->options[i] == o) return press_answer(i);
        ADD_FAILURE() << "no button for the " << choice->kind << " answer";
        return false;
    }

    // Presses the i-th answer, first bringing it into a shortened row with its arrows.
    bool press_answer(size_t i) {
        auto buttons = table->choice_buttons();
        if (i >= buttons.size()) return false;
        for (int turn = 0; turn < 30 && !buttons[i]->isVisible(); ++turn) {
            size_t first = 0;
            while (first < buttons.size() && !buttons[first]->isVisible()) ++first;
            if (!press(i < first ? table->choice_earlier() : table->choice_later())) return false;
            frame();
        }
        return press(buttons[i]);
    }

    bool action_says(size_t which) {
        StyledButton* b = table->action_button();
        return b && !b->is_disabled() && b->Button::text() == TableScreen::ACTION_WORDS()[which];
    }

    // Plays on until the game's end shows, pressing "Next Hand" between hands.
    bool play_to_the_end(double most_seconds = 3000, int gap_answer = 0) {
        for (double t = 0; t < most_seconds; t += 1.0 / 60) {
            if (table->result_showing() && action_says(1) && table->is_settled()) return true;
            if (table->result_showing() && action_says(0) && table->is_settled())
                press(table->action_button());
            else
                play_your_turn(gap_answer);
            frame();
        }
        return false;
    }

    std::vector<std::string> money_lines() {
        std::vector<std::string> out;
        auto lines = table->feed()->history_lines();
        for (const auto& l : lines)
            if (amount_of(l) > 0 && l.find(" +") != std::string::npos) out.push_back(l);
        return out;
    }
};

}  // namespace velloran::testing
