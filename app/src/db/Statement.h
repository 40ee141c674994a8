#pragma once

#include "db/SqlValue.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <type_traits>

struct sqlite3_stmt;

namespace sovaliko::db {

class Connection;

// One prepared statement, borrowed from its connection's cache and handed back (reset, bindings
// cleared) when this object goes away. Parameters are 1-based like SQLite's, columns 0-based.
class Statement {
public:
    Statement(Connection& connection, sqlite3_stmt* stmt, QString sql, QSet<QString> deletedTables);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bindNull(int index);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, int value) { return bind(index, static_cast<qint64>(value)); }
    Statement& bind(int index, bool value) { return bind(index, static_cast<qint64>(value ? 1 : 0)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, const char* value) { return bind(index, QString::fromUtf8(value)); }
    // Whole seconds since the epoch: the milliseconds are dropped.
    Statement& bind(int index, const QDateTime& value);
    Statement& bind(int index, const SqlValue& value);
    template <class E>
        requires std::is_enum_v<E>
    Statement& bind(int index, E value) {
        return bind(index, static_cast<qint64>(value));
    }
    template <class T> Statement& bind(int index, const std::optional<T>& value) {
        if (!value) return bindNull(index);
        return bind(index, *value);
    }
    // Binds every argument in order, starting at parameter 1.
    template <class... A> Statement& bindAll(const A&... args) {
        int i = 0;
        (bind(++i, args), ...);
        return *this;
    }

    // Advances to the next row: true when a row is available, false when the statement is done.
    bool step();
    // Runs the statement to its end (for writes) and returns the number of rows it changed.
    int run();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    bool boolean(int column) const { return int64(column) != 0; }
    QDateTime dateTime(int column) const;
    std::optional<qint64> optInt64(int column) const;
    std::optional<QString> optText(int column) const;
    std::optional<QDateTime> optDateTime(int column) const;
    SqlValue value(int column) const;

    const QString& sql() const { return _sql; }

private:
    Connection* _connection;
    sqlite3_stmt* _stmt;
    QString _sql;
    QSet<QString> _deletedTables; // tables this statement deletes from (seen when it was compiled)
    bool _started = false;
    int _changesBefore = 0;
};

} // namespace sovaliko::db
