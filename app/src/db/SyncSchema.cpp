/*
 * Builds the sync machinery in SQL. Each table in syncedTables gets a unique uuid index and three
 * triggers that append an 'upsert' or 'delete' entry to sync_outbox on insert, update or delete.
 * The triggers stay silent while row 1 of sync_flags has applying = 1, which setApplyingRemote
 * switches. Writes made while that flag is set are not queued. Trigger setup drops each trigger
 * and creates it again, so it can be rerun after the watched columns change.
 */
#include "db/SyncSchema.h"

#include "db/Connection.h"

#include <stdexcept>

namespace sovaliko::db {

// Pairs each local table with its remote name, and only payments differs. The list order is the
// order in which indexes, triggers and the initial enqueue walk the tables.
const QList<QPair<QString, QString>>& syncedTables() {
    static const QList<QPair<QString, QString>> tables{
        {QStringLiteral("categories"), QStringLiteral("categories")},
        {QStringLiteral("products"), QStringLiteral("products")},
        {QStringLiteral("restaurant_tables"), QStringLiteral("restaurant_tables")},
        {QStringLiteral("orders"), QStringLiteral("orders")},
        {QStringLiteral("order_items"), QStringLiteral("order_items")},
        {QStringLiteral("payments"), QStringLiteral("sale_payments")},
        {QStringLiteral("expenses"), QStringLiteral("expenses")},
        {QStringLiteral("stock_movements"), QStringLiteral("stock_movements")},
        {QStringLiteral("audit_logs"), QStringLiteral("audit_logs")},
    };
    return tables;
}

// An empty list makes the update trigger fire on a change to any column.
QStringList syncWatchedColumns(const QString& table) {
    // Stock quantities and occupancy are derived on every device (from movements and open
    // orders), and the uuid is written by the sync engine itself: none of them is journalled.
    if (table == u"products")
        return {QStringLiteral("name"),
                QStringLiteral("price_in_fcfa"),
                QStringLiteral("category_id"),
                QStringLiteral("is_available"),
                QStringLiteral("min_stock"),
                QStringLiteral("description"),
                QStringLiteral("purchase_price_in_fcfa"),
                QStringLiteral("kit_size"),
                QStringLiteral("kit_price_in_fcfa")};
    if (table == u"restaurant_tables")
        return {QStringLiteral("label"), QStringLiteral("capacity"), QStringLiteral("sort_order")};
    return {};
}

// Example for restaurant_tables: "CREATE TRIGGER sync_restaurant_tables_upd AFTER UPDATE OF label,
// capacity, sort_order ON restaurant_tables WHEN … BEGIN INSERT INTO sync_outbox … END". Inserts
// and updates queue NEW.id and NEW.uuid as 'upsert', and deletes queue OLD.id and OLD.uuid as
// 'delete'.
QStringList syncTriggerStatements(const QString& table, const QStringList& watchedColumns) {
    // If sync_flags has no row 1, the subquery gives NULL, NULL = 0 is not true, and no change is
    // queued.
    const QString when = QStringLiteral("WHEN (SELECT applying FROM sync_flags WHERE id = 1) = 0");
    const QString body = QStringLiteral("INSERT INTO sync_outbox (tbl, row_id, row_uuid, op) VALUES ('");
    const QString upsert = body + table + QStringLiteral("', NEW.id, NEW.uuid, 'upsert');");
    const QString remove = body + table + QStringLiteral("', OLD.id, OLD.uuid, 'delete');");
    const QString updateOf = watchedColumns.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" OF ") + watchedColumns.join(QStringLiteral(", "));
    return {
        QStringLiteral("DROP TRIGGER IF EXISTS sync_%1_ins").arg(table),
        QStringLiteral("DROP TRIGGER IF EXISTS sync_%1_upd").arg(table),
        QStringLiteral("DROP TRIGGER IF EXISTS sync_%1_del").arg(table),
        QStringLiteral("CREATE TRIGGER sync_%1_ins AFTER INSERT ON %1 %2 BEGIN %3 END")
            .arg(table, when, upsert),
        QStringLiteral("CREATE TRIGGER sync_%1_upd AFTER UPDATE%2 ON %1 %3 BEGIN %4 END")
            .arg(table, updateOf, when, upsert),
        QStringLiteral("CREATE TRIGGER sync_%1_del AFTER DELETE ON %1 %2 BEGIN %3 END")
            .arg(table, when, remove),
    };
}

