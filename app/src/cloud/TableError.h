#pragma once

#include <QString>

#include <stdexcept>

namespace sovaliko::cloud {

// A table or procedure request refused by the service: `code` is the database's SQLSTATE
// ("23505") or the service's own code; `message`, `details` and `hint` as it sent them.
class TableError : public std::runtime_error {
public:
    TableError(int status, QString code, QString message, QString details = {}, QString hint = {})
        : std::runtime_error(message.toStdString()), _status(status), _code(std::move(code)),
          _message(std::move(message)), _details(std::move(details)), _hint(std::move(hint)) {}

    int status() const { return _status; }
    const QString& code() const { return _code; }
    const QString& message() const { return _message; }
    const QString& details() const { return _details; }
    const QString& hint() const { return _hint; }

private:
    int _status;
    QString _code;
    QString _message;
    QString _details;
    QString _hint;
};

} // namespace sovaliko::cloud
