#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/blank.h"
#include "engine/card.h"
#include "engine/kind_info.h"
#include "engine/question.h"
#include "engine/reply.h"
#include "engine/settings.h"

namespace velloran {

class Ruleset;
class TrickGame;
class RuleBlock;
class Modifier;
class PlayableCards;
using BlockPtr = std::shared_ptr<RuleBlock>;
using ModifierPtr = std::shared_ptr<Modifier>;

// The balance test's decision tally: block to the decisions it made.
using DecisionTally = std::unordered_map<const RuleBlock*, int>;

// Where a block counts its decisions: a tally or none. It reads as the
// pointer it holds; every setting of it on this thread is seen by `changes`,
// so an engine can tell cheaply whether any of its rules counts now (a
// game's blocks are only ever used, and their tallies set, by one thread).
class TallyRef {
public:
    TallyRef() = default;
    TallyRef(DecisionTally* t) : _t(t) {
        note_change();
        if (_t) ++_held;
    }
    TallyRef(const TallyRef& o) : TallyRef(o._t) {}
    ~TallyRef() {
        if (_t) --_held;
    }
    TallyRef& operator=(DecisionTally* t) {
        if (_t) --_held;
        _t = t;
        if (_t) ++_held;
        note_change();
        return *this;
    }
    TallyRef& operator=(const TallyRef& o) { return *this = o._t; }
    operator DecisionTally*() const { return _t; }
    DecisionTally& operator*() const { return *_t; }
    DecisionTally* operator->() const { return _t; }
    explicit operator bool() const { return _t != nullptr; }
    bool operator==(std::nullptr_t) const { return _t == nullptr; }
    bool operator==(const DecisionTally* t) const { return _t == t; }

    // Sets every listed reference to `t` (as one by one, with one change seen).
    template <class Range, class Get>
    static void set_each(const Range& owners, Get&& ref_of, DecisionTally* t) {
        int64_t held = 0;
        for (auto* owner : owners) {
            TallyRef& r = ref_of(*owner);
            held += (t ? 1 : 0) - (r._t ? 1 : 0);
            r._t = t;
        }
        _held += held;
        note_change();
    }

    // Grows each time a block's tally is set on this thread.
    static uint64_t changes() { return _changes; }
    // No block of this thread has a tally now, or none counts for the while.
    static bool none_held() { return _held == 0 || _paused > 0; }
    // Tallies count nothing for the while (see TalliesPaused).
    static bool paused() { return _paused > 0; }
    // Some block of this thread has a tally, counting now or paused.
    static bool any_set() { return _held != 0; }

private:
    static void note_change() { ++_changes; }
    DecisionTally* _t = nullptr;
    static inline thread_local constinit uint64_t _changes = 0;
    static inline thread_local constinit int64_t _held = 0;
    static inline thread_local constinit int _paused = 0;
    friend class TalliesPaused;
};

// While it lives, no tally of this thread counts, as though every block's
// were unset; recordings still record. Cheaper than unsetting them all and
// setting them again, and the engines' view of which tallies are set holds.
class TalliesPaused {
public:
    TalliesPaused() { ++TallyRef::_paused; }
    ~TalliesPaused() { --TallyRef::_paused; }
    TalliesPaused(const TalliesPaused&) = delete;
    TalliesPaused& operator=(const TalliesPaused&) = delete;
};

// The decisions a piece of work counted (each block, how often), kept with a
// result that is worked out once and used many times: every use counts them
// again, so a remembered result counts exactly what working it out would.
class DecisionTrace {
public:
    void add(const RuleBlock* block, int times) {
        // Most adds find their block among the first entries.
        uint32_t inside = std::min(_count, IN_PLACE);
        for (uint32_t i = 0; i < inside; ++i)
            if (_first[i].first == block) {
                _first[i].second += times;
                return;
            }
        // A new block while there is room in place goes there at once.
        if (_count < IN_PLACE) {
            _first[_count++] = {block, times};
            return;
        }
        _add_more(block, times);
    }
    // Every entry of `other`, as though added one by one.
    void add(const DecisionTrace& other);
    // Each entry in turn: f(block, times).
    template <class F>
    void each(F&& f) const {
        uint32_t inside = std::min(_count, IN_PLACE);
        for (uint32_t i = 0; i < inside; ++i) f(_first[i].first, _first[i].second);
        for (const auto& e : _more) f(e.first, e.second);
    }
    // Counts every entry again (`times` over), on each block's tally.
    void replay(int times = 1) const;
    void clear() {
        _count = 0;
        _more.clear();
    }
    bool empty() const { return _count == 0; }
    size_t size() const { return _count; }

private:
    void _add_more(const RuleBlock* block, int times);
    using Entry = std::pair<const RuleBlock*, int>;
    // Most traces name a block or two: the first entries are held in place,
    // the rest (in their order) on the heap.
    static constexpr uint32_t IN_PLACE = 5;
    std::array<Entry, IN_PLACE> _first{};
    std::vector<Entry> _more;
    uint32_t _count = 0;
};

// While one lives, every decision counted on this thread is also added to
// its trace (and to the traces of the recordings below it, up to a barrier).
// A recording whose trace starts empty hands what it gathered on to those
// below when it ends, rather than one decision at a time.
class DecisionRecording {
public:
    explicit DecisionRecording(DecisionTrace* trace)
        : _trace(trace), _below(_top), _gathers(trace && trace->empty()) {
        _top = this;
    }
    ~DecisionRecording() {
        _top = _below;
        if (_gathers && _below && _below->_trace && !_trace->empty()) _hand_down();
    }
    DecisionRecording(const DecisionRecording&) = delete;
    DecisionRecording& operator=(const DecisionRecording&) = delete;

