#pragma once

// A loopback HTTP/1.1 server that answers each request with whatever the test decides: canned
// JSON, an error status without body, a slow answer, or no answer at all.

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

namespace sovaliko::testing {

struct RecordedRequest {
    QByteArray method;
    QString path;
    QString query;                         // as sent, still percent-encoded
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const char* name) const { return headers.value(QByteArray(name).toLower()); }
    QJsonValue json() const;
};

struct CannedResponse {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    bool never = false; // keep the connection open and never answer

    static CannedResponse json(int status, const QByteArray& body) { return {status, body, {}, 0, false}; }
};

class CannedServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<CannedResponse(const RecordedRequest&)>;

    CannedServer();
    ~CannedServer() override;

    QUrl url() const;
    void setHandler(Handler handler) { _handler = std::move(handler); }
    const QList<RecordedRequest>& requests() const { return _requests; }
    // Requests whose path is `path`, in arrival order.
    QList<RecordedRequest> requestsTo(const QString& path) const;

private:
    void _onConnection();
    void _onData(QTcpSocket* socket);

    QTcpServer _server;
    Handler _handler;
    QList<RecordedRequest> _requests;
    QHash<QTcpSocket*, QByteArray> _buffers;
};

} // namespace sovaliko::testing
