/*
 * Speaks HTTP to the cloud service for this device. Every public call builds a Request and goes
 * through _authorized: it refreshes the session when close to expiry, sends with the access token
 * (or the publishable key when signed out), and on a 401 refreshes once and resends. The
 * HttpResult is then turned into a value or into NetworkError, AuthError, FunctionError or
 * TableError. _setSession is the one place the session changes; it emits sessionChanged and writes
 * the session to, or erases it from, the session storage. Refreshes are serialized through
 * _refreshing, _flight and refreshSettled, so a rotating refresh token is spent only once.
 */
#include "cloud/BackendClient.h"

#include "cloud/AuthError.h"
#include "cloud/FunctionError.h"
#include "cloud/NetworkError.h"
#include "cloud/TableError.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>

#include <stdexcept>

namespace sovaliko::cloud {

namespace {

// A session is refreshed once less than this remains; with expiresAtMs 1,000,000 the refresh
// starts from 940,000.
constexpr qint64 kRefreshMarginMs = 60'000;

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

// Empty, malformed or scalar top-level bodies all give Undefined, which callers read as "no
// readable answer".
QJsonValue parseJson(const QByteArray& body) {
    if (body.trimmed().isEmpty()) return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    if (doc.isObject()) return doc.object();
    if (doc.isArray()) return doc.array();
    return QJsonValue(QJsonValue::Undefined);
}

QString serverErrorText(int status) {
    return QStringLiteral("Erreur serveur (") + QString::number(status) + QStringLiteral(").");
}

// The first key holding a non-empty string wins; when none does the result is empty, and callers
// fall back to serverErrorText.
QString textOf(const QJsonObject& o, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        const QJsonValue v = o.value(QLatin1String(k));
        if (v.isString() && !v.toString().isEmpty()) return v.toString();
    }
    return {};
}

void checkFunctionName(const QString& name) {
    // One to 63 characters of lowercase letters, digits, '_' or '-', not starting with '_' or '-',
    // so a name cannot add path segments or a query. std::invalid_argument is a std::logic_error,
    // which ApiGuard lets through unchanged.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9][a-z0-9_-]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw std::invalid_argument("not a function name: " + name.toStdString());
}

QPair<QByteArray, QByteArray> hdr(const char* name, const QByteArray& value) {
    return {QByteArray(name), value};
}

QByteArray compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
QByteArray compact(const QJsonArray& a) {
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

} // namespace

// The address is checked before anything else is set up, so no client ever exists with a refused
// base.
BackendClient::BackendClient(BackendConfig config, std::shared_ptr<SessionStorage> storage, QObject* parent)
    : QObject(parent), _config(std::move(config)), _storage(std::move(storage)) {
    if (!isAllowedBaseUrl(_config.baseUrl))
        throw std::invalid_argument("cloud base address must be https (plain http only on the loopback): " +
                                    _config.baseUrl.toString().toStdString());
    _base = QString::fromLatin1(_config.baseUrl.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment));
    while (_base.endsWith(QLatin1Char('/')))
        _base.chop(1);
    // Redirects are not part of the protocol; following one could carry the tokens elsewhere.
    _network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

BackendClient::~BackendClient() = default;

// Requests are built outside the coroutines: GCC 12 miscompiles braced lists of temporaries there.
BackendClient::Request BackendClient::_request(const char* method, QString path, QString query,
                                               QByteArray body, const char* prefer) {
    Request r;
    r.method = QByteArray(method);
    r.path = std::move(path);
    r.query = std::move(query);
    r.body = std::move(body);
    if (prefer) r.headers.append(hdr("Prefer", QByteArray(prefer)));
    return r;
}

BackendClient::Request BackendClient::_functionRequest(const QString& name, const QJsonObject& body) const {
    Request r = _request("POST", QStringLiteral("/functions/v1/") + name, {}, compact(body));
    r.headers.append(hdr("x-app-platform", _config.platformName.toUtf8()));
    r.headers.append(hdr("x-app-build", _config.buildNumber.toUtf8()));
    r.headers.append(hdr("x-app-version", _config.version.toUtf8()));
    return r;
}

// Plain http passes only for "localhost" or a literal loopback address; a host name that does not
// parse as an address is null and refused.
bool BackendClient::isAllowedBaseUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https") return true;
    if (scheme != u"http") return false;
    const QString host = url.host().toLower();
    if (host == u"localhost") return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A configured nowMs replaces the wall clock, and expiry times are computed with it.
qint64 BackendClient::_now() const {
    return _config.nowMs ? _config.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

// The flag is set before the awaits, so a second call made while the first is loading returns at
// once. Stored text that does not parse leaves the device signed out and emits nothing.
QCoro::Task<void> BackendClient::initialize() {
    if (_initialized) co_return;
    _initialized = true;
    co_await _storage->initialize();
    const auto text = co_await _storage->accessToken();
    if (!text) co_return;
    if (auto session = Session::fromJson(text->toUtf8())) {
        _session = std::move(*session);
        Q_EMIT sessionChanged(true);
    }
}

// Emits on sign-in, on sign-out, and on every replacement by a new session; clearing an absent
// session emits nothing. Memory changes before the storage write, so a failing write throws with
// the new session already in place.
QCoro::Task<void> BackendClient::_setSession(std::optional<Session> session, bool persist) {
    const bool had = _session.has_value();
    _session = std::move(session);
    if (had != _session.has_value() || _session) Q_EMIT sessionChanged(_session.has_value());
    if (!persist) co_return;
    if (_session)
        co_await _storage->persistSession(QString::fromUtf8(_session->toJson()));
    else
        co_await _storage->removePersistedSession();
}

// HTTP error statuses are returned, not thrown; status 0 means no HTTP answer, and error and
// errorText then say why.
QCoro::Task<BackendClient::HttpResult> BackendClient::_send(Request request, QString bearer) {
    QString url = _base + request.path;
    if (!request.query.isEmpty()) url += QLatin1Char('?') + request.query;
    // StrictMode parsing: the path and the query must already be percent-encoded.
    QNetworkRequest req(QUrl::fromEncoded(url.toLatin1(), QUrl::StrictMode));
    req.setTransferTimeout(int(_config.transferTimeout.count()));
    // Qt is told not to add any credentials it cached; the Authorization header below is the only
    // one.
    req.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    req.setRawHeader("apikey", _config.publishableKey.toUtf8());
    req.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    req.setRawHeader("Accept", "application/json");
    // Content-Type is set only for a non-null body: select passes a null QByteArray, while
    // logout's empty "" still counts as a body.
    if (!request.body.isNull())
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // Applied after the defaults, so a header of the same name replaces the default one.
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(name, value);

    QNetworkReply* raw = request.method == "GET"
                             ? _network.get(req)
                             : _network.sendCustomRequest(req, request.method, request.body);
    // The reply is released with deleteLater when this coroutine frame ends.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* r) { r->deleteLater(); });
    co_await qCoro(reply.get()).waitForFinished();

    HttpResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Any HTTP status, 4xx and 5xx included, counts as an answer. Otherwise the error is forced to
    // a non-NoError value, so status 0 always carries a reason.
    if (status.isValid() && status.toInt() > 0) {
        result.status = status.toInt();
        result.body = reply->readAll();
    } else {
        result.error =
            reply->error() == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : reply->error();
        result.errorText = reply->errorString();
    }
    co_return result;
}

// Sent with the publishable key as bearer, since the session being replaced may already be
// expired.
QCoro::Task<Session> BackendClient::_exchange(QString refreshToken) {
    QJsonObject payload;
    payload.insert(QStringLiteral("refresh_token"), refreshToken);
    Request request = _request("POST", QStringLiteral("/auth/v1/token"),
                               QStringLiteral("grant_type=refresh_token"), compact(payload));
    const HttpResult r = co_await _send(std::move(request), _config.publishableKey);
    // No HTTP answer at all: a network failure, which _refresh keeps the session through.
    if (r.status == 0) throw NetworkError(r.error, r.errorText);
    const QJsonValue body = parseJson(r.body);
    const QJsonObject o = body.toObject();
    if (!isSuccess(r.status)) {
        QString message = textOf(o, {"message", "error_description", "msg"});
        if (message.isEmpty()) message = serverErrorText(r.status);
        throw AuthError(r.status, textOf(o, {"code", "error"}), message);
    }
    Session s;
    s.accessToken = o.value(QStringLiteral("access_token")).toString();
    s.refreshToken = o.value(QStringLiteral("refresh_token")).toString();
    s.tokenType = o.value(QStringLiteral("token_type")).toString();
    s.userId = o.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString();
    if (s.accessToken.isEmpty() || s.refreshToken.isEmpty())
        throw AuthError(r.status, QStringLiteral("invalid_response"),
                        QStringLiteral("Réponse d'authentification illisible."));
    // The expiry is timed on this device's clock from the lifetime the service gives, so that a
    // till whose clock is off still refreshes in time; the absolute instant is the fallback.
    const double expiresIn = o.value(QStringLiteral("expires_in")).toDouble(-1);
    // Example: expires_in 3600 read at _now() 1,000 gives 3,601,000. The fallback expires_at is in
    // seconds; with neither field the expiry is 0, so the next request refreshes first.
    if (expiresIn > 0)
        s.expiresAtMs = _now() + qint64(expiresIn * 1000);
    else
        s.expiresAtMs = qint64(o.value(QStringLiteral("expires_at")).toDouble(0) * 1000);
    co_return s;
}

// When the exchange fails, the current session is left untouched.
QCoro::Task<void> BackendClient::installSession(QString refreshToken) {
    Session s = co_await _exchange(std::move(refreshToken));
    co_await _setSession(std::move(s), true);
}

// Keyed on the spent token, so callers holding an already rotated token return at once and reuse
// the newer session.
QCoro::Task<void> BackendClient::_refresh(QString spent) {
    if (_refreshing) {
        // Take the outcome of the refresh in flight rather than spending the token a second time.
        const quint64 awaited = _flight;
        // Waits only for the flight seen on entry: the loop ends when that flight settles, even if
        // another refresh has begun since.
        while (_refreshing && _flight == awaited)
            co_await qCoro(this, &BackendClient::refreshSettled);
        if (!_session) throw AuthError(401, QStringLiteral("no_session"), QStringLiteral("Session expirée."));
        if (_session->refreshToken != spent) co_return;
        if (_lastRefreshError) std::rethrow_exception(_lastRefreshError);
    }
    if (!_session) throw AuthError(401, QStringLiteral("no_session"), QStringLiteral("Session expirée."));
    // Gives no refresh of its own here.
    if (_session->refreshToken != spent) co_return; // another request already rotated it

    // Both are set before the first await, so overlapping callers take the waiting branch above.
    _refreshing = true;
    ++_flight;
    std::exception_ptr failure;
    std::optional<Session> next;
    try {
        next = co_await _exchange(spent);
    } catch (...) {
        failure = std::current_exception();
    }
    bool dropSession = false;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const AuthError& e) {
            // The service refused the token itself (spent, revoked): this session is over. A
            // network failure keeps it, to try again later.
            dropSession = e.status() >= 400 && e.status() < 500;
        } catch (...) {
        }
    }
    // signOutLocal or installSession may have replaced the session during the exchange; then the
    // outcome is not applied.
    const bool stillOurs = _session && _session->refreshToken == spent;
    // Null after a success. Waiters whose token is still the spent one rethrow this.
    _lastRefreshError = failure;
    try {
        if (stillOurs && next)
            co_await _setSession(std::move(next), true);
        else if (stillOurs && dropSession)
            co_await _setSession(std::nullopt, true);
    } catch (...) {
        // The new session is in memory; failing to keep it must not fail the request that
        // needed it. The next refresh writes it again.
    }
    // Released only after the session is stored, so resumed waiters see the new one.
    _refreshing = false;
    Q_EMIT refreshSettled();
    if (failure) std::rethrow_exception(failure);
}

