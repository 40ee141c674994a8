#pragma once

#include <QString>

#include <stdexcept>

namespace sovaliko::cloud {

// The one error the cloud layer lets out: `error` is French and can be shown as it is, `code`
// is what callers branch on ("offline" for connectivity and time-outs, "wrong_otp", …).
class ApiException : public std::runtime_error {
public:
    ApiException(QString error, QString code)
        : std::runtime_error(error.toStdString()), _error(std::move(error)), _code(std::move(code)) {}

    const QString& error() const { return _error; }
    const QString& code() const { return _code; }
    bool isOffline() const { return _code == u"offline"; }

private:
    QString _error;
    QString _code;
};

} // namespace sovaliko::cloud