    // Something on this thread records decisions now (no barrier stands in the way).
    static bool active() { return _top != nullptr && _top->_trace != nullptr; }

private:
    friend class RuleBlock;
    friend class DecisionTrace;
    friend class CountingCall;
    friend class TrickGame;  // counts its card memo's kept decisions again
    DecisionTrace* _trace;
    DecisionRecording* _below;
    bool _gathers = false;  // its trace holds exactly what was counted while it lived
    // Where the last block counted in this recording keeps its count (nothing
    // outside the engine touches a tally while a recording is open).
    const RuleBlock* _last_block = nullptr;
    DecisionTally* _last_tally = nullptr;
    int* _last_count = nullptr;
    // The innermost recording of this thread; a barrier is one without a trace.
    static inline thread_local constinit DecisionRecording* _top = nullptr;
    static void counted(const RuleBlock* block, int times);
    // counted's tally step where the recording's last block is another.
    static void _count_found(DecisionRecording* top, const RuleBlock* block, DecisionTally* tally, int times);
    // What a gathering recording gathered, added to the traces below it.
    void _hand_down() const;
    // Adds to the traces from `r` down, up to a barrier or one that gathers (which hands it on itself).
    static void add_down(DecisionRecording* r, const RuleBlock* block, int times) {
        for (; r && r->_trace; r = r->_below) {
            r->_trace->add(block, times);
            if (r->_gathers) return;
        }
    }
};

// Work done under a barrier counts as usual but into no trace opened before
// it: it fills a memory (a note, the card memo) that the same work, done
// again, would read instead of deciding anything.
class DecisionBarrier {
public:
    DecisionBarrier() : _frame(nullptr) {}

private:
    DecisionRecording _frame;
};

// Opened by a call into the engine when no recording is open: a frame with
// no trace (it records nothing), so that counting within the call finds the
// last block's count at once. Where no block of the thread holds a tally
// nothing is counted, so no frame is needed (a frame without a trace changes
// nothing else).
class CountingCall {
public:
    CountingCall() {
        if (!DecisionRecording::_top && TallyRef::any_set()) _frame.emplace(nullptr);
    }
    // `needed` false: the call is known to count nothing, and opens no frame.
    explicit CountingCall(bool needed) {
        if (needed && !DecisionRecording::_top) _frame.emplace(nullptr);
    }

private:
    std::optional<DecisionRecording> _frame;
};
// A note function for sentence_with: block to the words after its own.
using NoteFn = std::function<std::string(const RuleBlock&)>;

// The base of every rule block and modifier. A kind derives through
// RuleKind<Kind> (engine/rule_kind.h), declares its tables once in a static
// `info()` and overrides only the operations it needs.
class RuleBlock {
public:
    enum Section : int { SETUP = 0, PLAYING = 1, WINNING = 2, SCORING = 3, TABLE = 4 };
    // "Setup", "Playing A Card", "Winning A Trick", "Scoring", "The Table".
    static const char* section_title(int section);