// Only AuthError is absorbed; a NetworkError from the refresh propagates out of the request.
QCoro::Task<void> BackendClient::_ensureFresh() {
    if (!_session || _now() < _session->expiresAtMs - kRefreshMarginMs) co_return;
    try {
        co_await _refresh(_session->refreshToken);
    } catch (const AuthError&) {
        // The session is gone: the request goes out with the publishable key, which is what
        // sign-in and the other session-less functions need.
    }
}

// The session is copied before sending, so the 401 check uses the token actually sent. At most one
// refresh and one resend follow.
QCoro::Task<BackendClient::HttpResult> BackendClient::_authorized(Request request) {
    co_await _ensureFresh();
    const std::optional<Session> used = _session;
    HttpResult r = co_await _send(request, used ? used->accessToken : _config.publishableKey);
    // A 401 sent without a session, or any other status, is returned as it is.
    if (r.status != 401 || !used) co_return r;
    try {
        co_await _refresh(used->refreshToken);
    } catch (const AuthError&) {
        co_return r; // refreshing did not help: the original refusal stands
    }
    if (!_session) co_return r;
    co_return co_await _send(std::move(request), _session->accessToken);
}

// Every failure is swallowed: the local sign-out has already happened.
QCoro::Task<void> BackendClient::_sendLogout(QString accessToken) {
    try {
        co_await _send(_request("POST", QStringLiteral("/auth/v1/logout"), {}, QByteArray("")), accessToken);
    } catch (...) {
    }
}

