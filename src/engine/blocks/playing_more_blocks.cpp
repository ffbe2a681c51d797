/*
 * Holds the rules that limit what may be led, what may be played after failing to follow, which
 * board spots are still free, and when a seat may sit a trick out. The rules on playing answer for
 * one card in answer() and for a whole hand in answer_can_play(), and both ways must give the same
 * verdict. Facts that take a search, such as who holds the first lead or which spots are claimed,
 * are noted in the game under a key that includes the number of cards played. Each card played
 * therefore leads to a fresh look. Sitting out is a separate question with a single-card answer.
 */
#include "engine/blocks/playing_more_blocks.h"

#include <algorithm>

#include "engine/blocks/block_words.h"
#include "engine/blocks/scoring_more_blocks.h"
#include "engine/blocks/zone_blocks.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

using block_words::seat_name;

namespace {
// Serves as the version number in the note keys below: once another card is played the key
// differs, and facts noted before it are no longer read.
int played_count(const TrickGame& game) { return int(game.played().size()); }

// Hands change without a card being played while trump is picked up and
// while cards are placed after the deal, so facts noted before the tricks
// must not be read during them.
int in_tricks(const TrickGame& game) { return game.state.phase == Phase::TRICKS ? 1 : 0; }

bool in_play(const TrickGame& game) { return game.state.phase == Phase::TRICKS || game.state.phase == Phase::SCORE; }

// A question may bring its own trick, which then takes the place of the one on the table.
const std::vector<Play>& trick_so_far(const AskRecord& ask) { return ask.plays ? *ask.plays : ask.game->state.plays; }
}  // namespace

// ---- LeadBlock

const KindInfo& LeadBlock::info() {
    static const KindInfo k =
        declare("LeadBlock", PLAYING)
            .title("Can't lead")
            .icon("⊘")
            .tip("Stops some cards from being led. Attach a card filter to say which (\"that is a ♥\"), and \"Once a "
                 "card is played → until\" to lift it later, like Hearts.")
            .sentence("Players can't lead {card} unless they have nothing else.")
            .many()
            .answers({ASK_CAN_PLAY})
            .live()
            .build();
    return k;
}

// Looks for a form this rule doesn't name and the other rules would let the seat play. Skipping
// this rule in the nested question keeps it from asking itself without end.
bool LeadBlock::has_other_lead(TrickGame& game, int seat, const SkipList* skipping) const {
    SkipList mine = skipping ? skipping->plus(this) : SkipList{this};
    return game.any_form(seat,
                         [&](const Card& form) { return !card_matches(form, &game) && game.allows_play(seat, form, &mine); });
}

Reply LeadBlock::answer(Question q, const AskRecord& ask) const {
    if (q != ASK_CAN_PLAY || !ask.game || !ask.card || ask.seat < 0) return Reply::none();
    TrickGame& game = *ask.game;
    // An empty trick means the seat is leading. Once a card has been led, this rule has no say.
    if (!trick_so_far(ask).empty() || !card_matches(*ask.card, &game)) return Reply::none();
    bool other;
    // With a skip list, the result depends on which rules are being left out, so it must not be
    // noted for later questions.
    if (ask.skipping) {
        other = has_other_lead(game, ask.seat, ask.skipping);
    } else {
        // Seat and phase share one number: seat 3 gives 7 during the tricks and 6 before them, and
        // no two seats overlap. The same key is built in refuses_lead() and answer_can_play(), so
        // a change here has to be made there too.
        NoteKey key{this, played_count(game), ask.seat * 2 + in_tricks(game)};
        other = game.noted<bool>(key, [&] { return has_other_lead(game, ask.seat, nullptr); });
    }
    // When the named cards are all the seat could lead, the rule stays silent and they may be led
    // after all.
    return other ? Reply::of_bool(false) : Reply::none();
}

