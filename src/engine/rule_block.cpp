/*
 * Carries out what rule blocks share: answering questions, counting decisions, naming settings and
 * writing sentences. A question enters through decide, which lets the conditions stop the block,
 * takes the kind's answer and passes it through the changes; decide_can_play does this for a whole
 * turn of cards, but leaves blocks with changes to decide. Filters take no part in that path: they
 * are read through card_matches and put into words by card_phrase. Counted decisions go through
 * DecisionRecording::counted into the block's tally and the traces open on the thread. Modifiers
 * form a tree, so many methods here call themselves on each modifier and step over null entries.
 */
#include "engine/rule_block.h"

#include <algorithm>
#include <atomic>

#include "engine/rule_enums.h"
#include "engine/ruleset.h"
#include "engine/stamp.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

const char* RuleBlock::section_title(int section) {
    switch (section) {
        case SETUP: return "Setup";
        case PLAYING: return "Playing A Card";
        case WINNING: return "Winning A Trick";
        case SCORING: return "Scoring";
        case TABLE: return "The Table";
        default: return "";
    }
}

// ---- Defaults from the kind's tables.

int RuleBlock::section() const { return kind_info().section; }

std::string RuleBlock::sentence_template() const {
    const auto& t = kind_info().sentence_template;
    return t.empty() ? "A rule." : t;
}

const std::vector<BlankSpec>& RuleBlock::blanks() const { return kind_info().blanks; }
const std::vector<BlankSpec>& RuleBlock::icon_blanks() const { return kind_info().icon_blanks; }
const std::vector<std::string>& RuleBlock::blank_names() const { return kind_info().blank_names; }

std::string RuleBlock::title() const {
    const auto& t = kind_info().title;
    return t.empty() ? "Rule" : t;
}

std::string RuleBlock::icon() const {
    const auto& t = kind_info().icon;
    return t.empty() ? "•" : t;
}

std::string Modifier::icon() const {
    const auto& t = kind_info().icon;
    return t.empty() ? "◆" : t;
}

std::string RuleBlock::tip() const { return kind_info().tip; }
bool RuleBlock::is_unique() const { return kind_info().unique; }
bool RuleBlock::counts_itself() const { return kind_info().counts_itself; }
QuestionSet RuleBlock::answers() const { return kind_info().answers; }
// A kind live for every question (`live()`) is live for the empty id too.
bool RuleBlock::is_live(Question q) const { return kind_info().live.has(q); }
std::string RuleBlock::status(TrickGame&) const { return ""; }
std::string RuleBlock::pile_meaning(const Ruleset&, int, const std::string&) const { return ""; }
std::string RuleBlock::moment_for(TrickGame&, int) const { return ""; }

// The value comes from the setting that has the blank's name, and the blank's type picks how it is
// worded. A case that finds no wording breaks out of the switch, and the plain value is written
// instead.
std::string RuleBlock::blank_text(const std::string& name) const {
    const BlankSpec* b = kind_info().blank(name);
    auto v = get(name);
    if (!v) return "";
    if (b) {
        switch (b->type) {
            case BlankType::ZONE: return zone_display_name(std::holds_alternative<int>(*v) ? std::get<int>(*v) : -1);
            case BlankType::CHOICE:
                if (const ChoiceOption* o = b->option_for(*v)) return o->text;
                break;
            case BlankType::NUMBER:
                if (b->shown && std::holds_alternative<int>(*v)) return b->shown(std::get<int>(*v));
                break;
            case BlankType::RANK:
                if (b->shown && std::holds_alternative<int>(*v)) return b->shown(std::get<int>(*v));
                if (std::holds_alternative<int>(*v)) {
                    int r = std::get<int>(*v);
                    const char* f = Card::face_name(r);
                    return f ? f : std::to_string(r);
                }
                break;
            case BlankType::SUIT:
                if (std::holds_alternative<int>(*v)) {
                    int s = std::get<int>(*v);
                    // Suits outside 0 to 7 have no name here, so a suit of -1 ends up as the text
                    // "-1".
                    if (s >= 0 && s < 8) return Card::SUIT_NAMES[size_t(s)];
                }
                break;
            case BlankType::STAMP:
                if (std::holds_alternative<int>(*v)) return Stamp::picture_name(std::get<int>(*v));
                break;
            case BlankType::CARDS: {
                if (auto* l = std::get_if<std::vector<std::string>>(&*v)) return text::join(*l, " ");
                break;
            }
        }
    }
    if (auto* i = std::get_if<int>(&*v)) return std::to_string(*i);
    if (auto* f = std::get_if<bool>(&*v)) return *f ? "true" : "false";
    if (auto* s = std::get_if<std::string>(&*v)) return *s;
    return text::join(std::get<std::vector<std::string>>(*v), " ");
}

