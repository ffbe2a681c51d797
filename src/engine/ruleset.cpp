/*
 * Answers questions about a game by putting them to its rule blocks, and copies, compares, checks
 * and builds whole rulesets. Most accessors go through ask(), which takes the first reply in one
 * section, and then unpack that reply or use a default, so even an empty ruleset gives an answer.
 * Some read the blocks directly instead, by class name or by the questions they can answer.
 * problems() combines these accessors with the complaints of the blocks themselves. Block order
 * within a section matters throughout, because an earlier block can silence a later one.
 */
#include "engine/ruleset.h"

#include "base/play_only.h"
#include "engine/block_catalog.h"
#include "engine/kept_room.h"
#include "engine/text_util.h"

namespace velloran {

std::vector<BlockPtr>& Ruleset::blocks_in(int section) {
    switch (section) {
        case RuleBlock::SETUP: return setup;
        case RuleBlock::TABLE: return table;
        case RuleBlock::PLAYING: return playing;
        case RuleBlock::WINNING: return winning;
        // A number that matches none of the cases lands in scoring, so a caller gets a list
        // whatever it passes.
        default: return scoring;
    }
}

const std::vector<BlockPtr>& Ruleset::blocks_in(int section) const {
    // Dropping const here only lets both overloads share one switch; the result is const again for
    // the caller.
    return const_cast<Ruleset*>(this)->blocks_in(section);
}

std::vector<BlockPtr>* Ruleset::section_named(std::string_view name) {
    if (name == "setup") return &setup;
    if (name == "table") return &table;
    if (name == "playing") return &playing;
    if (name == "winning") return &winning;
    if (name == "scoring") return &scoring;
    return nullptr;
}

// The entries point to the ruleset's own blocks, so changing one changes the game. Empty slots are
// dropped, and callers such as problems() rely on that.
std::vector<BlockPtr> Ruleset::all_blocks() const {
    std::vector<BlockPtr> out;
    for (const auto* list : lists())
        for (const auto& b : *list)
            if (b) out.push_back(b);
    return out;
}

// Searches the sections in SECTION_NAMES order and returns the first match, finished or not.
RuleBlock* Ruleset::find_block(std::string_view class_name) const {
    for (const auto* list : lists())
        for (const auto& b : *list)
            if (b && b->class_name() == class_name) return b.get();
    return nullptr;
}

Reply Ruleset::ask(int section, Question q, const AskRecord& a, Reply fallback) const {
    for (const auto& b : blocks_in(section)) {
        // Unfinished blocks stay silent, so a half-filled rule lets the ones below it answer.
        if (!b || !b->answered().has(q) || !b->is_finished()) continue;
        Reply r = b->decide(q, a);
        // A none reply means the block has no opinion, and the search goes on. Any other reply
        // ends it, even one holding 0 or false.
        if (!r.is_none()) return r;
    }
    return fallback;
}

int Ruleset::ask_int(int section, Question q, int fallback) const {
    // Asking with none as the fallback keeps silence apart from a real answer of 0.
    Reply r = ask(section, q, AskRecord{}, Reply::none());
    return r.is_none() ? fallback : r.as_int();
}

DeckSpec Ruleset::deck() const {
    Reply r = ask(RuleBlock::SETUP, ASK_DECK, AskRecord{}, Reply::none());
    // The type is checked before unpacking, so silence and a reply of another type both lead to
    // the standard deck.
    return r.type() == Reply::DECK ? r.deck() : DeckSpec::standard(2);
}

std::vector<int> Ruleset::suits() const { return deck().suits(); }
std::vector<int> Ruleset::ranks() const { return deck().ranks(); }
bool Ruleset::declares_suits() const { return deck().declared; }
int Ruleset::lowest_rank() const { return deck().low_rank; }

// One card for each suit and rank. Copies are not repeated, so this can be shorter than
// deck_size().
CardList Ruleset::sample_cards() const {
    DeckSpec d = deck();
    CardList out;
    for (int s : d.suits())
        for (int r : d.ranks()) out.push_back(Card::make(s, r));
    return out;
}

int Ruleset::deck_size() const {
    DeckSpec d = deck();
    // A range whose highest rank lies below its lowest counts as no ranks, which makes the whole
    // deck size 0.
    int ranks = d.high_rank >= d.low_rank ? d.high_rank - d.low_rank + 1 : 0;
    // A declared deck counts as a single suit. Ranks 2 to 14 in four suits with one copy give 13 *
    // 4 * 1 = 52; declared, the same ranks give 13.
    int suits = d.declared ? 1 : d.suit_count;
    return ranks * suits * d.copies;
}

int Ruleset::hand_size() const { return ask_int(RuleBlock::SETUP, ASK_HAND_SIZE, 0); }

Ruleset::Trump Ruleset::trump() const {
    Reply r = ask(RuleBlock::SETUP, ASK_TRUMP, AskRecord{}, Reply::none());
    // Without a trump reply the defaults of Trump stand: mode NONE and suit -1.
    if (r.type() != Reply::TRUMP) return {};
    return {r.mode(), r.suit()};
}

int Ruleset::trump_mode() const { return trump().mode; }

bool Ruleset::together() const {
    return !ask(RuleBlock::SETUP, ASK_TOGETHER, AskRecord{}, Reply::none()).is_none();
}

int Ruleset::players() const { return ask_int(RuleBlock::SETUP, ASK_PLAYERS, 2); }
// Playing together adds one seat beyond the players, so two players take three seats.
int Ruleset::seats() const { return players() + (together() ? 1 : 0); }

bool Ruleset::partners() const {
    return !ask(RuleBlock::SETUP, ASK_PARTNERS, AskRecord{}, Reply::none()).is_none();
}

bool Ruleset::has_dealer() const {
    Reply r = ask(RuleBlock::SETUP, ASK_DEALER, AskRecord{}, Reply::none());
    return !r.is_none() && r.as_bool();
}

int Ruleset::set_aside() const { return ask_int(RuleBlock::SETUP, ASK_SET_ASIDE, 0); }
int Ruleset::leftover() const { return ask_int(RuleBlock::SETUP, ASK_LEFTOVER, 0); }

std::optional<Ruleset::Predictions> Ruleset::predictions() const {
    Reply r = ask(RuleBlock::SETUP, ASK_PREDICT, AskRecord{}, Reply::none());
    // An empty optional means that nobody predicts, which differs from a prediction range of 0 to
    // 0.
    if (r.type() != Reply::PREDICT) return std::nullopt;
    return Predictions{r.lowest(), r.highest()};
}

// ask() would stop at the first reply, but tricks_per_hand() needs the count of each finished
// PlaceBlock, so they are all gathered here.
std::vector<RuleBlock*> Ruleset::place_rules() const {
    std::vector<RuleBlock*> out;
    for (const auto& b : setup) {
        if (b && b->is_finished() && b->class_name() == "PlaceBlock") {
            out.push_back(b.get());
            RuleBlock::used(b.get());
        }
    }
    return out;
}

int Ruleset::tricks_per_hand() const {
    // Cards that leave the hand without being played to a trick are taken off. A hand of 10 with 2
    // set aside, one place rule of 3 and 1 left over gives 10 - 2 - 3 - 1 = 4.
    int n = hand_size() - set_aside();
    for (auto* p : place_rules()) n -= p->get_int("count");
    return n - leftover();
}

// Without a goal block the game is about taking the most tricks, so counts_points() is false and
// wants_more() is true.
int Ruleset::goal() const { return ask_int(RuleBlock::SCORING, ASK_GOAL, MOST_TRICKS); }

bool Ruleset::counts_points() const {
    int g = goal();
    return g == MOST_POINTS || g == FEWEST_POINTS;
}

bool Ruleset::wants_more() const {
    int g = goal();
    return g == MOST_TRICKS || g == MOST_POINTS;
}

int Ruleset::game_end() const { return ask_int(RuleBlock::SCORING, ASK_GAME_END, 0); }

bool Ruleset::each_leads() const {
    Reply r = ask(RuleBlock::SCORING, ASK_EACH_LEADS, AskRecord{}, Reply::none());
    return !r.is_none() && r.as_bool();
}

bool Ruleset::track_race() const {
    Reply r = ask(RuleBlock::SCORING, ASK_TRACK_END, AskRecord{}, Reply::none());
    return !r.is_none() && r.as_bool();
}

// Any one of the three is enough: a positive game end, an each-leads answer of true or a track
// race.
bool Ruleset::plays_a_game() const { return game_end() > 0 || each_leads() || track_race(); }

int Ruleset::trick_points() const { return ask_int(RuleBlock::SCORING, ASK_TRICK_POINTS, 0); }

std::vector<RuleBlock*> Ruleset::zones() const {
    std::vector<RuleBlock*> out;
    for (const auto& b : table)
        if (b && b->is_finished() && b->class_name() == "ZoneBlock") out.push_back(b.get());
    return out;
}

RuleBlock* Ruleset::zone_named(int zone) const {
    for (auto* z : zones())
        if (z->get_int("zone", -1) == zone) return z;
    return nullptr;
}

int Ruleset::track_length() const {
    // Only the first finished TrackBlock counts; 0 means there is no track.
    for (const auto& b : table) {
        if (b && b->is_finished() && b->class_name() == "TrackBlock") {
            RuleBlock::used(b.get());
            return b->get_int("spaces");
        }
    }
    return 0;
}

bool Ruleset::decides_tricks() const {
    for (const auto* list : lists())
        for (const auto& b : *list)
            if (b && b->answers().has(ASK_BEATS)) return true;
    return false;
}

bool Ruleset::settles_every_trick() const {
    for (const auto* list : lists())
        for (const auto& b : *list)
            if (b && b->answers().has(ASK_STRENGTH)) return true;
    return false;
}

// ---- Whole rulesets.

std::shared_ptr<Ruleset> Ruleset::copy() const {
    // The twin gets the name, the description and the blocks. The other stored fields keep the
    // defaults of a new ruleset.
    auto twin = std::allocate_shared<Ruleset>(KeptRoom<Ruleset>{});
    twin->game_name = game_name;
    twin->description = description;
    // A block goes to its own section's list, which is mostly the one it
    // came from: each list is made at that size at once.
    twin->setup.reserve(setup.size());
    twin->table.reserve(table.size());
    twin->playing.reserve(playing.size());
    twin->winning.reserve(winning.size());
    twin->scoring.reserve(scoring.size());
    for (const auto* list : lists())
        for (const auto& b : *list)
            if (b) {
                // Each block is copied rather than shared, so edits to the twin leave this ruleset
                // alone. Empty slots are not carried over.
                BlockPtr c = b->copy_block();
                twin->blocks_in(c->section()).push_back(std::move(c));
            }
    return twin;
}

void Ruleset::replace_with(const Ruleset& other) {
    // The full copy is made before any list here changes, so passing this same ruleset still
    // works. The game keeps its own name; only the description and the rules are replaced.
    auto twin = other.copy();
    description = other.description;
    setup = std::move(twin->setup);
    table = std::move(twin->table);
    playing = std::move(twin->playing);
    winning = std::move(twin->winning);
    scoring = std::move(twin->scoring);
}

std::string Ruleset::fingerprint() const {
    std::string out = game_name;
    out += '\n';
    out += description;
    // The section name at index i must belong to the list at index i. Name, description and blocks
    // go in; the bookkeeping fields don't, so rulesets that differ only there have equal
    // fingerprints.
    for (size_t i = 0; i < SECTION_NAMES.size(); ++i) {
        out += '\n';
        out += SECTION_NAMES[i];
        out += ':';
        for (const auto& b : *lists()[i]) {
            if (!b) continue;
            out += '\n';
            out += b->fingerprint();
        }
    }
    return out;
}

std::string Ruleset::no_way_to_win_a_trick() {
    if (!PlayOnly::on()) return NO_WAY_TO_WIN_A_TRICK;
    return PlayOnly::app() ? NO_WAY_TO_WIN_IN_THE_APP : NO_WAY_TO_WIN_IN_THE_BROWSER;
}

std::vector<std::string> Ruleset::problems(int seat_count) const {
    std::vector<std::string> out;
    if (text::trim(game_name).empty()) out.push_back("The game needs a name.");
    int hand = hand_size();
    // The checks below build on the hand size, so without one this is reported and they are
    // skipped.
    if (hand <= 0) {
        out.push_back("Setup needs a block that deals cards, like \"Deal 10 cards to each player.\"");
        return out;
    }
    // A count of -1 stands for the ruleset's own number of seats.
    int seats_n = seat_count == -1 ? seats() : seat_count;
    int mode = trump_mode();
    bool turned = mode == TURN_UP_CARD || mode == ORDER_UP;
    // The turned-up card comes from the same deck. Four hands of 13 just fit in 52 cards, but with
    // a turned-up card they need 13 * 4 + 1 = 53.
    int needed = hand * seats_n + (turned ? 1 : 0);
    int size = deck_size();
    if (needed > size) {
        std::string hands = seats_n == 2 ? std::string("Two hands") : text::format("%d hands", seats_n);
        out.push_back(text::format("%s of %d cards%s need %d cards, but this deck only has %d.", hands.c_str(), hand,
                                   turned ? " plus a turned-up trump card" : "", needed, size));
    }
    if (turned && declares_suits())
        out.push_back(
            "A turned-up card has no color in a Number deck, so it can't choose trump. Make trump the same color "
            "every hand.");
    for (const auto& b : all_blocks()) {
        if (!b->is_finished()) out.push_back(text::format("Finish this rule: \"%s\"", b->sentence().c_str()));
        for (auto& p : b->problems(*this)) out.push_back(std::move(p));
        // Modifiers are checked one by one as well, so that the message can name the unfinished
        // part and the block it sits in.
        for (Modifier* m : b->all_modifiers()) {
            if (!m->is_finished())
                out.push_back(text::format("Finish this part of \"%s\": \"%s\"", b->own_sentence().c_str(),
                                           m->own_sentence().c_str()));
            for (auto& p : m->problems(*this)) out.push_back(std::move(p));
        }
    }
    if (!decides_tricks()) out.push_back(no_way_to_win_a_trick());
    return out;
}

std::shared_ptr<Ruleset> Ruleset::standard(const Settings& s) {
    // A setting of the wrong type is treated like a missing one: std::get_if gives null and the
    // fallback is used.
    auto get_int = [&](const char* key, int fallback) {
        auto it = s.find(key);
        if (it != s.end())
            if (auto* i = std::get_if<int>(&it->second)) return *i;
        return fallback;
    };
    auto get_bool = [&](const char* key, bool fallback) {
        auto it = s.find(key);
        if (it != s.end())
            if (auto* b = std::get_if<bool>(&it->second)) return *b;
        return fallback;
    };
    auto rules = std::make_shared<Ruleset>();
    if (auto it = s.find("game_name"); it != s.end())
        if (auto* n = std::get_if<std::string>(&it->second)) rules->game_name = *n;
    // Every block is made finished with its settings; a kind that is not
    // built in this program is left out.
    auto add = [&](const char* kind, std::initializer_list<std::pair<const char*, SettingValue>> settings) {
        BlockPtr b = BlockCatalog::make_finished(kind);
        if (!b) return;
        for (const auto& [name, value] : settings) b->set(name, value);
        // Blocks are appended, so the order of the calls below is their order within a section,
        // and ask() gives earlier ones the first say.
        rules->blocks_in(b->section()).push_back(b);
    };
    add("DeckBlock", {{"lowest_rank", get_int("lowest_rank", 2)}});
    // Without a "players" setting no block is added, and players() then answers its own default of
    // 2, not the 4 given here.
    if (s.count("players")) add("PlayersBlock", {{"players", get_int("players", 4)}});
    add("DealBlock", {{"hand_size", get_int("hand_size", 10)}});
    if (get_int("passing", 0) > 0) add("PassBlock", {{"count", get_int("passing", 0)}});
    int mode = get_int("trump_mode", NONE);
    if (mode != NONE) {
        // The two trump blocks are added together or not at all, so a game with mode NONE carries
        // no trump rules.
        add("TrumpBlock", {{"mode", mode}, {"fixed_suit", get_int("fixed_trump_suit", Card::SPADES)}});
        add("TrumpBeatsBlock", {});
    }
    if (get_bool("must_follow_suit", true)) add("FollowSuitBlock", {});
    add("HighLowBlock", {{"low_cards_win", get_bool("low_cards_win", false)}});
    add("GoalBlock", {{"goal", get_int("goal", MOST_TRICKS)}});
    return rules;
}

}  // namespace velloran
