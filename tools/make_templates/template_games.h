/*
 * Builds ten card games as rulesets, each in a function that adds blocks to a GameBuilder, narrows
 * them with modifiers and takes the result from done. The builder doesn't stop at a refused
 * setting but notes it in the game's mistakes, so a caller has to look there before using the
 * rules. Blocks are kept in the order they were added within their section, and that order can
 * matter, as with Points blocks that match the same card. Deck, players, hand size and bids are
 * separate settings that have to agree with one another, so a change to one usually calls for a
 * look at the others.
 */
#pragma once
// The template games that ship in data/rulesets/, built from rule blocks.
// make_templates writes them; the records tests build them again to check
// that the packaged files are what this code makes.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/block_catalog.h"
#include "engine/card.h"
#include "engine/rule_block.h"
#include "engine/rule_enums.h"
#include "engine/ruleset.h"
#include "engine/settings.h"
#include "records/game_upgrades.h"

namespace velloran::templates {

// A game with mistakes still carries its rules, as far as they could be built, so filled rules
// alone don't mean success. make_templates writes a game only when mistakes is empty and the
// ruleset reports no problems of its own.
struct TemplateGame {
    std::string file;  // file name without the extension
    std::shared_ptr<Ruleset> rules;
    std::vector<std::string> mistakes;  // settings or modifiers the blocks refused
};

using Named = std::vector<std::pair<const char*, SettingValue>>;
using Names = std::vector<std::string>;

// Builds one ruleset, noting every setting or modifier the blocks refuse, so a
// slip in this file shows up as a mistake rather than as a quietly wrong game.
class GameBuilder {
public:
    // The ruleset is made here because the other methods write straight through game.rules without
    // testing it.
    GameBuilder(std::string file, std::string name) {
        game.file = std::move(file);
        game.rules = std::make_shared<Ruleset>();
        game.rules->game_name = std::move(name);
        game.rules->listed_as_template = true;
        game.rules->format_version = GameUpgrades::newest();
        game.rules->made_with = GameUpgrades::app_version();
    }

    // Returns null for a kind the catalog can't make, after noting it. hang lets a null target
    // pass quietly, so one wrong name gives one mistake and not another for each modifier meant
    // for it. A block with a refused setting is still added, with its other settings in place.
    BlockPtr add(const char* kind, const Named& settings = {}) {
        BlockPtr b = BlockCatalog::make_finished(kind);
        if (!b) {
            game.mistakes.push_back(std::string(kind) + " is not built");
            return nullptr;
        }
        set_all(*b, kind, settings);
        // The ruleset and the caller share the same block, so modifiers hung on the returned
        // pointer later still reach the game. The block itself chooses its section; the caller
        // only controls the order inside it.
        game.rules->blocks_in(b->section()).push_back(b);
        return b;
    }

    // Makes a modifier for this very target, fills it and attaches it. Nothing here throws or
    // stops: an unknown kind returns null, while a refused setting or a poor match is noted and
    // the modifier is attached all the same.
    ModifierPtr hang(const BlockPtr& target, const char* kind, const Named& settings = {}) {
        if (!target) return nullptr;
        ModifierPtr m = BlockCatalog::make_modifier(kind, *target);
        if (!m) {
            game.mistakes.push_back(std::string(kind) + " is not built");
            return nullptr;
        }
        // add asks the catalog for a finished block, but a modifier comes from make_modifier, so
        // its list of unfilled settings is emptied by hand. Settings not named in the call keep
        // the values the modifier was made with.
        m->unfilled.clear();
        set_all(*m, kind, settings);
        // Asked after the settings are in, so the answer can take them into account, and before
        // the modifier joins the target's list.
        if (std::string why = m->why_not_for(*target); !why.empty())
            game.mistakes.push_back(std::string(kind) + " under " + target->class_name() + ": " + why);
        target->modifiers.push_back(m);
        return m;
    }

    // A modifier under a modifier (a filter that narrows a change).
    ModifierPtr hang(const ModifierPtr& target, const char* kind, const Named& settings = {}) {
        // The cast picks the overload above; passing target as it is would choose this one again
        // and never end. A null modifier stays null through the cast and is turned away there.
        return hang(std::static_pointer_cast<RuleBlock>(target), kind, settings);
    }

