// What the ledger reads of rulesets and games: rules keys, template checks,
// the building mark, and a hand's moments and given-away cards.
#include <openssl/evp.h>

#include <algorithm>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/ruleset.h"
#include "records/collection.h"
#include "records/game_file.h"
#include "records/game_library.h"

namespace velloran {

namespace {

// Rulesets paid for building. The mark belongs to the live object and never
// reaches a file or a copy. An address alone could be taken by a later
// ruleset, so each entry also watches the object's own blocks: once none of
// them lives on in it, the entry no longer names that ruleset.
std::map<const Ruleset*, std::vector<std::weak_ptr<RuleBlock>>>& marked() {
    static std::map<const Ruleset*, std::vector<std::weak_ptr<RuleBlock>>> rulesets;
    return rulesets;
}

bool is_marked(const Ruleset& rules) {
    auto it = marked().find(&rules);
    if (it == marked().end()) return false;
    auto blocks = rules.all_blocks();
    for (const auto& watched : it->second)
        if (auto block = watched.lock())
            for (const auto& b : blocks)
                if (b == block) return true;
    return false;
}

void mark(const Ruleset& rules) {
    for (auto it = marked().begin(); it != marked().end();) {
        bool alive = false;
        for (const auto& w : it->second) alive = alive || !w.expired();
        it = alive ? std::next(it) : marked().erase(it);
    }
    auto& watched = marked()[&rules];
    watched.clear();
    for (const auto& b : rules.all_blocks()) watched.push_back(b);
}

}  // namespace

std::string Collection::sha256_hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    static const char* HEX = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += HEX[digest[i] >> 4];
        out += HEX[digest[i] & 15];
    }
    return out;
}

std::string Collection::_rules_key(const Ruleset& rules) {
    GameFile::Data data = GameFile::to_data(rules);
    for (const char* key : {"format", "version", "made_with", "name", "description", "listed_as_template"})
        data.erase(key);
    // A plain json object keeps its keys sorted, at every level; dump is compact.
    nlohmann::json sorted = nlohmann::json::parse(data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return sha256_hex(sorted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string Collection::_old_rules_key(const Ruleset& rules) {
    auto nameless = rules.copy();
    nameless->game_name.clear();
    nameless->description.clear();
    return sha256_hex(nameless->fingerprint());
}

namespace {

bool is_a_template(const std::string& key) {
    std::vector<std::string> keys;
    if (Collection::template_keys) {
        keys = Collection::template_keys();
    } else {
        // Nothing is cached: the packaged templates are hashed on every check.
        for (const auto& t : GameLibrary::templates())
            if (t) keys.push_back(Collection::_rules_key(*t));
    }
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

RulesFacts Collection::facts_of(const Ruleset& rules) {
    RulesFacts facts;
    facts.key = _rules_key(rules);
    facts.old_key = _old_rules_key(rules);
    facts.is_template = is_a_template(facts.key);
    facts.playable = rules.problems().empty();
    return facts;
}

std::vector<PaidRow> Collection::earn_link_win(const Ruleset* rules, int tricks) {
    if (!rules) return {};
    RulesFacts facts = facts_of(*rules);
    return earn_link_win(&facts, tricks);
}

std::vector<PaidRow> Collection::earn_built(Ruleset* rules, const std::string& game_path, int tricks) {
    if (!rules || is_marked(*rules)) return {};
    RulesFacts facts = facts_of(*rules);
    bool paid = false;
    auto rows = earn_built(&facts, false, game_path, tricks, &paid);
    if (paid) mark(*rules);
    return rows;
}

void Collection::remember_saved(const Ruleset* rules, const std::string& game_path) {
    remember_saved(rules && is_marked(*rules), game_path);
}

std::vector<PaidRow> Collection::earn_saved(const Ruleset& rules) { return earn_saved(facts_of(rules)); }

std::vector<PaidRow> Collection::earn_shared(const Ruleset& rules) { return earn_shared(facts_of(rules)); }

std::vector<PaidRow> Collection::earn_imported(const Ruleset& rules) { return earn_imported(facts_of(rules)); }

}  // namespace velloran
