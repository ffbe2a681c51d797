#pragma once
#include <type_traits>

#include "engine/kept_room.h"
#include "engine/rule_block.h"

namespace velloran {

// Builds a kind's KindInfo: each table (words, settings, blanks, questions)
// is declared once. Defaults of settings are read from a newly made block,
// so a setting's default is its member's initialiser.
template <class D>
class KindBuilder {
public:
    KindBuilder(const char* class_name, bool is_modifier, int section_or_kind) {
        _k.class_name = class_name;
        _k.kind_path = kind_path_of(class_name);
        _k.is_modifier = is_modifier;
        if (is_modifier) _k.modifier_kind = section_or_kind;
        else _k.section = section_or_kind;
        _k.unique = !is_modifier;
        // Rules are copied for every game and dropped as it ends: their room is kept.
        _k.make = []() -> BlockPtr { return std::allocate_shared<D>(KeptRoom<D>{}); };
    }

    KindBuilder& title(const char* t) { return _k.title = t, *this; }
    KindBuilder& icon(const char* t) { return _k.icon = t, *this; }
    KindBuilder& tip(const char* t) { return _k.tip = t, *this; }
    KindBuilder& sentence(const char* t) { return _k.sentence_template = t, *this; }
    KindBuilder& unique(bool u = true) { return _k.unique = u, *this; }
    KindBuilder& many() { return _k.unique = false, *this; }
    KindBuilder& counts_itself() { return _k.counts_itself = true, *this; }
    KindBuilder& answers(QuestionSet qs) { return _k.answers = qs, *this; }
    // Live for the given questions; with no argument live for every question.
    KindBuilder& live(QuestionSet qs = QuestionSet::all()) { return _k.live = qs, *this; }

    // A stored setting on member `m` (int, bool, std::string or a list of texts).
    template <class T>
    KindBuilder& setting(const char* name, T D::*m, SettingHint hint = {}) {
        static_assert(std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                          std::is_same_v<T, std::vector<std::string>>,
                      "stored settings are whole numbers, flags, texts or lists of texts");
        SettingDecl d;
        d.name = name;
        if constexpr (std::is_same_v<T, int>) d.type = SettingType::INT;
        else if constexpr (std::is_same_v<T, bool>) d.type = SettingType::BOOL;
        else if constexpr (std::is_same_v<T, std::string>) d.type = SettingType::TEXT;
        else d.type = SettingType::TEXT_LIST;
        d.hint = std::move(hint);
        d.get = [m](const RuleBlock& b) -> SettingValue { return static_cast<const D&>(b).*m; };
        d.set = [m](RuleBlock& b, const SettingValue& v) { static_cast<D&>(b).*m = std::get<T>(v); };
        d.copy = [m](RuleBlock& to, const RuleBlock& from) { static_cast<D&>(to).*m = static_cast<const D&>(from).*m; };
        d.same = [m](const RuleBlock& b, const SettingValue& v) {
            const T* held = std::get_if<T>(&v);
            return held && *held == static_cast<const D&>(b).*m;
        };
        // The same member, as a member of RuleBlock: it is read only on blocks of this kind.
        if constexpr (std::is_same_v<T, int>) d.int_member = static_cast<int RuleBlock::*>(m);
        else if constexpr (std::is_same_v<T, bool>) d.bool_member = static_cast<bool RuleBlock::*>(m);
        else if constexpr (std::is_same_v<T, std::string>) d.text_member = static_cast<std::string RuleBlock::*>(m);
        else d.list_member = static_cast<std::vector<std::string> RuleBlock::*>(m);
        _k.settings.push_back(std::move(d));
        return *this;
    }
    // A list setting whose entries are names rather than texts.
    KindBuilder& names_setting(const char* name, std::vector<std::string> D::*m) {
        setting(name, m);
        _k.settings.back().type = SettingType::NAME_LIST;
        return *this;
    }

