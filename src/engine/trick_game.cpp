// Hand flow, turns, choices and answers.
#include "engine/trick_game.h"

#include <algorithm>
#include <cstring>

#include "engine/rule_enums.h"
#include "engine/seats.h"

namespace velloran {

namespace {
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

GameEvent event(GameEvent::Type t) {
    GameEvent e;
    e.type = t;
    return e;
}
}  // namespace

const std::string& TrickGame::seat_key(const char* kind, int seat) {
    static const SeatKeys tricks("tricks"), predicted("predicted"), passing("passing"), received("received"),
        total("total"), piece("piece"), last_tricks("last_tricks"), hands_won("hands_won"), games_won("games_won");
    static const std::pair<const char*, const SeatKeys*> rows[] = {
        {"tricks", &tricks},           {"predicted", &predicted}, {"passing", &passing},
        {"received", &received},       {"total", &total},         {"piece", &piece},
        {"last_tricks", &last_tricks}, {"hands_won", &hands_won}, {"games_won", &games_won}};
    for (const auto& [name, keys] : rows)
        if (std::strcmp(name, kind) == 0) return (*keys)[seat];
    thread_local std::string other;
    other = std::string(kind) + "/" + std::to_string(seat);
    return other;
}

TrickGame::TrickGame(std::shared_ptr<Ruleset> r, int seat_count, std::optional<uint64_t> seed)
    : rules(r ? std::move(r) : std::make_shared<Ruleset>()), state(seat_count < 0 ? rules->seats() : seat_count, seed) {
    _memo.clear();
    // Found on every thread, so that making an engine asks the rules the same
    // questions wherever it runs; only the main thread shares the answer.
    int ds = deck_seat();
    if (Seats::on_main_thread()) Seats::deck_seat = ds;
}

TrickGame::TrickGame(const TrickGame& o, CopyTag) : rules(o.rules), state(o.state.copy()) {
    _memo.clear();
    _forms = o._forms;
    _placements = o._placements;
}

std::unique_ptr<TrickGame> TrickGame::copy() const { return std::unique_ptr<TrickGame>(new TrickGame(*this, CopyTag{})); }

const TrickGame::RulesFacts& TrickGame::_facts() {
    if (!_rules_facts.known) {
        _rules_facts.deck_seat = (rules->together() && state.seat_count >= 2) ? state.seat_count - 1 : -1;
        _rules_facts.leftover = rules->leftover();
        _rules_facts.suits = rules->suits();
        _rules_facts.known = true;
    }
    return _rules_facts;
}

// ---- Seats and teams.

int TrickGame::dealer() const {
    int n = std::max(state.seat_count, 1);
    return (std::max(state.count(HANDS_THIS_GAME), 1) - 1) % n;
}

int TrickGame::maker() const { return state.count(MAKER) - 1; }

int TrickGame::deck_seat() const {
    return (rules->together() && state.seat_count >= 2) ? state.seat_count - 1 : -1;
}

CardPtr TrickGame::deck_card() {
    int ds = deck_seat();
    if (ds < 0) return nullptr;
    CardList& pile = hand_of(ds);
    if (pile.empty()) return nullptr;
    uint64_t h = 1469598103934665603ull;
    for (int x : {state.count(HANDS_THIS_GAME), int(state.tricks.size()), int(pile.size())}) {
        h ^= uint64_t(uint32_t(x));
        h *= 1099511628211ull;
        h ^= h >> 31;
    }
    return pile[size_t(h % pile.size())];
}

int TrickGame::alone_seat() {
    if (state.seat_count < 3) return -1;
    Reply r = ask(ASK_ALONE, AskRecord{this}, Reply::none());
    if (r.is_none() || !r.block()) return -1;
    if (state.count(ALONE) > 0) return state.count(ALONE) - 1;
    return r.block()->choose_seat(*this);
}

bool TrickGame::alone_rotates() {
    if (state.seat_count < 3) return false;
    Reply r = ask(ASK_ALONE, AskRecord{this}, Reply::none());
    return !r.is_none() && r.block() && !r.block()->is_fixed();
}

int TrickGame::most_tricks_last_hand() const {
    int n = state.seat_count, d = dealer();
    int best = -1, best_value = 0;
    for (int i = 1; i <= n; ++i) {
        int s = (d + i) % n;
        auto it = state.counters.find(seat_key("last_tricks", s));
        if (it == state.counters.end()) continue;
        if (best == -1 || it->second > best_value) {
            best = s;
            best_value = it->second;
        }
    }
    return best == -1 ? d : best;
}

int TrickGame::team_of(int seat) {
    int alone = alone_seat();
    if (alone != -1) return seat == alone ? 0 : 1;
    int ds = deck_seat();
    if (ds != -1) return seat == ds ? 1 : 0;
    int n = state.seat_count;
    if (n >= 4 && n % 2 == 0) {
        Reply r = ask(ASK_PARTNERS, AskRecord{this}, Reply::none());
        if (!r.is_none()) return partners_team_for(r.as_int(), seat, n);
    }
    return seat;
}

std::vector<int> TrickGame::teammates(int seat) {
    std::vector<int> out;
    int t = team_of(seat);
    for (int s = 0; s < state.seat_count; ++s)
        if (team_of(s) == t) out.push_back(s);
    return out;
}

// ---- Before the tricks.

int TrickGame::_hand_index() const { return std::max(state.count(HANDS_THIS_GAME) - 1, 0); }

PassPlan TrickGame::passing() {
    Reply r = ask(ASK_PASS, AskRecord{this}, Reply::none());
    if (r.type() != Reply::PASS) return {};
    return {r.count(), pass_direction_for(r.direction(), _hand_index(), state.seat_count)};
}

int TrickGame::pass_target(int seat) {
    int n = state.seat_count;
    std::string to = passing().to;
    if (to == "left") return (seat + 1) % n;
    if (to == "right") return ((seat - 1) % n + n) % n;
    if (to == "across") return (seat + n / 2) % n;
    return seat;
}

int TrickGame::pass_source(int seat) {
    for (int s = 0; s < state.seat_count; ++s)
        if (pass_target(s) == seat) return s;
    return seat;
}

CardList& TrickGame::received(int seat) { return state.zone(seat_key("received", seat)); }

int TrickGame::prediction(int seat) const { return state.count(seat_key("predicted", seat)) - 1; }

// ---- Turns.

int TrickGame::whose_turn() const {
    int n = std::max(state.seat_count, 1);
    int done = std::max(int(state.plays.size()), _acted());
    return (state.leader + done) % n;
}

CardList& TrickGame::hand_of(int seat) {
    if (seat < 0 || seat >= state.seat_count) return state.zone(GameState::hand(seat));
    if (_hands.size() != size_t(state.seat_count) || _hands_zone_count != state.zones.size() || !_hands[size_t(seat)]) {
        if (_hands.size() != size_t(state.seat_count) || _hands_zone_count != state.zones.size())
            _hands.assign(size_t(state.seat_count), nullptr);
        _hands[size_t(seat)] = &state.zone(GameState::hand(seat));
        _hands_zone_count = state.zones.size();
    }
    return *_hands[size_t(seat)];
}

bool TrickGame::allows_play(int seat, const Card& card, const SkipList* skipping) {
    AskRecord a;
    a.game = this;
    a.seat = seat;
    a.card = &card;
    a.plays = &state.plays;
    a.skipping = skipping;
    for (RuleBlock* b : _blocks_for(ASK_CAN_PLAY)) {
        if (skipping && skipping->contains(b)) continue;
        Reply r = b->decide(ASK_CAN_PLAY, a);
        if (!r.is_none()) return r.as_bool();
    }
    return true;
}

const CardList& TrickGame::forms_of(int seat) {
    const CardList& hand = hand_of(seat);
    bool at_table = seat >= 0 && seat < state.seat_count;
    if (at_table && _seat_forms.size() != size_t(state.seat_count)) _seat_forms.assign(size_t(state.seat_count), {});
    SeatForms& kept = at_table ? _seat_forms[size_t(seat)] : _other_forms;
    if (at_table && kept.hand.size() == hand.size() &&
        std::equal(hand.begin(), hand.end(), kept.hand.begin(),
                   [](const CardPtr& a, const CardPtr& b) { return a.get() == b.get(); })) {
        for (const CardPtr& c : hand)
            if (c->suit == Card::NO_SUIT) (void)rules->suits();
        return kept.forms;
    }
    kept.hand = hand;
    CardList& out = kept.forms;
    out.clear();
    out.reserve(hand.size());
    for (const CardPtr& c : hand) {
        if (c->suit != Card::NO_SUIT) {
            out.push_back(c);
            continue;
        }
        auto& forms = _forms[c.get()];
        for (int s : rules->suits()) {
            if (s < 0 || s > 7) continue;
            if (!forms[size_t(s)]) forms[size_t(s)] = c->as_suit(s);
            out.push_back(forms[size_t(s)]);
        }
    }
    return out;
}

CardList TrickGame::allowed_cards(int seat) {
    if (seat == deck_seat()) {
        CardPtr c = deck_card();
        if (c) return {c};
    }
    CardList out;
    for (const CardPtr& f : forms_of(seat))
        if (allows_play(seat, *f)) out.push_back(f);
    return out;
}

std::vector<PlacementPtr> TrickGame::placements_for(int seat) {
    std::vector<PlacementPtr> out;
    if (state.plays.empty()) return out;
    const auto& blocks = _blocks_for(ASK_PLACE);
    if (blocks.empty()) return out;
    // Copy: deciding may not change the hand, but keep the loop safe.
    CardList hand = hand_of(seat);
    for (const CardPtr& c : hand) {
        for (RuleBlock* b : blocks) {
            AskRecord a;
            a.game = this;
            a.seat = seat;
            a.card = c.get();
            Reply r = b->decide(ASK_PLACE, a);
            if (r.type() != Reply::BOOL || !r.as_bool()) continue;
            auto& made = _placements[c.get()];
            PlacementPtr p;
            for (auto& [rule, pl] : made)
                if (rule == b) p = pl;
            if (!p) {
                auto np = std::make_shared<Placement>();
                np->card = c;
                np->zone = zone_key(b->get_int("zone"), seat);
                np->rule = b;
                p = np;
                made.emplace_back(b, p);
            }
            out.push_back(p);
        }
    }
    return out;
}

int TrickGame::_block_index(const RuleBlock* rule) const {
    int i = 0;
    for (const auto* list : rules->lists())
        for (const auto& b : *list) {
            if (!b) continue;
            if (b.get() == rule) return i;
            ++i;
        }
    return -1;
}

int TrickGame::placed_instead(const RuleBlock& rule, int seat) const {
    return state.count("placed_instead/" + std::to_string(_block_index(&rule)) + "/" + std::to_string(seat));
}

int TrickGame::stuck_rule() {
    Reply r = ask(ASK_STUCK, AskRecord{this}, Reply::none());
    return r.is_none() ? -1 : r.as_int();
}

int TrickGame::stuck_seat() const { return state.count(STUCK) - 1; }

bool TrickGame::is_stuck(int seat) {
    if (hand_of(seat).empty()) return false;
    return allowed_cards(seat).empty() && placements_for(seat).empty();
}

std::vector<Option> TrickGame::turn_options(int seat) {
    auto placements = placements_for(seat);
    CardList allowed = allowed_cards(seat);
    std::vector<Option> out;
    if (allowed.empty()) {
        if (placements.empty() && stuck_rule() != STUCK_HAND_ENDS) allowed = forms_of(seat);
    }
    out.reserve(allowed.size() + placements.size());
    for (auto& c : allowed) out.emplace_back(std::move(c));
    for (auto& p : placements) out.emplace_back(std::move(p));
    return out;
}

CardList TrickGame::legal_cards(int seat) {
    CardList allowed = allowed_cards(seat);
    if (allowed.empty() && stuck_rule() != STUCK_HAND_ENDS) return forms_of(seat);
    return allowed;
}

// ---- Sorting.

void TrickGame::_sort_by_suit(CardList& hand) {
    std::stable_sort(hand.begin(), hand.end(), [](const CardPtr& a, const CardPtr& b) {
        if (a->suit != b->suit) return a->suit < b->suit;
        return a->rank > b->rank;
    });
}

void TrickGame::_sort_for_play(CardList& hand) {
    struct Keyed {
        int group, strength;
        CardPtr card;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(hand.size());
    for (const CardPtr& c : hand) {
        int cs = suit_of(*c);
        int group = (cs == state.trump_suit || cs == Card::NO_SUIT) ? -100 : cs;
        keyed.push_back({group, strength_of(*c), c});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.group != b.group) return a.group < b.group;
        return a.strength > b.strength;
    });
    for (size_t i = 0; i < hand.size(); ++i) hand[i] = keyed[i].card;
}

