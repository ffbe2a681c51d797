// The packaged template games: what the library lists, what they keep through
// every stored form, how their cards rank and score, and whole games played
// out by random and by computer players.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../../tools/make_templates/template_games.h"
#include "base/rng.h"
#include "base/user_dir.h"
#include "common/test_env.h"
#include "engine/ai_player.h"
#include "engine/card.h"
#include "engine/game_event.h"
#include "engine/game_state.h"
#include "engine/rule_enums.h"
#include "engine/trick_game.h"
#include "records/game_file.h"
#include "records/game_library.h"
#include "records/ruleset_resource.h"
#include "records/share_link.h"

namespace fs = std::filesystem;

namespace velloran {
namespace {

// The override is shared by the whole test program, so it is cleared first; a folder set by an
// earlier test would otherwise be listed in place of the packaged one.
std::vector<std::shared_ptr<const Ruleset>> packaged() {
    GameLibrary::template_folder_override.clear();
    return GameLibrary::templates();
}

// Gives null for an unknown name, so callers assert the result before they use it.
std::shared_ptr<const Ruleset> packaged_named(const std::string& name) {
    for (const auto& t : packaged())
        if (t->game_name == name) return t;
    return nullptr;
}

TEST(Templates, PackagedFilesAreTheGeneratedGames) {
    auto listed = packaged();
    auto made = templates::template_games();
    // Without a lower bound, an empty generator and an empty folder would agree and the test would
    // pass on nothing.
    ASSERT_GE(made.size(), 8u);
    EXPECT_EQ(listed.size(), made.size()) << "a template file is missing, or one is not made by make_templates";

    // Maps each game's name to its fingerprint. emplace reports false for a name already there,
    // which catches duplicates; with unique names, equal counts and each made game found below,
    // neither side can hold an extra game.
    std::map<std::string, std::string> listed_prints;
    for (const auto& t : listed) {
        EXPECT_TRUE(t->listed_as_template) << t->game_name;
        EXPECT_FALSE(t->description.empty()) << t->game_name;
        EXPECT_EQ(t->problems(), std::vector<std::string>{}) << t->game_name;
        EXPECT_TRUE(listed_prints.emplace(t->game_name, t->fingerprint()).second) << "two templates called " << t->game_name;
    }
    for (const auto& game : made) {
        EXPECT_EQ(game.mistakes, std::vector<std::string>{}) << game.file;
        std::string path = GameLibrary::template_folder() + "/" + game.file + RulesetResource::EXTENSION;
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        auto it = listed_prints.find(game.rules->game_name);
        // Must be an ASSERT, since the next line reads through the iterator.
        ASSERT_NE(it, listed_prints.end()) << game.rules->game_name << " is not listed";
        EXPECT_EQ(it->second, game.rules->fingerprint())
            << game.file << " differs from what make_templates builds: run it again";
    }
    // The tools open this one by its file name.
    auto euchre = RulesetResource::load(GameLibrary::template_folder() + "/euchre.vlres");
    ASSERT_TRUE(euchre.rules) << euchre.error;
    EXPECT_EQ(euchre.rules->game_name, "Euchre");
}

TEST(Templates, KeepTheirRulesInEveryStoredForm) {
    std::string dir = velloran::testing::fresh_dir("templates");
    // Sends the saves below to a fresh folder instead of the player's own games.
    GameLibrary::folder_override = dir + "/games";
    for (const auto& t : packaged()) {
        SCOPED_TRACE(t->game_name);
        // Taken once from the template itself, so each form is compared with the source and not
        // with the form before it.
        const std::string print = t->fingerprint();

        GameFile::Read file = GameFile::from_text(GameFile::to_text(*t));
        ASSERT_TRUE(file.rules) << (file.errors.empty() ? "" : file.errors.front());
        // Reading front() is fine here: the message is built only when the expectation fails,
        // which means there is a warning. The errors above need their own empty test, because
        // rules can be missing with no error listed.
        EXPECT_TRUE(file.warnings.empty()) << file.warnings.front();
        EXPECT_EQ(file.rules->fingerprint(), print);

        ShareLink::Encoded link = ShareLink::encode(*t);
        ASSERT_FALSE(link.link.empty()) << link.error;
        GameFile::Read shared = ShareLink::decode(link.link);
        ASSERT_TRUE(shared.rules) << (shared.errors.empty() ? "" : shared.errors.front());
        EXPECT_EQ(shared.rules->fingerprint(), print);

        std::string path = GameLibrary::save(*t);
        ASSERT_FALSE(path.empty());
        auto saved = GameLibrary::load_game(path);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->fingerprint(), print);
        // Name and description are compared on their own, so the test doesn't depend on the
        // fingerprint covering them.
        EXPECT_EQ(saved->game_name, t->game_name);
        EXPECT_EQ(saved->description, t->description);
    }
    GameLibrary::folder_override.clear();
}

// Builds a card from its printed name: "10♥" gives rank 10 in hearts, and J, Q, K and A give 11 to
// 14. A suit sign that matches none of the four leaves the suit at -1, and stoi throws on a rank
// that is no number.
CardPtr card(const std::string& name) {
    auto [rank_text, suit_text] = Card::name_parts(name);
    int suit = -1;
    for (int s : Card::STANDARD_SUITS)
        if (suit_text == Card::SUIT_SYMBOLS[size_t(s)]) suit = s;
    int rank = rank_text == "A" ? 14 : rank_text == "K" ? 13 : rank_text == "Q" ? 12 : rank_text == "J" ? 11
                                                                                                     : std::stoi(rank_text);
    return Card::make(suit, rank);
}

// Cards from the top down: each beats every card after it, whichever leads.
struct Ranking {
    const char* game;
    // A suit of Card, or -1 for a game played without trumps.
    int trump;
    std::vector<std::string> top_down;
};

TEST(Templates, RankCardsAsTheRealGames) {
    // Where a trump list ends in a plain ace, that ace shows that the lowest trump listed still
    // beats it. The second Euchre row leaves out J♦, which is a trump when hearts are, and in the
    // clubs row J♥ is an ordinary card because its colour doesn't match.
    const Ranking cases[] = {
        {"Euchre", Card::HEARTS, {"J♥", "J♦", "A♥", "K♥", "Q♥", "10♥", "9♥", "A♠"}},
        {"Euchre", Card::HEARTS, {"A♦", "K♦", "Q♦", "10♦", "9♦"}},
        {"Euchre", Card::CLUBS, {"J♣", "J♠", "A♣", "9♣", "J♥"}},
        {"Sheepshead", Card::DIAMONDS,
         {"Q♣", "Q♠", "Q♥", "Q♦", "J♣", "J♠", "J♥", "J♦", "A♦", "10♦", "K♦", "9♦", "8♦", "7♦", "A♣"}},
        {"Sheepshead", Card::DIAMONDS, {"A♠", "10♠", "K♠", "9♠", "8♠", "7♠"}},
        {"Spades", Card::SPADES, {"2♠", "A♥"}},
        {"Polignac", -1, {"K♥", "Q♥", "J♥", "A♥", "10♥", "9♥", "8♥", "7♥"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " " + c.top_down.front());
        auto t = packaged_named(c.game);
        ASSERT_TRUE(t);
        TrickGame game(t->copy());
        game.state.trump_suit = c.trump;
        // The trump was written straight into the state with no hand played, so anything the game
        // remembered from before must go, or the comparisons could rest on the old trump.
        game.clear_memo();
        for (size_t i = 0; i < c.top_down.size(); ++i)
            for (size_t j = i + 1; j < c.top_down.size(); ++j) {
                // Each card meets every later one, not just its neighbour, so an order that runs
                // in a circle can't pass. The 15 Sheepshead cards make 105 pairs.
                CardPtr high = card(c.top_down[i]), low = card(c.top_down[j]);
                // Either may lead: the higher wins as the challenger and holds as the leader.
                std::vector<Play> low_first{{0, low}, {1, high}}, high_first{{0, high}, {1, low}};
                // The first argument is the challenger and the second the card it must beat. Seat
                // 0 leads in both trick lists, so the led suit changes between the two calls.
                EXPECT_TRUE(game.beats(*high, *low, &low_first)) << c.top_down[i] << " over " << c.top_down[j];
                EXPECT_FALSE(game.beats(*low, *high, &high_first)) << c.top_down[j] << " over " << c.top_down[i];
            }
    }
    // The left bower is followed as a trump, not as its printed suit.
    auto euchre = packaged_named("Euchre");
    TrickGame game(euchre->copy());
    game.state.trump_suit = Card::SPADES;
    game.clear_memo();
    // With spades as trump, the other black jack counts as a spade, while a red jack keeps its
    // printed suit.
    EXPECT_EQ(game.suit_of(*card("J♣")), Card::SPADES);
    EXPECT_EQ(game.suit_of(*card("J♥")), Card::HEARTS);
}

TEST(Templates, CountTheRealGamesPoints) {
    // The sums are over the whole deck. By the usual Sheepshead values an ace, ten, king, queen
    // and jack are 11 + 10 + 4 + 3 + 2 = 30 a suit, 120 in all. The games with 0 give their cards
    // no points of their own.
    const std::pair<const char*, int> cases[] = {
        {"Hearts", 26}, {"Black Maria", 43}, {"Knaves", -10}, {"Sheepshead", 120}, {"Polignac", 5},
        {"Euchre", 0},  {"Spades", 0},       {"Whist", 0},
    };
    for (const auto& [name, want] : cases) {
        auto t = packaged_named(name);
        ASSERT_TRUE(t) << name;
        TrickGame game(t->copy());
        // A game with a fixed trump suit keeps it; the others get spades, so that points are asked
        // with a definite suit set.
        game.state.trump_suit = t->trump().mode == Ruleset::FIXED_SUIT ? t->trump().suit : Card::SPADES;
        game.clear_memo();
        int sum = 0;
        for (const CardPtr& c : t->sample_cards()) sum += game.points_of(*c);
        EXPECT_EQ(sum, want) << name;
    }
}

using Chooser = std::function<Answer(TrickGame&, const Choice&, Rng&)>;

// hands counts finished hands, and fault holds the words of the check that failed, empty if none
// did.
struct Played {
    int hands = 0;
    bool game_over = false;
    std::string fault;
};

// Plays one whole game; every answer must be taken, every trick decided and
// every hand end with all its tricks taken. Seats that share the game's win
// must have been teammates in every hand of it (or a Ties rule lets all win),
// and the single winner is the first of them.
Played play_game(const std::shared_ptr<const Ruleset>& rules, uint64_t seed, const Chooser& choose) {
    Played out;
    // The seeded dice are in place only while the game is built and are taken away right after, so
    // games made later don't pick them up.
    GameState::dice_for_checks = Rng(seed);
    TrickGame game(rules->copy());
    GameState::dice_for_checks.reset();
    // A separate generator for the answers, seeded differently (seed 1 gives 7920, seed 2 gives
    // 15839), so that choices don't repeat the numbers used for dealing.
    Rng dice(seed * 7919 + 1);
    const int tricks = rules->tricks_per_hand();
    std::vector<std::vector<int>> teams;  // each hand's team of every seat
    // Only the first hand is started with true. Each pass gathers the events of one hand from its
    // start, and the limit of 300 hands keeps a game that never finishes from hanging the test.
    for (std::vector<GameEvent> events = game.start_hand(true); out.hands < 300; events = game.start_hand()) {
        int answers = 0;
        while (!game.is_hand_over()) {
            std::optional<Choice> c = game.pending_choice();
            // The comma sets the fault first and then returns out, so the hands counted so far are
            // kept with it.
            if (!c) return out.fault = "no choice pending in phase " + game.state.phase, out;
            if (c->seat == Choice::CREATOR) return out.fault = "a rule gap: " + c->kind, out;
            // Counted per hand, since answers starts again at 0: the 2001st answer in one hand is
            // taken as a loop.
            if (++answers > 2000) return out.fault = "a hand that never ends", out;
            Answer a = choose(game, *c, dice);
            // Asked before answer(), so a choice the rules don't allow never reaches the game.
            if (!c->allows(a)) return out.fault = "an answer to " + c->kind + " was refused", out;
            std::vector<GameEvent> ev = game.answer(a);
            events.insert(events.end(), ev.begin(), ev.end());
        }
        ++out.hands;
        teams.emplace_back();
        // Noted after each hand, because partnerships may change from one hand to the next.
        for (int s = 0; s < game.state.seat_count; ++s) teams.back().push_back(game.team_of(s));
        int taken = 0;
        for (int s = 0; s < game.state.seat_count; ++s) taken += game.tricks_won(s);
        // The seats' tricks must add up to what the rules promise for a hand; a hand that stopped
        // early comes out lower.
        if (taken != tricks) return out.fault = "only " + std::to_string(taken) + " tricks were taken", out;
        for (const GameEvent& e : events) {
            if (e.type == GameEvent::TRICK_DISCARDED) return out.fault = "a trick nobody took", out;
            if (e.type == GameEvent::HAND_OVER && e.game_over) {
                out.game_over = true;
                std::vector<int> winners = game.game_winners();
                bool all_win = game.tie_rule() == TIES_ALL;
                // A Ties rule of ALL shares a tie's win without a single winner.
                if (!(all_win && winners.size() > 1) && e.game_winner != (winners.empty() ? -1 : winners.front()))
                    return out.fault = "the game's winner is not the first of its winners", out;
                if (!all_win)
                    for (const auto& hand : teams)
                        for (int w : winners)
                            if (hand[size_t(w)] != hand[size_t(winners.front())])
                                return out.fault = "seats that were not always teammates share the win", out;
                return out;
            }
        }
    }
    // Reached only when the hand limit ran out with no game over event.
    out.fault = "no end after " + std::to_string(out.hands) + " hands";
    return out;
}

void plays_every_template_to_the_end(const Chooser& choose, int seeds) {
    auto listed = packaged();
    // With nothing listed the loop below would run no game and still pass.
    ASSERT_FALSE(listed.empty());
    for (const auto& t : listed)
        for (int seed = 1; seed <= seeds; ++seed) {
            Played p = play_game(t, uint64_t(seed), choose);
            EXPECT_TRUE(p.game_over) << t->game_name << ", seed " << seed << ": " << p.fault;
        }
}

TEST(Templates, PlayToTheEndWithRandomAnswers) {
    plays_every_template_to_the_end(
        [](TrickGame&, const Choice& c, Rng& dice) {
            if (c.is_card_set()) {
                // A copy, because each card picked is erased from it: drawing 3 of 13 uses indexes
                // below 13, 12 and 11, and no card comes up twice.
                std::vector<Option> left = c.options, picked;
                // Stops early when the options run out, as index() would then be asked to choose
                // among none.
                for (int i = 0; i < c.count && !left.empty(); ++i) {
                    size_t k = size_t(dice.index(int64_t(left.size())));
                    picked.push_back(left[k]);
                    left.erase(left.begin() + long(k));
                }
                return Answer(picked);
            }
            return Answer(c.options[size_t(dice.index(int64_t(c.options.size())))]);
        },
        6);
}

TEST(Templates, PlayToTheEndWithComputerPlayersInEverySeat) {
    plays_every_template_to_the_end(
        [](TrickGame& game, const Choice& c, Rng& dice) { return AIPlayer::choose(game, c, &dice); }, 4);
}

}  // namespace
}  // namespace velloran