// Without a session, only stale persisted text may remain, so it is erased.
QCoro::Task<void> BackendClient::signOutLocal() {
    if (!_session) {
        try {
            co_await _storage->removePersistedSession();
        } catch (...) {
        }
        co_return;
    }
    const QString token = _session->accessToken;
    try {
        co_await _setSession(std::nullopt, true);
    } catch (...) {
    }
    // Told after the local sign-out and not awaited: a till without network must not wait for
    // the service to hear about it. The session then simply expires there.
    auto detached = _sendLogout(token);
    Q_UNUSED(detached);
}

// The name is checked before any network use. A 2xx answer that is not an object also raises
// FunctionError, carrying the parsed answer.
QCoro::Task<QJsonObject> BackendClient::invokeFunction(QString name, QJsonObject body) {
    checkFunctionName(name);
    Request request = _functionRequest(name, body);
    const HttpResult r = co_await _authorized(std::move(request));
    if (r.status == 0) throw NetworkError(r.error, r.errorText);
    const QJsonValue answer = parseJson(r.body);
    if (!isSuccess(r.status) || !answer.isObject()) throw FunctionError(name, r.status, answer);
    co_return answer.toObject();
}

// The service's message, code, details and hint are taken from the error body when present.
QCoro::Task<BackendClient::HttpResult> BackendClient::_rest(Request request) {
    HttpResult r = co_await _authorized(std::move(request));
    if (r.status == 0) throw NetworkError(r.error, r.errorText);
    if (!isSuccess(r.status)) {
        const QJsonObject o = parseJson(r.body).toObject();
        QString message = textOf(o, {"message", "error"});
        if (message.isEmpty()) message = serverErrorText(r.status);
        throw TableError(r.status, textOf(o, {"code"}), message, textOf(o, {"details"}), textOf(o, {"hint"}));
    }
    co_return r;
}

