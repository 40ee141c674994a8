#pragma once

#include "PgConnection.h"

namespace sovaliko::cloud {

// Rolls back unless committed, so that any early exit leaves nothing half written.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& connection);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    void commit();

private:
    PgConnection& connection_;
    bool finished_ = false;
};

} // namespace sovaliko::cloud