    // Play hands until a total reaches the target; a level finish plays another hand.
    void play_to(int target) {
        // For games where players can reach the target level with each other. Euchre adds its
        // GameEndBlock directly and so has no TiesBlock.
        add("GameEndBlock", {{"target", target}});
        add("TiesBlock", {{"result", int(TIES_PLAY_ON)}, {"most_replays", DEFAULT_REPLAYS}});
    }

    // Call this last. It moves the game out of the builder and leaves game.rules null, so a later
    // add would write through a null pointer.
    TemplateGame done(std::string description) {
        game.rules->description = std::move(description);
        return std::move(game);
    }

private:
    // Tries every setting even after a refusal, so one run lists all the mistakes of a block. A
    // hand size the block won't take would be noted in the form "DealBlock.hand_size = 99
    // refused".
    void set_all(RuleBlock& b, const char* kind, const Named& settings) {
        for (const auto& [name, value] : settings) {
            // Three ways to be refused, tested in this order: the block has no setting of that
            // name, its declaration doesn't accept the value, or set itself says no. The null test
            // must stay first, as the next one reads the declaration.
            const SettingDecl* d = b.setting_decl(name);
            if (!d || !d->accepts(value) || !b.set(name, value))
                game.mistakes.push_back(std::string(kind) + "." + name + " = " + value_text(value) + " refused");
        }
    }