    static constexpr const char* EMPTY = "____";
    static constexpr const char* CARD = "{card}";
    static constexpr const char* BLANK_NUMBER = "number";
    static constexpr const char* BLANK_RANK = "rank";
    static constexpr const char* BLANK_SUIT = "suit";
    static constexpr const char* BLANK_CHOICE = "choice";
    static constexpr const char* BLANK_CARDS = "cards";
    static constexpr const char* BLANK_ZONE = "zone";
    static constexpr const char* BLANK_STAMP = "stamp";

    // Stored fields of every block.
    std::vector<std::string> unfilled;     // names of blanks not filled yet
    std::vector<ModifierPtr> modifiers;    // attached modifiers; null entries are skipped
    // Not stored.
    std::vector<std::pair<std::string, SettingValue>> old_settings;
    TallyRef decision_counts;
    // No other block made in this run has it: a block made where a dropped
    // one stood has that one's address, so what is kept by the rules' blocks
    // is told apart by this.
    const uint64_t identity = _next_identity();

    RuleBlock() = default;
    RuleBlock(const RuleBlock&) = delete;
    RuleBlock& operator=(const RuleBlock&) = delete;
    virtual ~RuleBlock() = default;

    virtual const KindInfo& kind_info() const = 0;
    const std::string& class_name() const { return kind_info().class_name; }

    // ---- Overridable operations, in slot order (defaults from the kind's tables).
    virtual int section() const;
    // The sentence with "{blank}" and "{card}" placeholders (`template`).
    virtual std::string sentence_template() const;
    virtual const std::vector<BlankSpec>& blanks() const;
    virtual const std::vector<BlankSpec>& icon_blanks() const;
    virtual const std::vector<std::string>& blank_names() const;
    virtual std::string title() const;
    virtual std::string icon() const;
    virtual std::string chip_text(const std::string& blank) const;
    virtual std::string blank_text(const std::string& blank) const;
    virtual std::string status(TrickGame& game) const;
    virtual std::string pile_meaning(const Ruleset& rules, int zone, const std::string& shown_name) const;
    virtual std::string own_sentence(const std::string& card_phrase = "") const;
    virtual std::string moment_for(TrickGame& game, int seat) const;
    virtual bool counts_itself() const;
    virtual bool is_modifier() const { return false; }
    virtual std::string rank_words() const { return ""; }
    virtual std::string suit_noun() const { return ""; }
    virtual bool matches(const Card& card, TrickGame* game) const { return true; }
    virtual bool is_filter() const { return false; }
    // A filter that passes exactly the cards whose own suit is `suit` (none
    // when it is below 0), deciding nothing: says which suit.
    virtual bool passes_one_suit(TrickGame* game, int& suit) const { return false; }
    // A filter whose answer follows from the card's suit and rank alone and decides nothing.
    virtual bool matches_by_card_alone() const { return false; }
    // For such a filter: a number that changes when the cards it passes may change.
    virtual uint64_t matches_key() const { return 0; }
    virtual bool is_change() const { return false; }
    virtual bool allows(Question q, const AskRecord& ask) const { return true; }
    virtual Reply adjust(Question q, const AskRecord& ask, const Reply& reply) const { return reply; }
    virtual std::string tip() const;
    virtual bool is_unique() const;
    virtual std::string why_not_addable(const Ruleset& rules) const;
    virtual QuestionSet answers() const;
    // answers(), asked once: it follows from the kind alone.
    QuestionSet answered() const {
        if (!_answers_known) {
            _answers = answers();
            _answers_known = true;
        }
        return _answers;
    }
    virtual bool is_live(Question q) const;
    virtual Reply answer(Question q, const AskRecord& ask) const { return Reply::none(); }
    virtual std::string info_line() const { return ""; }
    virtual std::vector<std::string> problems(const Ruleset& rules) const { return {}; }

