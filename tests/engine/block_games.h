#pragma once
// Helpers for tests that build games from real rule blocks and play them
// out with random allowed answers.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/rng.h"
#include "engine/block_catalog.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"
#include "game_harness.h"

namespace velloran::testing {

using Settings = std::initializer_list<std::pair<const char*, SettingValue>>;

// A finished block of a kind, with settings set by name (the test fails on a bad name).
inline BlockPtr rule(const char* kind, Settings settings = {}) {
    BlockPtr b = BlockCatalog::make_finished(kind);
    EXPECT_TRUE(b) << kind << " is not built";
    if (!b) return nullptr;
    for (const auto& [n, v] : settings) EXPECT_TRUE(b->set(n, v)) << kind << "." << n;
    return b;
}

// A finished modifier of a kind hung under `target`.
inline ModifierPtr hang(RuleBlock& target, const char* kind, Settings settings = {}) {
    ModifierPtr m = BlockCatalog::make_modifier(kind, target);
    EXPECT_TRUE(m) << kind << " is not built";
    if (!m) return nullptr;
    m->unfilled.clear();
    for (const auto& [n, v] : settings) EXPECT_TRUE(m->set(n, v)) << kind << "." << n;
    target.modifiers.push_back(m);
    return m;
}

// A ruleset holding the blocks, each in its own section, in the order given.
inline std::shared_ptr<Ruleset> ruleset_of(const std::vector<BlockPtr>& blocks, const char* name = "Test Game") {
    auto r = std::make_shared<Ruleset>();
    r->game_name = name;
    for (const auto& b : blocks)
        if (b) r->blocks_in(b->section()).push_back(b);
    return r;
}

// A block's sentence and the chip of one of its blanks ("" for a kind without blanks).
struct Words {
    const char* kind;
    Settings settings;
    const char* sentence;
    const char* blank;
    const char* chip;
};

inline void check_words(std::initializer_list<Words> cases) {
    for (const auto& c : cases) {
        BlockPtr b = rule(c.kind, c.settings);
        if (!b) continue;
        EXPECT_EQ(b->sentence(), c.sentence) << c.kind;
        if (*c.blank) EXPECT_EQ(b->chip_text(c.blank), c.chip) << c.sentence;
        else EXPECT_TRUE(b->blanks().empty()) << c.kind;
    }
}

// A kind's face in the editor, and whether a second one may be added.
struct Face {
    const char* kind;
    const char* title;
    const char* icon;
    int section;
    bool unique;
};

inline void check_faces(std::initializer_list<Face> faces) {
    for (const auto& f : faces) {
        BlockPtr b = BlockCatalog::make(f.kind);
        if (!b) {
            ADD_FAILURE() << f.kind << " is not built";
            continue;
        }
        EXPECT_EQ(b->title(), f.title);
        EXPECT_EQ(b->icon(), f.icon);
        EXPECT_EQ(b->section(), f.section) << f.kind;
        EXPECT_FALSE(b->tip().empty()) << f.kind;
        Ruleset r;
        EXPECT_EQ(b->why_not_addable(r), "") << f.kind;
        r.blocks_in(f.section).push_back(BlockCatalog::make(f.kind));  // unfinished still counts
        EXPECT_EQ(b->why_not_addable(r), f.unique ? "Already in this ruleset. One is all it needs." : "") << f.kind;
    }
}

// A check run on the game before each answer (with the pending choice and
// the answer about to be given), and one after it (with the events).
using BeforeCheck = std::function<void(TrickGame&, const Choice&, const Answer&)>;
using AfterCheck = std::function<void(TrickGame&, const std::vector<GameEvent>&)>;

// A card turn's offered cards must be those a fresh copy of the game, its
// notes empty, allows card by card. Returns how many were offered.
inline size_t expect_offered_as_asked_afresh(TrickGame& g, const Choice& c) {
    auto twin = g.copy();
    std::vector<std::string> want, got;
    for (const CardPtr& f : twin->forms_of(c.seat))
        if (twin->allows_play(c.seat, *f)) want.push_back(f->text());
    for (const Option& o : c.options) got.push_back(o.card()->text());
    EXPECT_EQ(got, want);
    return got.size();
}

struct PlayedGames {
    int hands = 0;
    int games_over = 0;
};

// Plays one game per seed with random allowed answers, to its end (at most
// `hand_cap` hands), failing the test on a stuck or refused step.
inline PlayedGames play_games(const std::shared_ptr<Ruleset>& rules, int seeds, const BeforeCheck& before = {},
                              const AfterCheck& after = {}, int hand_cap = 30) {
    PlayedGames out;
    EXPECT_EQ(text::join(rules->problems(), " | "), "");
    for (int seed = 1; seed <= seeds; ++seed) {
        TrickGame game(rules->copy());
        game.state.rng.set_seed(uint64_t(seed));
        Rng dice(uint64_t(seed) * 7919u);
        for (int hand = 0; hand < hand_cap; ++hand) {
            game.start_hand();
            ++out.hands;
            int steps = 0;
            while (!game.is_hand_over()) {
                auto choice = game.pending_choice();
                if (!choice) {
                    ADD_FAILURE() << "seed " << seed << ": no choice while the hand runs, phase " << game.state.phase;
                    return out;
                }
                if (choice->options.empty()) {
                    ADD_FAILURE() << "seed " << seed << ": a " << choice->kind << " choice without options";
                    return out;
                }
                Answer a = BalanceTest::random_answer(*choice, dice);
                if (before) before(game, *choice, a);
                auto events = game.answer(a);
                if (after) after(game, events);
                if (::testing::Test::HasFatalFailure() || ++steps > 5000) {
                    ADD_FAILURE() << "seed " << seed << ": the hand does not end";
                    return out;
                }
            }
            EXPECT_EQ(int(whole_games::cards_in_play(game.state)), rules->deck_size()) << "seed " << seed;
            if (game.is_game_over()) {
                ++out.games_over;
                break;
            }
        }
    }
    return out;
}

// Events of one type in a list.
inline std::vector<const GameEvent*> events_of(const std::vector<GameEvent>& events, const std::string& type) {
    std::vector<const GameEvent*> out;
    for (const auto& e : events)
        if (e.type_id() == type) out.push_back(&e);
    return out;
}


// Every block and modifier of a game's rules, however deep, each counting its
// decisions into `tally`.
inline std::vector<RuleBlock*> tally_every_block(TrickGame& game, DecisionTally& tally) {
    std::vector<RuleBlock*> blocks;
    for (const auto* list : game.rules->lists())
        for (const auto& b : *list) {
            if (!b) continue;
            blocks.push_back(b.get());
            for (Modifier* m : b->all_modifiers()) blocks.push_back(m);
        }
    for (RuleBlock* b : blocks) b->decision_counts = &tally;
    return blocks;
}

}  // namespace velloran::testing
