#include "stores/Savepoint.h"

#include "db/Connection.h"

namespace sovaliko::stores {

Savepoint::Savepoint(db::Connection& connection) : _connection(connection) {
    _connection.exec(QStringLiteral("SAVEPOINT store_op"));
}

Savepoint::~Savepoint() {
    if (_done) return;
    try {
        _connection.exec(QStringLiteral("ROLLBACK TO store_op"));
        _connection.exec(QStringLiteral("RELEASE store_op"));
    } catch (...) {
        // Nothing sensible to do in a destructor; the outer transaction (if any) still rolls back.
    }
}

void Savepoint::release() {
    _connection.exec(QStringLiteral("RELEASE store_op"));
    _done = true;
}

} // namespace sovaliko::stores
