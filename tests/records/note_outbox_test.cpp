/*
 * Checks how player notes are stored on disk, retried and packed for sending, without using a
 * network. The first tests call static functions on plain values: the key, the text limits, the
 * waiting times and the record's JSON. The folder tests then use a real NoteOutbox, where each
 * note is a folder named by its id with a note.json inside, and follow it from waiting to finished
 * or failed. The last tests compare the bytes of the form that would be sent, including fields
 * made to break its layout.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/rng.h"
#include "common/test_env.h"
#include "records/note_outbox.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using velloran::testing::fresh_dir;
using velloran::testing::read_bytes;
using velloran::testing::write_bytes;

TEST(NotesAppKey, ReadsOnlyThirtyTwoHexCharactersTrimmedAndLowered) {
    std::string dir = fresh_dir("key");
    struct Case {
        std::string file_text;
        std::string key;
    };
    // Exactly 32 characters. The cases around it have 31, 33, a letter past f, and a space in the
    // middle, which trimming the ends doesn't remove.
    const std::string hex = "0123456789abcdef0123456789abcdef";
    for (const Case& c : {
             Case{"0123456789ABCDEF0123456789ABCDEF\n", hex},
             Case{"  \t" + hex + "\r\n\n", hex},
             Case{hex.substr(0, 31), ""},
             Case{hex + "0", ""},
             Case{"g" + hex.substr(1), ""},
             Case{hex.substr(0, 16) + " " + hex.substr(17), ""},
             Case{"", ""},
         }) {
        std::string path = dir + "/key.txt";
        write_bytes(path, c.file_text);
        EXPECT_EQ(NotesAppKey::read(path), c.key) << c.file_text;
    }
    // A missing file gives the same empty key as a malformed one, so a caller has one case to
    // handle.
    EXPECT_EQ(NotesAppKey::read(dir + "/missing.txt"), "");
}

TEST(NoteOutboxTexts, LogTailDropsOldestLinesUntilItFits) {
    // 200 lines of 400 bytes: 80,199 bytes, over 64 KiB.
    std::vector<std::string> lines;
    std::string tail;
    for (int i = 0; i < 200; ++i) {
        // Four digits and 396 letters make 400 bytes, and the number makes each line different, so
        // dropping the wrong ones would show.
        std::string line = std::to_string(1000 + i) + std::string(396, 'x');
        lines.push_back(line);
        tail += (i ? "\n" : "") + line;
    }
    std::string fitted = NoteOutbox::fit_log(tail);
    EXPECT_LE(fitted.size(), NoteOutbox::MAX_LOG_BYTES);
    // 163 lines take 65,362 bytes; one more would pass 65,536.
    std::string expected;
    for (int i = 200 - 163; i < 200; ++i) expected += (i > 200 - 163 ? "\n" : "") + lines[size_t(i)];
    EXPECT_EQ(fitted, expected);

    std::string one_long(100000, 'y');
    // Here the result is larger than MAX_LOG_BYTES: the limit is kept by dropping whole lines, and
    // the last one is never cut or dropped.
    EXPECT_EQ(NoteOutbox::fit_log("first\n" + one_long), one_long) << "the last line stays however long";
    EXPECT_EQ(NoteOutbox::fit_log("a\nb\nc"), "a\nb\nc");
    EXPECT_EQ(NoteOutbox::fit_log(""), "");
}

TEST(NoteOutboxTexts, NoteTextIsTrimmedThenCutToFourThousandCharacters) {
    std::string body;
    for (int i = 0; i < 5000; ++i) body += i % 2 ? "\u00e9" : "a";  // mixed one- and two-byte characters
    std::string text = NoteOutbox::fit_text("  \n" + body + "\t ");
    // The limit counts characters, not bytes: 2000 of one byte and 2000 of two make 6000 bytes.
    // The three blanks in front don't use up any of the 4000, because trimming comes first.
    EXPECT_EQ(text, body.substr(0, 2000 + 2000 * 2));
    EXPECT_EQ(NoteOutbox::fit_text("  short  "), "short");
}

TEST(NoteOutboxAnswers, RetryWaitsFollowTheScheduleOrALongerRetryAfter) {
    const auto& plan = NoteOutbox::DEFAULT_RETRY_SECONDS();
    // The second value is the shortest wait the server asked for, with 0 for none. The longer of
    // it and the schedule wins: after one attempt 10 still gives 30, but 90 gives 90. Past the end
    // of the schedule its last step, 1800, repeats.
    struct Case {
        int attempts;
        double least, wait;
    };
    for (const Case& c : {
             Case{1, 0, 30},
             Case{2, 0, 120},
             Case{3, 0, 600},
             Case{4, 0, 1800},
             Case{5, 0, 1800},
             Case{40, 0, 1800},
             Case{1, 90, 90},
             Case{1, 10, 30},
             Case{4, 86400, 86400},
         })
        EXPECT_EQ(NoteOutbox::retry_wait(c.attempts, c.least, plan), c.wait) << c.attempts << " " << c.least;
}

TEST(NoteOutboxAnswers, RetryAfterReadsSecondsOnlyAndIsCappedAtADay) {
    // A result of 0 means that no usable wait was given, so the normal schedule applies. Names
    // match in any case and the first match wins, 7 before 900. A number of 400 digits is too
    // large for a double and must still end at the cap.
    struct Case {
        NoteOutbox::Headers headers;
        double seconds;
    };
    for (const Case& c : {
             Case{{{"Retry-After", "90"}}, 90},
             Case{{{"retry-after", " 120 "}}, 120},
             Case{{{"RETRY-AFTER", "2.5"}}, 2.5},
             Case{{{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}, 0},
             Case{{{"Retry-After", "-30"}}, 0},
             Case{{{"Retry-After", "99999999"}}, NoteOutbox::MAX_RETRY_AFTER},
             Case{{{"Retry-After", std::string(400, '9')}}, NoteOutbox::MAX_RETRY_AFTER},
             Case{{{"Retry-After", "1e9"}}, 0},
             Case{{{"Retry-After", "soon"}}, 0},
             Case{{{"Retry-After", ""}}, 0},
             Case{{{"Retry-After", "45:10"}}, 45},
             Case{{{"Content-Type", "text/plain"}, {"Retry-After", "7"}, {"retry-after", "900"}}, 7},
             Case{{{"Content-Type", "text/plain"}}, 0},
         })
        EXPECT_EQ(NoteOutbox::retry_after(c.headers), c.seconds)
            << (c.headers.empty() ? "" : c.headers.back().second);
}

TEST(NoteOutboxAnswers, OnlyClientErrorsButTooManyRequestsGiveUp) {
    // The range is 400 to 499 without 429, which only asks for a slower pace. The second list
    // holds the neighbours 399 and 500, where the note is kept for another try.
    for (int code : {400, 401, 404, 405, 410, 413, 415, 499}) EXPECT_TRUE(NoteOutbox::gives_up_on(code)) << code;
    for (int code : {200, 201, 204, 302, 399, 429, 500, 503}) EXPECT_FALSE(NoteOutbox::gives_up_on(code)) << code;
}

NoteRecord sample_record() {
    NoteRecord r;
    r.attempts = 2;
    r.fields = {{"kind", "Bug"}, {"note_id", "x"}, {"screen", ""}, {"text", "Cards \"overlap\"\nhere"}};
    // Fractions of a quarter and a half are exact in binary, so the times can be compared for
    // equality after being written and read.
    r.next_try = 1700000123.25;
    r.queued_at = 1700000000.5;
    r.stem = "session-2024-03-09_21-04-15-note-01";
    return r;
}

TEST(NoteOutboxRecord, IsWrittenWithTabsAndSortedKeysAndReadsBack) {
    std::string json = NoteOutbox::to_json(sample_record());
    // Compared as a whole, so a change in order, tabs or escaping shows. An empty done isn't
    // written at all, and reads back as empty.
    EXPECT_EQ(json,
              "{\n"
              "\t\"attempts\": 2,\n"
              "\t\"fields\": {\n"
              "\t\t\"kind\": \"Bug\",\n"
              "\t\t\"note_id\": \"x\",\n"
              "\t\t\"screen\": \"\",\n"
              "\t\t\"text\": \"Cards \\\"overlap\\\"\\nhere\"\n"
              "\t},\n"
              "\t\"next_try\": 1700000123.25,\n"
              "\t\"queued_at\": 1700000000.5,\n"
              "\t\"stem\": \"session-2024-03-09_21-04-15-note-01\"\n"
              "}\n");
    std::optional<NoteRecord> back = NoteOutbox::from_json(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fields, sample_record().fields);
    EXPECT_EQ(back->attempts, 2);
    EXPECT_EQ(back->next_try, 1700000123.25);
    EXPECT_EQ(back->stem, sample_record().stem);
    EXPECT_EQ(back->done, "");
}

TEST(NoteOutboxRecord, DamagedOrOddRecordsReadSafely) {
    // Text that isn't JSON, or whose outermost value isn't an object, gives no record at all.
    for (const char* text : {"", "not json", "[1, 2]", "\"text\"", "{\"attempts\": "})
        EXPECT_FALSE(NoteOutbox::from_json(text)) << text;
    std::optional<NoteRecord> odd = NoteOutbox::from_json(
        R"({"attempts": -4, "fields": {"text": 5, "kind": "Idea"}, "next_try": "soon", "queued_at": 1e308, "stem": 7})");
    // An object is accepted even when its values are odd, and each bad value falls back alone: -4
    // attempts become 0, a field that isn't text is dropped, and "soon" becomes 0.
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->attempts, 0);
    EXPECT_EQ(odd->fields, (std::vector<std::pair<std::string, std::string>>{{"kind", "Idea"}}));
    EXPECT_EQ(odd->next_try, 0);
    EXPECT_EQ(odd->stem, "");
}

class NoteOutboxFolder : public ::testing::Test {
protected:
    // Must stay above box, because members are initialised in the order they are declared and box
    // takes this path.
    std::string dir = fresh_dir("outbox");
    NoteOutbox box{dir};
    // Makes a proper id only from a digit or a letter from a to f in lower case, which the tests
    // also use to make a wrong one.
    std::string id(char c) { return std::string(32, c); }
    void queue(const std::string& name, double queued_at) {
        NoteRecord r;
        r.queued_at = queued_at;
        // The folder comes first, since the record is written inside it.
        ASSERT_TRUE(box.make_folder(name));
        ASSERT_TRUE(box.write_record(name, r));
    }
};

TEST_F(NoteOutboxFolder, WaitingListsProperNotesOldestFirst) {
    // Queued out of order in both name and time, so neither the order of creation nor that of the
    // names gives the expected list.
    queue(id('c'), 300);
    queue(id('a'), 100);
    queue(id('b'), 200);
    // Not notes: a wrong name, upper case, a folder without its record.
    queue("short", 1);
    queue(std::string(32, 'A'), 1);
    ASSERT_TRUE(box.make_folder(id('d')));
    box.write_file(id('d'), NoteOutbox::SCREENSHOT_FILE, "png");
    // A record that can't be read counts as queued at 0; a done one doesn't wait.
    ASSERT_TRUE(box.make_folder(id('e')));
    box.write_file(id('e'), NoteOutbox::RECORD_FILE, "{broken");
    queue(id('f'), 50);
    NoteRecord done = *box.load(id('f'));
    done.done = NoteOutbox::SENT;
    ASSERT_TRUE(box.write_record(id('f'), done));

    // The broken record comes first with its time of 0. It stays in the list, so damage can't make
    // a note vanish unseen.
    EXPECT_EQ(box.waiting(), (std::vector<std::string>{id('e'), id('a'), id('b'), id('c')}));
    EXPECT_EQ(box.finished(), (std::vector<std::string>{id('f')}));
}

TEST_F(NoteOutboxFolder, RecordIsReplacedWholeAndALeftoverTemporaryFileIsHarmless) {
    queue(id('a'), 10);
    // What a crash in the middle of a rewrite leaves: the new text half
    // written beside the record, under the name of a program that is gone.
    pid_t gone = ::fork();
    // The child leaves at once by _exit, which skips the exit handlers it shares with the test
    // program.
    if (gone == 0) ::_exit(0);
    // Until it is waited for, an ended child still holds its process number. Only after this does
    // the number belong to no program, which is what makes the file below a leftover.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    std::string leftover = box.note_folder(id('a')) + "/note.json.new." + std::to_string(gone) + ".1";
    write_bytes(leftover, "{\"attempts\": 3, \"fie");
    EXPECT_EQ(box.load(id('a'))->queued_at, 10);
    NoteRecord r = *box.load(id('a'));
    r.attempts = 1;
    ASSERT_TRUE(box.write_record(id('a'), r));
    EXPECT_EQ(box.load(id('a'))->attempts, 1);
    // The next write of the record also clears away the temporary file of the program that is
    // gone.
    EXPECT_FALSE(fs::exists(leftover));
}

TEST_F(NoteOutboxFolder, ALookSeesEveryChangeOfARecord) {
    queue(id('a'), 10);
    EXPECT_EQ(box.glance(id('a'))->next_try, 0);
    // Rewritten at once to a record of the same size.
    NoteRecord r = *box.load(id('a'));
    r.next_try = 9;
    ASSERT_TRUE(box.write_record(id('a'), r));
    // Neither the size nor a coarse file time would give this change away, so a look that relied
    // on those could still answer 0.
    EXPECT_EQ(box.glance(id('a'))->next_try, 9);
    // Changed by something else.
    write_bytes(box.note_folder(id('a')) + "/note.json", "{\"queued_at\": 5, \"done\": \"sent\"}");
    EXPECT_EQ(box.glance(id('a'))->done, "sent");
    write_bytes(box.note_folder(id('a')) + "/note.json", "{");
    // A broken record still gives an answer, marked as unreadable, while a missing one gives none.
    // Callers can tell the two apart.
    EXPECT_FALSE(box.glance(id('a'))->readable);
    fs::remove(box.note_folder(id('a')) + "/note.json");
    EXPECT_FALSE(box.glance(id('a')));
}

TEST_F(NoteOutboxFolder, RefusedNotesMoveIntoFailedWithoutOverwritingOne) {
    queue(id('a'), 10);
    ASSERT_TRUE(box.move_to_failed(id('a')));
    queue(id('a'), 20);  // the same name again (a copied outbox, say)
    ASSERT_TRUE(box.move_to_failed(id('a')));
    // The second note gets "-2" after its name, and the first keeps its own, with its time of 10
    // checked below.
    EXPECT_EQ(box.given_up(), (std::vector<std::string>{id('a'), id('a') + "-2"}));
    EXPECT_TRUE(box.waiting().empty());
    EXPECT_EQ(NoteOutbox::from_json(read_bytes(box.failed_folder() + "/" + id('a') + "/note.json"))->queued_at, 10);
}

TEST(NoteOutboxIds, AreThirtyTwoLowerHexCharactersAndDiffer) {
    // A fixed seed, so the test gives the same ids on each run.
    Rng dice(7);
    std::string a = NoteOutbox::new_id(dice), b = NoteOutbox::new_id(dice);
    EXPECT_TRUE(NoteOutbox::is_id(a)) << a;
    EXPECT_NE(a, b);
    // The first is one character short. The others have the right length of 32 and fail on their
    // characters alone. An id becomes a folder name, so one with "../" in it would lead out of the
    // outbox.
    for (const char* bad : {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdeG",
                            "0123456789abcdef0123456789abcd\r\n", "../3456789abcdef0123456789abcdef"})
        EXPECT_FALSE(NoteOutbox::is_id(bad)) << bad;
}

// Splits a multipart body at its boundary: the head and content of each part.
std::vector<std::pair<std::string, std::string>> parts_of(const std::string& body, const std::string& boundary) {
    std::vector<std::pair<std::string, std::string>> parts;
    std::string open = "--" + boundary + "\r\n";
    // The line break before a boundary belongs to the boundary and not to the content, so it is
    // part of what is searched for.
    std::string next = "\r\n--" + boundary;
    size_t at = body.find(open);
    while (at != std::string::npos && body.compare(at, open.size(), open) == 0) {
        size_t head_end = body.find("\r\n\r\n", at);
        size_t end = body.find(next, head_end);
        if (head_end == std::string::npos || end == std::string::npos) break;
        parts.emplace_back(body.substr(at + open.size(), head_end - at - open.size()),
                           body.substr(head_end + 4, end - head_end - 4));
        // Steps over the line break to the dashes of the next boundary. After the last part that
        // boundary is followed by "--" and no line break, so the loop's comparison fails and ends
        // it.
        at = end + 2;
    }
    return parts;
}

TEST(NoteOutboxBody, SendsNonEmptyFieldsThenRulesThenThePicture) {
    NoteRecord r = sample_record();
    std::string id(32, 'a');
    // The picture has a NUL in it, so its length of 8 is given. The body must carry all the bytes,
    // not stop at the NUL.
    NoteOutbox::Body body = NoteOutbox::multipart(id, r, "{\"rules\": 1}", std::string("\x89PNG\r\n\0x", 8));
    EXPECT_EQ(body.boundary, "VelloranNote" + id);
    const std::string b = "--" + body.boundary;
    EXPECT_EQ(body.bytes, b + "\r\nContent-Disposition: form-data; name=\"kind\"\r\n\r\nBug\r\n" + b +
                              "\r\nContent-Disposition: form-data; name=\"note_id\"\r\n\r\nx\r\n" + b +
                              "\r\nContent-Disposition: form-data; name=\"text\"\r\n\r\nCards \"overlap\"\nhere\r\n" +
                              b + "\r\nContent-Disposition: form-data; name=\"rules\"\r\n\r\n{\"rules\": 1}\r\n" + b +
                              "\r\nContent-Disposition: form-data; name=\"screenshot\"; filename=\"note.png\"\r\n"
                              "Content-Type: image/png\r\n\r\n" +
                              std::string("\x89PNG\r\n\0x", 8) + "\r\n" + b + "--\r\n");
    // Without rules or a picture their parts are left out, not sent empty.
    NoteOutbox::Body bare = NoteOutbox::multipart(id, r, "", "");
    EXPECT_EQ(bare.bytes.find("name=\"rules\""), std::string::npos);
    EXPECT_EQ(bare.bytes.find("name=\"screenshot\""), std::string::npos);
    EXPECT_EQ(bare.bytes.find("name=\"screen\""), std::string::npos) << "an empty field sends no part";
}

TEST(NoteOutboxBody, HostileNamesAndTextsCantBreakOutOfTheirParts) {
    std::string id(32, 'b');
    NoteRecord r;
    // A damaged or edited record: a field name with a quote and line breaks,
    // and a text that holds the boundary with its line break.
    r.fields = {{"kind\"\r\nX-Injected: 1", "Bug"},
                {"text", "before\r\n--VelloranNote" + id + "\r\nContent-Disposition: form-data; name=\"os\"\r\n\r\nhacked"}};
    NoteOutbox::Body body = NoteOutbox::multipart(id, r, "", "");
    // The usual boundary appears in the text, where it would end the part early, so another one
    // has to be chosen.
    EXPECT_NE(body.boundary, "VelloranNote" + id);
    EXPECT_EQ(body.bytes.find("\r\nX-Injected"), std::string::npos);
    auto parts = parts_of(body.bytes, body.boundary);
    // Two fields must give two parts. If the text had broken out, its "os" field would count as a
    // third.
    ASSERT_EQ(parts.size(), 2u);
    // The quote and the line breaks in the name are written as %22, %0D and %0A, which keeps the
    // name inside its quotes and on one line.
    EXPECT_EQ(parts[0].first, "Content-Disposition: form-data; name=\"kind%22%0D%0AX-Injected: 1\"");
    // The text itself is sent unchanged: only the boundary gives way, never the player's words.
    EXPECT_EQ(parts[1].second, r.fields[1].second);
}

}  // namespace
}  // namespace velloran