void createSyncFlags(Connection& c) {
    c.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS sync_flags (id INTEGER PRIMARY KEY, applying INTEGER NOT NULL "
        "DEFAULT 0)"));
    // INSERT OR IGNORE keeps an existing row, so a rerun leaves a flag that is already set
    // untouched.
    c.exec(QStringLiteral("INSERT OR IGNORE INTO sync_flags (id, applying) VALUES (1, 0)"));
}

void createSyncIndexes(Connection& c) {
    for (const auto& [table, cloud] : syncedTables())
        createSyncIndex(c, table);
}

namespace {
// Only listed names are accepted, since the name is pasted into SQL text.
void requireSynced(const QString& table) {
    for (const auto& [local, cloud] : syncedTables())
        if (local == table) return;
    throw std::invalid_argument("not a synchronised table");
}
} // namespace

// UNIQUE makes creation fail if two rows share a uuid. SQLite treats NULLs as distinct here, so
// many rows may lack a uuid.
void createSyncIndex(Connection& c, const QString& table) {
    requireSynced(table);
    c.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS idx_%1_uuid ON %1 (uuid)").arg(table));
}

void dropSyncIndex(Connection& c, const QString& table) {
    requireSynced(table);
    c.exec(QStringLiteral("DROP INDEX IF EXISTS idx_%1_uuid").arg(table));
}

void createSyncTriggers(Connection& c) {
    for (const auto& [table, cloud] : syncedTables())
        for (const QString& sql : syncTriggerStatements(table, syncWatchedColumns(table)))
            c.exec(sql);
}

// Queues an upsert for every row of each synced table, with no check for entries already in the
// outbox.
void enqueueAllExisting(Connection& c) {
    for (const auto& [table, cloud] : syncedTables())
        c.exec(QStringLiteral(
                   "INSERT INTO sync_outbox (tbl, row_id, row_uuid, op) SELECT '%1', id, uuid, 'upsert' "
                   "FROM %1")
                   .arg(table));
}

// For each product whose stock_quantity differs from the sum of its movement quantities, inserts
// one movement with type value 1 whose quantity is the difference. Example: stock 12 with
// movements +10 and −3 sums to 7, giving quantity 5, stock_before 7 and stock_after 12. A product
// with no movements counts as a sum of 0.
void reconcileStockMovements(Connection& c) {
    c.exec(QStringLiteral(
        "INSERT INTO stock_movements (product_id, type, quantity, stock_before, stock_after, created_at) "
        "SELECT p.id, 1, p.stock_quantity - COALESCE(SUM(m.quantity), 0), COALESCE(SUM(m.quantity), 0), "
        "p.stock_quantity, CAST(strftime('%s','now') AS INTEGER) "
        "FROM products p LEFT JOIN stock_movements m ON m.product_id = p.id "
        "GROUP BY p.id HAVING p.stock_quantity <> COALESCE(SUM(m.quantity), 0)"));
}

// Changes row 1 only; if it is missing, nothing changes and the triggers keep firing.
void setApplyingRemote(Connection& c, bool applying) {
    c.exec(applying ? QStringLiteral("UPDATE sync_flags SET applying = 1 WHERE id = 1")
                    : QStringLiteral("UPDATE sync_flags SET applying = 0 WHERE id = 1"));
}

} // namespace sovaliko::db
