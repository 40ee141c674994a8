#include "PgTransaction.h"

namespace sovaliko::cloud {

PgTransaction::PgTransaction(PgConnection& connection) : connection_(connection) {
    connection_.exec("BEGIN");
}

PgTransaction::~PgTransaction() {
    if (finished_) return;
    try {
        connection_.exec("ROLLBACK");
    } catch (...) {
        // The connection is broken; the pool resets it before its next use.
    }
}

void PgTransaction::commit() {
    connection_.exec("COMMIT");
    finished_ = true;
}

} // namespace sovaliko::cloud