// Tries the choice's chip first, then the blank's own chip function for a whole number, and falls
// back to blank_text. A choice value that matches no option also goes on to the later steps.
std::string RuleBlock::chip_text(const std::string& name) const {
    const BlankSpec* b = kind_info().blank(name);
    if (b) {
        auto v = get(name);
        if (b->type == BlankType::CHOICE && v) {
            if (const ChoiceOption* o = b->option_for(*v)) return o->chip();
        }
        if (b->chip && v && std::holds_alternative<int>(*v)) return b->chip(std::get<int>(*v));
    }
    return blank_text(name);
}

std::string RuleBlock::why_not_addable(const Ruleset& rules) const {
    if (!is_unique()) return "";
    // Kinds are told apart by the address of their KindInfo, so kind_info() has to return the same
    // object for each block of a kind. Only the blocks directly in the lists are compared, not the
    // modifiers under them.
    const KindInfo* mine = &kind_info();
    for (const auto* list : rules.lists())
        for (const auto& b : *list)
            if (b && &b->kind_info() == mine) return "Already in this ruleset. One is all it needs.";
    return "";
}

// ---- Blanks and filling.

BlockPtr RuleBlock::fresh(const KindInfo& kind) {
    BlockPtr b = kind.make();
    // The settings already hold their defaults, but the block doesn't count as finished until its
    // blanks are filled. copy_block doesn't come through here, since a copy takes over the
    // unfilled list of its source.
    b->unfilled = b->blank_names();
    return b;
}

bool RuleBlock::is_unfilled(std::string_view name) const {
    for (const auto& u : unfilled)
        if (u == name) return true;
    return false;
}

std::vector<BlankSpec> RuleBlock::pending_blanks() const {
    std::vector<BlankSpec> out;
    if (unfilled.empty()) return out;
    for (const auto& b : blanks())
        if (is_unfilled(b.name)) out.push_back(b);
    return out;
}

// Names in `unfilled` that match no current blank don't hold the block back, so a stale name can't
// keep it unfinished.
bool RuleBlock::_finished_with_unfilled() const {
    for (const auto& b : blanks())
        if (is_unfilled(b.name)) return false;
    return true;
}

bool RuleBlock::fill(const std::string& name, const SettingValue& value) {
    // The value is stored first, so a refused one leaves the blank unfilled.
    if (!set(name, value)) return false;
    unfilled.erase(std::remove(unfilled.begin(), unfilled.end(), name), unfilled.end());
    return true;
}

// ---- Settings by name.

std::optional<SettingValue> RuleBlock::get(std::string_view name) const {
    const SettingDecl* d = setting_decl(name);
    if (!d) return std::nullopt;
    return d->get(*this);
}

bool RuleBlock::set(std::string_view name, const SettingValue& value) {
    const SettingDecl* d = setting_decl(name);
    if (!d || !value_fits(d->type, value)) return false;
    d->set(*this, value);
    // The hook runs after the write, even when the new value equals the old one, so that whatever
    // a kind derives from its settings can be renewed.
    settings_changed();
    return true;
}

int RuleBlock::get_int(std::string_view name, int fallback) const {
    const SettingDecl* d = setting_decl(name);
    // The type is checked before std::get<int>, which would throw on a setting of another type.
    if (!d || d->type != SettingType::INT) return fallback;
    return std::get<int>(d->get(*this));
}

const std::vector<std::string>& RuleBlock::_brask_properties() {
    // The stored-object base's own fields; never taken for old settings.
    static const std::vector<std::string> names{"resource_local_to_scene", "resource_name", "resource_path",
                                                "resource_scene_unique_id"};
    return names;
}

bool RuleBlock::is_base_property(std::string_view name) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (name == "script" || name.rfind("metadata/", 0) == 0) return true;
    for (const auto& n : _brask_properties())
        if (n == name) return true;
    return false;
}

