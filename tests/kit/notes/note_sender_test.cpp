/*
 * Checks how notes travel from an outbox folder on disk to an HTTP endpoint, played here by a
 * small local server. NoteSender::queue writes a note's folder; a NoteSender node in a SceneTree
 * then looks into the outbox as the tree's clock runs, posts one note at a time, and deletes it,
 * puts it aside as failed or records when to try again. Time is moved by hand on two clocks: `now`
 * decides when a note is due, and the tree's clock drives the looks and the time-out. The sender's
 * settings are static, so they are set and put back around the tests. The last test starts this
 * program twice more to send from one shared outbox.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QProcess>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/rng.h"
#include "base/settings.h"
#include "common/local_http_server.h"
#include "common/test_env.h"
#include "engine/ruleset.h"
#include "kit/notes/note_sender.h"
#include "kit/notes/playtest_log.h"
#include "platform/http_client.h"
#include "platform/scene_tree.h"
#include "records/game_file.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using testing::LocalHttpServer;
using velloran::testing::fresh_dir;
using velloran::testing::read_bytes;
using velloran::testing::write_bytes;

// The checks look for this exact text in the request header and for its absence from the log.
const std::string KEY = "0123456789abcdef0123456789abcdef";

// The form fields of a posted body, by name.
std::map<std::string, std::string> form_of(const LocalHttpServer::Request& r) {
    std::map<std::string, std::string> out;
    std::string type = r.header("Content-Type");
    // 9 is the length of "boundary=". The rest of the header is taken as it is, so the boundary
    // must come last and without quotes.
    std::string boundary = type.substr(type.find("boundary=") + 9);
    // A part opens with the boundary and a line break. The closing boundary goes on with "--"
    // instead, so it doesn't match and ends the loop.
    std::string open = "--" + boundary + "\r\n", next = "\r\n--" + boundary;
    for (size_t at = r.body.find(open); at != std::string::npos && r.body.compare(at, open.size(), open) == 0;) {
        size_t head_end = r.body.find("\r\n\r\n", at);
        size_t end = r.body.find(next, head_end);
        std::string head = r.body.substr(at, head_end - at);
        // Takes the first name=" in the head, 6 characters long. "filename=" holds the same text,
        // so the field's name has to come before it.
        size_t name = head.find("name=\"") + 6;
        // The value starts after the blank line, whose two line breaks are 4 bytes, and runs up to
        // the line break before the next boundary.
        out[head.substr(name, head.find('"', name) - name)] = r.body.substr(head_end + 4, end - head_end - 4);
        // Skips that line break, so `at` stands on the dashes of the next boundary, where the loop
        // compares.
        at = end + 2;
    }
    return out;
}

class NoteSenderTest : public ::testing::Test {
protected:
    std::string outbox = fresh_dir("outbox");
    std::string logs = fresh_dir("logs");
    // The wall clock in seconds. It moves only when a test or pass moves it.
    double now = 1700000000;
    LocalHttpServer server;
    SceneTree tree;
    // A plain pointer to a node that hangs in the tree; stop_sender takes it out and deletes it.
    NoteSender* sender = nullptr;
    std::vector<std::pair<std::string, std::string>> finished;
    // The value of `now` at each request. Only handlers set through answer() fill it.
    std::vector<double> tried_at;

    void SetUp() override {
        ASSERT_TRUE(server.listening());
        NoteSender::outbox_folder = outbox;
        NoteSender::endpoint = server.url();
        NoteSender::allowed = true;
        NoteSender::set_app_key_for_checks(KEY);
        // Reads the fixture's own member, so TearDown must take it off before the fixture goes.
        NoteSender::clock_for_checks = [this] { return now; };
        NoteSender::fail_at_for_checks.clear();
        // The sending switch is kept in the settings, so a file left by an earlier test could
        // start this one switched off.
        fs::remove(VelloranSettings::file_path());
        // Stopped first, so that the log starts anew in this test's own folder.
        PlaytestLog::stop();
        PlaytestLog::folder = logs;
        PlaytestLog::start(0);
        answer(200);
        start_sender();
    }
    void TearDown() override {
        NoteSender::outbox_folder.clear();
        NoteSender::endpoint = NoteSender::ENDPOINT;
        NoteSender::allowed = VELLORAN_SEND_NOTES != 0;
        NoteSender::set_app_key_for_checks(NoteSender::read_app_key());
        NoteSender::clock_for_checks = nullptr;
        NoteSender::fail_at_for_checks.clear();
        fs::remove(VelloranSettings::file_path());
        PlaytestLog::stop();
        PlaytestLog::folder.clear();
    }

    void start_sender() {
        sender = new NoteSender();
        // Records outcomes in the order they are reported; tests clear the list when they want
        // only the newest.
        QObject::connect(sender, &NoteSender::note_finished,
                         [this](const std::string& id, const std::string& outcome) { finished.emplace_back(id, outcome); });
        tree.root()->add_child(sender);
    }
    // A program that stops: the node goes, whatever it was doing.
    void stop_sender() {
        tree.root()->remove_child(sender);
        delete sender;
        sender = nullptr;
    }
    void answer(int code, std::vector<std::pair<std::string, std::string>> headers = {}, std::string body = "") {
        // Code, headers and body are captured by value, because the reply is built long after this
        // call has returned.
        server.answer_with([this, code, headers, body](const LocalHttpServer::Request&) {
            tried_at.push_back(now);
            return LocalHttpServer::Reply{code, headers, body};
        });
    }
    // Lets any request under way get its answer.
    void settle() {
        // True at once when nothing is under way. A failed ASSERT leaves only this helper, not the
        // test that called it.
        ASSERT_TRUE(LocalHttpServer::pump_until([this] { return sender->sending().empty(); }));
    }
    // Moves both clocks on, a frame at a time, the network answering in between.
    void pass(double seconds, double frame = 1.0) {
        // The small margin absorbs rounding: ten frames of 0.1 add up to just under 1, and without
        // it pass(1, 0.1) would run an eleventh.
        for (double t = 0; t < seconds - 1e-9; t += frame) {
            // Moved before the tree's clock, so the look that the step sets off already sees the
            // new time.
            now += frame;
            tree.clock().step(frame);
            settle();
        }
    }
    std::string queue(const std::string& text = "The trick went to the wrong seat", const std::string& stem = "s-01") {
        // The stem is what the log lines show in brackets, as in "(s-01)".
        return NoteSender::queue("Bug", text, {}, nullptr, "line one\nline two", stem);
    }
    std::string log_text() { return read_bytes(PlaytestLog::path()); }
    // Made anew for each use, so a test sees what is on disk and not what the sender remembers.
    NoteOutbox box() { return NoteOutbox(outbox); }
};

TEST_F(NoteSenderTest, ASentNoteCarriesItsFieldsKeyAndFilesAndIsPostedOnce) {
    auto rules = Ruleset::standard();
    QImage picture(40, 30, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 200, 30));
    // The spaces around the text are there to be trimmed: the form below must carry it without
    // them.
    std::string id = NoteSender::queue("Idea", "  Let the dealer pass  ", picture, rules.get(), "a\nb", "s-02");
    ASSERT_FALSE(id.empty());
    // Queuing only writes to disk. Nothing is posted until the clock moves.
    EXPECT_EQ(NoteSender::waiting(), std::vector<std::string>{id});
    EXPECT_EQ(read_bytes(box().note_folder(id) + "/rules.json"), GameFile::to_text(*rules));

    // One frame of one second: one look, one post and its answer.
    pass(1);
    ASSERT_EQ(server.requests().size(), 1u);
    const auto& r = server.requests()[0];
    EXPECT_EQ(r.header("X-VL-App-Key"), KEY);
    // The note's id is part of the boundary, so it differs from note to note.
    EXPECT_EQ(r.header("Content-Type"), "multipart/form-data; boundary=VelloranNote" + id);
    auto form = form_of(r);
    EXPECT_EQ(form["kind"], "Idea");
    EXPECT_EQ(form["text"], "Let the dealer pass");
    EXPECT_EQ(form["note_id"], id);
    EXPECT_EQ(form["log"], "a\nb");
    EXPECT_EQ(form["version"], VELLORAN_VERSION);
    EXPECT_EQ(form["rules"], GameFile::to_text(*rules));
    QImage sent;
    ASSERT_TRUE(sent.loadFromData(reinterpret_cast<const uchar*>(form["screenshot"].data()), int(form["screenshot"].size()), "PNG"));
    EXPECT_EQ(sent.size(), picture.size());
    EXPECT_LE(form["brask"].size(), 40u);
    EXPECT_FALSE(form["written_at"].empty());

    EXPECT_EQ(finished, (std::vector<std::pair<std::string, std::string>>{{id, "sent"}}));
    EXPECT_FALSE(fs::exists(box().note_folder(id)));
    // Well past the first retry wait of 30 s, so a note wrongly kept would have been posted again.
    pass(120);
    EXPECT_EQ(server.requests().size(), 1u) << "a sent note is never posted again";

    std::string log = log_text();
    EXPECT_NE(log.find("Queued to send to the developer (s-02)"), std::string::npos);
    EXPECT_NE(log.find("Note sent to the developer (s-02)"), std::string::npos);
    // The key travels only in the header.
    EXPECT_EQ(log.find(KEY), std::string::npos);
}

TEST_F(NoteSenderTest, EachAnswerHasItsOutcomeWaitAndLine) {
    struct Case {
        int code;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::string outcome;
        double wait;  // for "later"
        std::string line;
    };
    // Only 200 and 201 count as sent. 400 and 404 give the note up; every other code here means a
    // later try. Retry-After can lengthen the 30 s wait, as 200 does, but not shorten it, as 10
    // shows. A date or a negative number is ignored, and the longest wait is 86400 s, one day.
    const std::vector<Case> cases{
        {200, {}, "", "sent", 0, "Note sent to the developer (s-01)"},
        {201, {}, "", "sent", 0, "Note sent to the developer (s-01)"},
        {204, {}, "", "later", 30, "Couldn't send a note (s-01) yet: the inbox had trouble (204). Trying again in 30 s"},
        {302, {{"Location", "https://elsewhere.example/"}}, "", "later", 30,
         "Couldn't send a note (s-01) yet: the inbox had trouble (302). Trying again in 30 s"},
        {404, {}, "{\"error\": \"no such inbox\"}", "given_up", 0,
         "The inbox turned down a note (s-01), so it stays in this log only: 404 no such inbox"},
        {400, {}, "not json", "given_up", 0, "The inbox turned down a note (s-01), so it stays in this log only: 400"},
        {429, {{"Retry-After", "90"}}, "", "later", 90,
         "Couldn't send a note (s-01) yet: the inbox is busy (429). Trying again in 90 s"},
        {429, {{"retry-after", "Wed, 21 Oct 2015 07:28:00 GMT"}}, "", "later", 30, "the inbox is busy (429)"},
        {429, {{"Retry-After", "-60"}}, "", "later", 30, "the inbox is busy (429)"},
        {429, {{"Retry-After", "99999999999"}}, "", "later", 86400, "Trying again in 86400 s"},
        {500, {{"Retry-After", "200"}}, "", "later", 200, "the inbox had trouble (500). Trying again in 200 s"},
        {503, {{"Retry-After", "10"}}, "", "later", 30, "the inbox is busy (503). Trying again in 30 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        finished.clear();
        answer(c.code, c.headers, c.body);
        std::string id = queue();
        ASSERT_FALSE(id.empty());
        // A single frame, so the note is tried exactly once and attempts must be 1.
        pass(1);
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0], std::make_pair(id, c.outcome));
        EXPECT_NE(log_text().find(c.line), std::string::npos) << c.line;
        if (c.outcome == "sent") {
            EXPECT_FALSE(fs::exists(box().note_folder(id)));
        } else if (c.outcome == "given_up") {
            EXPECT_FALSE(fs::exists(box().note_folder(id)));
            EXPECT_TRUE(fs::exists(box().failed_folder() + "/" + id + "/note.json"));
        } else {
            auto record = box().load(id);
            ASSERT_TRUE(record);
            EXPECT_EQ(record->attempts, 1);
            // `now` hasn't moved since the answer came, so the next try lies exactly the wait away
            // from it.
            EXPECT_EQ(record->next_try, now + c.wait);
            box().remove(id);  // out of the way of the next case
        }
    }
    // The 404 and the 400. The notes that were sent or left for later add nothing here.
    EXPECT_EQ(NoteSender::given_up().size(), 2u);
}

// An endpoint that breaks its answer off or answers at great length: each
// try of the outbox posts the note once, and a 200 or 201 whose status
// came whole is a sent note whatever its body.
TEST_F(NoteSenderTest, AnEndpointThatMisbehavesGetsEachNoteOncePerTry) {
    // Three times what the client takes in, so the body can't be read to its end.
    const std::string huge(3 * HttpClient::MAX_BODY, 'x');
    struct Case {
        const char* what;
        int code;
        std::string body;
        // Where the server breaks off its answer: 0 is before anything, 7 is inside "HTTP/1.1" and
        // so before the code, and -1 sends it whole.
        long cut_at;
        std::string outcome;
    };
    const std::vector<Case> cases{
        {"closed before any answer", 200, "{\"ok\": true}", 0, "later"},
        {"cut in its status line", 200, "{\"ok\": true}", 7, "later"},
        {"cut in its body", 200, std::string(4000, ' '), 200, "sent"},
        {"a 200 over a mebibyte", 200, huge, -1, "sent"},
        {"a 201 over a mebibyte", 201, huge, -1, "sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        finished.clear();
        int posts = 0;
        // Refers to this round's posts and case, so each round sets its own handler.
        server.answer_with([&](const LocalHttpServer::Request&) {
            ++posts;
            LocalHttpServer::Reply reply{c.code, {}, c.body};
            reply.cut_at = c.cut_at;
            return reply;
        });
        std::string id = queue();
        ASSERT_FALSE(id.empty());
        pass(1);
        // Time for a post made anew underneath the outbox to arrive.
        LocalHttpServer::pump_until([] { return false; }, 400);
        EXPECT_EQ(posts, 1);
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0], std::make_pair(id, c.outcome));
        // Before the retry is due nothing more goes; a sent note never again.
        pass(20);
        // 20 s is short of the 30 s a failed note waits.
        EXPECT_EQ(posts, 1);
        if (c.outcome == "sent") {
            EXPECT_FALSE(fs::exists(box().note_folder(id)));
        } else {
            EXPECT_EQ(box().load(id)->attempts, 1);
            box().remove(id);  // out of the way of the next case
        }
    }
    // The last handler still refers to variables of the loop that are now gone. This one carries
    // its own values.
    answer(200);
}

TEST_F(NoteSenderTest, FailedTriesFollowTheScheduleWithoutEnd) {
    answer(500);
    std::string id = queue();
    tree.set_paused(true);  // a menu stays open all along: the outbox is looked into all the same
    // Goes past the sixth try at about 4350 s and stops well before a seventh at about 6150 s.
    pass(4400);
    // Tried at once, then 30, 120, 600 and 1800 s after each failure, looking once a second.
    std::vector<double> expected{0, 30, 150, 750, 2550, 4350};
    ASSERT_EQ(tried_at.size(), expected.size());
    // Each time is the one before plus its wait: 30 + 120 = 150, 150 + 600 = 750, 750 + 1800 =
    // 2550, and 1800 again from then on.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_GE(tried_at[i] - 1700000000, expected[i]) << i;
        // The first look comes one second after queuing, and every later try carries that second
        // along.
        EXPECT_LE(tried_at[i] - 1700000000, expected[i] + 1) << i;
    }
    EXPECT_EQ(box().load(id)->attempts, 6);
    EXPECT_NE(log_text().find("Trying again in 1800 s"), std::string::npos);
}

TEST_F(NoteSenderTest, NotesGoOneAtATimeOldestFirstAndAWaitingOneHoldsNoneBack) {
    std::string first = queue("first");
    // A second apart, so that it is certain which note is the older.
    now += 1;
    std::string second = queue("second");
    tree.clock().step(1.0);  // the first look starts the oldest
    EXPECT_EQ(sender->sending(), first);
    // The network isn't served between these two steps, so the first request is still under way
    // when the second look comes.
    tree.clock().step(1.0);
    EXPECT_EQ(sender->sending(), first) << "never two at once";
    settle();
    pass(1);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(form_of(server.requests()[0])["text"], "first");
    EXPECT_EQ(form_of(server.requests()[1])["text"], "second");

    // A note waiting for its retry lets a younger one go first.
    answer(503);
    std::string slow = queue("slow");
    // The 503 puts this note off for 30 s, far longer than the rest of the test runs.
    pass(1);
    answer(200);
    now += 1;
    std::string quick = queue("quick");
    pass(2);
    // first, second, slow and quick: the fourth request is the younger note, sent while slow
    // waits.
    ASSERT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(form_of(server.requests()[3])["text"], "quick");
    EXPECT_EQ(NoteSender::waiting(), std::vector<std::string>{slow});
}

TEST_F(NoteSenderTest, TheSwitchAndTheKeyDecideWhetherAnythingGoes) {
    // Queued while sending is on, so it is already in the outbox when the switch goes off.
    std::string id = queue();
    NoteSender::switch_sending(false);
    EXPECT_NE(log_text().find("send_notes: off"), std::string::npos);
    EXPECT_EQ(queue(), "") << "nothing is queued while the switch is off";
    pass(30);
    EXPECT_TRUE(server.requests().empty()) << "queued notes wait while the switch is off";
    NoteSender::switch_sending(true);
    pass(1);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(finished.back(), std::make_pair(id, std::string("sent")));

    // An empty key stands for a build without one: nothing can be sent, so nothing is queued
    // either.
    NoteSender::set_app_key_for_checks("");
    EXPECT_FALSE(NoteSender::can_send());
    EXPECT_EQ(queue(), "");
    NoteSender::set_app_key_for_checks(KEY);
    NoteSender::allowed = false;
    EXPECT_FALSE(NoteSender::will_send());
    EXPECT_EQ(queue(), "");
    // None of the refused calls to queue left a note behind.
    EXPECT_TRUE(NoteSender::waiting().empty());
}

TEST_F(NoteSenderTest, NoAnswerInTimeAndNoServerAreRetried) {
    server.answer_with([](const LocalHttpServer::Request&) {
        LocalHttpServer::Reply silent;
        // The server takes the request but doesn't reply, so only the sender's own time-out can
        // end it.
        silent.silent = true;
        return silent;
    });
    std::string id = queue();
    // Starts the note at once, without waiting for the next look.
    ASSERT_EQ(sender->send_next(), id);
    ASSERT_TRUE(LocalHttpServer::pump_until([this] { return !server.requests().empty(); }));
    // The game is paused by a menu: the look and the time-out still run.
    tree.set_paused(true);
    // The time-out is 20 s on the tree's clock: after 19.5 s there must be no outcome, and the
    // last half second brings it. `now` stands still meanwhile, so no retry comes due.
    tree.clock().run_for(19.5, 0.5);
    LocalHttpServer::pump_until([] { return false; }, 50);
    EXPECT_TRUE(finished.empty());
    tree.clock().run_for(0.5, 0.5);
    ASSERT_TRUE(LocalHttpServer::pump_until([this] { return !finished.empty(); }));
    EXPECT_EQ(finished[0], std::make_pair(id, std::string("later")));
    EXPECT_NE(log_text().find("yet: no answer in time. Trying again in 30 s"), std::string::npos);

    // A local port where nothing is expected to listen, so the connection is refused.
    NoteSender::endpoint = "http://127.0.0.1:1/api/note.php";
    // Jumps over the wait at once; the one frame after it is enough for the retry.
    now += 30;
    pass(1);
    EXPECT_NE(log_text().find("yet: no connection. Trying again in 120 s"), std::string::npos);
    // No address at all, so the request can't even start. That still counts as a try and moves the
    // schedule on to 600 s.
    NoteSender::endpoint = "nonsense";
    now += 120;
    pass(1);
    EXPECT_NE(log_text().find("yet: couldn't start the request. Trying again in 600 s"), std::string::npos);
    EXPECT_EQ(box().load(id)->attempts, 3);
}

TEST_F(NoteSenderTest, ACrashBetweenStepsLosesNoNoteAndSendsNoneTwice) {
    // A run that dies right after marking each answered note, before its
    // folder is deleted or moved.
    std::string sent = queue("sent");
    now += 1;
    std::string refused = queue("refused");
    // The answer gets written into the note's record, but the step that would delete or move the
    // folder doesn't happen.
    NoteSender::fail_at_for_checks = "after_marking";
    answer(200);
    pass(1);
    // Changed between two frames, so the older note gets the 200 and the second one the 404.
    answer(404);
    pass(1);
    stop_sender();
    NoteSender::fail_at_for_checks.clear();
    ASSERT_EQ(server.requests().size(), 2u);

    // A run that dies with a request under way, after a retry's rewrite of
    // another record stopped half way, and while queuing a third.
    std::string cut_off = queue("cut off");
    now += 1;
    std::string retried = queue("retried");
    NoteRecord r = *box().load(retried);
    // Only the count is changed; the time of the next try stays as queued, so the note is still
    // due.
    r.attempts = 1;
    box().write_record(retried, r);
    // What a rewrite leaves when it stops half way: a broken new file beside the whole old record.
    // The next run must go by note.json.
    write_bytes(box().note_folder(retried) + "/note.json.new", "{\"attempts\": 2, \"fi");
    NoteSender::fail_at_for_checks = "before_record";
    EXPECT_EQ(queue("half"), "");
    NoteSender::fail_at_for_checks.clear();
    server.answer_with([](const LocalHttpServer::Request&) {
        LocalHttpServer::Reply silent;
        silent.silent = true;
        return silent;
    });
    start_sender();
    now += 1;
    tree.clock().step(1.0);
    // The third request is the older note, "cut off". Waiting for it to arrive makes sure the run
    // stops after posting and before an answer.
    ASSERT_TRUE(LocalHttpServer::pump_until([this] { return server.requests().size() == 3; }));
    stop_sender();

    // A fresh run on the same folder.
    answer(200);
    start_sender();
    // Five looks, more than enough for the two notes still to be sent.
    pass(5);
    std::vector<std::string> texts;
    for (const auto& req : server.requests()) texts.push_back(form_of(req)["text"]);
    // The cut-off request got no answer, so its note goes again; the others once.
    EXPECT_EQ(texts, (std::vector<std::string>{"sent", "refused", "cut off", "cut off", "retried"}));
    EXPECT_TRUE(NoteSender::waiting().empty());
    // The marked notes were finished by the new run: one deleted, one put aside.
    EXPECT_FALSE(fs::exists(box().note_folder(sent)));
    EXPECT_EQ(NoteSender::given_up(), std::vector<std::string>{refused});
    pass(60);
    // Still five after another minute: neither the marked notes nor the sent ones go out again.
    EXPECT_EQ(server.requests().size(), 5u);
}

TEST_F(NoteSenderTest, AnAnsweredNoteThatCantBeMovedIsNeverPostedAgain) {
    // Something stands where the failed folder should be: the move can't happen.
    write_bytes(outbox + "/failed", "not a folder");
    answer(413);
    std::string id = queue();
    // The outcome is given_up even though the folder can't be moved.
    pass(1);
    EXPECT_EQ(finished.back(), std::make_pair(id, std::string("given_up")));
    // Longer than the first retry wait, so a note without its mark would have gone again.
    pass(60);
    EXPECT_EQ(server.requests().size(), 1u);
    stop_sender();
    start_sender();
    pass(60);
    EXPECT_EQ(server.requests().size(), 1u) << "nor by a later run";
    // The record stays in the outbox, and this mark in it is what holds back both this run and the
    // next.
    EXPECT_EQ(box().load(id)->done, "given_up");
}

TEST_F(NoteSenderTest, AnUnreadableRecordIsPutAsideUnsent) {
    std::string id = queue();
    // JSON cut off in the middle, so the fields to send can't be read.
    write_bytes(box().note_folder(id) + "/note.json", "{\"fields\": ");
    std::string fine = queue("fine");
    pass(2);
    // The broken note must not hold up the good one: only "fine" is posted, and the other is
    // listed as given up.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(form_of(server.requests()[0])["text"], "fine");
    EXPECT_EQ(NoteSender::given_up(), std::vector<std::string>{id});
}

TEST_F(NoteSenderTest, ANoteWhoseRecordCantBeWrittenIsNotQueued) {
    // The outbox's place holds a file: no folder can be made.
    NoteSender::outbox_folder = outbox + "/blocked";
    write_bytes(NoteSender::outbox_folder, "x");
    EXPECT_EQ(queue(), "");
    // A folder is made but its record can't be written: no id, and no folder
    // left behind that would never go.
    NoteSender::outbox_folder = outbox;
    // Makes the writing of the record fail after the note's folder has been made.
    NoteSender::fail_at_for_checks = "record";
    EXPECT_EQ(queue(), "");
    NoteSender::fail_at_for_checks.clear();
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(outbox)) left.push_back(e.path().filename().string());
    // "blocked" is the file written above. A note's folder left over would show up beside it.
    EXPECT_EQ(left, std::vector<std::string>{"blocked"});
    EXPECT_EQ(log_text().find("Queued"), std::string::npos);
}

TEST(NoteSenderText, TimeIsLocalWithItsOffsetFromUtc) {
    // Copied into a string, because setenv may make the pointer from getenv useless.
    std::string zone = getenv("TZ") ? getenv("TZ") : "";
    bool had_zone = getenv("TZ") != nullptr;
    // The fraction must be cut off, not rounded: the text ends in :20, not :21.
    NoteSender::clock_for_checks = [] { return 1700000000.75; };  // 2023-11-14 22:13:20 UTC
    struct Case {
        const char* tz;
        const char* text;
    };
    // In TZ the sign is turned round: XYZ-2 lies two hours east of UTC, so 22:13:20 becomes
    // 00:13:20 the next day at +02:00, and XYZ+5:30 lies to the west at -05:30.
    for (const Case& c : {Case{"UTC0", "2023-11-14T22:13:20+00:00"}, Case{"XYZ-2", "2023-11-15T00:13:20+02:00"},
                          Case{"XYZ+5:30", "2023-11-14T16:43:20-05:30"}}) {
        setenv("TZ", c.tz, 1);
        // Makes the C library read TZ again.
        tzset();
        EXPECT_EQ(NoteSender::now_with_offset(), c.text) << c.tz;
    }
    NoteSender::clock_for_checks = nullptr;
    // An unset TZ and an empty one aren't the same: unset means the system's own zone, so it is
    // unset again rather than set to nothing.
    if (had_zone)
        setenv("TZ", zone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Pixels of noise: a picture that compresses badly.
QImage noise(int w, int h, uint64_t seed) {
    QImage image(w, h, QImage::Format_RGBA8888);
    // A fixed seed gives the same picture, and so the same sizes, on every run.
    Rng dice(seed);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // The top byte is the alpha on a little-endian machine, so setting it makes every pixel
        // opaque.
        for (int x = 0; x < w; ++x) line[x] = dice.next_u32() | 0xff000000u;
    }
    return image;
}

// The picture as a PNG at its full size, to show that a test's picture really is over or under the
// limit.
std::string png_bytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(NoteSenderPicture, APictureTooLargeGoesAtHalfSizeOrNotAtAll) {
    // No picture gives no bytes, which is also the answer for one that stays too large.
    EXPECT_TRUE(NoteSender::screenshot_png(QImage()).empty());
    QImage small(30, 20, QImage::Format_RGB32);
    small.fill(Qt::red);
    QImage back;
    std::string png = NoteSender::screenshot_png(small);
    ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG"));
    EXPECT_EQ(back.size(), small.size());

    const size_t most = NoteSender::MAX_SCREENSHOT_BYTES;
    // Noise hardly compresses: 1800 * 1200 pixels with 3 bytes of colour are about 6.5 million
    // bytes, over the limit. At half size it is about 1.6 million, well under it.
    QImage big = noise(1800, 1200, 1);
    ASSERT_GT(png_bytes(big).size(), most) << "the check needs a picture over 5 MiB";
    png = NoteSender::screenshot_png(big);
    ASSERT_FALSE(png.empty());
    EXPECT_LE(png.size(), most);
    ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG"));
    EXPECT_EQ(back.size(), QSize(900, 600));

    // Odd sizes, halved here to 2000 x 1200, which still makes about 7 million bytes of colour.
    QImage huge = noise(4001, 2401, 2);
    QImage half = huge.scaled(2000, 1200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_GT(png_bytes(half).size(), most) << "the check needs a half still over 5 MiB";
    // The picture is halved once and no further; if that isn't enough, none is sent.
    EXPECT_TRUE(NoteSender::screenshot_png(huge).empty());
}

}  // namespace
}  // namespace velloran

namespace velloran {
namespace {

// A second copy of the program sending from a shared outbox: run by the
// check below as a program of its own, told where through its environment.
// It sends until the outbox is empty.
TEST(NoteSenderCopy, DISABLED_SendsTheSharedOutbox) {
    const char* outbox = std::getenv("NOTE_COPY_OUTBOX");
    const char* endpoint = std::getenv("NOTE_COPY_ENDPOINT");
    // Run by hand without these two variables, the test stops here.
    ASSERT_TRUE(outbox && endpoint);
    NoteSender::outbox_folder = outbox;
    NoteSender::endpoint = endpoint;
    NoteSender::allowed = true;
    NoteSender::set_app_key_for_checks(KEY);
    // Looks into the outbox a hundred times a second, so the two copies really compete for the
    // same notes.
    NoteSender::check_every = 0.01;
    SceneTree tree;
    auto* sender = new NoteSender();
    tree.root()->add_child(sender);
    EXPECT_TRUE(LocalHttpServer::pump_until(
        [&] {
            tree.clock().step(0.01);
            // Both must hold: the outbox may be empty of waiting notes because the other copy took
            // them, and this copy may still have a request under way.
            return NoteSender::waiting().empty() && sender->sending().empty();
        },
        60000));
    NoteSender::check_every = 1.0;
}

// Two copies of the program on one user folder, sending its notes at once:
// each note reaches the endpoint exactly once.
TEST(NoteSenderTwoCopies, EachNoteArrivesExactlyOnce) {
    std::string outbox = fresh_dir("shared-outbox");
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    std::map<std::string, int> arrived;
    server.answer_with([&](const LocalHttpServer::Request& r) {
        // Counted by the id inside the form, so a note sent by both copies would show as 2.
        ++arrived[form_of(r)["note_id"]];
        return LocalHttpServer::Reply{200, {}, "{\"ok\": true}"};
    });
    NoteSender::outbox_folder = outbox;
    NoteSender::allowed = true;
    NoteSender::set_app_key_for_checks(KEY);
    std::vector<std::string> ids;
    // This process has no NoteSender node, so whatever arrives was sent by the copies.
    for (int i = 0; i < 30; ++i) ids.push_back(NoteSender::queue("Bug", "note " + std::to_string(i)));
    for (const std::string& id : ids) ASSERT_NE(id, "");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NOTE_COPY_OUTBOX", QString::fromStdString(outbox));
    env.insert("NOTE_COPY_ENDPOINT", QString::fromStdString(server.url()));
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < 2; ++i) {
        auto& p = copies.emplace_back(std::make_unique<QProcess>());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same program with a filter for the one test above. The second flag is needed
        // because GoogleTest skips names with DISABLED_ otherwise.
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=NoteSenderCopy.DISABLED_SendsTheSharedOutbox", "--gtest_also_run_disabled_tests"});
    }
    // The server lives in this process, so the copies get answers only while this loop runs. The
    // limit is longer than the copies' own 60000, so a stuck copy fails first and can say why.
    ASSERT_TRUE(LocalHttpServer::pump_until(
        [&] {
            for (auto& p : copies)
                if (p->state() != QProcess::NotRunning) return false;
            return true;
        },
        90000));
    for (auto& p : copies) {
        QString out = QString::fromUtf8(p->readAll());
        // An exit code of 0 alone isn't proof, as a filter that matches no test also exits with 0.
        // The output has to say that one test passed.
        EXPECT_TRUE(p->exitCode() == 0 && out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }
    for (const std::string& id : ids) EXPECT_EQ(arrived[id], 1) << id;
    // Looking up a missing id above adds it with 0, so every queued id is in the map by now. A
    // larger size means an id arrived that was never queued.
    EXPECT_EQ(arrived.size(), ids.size());
    EXPECT_TRUE(NoteSender::waiting().empty());
    NoteSender::outbox_folder.clear();
    NoteSender::allowed = VELLORAN_SEND_NOTES != 0;
    NoteSender::set_app_key_for_checks(NoteSender::read_app_key());
}

}  // namespace
}  // namespace velloran
