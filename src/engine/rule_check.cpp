/*
 * Finds rule blocks that never change an answer and gives each a note saying why. Sample questions
 * are put to the setup, winning and scoring lists, where the first block in list order with a
 * reply decides. A ListCheck per list gathers evidence over all samples, and explain() turns it
 * into notes, so it has to run after the last sample. One sample in which a block changes the
 * outcome is enough to keep it out of the result.
 */
#include "engine/rule_check.h"

#include <memory>

#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

namespace {

// The candidates of one list and their notes. Every buffer is sized once, so
// asking a sample allocates nothing.
class ListCheck {
public:
    // Keeps raw pointers, so the list's blocks must outlive this object. Indexes in _blocks count
    // kept blocks only and can differ from positions in the list, but the order is the same, and
    // that order sets precedence.
    explicit ListCheck(const std::vector<BlockPtr>& list) {
        for (const auto& b : list) {
            if (!b || !b->is_finished()) continue;
            QuestionSet qs = b->answers();
            if (qs.empty()) continue;
            bool live = false;
            for (int q = 0; q < QUESTION_COUNT && !live; ++q)
                live = qs.has(Question(q)) && b->is_live_for(Question(q));
            // One live question drops the whole block: it gets no note, and it neither decides a
            // sample nor counts as a blocker for others.
            if (live) continue;
            _blocks.push_back(b.get());
            _answers.push_back(qs);
            for (int q = 0; q < QUESTION_COUNT; ++q)
                if (qs.has(Question(q))) _any.add(Question(q));
        }
        size_t k = _blocks.size();
        _spoke.assign(k, false);
        _mattered.assign(k, false);
        _blockers.assign(k * k, 0);
        _first_seen.assign(k * k, 0);
    }

    bool asks(Question q) const { return _any.has(q); }

    // Replies that can no longer change a note are not asked for: once a
    // block has mattered, its own replies count only as the "without" reply
    // of an undecided block above it.
    void sample(Question q, const AskRecord& ask, const Reply& otherwise) {
        // Example with three blocks replying 5, 5 and 7: block 0 decides, and its "without" reply
        // is block 1's 5, so this sample does not show that block 0 matters. Blocks 1 and 2 each
        // record block 0 as blocker, in slots 3 and 6. Were block 1 silent, "without" would be 7
        // and block 0 would matter.
        const size_t k = _blocks.size();
        size_t decider = k;
        Reply decided;
        for (size_t j = 0; j < k; ++j) {
            if (!_answers[j].has(q)) continue;
            decided = _blocks[j]->decide(q, ask);
            if (decided.is_none()) continue;
            _spoke[j] = true;
            decider = j;
            break;
        }
        if (decider == k) return;
        bool need_without = !_mattered[decider];
        // The fallback is the answer that holds when no lower block replies, so a block that
        // merely repeats it does not matter either.
        Reply without = otherwise;
        for (size_t j = decider + 1; j < k; ++j) {
            // Blocks that have not mattered are still asked after "without" is found, because
            // their notes need to know that they spoke and who was ahead of them.
            if (!_answers[j].has(q) || (_mattered[j] && !need_without)) continue;
            Reply r = _blocks[j]->decide(q, ask);
            if (r.is_none()) continue;
            _spoke[j] = true;
            size_t slot = j * k + decider;
            // The sequence number is taken on the first hit only and is unique per slot, so ties
            // in explain() always resolve the same way.
            if (_blockers[slot]++ == 0) _first_seen[slot] = ++_sequence;
            if (need_without) {
                without = r;
                need_without = false;
            }
        }
        if (!(without == decided)) _mattered[decider] = true;
    }

