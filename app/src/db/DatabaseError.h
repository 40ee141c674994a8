#pragma once

#include <QString>

#include <stdexcept>

namespace sovaliko::db {

// A failure reported by the database engine or by the opening of the database file. The
// message is French when it is meant for the user (opening, key), the engine's text otherwise.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), _message(message), _code(code) {}
    const QString& message() const { return _message; }
    // The SQLite result code (extended when available), 0 when the error is not the engine's.
    int code() const { return _code; }

private:
    QString _message;
    int _code;
};

} // namespace sovaliko::db