void TrickGame::_sort_all_hands() {
    for (int s = 0; s < state.seat_count; ++s) _sort_by_suit(hand_of(s));
}

// ---- Life of a hand.

std::vector<GameEvent> TrickGame::start_hand(bool start_over) {
    bool scored = state.phase == "score" || state.phase == "over";
    bool new_game = start_over || (scored && is_game_over());
    bool replay = !new_game && scored && _tie_at_end() && !replays_used_up();

    state.zones.clear();
    _hands.clear();
    static const char* per_hand[] = {SWEEP_CHOICE, STUCK, ACTED, MOVED, ORDER_TURNS, MAKER, DISCARDING, TURNED, ALONE};
    for (auto it = state.counters.begin(); it != state.counters.end();) {
        const std::string& k = it->first;
        bool erase = starts_with(k, "tricks/") || starts_with(k, "predicted/") || starts_with(k, "placed/") ||
                     starts_with(k, "placed_instead/");
        for (const char* p : per_hand) erase = erase || k == p;
        if (new_game)
            erase = erase || starts_with(k, "total/") || starts_with(k, "piece/") || starts_with(k, "last_tricks/") ||
                    k == HANDS_THIS_GAME || k == TIE_REPLAYS;
        it = erase ? state.counters.erase(it) : std::next(it);
    }
    state.tricks.clear();
    state.plays.clear();
    _forms.clear();
    _forget_forms_lists();
    _placements.clear();
    state.trump_suit = -1;
    state.phase = "";
    _clear_caches();
    _rules_facts = {};
    _notes.clear();
    _gap = {};
    if (replay) state.add_to(TIE_REPLAYS);
    return _advance();
}

