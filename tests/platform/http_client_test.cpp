/*
 * Drives an HTTP client against a small server run by the test itself, and checks both what
 * reaches the server and what the caller is told. A typical test sets the server's reply, posts,
 * then pumps events until the answered signal has filled the shared answer. Counting the server's
 * requests afterwards shows that one post leads to one request, even when the answer is a
 * redirect, broken off or very long.
 */
#include <gtest/gtest.h>

#include <QTcpServer>

#include <optional>

#include "common/local_http_server.h"
#include "platform/http_client.h"
#include "platform/scene_tree.h"

namespace velloran {
namespace {

using testing::LocalHttpServer;

class HttpClientTest : public ::testing::Test {
protected:
    SceneTree tree;
    LocalHttpServer server;
    // Needs the tree, whose frame clock times the request out, so the tree is declared first and
    // outlives the client.
    HttpClient client{&tree};
    // Empty until the signal comes, which is what the wait tests for; a test that posts again must
    // empty it in between.
    std::optional<HttpAnswer> answer;
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        QObject::connect(&client, &HttpClient::answered, [this](const HttpAnswer& a) { answer = a; });
    }
    bool wait_answer() {
        return LocalHttpServer::pump_until([this] { return answer.has_value(); });
    }
};

TEST_F(HttpClientTest, PostsTheBodyAndHeadersAndReportsTheWholeAnswer) {
    server.answer_with([](const LocalHttpServer::Request&) {
        return LocalHttpServer::Reply{201, {{"Retry-After", "5"}, {"X-Seen", "yes"}}, "{\"ok\": true}"};
    });
    // The length is given because the text holds a zero byte: 8 + 2 + 8 + 1 + 11 = 30. Without it
    // the string would end after 18 bytes.
    std::string body("line one\r\nline two\0 and a zero", 30);
    ASSERT_TRUE(client.post(server.url(), body, {{"Content-Type", "text/plain"}, {"X-VL-App-Key", "k"}}));
    EXPECT_TRUE(client.busy());
    EXPECT_FALSE(client.post(server.url(), "second", {})) << "one request at a time";
    ASSERT_TRUE(wait_answer());
    EXPECT_FALSE(client.busy());

    ASSERT_EQ(server.requests().size(), 1u);
    const auto& r = server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/api/note.php");
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.header("X-VL-App-Key"), "k");
    EXPECT_EQ(r.header("Content-Type"), "text/plain");

    EXPECT_EQ(answer->result, HttpAnswer::Result::SUCCESS);
    EXPECT_EQ(answer->code, 201);
    EXPECT_EQ(answer->body, "{\"ok\": true}");
    bool retry = false, seen = false;
    for (const auto& [k, v] : answer->headers) {
        if (k == "Retry-After" && v == "5") retry = true;
        if (k == "X-Seen" && v == "yes") seen = true;
    }
    EXPECT_TRUE(retry && seen);
}

TEST_F(HttpClientTest, RedirectsAreAnswersAndAreNotFollowed) {
    server.answer_with([this](const LocalHttpServer::Request& r) {
        // A client that followed the redirect would end with code 200 and two requests at the
        // server.
        if (r.path == "/elsewhere") return LocalHttpServer::Reply{200, {}, "followed"};
        return LocalHttpServer::Reply{302, {{"Location", server.url("/elsewhere")}}, ""};
    });
    ASSERT_TRUE(client.post(server.url(), "note", {{"X-VL-App-Key", "k"}}));
    ASSERT_TRUE(wait_answer());
    EXPECT_EQ(answer->result, HttpAnswer::Result::SUCCESS);
    EXPECT_EQ(answer->code, 302);
    EXPECT_EQ(server.requests().size(), 1u);
}

