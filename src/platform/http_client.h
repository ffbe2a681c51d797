#pragma once
// An HTTP client for one request at a time: posts a raw body with headers and
// reports the answer (status, headers, body) or why none came, as a signal on
// the main thread. Redirects are never followed: a 3xx is an answer like any
// other, and the request's headers never travel to another address. A
// request is posted once: a connection that breaks is an answer
// (CONNECTION_BROKEN), never a second post made underneath the caller. An
// answer whose body is over MAX_BODY keeps its status and the body's start.
//
// The time-out counts on the scene tree's frame clock when a tree is given
// (running while the tree is paused), else in real time.

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace velloran {

class SceneTree;

struct HttpAnswer {
    // Why no answer came; our own numbers (shown in messages).
    enum class Result : int {
        SUCCESS = 0,
        CANT_RESOLVE = 1,
        CANT_CONNECT = 2,
        CONNECTION_BROKEN = 3,
        TIMEOUT = 4,
        TLS_FAILED = 5,
        BODY_TOO_LARGE = 6,
        FAILED = 7,
    };
    Result result = Result::FAILED;
    int code = 0;  // the HTTP status; 0 when no answer came
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

class HttpClient : public QObject {
    Q_OBJECT
public:
    // The most bytes of an answer's body that are read.
    static constexpr std::int64_t MAX_BODY = 1024 * 1024;

    explicit HttpClient(SceneTree* tree = nullptr, QObject* parent = nullptr);
    ~HttpClient() override;

    double timeout_seconds = 20;

    // Starts a POST; false (and no signal) when the address isn't http or
    // https, or a request is already under way.
    bool post(const std::string& url, const std::string& body,
              const std::vector<std::pair<std::string, std::string>>& headers);
    bool busy() const { return _reply != nullptr; }
    // Drops the request under way without a signal.
    void cancel();

signals:
    void answered(const velloran::HttpAnswer& answer);

private:
    void _finished();
    void _timed_out();
    void _stop_timer();

    QPointer<SceneTree> _tree;
    QNetworkAccessManager* _manager;
    QPointer<QNetworkReply> _reply;
    std::uint64_t _timer = 0;
    bool _timed_out_flag = false;
    bool _too_large = false;
    HttpAnswer _kept;  // an answer cut off for its length
};

}  // namespace velloran