std::vector<GameEvent> TrickGame::_advance() {
    std::vector<GameEvent> events;
    while (state.phase != "over") {
        if (state.phase.empty()) state.phase = PHASES[0];
        std::string phase = state.phase;
        if (!_step(phase, events)) break;
        if (state.phase != phase) continue;
        auto it = std::find(PHASES.begin(), PHASES.end(), phase);
        if (it == PHASES.end() || it + 1 == PHASES.end()) state.phase = "over";
        else state.phase = *(it + 1);
    }
    return events;
}

bool TrickGame::_step(const std::string& phase, std::vector<GameEvent>& events) {
    if (phase == "deal") {
        _deal(events);
        return true;
    }
    if (phase == "choose_trump") return _choose_trump(events);
    if (phase == "pass") return _pass_done(events);
    if (phase == "set_aside") return _set_aside_done(events);
    if (phase == "place") return _place_done();
    if (phase == "predict") return _predict_done();
    if (phase == "tricks") return _tricks_done(events);
    if (phase == "score") return _score_done(events);
    return true;
}

void TrickGame::_deal(std::vector<GameEvent>& events) {
    Deck deck = Deck::from_spec(rules->deck());
    deck.shuffle(&state.rng);
    CardList& pile = state.zone(DECK);
    pile = std::move(deck.cards);
    int hand = rules->hand_size();
    for (int s = 0; s < state.seat_count; ++s) {
        CardList& h = hand_of(s);
        for (int i = 0; i < hand && !pile.empty(); ++i) {
            h.push_back(pile.back());
            pile.pop_back();
        }
        _sort_by_suit(h);
    }
    state.add_to(HANDS_THIS_GAME);
    if (state.seat_count >= 3) {
        Reply r = ask(ASK_ALONE, AskRecord{this}, Reply::none());
        if (!r.is_none() && r.block()) state.set_count(ALONE, 1 + r.block()->choose_seat(*this));
    }
    Reply lead = ask(ASK_FIRST_LEAD, AskRecord{this}, Reply::of(0));
    int n = std::max(state.seat_count, 1);
    state.leader = ((lead.as_int() % n) + n) % n;
    events.push_back(event(GameEvent::DEALT));
}

