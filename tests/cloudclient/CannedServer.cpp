/*
 * Implements a loopback HTTP/1.1 test server. Each accepted socket gets its own byte buffer, and
 * incoming data is parsed into RecordedRequest values once the headers and the whole body have
 * arrived. Each request is recorded and passed to the current handler. The handler's
 * CannedResponse is then written back at once, after a delay, or not at all. One keep-alive
 * connection can carry several requests, so parsing loops until the buffer holds no complete
 * request.
 */
#include "CannedServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace sovaliko::testing {

// An object or array body is returned as such; an empty or non-JSON body yields a null QJsonValue.
QJsonValue RecordedRequest::json() const {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) return doc.object();
    if (doc.isArray()) return doc.array();
    return {};
}

CannedServer::CannedServer() {
    // Answer used until setHandler is called: 404 for every request.
    _handler = [](const RecordedRequest&) { return CannedResponse::json(404, R"({"code":"not_found"})"); };
    connect(&_server, &QTcpServer::newConnection, this, &CannedServer::_onConnection);
    // Port 0 lets the system pick a free port, which url() reads back.
    _server.listen(QHostAddress::LocalHost, 0);
}

CannedServer::~CannedServer() {
    // abort() drops any open sockets at once, including ones kept waiting by never responses.
    for (QTcpSocket* s : _buffers.keys())
        s->abort();
}

QUrl CannedServer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(_server.serverPort()));
}

QList<RecordedRequest> CannedServer::requestsTo(const QString& path) const {
    QList<RecordedRequest> out;
    for (const auto& r : _requests)
        if (r.path == path) out << r;
    return out;
}

void CannedServer::_onConnection() {
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        socket->setParent(this);
        _buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _onData(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void CannedServer::_onData(QTcpSocket* socket) {
    QByteArray& buffer = _buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        // Without the blank line that ends the headers, partial data stays buffered until the next
        // readyRead.
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const qsizetype q = target.indexOf('?');
        request.path = QString::fromLatin1(q < 0 ? target : target.left(q));
        request.query = q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0) continue;
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
        }
        // A missing Content-Length counts as an empty body.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // Body not fully arrived: return and reparse the headers when more data comes.
        if (buffer.size() < headerEnd + 4 + length) return;
        request.body = buffer.mid(headerEnd + 4, length);
        // Dropping the consumed bytes lets the loop go on to a following request on the same
        // connection.
        buffer.remove(0, headerEnd + 4 + length);
        _requests << request;

        const CannedResponse response = _handler(request);
        // A never response is recorded but nothing is written, so the client keeps waiting.
        if (response.never) continue;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Canned\r\n";
        out +=
            "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(response.body.size()) +
            "\r\nConnection: keep-alive\r\n";
        for (const auto& [name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        out += "\r\n" + response.body;
        // The QPointer lets a delayed send skip a socket deleted after it disconnected.
        QPointer<QTcpSocket> peer = socket;
        auto send = [peer, out] {
            if (peer) peer->write(out);
        };
        if (response.delayMs > 0)
            QTimer::singleShot(response.delayMs, this, send);
        else
            send();
    }
}

} // namespace sovaliko::testing
