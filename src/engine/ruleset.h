/*
 * Holds one card game as five ordered lists of rule blocks and works out its facts from them on
 * demand. The accessors put a question to one section or scan the lists, so an edit to a block
 * shows in the next call with no refresh step. That also means each call does the work again: a
 * caller that needs a value repeatedly in a loop can keep it in a local. Raw block pointers handed
 * out belong to the lists and last only as long as the block does.
 */
#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/card.h"
#include "engine/rule_block.h"

namespace velloran {

// One designed game: its name, description, bookkeeping fields and five
// lists of rule blocks. Every fact about the game is found by asking its
// blocks; nothing is remembered.
class Ruleset {
public:
    enum TrumpMode : int { NONE = 0, TURN_UP_CARD = 1, FIXED_SUIT = 2, ORDER_UP = 3 };
    enum Goal : int { MOST_TRICKS = 0, FEWEST_TRICKS = 1, MOST_POINTS = 2, FEWEST_POINTS = 3 };

    static constexpr const char* NEW_GAME_NAME = "New Game";
    static constexpr const char* DEFAULT_NAME = "Untitled Game";
    // fingerprint() matches these names to lists() by index, so the two orders must change
    // together. The list members below are declared in another order.
    static constexpr std::array<const char*, 5> SECTION_NAMES{"setup", "table", "playing", "winning", "scoring"};
    static constexpr const char* NO_WAY_TO_WIN_A_TRICK = "Nothing decides a trick yet. Add a rule to Winning a Trick.";
    static constexpr const char* NO_WAY_TO_WIN_IN_THE_BROWSER =
        "Nothing decides a trick yet. You can download the full version of Velloran to fix this game for free.";
    static constexpr const char* NO_WAY_TO_WIN_IN_THE_APP =
        "Nothing decides a trick yet. Open it in Velloran on a computer to fix it, for free.";

    // Stored fields.
    std::string game_name = DEFAULT_NAME;
    std::string description;
    bool listed_as_template = true;
    int format_version = 1;
    std::string made_with;
    std::vector<BlockPtr> table;
    std::vector<BlockPtr> setup;
    std::vector<BlockPtr> playing;
    std::vector<BlockPtr> winning;
    std::vector<BlockPtr> scoring;

    struct Trump {
        // These defaults are also the answer for a game without trump; -1 means no suit.
        int mode = NONE;
        int suit = -1;
    };
    struct Predictions {
        int lowest = 0;
        int highest = 0;
    };

    Ruleset() = default;
    Ruleset(const Ruleset&) = delete;  // blocks are never shared: use copy()
    Ruleset& operator=(const Ruleset&) = delete;
    // Moving hands over the same block objects, so pointers to them stay good as long as the new
    // owner keeps them.
    Ruleset(Ruleset&&) = default;
    Ruleset& operator=(Ruleset&&) = default;

    // Structure.
    std::vector<BlockPtr>& blocks_in(int section);
    // The list is const but its blocks are not: a BlockPtr from it can still change the block.
    const std::vector<BlockPtr>& blocks_in(int section) const;
    // The list stored under a SECTION_NAMES name; null for another name.
    std::vector<BlockPtr>* section_named(std::string_view name);
    std::vector<BlockPtr> all_blocks() const;
    RuleBlock* find_block(std::string_view class_name) const;
    template <class T>
    T* find_block() const {
        // Goes by type rather than by class name and returns the first match in lists() order,
        // finished or not. An empty slot casts to null and is passed over.
        for (const auto* list : lists())
            for (const auto& b : *list)
                if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    // The first non-none reply of the finished blocks of one section (no game).
    Reply ask(int section, Question q, const AskRecord& ask, Reply fallback) const;

    // Accessors (each asks its section every time).
    DeckSpec deck() const;
    std::vector<int> suits() const;
    std::vector<int> ranks() const;
    bool declares_suits() const;
    int lowest_rank() const;
    CardList sample_cards() const;
    int deck_size() const;
    int hand_size() const;
    Trump trump() const;
    int trump_mode() const;
    bool together() const;
    int players() const;
    int seats() const;
    bool partners() const;
    bool has_dealer() const;
    int set_aside() const;
    int leftover() const;
    // Empty when no block asks for predictions.
    std::optional<Predictions> predictions() const;
    std::vector<RuleBlock*> place_rules() const;
    int tricks_per_hand() const;
    int goal() const;
    bool counts_points() const;
    bool wants_more() const;
    int game_end() const;
    bool each_leads() const;
    bool track_race() const;
    bool plays_a_game() const;
    int trick_points() const;
    std::vector<RuleBlock*> zones() const;
    RuleBlock* zone_named(int zone) const;
    int track_length() const;
    // True if a block in any section can answer which card beats another; problems() reports a
    // game where this is false.
    bool decides_tricks() const;
    bool settles_every_trick() const;

    // Whole rulesets.
    using Settings = std::map<std::string, SettingValue>;
    static std::shared_ptr<Ruleset> standard(const Settings& settings = {});
    std::shared_ptr<Ruleset> copy() const;
    void replace_with(const Ruleset& other);
    std::string fingerprint() const;
    // An empty result means that no problem was found. Pass a seat count to check the deck against
    // that table size; -1 uses seats().
    std::vector<std::string> problems(int seat_count = -1) const;
    static std::string no_way_to_win_a_trick();

    // The five lists in SECTION_NAMES order.
    std::array<const std::vector<BlockPtr>*, 5> lists() const { return {&setup, &table, &playing, &winning, &scoring}; }

private:
    // Gives `fallback` only when no block replies, so an answer of 0 is kept.
    int ask_int(int section, Question q, int fallback) const;
};

}  // namespace velloran
