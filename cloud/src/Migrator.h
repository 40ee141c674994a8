#pragma once

#include "PgConnection.h"

#include <string>
#include <vector>

namespace sovaliko::cloud {

// Applies the compiled-in migrations that the database has not seen yet, each in its own transaction.
class Migrator {
public:
    // Names of the migrations applied by this call.
    static std::vector<std::string> migrate(PgConnection& db);
};

} // namespace sovaliko::cloud