    // ---- Engine-facing operations of particular kinds (the engine calls them
    // on the block that replied; other kinds keep the defaults).
    virtual int choose_seat(TrickGame& game) const { return -1; }            // AloneBlock
    virtual bool is_fixed() const { return false; }                          // AloneBlock
    virtual int bonus_for(TrickGame& game, int seat) const { return 0; }     // BonusBlock
    virtual int points_for(TrickGame& game, int seat) const { return 0; }    // Makers, Target, ZoneScoring
    // points_for(game, s) added to sums[s] for every seat s < n, read where
    // nothing counts and each seat's team is teams[s] for the whole hand.
    virtual void add_points_for_seats(TrickGame& game, int n, const int* teams, int* sums) const {
        (void)teams;
        for (int s = 0; s < n; ++s) sums[s] += points_for(game, s);
    }
    virtual int sweeper(TrickGame& game) const { return -1; }                // SweepBlock

    // ---- Fixed operations.
    static BlockPtr fresh(const KindInfo& kind);
    std::vector<BlankSpec> pending_blanks() const;
    bool is_finished() const { return unfilled.empty() || _finished_with_unfilled(); }
    // Stores the value in the setting of that name, then marks the blank filled.
    // False (and nothing changes) when the name is no setting or the value has the wrong type.
    bool fill(const std::string& name, const SettingValue& value);
    std::string sentence() const;
    std::string sentence_with(const NoteFn* note, const std::string& inherited = "") const;
    Reply decide(Question q, const AskRecord& ask) const;
    bool conditions_allow(Question q, const AskRecord& ask) const;
    // The can-play question for every open card of a turn at once, for a
    // block that decides_can_play_at_once: says what decide would say of each
    // and counts what it would count. False when a modifier made since needs
    // the block asked card by card (what was asked so far counts as asked).
    bool decide_can_play(PlayableCards& cards) const;
    // Whether decide_can_play can be used: the kind answers a turn at once,
    // and its modifiers are filters and conditions the same for every card.
    bool decides_can_play_at_once() const;
    // decide_can_play once its conditions have let the block answer: the
    // kind's answer, counted as decide_can_play counts it.
    void decide_can_play_answer(PlayableCards& cards) const;
    // When an at-once answer can say something, so that the engine's chain
    // goes past the block without asking it where it can't.
    enum class PlayStep : uint8_t {
        ASKED,       // asked whenever the chain reaches it
        FOLLOW,      // nothing before a lead; on the cards' own suits, the cards
                     // off the led suit are refused while the hand holds that suit
        LEADING,     // nothing once a card is in the trick
        FIRST_LEAD,  // nothing but on the hand's first lead
    };
    virtual PlayStep play_step() const { return PlayStep::ASKED; }
    // How the kind answers whether a challenger beats a card, where the
    // engine can work it out through the same suit and strength reads.
    enum class BeatsStep : uint8_t {
        ASKED,      // asked as any block is
        TRUMP,      // with a trump suit, a trump beats any card of another suit
        SAME_SUIT,  // within one suit, the greater strength beats
    };
    virtual BeatsStep beats_step() const { return BeatsStep::ASKED; }
    // For a FOLLOW block: whether the seat can follow `led`, kept for the
    // turn and counted `times` over, as that many cards asking it would.
    virtual bool follows_led(TrickGame&, int /*seat*/, int /*led*/, int /*times*/) const { return false; }
    // For a LEADING block whose filters pick the cards of one suit: that suit
    // (-1..7), or NO_SUIT - 2 where there is no filter (every card), or
    // another value where no card passes; false where they can't be said so.
    virtual bool lead_suit(TrickGame&, int& /*suit*/) const { return false; }
    // Such a block's answer on a lead, where the engine has found whether the
    // seat holds a card the filters don't pass that the rest of the chain
    // allows: whether the open cards they pass are refused (the finding is
    // kept as the block keeps its own).
    virtual bool refuses_lead(TrickGame&, int /*seat*/, bool /*holds_other*/) const { return false; }
    // For a FIRST_LEAD block: the seat whose first lead may be only of the
    // cards its filters pass (-1 for none), found and kept as the block keeps
    // it; false where its answer can't be said so.
    virtual bool first_lead_seat(TrickGame&, int& /*seat*/) const { return false; }
    // Counts `times` decisions of this block as deciding them would, where it
    // counts them itself or not (`own`: as the block that replied).
    void count_as_decided(int times, bool own) const {
        if (times > 0 && counting() && !(own && counts_itself())) DecisionRecording::counted(this, times);
    }
    // As count_as_decided, once for each bit set in `places` (counted only where anything counts).
    void count_places_as_decided(uint64_t places, bool own) const;
    bool is_live_for(Question q) const;
    std::vector<Modifier*> all_modifiers() const;
    BlockPtr copy_block() const;
    bool takes_card_filters() const;
    bool says_a_card_below() const;
    bool has_filters() const;
    std::string card_phrase() const;
    bool card_matches(const Card& card, TrickGame* game) const;
    bool passes_filters(const Card& card, TrickGame* game) const;
    // Every filter's answer follows from the card alone (see matches_by_card_alone).
    bool filters_by_card_alone() const;
    // The filters' matches_key taken together (with which filters there are).
    uint64_t filters_key() const;
    const RuleBlock* filter_source(const Ruleset* rules) const;
    std::vector<const RuleBlock*> path_to(const RuleBlock* target) const;
    std::string fingerprint() const;
    static void used(const RuleBlock* block);
    bool is_unfilled(std::string_view blank) const;

