#pragma once
// Everything Vad says. He is a card from a much simpler colour-matching game,
// left behind in the café after a game night, who now studies trick-taking
// games and takes notes: English with short Spanish exclamations, jokes about
// his old game (reversing, skipping, drawing four, wild cards, being a 1).
//
// A word between asterisks is emphasised. Lines that say "click" are written
// so; the widget turns them into "tap" for touch players. The lines hold no
// state and show nothing: the widget speaks whatever it is handed.
#include <map>
#include <string>
#include <vector>

#include "engine/settings.h"

namespace velloran {

// One line: its text and the poses played in turn while it shows (one pose,
// several, or none to keep the pose he has). A line without text says nothing.
struct VadLine {
    std::string text;
    std::vector<std::string> pose;

    VadLine() = default;
    VadLine(std::string text, std::vector<std::string> pose = {}) : text(std::move(text)), pose(std::move(pose)) {}
    VadLine(std::string text, const char* pose) : text(std::move(text)), pose{pose} {}
    bool empty() const { return text.empty(); }
    bool operator==(const VadLine&) const = default;
};

class VadLines {
public:
    using Lines = std::vector<VadLine>;

    static const Lines MEETING;
    static const VadLine NOT_NOW;
    static const Lines HELLOS;
    static const Lines HELLOS_PLAY;
    static const VadLine FIRST_HELLO;
    static const VadLine FIRST_HELLO_PLAY;
    static const VadLine START_PAGE;
    // By interview setting.
    static const std::map<std::string, VadLine> LEAD_INS;
    static const Lines END;
    static const VadLine HUSH;
    static const VadLine UNHUSH;
    static const Lines CLICKS;
    static const Lines EDITOR_CLICKS;
    // By rule-gap kind: "tie" and "stuck".
    static const std::map<std::string, VadLine> GAP_LEAD_INS;
    static const VadLine LEARNED;               // the section's title
    static const VadLine LEARNED_EDITOR;        // the section's title
    static const VadLine LEARNED_EDITOR_MANY;   // the number of rules
    static const VadLine TIP;                   // a kind's title, then its tip
    static const VadLine BEFORE_PLAYTEST_ONE;
    static const VadLine BEFORE_PLAYTEST_MANY;  // the number of things
    static const VadLine CANT_PLAY_YET;
    static const VadLine REPORT_RUNNING;
    static const VadLine REPORT_DONE;
    static const VadLine REPORT_OFFER;
    static const VadLine REPORT_SHORT_ONE;
    static const VadLine REPORT_SHORT_MANY;     // the number of things
    static const VadLine REPORT_NOTHING;
    static const VadLine REPORT_MISSING_RULE;   // a kind's title

    // Labels of the answer buttons.
    static constexpr const char* MEETING_SURE = "Sure";
    static constexpr const char* MEETING_NOT_NOW = "Not now";
    static constexpr const char* WHATS_NEW_SHOW = "Show me";
    static constexpr const char* WHATS_NEW_LATER = "Later";
    static constexpr const char* GOT_IT = "Got it";
    static constexpr const char* PLAYTEST_ANYWAY = "Playtest anyway";
    static constexpr const char* FIX_IT = "Let me fix it";
    static constexpr const char* BACK_TO_REPORT = "◀ Back to the report";

    static const std::vector<std::string> NUMBER_WORDS;  // "no" to "twelve"

    // The line with its placeholders (%s or %d, in order) replaced by the
    // values as given; the pose stays. Values are put in as they are, so a
    // value holding "%s" is never filled again.
    static VadLine filled(const VadLine& line, const std::vector<std::string>& values);
    static VadLine filled(const VadLine& line, const std::string& value);
    static VadLine filled(const VadLine& line, int value);
    // The explanation before an interview question; empty for the others.
    static VadLine lead_in(const std::string& setting);
    // The reaction to an interview answer; empty when he has none.
    static VadLine reaction(const std::string& setting, const SettingValue& value);
    // The line for a new version with the number of changes that affect the
    // player's games and the number of new things.
    static VadLine whats_new(const std::string& version, int affects, int added);
    // NUMBER_WORDS up to twelve, digits from 13 on.
    static std::string number_word(int n);
};

}  // namespace velloran
