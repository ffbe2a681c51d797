/*
 * Answers the menu with fixed lines and records each mention instead of drawing it.
 */
#include "screens/shell/menu_mascot.h"

namespace velloran {

QuietMascot::QuietMascot() {
    set_name("Vad");
    set_pointer_filter(PointerFilter::IGNORE);
}

void QuietMascot::mention(const std::string& line, std::vector<Choice> choices) {
    // The pending voice goes into this record and is then cleared, so a mention with no new
    // voice_once call records an empty voice.
    Said s{line, {}, _voice};
    for (const auto& c : choices) s.choices.push_back(c.first);
    _voice.clear();
    said.push_back(std::move(s));
    last_choices = std::move(choices);
}

// The count rises before the test: click 1 gives "Hm?", click 2 "Yes?", so neighbouring clicks
// differ.
std::string QuietMascot::click_line() { return ++_clicks % 2 ? "Hm?" : "Yes?"; }

std::string QuietMascot::first_hello(bool play_only) const {
    return play_only ? "Welcome! Pick a game and play." : "Welcome! Let's make a card game.";
}

std::vector<std::string> QuietMascot::hellos(bool play_only) const {
    if (play_only) return {"Back for a game?"};
    return {"Back again!", "Ready to make a game?", "Hello again."};
}

std::string QuietMascot::whats_new(const std::string& version, int affecting, int news) const {
    return "Version " + version + " is here: " + std::to_string(affecting) + " changes to your games, " +
           std::to_string(news) + " new things.";
}

}  // namespace velloran