// Reduces the filters to one suit, or returns false when some filter can't be put that way.
// NO_SUIT - 2 stands for no filter yet and NO_SUIT - 1 for filters that disagree. With one filter
// passing ♥ and another ♠, the first sets ♥ and the second turns it into NO_SUIT - 1, which a
// third filter can't undo.
bool LeadBlock::lead_suit(TrickGame& game, int& suit) const {
    suit = Card::NO_SUIT - 2;  // any suit: no filter
    // The filters are read from the block the game gives as their source, which need not be this
    // one.
    for (const auto& m : game.filter_source_of(this)->modifiers) {
        if (!m || !m->is_filter() || !m->is_finished()) continue;
        int s;
        if (!m->passes_one_suit(&game, s)) return false;
        if (suit == Card::NO_SUIT - 2) suit = s;
        else if (suit != s) suit = Card::NO_SUIT - 1;
    }
    return true;
}

// For a caller that has already worked out whether the seat holds another lead. The value is noted
// under the key answer() uses, so a result noted earlier wins over `holds_other` and later
// questions read the same one.
bool LeadBlock::refuses_lead(TrickGame& game, int seat, bool holds_other) const {
    NoteKey key{this, played_count(game), seat * 2 + in_tricks(game)};
    return game.noted<bool>(key, [&] { return holds_other; });
}

void LeadBlock::answer_can_play(PlayableCards& cards) const {
    TrickGame& game = cards.game;
    if (cards.seat < 0 || !game.state.plays.empty()) return;
    // Filters that each pass one suit pick the open cards of that suit at once.
    int suit = Card::NO_SUIT - 2;
    // lead_suit() is tried only if suit sets are to be had. Otherwise each card is matched against
    // the filters below.
    bool by_suit = cards.suit_bits(0) != nullptr && lead_suit(game, suit);
    if (by_suit) {
        size_t words = cards.words();
        uint64_t* leads = cards.scratch();
        const uint64_t* open = cards.open_bits();
        // Without a filter, every open card is one the rule speaks of.
        const uint64_t* of_suit = suit == Card::NO_SUIT - 2 ? open : cards.suit_bits(suit);
        if (!of_suit) return;
        for (size_t k = 0; k < words; ++k) leads[k] = open[k] & of_suit[k];
        // Returning here avoids the search for another lead when no open card would be refused.
        if (!CardBits::any(leads, words)) return;
        NoteKey key{this, played_count(game), cards.seat * 2 + in_tricks(game)};
        if (game.noted<bool>(key, [&] { return has_other_lead(game, cards.seat, nullptr); })) cards.refuse(leads);
        return;
    }
    int leads = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        if (!cards.is_open(i) || !card_matches(cards.card(i), &game)) continue;
        cards.mark(i);
        ++leads;
    }
    // The costlier search for another lead starts only after an open card has matched the filters.
    if (leads == 0) return;
    NoteKey key{this, played_count(game), cards.seat * 2 + in_tricks(game)};
    bool other = game.noted<bool>(key, [&] { return has_other_lead(game, cards.seat, nullptr); });
    for (size_t i = 0; i < cards.size(); ++i) {
        if (!cards.marked(i)) continue;
        if (other) cards.say(i, false);
        else cards.unmark(i);
    }
}

VELLORAN_REGISTER_KIND(LeadBlock);

// ---- FirstLeadBlock

const KindInfo& FirstLeadBlock::info() {
    static const KindInfo k =
        declare("FirstLeadBlock", PLAYING)
            .title("First lead")
            .icon("➊")
            .tip("Picks who starts each hand, and with what. Attach a card filter to say which card: in Hearts, the "
                 "2♣ always leads.")
            .sentence("Whoever holds {card} leads it to the first trick.")
            .answers({ASK_CAN_PLAY, ASK_FIRST_LEAD})
            .live()
            .build();
    return k;
}

// One answer serves the whole table, so the key has no seat in it. The phase is part of it because
// hands can still change before the tricks begin. A negative seat from the search becomes an empty
// optional.
std::optional<int> FirstLeadBlock::holder(TrickGame& game) const {
    NoteKey key{this, played_count(game), in_tricks(game)};
    int found = game.noted<int>(key, [&] { return game.first_holder(this); });
    return found < 0 ? std::nullopt : std::optional<int>(found);
}