void TrickGame::_settle_trump(std::vector<GameEvent>& events) {
    _memo.clear();
    if (state.trump_suit != -1 || !_blocks_for(ASK_SUIT).empty())
        for (int s = 0; s < state.seat_count; ++s) _sort_for_play(hand_of(s));
    GameEvent e = event(GameEvent::TRUMP_CHOSEN);
    e.suit = state.trump_suit;
    events.push_back(std::move(e));
}

bool TrickGame::_choose_trump(std::vector<GameEvent>& events) {
    Ruleset::Trump t = rules->trump();
    CardList& pile = state.zone(DECK);
    switch (t.mode) {
        case Ruleset::TURN_UP_CARD:
            if (!pile.empty()) {
                CardPtr top = pile.back();
                state.move(top, DECK, TURNED_UP);
                state.trump_suit = suit_of(*top);
            }
            break;
        case Ruleset::FIXED_SUIT: state.trump_suit = t.suit; break;
        case Ruleset::ORDER_UP:
            if (state.count(TURNED) == 0) {
                state.set_count(TURNED, 1);
                if (!pile.empty()) state.move(pile.back(), DECK, TURNED_UP);
            }
            if (state.trump_suit == -1 || state.count(DISCARDING) > 0) return false;
            break;
        default: state.trump_suit = -1; break;
    }
    _settle_trump(events);
    return true;
}

