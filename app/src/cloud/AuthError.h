#pragma once

#include <QString>

#include <stdexcept>

namespace sovaliko::cloud {

// The authentication service refused a session operation (a spent or unknown refresh token,
// a revoked device…). `code` is the service's machine code ("invalid_grant"), may be empty.
class AuthError : public std::runtime_error {
public:
    AuthError(int status, QString code, QString message)
        : std::runtime_error(message.toStdString()), _status(status), _code(std::move(code)),
          _message(std::move(message)) {}

    int status() const { return _status; }
    const QString& code() const { return _code; }
    const QString& message() const { return _message; }

private:
    int _status;
    QString _code;
    QString _message;
};

} // namespace sovaliko::cloud
