/*
 * Builds one ruleset after another for checks that play whole games, each meant to reach rules the
 * others leave out. A FamilyBuilder collects blocks and their modifiers, notes the first thing it
 * could not build, and done() turns that into a Family with or without rules. The whole-game test
 * also expects each kind of choice, such as passing, predicting or setting aside, to come up in
 * some family, so taking a block out here can fail it even when every game still ends.
 */
#pragma once
// Rulesets of every family the rule blocks make, built from the real
// catalogue. A family naming a kind or setting that is not built has no rules
// (and the test that plays it fails).
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/block_catalog.h"
#include "engine/card.h"
#include "engine/rule_enums.h"
#include "engine/ruleset.h"

namespace velloran::ai_testing {

using Settings = std::initializer_list<std::pair<const char*, SettingValue>>;

// Exactly one of the two outcomes holds for a builder's result: rules set and `missing` empty, or
// rules null and `missing` saying why, as "TrumpBlock" or "TrumpBlock.mode".
struct Family {
    std::string name;
    std::shared_ptr<Ruleset> rules;  // null when a kind is missing
    std::string missing;             // the first kind not built (or a setting it lacks)
};

// The ruleset is held by shared pointer, so a copy of the builder, and the Family from done(),
// still refer to the same one. Blocks returned by add are shared as well: a setting changed
// through such a pointer later shows in the rules.
class FamilyBuilder {
public:
    explicit FamilyBuilder(std::string name) { _f.name = std::move(name); _f.rules = std::make_shared<Ruleset>(); _f.rules->game_name = _f.name; }