std::optional<Choice> TrickGame::_order_choice() {
    int n = state.seat_count;
    int turns = state.count(ORDER_TURNS);
    int seat = (dealer() + 1 + turns) % n;
    CardPtr turned = trump_card();
    int turned_suit = turned ? turned->suit : -1;
    std::vector<Option> options;
    if (turns < n) {
        options = {-1, turned_suit};
    } else {
        if (seat != dealer()) options.emplace_back(-1);
        for (int s : rules->suits())
            if (s != turned_suit) options.emplace_back(s);
    }
    return Choice(seat, Choice::ORDER_TRUMP, std::move(options));
}

int TrickGame::_next_to_pass() {
    for (int s = 0; s < state.seat_count; ++s)
        if (state.zone(seat_key("passing", s)).empty()) return s;
    return -1;
}

bool TrickGame::_pass_done(std::vector<GameEvent>& events) {
    PassPlan plan = passing();
    if (plan.to == "none" || plan.count <= 0) return true;
    if (_next_to_pass() != -1) return false;
    int n = state.seat_count;
    std::vector<CardList> passed;
    passed.resize(size_t(n));
    for (int s = 0; s < n; ++s) passed[size_t(s)] = std::move(state.zone(seat_key("passing", s)));
    for (int s = 0; s < n; ++s) {
        int to = pass_target(s);
        for (const CardPtr& c : passed[size_t(s)]) {
            hand_of(to).push_back(c);
            received(to).push_back(c);
        }
    }
    for (int s = 0; s < n; ++s) state.zones.erase(seat_key("passing", s));
    _hands.clear();
    _sort_all_hands();
    _notes.clear();
    Reply lead = ask(ASK_FIRST_LEAD, AskRecord{this}, Reply::of(0));
    state.leader = ((lead.as_int() % n) + n) % n;
    GameEvent e = event(GameEvent::PASSED);
    e.to = plan.to;
    events.push_back(std::move(e));
    return true;
}