// A declared setting wins over a base name, and what is neither is kept in old_settings. SETTING
// says only that the name is declared: set leaves the setting as it was when the value has the
// wrong type.
RuleBlock::Loaded RuleBlock::load_stored(const std::string& name, const SettingValue& value) {
    if (setting_decl(name)) {
        set(name, value);
        return Loaded::SETTING;
    }
    if (is_base_property(name)) return Loaded::BASE;
    // A name stored twice keeps one entry, with the later value in the earlier place.
    for (auto& [n, v] : old_settings) {
        if (n == name) {
            v = value;
            return Loaded::OLD;
        }
    }
    old_settings.emplace_back(name, value);
    return Loaded::OLD;
}

// ---- Counting decisions.

void DecisionRecording::_hand_down() const {
    // Adds to traces only, because the tallies were already raised when each decision was counted.
    // add_down stops at the first recording that gathers, which hands the counts on when it ends
    // itself.
    _trace->each([&](const RuleBlock* b, int n) { add_down(_below, b, n); });
}

void DecisionRecording::_count_found(DecisionRecording* top, const RuleBlock* block, DecisionTally* tally,
                                     int times) {
    // A first count starts from 0. The address can be kept in `top` because an unordered_map
    // doesn't move its elements when it grows; erasing the entry or clearing the tally would leave
    // _last_count dangling.
    int& count = (*tally)[block];
    count += times;
    if (top) {
        top->_last_block = block;
        top->_last_tally = tally;
        top->_last_count = &count;
    }
}

// Reached only when the places in `_first` are full and none holds this block. `_count` covers
// both parts, so it stays IN_PLACE plus the size of `_more`.
void DecisionTrace::_add_more(const RuleBlock* block, int times) {
    for (auto& [b, n] : _more)
        if (b == block) {
            n += times;
            return;
        }
    _more.emplace_back(block, times);
    ++_count;
}

void DecisionTrace::add(const DecisionTrace& other) {
    // `_count` can exceed the array: with 7 entries, 5 are read from `_first` and the other 2 from
    // `_more`.
    uint32_t inside = std::min(other._count, IN_PLACE);
    for (uint32_t i = 0; i < inside; ++i) add(other._first[i].first, other._first[i].second);
    for (const auto& [b, n] : other._more) add(b, n);
}

// An entry of 2 replayed 3 times counts 6 in one step. It goes through `counted`, so open
// recordings get it too, and the blocks must still be alive because the trace keeps bare pointers.
void DecisionTrace::replay(int times) const {
    if (times <= 0) return;
    uint32_t inside = std::min(_count, IN_PLACE);
    for (uint32_t i = 0; i < inside; ++i) DecisionRecording::counted(_first[i].first, _first[i].second * times);
    for (const auto& [b, n] : _more) DecisionRecording::counted(b, n * times);
}

// ---- Deciding.

bool RuleBlock::conditions_allow(Question q, const AskRecord& ask) const {
    for (const auto& m : modifiers) {
        if (!m || !m->is_finished() || m->is_change() || m->is_filter()) continue;
        // A condition can have conditions of its own. When one of those says no, this condition is
        // switched off and can't stop the block, rather than stopping it.
        if (!m->conditions_allow(q, ask)) continue;
        // Without a game, a condition that is live for the question is passed over as though it
        // allowed.
        if (!ask.game && m->is_live(q)) continue;
        if (!m->allows(q, ask)) {
            // The stopping decision belongs to the condition, not to the block. Later conditions
            // aren't asked, so one refusal counts one condition here.
            if (m->counting()) count_decision(m.get());
            return false;
        }
    }
    return true;
}

// The order matters: conditions come before the answer, so a stopped block neither answers nor
// counts, and changes come after it, so they never see a block that had nothing to say.
Reply RuleBlock::decide(Question q, const AskRecord& ask) const {
    if (!modifiers.empty() && !conditions_allow(q, ask)) return Reply::none();
    Reply r = answer(q, ask);
    if (r.is_none()) return r;
    // Kinds that count themselves are left out here, or their decisions would be counted twice.
    if (counting() && !counts_itself()) count_decision(this);
    for (const auto& m : modifiers) {
        if (!m || !m->is_finished() || !m->is_change()) continue;
        if (!m->conditions_allow(q, ask)) continue;
        Reply changed = m->adjust(q, ask, r);
        // A change counts only if it made a difference: turning a reply of 3 into 4 counts,
        // returning 3 again doesn't. The next change in the list gets the result of this one.
        if (m->counting() && !(changed == r)) count_decision(m.get());
        r = changed;
    }
    return r;
}

