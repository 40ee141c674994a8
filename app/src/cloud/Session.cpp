/*
 * Writes a session as compact JSON with snake_case keys and reads it back. `fromJson` accepts only
 * an object whose access and refresh tokens are both non-empty.
 */
#include "cloud/Session.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sovaliko::cloud {

QByteArray Session::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("access_token"), accessToken);
    o.insert(QStringLiteral("refresh_token"), refreshToken);
    o.insert(QStringLiteral("token_type"), tokenType);
    o.insert(QStringLiteral("user_id"), userId);
    // Stored as a JSON number (a double), which holds millisecond instants exactly up to 2^53.
    o.insert(QStringLiteral("expires_at_ms"), double(expiresAtMs));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Session> Session::fromJson(const QByteArray& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    Session s;
    // Missing or non-string keys read as empty text, and only the two tokens are then checked.
    s.accessToken = o.value(QStringLiteral("access_token")).toString();
    s.refreshToken = o.value(QStringLiteral("refresh_token")).toString();
    s.tokenType = o.value(QStringLiteral("token_type")).toString();
    s.userId = o.value(QStringLiteral("user_id")).toString();
    // A missing or non-numeric expiry reads as 0.
    s.expiresAtMs = qint64(o.value(QStringLiteral("expires_at_ms")).toDouble());
    if (s.accessToken.isEmpty() || s.refreshToken.isEmpty()) return std::nullopt;
    return s;
}

} // namespace sovaliko::cloud