    // Blanks, in declared order. Number and rank ranges come from the
    // setting's range hint; choice values from the options given.
    KindBuilder& number_blank(const char* name, int step = 1) {
        return add_blank(name, BlankType::NUMBER, step);
    }
    KindBuilder& rank_blank(const char* name) { return add_blank(name, BlankType::RANK, 1); }
    KindBuilder& suit_blank(const char* name) { return add_blank(name, BlankType::SUIT, 1); }
    KindBuilder& zone_blank(const char* name) { return add_blank(name, BlankType::ZONE, 1); }
    KindBuilder& cards_blank(const char* name = "cards") { return add_blank(name, BlankType::CARDS, 1); }
    KindBuilder& choice_blank(const char* name, std::vector<ChoiceOption> options) {
        add_blank(name, BlankType::CHOICE, 1);
        _k.blanks.back().options = std::move(options);
        return *this;
    }
    // A blank reached through the block's icon (never listed in `unfilled`).
    KindBuilder& stamp_icon_blank(const char* name) {
        BlankSpec b;
        b.name = name;
        b.type = BlankType::STAMP;
        _k.icon_blanks.push_back(std::move(b));
        return *this;
    }
    // Words of the last blank's value in the sentence, and on its chip.
    KindBuilder& shown(IntWords f) { return _k.blanks.back().shown = f, *this; }
    KindBuilder& chip(IntWords f) { return _k.blanks.back().chip = f, *this; }

    KindInfo build() {
        if (_k.is_modifier) {
            SettingDecl d;
            d.name = "attached_section";
            d.type = SettingType::INT;
            d.hint = enumeration({{"SETUP", 0}, {"PLAYING", 1}, {"WINNING", 2}, {"SCORING", 3}, {"TABLE", 4}});
            d.inherited = true;
            d.get = [](const RuleBlock& b) -> SettingValue { return static_cast<const Modifier&>(b).attached_section; };
            d.set = [](RuleBlock& b, const SettingValue& v) { static_cast<Modifier&>(b).attached_section = std::get<int>(v); };
            d.copy = [](RuleBlock& to, const RuleBlock& from) {
                static_cast<Modifier&>(to).attached_section = static_cast<const Modifier&>(from).attached_section;
            };
            d.same = [](const RuleBlock& b, const SettingValue& v) {
                const int* held = std::get_if<int>(&v);
                return held && *held == static_cast<const Modifier&>(b).attached_section;
            };
            d.int_member = static_cast<int RuleBlock::*>(&Modifier::attached_section);
            _k.settings.push_back(std::move(d));
        }
        {
            SettingDecl d;
            d.name = "unfilled";
            d.type = SettingType::NAME_LIST;
            d.inherited = true;
            d.get = [](const RuleBlock& b) -> SettingValue { return b.unfilled; };
            d.set = [](RuleBlock& b, const SettingValue& v) { b.unfilled = std::get<std::vector<std::string>>(v); };
            d.copy = [](RuleBlock& to, const RuleBlock& from) { to.unfilled = from.unfilled; };
            d.same = [](const RuleBlock& b, const SettingValue& v) {
                const auto* held = std::get_if<std::vector<std::string>>(&v);
                return held && *held == b.unfilled;
            };
            d.list_member = &RuleBlock::unfilled;
            _k.settings.push_back(std::move(d));
        }
        D sample;
        for (auto& s : _k.settings) s.default_value = s.get(sample);
        for (const auto& b : _k.blanks) _k.blank_names.push_back(b.name);
        size_t n = _k.blanks.size();
        if (n <= 8) {
            _k.blank_sets.resize(size_t(1) << n);
            for (unsigned mask = 0; mask < _k.blank_sets.size(); ++mask)
                for (size_t i = 0; i < n; ++i)
                    if (mask & (1u << i)) _k.blank_sets[mask].push_back(_k.blanks[i]);
        }
        return std::move(_k);
    }

private:
    KindBuilder& add_blank(const char* name, BlankType type, int step) {
        BlankSpec b;
        b.name = name;
        b.type = type;
        b.step = step;
        for (const auto& s : _k.settings) {
            if (s.name == name && s.hint.kind == SettingHint::RANGE) {
                b.min = s.hint.lowest;
                b.max = s.hint.highest;
            }
        }
        _k.blanks.push_back(std::move(b));
        return *this;
    }
    KindInfo _k;
};

// The base of a concrete kind: `class DealBlock : public RuleKind<DealBlock>`
// (or RuleKind<MyFilter, Modifier> for a modifier).
template <class D, class Base = RuleBlock>
class RuleKind : public Base {
public:
    const KindInfo& kind_info() const override { return D::info(); }

protected:
    using Builder = KindBuilder<D>;
    static Builder declare(const char* class_name, int section) { return Builder(class_name, false, section); }
    static Builder declare_modifier(const char* class_name, Modifier::Kind kind) {
        return Builder(class_name, true, int(kind));
    }
};

}  // namespace velloran