    // ---- Stored settings by name (the kind's own, then the inherited
    // `attached_section` and `unfilled`; never `modifiers`).
    const std::vector<SettingDecl>& stored_settings() const { return kind_info().settings; }
    const SettingDecl* setting_decl(std::string_view name) const { return kind_info().setting(name); }
    std::optional<SettingValue> get(std::string_view name) const;
    // False when no such setting or the value has the wrong type; the hint is
    // not checked here (the game file checks it with SettingDecl::accepts).
    bool set(std::string_view name, const SettingValue& value);
    int get_int(std::string_view name, int fallback = 0) const;

    // Loading a stored object: a declared name sets the setting; the base's own
    // names are left to the base; anything else goes to old_settings.
    enum class Loaded { SETTING, BASE, OLD };
    Loaded load_stored(const std::string& name, const SettingValue& value);
    static bool is_base_property(std::string_view name);
    static const std::vector<std::string>& _brask_properties();

private:
    static uint64_t _next_identity();
    bool _finished_with_unfilled() const;
    mutable QuestionSet _answers;
    mutable bool _answers_known = false;

protected:
    // Called after any stored setting changed through set/fill/copy.
    virtual void settings_changed() {}
    // Counts one decision for `b` when its tally is set (and in the open recordings).
    static void count_decision(const RuleBlock* b) { DecisionRecording::counted(b, 1); }
    // As `times` single decisions.
    static void count_decisions(const RuleBlock* b, int times) {
        if (times > 0) DecisionRecording::counted(b, times);
    }
    // The kind's can-play answer for the open cards of a turn (see decide_can_play):
    // PlayableCards::say for each card it answers, asking the game what it would
    // ask once per card; modifiers are the caller's.
    virtual bool answers_can_play_at_once() const { return false; }
    virtual void answer_can_play(PlayableCards& cards) const {}
    // Whether a decision of this block must be counted anywhere.
    bool counting() const { return (decision_counts && !TallyRef::paused()) || DecisionRecording::active(); }
};

// A setting copied between two blocks of its kind, and whether a block holds
// a value, as the setting's copy and same say, through its member where known.
inline void copy_setting(const SettingDecl& d, RuleBlock& to, const RuleBlock& from) {
    if (d.int_member) to.*d.int_member = from.*d.int_member;
    else if (d.bool_member) to.*d.bool_member = from.*d.bool_member;
    else if (d.text_member) to.*d.text_member = from.*d.text_member;
    else if (d.list_member) to.*d.list_member = from.*d.list_member;
    else d.copy(to, from);
}
inline bool same_setting(const SettingDecl& d, const RuleBlock& b, const SettingValue& v) {
    if (d.int_member) {
        const int* held = std::get_if<int>(&v);
        return held && *held == b.*d.int_member;
    }
    if (d.bool_member) {
        const bool* held = std::get_if<bool>(&v);
        return held && *held == b.*d.bool_member;
    }
    if (d.text_member) {
        const std::string* held = std::get_if<std::string>(&v);
        return held && *held == b.*d.text_member;
    }
    if (d.list_member) {
        const auto* held = std::get_if<std::vector<std::string>>(&v);
        return held && *held == b.*d.list_member;
    }
    return d.same(b, v);
}

inline void DecisionRecording::counted(const RuleBlock* block, int times) {
    DecisionRecording* top = _top;
    add_down(top, block, times);
    DecisionTally* tally = block->decision_counts;
    if (!tally || TallyRef::paused()) return;
    if (top && top->_last_block == block && top->_last_tally == tally) {
        *top->_last_count += times;
        return;
    }
    _count_found(top, block, tally, times);
}

// A rule block that hangs under another block.
class Modifier : public RuleBlock {
public:
    enum Kind : int { CONDITION = 0, CHANGE = 1, FILTER = 2 };

