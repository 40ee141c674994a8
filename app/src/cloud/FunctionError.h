#pragma once

#include <QJsonValue>
#include <QString>

#include <stdexcept>

namespace sovaliko::cloud {

// A server function answered with an error status, or with something that is not a JSON
// object. `body` is the parsed answer (undefined when it was not JSON).
class FunctionError : public std::runtime_error {
public:
    FunctionError(QString function, int status, QJsonValue body)
        : std::runtime_error(
              QString("function " + function + " failed with status " + QString::number(status))
                  .toStdString()),
          _function(std::move(function)), _status(status), _body(std::move(body)) {}

    const QString& function() const { return _function; }
    int status() const { return _status; }
    const QJsonValue& body() const { return _body; }

private:
    QString _function;
    int _status;
    QJsonValue _body;
};

} // namespace sovaliko::cloud