// An endpoint that breaks its answer off, anywhere: the request was posted
// once, and nothing posts it again. Before the status and headers are whole
// the caller hears of a break; after them, the status is the answer (a 200
// is a 200 whatever its body).
TEST_F(HttpClientTest, AnAnswerBrokenOffIsToldAndTheRequestIsNeverPostedAgain) {
    // A sample whose length alone is used: 21 bytes of status line and 20 of header make 41, so
    // the third case cuts at 37, before the headers are complete.
    const std::string whole = "HTTP/1.1 200 Answer\r\nContent-Length: 11\r\n";
    struct Case {
        const char* what;
        long cut_at;
        bool status_whole;
    };
    for (Case c : {Case{"closed before any answer", 0, false}, Case{"cut in the status line", 6, false},
                   Case{"cut in the headers", long(whole.size()) - 4, false}, Case{"cut in the body", 80, true}}) {
        SCOPED_TRACE(c.what);
        // A new server for each case starts with an empty request list, while the client is kept,
        // so it must be idle again before the next case can post.
        LocalHttpServer fresh;
        ASSERT_TRUE(fresh.listening());
        fresh.answer_with([&](const LocalHttpServer::Request&) {
            LocalHttpServer::Reply cut{200, {}, std::string(200, 'x')};
            cut.cut_at = c.cut_at;
            return cut;
        });
        // The previous case's answer would otherwise end the wait at once.
        answer.reset();
        ASSERT_TRUE(client.post(fresh.url(), "the note", {}));
        ASSERT_TRUE(wait_answer());
        if (c.status_whole) {
            EXPECT_EQ(answer->result, HttpAnswer::Result::SUCCESS);
            EXPECT_EQ(answer->code, 200);
        } else {
            EXPECT_NE(answer->result, HttpAnswer::Result::SUCCESS);
        }
        // Time for any post made anew underneath to arrive.
        LocalHttpServer::pump_until([] { return false; }, 400);
        EXPECT_EQ(fresh.requests().size(), 1u);
        EXPECT_FALSE(client.busy());
    }
}

// An answer is an answer however long its body: a 200 with more than the
// client reads is still a 200, its body's start kept.
TEST_F(HttpClientTest, AnAnswerWithAHugeBodyKeepsItsStatus) {
    std::string body;
    // Running numbers make the text differ from place to place, so a piece kept from the middle
    // would not match the start in the comparison below.
    for (int i = 0; body.size() < 3 * HttpClient::MAX_BODY; ++i) body += std::to_string(i) + ",";
    server.answer_with([&](const LocalHttpServer::Request&) { return LocalHttpServer::Reply{200, {}, body}; });
    ASSERT_TRUE(client.post(server.url(), "note", {}));
    ASSERT_TRUE(wait_answer());
    EXPECT_EQ(answer->result, HttpAnswer::Result::SUCCESS);
    EXPECT_EQ(answer->code, 200);
    EXPECT_LE(answer->body.size(), size_t(HttpClient::MAX_BODY));
    EXPECT_EQ(body.compare(0, answer->body.size(), answer->body), 0);
    LocalHttpServer::pump_until([] { return false; }, 200);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClientTest, TimeOutCountsOnTheFrameClock) {
    server.answer_with([](const LocalHttpServer::Request&) {
        LocalHttpServer::Reply silent;
        silent.silent = true;
        return silent;
    });
    client.timeout_seconds = 20;
    ASSERT_TRUE(client.post(server.url(), "note", {}));
    // The request must have arrived before the clock moves, so that what is timed is the server's
    // silence.
    ASSERT_TRUE(LocalHttpServer::pump_until([this] { return !server.requests().empty(); }));
    tree.clock().run_for(19.9, 0.1);
    LocalHttpServer::pump_until([] { return false; }, 100);
    EXPECT_FALSE(answer) << "the server said nothing, and 20 s haven't passed";
    // The tree's pause doesn't hold the time-out back.
    tree.set_paused(true);
    // Together with the 19.9 s before, this makes 20.1 s and passes the limit of 20, though little
    // real time has gone by.
    tree.clock().run_for(0.2, 0.1);
    ASSERT_TRUE(wait_answer());
    EXPECT_EQ(answer->result, HttpAnswer::Result::TIMEOUT);
    EXPECT_EQ(answer->code, 0);
    EXPECT_FALSE(client.busy());
}

TEST_F(HttpClientTest, NoServerMeansNoConnection) {
    // Port 0 lets the system pick a free port; closing the server again leaves a port number with
    // no listener behind it.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    std::string url = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/api/note.php";
    closed.close();
    ASSERT_TRUE(client.post(url, "note", {}));
    ASSERT_TRUE(wait_answer());
    EXPECT_EQ(answer->result, HttpAnswer::Result::CANT_CONNECT);
}

TEST_F(HttpClientTest, RequestsThatCantBeMadeSafelyAreNotStarted) {
    // The last of these has a web scheme but no host.
    for (const char* url : {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "not a url", "https://"})
        EXPECT_FALSE(client.post(url, "x", {})) << url;
    // A line break in a name or value would end the header early and start another one in the
    // request.
    EXPECT_FALSE(client.post(server.url(), "x", {{"X-VL-App-Key", "k\r\nX-Injected: 1"}}));
    EXPECT_FALSE(client.post(server.url(), "x", {{"Bad\nName", "v"}}));
    EXPECT_FALSE(client.busy());
    // The posts have already returned false; this wait gives a request sent in spite of that the
    // time to arrive.
    LocalHttpServer::pump_until([] { return false; }, 100);
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace velloran
