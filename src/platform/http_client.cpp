/*
 * Sends one POST at a time and turns whatever ends it into a single HttpAnswer. post() checks the
 * address and headers, hands the body over as a device that reads once, and starts a timer. A
 * finished reply, a time-out and an overlong body all lead to _finished(), the last two by
 * aborting the reply after setting a flag that tells it why. _reply marks the request under way:
 * it is cleared before anything is reported, and the handlers do nothing once it is null.
 */
#include "platform/http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>

#include "platform/scene_tree.h"

namespace velloran {

namespace {

// The body to post, read once from start to end and never again: Qt's HTTP
// layer posts a request anew by itself when a connection breaks, unless the
// body can't be read a second time. A note posted twice is a note received
// twice, so a broken connection must come back as an answer of its own.
class OnceBody : public QIODevice {
public:
    OnceBody(QByteArray bytes, QObject* parent) : QIODevice(parent), _bytes(std::move(bytes)) {
        open(QIODevice::ReadOnly);
    }
    // Sequential and refusing reset(): together these tell Qt that the body can't be rewound for a
    // second send.
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    // Counts the unread rest plus what QIODevice has buffered: with 10 bytes and 4 read, 6 are
    // left here.
    qint64 bytesAvailable() const override { return _bytes.size() - _at + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return _at >= _bytes.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char* data, qint64 most) override {
        // At the end this is 0, so nothing is copied and _at never passes the size.
        qint64 n = std::min<qint64>(most, _bytes.size() - _at);
        std::memcpy(data, _bytes.constData() + _at, size_t(n));
        _at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray _bytes;
    qint64 _at = 0;
};

}  // namespace

HttpClient::HttpClient(SceneTree* tree, QObject* parent)
    : QObject(parent), _tree(tree), _manager(new QNetworkAccessManager(this)) {
    _manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() { cancel(); }

bool HttpClient::post(const std::string& url, const std::string& body,
                      const std::vector<std::pair<std::string, std::string>>& headers) {
    // Refused before any state changes, so the request under way keeps its flags, timer and kept
    // answer.
    if (_reply) return false;
    QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != "http" && scheme != "https")) return false;

    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers) {
        // A name or value holding a line break would start a header of its own.
        auto breaks = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
        if (name.empty() || breaks(name) || breaks(value)) return false;
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }

    // A type given by the caller wins; this default only fills the gap.
    if (!request.hasRawHeader("Content-Type"))
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));

    // Streamed, not kept by Qt, so it can't be posted again underneath us;
    // HTTP/1.1 only, whose breaks then come back as answers.
    request.setHeader(QNetworkRequest::ContentLengthHeader, qint64(body.size()));
    // An unbuffered sequential body needs its length stated beforehand, which the header above
    // does.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    // Left over from the last request, these would make _finished() misreport this one.
    _timed_out_flag = false;
    _too_large = false;
    _kept = HttpAnswer{};
    // Owned by the client only until the reply exists; then the reply takes it over, so the body
    // lives as long as the sending and is freed with it.
    auto* once = new OnceBody(QByteArray::fromStdString(body), this);
    _reply = _manager->post(request, once);
    if (!_reply) {
        delete once;
        return false;
    }
    once->setParent(_reply);
    connect(_reply, &QNetworkReply::finished, this, &HttpClient::_finished);
    connect(_reply, &QIODevice::readyRead, this, [this] {
        // Nothing is read while the body arrives, so this is the whole length so far: exactly
        // 1048576 bytes still pass, one more cuts the answer off.
        if (!_reply || _reply->bytesAvailable() <= MAX_BODY) return;
        // An answer is an answer however long its body: its status and the
        // body's start are kept, the rest is never read.
        _too_large = true;
        QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid()) {
            _kept.result = HttpAnswer::Result::SUCCESS;
            _kept.code = status.toInt();
            for (const auto& [name, value] : _reply->rawHeaderPairs())
                _kept.headers.emplace_back(name.toStdString(), value.toStdString());
            // Must be copied before abort(), which closes the reply.
            _kept.body = _reply->read(MAX_BODY).toStdString();
        }
        // Emits finished at once, so _finished() runs inside this call and finds _kept already
        // filled.
        _reply->abort();
    });
    if (_tree) {
        _timer = _tree->after(timeout_seconds, this, [this] { _timed_out(); }, TimerPause::RUNS_ALWAYS);
    } else {
        auto* t = new QTimer(this);
        t->setObjectName("timeout");
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, &HttpClient::_timed_out);
        // Whole milliseconds: 20 seconds become 20000.
        t->start(int(timeout_seconds * 1000));
    }
    return true;
}

