/*
 * Checks the prepared lines of VadLines and the functions that fill or choose among them. One test
 * sweeps all the lines gathered by every_line for length, encoding, poses and paired asterisks.
 * The others run tables of cases through filled, reaction, lead_in and whats_new and compare text
 * and poses, and most checks print the failing case's input. The tests share no state that
 * changes, so their order doesn't matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ruleset.h"
#include "records/utf8.h"
#include "screens/mascot/vad.h"
#include "screens/mascot/vad_lines.h"

namespace velloran {
namespace {

using Poses = std::vector<std::string>;

// The list is kept by hand: a line added to VadLines is swept only once its set, map or name
// stands here too. The pointers avoid copying whole sets just to loop over them; the lines are
// copied into the result.
std::vector<VadLine> every_line() {
    std::vector<VadLine> all;
    for (const auto* set : {&VadLines::MEETING, &VadLines::HELLOS, &VadLines::HELLOS_PLAY, &VadLines::END,
                            &VadLines::CLICKS, &VadLines::EDITOR_CLICKS})
        all.insert(all.end(), set->begin(), set->end());
    for (const auto* map : {&VadLines::LEAD_INS, &VadLines::GAP_LEAD_INS})
        for (const auto& [key, line] : *map) all.push_back(line);
    for (const auto* line :
         {&VadLines::NOT_NOW, &VadLines::FIRST_HELLO, &VadLines::FIRST_HELLO_PLAY, &VadLines::START_PAGE,
          &VadLines::HUSH, &VadLines::UNHUSH, &VadLines::LEARNED, &VadLines::LEARNED_EDITOR,
          &VadLines::LEARNED_EDITOR_MANY, &VadLines::TIP, &VadLines::BEFORE_PLAYTEST_ONE,
          &VadLines::BEFORE_PLAYTEST_MANY, &VadLines::CANT_PLAY_YET, &VadLines::REPORT_RUNNING,
          &VadLines::REPORT_DONE, &VadLines::REPORT_OFFER, &VadLines::REPORT_SHORT_ONE,
          &VadLines::REPORT_SHORT_MANY, &VadLines::REPORT_NOTHING, &VadLines::REPORT_MISSING_RULE})
        all.push_back(*line);
    return all;
}

// A pose name nobody draws would leave him without a picture mid-speech.
TEST(VadLines, EveryLineIsShortAndPosedWithPicturesThatExist) {
    for (const auto& line : every_line()) {
        EXPECT_FALSE(line.empty());
        // The limit counts characters, not bytes: \"¿Sí?\" is 4 characters long but takes 6 bytes
        // in UTF-8.
        EXPECT_LE(utf8_length(line.text), 150u) << line.text;
        EXPECT_TRUE(is_valid_utf8(line.text)) << line.text;
        EXPECT_FALSE(line.pose.empty()) << line.text;
        // A line can carry several poses, and each one must be in the list of known pictures.
        for (const auto& pose : line.pose)
            EXPECT_NE(std::find(Vad::POSES.begin(), Vad::POSES.end(), pose), Vad::POSES.end()) << pose;
        // Asterisks come in pairs: a lone one would show as itself.
        EXPECT_EQ(std::count(line.text.begin(), line.text.end(), '*') % 2, 0) << line.text;
    }
    // Their lengths set how long the bubble stays after a hush.
    EXPECT_EQ(utf8_length(VadLines::HUSH.text), 36u);
    // These are exact counts, so rewording either line means changing its number here as well.
    EXPECT_EQ(utf8_length(VadLines::NOT_NOW.text), 121u);
    EXPECT_EQ(VadLines::UNHUSH.text, "¿Sí?");
    // Pins the two sets together at the second place: changing that hello in one set means
    // changing it in the other.
    EXPECT_EQ(VadLines::HELLOS_PLAY[1], VadLines::HELLOS[1]);
}

TEST(VadLines, FilledPutsValuesInOrderAndKeepsThePoses) {
    // Values go into the %s and %d marks from left to right. With \"%s and %s\" and the one value
    // \"100%s\", the first mark becomes \"100%s\", the %s it brought in is left alone, and the
    // last mark stays. The bare percent sign in \"50% off\" is no mark and takes no value.
    struct Case {
        VadLine line;
        std::vector<std::string> values;
        std::string text;
    } cases[] = {
        {VadLines::TIP, {"Deal", "Each player gets cards."}, "*Deal.* Each player gets cards."},
        {VadLines::BEFORE_PLAYTEST_MANY, {"3"}, "¡Espera! 3 things in my notes look off:"},
        // A value is never filled again, and a missing value leaves its mark.
        {{"%s and %s", "talking"}, {"100%s"}, "100%s and %s"},
        {{"50% off %d", "talking"}, {"7"}, "50% off 7"},
    };
    for (const auto& c : cases) {
        VadLine out = VadLines::filled(c.line, c.values);
        EXPECT_EQ(out.text, c.text);
        EXPECT_EQ(out.pose, c.line.pose);
    }
    // A single number or string can be passed without wrapping it in a list.
    EXPECT_EQ(VadLines::filled(VadLines::REPORT_SHORT_MANY, 4).pose, (Poses{"thinking", "talking"}));
    EXPECT_EQ(VadLines::filled(VadLines::LEARNED, "Scoring").text, "¡Anotado! That's a rule now, at the bottom of Scoring.");
}

TEST(VadLines, ReactionsAndLeadInsByInterviewSetting) {
    // Several rows stand on either side of a limit: a hand size of 12 gets no reaction and 13
    // does, and 2 players do while 3 don't. Move such a limit and both rows need a look. Enum
    // values are cast to int because settings carry them as plain numbers.
    struct Case {
        const char* setting;
        SettingValue value;
        Poses pose;  // empty: no reaction
    } cases[] = {
        {"players", 2, {"talking"}},
        {"players", 3, {}},
        {"players", 6, {"excited"}},
        {"lowest_rank", 2, {}},
        {"lowest_rank", 7, {"skeptical"}},
        {"hand_size", 1, {"excited"}},
        {"hand_size", 12, {}},
        {"hand_size", 13, {"thinking"}},
        {"passing", 0, {}},
        {"passing", 3, {"wink"}},
        {"must_follow_suit", true, {"notes"}},
        {"must_follow_suit", false, {"heroic"}},
        {"trump_mode", int(Ruleset::TURN_UP_CARD), {"excited"}},
        {"trump_mode", int(Ruleset::FIXED_SUIT), {}},
        {"trump_mode", int(Ruleset::NONE), {}},
        {"low_cards_win", true, {"thinking", "excited"}},
        {"low_cards_win", false, {}},
        {"goal", int(Ruleset::FEWEST_TRICKS), {"thinking"}},
        {"goal", int(Ruleset::MOST_TRICKS), {}},
        {"fixed_trump_suit", 2, {}},
        {"players", std::string("2"), {}},  // a value of the wrong kind
    };
    for (const auto& c : cases) {
        VadLine r = VadLines::reaction(c.setting, c.value);
        EXPECT_EQ(r.pose, c.pose) << c.setting << " " << value_text(c.value);
        // An empty pose in the table means silence, so the whole line must be empty then, not just
        // its pose.
        EXPECT_EQ(r.empty(), c.pose.empty()) << c.setting << " " << value_text(c.value);
    }
    EXPECT_EQ(VadLines::lead_in("must_follow_suit").pose, (Poses{"talking", "wink"}));
    EXPECT_EQ(VadLines::lead_in("trump_mode").pose, (Poses{"talking"}));
    EXPECT_EQ(VadLines::lead_in("passing").pose, (Poses{"talking"}));
    for (const char* quiet : {"players", "hand_size", "goal", "low_cards_win", ""})
        EXPECT_TRUE(VadLines::lead_in(quiet).empty()) << quiet;
}

TEST(VadLines, WhatsNewWordsTheVersionAndItsCounts) {
    // A version whose third part is zero or absent is announced by number, with 1.4.0 shortened to
    // 1.4; any other third part only says updated. Counts up to twelve are expected in words and
    // 13 in digits, and one takes the singular. A count of zero drops its part, and when both are
    // zero the line points to Settings instead.
    struct Case {
        const char* version;
        int affects, added;
        const char* text;
    } cases[] = {
        {"1.4", 0, 0, "¡Mira! Velloran is new: *1.4*. Everything that changed is in *Settings*, under *About*."},
        {"1.4.0", 0, 0, "¡Mira! Velloran is new: *1.4*. Everything that changed is in *Settings*, under *About*."},
        {"1.4.2", 1, 0, "¡Mira! Velloran has been updated. One thing plays differently in your games."},
        {"1.4.2", 0, 13, "¡Mira! Velloran has been updated. There are 13 new things."},
        {"1.4.2", 0, 1, "¡Mira! Velloran has been updated. There is one new thing."},
        {"2.0", 2, 12,
         "¡Mira! Velloran is new: *2.0*. Two things play differently in your games, and there are twelve new things."},
        {"2.0.1", 13, 1,
         "¡Mira! Velloran has been updated. 13 things play differently in your games, and there is one new thing."},
    };
    for (const auto& c : cases) {
        VadLine line = VadLines::whats_new(c.version, c.affects, c.added);
        EXPECT_EQ(line.text, c.text) << c.version << " " << c.affects << " " << c.added;
        // The poses are the same whatever the version and counts.
        EXPECT_EQ(line.pose, (Poses{"excited", "talking"}));
    }
}

}  // namespace
}  // namespace velloran
