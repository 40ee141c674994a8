#include "Migrator.h"

#include "MigrationScripts.h"
#include "PgTransaction.h"

namespace sovaliko::cloud {

std::vector<std::string> Migrator::migrate(PgConnection& db) {
    std::vector<std::string> applied;
    PgTransaction tx(db);
    // Several instances may start at once: one applies, the others wait and then find nothing to do.
    db.exec("SELECT pg_advisory_xact_lock(7402116)");
    db.exec("CREATE TABLE IF NOT EXISTS schema_migrations (name text PRIMARY KEY, "
            "applied_at timestamptz NOT NULL DEFAULT now())");
    for (const auto& [name, sql] : migrationScripts()) {
        if (!db.exec("SELECT 1 FROM schema_migrations WHERE name = $1", {name}).empty()) continue;
        db.execScript(sql);
        db.exec("INSERT INTO schema_migrations (name) VALUES ($1)", {name});
        applied.push_back(name);
    }
    tx.commit();
    return applied;
}

} // namespace sovaliko::cloud
