#pragma once

#include <QString>

#include <stdexcept>

namespace sovaliko::db {

// An insert or update record refused before any SQL ran: a required column is missing or a
// text is outside its length bounds. The message is French and names the column and the bound.
class ValidationError : public std::runtime_error {
public:
    ValidationError(const QString& table, const QString& column, const QString& message)
        : std::runtime_error(message.toStdString()), _table(table), _column(column), _message(message) {}
    const QString& table() const { return _table; }
    const QString& column() const { return _column; }
    const QString& message() const { return _message; }

private:
    QString _table;
    QString _column;
    QString _message;
};

} // namespace sovaliko::db
