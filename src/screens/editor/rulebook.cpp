/*
 * Writes a ruleset as square-bracket markup and maps places in the shown text to places in the
 * label. bbcode gathers the finished rules' sentences into one paragraph per section, gives all
 * paragraphs together to the glossary for linking, then adds headings and the open word's
 * explanation. statuses and changed compare two snapshots of a running game to find the rules
 * whose status text differs. The scrolling methods need a label that is already filled: they go
 * from bytes to characters, to the label's UTF-16 positions, to a line's top and bottom. No state
 * is kept between calls.
 */
#include "screens/editor/rulebook.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <map>

#include "engine/blocks/modifiers.h"
#include "engine/blocks/pass_blocks.h"
#include "engine/blocks/teams_trump_blocks.h"
#include "engine/glossary.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"
#include "kit/look/colour.h"
#include "kit/look/table_skin.h"
#include "platform/rich_text.h"

namespace velloran {

namespace {

// "#rrggbb", or "#rrggbbaa" when the colour isn't opaque.
std::string hex(const QColor& c) {
    if (c.alpha() == 255) return text::format("#%02x%02x%02x", c.red(), c.green(), c.blue());
    return text::format("#%02x%02x%02x%02x", c.red(), c.green(), c.blue(), c.alpha());
}

// Packs the colour as 0xRRGGBB and drops its alpha.
uint32_t rgb(const QColor& c) { return (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | uint32_t(c.blue()); }

// The text goes in as markup, so text that could hold brackets must be escaped before it comes
// here.
std::string colored(const std::string& text, const QColor& c) { return "[color=" + hex(c) + "]" + text + "[/color]"; }

std::string heading(const std::string& text, const QColor& c) { return "[b]" + colored(text, c) + "[/b]"; }

// Statuses go in as numbered stand-ins, so the sentence around them can be
// escaped whole and the statuses' own markup stays ours.
constexpr char OPEN_SLOT = '\x01';
constexpr char CLOSE_SLOT = '\x02';

// Without a game this is the bare sentence. With one, the note callback stores each status and
// leaves its number between the two control characters, so the second status stands as \x01, "1",
// \x02 until the loop below swaps it in.
std::string sentence_of(const RuleBlock& block, const Rulebook::Showing& showing, const TableSkin& look) {
    if (!showing.game) return Rulebook::escaped(block.sentence());
    std::vector<std::string> notes;
    TrickGame& game = *showing.game;
    bool hidden = showing.trump_hidden;
    NoteFn note = [&](const RuleBlock& part) -> std::string {
        // While trump is hidden its block gives no status, or the sentence would tell it.
        if (hidden && dynamic_cast<const TrumpBlock*>(&part)) return "";
        std::string status = part.status(game);
        if (status.empty()) return "";
        notes.push_back(status);
        return std::string(1, OPEN_SLOT) + std::to_string(notes.size() - 1) + CLOSE_SLOT;
    };
    std::string text = Rulebook::escaped(block.sentence_with(&note));
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != OPEN_SLOT) {
            out += text[i];
            continue;
        }
        size_t end = text.find(CLOSE_SLOT, i);
        size_t n = std::stoul(text.substr(i + 1, end - i - 1));
        // Each status is escaped by itself here, because the colour tags around it must stay live
        // markup.
        out += colored(Rulebook::escaped(notes[n]), look.table_color);
        i = end;
    }
    return out;
}

bool contains(const std::vector<const RuleBlock*>& list, const RuleBlock* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

// Reads a character's byte count from its first byte. A stray or invalid byte counts as one, so
// loops that step by this always move on.
size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\n\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\n\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

std::string Rulebook::title(int section) { return RuleBlock::section_title(section); }

std::string Rulebook::escaped(const std::string& text) { return escape_bbcode(text); }

// Counts the characters that begin before the byte limit: in "aéb", where é takes two bytes, 3
// bytes give 2.
int Rulebook::char_count(const std::string& text, size_t bytes) {
    int n = 0;
    for (size_t i = 0; i < text.size() && i < bytes; i += utf8_length(static_cast<unsigned char>(text[i]))) ++n;
    return n;
}

std::string Rulebook::bbcode(const Ruleset& rules, const TableSkin& look, const Showing* showing) {
    Showing fresh;
    const Showing& show = showing ? *showing : fresh;
    std::string out;
    if (show.game) {
        std::string line = right_now(*show.game, show.trump_hidden);
        if (!line.empty()) out += heading(RIGHT_NOW, look.table_color) + "\n" + escaped(line) + "\n\n";
    }

    bool lighting = show.glow > 0;
    double g = std::clamp(show.glow, 0.0, 1.0);
    Glossary::Paragraphs paragraphs;
    for (int section : SECTIONS) {
        // The tint behind a glowing rule fades with the glow: at 0.5 its alpha is 0.45 * 0.5 =
        // 0.225. Glow is clamped first, so a value above 1 looks the same as 1.
        QColor back = at_alpha(mixed(look.phase_color(section), QColor(255, 255, 255), 0.5), 0.45 * g);
        QColor ink = mixed(QColor(255, 255, 255), look.panel_text_color, 1.0 - g);
        std::string text;
        bool last_lit = false;
        bool any = false;
        for (const BlockPtr& b : rules.blocks_in(section)) {
            // Unfinished rules are left out, and a section with nothing else gets no heading at
            // all.
            if (!b || !b->is_finished()) continue;
            std::string s = sentence_of(*b, show, look);
            bool lit = lighting && contains(show.glowing, b.get());
            if (lit) s = "[bgcolor=" + hex(back) + "]" + colored(s, ink) + "[/bgcolor]";
            // The space between two neighbouring lit rules carries the tint too, so they read as
            // one unbroken band.
            if (any) text += (lit && last_lit) ? "[bgcolor=" + hex(back) + "] [/bgcolor]" : " ";
            text += s;
            any = true;
            last_lit = lit;
        }
        if (!any) continue;
        // Reached only when the section has at least one finished rule, so an empty winning
        // section doesn't get this sentence.
        if (section == RuleBlock::WINNING && !rules.settles_every_trick())
            text += std::string(" ") + TrickGame::NOBODY_TAKES_A_TRICK;
        paragraphs.emplace_back(section, std::move(text));
    }
    // Needs every paragraph complete, since it works on all of them at once. The result tells
    // which section each linked word belongs to, which decides where its explanation goes.
    std::map<std::string, int> linked = Glossary::mark(paragraphs, rules, rgb(look.table_color));

    for (const auto& [section, text] : paragraphs) {
        out += heading(title(section), look.phase_color(section)) + "\n" + text + "\n\n";
        if (!show.open_word.empty()) {
            auto it = linked.find(show.open_word);
            // An open word that is no longer linked anywhere is passed over, and the book shows
            // without an explanation.
            if (it != linked.end() && it->second == section)
                out += explanation(show.open_word, rules, look) + "\n\n";
        }
    }
    if (out.empty()) return colored(NO_RULES, at_alpha(look.panel_text_color, 0.6));
    return trimmed(out);
}

// bring_into_view finds this block by searching the shown text for the mark, a space and the name,
// then for the closing word. Keep the two in step when changing this wording.
std::string Rulebook::explanation(const std::string& key, const Ruleset& rules, const TableSkin& look) {
    std::string name = Glossary::name_of(key);
    return "[indent]" + heading(std::string(Glossary::MARK) + " " + escaped(name), look.table_color) + "  " +
           escaped(Glossary::explain(key, rules)) + "  [url=" + Glossary::LINK + "]" + colored(CLOSE, look.table_color) +
           "[/url][/indent]";
}

// Gives an empty string for a phase it doesn't know, and bbcode then leaves out the whole heading.
std::string Rulebook::right_now(TrickGame& game, bool trump_hidden) {
    const std::string& phase = game.state.phase;
    const Ruleset& rules = *game.rules;
    if (phase == "pass") {
        PassPlan plan = game.passing();
        return text::format("Passing: everyone picks %d card%s to pass %s.", plan.count, plan.count == 1 ? "" : "s",
                            PassBlock::direction_words(plan.to).c_str());
    }
    if (phase == "set_aside") {
        int n = rules.set_aside();
        return text::format("Setting aside: everyone picks %d card%s to set aside face down.", n, n == 1 ? "" : "s");
    }
    if (phase == "place") return "Placing: everyone puts cards in their zones before play.";
    if (phase == "predict") return "Predicting: everyone says how many tricks they'll take.";
    if (phase != "tricks" && phase != "score") return "";
    std::vector<std::string> parts;
    if (phase == "score")
        parts.push_back("The hand is over.");
    else
        parts.push_back(text::format("Trick %d of %d.", TrickNumberCondition::current_trick(game) + 1,
                                     rules.tricks_per_hand()));
    // With trump hidden the sentence is dropped entirely; saying "No trump." would be a claim
    // about it.
    if (!trump_hidden) {
        int suit = game.state.trump_suit;
        // A suit outside the symbol table, such as -1, means there is no trump.
        if (suit < 0 || suit >= int(Card::SUIT_SYMBOLS.size()))
            parts.push_back("No trump.");
        else
            parts.push_back(text::format("Trump is %s.", Card::SUIT_SYMBOLS[size_t(suit)]));
    }
    if (!game.state.plays.empty() && game.state.plays.front().card)
        parts.push_back(text::format("%s was led.", game.state.plays.front().card->text().c_str()));
    std::string line = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) line += " " + parts[i];
    return line;
}

Rulebook::Statuses Rulebook::statuses(const Ruleset& rules, TrickGame& game) {
    Statuses out;
    for (const BlockPtr& b : rules.all_blocks()) {
        std::string text = b->status(game);
        // The separator goes in even for an empty status, so a text moving from one modifier to
        // the next still counts as a change.
        for (const Modifier* m : b->all_modifiers()) text += "|" + m->status(game);
        out.emplace_back(b.get(), std::move(text));
    }
    return out;
}

// Rules are matched by address. One missing from the earlier snapshot counts as having had an
// empty text, so it is reported only if its text is not empty now; one missing from the later
// snapshot is not reported.
std::vector<const RuleBlock*> Rulebook::changed(const Statuses& before, const Statuses& after) {
    std::vector<const RuleBlock*> out;
    for (const auto& [block, text] : after) {
        auto it = std::find_if(before.begin(), before.end(), [&](const auto& p) { return p.first == block; });
        const std::string& was = it == before.end() ? std::string() : it->second;
        if (was != text) out.push_back(block);
    }
    return out;
}

std::string Rulebook::shown_text(const RichText* label) { return label ? label->plain_text().toStdString() : ""; }

int Rulebook::label_position(const RichText* label, int characters) {
    if (!label || characters < 0) return -1;
    const QString text = label->plain_text();
    int q = 0;
    // The label counts UTF-16 units, and a character beyond the basic plane takes two. With such a
    // character second in the text, character 2 is position 3.
    for (int n = 0; n < characters && q < text.size(); ++n) q += text.at(q).isHighSurrogate() ? 2 : 1;
    return std::min<int>(q, int(text.size()));
}

namespace {

// The line of the label's text that holds a position (of the label's own).
struct LineAt {
    double top = 0, bottom = 0, before = 0;  // before: the top of the line above
    bool found = false;
};

LineAt line_at(const RichText* label, int position) {
    LineAt out;
    QTextDocument* doc = label->document();
    QTextBlock block = doc->findBlock(position);
    if (!block.isValid()) return out;
    QRectF box = doc->documentLayout()->blockBoundingRect(block);
    QTextLayout* layout = block.layout();
    // QTextLayout wants a position relative to its block, not to the document.
    QTextLine line = layout ? layout->lineForTextPosition(std::max(0, position - block.position())) : QTextLine();
    if (!line.isValid()) return out;
    out.found = true;
    out.top = box.top() + line.y();
    out.bottom = out.top + line.height();
    // On the first line of a block the line above is the last line of the previous block. On the
    // document's very first line, before stays 0, the top.
    if (line.lineNumber() > 0) {
        out.before = box.top() + layout->lineAt(line.lineNumber() - 1).y();
    } else if (QTextBlock above = block.previous(); above.isValid() && above.layout() && above.layout()->lineCount() > 0) {
        QTextLayout* l = above.layout();
        out.before = doc->documentLayout()->blockBoundingRect(above).top() + l->lineAt(l->lineCount() - 1).y();
    }
    return out;
}

}  // namespace

void Rulebook::show_in(RichText* label, const std::string& text) {
    if (!label) return;
    QString now = QString::fromStdString(text);
    // Unchanged text is not set again, which spares a new layout when a render changes nothing.
    if (label->bbcode() == now) return;
    // Must be read before the text is replaced, as the new text may not keep it.
    double at = label->scroll_value();
    label->set_bbcode(now);
    if (at > 0) label->set_scroll_value(at);
}

// Call it after the render that put the explanation in the label; if the heading isn't found,
// nothing scrolls.
void Rulebook::bring_into_view(RichText* label, const std::string& key) {
    if (!label || key.empty()) return;
    const std::string shown = shown_text(label);
    size_t head = shown.find(std::string(Glossary::MARK) + " " + Glossary::name_of(key));
    if (head == std::string::npos) return;
    size_t close = shown.find(CLOSE, head);
    LineAt first = line_at(label, label_position(label, char_count(shown, head)));
    if (!first.found) return;
    double top = first.top;
    double bottom = first.bottom;
    if (close != std::string::npos) {
        LineAt last = line_at(label, label_position(label, char_count(shown, close)));
        if (last.found) bottom = last.bottom;
    }
    bottom = std::min(bottom, label->content_size().height());
    double from = label->scroll_value();
    double height = label->size().height();
    if (top >= from && bottom <= from + height) return;
    // An explanation taller than the view, or starting above it, is aligned by its top. Otherwise
    // the view moves down just far enough: in a view 300 high at 0, one spanning 350 to 420
    // scrolls to 120.
    if (bottom - top > height || top < from)
        label->set_scroll_value(top);
    else
        label->set_scroll_value(bottom - height);
}

void Rulebook::scroll_to_line_before(RichText* label, int position) {
    if (!label || position < 0) return;
    LineAt line = line_at(label, label_position(label, position));
    if (line.found) label->set_scroll_value(line.before);
}

std::optional<std::string> Rulebook::tapped(const std::string& meta, const std::string& open_word) {
    std::optional<std::string> key = Glossary::key_of(meta);
    if (!key) return std::nullopt;
    // Tapping the word that is already open closes it, just as an empty key does.
    if (key->empty() || *key == open_word) return std::string();
    return key;
}

std::string Rulebook::plain(const std::string& shown) {
    std::string out;
    const std::string mark = Glossary::MARK;
    for (size_t i = 0; i < shown.size();) {
        if (shown.compare(i, mark.size(), mark) == 0) {
            i += mark.size();
            continue;
        }
        out += shown[i++];
    }
    return out;
}

// Walks the shown text, counting marks in index but not in seen. With a mark after the first
// letter, as in a, mark, b, position 1 gives 2, the place of b. The step is one character, so the
// mark must be a single character.
int Rulebook::parsed_index(const std::string& shown, int position) {
    if (position < 0) return -1;
    const std::string mark = Glossary::MARK;
    int seen = 0;  // characters that aren't marks
    int index = 0;
    for (size_t i = 0; i < shown.size(); ++index) {
        bool is_mark = shown.compare(i, mark.size(), mark) == 0;
        if (!is_mark) {
            if (seen == position) return index;
            ++seen;
        }
        i += utf8_length(static_cast<unsigned char>(shown[i]));
    }
    return index;
}

}  // namespace velloran
