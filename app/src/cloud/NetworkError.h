#pragma once

#include <QNetworkReply>
#include <QString>

#include <stdexcept>

namespace sovaliko::cloud {

// The request never got an HTTP answer: no route, refused or cut connection, name lookup or
// TLS failure, or the transfer went silent for too long.
class NetworkError : public std::runtime_error {
public:
    NetworkError(QNetworkReply::NetworkError kind, QString message)
        : std::runtime_error(message.toStdString()), _kind(kind), _message(std::move(message)) {}

    QNetworkReply::NetworkError kind() const { return _kind; }
    const QString& message() const { return _message; }

private:
    QNetworkReply::NetworkError _kind;
    QString _message;
};

} // namespace sovaliko::cloud
