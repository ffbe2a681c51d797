#pragma once
// The rulebook: a ruleset written out as prose, one heading and paragraph per
// section, with the glossary's words linked and, on request, one word's
// explanation below its paragraph. At the table it also tells what is
// happening right now and what each rule is doing. Class-level operations
// only: hosts render from their own ruleset every time.
//
// The text is square-bracket markup (see platform/rich_text.h), which the
// glossary scans by its brackets. Every text that came from a game file is
// escaped on its way in, so no game can add tags of its own.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/rule_block.h"

namespace velloran {

class RichText;
class Ruleset;
class TableSkin;
class TrickGame;

class Rulebook {
public:
    Rulebook() = delete;

    static constexpr std::array<int, 5> SECTIONS{RuleBlock::SETUP, RuleBlock::TABLE, RuleBlock::PLAYING,
                                                 RuleBlock::WINNING, RuleBlock::SCORING};
    static constexpr const char* RIGHT_NOW = "Right Now";
    static constexpr const char* NO_RULES = "No rules yet";
    static constexpr const char* CLOSE = "Close";
    // The section's title: "Setup", "The Table", "Playing A Card", "Winning A Trick", "Scoring".
    static std::string title(int section);

    // The options of one render; a fresh one is the editor's plain view.
    struct Showing {
        TrickGame* game = nullptr;
        bool trump_hidden = false;
        std::vector<const RuleBlock*> glowing;
        double glow = 0.0;
        std::string open_word;

        Showing& at(TrickGame* running, bool hidden = false) {
            game = running;
            trump_hidden = hidden;
            return *this;
        }
        Showing& lit(std::vector<const RuleBlock*> blocks, double brightness) {
            glowing = std::move(blocks);
            glow = brightness;
            return *this;
        }
        Showing& opened(std::string key) {
            open_word = std::move(key);
            return *this;
        }
    };

    // Each top-level rule with its status text (its own status, then each
    // modifier's, joined by "|"), in all_blocks order.
    using Statuses = std::vector<std::pair<const RuleBlock*, std::string>>;

    static std::string bbcode(const Ruleset& rules, const TableSkin& look, const Showing* showing = nullptr);
    static std::string explanation(const std::string& key, const Ruleset& rules, const TableSkin& look);
    static std::string right_now(TrickGame& game, bool trump_hidden = false);
    static Statuses statuses(const Ruleset& rules, TrickGame& game);
    static std::vector<const RuleBlock*> changed(const Statuses& before, const Statuses& after);

    // Puts the text in the label, keeping the reader's scroll position.
    static void show_in(RichText* label, const std::string& text);
    // Scrolls so that the open explanation of key is wholly visible.
    static void bring_into_view(RichText* label, const std::string& key);
    // Scrolls so that the line before the one holding a position (in
    // characters of the shown text) is the top line.
    static void scroll_to_line_before(RichText* label, int position);
    // A link tap: the key to open, "" to close, none when no glossary link.
    static std::optional<std::string> tapped(const std::string& meta, const std::string& open_word);
    // The shown text without the glossary's marks.
    static std::string plain(const std::string& shown);
    // A position (in characters) of plain(shown) as a position of shown; -1
    // for a negative one, the shown text's length past its end.
    static int parsed_index(const std::string& shown, int position);

    // Text made safe to put in the markup (its brackets escaped).
    static std::string escaped(const std::string& text);
    // The character (code point) count of the first `bytes` bytes of a text.
    static int char_count(const std::string& text, size_t bytes);
    // A label's shown text, and a position in characters as the label's own.
    static std::string shown_text(const RichText* label);
    static int label_position(const RichText* label, int characters);
};

}  // namespace velloran