Reply FirstLeadBlock::answer(Question q, const AskRecord& ask) const {
    if (!ask.game) return Reply::none();
    TrickGame& game = *ask.game;
    if (q == ASK_FIRST_LEAD) {
        auto h = holder(game);
        return h ? Reply::of(*h) : Reply::none();
    }
    if (q != ASK_CAN_PLAY || !ask.card) return Reply::none();
    // Applies to the opening card of the hand alone: the trick must be empty and the trick number
    // 0.
    if (!trick_so_far(ask).empty() || block_words::current_trick(game) != 0) return Reply::none();
    auto h = holder(game);
    if (!h || *h != ask.seat) return Reply::none();
    // This rule also replies true. With a filter for the 2♣, its holder gets true for the 2♣ and
    // false for any other card, while the other seats get no reply.
    return Reply::of_bool(card_matches(*ask.card, &game));
}

// Returns true even when nobody holds the card. Callers must read -1 in `seat` as nobody.
bool FirstLeadBlock::first_lead_seat(TrickGame& game, int& seat) const {
    auto h = holder(game);
    seat = h ? *h : -1;
    return true;
}

void FirstLeadBlock::answer_can_play(PlayableCards& cards) const {
    TrickGame& game = cards.game;
    if (!game.state.plays.empty() || block_words::current_trick(game) != 0) return;
    auto h = holder(game);
    if (!h || *h != cards.seat) return;
    // Every open card gets a reply, true or false, to match what answer() says card by card.
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards.is_open(i)) cards.say(i, card_matches(cards.card(i), &game));
}

std::vector<std::string> FirstLeadBlock::problems(const Ruleset&) const {
    // Without a filter the rule couldn't tell which card has to lead.
    if (has_filters()) return {};
    return {"\"First lead\" needs a card filter to say which card, like \"that is these cards: 2♣\"."};
}

std::string FirstLeadBlock::status(TrickGame& game) const {
    if (game.state.phase != Phase::TRICKS || block_words::current_trick(game) != 0 || !game.state.plays.empty())
        return "";
    auto h = holder(game);
    int leader = game.state.leader;
    // If nobody holds the card, the rule restricts no one, and the line names the leader from the
    // game state instead.
    if (!h)
        return text::format("(now: nobody was dealt it, so %s %s anything)", seat_name(game, leader, true).c_str(),
                            leader == 0 ? "lead" : "leads");
    return text::format("(now: %s %s it)", seat_name(game, *h, true).c_str(), *h == 0 ? "hold" : "holds");
}

VELLORAN_REGISTER_KIND(FirstLeadBlock);

// ---- OutOfSuitBlock

const KindInfo& OutOfSuitBlock::info() {
    static const KindInfo k =
        declare("OutOfSuitBlock", PLAYING)
            .title("Out of a suit")
            .icon("✗")
            .tip("Not following a suit means you're out of it, for the rest of the hand. Made for a Number deck, "
                 "where it keeps players to their word.")
            .sentence("A player who doesn't follow the suit led can't play that suit again this hand.")
            .answers({ASK_CAN_PLAY})
            .live()
            .build();
    return k;
}

// Replays the hand's tricks and collects each led suit the seat failed to follow. If ♥ is led and
// the seat plays a ♣, ♥ goes on the list. The key uses the kind's info, not a block, since this is
// static and the result is the same for every block of the kind.
const std::vector<int>& OutOfSuitBlock::out_of_ref(TrickGame& game, int seat) {
    NoteKey key{&info(), played_count(game), seat};
    return game.noted<std::vector<int>>(key, [&] {
        std::vector<int> out;
        auto walk = [&](const std::vector<Play>& trick) {
            if (trick.empty() || !trick.front().card) return;
            // The suits of the led card and of each reply are both asked with this same trick, so
            // a card is judged by the trick it was played in.
            int led = game.suit_of(*trick.front().card, &trick);
            for (const auto& p : trick) {
                if (p.seat != seat || !p.card) continue;
                // A suit is listed once, however often the seat fails to follow it.
                if (game.suit_of(*p.card, &trick) != led && std::find(out.begin(), out.end(), led) == out.end())
                    out.push_back(led);
            }
        };
        for (const auto& trick : game.state.tricks.get()) walk(trick);
        // The unfinished trick counts as well, so a seat is out of the suit as soon as its card is
        // down.
        walk(game.state.plays);
        return out;
    });
}