    int attached_section = WINNING;  // stored

    int section() const override { return attached_section; }
    bool is_modifier() const override { return true; }
    virtual Kind kind() const { return Kind(kind_info().modifier_kind); }
    // A condition whose `allows` is the same for every card of a turn, and
    // asking it again before the state changes counts nothing more.
    virtual bool same_for_every_card() const { return false; }
    // For a condition whose `allows` is whether a card passing the filters
    // that govern it was played in a closed trick of this hand: 1 when it
    // allows once such a card was, 0 when until then; -1 for any other.
    virtual int allows_once_played() const { return -1; }
    // The same, asked once (it follows from the class).
    bool is_same_for_every_card() const {
        if (_known_same < 0) _known_same = same_for_every_card() ? 1 : 0;
        return _known_same != 0;
    }
    // A modifier's kind follows from its class alone, so it is asked once.
    bool is_change() const final { return _kind() == CHANGE; }
    bool is_filter() const final { return _kind() == FILTER; }
    bool is_unique() const override { return false; }
    QuestionSet answers() const override { return {}; }
    std::string icon() const override;
    // Why it can't hang on `target`; "" when it can. Kinds put their own
    // tests first and end with Modifier::why_not_for(target).
    virtual std::string why_not_for(const RuleBlock& target) const;

private:
    Kind _kind() const {
        if (_known_kind < 0) _known_kind = int8_t(kind());
        return Kind(_known_kind);
    }
    mutable int8_t _known_kind = -1;
    mutable int8_t _known_same = -1;
};

// Bits over the places of a list of cards, one word per 64 places.
struct CardBits {
    // The bits set in `w`, in a few instructions (without a popcount
    // instruction the builtin is a library call).
    [[gnu::always_inline]] static int ones(uint64_t w) {
        w -= (w >> 1) & 0x5555555555555555ull;
        w = (w & 0x3333333333333333ull) + ((w >> 2) & 0x3333333333333333ull);
        w = (w + (w >> 4)) & 0x0f0f0f0f0f0f0f0full;
        return int((w * 0x0101010101010101ull) >> 56);
    }
    static size_t words_for(size_t places) { return (places + 63) / 64; }
    static bool test(const uint64_t* w, size_t i) { return (w[i >> 6] >> (i & 63)) & 1; }
    static void set(uint64_t* w, size_t i) { w[i >> 6] |= uint64_t(1) << (i & 63); }
    static void clear(uint64_t* w, size_t i) { w[i >> 6] &= ~(uint64_t(1) << (i & 63)); }
    static int count(const uint64_t* w, size_t words) {
        int n = 0;
        for (size_t k = 0; k < words; ++k) n += ones(w[k]);
        return n;
    }
    static bool any(const uint64_t* w, size_t words) {
        for (size_t k = 0; k < words; ++k)
            if (w[k]) return true;
        return false;
    }
};

inline void RuleBlock::count_places_as_decided(uint64_t places, bool own) const {
    if (places && counting() && !(own && counts_itself())) DecisionRecording::counted(this, CardBits::ones(places));
}

// The card forms of a turn as the can-play chain goes through them: each is
// open until a rule says it may or may not be played; open ones may. Kept
// as bit sets over the forms list: open, refused, and a block's marks.
class PlayableCards {
public:
    // Room for a turn's bit sets, used again from turn to turn.
    struct Room {
        std::vector<uint64_t> bits;
    };
    // `suits`: the forms' own suits as bit sets (suit -1..7 at 0..8, each
    // `words` long), or null; `plain`: each form's suit as the game asks it
    // is its own suit; `number_cards`: the hand holds suitless number cards;
    // `held`: the places of `forms` still in the hand (`words` long), or null for all.
    PlayableCards(TrickGame& game, int seat, const CardList& forms, Room& room, const uint64_t* suits = nullptr,
                  bool plain = false, bool number_cards = true, const uint64_t* held = nullptr)
        : game(game), seat(seat), _forms(forms), _suits(suits), _plain(plain), _number_cards(number_cards) {
        _words = CardBits::words_for(forms.size());
        if (room.bits.size() < _words * 3) room.bits.resize(_words * 3);
        _open_bits = room.bits.data();
        _no_bits = _open_bits + _words;
        _mark_bits = _no_bits + _words;
        _open = int(forms.size());
        if (_words == 1) {
            // The usual hand: one word each, set in place.
            size_t tail = forms.size() & 63;
            _open_bits[0] = tail ? (uint64_t(1) << tail) - 1 : ~uint64_t(0);
            _no_bits[0] = 0;
            _mark_bits[0] = 0;
            if (held) {
                _open_bits[0] &= held[0];
                _open = CardBits::ones(_open_bits[0]);
            }
            return;
        }
        for (size_t k = 0; k < _words; ++k) {
            _open_bits[k] = ~uint64_t(0);
            _no_bits[k] = 0;
            _mark_bits[k] = 0;
        }
        if (size_t tail = forms.size() & 63) _open_bits[_words - 1] = (uint64_t(1) << tail) - 1;
        if (held) {
            for (size_t k = 0; k < _words; ++k) _open_bits[k] &= held[k];
            _open = CardBits::count(_open_bits, _words);
        }
    }
    TrickGame& game;
    const int seat;