int TrickGame::_next_to_set_aside() {
    for (int s = 0; s < state.seat_count; ++s)
        if (state.zone(set_aside_zone(s)).empty()) return s;
    return -1;
}

bool TrickGame::_set_aside_done(std::vector<GameEvent>& events) {
    if (rules->set_aside() <= 0) return true;
    if (_next_to_set_aside() != -1) return false;
    _notes.clear();
    events.push_back(event(GameEvent::SET_ASIDE));
    return true;
}

std::pair<int, int> TrickGame::_next_to_place() {
    auto place = rules->place_rules();
    for (int r = 0; r < int(place.size()); ++r)
        for (int s = 0; s < state.seat_count; ++s)
            if (state.count("placed/" + std::to_string(r) + "/" + std::to_string(s)) == 0) return {r, s};
    return {-1, -1};
}

bool TrickGame::_place_done() { return _next_to_place().first == -1; }

int TrickGame::_next_to_predict() {
    int n = state.seat_count;
    for (int i = 0; i < n; ++i) {
        int s = (state.leader + i) % n;
        if (prediction(s) == -1) return s;
    }
    return -1;
}

bool TrickGame::_predict_done() {
    if (!rules->predictions()) return true;
    return _next_to_predict() == -1;
}

bool TrickGame::_every_hand_played_out() {
    int left = rules->leftover();
    for (int s = 0; s < state.seat_count; ++s)
        if (int(hand_of(s).size()) > left) return false;
    return true;
}

bool TrickGame::_stuck_matters() {
    int rule = stuck_rule();
    return rule == STUCK_HAND_ENDS || (rule == -1 && (asks_creator || counts_gaps));
}

bool TrickGame::_tricks_done(std::vector<GameEvent>& events) {
    int n = state.seat_count;
    for (;;) {
        while (_acted() < n && hand_of(whose_turn()).empty() &&
               !(!_trick_in_progress() && _every_hand_played_out()))
            state.add_to(ACTED);
        if (_acted() >= n && _trick_in_progress() && _gap.empty()) {
            _finish_trick(events);
            continue;
        }
        break;
    }
    if (!_trick_in_progress() && _every_hand_played_out()) {
        state.erase_count(ACTED);
        return true;
    }
    if (!_gap.empty()) return false;
    int seat = whose_turn();
    if (_acted() < n && _stuck_matters() && is_stuck(seat)) {
        if (stuck_rule() == STUCK_HAND_ENDS) {
            _end_stuck(seat, events);
            return true;
        }
        RuleGap gap = _stuck_gap(seat);
        _count_gap(gap);
        if (asks_creator && !gap.empty()) {
            _gap = std::move(gap);
            return false;
        }
    }
    return false;
}

void TrickGame::_close_trick() {
    state.tricks.push_back(state.plays);
    state.plays.clear();
    state.erase_count(ACTED);
}

void TrickGame::_end_stuck(int seat, std::vector<GameEvent>& events) {
    GameEvent e = event(GameEvent::STUCK);
    e.seat = seat;
    e.plays = state.plays;
    _close_trick();
    state.set_count(STUCK, 1 + seat);
    events.push_back(std::move(e));
}

