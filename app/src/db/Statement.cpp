/*
 * Wraps one sqlite3 prepared statement. The binders convert Qt values to SQLite types, step and
 * run execute the statement and report deletes, and the getters convert column values back. The
 * move constructor transfers the handle. The destructor passes the handle to Connection::recycle,
 * not to sqlite3_finalize, and a moved-from object passes nothing.
 */
#include "db/Statement.h"

#include "db/Connection.h"

#include <sqlite3.h>

namespace sovaliko::db {

Statement::Statement(Connection& connection, sqlite3_stmt* stmt, QString sql, QSet<QString> deletedTables)
    : _connection(&connection), _stmt(stmt), _sql(std::move(sql)), _deletedTables(std::move(deletedTables)) {}

Statement::Statement(Statement&& other) noexcept
    : _connection(other._connection), _stmt(other._stmt), _sql(std::move(other._sql)),
      _deletedTables(std::move(other._deletedTables)), _started(other._started) {
    other._stmt = nullptr;
}

Statement::~Statement() {
    if (_stmt) _connection->recycle(_sql, _stmt);
}

// A non-OK code goes to throwError with "bind" as its context.
static void checkBind(Connection* c, int rc) {
    if (rc != SQLITE_OK) c->throwError(rc, QStringLiteral("bind"));
}

Statement& Statement::bindNull(int index) {
    checkBind(_connection, sqlite3_bind_null(_stmt, index));
    return *this;
}

Statement& Statement::bind(int index, qint64 value) {
    checkBind(_connection, sqlite3_bind_int64(_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value) {
    checkBind(_connection, sqlite3_bind_double(_stmt, index, value));
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
// this method returns.
Statement& Statement::bind(int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    checkBind(_connection, sqlite3_bind_text(_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

// An invalid QDateTime binds NULL, so a default-constructed one is stored as NULL, not 0.
Statement& Statement::bind(int index, const QDateTime& value) {
    if (!value.isValid()) return bindNull(index);
    return bind(index, static_cast<qint64>(value.toSecsSinceEpoch()));
}

// Each alternative goes to its own overload. monostate needs a separate branch because no bind
// overload takes it.
Statement& Statement::bind(int index, const SqlValue& value) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                bindNull(index);
            else
                bind(index, v);
        },
        value);
    return *this;
}

// The total change count is sampled on the first step of each execution. Comparing it at
// SQLITE_DONE tells whether this execution changed any row.
bool Statement::step() {
    sqlite3* db = _connection->handle();
    if (!_started) {
        _started = true;
        _changesBefore = sqlite3_total_changes(db);
    }
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        // A truncating DELETE is invisible to the update hook: announce what this statement
        // deletes from, when it did delete something.
        if (!_deletedTables.isEmpty() && sqlite3_total_changes(db) != _changesBefore)
            for (const QString& t : std::as_const(_deletedTables)) _connection->markWritten(t);
        return false;
    }
    // The statement is reset and marked unstarted, so it can be run again once the error has been
    // raised.
    sqlite3_reset(_stmt);
    _started = false;
    _connection->throwError(rc, _sql);
}

// sqlite3_changes reports the rows changed by the last finished INSERT, UPDATE or DELETE on the
// connection, without trigger changes.
int Statement::run() {
    while (step()) {
    }
    return sqlite3_changes(_connection->handle());
}

// Unlike the error path, this also clears the bindings.
void Statement::reset() {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
    _started = false;
}

int Statement::columnCount() const { return sqlite3_column_count(_stmt); }

QString Statement::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(_stmt, column)); }

bool Statement::isNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }

qint64 Statement::int64(int column) const { return sqlite3_column_int64(_stmt, column); }

double Statement::real(int column) const { return sqlite3_column_double(_stmt, column); }

// An SQL NULL gives a null QString. The byte count is read after the text pointer, the order
// SQLite needs for a correct UTF-8 length.
QString Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    if (!p) return QString();
    return QString::fromUtf8(p, sqlite3_column_bytes(_stmt, column));
}

// NULL reads as 0, which is the epoch, so nullable date-times must use optDateTime.
QDateTime Statement::dateTime(int column) const { return QDateTime::fromSecsSinceEpoch(int64(column)); }

std::optional<qint64> Statement::optInt64(int column) const {
    if (isNull(column)) return std::nullopt;
    return int64(column);
}

std::optional<QString> Statement::optText(int column) const {
    if (isNull(column)) return std::nullopt;
    return text(column);
}

std::optional<QDateTime> Statement::optDateTime(int column) const {
    if (isNull(column)) return std::nullopt;
    return dateTime(column);
}

// A BLOB falls into the default branch and is read as text.
SqlValue Statement::value(int column) const {
    switch (sqlite3_column_type(_stmt, column)) {
    case SQLITE_INTEGER: return int64(column);
    case SQLITE_FLOAT: return real(column);
    case SQLITE_NULL: return std::monostate{};
    default: return text(column);
    }
}

} // namespace sovaliko::db
