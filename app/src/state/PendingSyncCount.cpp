/*
 * Counts the rows waiting in sync_outbox and wraps that count in a live query. The live query
 * re-counts each time that table changes.
 */
#include "state/PendingSyncCount.h"

#include "db/Connection.h"

namespace sovaliko::state {

qint64 PendingSyncCount::count(db::Connection& c) {
    // DISTINCT counts each row once. Three entries for orders row 7 and one for products row 2
    // give 2. An empty result counts as 0.
    return c.queryInt(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT tbl, row_id FROM sync_outbox)"))
        .value_or(0);
}

std::unique_ptr<db::LiveQuery<qint64>> PendingSyncCount::watch(db::AppDatabase& database, QObject* parent) {
    return std::make_unique<db::LiveQuery<qint64>>(
        database, QStringList{QStringLiteral("sync_outbox")}, [](db::Connection& c) { return count(c); },
        parent);
}

} // namespace sovaliko::state