    size_t size() const { return _forms.size(); }
    const Card& card(size_t i) const { return *_forms[i]; }
    bool is_open(size_t i) const { return CardBits::test(_open_bits, i); }
    int open() const { return _open; }
    // The first open card, or null.
    const Card* first_open() const {
        for (size_t k = 0; k < _words; ++k)
            if (_open_bits[k]) return _forms[k * 64 + size_t(__builtin_ctzll(_open_bits[k]))].get();
        return nullptr;
    }
    void say(size_t i, bool may) {
        CardBits::clear(_open_bits, i);
        if (!may) CardBits::set(_no_bits, i);
        --_open;
    }
    bool may_play(size_t i) const { return !CardBits::test(_no_bits, i); }
    // A mark a block puts on open cards while it works (say() takes it off).
    void mark(size_t i) { CardBits::set(_mark_bits, i); }
    bool marked(size_t i) const { return CardBits::test(_mark_bits, i) && is_open(i); }
    void unmark(size_t i) { CardBits::clear(_mark_bits, i); }

    // ---- The same as sets.
    size_t words() const { return _words; }
    const uint64_t* open_bits() const { return _open_bits; }
    const uint64_t* refused_bits() const { return _no_bits; }
    // The forms whose own suit is `suit` (-1..7), or null when not known.
    const uint64_t* suit_bits(int suit) const {
        return _suits && suit >= -1 && suit <= 7 ? _suits + size_t(suit + 1) * _words : nullptr;
    }
    bool plain_suits() const { return _plain && _suits; }
    bool holds_number_cards() const { return _number_cards; }
    // Room for one set of `words()` words (a block's scratch; cleared).
    uint64_t* scratch() {
        if (_words == 1) _mark_bits[0] = 0;
        else
            for (size_t k = 0; k < _words; ++k) _mark_bits[k] = 0;
        return _mark_bits;
    }
    // Takes a turn's verdicts worked out elsewhere (one word: at most 64 forms).
    void take(uint64_t open, uint64_t refused) {
        _open_bits[0] = open;
        _no_bits[0] = refused;
        _open = CardBits::ones(open);
    }
    // Says "may not" of every open card in `bits`; how many it said.
    int refuse(const uint64_t* bits) {
        int n = 0;
        for (size_t k = 0; k < _words; ++k) {
            uint64_t w = bits[k] & _open_bits[k];
            _open_bits[k] &= ~w;
            _no_bits[k] |= w;
            n += CardBits::ones(w);
        }
        _open -= n;
        return n;
    }

private:
    const CardList& _forms;
    const uint64_t* _suits;
    bool _plain;
    bool _number_cards;
    size_t _words = 0;
    uint64_t* _open_bits = nullptr;
    uint64_t* _no_bits = nullptr;
    uint64_t* _mark_bits = nullptr;
    int _open = 0;
};

}  // namespace velloran