// A success whose body is not an array is raised as invalid_response.
QCoro::Task<QJsonArray> BackendClient::select(TableQuery query) {
    const HttpResult r = co_await _rest(
        _request("GET", QStringLiteral("/rest/v1/") + query.table(), query.queryString(), QByteArray()));
    const QJsonValue rows = parseJson(r.body);
    if (!rows.isArray())
        throw TableError(r.status, QStringLiteral("invalid_response"),
                         QStringLiteral("Réponse du serveur illisible."));
    co_return rows.toArray();
}

// Conflicts on id merge into the existing row; return=minimal means the body is not read.
QCoro::Task<void> BackendClient::upsert(QString table, QJsonArray rows) {
    TableQuery::checkName(table);
    co_await _rest(_request("POST", QStringLiteral("/rest/v1/") + table, QStringLiteral("on_conflict=id"),
                            compact(rows), "resolution=merge-duplicates,return=minimal"));
}

QCoro::Task<void> BackendClient::update(TableQuery filter, QJsonObject values) {
    const QString filters = filter.filterString();
    // An update without a filter would rewrite every row of the table.
    if (filters.isEmpty()) throw std::invalid_argument("update without a filter");
    co_await _rest(_request("PATCH", QStringLiteral("/rest/v1/") + filter.table(), filters, compact(values),
                            "return=minimal"));
}

// Accepts either a bare object or an array whose first element is an object.
QCoro::Task<QJsonObject> BackendClient::insertReturning(QString table, QJsonObject row) {
    TableQuery::checkName(table);
    QJsonArray rows;
    rows.append(row);
    const HttpResult r = co_await _rest(
        _request("POST", QStringLiteral("/rest/v1/") + table, {}, compact(rows), "return=representation"));
    const QJsonValue answer = parseJson(r.body);
    if (answer.isObject()) co_return answer.toObject();
    if (answer.isArray() && !answer.toArray().isEmpty() && answer.toArray().first().isObject())
        co_return answer.toArray().first().toObject();
    throw TableError(r.status, QStringLiteral("invalid_response"),
                     QStringLiteral("Réponse du serveur illisible."));
}

// An empty or unreadable body, and also a bare scalar answer, comes back as null, since parseJson
// keeps only objects and arrays.
QCoro::Task<QJsonValue> BackendClient::rpc(QString name, QJsonObject args) {
    TableQuery::checkName(name);
    const HttpResult r =
        co_await _rest(_request("POST", QStringLiteral("/rest/v1/rpc/") + name, {}, compact(args)));
    const QJsonValue answer = parseJson(r.body);
    co_return answer.isUndefined() ? QJsonValue(QJsonValue::Null) : answer;
}

} // namespace sovaliko::cloud
