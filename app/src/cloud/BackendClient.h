#pragma once

#include "cloud/BackendConfig.h"
#include "cloud/Session.h"
#include "cloud/SessionStorage.h"
#include "cloud/TableQuery.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPair>

#include <exception>
#include <memory>
#include <optional>

namespace sovaliko::cloud {

// The device's HTTP client of the cloud service: the authentication session (installed from a
// refresh token, refreshed a minute before it expires and once on a 401, kept through the
// session storage), server functions, table reads and writes, and procedures.
//
// Failures are raised as FunctionError, AuthError, TableError or NetworkError; the guard of
// SaasApi turns them into ApiException. Lives on the UI thread, for the whole run: calls still in
// flight when it is destroyed are never resumed.
class BackendClient : public QObject {
    Q_OBJECT

public:
    // Throws std::invalid_argument for a base address that is not https and not on the loopback:
    // tokens and PINs never travel in clear over a network.
    BackendClient(BackendConfig config, std::shared_ptr<SessionStorage> storage, QObject* parent = nullptr);
    ~BackendClient() override;

    static bool isAllowedBaseUrl(const QUrl& url);

    // Restores the persisted session; later calls do nothing.
    QCoro::Task<void> initialize();

    bool hasSession() const { return _session.has_value(); }
    // The signed-in account's id in the cloud ("" when unknown or signed out).
    QString userId() const { return _session ? _session->userId : QString(); }

    // Exchanges a refresh token (from a sign-in answer) for a full session and persists it.
    QCoro::Task<void> installSession(QString refreshToken);
    // Forgets the session on this device and tells the service; never fails.
    QCoro::Task<void> signOutLocal();

    QCoro::Task<QJsonObject> invokeFunction(QString name, QJsonObject body);
    QCoro::Task<QJsonArray> select(TableQuery query);
    // Insert-or-merge on `id`: existing rows take the columns present in each row.
    QCoro::Task<void> upsert(QString table, QJsonArray rows);
    QCoro::Task<void> update(TableQuery filter, QJsonObject values);
    // Inserts one row and returns it as stored (with the id the service gave it).
    QCoro::Task<QJsonObject> insertReturning(QString table, QJsonObject row);
    // The procedure's answer, null when it answers nothing.
    QCoro::Task<QJsonValue> rpc(QString name, QJsonObject args);

Q_SIGNALS:
    void sessionChanged(bool signedIn);
    // Emitted when a token refresh ends, whatever its outcome (requests waiting for it resume).
    void refreshSettled();

private:
    struct Request {
        QByteArray method;
        QString path;  // below the base address, starting with '/'
        QString query; // already percent-encoded
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    struct HttpResult {
        int status = 0; // 0: no HTTP answer
        QByteArray body;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorText;
    };

    static Request _request(const char* method, QString path, QString query, QByteArray body,
                            const char* prefer = nullptr);
    Request _functionRequest(const QString& name, const QJsonObject& body) const;
    qint64 _now() const;
    QCoro::Task<HttpResult> _send(Request request, QString bearer);
    QCoro::Task<HttpResult> _authorized(Request request);
    QCoro::Task<void> _ensureFresh();
    QCoro::Task<void> _refresh(QString spentRefreshToken);
    QCoro::Task<Session> _exchange(QString refreshToken);
    QCoro::Task<void> _setSession(std::optional<Session> session, bool persist);
    QCoro::Task<void> _sendLogout(QString accessToken);
    QCoro::Task<HttpResult> _rest(Request request);

    BackendConfig _config;
    QString _base; // encoded, without trailing '/'
    std::shared_ptr<SessionStorage> _storage;
    QNetworkAccessManager _network;
    std::optional<Session> _session;
    bool _initialized = false;
    // Refresh tokens rotate and a reused one revokes the whole session, so overlapping requests
    // share one refresh: the others wait for refreshSettled and take its outcome.
    bool _refreshing = false;
    quint64 _flight = 0;
    std::exception_ptr _lastRefreshError;
};

} // namespace sovaliko::cloud