void HttpClient::_stop_timer() {
    if (_tree && _timer) _tree->cancel(_timer);
    _timer = 0;
    // Deleted later, not at once, because this can run inside the timer's own timeout signal, by
    // way of _timed_out() and abort().
    for (QTimer* t : findChildren<QTimer*>("timeout", Qt::FindDirectChildrenOnly)) t->deleteLater();
}

// Clears and disconnects the reply before aborting, since abort() emits finished and would
// otherwise send an answer. Harmless when idle, as in the destructor after a completed request.
void HttpClient::cancel() {
    _stop_timer();
    if (!_reply) return;
    QNetworkReply* r = _reply;
    _reply = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
}

void HttpClient::_timed_out() {
    // This timer has fired, so _stop_timer() has no number left to cancel.
    _timer = 0;
    if (!_reply) return;
    _timed_out_flag = true;
    _reply->abort();
}

void HttpClient::_finished() {
    QNetworkReply* r = _reply;
    if (!r) return;
    // Cleared before the signal at the end, so a slot may call post() again from within it.
    _reply = nullptr;
    _stop_timer();
    r->deleteLater();

    HttpAnswer answer;
    QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The client's own aborts are told apart first: to Qt they are merely cancelled operations,
    // and a status may already have come in.
    if (_timed_out_flag) {
        answer.result = HttpAnswer::Result::TIMEOUT;
    } else if (_too_large) {
        // A code above 0 means the status was read before the cut, so the shortened answer counts
        // as SUCCESS.
        if (_kept.code > 0)
            answer = _kept;
        else
            answer.result = HttpAnswer::Result::BODY_TOO_LARGE;
    } else if (status.isValid()) {
        // Any status counts, errors too: a 404 gives SUCCESS with code 404, though Qt also reports
        // an error for it.
        answer.result = HttpAnswer::Result::SUCCESS;
        answer.code = status.toInt();
        for (const auto& [name, value] : r->rawHeaderPairs()) answer.headers.emplace_back(name.toStdString(), value.toStdString());
        answer.body = r->read(MAX_BODY).toStdString();
    } else {
        switch (r->error()) {
            case QNetworkReply::HostNotFoundError:
                answer.result = HttpAnswer::Result::CANT_RESOLVE;
                break;
            case QNetworkReply::ConnectionRefusedError:
            case QNetworkReply::NetworkSessionFailedError:
            case QNetworkReply::TemporaryNetworkFailureError:
            case QNetworkReply::ProxyConnectionRefusedError:
            case QNetworkReply::ProxyNotFoundError:
                answer.result = HttpAnswer::Result::CANT_CONNECT;
                break;
            case QNetworkReply::RemoteHostClosedError:
            case QNetworkReply::ProxyConnectionClosedError:
                answer.result = HttpAnswer::Result::CONNECTION_BROKEN;
                break;
            case QNetworkReply::TimeoutError:
            case QNetworkReply::ProxyTimeoutError:
                answer.result = HttpAnswer::Result::TIMEOUT;
                break;
            case QNetworkReply::SslHandshakeFailedError:
                answer.result = HttpAnswer::Result::TLS_FAILED;
                break;
            default:
                answer.result = HttpAnswer::Result::FAILED;
                break;
        }
    }
    emit answered(answer);
}

}  // namespace velloran
