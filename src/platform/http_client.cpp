#include "platform/http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "platform/scene_tree.h"

namespace velloran {

HttpClient::HttpClient(SceneTree* tree, QObject* parent)
    : QObject(parent), _tree(tree), _manager(new QNetworkAccessManager(this)) {
    _manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() { cancel(); }

bool HttpClient::post(const std::string& url, const std::string& body,
                      const std::vector<std::pair<std::string, std::string>>& headers) {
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

    if (!request.hasRawHeader("Content-Type"))
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));

    _timed_out_flag = false;
    _too_large = false;
    _reply = _manager->post(request, QByteArray::fromStdString(body));
    if (!_reply) return false;
    connect(_reply, &QNetworkReply::finished, this, &HttpClient::_finished);
    connect(_reply, &QIODevice::readyRead, this, [this] {
        if (_reply && _reply->bytesAvailable() > MAX_BODY) {
            _too_large = true;
            _reply->abort();
        }
    });
    if (_tree) {
        _timer = _tree->after(timeout_seconds, this, [this] { _timed_out(); }, TimerPause::RUNS_ALWAYS);
    } else {
        auto* t = new QTimer(this);
        t->setObjectName("timeout");
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, &HttpClient::_timed_out);
        t->start(int(timeout_seconds * 1000));
    }
    return true;
}

void HttpClient::_stop_timer() {
    if (_tree && _timer) _tree->cancel(_timer);
    _timer = 0;
    for (QTimer* t : findChildren<QTimer*>("timeout", Qt::FindDirectChildrenOnly)) t->deleteLater();
}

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
    _timer = 0;
    if (!_reply) return;
    _timed_out_flag = true;
    _reply->abort();
}

void HttpClient::_finished() {
    QNetworkReply* r = _reply;
    if (!r) return;
    _reply = nullptr;
    _stop_timer();
    r->deleteLater();

    HttpAnswer answer;
    QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (_timed_out_flag) {
        answer.result = HttpAnswer::Result::TIMEOUT;
    } else if (_too_large) {
        answer.result = HttpAnswer::Result::BODY_TOO_LARGE;
    } else if (status.isValid()) {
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