void TrickGame::_play_card(int seat, const CardPtr& card, std::vector<GameEvent>& events) {
    CardList& hand = hand_of(seat);
    const Card* held = card->in_hand();
    auto it = std::find_if(hand.begin(), hand.end(), [&](const CardPtr& c) { return c.get() == held; });
    if (it != hand.end()) hand.erase(it);
    state.zone(PLAYED).push_back(card);
    state.plays.push_back(Play{seat, card, true});
    state.add_to(ACTED);
    GameEvent e = event(GameEvent::CARD_PLAYED);
    e.seat = seat;
    e.card = card;
    events.push_back(std::move(e));
    if (_acted() >= state.seat_count) _finish_trick(events);
}

void TrickGame::_place_instead(int seat, const PlacementPtr& p, std::vector<GameEvent>& events) {
    state.move(p->card, GameState::hand(seat), p->zone);
    state.add_to("placed_instead/" + std::to_string(_block_index(p->rule)) + "/" + std::to_string(seat));
    state.add_to(ACTED);
    GameEvent e = event(GameEvent::CARD_PLACED);
    e.seat = seat;
    e.card = p->card;
    e.zone = p->zone;
    events.push_back(std::move(e));
    if (_acted() >= state.seat_count) _finish_trick(events);
}

// ---- Choices and answers.

std::optional<Choice> TrickGame::pending_choice() {
    if (!_gap.empty()) {
        std::vector<Option> opts(_gap.answers.begin(), _gap.answers.end());
        return Choice(Choice::CREATOR, Choice::NEW_RULE, std::move(opts));
    }
    const std::string& phase = state.phase;
    if (phase == "choose_trump") {
        if (state.count(DISCARDING) > 0) {
            const CardList& h = hand_of(dealer());
            return Choice(dealer(), Choice::DISCARD, std::vector<Option>(h.begin(), h.end()), 1);
        }
        return _order_choice();
    }
    if (phase == "pass") {
        int s = _next_to_pass();
        if (s == -1) return std::nullopt;
        const CardList& h = hand_of(s);
        return Choice(s, Choice::PASS_CARDS, std::vector<Option>(h.begin(), h.end()), passing().count);
    }
    if (phase == "set_aside") {
        int s = _next_to_set_aside();
        if (s == -1) return std::nullopt;
        const CardList& h = hand_of(s);
        return Choice(s, Choice::SET_ASIDE, std::vector<Option>(h.begin(), h.end()), rules->set_aside());
    }
    if (phase == "place") {
        auto [r, s] = _next_to_place();
        if (r == -1) return std::nullopt;
        RuleBlock* rule = rules->place_rules()[size_t(r)];
        const CardList& h = hand_of(s);
        Choice c(s, Choice::PLACE_CARDS, std::vector<Option>(h.begin(), h.end()), rule->get_int("count", 1));
        c.zone = zone_key(rule->get_int("zone"), s);
        return c;
    }
    if (phase == "predict") {
        auto range = rules->predictions();
        int s = _next_to_predict();
        if (!range || s == -1) return std::nullopt;
        std::vector<Option> opts;
        for (int v = range->lowest; v <= range->highest; ++v) opts.emplace_back(v);
        return Choice(s, Choice::PREDICT, std::move(opts));
    }
    if (phase == "tricks") {
        int s = whose_turn();
        return Choice(s, Choice::PLAY_CARD, turn_options(s));
    }
    if (phase == "score" && _sweeper_must_choose()) {
        SweepResult sr = sweep_result();
        return Choice(sr.seat, Choice::SWEEP_PAYOUT, {int(PAYOUT_OTHERS_GET), int(PAYOUT_THEY_LOSE)});
    }
    return std::nullopt;
}