// Hands out a copy, which a caller can keep after the noted list has been replaced.
std::vector<int> OutOfSuitBlock::out_of(TrickGame& game, int seat) { return out_of_ref(game, seat); }

Reply OutOfSuitBlock::answer(Question q, const AskRecord& ask) const {
    if (q != ASK_CAN_PLAY || !ask.game || !ask.card || ask.seat < 0) return Reply::none();
    const auto& out = out_of_ref(*ask.game, ask.seat);
    // With an empty list there is no need to ask for the card's suit.
    if (out.empty()) return Reply::none();
    int suit = ask.game->suit_of(*ask.card, ask.plays);
    return std::find(out.begin(), out.end(), suit) != out.end() ? Reply::of_bool(false) : Reply::none();
}

void OutOfSuitBlock::answer_can_play(PlayableCards& cards) const {
    if (cards.seat < 0) return;
    TrickGame& game = cards.game;
    const auto& out = out_of_ref(game, cards.seat);
    if (out.empty()) return;
    if (cards.plain_suits()) {
        // Suits are the cards' own: each suit the seat is out of is a set.
        for (int suit : out)
            if (const uint64_t* bits = cards.suit_bits(suit)) cards.refuse(bits);
        return;
    }
    for (size_t i = 0; i < cards.size(); ++i) {
        if (!cards.is_open(i)) continue;
        int suit = game.suit_of(cards.card(i), &game.state.plays);
        if (std::find(out.begin(), out.end(), suit) != out.end()) cards.say(i, false);
    }
}

std::string OutOfSuitBlock::status(TrickGame& game) const {
    if (!in_play(game)) return "";
    std::vector<std::string> parts;
    for (int seat = 0; seat < game.state.seat_count; ++seat) {
        const auto& out = out_of_ref(game, seat);
        if (out.empty()) continue;
        std::vector<std::string> suits;
        for (int s : out) suits.push_back(block_words::suit_symbol(s));
        parts.push_back(text::format("%s %s out of %s", seat_name(game, seat, true).c_str(), seat == 0 ? "are" : "is",
                                     text::join(suits, " and ").c_str()));
    }
    if (parts.empty()) return "(now: nobody is out of a suit yet)";
    return "(now: " + text::join(parts, ", ") + ")";
}

VELLORAN_REGISTER_KIND(OutOfSuitBlock);

// ---- PlaceInsteadBlock


const KindInfo& PlaceInsteadBlock::info() {
    static const KindInfo k =
        declare("PlaceInsteadBlock", PLAYING)
            .title("Place instead")
            .icon("⤵")
            .tip("A choice on your turn: play to the trick, or put a card in your zone and sit the trick out. With "
                 "Reinforced on High or low, the cards you put away make your others stronger. Attach a card filter "
                 "to say which cards may go.")
            .sentence("{times}, a player may sit out a trick by putting {card} in their {zone} (not when leading).")
            .many()
            .setting("zone", &PlaceInsteadBlock::zone,
                     enumeration({"BET", "RESERVE", "REINFORCE", "SACRIFICE", "VAULT"}))
            .setting("times", &PlaceInsteadBlock::times, enumeration({"ONCE", "ALWAYS"}))
            .zone_blank("zone")
            .choice_blank("times", {{ONCE, "once a hand", "once a hand"}, {ALWAYS, "on any turn", "any turn"}})
            .answers({ASK_PLACE})
            .live()
            .build();
    return k;
}