namespace {
// A condition on a block that may decide a turn at once: the same for every
// card, with nothing below it that could stop it.
bool condition_at_once(const Modifier& m) {
    if (!m.is_same_for_every_card()) return false;
    // A finished condition underneath could switch this one off, which decide_can_play doesn't
    // check. Changes and filters below don't matter, as conditions_allow passes them over too.
    for (const auto& below : m.modifiers)
        if (below && below->is_finished() && !below->is_change() && !below->is_filter()) return false;
    return true;
}
}  // namespace

bool RuleBlock::decides_can_play_at_once() const {
    if (!answers_can_play_at_once()) return false;
    for (const auto& m : modifiers) {
        // Unfinished modifiers and filters are skipped because neither can stop a block in
        // conditions_allow.
        if (!m || !m->is_finished() || m->is_filter()) continue;
        // A change would be asked after each answer.
        if (m->is_change() || !condition_at_once(*m)) return false;
    }
    return true;
}

bool RuleBlock::decide_can_play(PlayableCards& cards) const {
    // With nothing open there is nothing to decide or count, and first_open below would be null.
    if (cards.open() == 0) return true;
    // As decide does for each open card: the first condition that stops the
    // block counts once per card, and the block says nothing.
    if (!modifiers.empty()) {
        AskRecord a;
        a.game = &cards.game;
        a.seat = cards.seat;
        // One card can stand for the whole turn, since only conditions that are the same for every
        // card are asked with it.
        a.card = cards.first_open();
        a.plays = &cards.game.state.plays;
        for (const auto& m : modifiers) {
            if (!m || !m->is_finished() || m->is_filter()) continue;
            // Conditions that passed so far only read what they noted when asked again.
            if (m->is_change() || !m->is_same_for_every_card()) return false;
            // The condition's own conditions aren't asked here, so the caller relies on
            // decides_can_play_at_once having ruled them out.
            if (!m->allows(ASK_CAN_PLAY, a)) {
                // With 5 cards open this counts 5, as asking decide card by card would.
                if (m->counting()) count_decisions(m.get(), cards.open());
                return true;
            }
        }
    }
    decide_can_play_answer(cards);
    return true;
}

void RuleBlock::decide_can_play_answer(PlayableCards& cards) const {
    int before = cards.open();
    answer_can_play(cards);
    // Each card the kind speaks about leaves the open set, so the fall in open() is the number of
    // answers: 8 open before and 3 after make 5 decisions. A fall of 0 counts nothing.
    if (counting() && !counts_itself()) count_decisions(this, before - cards.open());
}

// Looks through the whole tree below the block, including modifiers that aren't finished yet.
bool RuleBlock::is_live_for(Question q) const {
    if (is_live(q)) return true;
    for (const auto& m : modifiers)
        if (m && m->is_live_for(q)) return true;
    return false;
}

// Counts a use that doesn't come from decide. Null is accepted, and counts_itself isn't consulted.
void RuleBlock::used(const RuleBlock* block) {
    if (block && block->counting()) count_decision(block);
}

