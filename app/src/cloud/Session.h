#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sovaliko::cloud {

// The authentication session the backend client holds: the access token sent as Bearer, the
// refresh token that buys the next one (it rotates on every use), and the instant the access
// token expires, on the device's clock.
struct Session {
    QString accessToken;
    QString refreshToken;
    QString tokenType;
    QString userId;
    qint64 expiresAtMs = 0;

    // The text kept by the session storage.
    QByteArray toJson() const;
    // nullopt when the text is not a session this client wrote (both tokens are required).
    static std::optional<Session> fromJson(const QByteArray& json);
};

} // namespace sovaliko::cloud