    // Adds a finished block; returns it (null when the kind is missing).
    BlockPtr add(const char* kind, Settings settings = {}) {
        BlockPtr b = make(kind, settings);
        // Each block goes to the end of its own section's list, so within a section the order of
        // the add calls is kept.
        if (b) _f.rules->blocks_in(b->section()).push_back(b);
        return b;
    }
    // Builds a block without putting it into the rules. A refused setting gives null and drops the
    // block, so a half-set one can't slip in through add.
    BlockPtr make(const char* kind, Settings settings = {}) {
        BlockPtr b = BlockCatalog::make_finished(kind);
        if (!b) return fail(kind), nullptr;
        for (const auto& [n, v] : settings)
            if (!b->set(n, v)) return fail(std::string(kind) + "." + n), nullptr;
        return b;
    }
    // Hangs a finished modifier under `target`.
    void hang(const BlockPtr& target, const char* kind, Settings settings = {}) { hang(target.get(), kind, settings); }
    // A null target means its add has already failed and been noted, so families can hang
    // modifiers without checking what add returned.
    void hang(RuleBlock* target, const char* kind, Settings settings = {}) {
        if (!target) return;
        ModifierPtr m = BlockCatalog::make_modifier(kind, *target);
        if (!m) return fail(kind);
        // Modifiers hung without settings, such as WorthPointsFilter below, must count as filled
        // in too, so the list is emptied before the settings are gone through.
        m->unfilled.clear();
        for (const auto& [n, v] : settings)
            if (!m->set(n, v)) return fail(std::string(kind) + "." + n);
        // Reached after every setting was accepted; the target is already in the ruleset, which
        // sees the modifier through the shared block.
        target->modifiers.push_back(m);
    }
    Family done() {
        // One missing piece drops the whole ruleset, so no test plays a family that lacks part of
        // what its name promises.
        if (!_f.missing.empty()) _f.rules = nullptr;
        return _f;
    }

private:
    void fail(const std::string& what) {
        // The first failure is kept, since later ones may just follow from it.
        if (_f.missing.empty()) _f.missing = what;
    }
    Family _f;
};

// Cards are named by rank and suit sign, as in "Q♠", the form in which card texts are compared in
// the tests.
inline std::vector<std::string> names(std::initializer_list<const char*> cards) {
    return std::vector<std::string>(cards.begin(), cards.end());
}

// Every family, in a fixed order.
inline std::vector<Family> families() {
    std::vector<Family> out;
    // The starter game comes ready-made, so it skips the builder and its `missing` is empty from
    // the start.
    out.push_back({"starter", Ruleset::standard(), ""});
    {
        FamilyBuilder f("four seats, thirteen cards, trump, to a total");
        f.add("PlayersBlock", {{"players", 4}});
        f.add("PartnersBlock");
        f.add("DealerBlock");
        // Four hands of 13 use up all 52 cards. The fixed trump suit fits that, as no card need be
        // left to turn up.
        f.add("DealBlock", {{"hand_size", 13}});
        f.add("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::SPADES)}});
        f.add("FollowSuitBlock");
        f.add("TrumpBeatsBlock");
        f.add("HighLowBlock");
        f.add("GoalBlock", {{"goal", int(Ruleset::MOST_TRICKS)}});
        f.add("GameEndBlock", {{"target", 26}});
        out.push_back(f.done());
    }
    {
        FamilyBuilder f("hearts: passing, fewest points, a sweep the sweeper picks");
        f.add("PlayersBlock", {{"players", 4}});
        f.add("DealBlock", {{"hand_size", 13}});
        // The one PassBlock among the families, so the passing choice depends on it.
        f.add("PassBlock", {{"count", 3}, {"direction", int(PASS_ROTATING)}});
        f.add("FollowSuitBlock");
        f.add("HighLowBlock");
        BlockPtr hearts = f.add("PointsBlock", {{"points", 1}});
        f.hang(hearts, "SuitFilter", {{"suit", int(Card::HEARTS)}});
        BlockPtr queen = f.add("PointsBlock", {{"points", 13}});
        f.hang(queen, "CardsFilter", {{"cards", names({"Q♠"})}});
        f.add("GoalBlock", {{"goal", int(Ruleset::FEWEST_POINTS)}});
        BlockPtr moon = f.add("SweepBlock", {{"payout", int(PAYOUT_THEY_CHOOSE)}});
        f.hang(moon, "WorthPointsFilter");
        // Thirteen hearts at 1 and the Q♠ at 13 make 26 points a hand. Sweeps aside, a seat has at
        // most 52 after two hands, so a game to 60 lasts at least three.
        f.add("GameEndBlock", {{"target", 60}});
        f.add("TiesBlock", {{"result", int(TIES_PLAY_ON)}, {"most_replays", 2}});
        out.push_back(f.done());
    }
    {
        FamilyBuilder f("ordering up: short deck, partners, bowers, makers");
        // Ranks 9 to 14 in four suits make 24 cards. Four hands of 5 take 20, which leaves cards
        // over for the one turned up.
        f.add("DeckBlock", {{"lowest_rank", 9}});
        f.add("PlayersBlock", {{"players", 4}});
        f.add("PartnersBlock");
        f.add("DealerBlock");
        f.add("DealBlock", {{"hand_size", 5}});
        f.add("TrumpBlock", {{"mode", int(Ruleset::ORDER_UP)}});
        BlockPtr bower = f.add("CountsAsBlock", {{"suit", -1}});
        f.hang(bower, "CardsFilter", {{"cards", names({"J♠"})}});
        f.add("FollowSuitBlock");
        f.add("CardsBlock", {{"cards", names({"J♣", "J♠"})}, {"power", 2}});
        f.add("TrumpBeatsBlock");
        f.add("HighLowBlock");
        f.add("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
        f.add("MakersBlock");
        f.add("GameEndBlock", {{"target", 10}});
        out.push_back(f.done());
    }
    {
        FamilyBuilder f("predictions: a bonus for an exact call, one hand each");
        f.add("PlayersBlock", {{"players", 4}});
        f.add("DealBlock", {{"hand_size", 7}});
        // The highest call equals the hand size, so every possible number of tricks, from none to
        // all 7, can be predicted.
        f.add("PredictBlock", {{"lowest", 0}, {"highest", 7}});
        f.add("TrumpBlock", {{"mode", int(Ruleset::TURN_UP_CARD)}});
        f.add("FollowSuitBlock");
        BlockPtr first = f.add("FirstLeadBlock");
        // Four hands of 7 deal 28 of 52 cards, so the 2♣ may be in nobody's hand. Games then also
        // meet a first lead whose named card is absent.
        f.hang(first, "CardsFilter", {{"cards", names({"2♣"})}});
        f.add("TrumpBeatsBlock");
        f.add("HighLowBlock");
        f.add("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
        f.add("TrickPointsBlock", {{"points", 1}});
        f.add("BonusBlock", {{"bonus", 0}, {"points", 10}});
        f.add("EachLeadsBlock");
        out.push_back(f.done());
    }
    {
        FamilyBuilder f("number deck: colours named as played, a board, ties played on");
        f.add("NumberDeckBlock", {{"highest", 10}, {"copies", 4}});
        f.add("PlayersBlock", {{"players", 3}});
        f.add("DealBlock", {{"hand_size", 9}});
        // The one SetAsideBlock here, which the whole-game test needs to see that choice asked
        // for.
        f.add("SetAsideBlock", {{"count", 1}});
        f.add("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::RED)}});
        f.add("BoardBlock");
        f.add("FollowSuitBlock");
        f.add("OutOfSuitBlock");
        f.add("TrumpBeatsBlock");
        f.add("HighLowBlock");
        f.add("GoalBlock");
        f.add("GameEndBlock", {{"target", 12}});
        f.add("TiesBlock", {{"result", int(TIES_PLAY_ON)}});
        out.push_back(f.done());
    }
    {
        FamilyBuilder f("zones: bets placed after the deal, reinforcing cards put away");
        f.add("PlayersBlock", {{"players", 3}});
        f.add("DealBlock", {{"hand_size", 10}});
        f.add("ZoneBlock", {{"zone", int(ZONE_BET)}});
        f.add("ZoneBlock", {{"zone", int(ZONE_REINFORCE)}});
        // The zone has to match the ZoneBlock above and the ZoneScoringBlock below, or the bet
        // would be placed in one zone and scored from another. One bet out of 10 cards leaves 9 in
        // hand.
        f.add("PlaceBlock", {{"count", 1}, {"zone", int(ZONE_BET)}});
        f.add("PlaceInsteadBlock", {{"zone", int(ZONE_REINFORCE)}, {"times", 1}});
        f.add("FollowSuitBlock");
        BlockPtr high = f.add("HighLowBlock");
        // Ties the cards put away by PlaceInsteadBlock to the strength of a play. The computer
        // player looks for this link: without it, it sees nothing worth putting away.
        f.hang(high, "ReinforceChange", {{"zone", int(ZONE_REINFORCE)}});
        f.add("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
        f.add("TrickPointsBlock", {{"points", 1}});
        f.add("ZoneScoringBlock", {{"zone", int(ZONE_BET)}, {"effect", 0}});
        f.add("GameEndBlock", {{"target", 25}});
        out.push_back(f.done());
    }
    {
        FamilyBuilder f("one against the others, in turn, with a target");
        f.add("PlayersBlock", {{"players", 3}});
        f.add("AloneBlock", {{"who", 1}});
        f.add("DealerBlock");
        f.add("DealBlock", {{"hand_size", 10}});
        f.add("TrumpBlock", {{"mode", int(Ruleset::TURN_UP_CARD)}});
        f.add("FollowSuitBlock");
        f.add("TrumpBeatsBlock");
        f.add("HighLowBlock");
        f.add("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
        // Six of 10 tricks is just over half, so an even split of 5 and 5 misses the target.
        f.add("TargetBlock", {{"who", 0}, {"tricks", 6}});
        f.add("GameEndBlock", {{"target", 12}});
        out.push_back(f.done());
    }
    {
        FamilyBuilder f("together against the deck, with a target");
        f.add("PlayersBlock", {{"players", 3}});
        f.add("TogetherBlock");
        f.add("DealBlock", {{"hand_size", 6}});
        f.add("FollowSuitBlock");
        f.add("HighLowBlock");
        f.add("GoalBlock");
        // No GameEndBlock, EachLeadsBlock or TrackEndBlock follows, unlike in the other families
        // built here. Adding one would lose the case of rules that name no end for the game.
        f.add("TargetBlock", {{"who", 1}, {"tricks", 3}});
        out.push_back(f.done());
    }
    {
        FamilyBuilder f("a race on a track, can't lead hearts");
        f.add("PlayersBlock", {{"players", 5}});
        f.add("DealBlock", {{"hand_size", 8}});
        f.add("TrackBlock", {{"spaces", 15}});
        BlockPtr lead = f.add("LeadBlock");
        f.hang(lead, "SuitFilter", {{"suit", int(Card::HEARTS)}});
        f.add("FollowSuitBlock");
        f.add("HighLowBlock");
        f.add("GoalBlock");
        f.add("MoveBlock", {{"how", int(MOVE_PER_TRICK)}});
        f.add("TrackEndBlock");
        out.push_back(f.done());
    }
    {
        FamilyBuilder f("fewest tricks, leftover, stuck hands end, low cards win");
        f.add("PlayersBlock", {{"players", 3}});
        f.add("DealBlock", {{"hand_size", 12}});
        f.add("LeftoverBlock", {{"count", 1}});
        BlockPtr lead = f.add("LeadBlock");
        f.hang(lead, "SuitFilter", {{"suit", int(Card::SPADES)}});
        f.add("FollowSuitBlock");
        // Spades can't be led under the block above, so a seat left with nothing but spades has no
        // card to lead; this says what happens then.
        f.add("StuckBlock", {{"result", int(STUCK_HAND_ENDS)}});
        BlockPtr low = f.add("HighLowBlock", {{"low_cards_win", true}});
        f.hang(low, "TrickNumberCondition", {{"mode", 1}, {"which", 1}});
        f.add("GoalBlock", {{"goal", int(Ruleset::FEWEST_TRICKS)}});
        f.add("StuckPenaltyBlock");
        f.add("GameEndBlock", {{"target", 20}});
        out.push_back(f.done());
    }
    {
        FamilyBuilder f("special cards with conditions and raises, most points");
        f.add("PlayersBlock", {{"players", 2}});
        f.add("DealBlock", {{"hand_size", 12}});
        f.add("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::SPADES)}});
        f.add("FollowSuitBlock");
        BlockPtr special = f.add("CardsBlock", {{"cards", names({"2♣", "2♦"})}, {"power", 1}});
        f.hang(special, "OncePlayedCondition", {{"mode", 0}});
        f.add("TrumpBeatsBlock");
        BlockPtr high = f.add("HighLowBlock");
        f.hang(high, "RaiseChange", {{"amount", 2}});
        f.add("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
        BlockPtr faces = f.add("PointsBlock", {{"points", 2}});
        f.hang(faces, "CardsFilter", {{"cards", names({"K♥", "Q♥", "J♥"})}});
        f.add("TrickPointsBlock", {{"points", 1}});
        BlockPtr sweep = f.add("SweepBlock", {{"payout", int(PAYOUT_THEY_CHOOSE)}});
        // A sweep of a single card: taking the K♥ is enough, so the payout choice comes up far
        // more often than in the hearts family, where all the point cards are needed.
        f.hang(sweep, "CardsFilter", {{"cards", names({"K♥"})}});
        f.add("GameEndBlock", {{"target", 40}});
        out.push_back(f.done());
    }
    {
        FamilyBuilder f("biggest deck, most seats");
        f.add("NumberDeckBlock", {{"highest", 20}, {"copies", 8}});
        f.add("PlayersBlock", {{"players", 6}});
        // Twenty ranks in eight copies come to 160 cards; six hands of 26 take 156 and leave 4, so
        // 27 each would not fit. The whole-game test plays fewer seeds for decks above 100 cards,
        // which keeps this one affordable.
        f.add("DealBlock", {{"hand_size", 26}});
        f.add("FollowSuitBlock");
        f.add("HighLowBlock");
        f.add("GoalBlock");
        f.add("GameEndBlock", {{"target", 60}});
        out.push_back(f.done());
    }
    return out;
}

}  // namespace velloran::ai_testing