    void explain(std::vector<IdleBlock>& out) const {
        const size_t k = _blocks.size();
        for (size_t j = 0; j < k; ++j) {
            if (_mattered[j]) continue;
            if (!_spoke[j]) {
                out.push_back({_blocks[j], RuleCheck::NEVER_SPEAKS});
                continue;
            }
            // Picks the blocker with the highest count, the earliest recorded winning a tie:
            // counts 3 and 3 first seen at 9 and 4 give the one seen at 4. Only i < j is scanned,
            // since a decider always stands above the blocks it blocks.
            size_t best = k;
            for (size_t i = 0; i < j; ++i) {
                int n = _blockers[j * k + i];
                if (n == 0) continue;
                if (best == k || n > _blockers[j * k + best] ||
                    (n == _blockers[j * k + best] && _first_seen[j * k + i] < _first_seen[j * k + best]))
                    best = i;
            }
            // With no blocker, the block was the decider whenever it spoke, and each time its
            // reply equalled the next one below or the fallback.
            if (best == k) out.push_back({_blocks[j], RuleCheck::SAME_AS_BELOW});
            else out.push_back({_blocks[j], text::format(RuleCheck::DECIDED_ABOVE, _blocks[best]->sentence().c_str())});
        }
    }

private:
    std::vector<const RuleBlock*> _blocks;
    std::vector<QuestionSet> _answers;
    QuestionSet _any;
    std::vector<bool> _spoke, _mattered;
    std::vector<int> _blockers;    // [block * k + blocker]: samples the blocker decided first
    std::vector<int> _first_seen;  // when each blocker was first recorded, for ties
    int _sequence = 0;
};

constexpr Question SETUP_SAMPLES[] = {ASK_LOWEST_RANK, ASK_DECK,      ASK_PLAYERS,  ASK_HAND_SIZE,
                                      ASK_PASS,        ASK_SET_ASIDE, ASK_LEFTOVER, ASK_PREDICT,
                                      ASK_TRUMP,       ASK_PARTNERS,  ASK_ALONE,    ASK_TOGETHER};
// Scoring questions and whether their ask record carries the game.
constexpr std::pair<Question, bool> SCORING_SAMPLES[] = {
    {ASK_GOAL, false},          {ASK_GAME_END, false}, {ASK_SWEEP, true},       {ASK_TIES, false},
    {ASK_TRICK_POINTS, false},  {ASK_BONUS, true},     {ASK_STUCK_PENALTY, false}, {ASK_MOVE, false},
    {ASK_TRACK_END, false},     {ASK_MAKERS, true},    {ASK_TARGET, true}};

void setup_samples(ListCheck& setup) {
    const AskRecord none{};
    for (Question q : SETUP_SAMPLES)
        if (setup.asks(q)) setup.sample(q, none, Reply::none());
}

void suit_samples(ListCheck& setup, TrickGame& game, const CardList& cards) {
    if (!setup.asks(ASK_SUIT)) return;
    AskRecord a;
    a.game = &game;
    for (const auto& c : cards) {
        a.card = c.get();
        // The card's own suit is the fallback, so a block that only restates it is not counted as
        // mattering.
        setup.sample(ASK_SUIT, a, Reply::of(c->suit));
    }
}

void winning_samples(ListCheck& winning, TrickGame& game, const CardList& cards) {
    // Static because the ask record holds only a pointer to it; one empty list serves every call.
    static const std::vector<Play> no_plays;
    AskRecord a;
    a.game = &game;
    a.plays = &no_plays;
    if (winning.asks(ASK_STRENGTH))
        for (const auto& c : cards) {
            a.card = c.get();
            winning.sample(ASK_STRENGTH, a, Reply::of(c->rank));
        }
    if (!winning.asks(ASK_BEATS)) return;
    const Reply no = Reply::of_bool(false);
    for (const auto& challenger : cards) {
        a.challenger = challenger.get();
        for (const auto& card : cards) {
            // Skips only a card against itself. Both orders of a pair are asked, so 52 cards make
            // 52 * 51 = 2652 samples for each trump suit.
            if (card == challenger) continue;
            a.card = card.get();
            winning.sample(ASK_BEATS, a, no);
        }
    }
}

void scoring_samples(ListCheck& scoring, TrickGame& game, const CardList& cards) {
    AskRecord with_game;
    with_game.game = &game;
    const AskRecord none{};
    for (const auto& [q, needs_game] : SCORING_SAMPLES)
        if (scoring.asks(q)) scoring.sample(q, needs_game ? with_game : none, Reply::none());
    if (!scoring.asks(ASK_POINTS)) return;
    AskRecord a;
    a.game = &game;
    const Reply zero = Reply::of(0);
    for (const auto& c : cards) {
        a.card = c.get();
        scoring.sample(ASK_POINTS, a, zero);
    }
}

}  // namespace

// The returned entries point at blocks owned by rules, so they are valid only as long as those
// blocks exist.
std::vector<IdleBlock> RuleCheck::idle_blocks(const Ruleset& rules) {
    // The engine keeps a shared pointer to its rules; this one owns nothing,
    // and the check only reads them.
    std::shared_ptr<Ruleset> view(std::shared_ptr<Ruleset>(), const_cast<Ruleset*>(&rules));
    TrickGame game(view);
    const CardList cards = rules.sample_cards();

    std::vector<int> trump_suits;
    Ruleset::Trump trump = rules.trump();
    if (trump.mode == Ruleset::TURN_UP_CARD || trump.mode == Ruleset::ORDER_UP) trump_suits = rules.suits();
    else if (trump.mode == Ruleset::FIXED_SUIT) trump_suits = {trump.suit};
    // The loop below must run at least once, or the suit, winning and scoring lists would go
    // unsampled and their blocks would be reported as never speaking.
    if (trump_suits.empty()) trump_suits = {-1};

    // These live outside the trump loop so that evidence adds up: a block that matters under just
    // one trump suit is not idle.
    ListCheck setup(rules.setup), winning(rules.winning), scoring(rules.scoring);
    setup_samples(setup);
    for (int suit : trump_suits) {
        game.state.trump_suit = suit;
        // Must follow the trump change and precede the samples, so that nothing remembered under
        // the previous suit answers for the new one.
        game.clear_memo();
        suit_samples(setup, game, cards);
        winning_samples(winning, game, cards);
        scoring_samples(scoring, game, cards);
    }

    std::vector<IdleBlock> out;
    setup.explain(out);
    winning.explain(out);
    scoring.explain(out);
    return out;
}

// Matches by address. The result points into idle, so it must not be used after that vector is
// changed or destroyed; null means the block has no note.
const std::string* RuleCheck::note_for(const std::vector<IdleBlock>& idle, const RuleBlock* block) {
    for (const auto& i : idle)
        if (i.block == block) return &i.note;
    return nullptr;
}

}  // namespace velloran
