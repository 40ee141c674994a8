#pragma once

#include <QString>

#include <stdexcept>

namespace sovaliko::platform {

// Raised by a platform service that cannot do what was asked (no keychain, no printer…).
// The message is French and can be shown to the user as it is.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString& message)
        : std::runtime_error(message.toStdString()), _message(message) {}
    const QString& message() const { return _message; }

private:
    QString _message;
};

} // namespace sovaliko::platform