// True means the card may be put in the zone in place of a play, and no reply means it may not.
// The rule never replies false.
Reply PlaceInsteadBlock::answer(Question q, const AskRecord& ask) const {
    if (q != ASK_PLACE || !ask.game || !ask.card || ask.seat < 0) return Reply::none();
    TrickGame& game = *ask.game;
    // An empty trick means the seat would be leading, and a leader can't sit out.
    if (game.state.plays.empty() || !card_matches(*ask.card, &game)) return Reply::none();
    // The deck's seat only ever plays the card on top of its pile.
    if (ask.seat == game.deck_seat()) return Reply::none();
    // Under ONCE, a single earlier placement by this seat uses up the choice. ALWAYS skips the
    // count.
    if (times == ONCE && game.placed_instead(*this, ask.seat) > 0) return Reply::none();
    return Reply::of_bool(true);
}

std::vector<std::string> PlaceInsteadBlock::problems(const Ruleset& rules) const { return ZoneBlock::missing(rules, zone); }

std::string PlaceInsteadBlock::pile_meaning(const Ruleset& rules, int z, const std::string& shown_name) const {
    // The game may ask about any pile, and this rule explains just the zone it puts cards in.
    if (z != zone) return "";
    return text::format(
        "%s, when someone else has led a trick, you can sit it out: instead of playing to it, you put %s from your "
        "hand in your %s. You can't take a trick you sat out, so it's a way to dodge one you don't want%s.",
        times == ALWAYS ? "On any turn" : "Once a hand", card_phrase().c_str(), shown_name.c_str(),
        ZoneScoringBlock::bets_in(rules) ? ", like when you need to take an exact number of tricks" : "");
}

VELLORAN_REGISTER_KIND(PlaceInsteadBlock);

// ---- BoardBlock

const KindInfo& BoardBlock::info() {
    static const KindInfo k =
        declare("BoardBlock", TABLE)
            .title("Board")
            .icon("⊞")
            .tip("Made for a Number deck, where any card can be any color: once a red 7 has been played, nobody can "
                 "play a 7 as red again this hand. The table shows the board.")
            .sentence("Each card played claims its spot on the board, its suit and number, and each spot can only be "
                      "claimed once.")
            .answers({ASK_CAN_PLAY})
            .live()
            .build();
    return k;
}

// Replays the finished tricks and then the current one. If two cards share a spot, the later
// play's seat stands. Keying by the kind's info lets other rules, such as the largest-group bonus,
// read the board without having a Board block at hand.
const BoardBlock::Claims& BoardBlock::claims(TrickGame& game) {
    NoteKey key{&info(), played_count(game)};
    return game.noted<Claims>(key, [&] {
        Claims board;
        for (const auto& trick : game.state.tricks.get())
            for (const auto& p : trick)
                if (p.card) board[spot(*p.card)] = p.seat;
        for (const auto& p : game.state.plays.get())
            if (p.card) board[spot(*p.card)] = p.seat;
        return board;
    });
}

Reply BoardBlock::answer(Question q, const AskRecord& ask) const {
    if (q != ASK_CAN_PLAY || !ask.game || !ask.card) return Reply::none();
    const Claims& board = claims(*ask.game);
    // The spot is taken from the card's own suit and rank, not from game.suit_of(), so rules that
    // change a card's suit don't move it on the board.
    return board.count(spot(*ask.card)) ? Reply::of_bool(false) : Reply::none();
}

void BoardBlock::answer_can_play(PlayableCards& cards) const {
    const Claims& board = claims(cards.game);
    if (board.empty()) return;
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards.is_open(i) && board.count(spot(cards.card(i)))) cards.say(i, false);
}

std::string BoardBlock::status(TrickGame& game) const {
    if (!in_play(game)) return "";
    // Four suits and thirteen ranks make 52 spots.
    int spots = int(game.rules->suits().size() * game.rules->ranks().size());
    return text::format("(now: %d of %d spots claimed)", int(claims(game).size()), spots);
}

VELLORAN_REGISTER_KIND(BoardBlock);

}  // namespace velloran
