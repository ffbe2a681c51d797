/*
 * Runs the playtest log in fresh folders with a fixed clock, then reads its file back and compares
 * lines. After start has opened a file and written the header, write appends entries and note
 * appends an entry with files saved beside the log; with no open log both leave nothing behind.
 * The log's state is static, so the fixture stops it and sets its folder and clock around each
 * test that opens one. The layout of an entry and the wording of game events need no open log and
 * are tested directly.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QtGlobal>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "base/report.h"
#include "common/test_env.h"
#include "engine/card.h"
#include "engine/game_event.h"
#include "kit/notes/playtest_log.h"

namespace velloran {
namespace {

using velloran::testing::read_bytes;

namespace fs = std::filesystem;

// A final newline adds no empty element, while blank lines in between are kept, so the line counts
// in these tests are those of the file.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A Unix time whose local clock reads 21:04:15 on 2024-03-09.
std::int64_t at_21_04_15() {
    std::tm t{};
    // Years count from 1900 and months from 0, so 124 and 2 mean March 2024.
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 9;
    t.tm_hour = 21;
    t.tm_min = 4;
    t.tm_sec = 15;
    // Leaves it to mktime to work out whether summer time applies, so the local clock reads
    // 21:04:15 in whatever zone the test runs.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class PlaytestLogTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        // Closes a log left open elsewhere before the folder and the clock change under it.
        PlaytestLog::stop();
        dir = velloran::testing::fresh_dir("log");
        // Must be set before start, which picks a folder of its own when this is empty.
        PlaytestLog::folder = dir;
        PlaytestLog::time_for_checks = at_21_04_15();
    }
    void TearDown() override {
        PlaytestLog::stop();
        PlaytestLog::folder.clear();
        PlaytestLog::time_for_checks = 0;
    }
    // Reads the file while the log is still open, so these tests also rely on an entry having
    // reached the disk when write returns.
    std::vector<std::string> log_lines() { return lines_of(read_bytes(PlaytestLog::path())); }
};

// The channel with its brackets is filled up to eight characters and one space follows: [play] has
// six, so three spaces come after it, while [my games] has ten and gets just the one. Space around
// the whole text is trimmed, but a blank line in the middle and the inner indent of a later line
// stay.
TEST(PlaytestLogEntry, ChannelIsPaddedToEightCharactersAndFurtherLinesAreIndented) {
    const std::string indent(20, ' ');
    struct Case {
        std::string channel, text, expected;
    };
    for (const Case& c : {
             Case{"play", "Ada plays 7\u2665", "21:04:15  [play]   Ada plays 7\u2665\n"},
             Case{"play", "  first\nsecond\n", "21:04:15  [play]   first\n" + indent + "second\n"},
             Case{"my games", "x", "21:04:15  [my games] x\n"},
             Case{"error", "x", "21:04:15  [error]  x\n"},
             // Counted in characters: the star is three bytes but one character.
             Case{"\u2605 NOTE", "x", "21:04:15  [\u2605 NOTE] x\n"},
             Case{"vad", "one\n\n  three", "21:04:15  [vad]    one\n" + indent + "\n" + indent + "  three\n"},
         })
        EXPECT_EQ(PlaytestLog::entry("21:04:15", c.channel, c.text), c.expected) << c.channel;
}

TEST_F(PlaytestLogTest, WithoutAnOpenLogNothingIsWritten) {
    PlaytestLog::write("play", "lost");
    EXPECT_FALSE(PlaytestLog::is_on());
    // The empty name tells the caller that no note was taken, and the count doesn't move.
    EXPECT_EQ(PlaytestLog::note("Bug", "text"), "");
    EXPECT_EQ(PlaytestLog::note_count(), 0);
    EXPECT_EQ(PlaytestLog::tail(5), "");
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PlaytestLogTest, StartWritesTheHeaderAndEntriesFollowIt) {
    PlaytestLog::start(0);
    ASSERT_TRUE(PlaytestLog::is_on());
    // The time is written with hyphens here, since a colon isn't allowed in file names on every
    // system.
    EXPECT_EQ(fs::path(PlaytestLog::path()).filename(), "session-2024-03-09_21-04-15.txt");
    PlaytestLog::write("play", "Ada plays 7\u2665");
    auto lines = log_lines();
    ASSERT_EQ(lines.size(), 6u);
    // Only the start and the end of this line are pinned; what stands between them is left open.
    EXPECT_EQ(lines[0].rfind("Velloran ", 0), 0u);
    EXPECT_NE(lines[0].find(" playtest log, started 2024-03-09 21:04:15"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("Brask ", 0), 0u);
    EXPECT_NE(lines[1].find(", screen ("), std::string::npos);
    EXPECT_EQ(lines[2], "Notes are marked with \u2605. Each one has a screenshot and the rules next to this file.");
    // The path is made absolute and normal, so the comparison holds even if the test folder is
    // given as a relative one.
    EXPECT_EQ(lines[3], "This log is in " + fs::absolute(dir).lexically_normal().string());
    // The blank line ends the header, which takes indexes 0 to 4; the first entry is at 5.
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "21:04:15  [play]   Ada plays 7\u2665");
}

TEST_F(PlaytestLogTest, TwoStartsInOneSecondKeepBothLogs) {
    PlaytestLog::start(0);
    std::string first = PlaytestLog::path();
    PlaytestLog::write("screen", "first run");
    PlaytestLog::note("Bug", "a note of the first log", QImage(4, 4, QImage::Format_RGB32));

    // Starts again without a stop. The clock stands still, so both logs would get the same name if
    // the second didn't add -2.
    PlaytestLog::start(0);
    std::string second = PlaytestLog::path();
    PlaytestLog::note("Idea", "a note of the second log", QImage(4, 4, QImage::Format_RGB32));
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(second).filename(), "session-2024-03-09_21-04-15-2.txt");
    EXPECT_NE(read_bytes(first).find("first run"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir + "/session-2024-03-09_21-04-15-note-01.png"));
    // Notes are numbered from 01 again in the second log. Their names begin with the log's own,
    // suffix included, so they can't overwrite those of the first.
    EXPECT_TRUE(fs::exists(dir + "/session-2024-03-09_21-04-15-2-note-01.png"));
}

TEST_F(PlaytestLogTest, LinesFromOtherThreadsWaitInsteadOfBeingDropped) {
    PlaytestLog::start(0);
    const int threads = 4, each = 300;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            // Each entry has two lines, so that an entry from another thread breaking in between
            // them would show.
            for (int i = 0; i < each; ++i)
                PlaytestLog::write("table", "thread " + std::to_string(t) + " line " + std::to_string(i) +
                                                "\nsecond line");
        });
    for (int i = 0; i < each; ++i) PlaytestLog::write("play", "main line " + std::to_string(i));
    // All writers must be done before the file is read, or the counts would fall short.
    for (auto& w : workers) w.join();

    auto lines = log_lines();
    int firsts = 0, seconds = 0;
    // Skips the five header lines.
    for (size_t i = 5; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.find("[table]") != std::string::npos) {
            ++firsts;
            // Whole entries: each first line is followed by its own second line.
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(lines[i + 1], std::string(20, ' ') + "second line");
        } else if (l == std::string(20, ' ') + "second line") {
            // Second lines are counted on their own, so one that lost its first line still upsets
            // the totals.
            ++seconds;
        }
    }
    EXPECT_EQ(firsts, threads * each);
    EXPECT_EQ(seconds, threads * each);
    // The 4 threads write 300 entries of two lines each, 2400 lines; with 300 from the main thread
    // and 5 of header that makes 2705.
    EXPECT_EQ(lines.size(), 5u + 2 * threads * each + each);
}

TEST_F(PlaytestLogTest, ErrorsAndWarningsAreCopiedToTheErrorChannel) {
    PlaytestLog::start(0);
    report_warning("No sound named \"boing\"");
    qWarning("a platform warning");
    auto text = read_bytes(PlaytestLog::path());
    // The source file appears by its bare name, and the search stops at the colon because the line
    // number shifts whenever this file is edited.
    EXPECT_NE(text.find("[error]  WARNING: No sound named \"boing\" (playtest_log_test.cpp:"), std::string::npos)
        << text;
    EXPECT_NE(text.find("[error]  WARNING: a platform warning"), std::string::npos) << text;
    // Ordinary printed messages are not copied.
    qDebug("just chatter");
    // Reads the file anew, as the text above was taken before the message was printed.
    EXPECT_EQ(read_bytes(PlaytestLog::path()).find("just chatter"), std::string::npos);
}

TEST_F(PlaytestLogTest, NotesAreSavedBesideTheLogAndListTheirFiles) {
    PlaytestLog::start(0);
    std::string stem_seen;
    std::string stem = PlaytestLog::note(
        "Idea", "  make the trump flip slower \n", QImage(8, 8, QImage::Format_ARGB32),
        [&](const std::string& stem_path) {
            // The callback gets the full path without an extension, so that it can add its own;
            // the name it returns goes into the list of saved files.
            stem_seen = stem_path;
            // The unnamed stream closes at the end of this statement, so the file is complete
            // before its name is handed back.
            std::ofstream(stem_path + ".tres") << "rules";
            return fs::path(stem_path).filename().string() + ".tres";
        });
    EXPECT_EQ(stem, "session-2024-03-09_21-04-15-note-01");
    EXPECT_EQ(stem_seen, (fs::path(dir) / stem).string());
    EXPECT_EQ(PlaytestLog::note_count(), 1);
    auto lines = log_lines();
    // The kind is put in capitals and the text trimmed. This is the last line but one, as the list
    // of files follows as a further line of the same entry.
    EXPECT_EQ(lines[lines.size() - 2], "21:04:15  [\u2605 NOTE] IDEA: make the trump flip slower");
    EXPECT_EQ(lines.back(), std::string(20, ' ') + "(saved with it: " + stem + ".png, " + stem + ".tres)");

    // A note whose files can't be saved is written all the same.
    std::string second = PlaytestLog::note("Bug", "no files", QImage(), [](const std::string&) { return ""; });
    // A null image and an empty name from the callback leave nothing to list, so the second line
    // is dropped, yet the number still moves on to 02.
    EXPECT_EQ(second, "session-2024-03-09_21-04-15-note-02");
    EXPECT_EQ(log_lines().back(), "21:04:15  [\u2605 NOTE] BUG: no files");
}

TEST_F(PlaytestLogTest, TailGivesTheLastLines) {
    PlaytestLog::start(0);
    for (int i = 1; i <= 5; ++i) PlaytestLog::write("play", "line " + std::to_string(i));
    // The header is five lines: ten in all.
    EXPECT_EQ(PlaytestLog::tail(3),
              "21:04:15  [play]   line 3\n21:04:15  [play]   line 4\n21:04:15  [play]   line 5");
    // Asking for more lines than there are gives the whole log.
    EXPECT_EQ(lines_of(PlaytestLog::tail(100)).size(), 10u);
}

TEST_F(PlaytestLogTest, ExportedBuildsWriteBesideTheProgramOrFallBack) {
    std::string place = velloran::testing::fresh_dir("exported");
    // A macOS bundle: the notes go beside the bundle.
    fs::create_directories(place + "/Velloran.app/Contents/MacOS");
    // The program sits three levels down inside the bundle, so its own folder would be the wrong
    // place; the notes belong next to Velloran.app.
    auto pick = PlaytestLog::pick_folder(true, place + "/Velloran.app/Contents/MacOS/Velloran");
    EXPECT_EQ(pick.folder, place + "/Playtest notes");
    EXPECT_EQ(pick.reason, "");
    // Checking that the folder can be written to leaves no trial file behind.
    EXPECT_FALSE(fs::exists(place + "/Playtest notes/.write-check"));

    // Beside a program whose folder can't hold one: the user data folder.
    std::ofstream(place + "/blocker") << "a file, not a folder";
    // SetUp has set a folder; it must be empty for start to choose one from the program's path.
    PlaytestLog::folder.clear();
    PlaytestLog::start(1, place + "/blocker/velloran");
    // start stores its choice here, which is why TearDown clears it again.
    EXPECT_EQ(PlaytestLog::folder, PlaytestLog::editor_folder());
    auto lines = log_lines();
    ASSERT_GE(lines.size(), 5u);
    // The reason takes the place of the closing blank line, which moves down to index 5, so in
    // this case the header has six lines.
    EXPECT_EQ(lines[4], "Couldn't write to " + place + "/blocker/Playtest notes, so the notes are in " +
                            fs::absolute(PlaytestLog::editor_folder()).lexically_normal().string() + " instead.");
    EXPECT_EQ(lines[5], "");
    // With false as the first argument the program's path plays no part.
    EXPECT_EQ(PlaytestLog::pick_folder(false, place + "/x").folder, PlaytestLog::editor_folder());
}

TEST(PlaytestLogEvents, EachEventReadsAsOneLine) {
    auto seven = Card::make(Card::HEARTS, 7), queen = Card::make(Card::SPADES, 12);
    // Fields a test doesn't set keep their defaults, which is where the -1 of game_winner further
    // down comes from.
    auto event = [](GameEvent::Type type) {
        GameEvent e;
        e.type = type;
        return e;
    };
    GameEvent played = event(GameEvent::CARD_PLAYED);
    played.seat = 1;
    played.card = seven;
    // The second argument changes the names: seat 1 is Ada when it is 4 but Computer when it is 2,
    // and seat 0 reads as You.
    EXPECT_EQ(PlaytestLog::describe_event(played, 4), "Ada plays " + seven->text());

    GameEvent won = event(GameEvent::TRICK_WON);
    won.seat = 0;
    won.card = queen;
    // The plays are listed in the order given here, not by seat.
    won.plays = {{1, seven, true}, {0, queen, true}};
    EXPECT_EQ(PlaytestLog::describe_event(won, 2),
              "You takes the trick with " + queen->text() + " (seat 1: " + seven->text() + ", seat 0: " +
                  queen->text() + ")");

    GameEvent nobody = event(GameEvent::TRICK_DISCARDED);
    nobody.plays = {{1, seven, true}};
    EXPECT_EQ(PlaytestLog::describe_event(nobody, 2).rfind("Nothing decides the trick, so nobody takes it (", 0), 0u);

    // Only 1 takes the singular; 0 is worded like 2.
    for (auto [tricks, words] : {std::pair{1, "predicts 1 trick"}, {0, "predicts 0 tricks"}, {2, "predicts 2 tricks"}}) {
        GameEvent p = event(GameEvent::PREDICTED);
        p.seat = 2;
        p.tricks = tricks;
        EXPECT_EQ(PlaytestLog::describe_event(p, 3), std::string("Basil ") + words);
    }

    GameEvent placed = event(GameEvent::CARD_PLACED);
    placed.seat = 0;
    placed.card = seven;
    // The zone's name is made readable: the slash and what follows are dropped, the underscore
    // becomes a space and each word gets a capital, giving Set Aside.
    placed.zone = "set_aside/0";
    EXPECT_EQ(PlaytestLog::describe_event(placed, 2),
              "You places " + seven->text() + " in their Set Aside instead of playing");

    GameEvent moved = event(GameEvent::PIECE_MOVED);
    moved.seat = 1;
    moved.position = 12;
    EXPECT_EQ(PlaytestLog::describe_event(moved, 2), "Computer's piece moves to space 12");

    GameEvent over = event(GameEvent::HAND_OVER);
    over.winner = 1;
    // An event without a sentence of its own falls back to its type's name and its fields as
    // key=value. Fields are listed even when false, -1 or empty, as sweep is here.
    EXPECT_EQ(PlaytestLog::describe_event(over, 2), "hand_over winner=1 game_over=false game_winner=-1 sweep=");
    GameEvent passed = event(GameEvent::TRUMP_PASSED);
    passed.seat = 3;
    // In this form too the seat is given as a name, Cleo rather than 3.
    EXPECT_EQ(PlaytestLog::describe_event(passed, 4), "trump_passed seat=Cleo");
    // Which fields are listed depends on the type; a deal has none, so the bare name is left.
    EXPECT_EQ(PlaytestLog::describe_event(event(GameEvent::DEALT), 2), "dealt");
}

}  // namespace
}  // namespace velloran