// Lists each modifier before the ones below it. The pointers don't own anything and hold only
// while the tree keeps its modifiers.
std::vector<Modifier*> RuleBlock::all_modifiers() const {
    std::vector<Modifier*> out;
    for (const auto& m : modifiers) {
        if (!m) continue;
        out.push_back(m.get());
        auto below = m->all_modifiers();
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// ---- Card filters.

bool RuleBlock::takes_card_filters() const { return text::contains(sentence_template(), CARD); }

bool RuleBlock::says_a_card_below() const {
    if (takes_card_filters()) return true;
    for (const auto& m : modifiers)
        if (m && m->says_a_card_below()) return true;
    return false;
}

bool RuleBlock::has_filters() const {
    for (const auto& m : modifiers)
        if (m && m->is_filter() && m->is_finished()) return true;
    return false;
}

// Every finished filter has to match, so a block without filters passes any card.
bool RuleBlock::passes_filters(const Card& card, TrickGame* game) const {
    for (const auto& m : modifiers)
        if (m && m->is_filter() && m->is_finished() && !m->matches(card, game)) return false;
    return true;
}

bool RuleBlock::card_matches(const Card& card, TrickGame* game) const {
    // With a game the check is the game's to make; without one the filters are asked directly,
    // with a null game.
    if (game) return game->filters_pass(this, card);
    return passes_filters(card, game);
}

// Lets a kept result notice that the filters changed. Order counts in the mixing, so swapping two
// filters also changes the key, and a block without filters gets the starting value.
uint64_t RuleBlock::filters_key() const {
    uint64_t h = 0x84222325cbf29ce4ull;
    auto mix = [&](uint64_t x) { h = (h ^ x) * 0x100000001b3ull; };
    for (const auto& m : modifiers) {
        if (!m || !m->is_filter()) continue;
        mix(m->identity);
        // Unfinished filters are mixed in as well, so finishing one changes the key although the
        // set of filters is the same.
        mix(m->is_finished() ? 1 : 2);
        mix(m->matches_key());
    }
    return h;
}

bool RuleBlock::filters_by_card_alone() const {
    for (const auto& m : modifiers)
        if (m && m->is_filter() && m->is_finished() && !m->matches_by_card_alone()) return false;
    return true;
}

// The path runs from this block down to the target with both ends included, and is empty when the
// target isn't in this tree.
std::vector<const RuleBlock*> RuleBlock::path_to(const RuleBlock* target) const {
    if (target == this) return {this};
    for (const auto& m : modifiers) {
        if (!m) continue;
        auto below = m->path_to(target);
        if (!below.empty()) {
            below.insert(below.begin(), this);
            return below;
        }
    }
    return {};
}

// Finds whose filters govern this block: its own if it has finished ones, otherwise those of the
// nearest block above it that does. When there is none, or no ruleset to search, it is the block
// itself.
const RuleBlock* RuleBlock::filter_source(const Ruleset* rules) const {
    if (!rules || has_filters()) return this;
    for (const auto* list : rules->lists()) {
        for (const auto& top : *list) {
            if (!top) continue;
            auto path = top->path_to(this);
            // Size 0 means the block isn't under this top block, and size 1 that it is the top
            // block, with nothing above it.
            if (path.size() < 2) continue;
            // Starts at the parent and goes up: a path of 4 has this block at 3, so the loop looks
            // at 2, 1 and 0.
            for (size_t i = path.size() - 1; i-- > 0;)
                if (path[i]->has_filters()) return path[i];
            return this;
        }
    }
    return this;
}

// ---- Sentences.

std::string RuleBlock::card_phrase() const {
    std::vector<const Modifier*> filters;
    for (const auto& m : modifiers)
        if (m && m->is_filter() && m->is_finished()) filters.push_back(m.get());
    if (filters.empty()) return "a card";
    // A rank and a suit read better as one phrase: rank words "an ace" and suit noun "hearts" give
    // "an ace of hearts", whichever filter comes first. Other pairs are joined with "and" below.
    if (filters.size() == 2) {
        std::string r0 = filters[0]->rank_words(), s1 = filters[1]->suit_noun();
        if (!r0.empty() && !s1.empty()) return r0 + " of " + s1;
        std::string r1 = filters[1]->rank_words(), s0 = filters[0]->suit_noun();
        if (!r1.empty() && !s0.empty()) return r1 + " of " + s0;
    }
    std::vector<std::string> parts;
    for (const auto* f : filters) parts.push_back(f->own_sentence());
    return "a card " + text::join(parts, " and ");
}

std::string RuleBlock::own_sentence(const std::string& phrase) const {
    std::string t = sentence_template();
    // An empty phrase means the caller gave none, so the block describes its own filters.
    if (text::contains(t, CARD)) t = text::replace_all(t, CARD, phrase.empty() ? card_phrase() : phrase);
    for (const auto& b : blanks()) {
        std::string key = "{" + b.name + "}";
        if (!text::contains(t, key)) continue;
        // An unfilled blank shows as EMPTY even though its setting holds a value: "{number}
        // points" becomes "____ points".
        t = text::replace_all(t, key, is_unfilled(b.name) ? std::string(EMPTY) : blank_text(b.name));
    }
    return t;
}

std::string RuleBlock::sentence_with(const NoteFn* note, const std::string& inherited) const {
    bool filtered = has_filters();
    bool takes = takes_card_filters();
    // Own filters win over the phrase handed down from above, and "a card" is the last resort.
    std::string phrase = filtered ? card_phrase() : (!inherited.empty() ? inherited : "a card");
    std::string handed;
    // Works out what the clauses below call the card. Once this sentence has named a particular
    // card they say "one"; if the block has filters but no place for the card, they get the full
    // phrase; otherwise the inherited phrase goes on down.
    if (filtered) handed = takes ? "one" : card_phrase();
    else handed = (takes && !inherited.empty()) ? "one" : inherited;

    std::vector<std::string> clauses;
    for (const auto& m : modifiers)
        if (m && m->is_finished() && !m->is_filter()) clauses.push_back(m->sentence_with(note, handed));

    std::string t = own_sentence(phrase);
    // The full stop is taken off so that the note and the clauses come before it, and is put back
    // at the end.
    bool dot = !t.empty() && t.back() == '.';
    if (dot) t.pop_back();
    if (note && *note) {
        std::string words = (*note)(*this);
        if (!words.empty()) t += " " + words;
    }
    if (!clauses.empty()) {
        // A clause that brings its own "and " gets only a comma: "if a", "and b", "c" become "if
        // a, and b, and c".
        std::string joined = clauses[0];
        for (size_t i = 1; i < clauses.size(); ++i)
            joined += (clauses[i].rfind("and ", 0) == 0 ? ", " : ", and ") + clauses[i];
        // A modifier's text lands inside another sentence, so its own clauses go in brackets to
        // stay attached to it. For the same reason it isn't capitalized below.
        if (is_modifier()) t += " (" + joined + ")";
        else t += ", " + joined;
    }
    if (!is_modifier()) t = text::capitalize_first(t);
    if (dot) t += ".";
    return t;
}

std::string RuleBlock::sentence() const { return sentence_with(nullptr, ""); }

// ---- Copy and identity.

uint64_t RuleBlock::_next_identity() {
    static std::atomic<uint64_t> made{0};
    // Numbers start at 1, so 0 is never an identity. Relaxed order is enough, since the counter
    // only has to give distinct numbers and guards no other data.
    return made.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Copies the stored settings and the whole modifier tree. The twin gets its own identity and takes
// over neither old_settings nor the tally, so it counts nothing until it is given one.
BlockPtr RuleBlock::copy_block() const {
    BlockPtr twin = kind_info().make();
    for (const auto& d : stored_settings()) {
        // Most lists (the unfilled blanks above all) are empty in both.
        if (d.list_member && (this->*d.list_member).empty() && (twin.get()->*d.list_member).empty()) continue;
        copy_setting(d, *twin, *this);
    }
    // copy_setting writes to the members without calling the hook, so it is called once here, when
    // the settings are complete.
    twin->settings_changed();
    if (!modifiers.empty()) twin->modifiers.reserve(modifiers.size());
    // Null entries are dropped, so positions in the twin's list can differ from the source. The
    // cast holds because a copy is made by the modifier's own kind.
    for (const auto& m : modifiers)
        if (m) twin->modifiers.push_back(std::static_pointer_cast<Modifier>(m->copy_block()));
    return twin;
}

// Describes the content, not the object: the identity is left out, so a block and its fresh copy
// have the same text. It reads like "kind|name=value|[modifier]", with deeper modifiers in nested
// brackets, and the order of the modifiers counts.
std::string RuleBlock::fingerprint() const {
    std::string out = kind_info().kind_path;
    for (const auto& d : stored_settings()) {
        out += '|';
        out += d.name;
        out += '=';
        out += value_text(d.get(*this));
    }
    for (const auto& m : modifiers) {
        if (!m) continue;
        out += "|[";
        out += m->fingerprint();
        out += ']';
    }
    return out;
}

// ---- Modifiers.

std::string Modifier::why_not_for(const RuleBlock& target) const {
    if (target.is_filter()) return "A card filter can't carry modifiers of its own.";
    // Being live for ASK_EMPTY marks a condition as one that can switch during a hand. For a
    // target that is itself a modifier, section() is normally its attached_section, so the refusal
    // also reaches modifiers hung under a setup block.
    if (kind() == CONDITION && is_live(ASK_EMPTY) && target.section() == SETUP)
        return "Setup is settled before the first card is played, so it can't switch on and off during a hand.";
    return "";
}

}  // namespace velloran
