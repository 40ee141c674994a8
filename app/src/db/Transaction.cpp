#include "db/Transaction.h"

#include "db/Connection.h"

namespace sovaliko::db {

Transaction::Transaction(Connection& connection) : _connection(connection) {
    _connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    if (_done) return;
    // SQLite may already have rolled back by itself (I/O error, full disk): then there is nothing
    // left to undo and ROLLBACK would only fail.
    if (!_connection.inTransaction()) {
        _connection.dropPendingChanges();
        return;
    }
    try {
        _connection.exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
        _connection.dropPendingChanges();
    }
}

void Transaction::commit() {
    _connection.exec(QStringLiteral("COMMIT"));
    _done = true;
}

} // namespace sovaliko::db