std::vector<GameEvent> TrickGame::answer(const Answer& a) {
    std::optional<Choice> choice = pending_choice();
    if (!choice || !choice->allows(a)) return {};
    std::vector<GameEvent> events;
    const std::string& kind = choice->kind;
    int seat = choice->seat;
    if (kind == Choice::PLAY_CARD) {
        if (a.one.is_placement()) _place_instead(seat, a.one.placement(), events);
        else _play_card(seat, a.one.card(), events);
    } else if (kind == Choice::PASS_CARDS) {
        for (const auto& o : a.list) state.move(o.card(), GameState::hand(seat), seat_key("passing", seat));
    } else if (kind == Choice::SET_ASIDE) {
        for (const auto& o : a.list) state.move(o.card(), GameState::hand(seat), set_aside_zone(seat));
    } else if (kind == Choice::PLACE_CARDS) {
        auto [r, s] = _next_to_place();
        GameEvent e = event(GameEvent::PLACED);
        e.seat = seat;
        e.zone = choice->zone;
        for (const auto& o : a.list) {
            state.move(o.card(), GameState::hand(seat), choice->zone);
            e.cards.push_back(o.card());
        }
        state.set_count("placed/" + std::to_string(r) + "/" + std::to_string(s), 1);
        events.push_back(std::move(e));
    } else if (kind == Choice::PREDICT) {
        state.set_count(seat_key("predicted", seat), 1 + a.one.number());
        GameEvent e = event(GameEvent::PREDICTED);
        e.seat = seat;
        e.tricks = a.one.number();
        events.push_back(std::move(e));
    } else if (kind == Choice::ORDER_TRUMP) {
        int suit = a.one.number();
        bool first_circuit = state.count(ORDER_TURNS) < state.seat_count;
        if (suit == -1) {
            state.add_to(ORDER_TURNS);
            GameEvent e = event(GameEvent::TRUMP_PASSED);
            e.seat = seat;
            events.push_back(std::move(e));
        } else {
            state.trump_suit = suit;
            state.set_count(MAKER, 1 + seat);
            GameEvent e = event(GameEvent::TRUMP_ORDERED);
            e.seat = seat;
            e.suit = suit;
            e.picked_up = first_circuit;
            e.card = trump_card();
            e.dealer = dealer();
            events.push_back(std::move(e));
            if (first_circuit) {
                CardPtr turned = trump_card();
                if (turned) {
                    state.move(turned, TURNED_UP, GameState::hand(dealer()));
                    _sort_by_suit(hand_of(dealer()));
                    state.set_count(DISCARDING, 1);
                }
            }
        }
    } else if (kind == Choice::DISCARD) {
        for (const auto& o : a.list) state.move(o.card(), GameState::hand(seat), DISCARDED);
        state.erase_count(DISCARDING);
        GameEvent e = event(GameEvent::DISCARDED);
        e.seat = seat;
        events.push_back(std::move(e));
    } else if (kind == Choice::SWEEP_PAYOUT) {
        state.set_count(SWEEP_CHOICE, 1 + a.one.number());
    } else if (kind == Choice::NEW_RULE) {
        _learn(a.one.block(), events);
        if (state.phase == "tricks" && _acted() >= state.seat_count && _trick_in_progress()) _finish_trick(events);
    }
    auto more = _advance();
    events.insert(events.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return events;
}

void TrickGame::_learn(const BlockPtr& block, std::vector<GameEvent>& events) {
    rules->blocks_in(block->section()).push_back(block);
    _gap = {};
    _clear_caches();
    _rules_facts = {};
    _forget_forms_lists();
    GameEvent e = event(GameEvent::RULE_LEARNED);
    e.block = block;
    events.push_back(std::move(e));
}

CardPtr TrickGame::trump_card() const {
    const CardList& t = state.zone_or_empty(TURNED_UP);
    return t.empty() ? nullptr : t.back();
}

}  // namespace velloran
