/*
 * Gathers each connection's bytes in a buffer of its own, cuts a request out once it is whole,
 * records it, asks the answerer for a reply and writes that back. It all runs in Qt signals, so
 * nothing moves until pump_until or another event loop runs. Set the answerer before a request can
 * arrive: without one, it gets an empty 200.
 */
#pragma once
// A small HTTP server on the loopback address for checks of code that posts:
// it records every request and answers each with what the check's answerer
// returns (or never answers, to try time-outs). Waiting runs Qt's event loop
// until the network has done its part; a real-time guard only stops a hung
// check.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velloran::testing {

class LocalHttpServer {
public:
    struct Request {
        std::string method, path;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // Names match in either letter case, and the first of several equal headers wins. A header
        // sent empty and one not sent both give "".
        std::string header(const std::string& name) const {
            for (const auto& [k, v] : headers)
                if (lower(k) == lower(name)) return v;
            return "";
        }
    };
    struct Reply {
        int code = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool silent = false;  // keep the connection open and never answer
        // Send only the answer's first cut_at bytes, then close the
        // connection (0: close before answering at all).
        long cut_at = -1;
    };
    using Answerer = std::function<Reply(const Request&)>;

    // Port 0 lets the system pick a free one, so test programs can run side by side; url() reads
    // it back.
    LocalHttpServer() {
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = _server.nextPendingConnection()) {
                // A request may arrive over several readyRead signals, so its bytes must add up in
                // one place that outlives this loop; the slot's copy of the pointer keeps it.
                auto buffer = std::make_shared<std::string>();
                _open.emplace_back(s);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll().toStdString();
                    _take(s, *buffer);
                });
            }
        });
    }
    // Silent replies leave their sockets open until here. A QPointer is null once its socket has
    // been deleted.
    ~LocalHttpServer() {
        for (auto& s : _open)
            if (s) s->abort();
    }

    bool listening() const { return _server.isListening(); }
    std::string url(const std::string& path = "/api/note.php") const {
        return "http://127.0.0.1:" + std::to_string(_server.serverPort()) + path;
    }
    void answer_with(Answerer answerer) { _answerer = std::move(answerer); }
    const std::vector<Request>& requests() const { return _requests; }

    // Runs the event loop until the condition holds; false after the guard.
    static bool pump_until(const std::function<bool()>& done, int guard_ms = 10000) {
        QElapsedTimer t;
        t.start();
        // The condition is tested before the clock, so one that already holds returns true without
        // running an event.
        while (!done()) {
            if (t.elapsed() > guard_ms) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    static std::string lower(std::string s) {
        for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return s;
    }

private:
    void _take(QTcpSocket* s, std::string& buffer) {
        size_t head_end = buffer.find("\r\n\r\n");
        if (head_end == std::string::npos) return;
        Request r;
        std::string head = buffer.substr(0, head_end);
        size_t line_end = head.find("\r\n");
        std::string first = head.substr(0, line_end);
        r.method = first.substr(0, first.find(' '));
        size_t p = first.find(' ') + 1;
        r.path = first.substr(p, first.find(' ', p) - p);
        size_t length = 0;
        // `at` stands on the line break before a header, hence the + 2. The last header has no
        // break after it, so `next` is npos and ends the loop.
        for (size_t at = line_end; at != std::string::npos && at < head.size();) {
            size_t next = head.find("\r\n", at + 2);
            std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon), value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.erase(0, 1);
                r.headers.emplace_back(name, value);
                if (lower(name) == "content-length") length = std::stoul(value);
            }
            at = next;
        }
        // With the head ending at 50 and a length of 20, 74 bytes are needed. Until then the
        // buffer stays untouched and is parsed again when more arrives.
        if (buffer.size() < head_end + 4 + length) return;
        r.body = buffer.substr(head_end + 4, length);
        buffer.erase(0, head_end + 4 + length);
        _requests.push_back(r);
        Reply reply = _answerer ? _answerer(r) : Reply{};
        if (reply.silent) return;
        std::string out = "HTTP/1.1 " + std::to_string(reply.code) + " Answer\r\n";
        for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        // The cut counts the head too, while Content-Length still states the full body: 21 sends
        // just the status line of a 200. A cut at or past the end sends the whole answer.
        if (reply.cut_at >= 0 && size_t(reply.cut_at) < out.size()) {
            out.resize(size_t(reply.cut_at));
            s->write(out.data(), qint64(out.size()));
            s->flush();
            // abort() throws away what is still unsent, so the cut piece has to leave first;
            // disconnectFromHost() below waits for that by itself.
            s->waitForBytesWritten(1000);
            s->abort();
            return;
        }
        s->write(out.data(), qint64(out.size()));
        s->flush();
        s->disconnectFromHost();
    }

    QTcpServer _server;
    std::vector<QPointer<QTcpSocket>> _open;
    std::vector<Request> _requests;
    Answerer _answerer;
};

}  // namespace velloran::testing