    // The rules in it are never null between the constructor and done.
    TemplateGame game;
};

// Gives card names in the form CardsFilter is handed elsewhere here, such as "J♥": one for each
// standard suit, so "10" yields four names.
inline Names rank_of_every_suit(const char* rank) {
    Names out;
    for (int s : Card::STANDARD_SUITS) out.push_back(std::string(rank) + Card::SUIT_SYMBOLS[size_t(s)]);
    return out;
}

// Takes the first list by value and adds to that copy, so neither list of the caller changes.
// Names found in both would appear twice.
inline Names joined(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline TemplateGame euchre() {
    GameBuilder g("euchre", "Euchre");
    // Six ranks from 9 to Ace make 24 cards. Four hands of five use 20, which leaves cards over
    // for the one turned up for trump.
    g.add("DeckBlock", {{"lowest_rank", 9}});
    g.add("PlayersBlock", {{"players", 4}});
    g.add("PartnersBlock", {{"who", 0}});
    g.add("DealerBlock");
    g.add("DealBlock", {{"hand_size", 5}});
    g.add("TrumpBlock", {{"mode", int(Ruleset::ORDER_UP)}});
    // The left bower: the other Jack of trump's color is a trump.
    BlockPtr left = g.add("CountsAsBlock", {{"suit", -1}});
    // The two filters work together: the four Jacks, narrowed to suit -2, the other suit of
    // trump's color. With hearts as trump that leaves only the J♦. Suit -1 is the trump suit
    // itself, which is what the block makes the card count as.
    g.hang(left, "CardsFilter", {{"cards", rank_of_every_suit("J")}});
    g.hang(left, "SuitFilter", {{"suit", -2}});
    g.add("FollowSuitBlock");
    g.add("TrumpBeatsBlock");
    BlockPtr high = g.add("HighLowBlock", {{"low_cards_win", false}});
    // Right bower 21, left bower 20: both above the Ace of trump (14).
    ModifierPtr right_up = g.hang(high, "RaiseChange", {{"amount", 10}});
    // The filters hang on the raise and not on the HighLowBlock, so they limit who is raised and
    // leave the block to rank every card. A Jack starts at 11, hence 21 with this raise and 20
    // with the next; equal amounts would leave the two bowers level.
    g.hang(right_up, "CardsFilter", {{"cards", rank_of_every_suit("J")}});
    g.hang(right_up, "SuitFilter", {{"suit", -1}});
    ModifierPtr left_up = g.hang(high, "RaiseChange", {{"amount", 9}});
    g.hang(left_up, "CardsFilter", {{"cards", rank_of_every_suit("J")}});
    g.hang(left_up, "SuitFilter", {{"suit", -2}});
    // Only the makers' result scores, not the tricks themselves.
    g.add("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
    // Three or four tricks bring the makers 1, all five bring 2, and falling short gives the other
    // side 2.
    g.add("MakersBlock", {{"made", 1}, {"march", 2}, {"euchred", 2}});
    // Only one side scores in a hand, so the two sides can't reach 10 together.
    g.add("GameEndBlock", {{"target", 10}});
    return g.done(
        "The great partnership game of the Midwest, played with the 9s to Aces and five cards each. A card is "
        "turned up and, in turn, everyone may order its suit as trump: the dealer picks up the card and throws "
        "one away. If all four pass, each may name another suit instead, and if it gets back to the dealer, "
        "the dealer must. The Jack of trump (the right bower) is the highest card, and the other Jack of the "
        "same color (the left bower) becomes a trump, second only to it. The side that chose trump needs three "
        "tricks for a point, or all five for two; fall short and you're euchred, and the other side scores two. "
        "First side to 10 wins. Going alone isn't part of this version.");
}

inline TemplateGame hearts() {
    GameBuilder g("hearts", "Hearts");
    g.add("PlayersBlock", {{"players", 4}});
    // With no DeckBlock the game uses the full pack, and four hands of 13 use up all 52 cards.
    g.add("DealBlock", {{"hand_size", 13}});
    g.add("PassBlock", {{"count", 3}, {"direction", int(PASS_ROTATING)}});
    BlockPtr first = g.add("FirstLeadBlock");
    // The filter names the card that decides the first lead: whoever holds the 2♣. That is why
    // this game needs no dealer to say who starts.
    g.hang(first, "CardsFilter", {{"cards", Names{"2♣"}}});
    g.add("FollowSuitBlock");
    // Hearts can't be led until one has been played to an earlier trick.
    BlockPtr lead = g.add("LeadBlock");
    // The filter says which cards the ban on leading covers, and the condition below says when it
    // lifts. Without the filter the ban would not be about hearts alone.
    g.hang(lead, "SuitFilter", {{"suit", int(Card::HEARTS)}});
    g.hang(lead, "OncePlayedCondition", {{"mode", 1}});
    g.add("HighLowBlock", {{"low_cards_win", false}});
    g.add("GoalBlock", {{"goal", int(Ruleset::FEWEST_POINTS)}});
    BlockPtr heart = g.add("PointsBlock", {{"points", 1}});
    g.hang(heart, "SuitFilter", {{"suit", int(Card::HEARTS)}});
    BlockPtr queen = g.add("PointsBlock", {{"points", 13}});
    g.hang(queen, "CardsFilter", {{"cards", Names{"Q♠"}}});
    BlockPtr moon = g.add("SweepBlock", {{"payout", int(PAYOUT_OTHERS_GET)}});
    // Narrows the sweep to cards that score: the thirteen hearts and the Q♠, worth 13 + 13 = 26.
    // Taking those is enough, even if another player wins a trick without any of them.
    g.hang(moon, "WorthPointsFilter");
    g.play_to(100);
    return g.done(
        "The classic game of ducking trouble, for four. Before each hand everyone passes three cards: to the "
        "left, then the right, then across, and every fourth hand nobody passes. Whoever holds the 2♣ leads it, "
        "and nobody may lead a heart until hearts are broken, unless they hold nothing else. Every heart you take "
        "costs a point and the Queen of Spades costs 13, but take all of them and you shoot the moon: everyone "
        "else gets the 26 instead. When someone reaches 100, the lowest score wins; a tie for the lowest plays "
        "another hand, up to four times, and then nobody wins. Points may be thrown on the very first trick here.");
}

inline TemplateGame black_maria() {
    GameBuilder g("black_maria", "Black Maria");
    g.add("PlayersBlock", {{"players", 3}});
    g.add("DealerBlock");
    // Three hands of 17 use 51 of the 52 cards; the one left over stays out of play.
    g.add("DealBlock", {{"hand_size", 17}});
    g.add("PassBlock", {{"count", 3}, {"direction", int(PASS_RIGHT)}});
    g.add("FollowSuitBlock");
    g.add("HighLowBlock", {{"low_cards_win", false}});
    g.add("GoalBlock", {{"goal", int(Ruleset::FEWEST_POINTS)}});
    BlockPtr heart = g.add("PointsBlock", {{"points", 1}});
    g.hang(heart, "SuitFilter", {{"suit", int(Card::HEARTS)}});
    BlockPtr queen = g.add("PointsBlock", {{"points", 13}});
    g.hang(queen, "CardsFilter", {{"cards", Names{"Q♠"}}});
    // The scoring spades each have a block of their own because their values differ. With the
    // hearts they make 13 + 13 + 10 + 7 = 43, less whatever the undealt card was worth.
    BlockPtr king = g.add("PointsBlock", {{"points", 10}});
    g.hang(king, "CardsFilter", {{"cards", Names{"K♠"}}});
    BlockPtr ace = g.add("PointsBlock", {{"points", 7}});
    g.hang(ace, "CardsFilter", {{"cards", Names{"A♠"}}});
    g.play_to(100);
    return g.done(
        "Hearts' British cousin for three, where the top spades bite too. Seventeen cards each, and before play "
        "everyone passes three cards to the right. Each heart you take costs a point, the Ace of Spades 7, the "
        "King 10, and Black Maria herself, the Queen of Spades, a painful 13. There's no shooting the moon: just "
        "keep your tricks clean. When someone reaches 100, the lowest score wins; a tie for the lowest plays "
        "another hand, up to four times. The real game takes the 2♣ out of the pack; here the one card left over "
        "stays face down out of play, and when it is a heart or a scoring spade, that hand has fewer than 43 "
        "points to go round.");
}

inline TemplateGame spades() {
    GameBuilder g("spades", "Spades");
    g.add("PlayersBlock", {{"players", 4}});
    g.add("PartnersBlock", {{"who", 0}});
    g.add("DealerBlock");
    g.add("DealBlock", {{"hand_size", 13}});
    // The highest bid equals the hand size, since a hand of 13 cards has 13 tricks. Change the two
    // together.
    g.add("PredictBlock", {{"lowest", 0}, {"highest", 13}});
    g.add("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::SPADES)}});
    g.add("FollowSuitBlock");
    // Spades can't be led until one has been played to an earlier trick.
    BlockPtr lead = g.add("LeadBlock");
    g.hang(lead, "SuitFilter", {{"suit", int(Card::SPADES)}});
    g.hang(lead, "OncePlayedCondition", {{"mode", 1}});
    g.add("TrumpBeatsBlock");
    g.add("HighLowBlock", {{"low_cards_win", false}});
    g.add("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
    g.add("TrickPointsBlock", {{"points", 1}});
    // Comes on top of the trick points, for each exact bid by itself. If partners bid 4 and 3 and
    // take 4 and 5, the side gets 9 for tricks and 10 for the one exact bid, 19 in all.
    g.add("BonusBlock", {{"bonus", 0}, {"points", 10}});
    g.play_to(100);
    return g.done(
        "The partnership classic where spades are always trump. Thirteen cards each, and before the first "
        "trick everyone bids how many tricks they'll take, from nil to thirteen. Nobody may lead a spade until "
        "spades are broken, unless they hold nothing else. Every trick your side takes scores a point, and every "
        "bid that comes out exactly right scores ten more for the side, nil included. First side to 100 wins. "
        "In the club game partners add their bids together, a side that falls short loses points, overtricks "
        "pile up as bags and the game runs to 500; here each bid stands on its own, only an exact bid pays, and "
        "a game is the shorter race to 100.");
}

inline TemplateGame oh_hell() {
    GameBuilder g("oh_hell", "Oh Hell");
    g.add("PlayersBlock", {{"players", 4}});
    g.add("DealerBlock");
    // Four hands of seven use 28 cards, so 24 are left to turn up a trump from. The highest bid
    // below follows this number.
    g.add("DealBlock", {{"hand_size", 7}});
    g.add("PredictBlock", {{"lowest", 0}, {"highest", 7}});
    g.add("TrumpBlock", {{"mode", int(Ruleset::TURN_UP_CARD)}});
    g.add("FollowSuitBlock");
    g.add("TrumpBeatsBlock");
    g.add("HighLowBlock", {{"low_cards_win", false}});
    g.add("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
    g.add("TrickPointsBlock", {{"points", 1}});
    g.add("BonusBlock", {{"bonus", 0}, {"points", 10}});
    g.play_to(100);
    return g.done(
        "The game of saying exactly what you'll do, and then doing it. Seven cards each and a card turned up "
        "for trump; before play, everyone calls how many tricks they'll take, zero included. Each trick is worth "
        "a point and hitting your call exactly adds ten, so one trick too many hurts as much as one too few, "
        "and the cards you meant to lose are the ones that win. First to 100 wins. In the full game the hands "
        "shrink and grow from deal to deal and the dealer may not call a number that lets everyone make it; "
        "here every hand is seven cards and any call goes.");
}

inline TemplateGame whist() {
    GameBuilder g("whist", "Whist");
    g.add("PlayersBlock", {{"players", 4}});
    g.add("PartnersBlock", {{"who", 0}});
    g.add("DealerBlock");
    // Twelve and not thirteen, because TURN_UP_CARD takes its card from those left over. Four
    // hands of 12 use 48 and leave four; hands of 13 would leave none.
    g.add("DealBlock", {{"hand_size", 12}});
    g.add("TrumpBlock", {{"mode", int(Ruleset::TURN_UP_CARD)}});
    g.add("FollowSuitBlock");
    g.add("TrumpBeatsBlock");
    g.add("HighLowBlock", {{"low_cards_win", false}});
    g.add("GoalBlock", {{"goal", int(Ruleset::MOST_TRICKS)}});
    // The goal counts tricks, so no Points or TrickPoints block is needed. A hand has 12 tricks,
    // so even a side that takes them all has 48 after four hands and needs a fifth.
    g.play_to(50);
    return g.done(
        "The old parlor game of partners and patience, grandparent of Bridge. Twelve cards each, and one of "
        "the four left over is turned up for trump. Follow suit if you can; the highest trump, or else the "
        "highest card of the suit led, takes the trick. No bidding, no tricks up anyone's sleeve: just you, your "
        "partner across the table and careful counting. Every trick counts for your side, and the first side "
        "to 50 tricks wins. Classic Whist deals all 52 cards, turns up the dealer's last one and scores only "
        "the tricks after the first six.");
}

inline TemplateGame ninety_nine() {
    GameBuilder g("ninety_nine", "Ninety-Nine");
    g.add("DeckBlock", {{"lowest_rank", 6}});
    g.add("PlayersBlock", {{"players", 3}});
    g.add("DealerBlock");
    // Nine ranks from 6 to Ace make 36 cards, and three hands of 12 use them all. Nothing is left
    // to turn up, which fits the fixed trump suit below.
    g.add("DealBlock", {{"hand_size", 12}});
    g.add("SetAsideBlock", {{"count", 3}});
    // Three of the twelve cards are laid aside, so nine tricks remain and nine is the highest bid.
    // A change to the hand size or to the count set aside moves this limit too.
    g.add("PredictBlock", {{"lowest", 0}, {"highest", 9}});
    g.add("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::DIAMONDS)}});
    g.add("FollowSuitBlock");
    g.add("TrumpBeatsBlock");
    g.add("HighLowBlock", {{"low_cards_win", false}});
    g.add("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
    g.add("TrickPointsBlock", {{"points", 1}});
    // The real bonus is 30, 20 or 10 as one, two or all three make their bids.
    g.add("BonusBlock", {{"bonus", 0}, {"points", 20}});
    // An exact bid of 3 brings 3 + 20 = 23, so the target is some hands away even for a player who
    // never misses.
    g.play_to(100);
    return g.done(
        "A sharp bidding game for three, played with the 6s to Aces. Twelve cards each: everyone lays three "
        "aside face down, leaving nine tricks to play, and then calls how many of them they'll take. Every "
        "trick scores a point and an exact call twenty more, and diamonds are always trump. First to 100 wins. "
        "In the real game the three cards laid aside spell out your bid by their suits, the bonus is bigger "
        "the fewer players make their bids, and the trump suit changes from deal to deal.");
}

inline TemplateGame knaves() {
    GameBuilder g("knaves", "Knaves");
    g.add("PlayersBlock", {{"players", 3}});
    g.add("DealerBlock");
    // Three hands of 17 leave exactly one card, the one turned up for trump. Any larger hand would
    // ask for more cards than the pack has.
    g.add("DealBlock", {{"hand_size", 17}});
    g.add("TrumpBlock", {{"mode", int(Ruleset::TURN_UP_CARD)}});
    g.add("FollowSuitBlock");
    g.add("TrumpBeatsBlock");
    g.add("HighLowBlock", {{"low_cards_win", false}});
    g.add("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
    g.add("TrickPointsBlock", {{"points", 1}});
    // The Jacks take away 10 between them, so a hand's 17 tricks come to 7 points in all. When the
    // card turned up is a Jack its cost stays out of play: with the J♥ there, the hand comes to
    // 11.
    const std::pair<const char*, int> jacks[] = {{"J♥", -4}, {"J♦", -3}, {"J♣", -2}, {"J♠", -1}};
    for (const auto& [card, points] : jacks) {
        BlockPtr jack = g.add("PointsBlock", {{"points", points}});
        g.hang(jack, "CardsFilter", {{"cards", Names{card}}});
    }
    g.play_to(20);
    return g.done(
        "A three-hander where tricks are good and the Jacks are knaves. Seventeen cards each, and the last card "
        "of the pack is turned up for trump. Every trick you take is worth a point, but the Jack of Hearts costs "
        "4, the Jack of Diamonds 3, the Jack of Clubs 2 and the Jack of Spades 1, so a fat trick can be worth "
        "less than nothing, and the leader is everyone's favorite target. First to 20 wins.");
}

inline TemplateGame sheepshead() {
    GameBuilder g("sheepshead", "Sheepshead");
    g.add("DeckBlock", {{"lowest_rank", 7}});
    g.add("PlayersBlock", {{"players", 3}});
    BlockPtr picker = g.add("AloneBlock", {{"who", 3}});
    // Names the card that picks the lone player. The choice follows the cards, so the sides can
    // change with every hand.
    g.hang(picker, "CardsFilter", {{"cards", Names{"Q♣"}}});
    g.add("DealerBlock");
    // Eight ranks from 7 to Ace make 32 cards; three hands of ten leave two for the blind.
    g.add("DealBlock", {{"hand_size", 10}});
    g.add("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::DIAMONDS)}});
    // Every Queen and Jack is a trump, whatever its suit.
    BlockPtr always = g.add("CountsAsBlock", {{"suit", -1}});
    // No SuitFilter here, unlike Euchre's left bower, so all eight cards count as trumps in every
    // suit. With the six other diamonds that makes 14 trumps.
    g.hang(always, "CardsFilter", {{"cards", joined(rank_of_every_suit("Q"), rank_of_every_suit("J"))}});
    g.add("FollowSuitBlock");
    g.add("TrumpBeatsBlock");
    // From the top: Q♣ Q♠ Q♥ Q♦ J♣ J♠ J♥ J♦ (24 down to 17), then A 10 K 9 8 7.
    BlockPtr high = g.add("HighLowBlock", {{"low_cards_win", false}});
    // The raises add up for a card that several lines name. Q♣ is 12 + 9 + 3 = 24 and J♦ is 11 + 6
    // = 17, while the Ace gets 14 + 2 = 16 and the 10 gets 10 + 5 = 15, above the King's 13. The
    // suit steps of 1, 2 and 3 keep the four Queens at 21 to 24, clear of the Jacks at 17 to 20;
    // changing one amount can make two cards level.
    const std::pair<Names, int> raises[] = {
        {rank_of_every_suit("A"), 2},
        {rank_of_every_suit("10"), 5},
        {rank_of_every_suit("J"), 6},
        {rank_of_every_suit("Q"), 9},
        {Names{"Q♥", "J♥"}, 1},
        {Names{"Q♠", "J♠"}, 2},
        {Names{"Q♣", "J♣"}, 3},
    };
    for (const auto& [cards, amount] : raises) {
        // Each line becomes a change of its own on the one HighLowBlock, with its cards as the
        // filter on that change. Hung on the block itself, the filter would limit the ranking rule
        // instead.
        ModifierPtr up = g.hang(high, "RaiseChange", {{"amount", amount}});
        g.hang(up, "CardsFilter", {{"cards", cards}});
    }
    g.add("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
    // One suit is worth 11 + 10 + 4 + 3 + 2 = 30, so the four make 120. The 9s, 8s and 7s match
    // none of these blocks and score nothing.
    const std::pair<const char*, int> worth[] = {{"A", 11}, {"10", 10}, {"K", 4}, {"Q", 3}, {"J", 2}};
    for (const auto& [rank, points] : worth) {
        BlockPtr p = g.add("PointsBlock", {{"points", points}});
        g.hang(p, "CardsFilter", {{"cards", rank_of_every_suit(rank)}});
    }
    g.play_to(300);
    return g.done(
        "Wisconsin's favorite, here for three, with the 7s to Aces: ten cards each and two left over as the "
        "blind. Every Queen and Jack is a trump, from the Queen of Clubs down to the Jack of Diamonds, and then "
        "come the diamonds; in every suit the 10 ranks just below the Ace. Aces are worth 11, 10s 10, Kings 4, "
        "Queens 3 and Jacks 2, 120 in all. Whoever holds the Queen of Clubs plays alone against the other two "
        "(when it lies in the blind, the dealer does) and needs more card points than both of them together; "
        "every player adds their side's points to their own total, and the first to 300 wins. Partners change "
        "from hand to hand, so two players level on top have tied: they play another hand, up to four times. "
        "In the real game players bid to pick up the blind, which stays out of play here, and each hand is paid "
        "in chips.");
}

inline TemplateGame polignac() {
    GameBuilder g("polignac", "Polignac");
    g.add("DeckBlock", {{"lowest_rank", 7}});
    g.add("PlayersBlock", {{"players", 4}});
    g.add("DealerBlock");
    // Eight ranks from 7 to Ace make 32 cards, and four hands of eight use them all, so each Jack
    // is in play in every hand.
    g.add("DealBlock", {{"hand_size", 8}});
    g.add("FollowSuitBlock");
    // From the top: K Q J A 10 9 8 7 (the court cards raised over the Ace's 14).
    BlockPtr high = g.add("HighLowBlock", {{"low_cards_win", false}});
    // Four is the least that works: it lifts the Jack from 11 to 15, just over the Ace's 14, where
    // 3 would leave them level. The same raise for all three keeps the King at 17 and the Queen at
    // 16 in their own order.
    ModifierPtr courts = g.hang(high, "RaiseChange", {{"amount", 4}});
    g.hang(courts, "CardsFilter",
           {{"cards", joined(joined(rank_of_every_suit("K"), rank_of_every_suit("Q")), rank_of_every_suit("J"))}});
    g.add("GoalBlock", {{"goal", int(Ruleset::FEWEST_POINTS)}});
    // The Jack of Spades first: the first Points rule that matches a card decides.
    BlockPtr polignac = g.add("PointsBlock", {{"points", 2}});
    g.hang(polignac, "CardsFilter", {{"cards", Names{"J♠"}}});
    BlockPtr jack = g.add("PointsBlock", {{"points", 1}});
    // This list holds the J♠ too, so the block must stay after the one above; placed first, it
    // would score that card 1 instead of 2. As it stands, the Jacks cost 3 + 2 = 5 in a hand.
    g.hang(jack, "CardsFilter", {{"cards", rank_of_every_suit("J")}});
    g.play_to(10);
    return g.done(
        "An old French game of dodging Jacks, for four, with the 7s to Aces and eight cards each. There's no "
        "trump: follow suit if you can, and the highest card of the suit led wins, the King above the Queen, the "
        "Jack, the Ace and the 10 down to the 7. Each Jack you take costs a "
        "point, and the Jack of Spades, Polignac himself, costs two, so the trick to a good hand is getting rid "
        "of your high cards before they catch a Jack. When someone reaches 10, the lowest score wins. The real "
        "game also lets a player promise to take every trick, for a big reward if they do.");
}

// Every template, in the order the tool writes them.
inline std::vector<TemplateGame> template_games() {
    // Builds every game afresh on each call, so callers never share a ruleset. A new game function
    // has to be added to this list, or make_templates will neither show nor write it.
    std::vector<TemplateGame> out;
    out.push_back(euchre());
    out.push_back(hearts());
    out.push_back(black_maria());
    out.push_back(spades());
    out.push_back(oh_hell());
    out.push_back(whist());
    out.push_back(ninety_nine());
    out.push_back(knaves());
    out.push_back(sheepshead());
    out.push_back(polignac());
    return out;
}

}  // namespace velloran::templates
