/*
 * Turns the upgrade table into calls on UpgradeActions, which performs the SQL. The steps run in
 * the order written, so a later step relies on what an earlier one created.
 */
#include "db/SchemaUpgrade.h"

#include "db/UpgradeActions.h"

namespace sovaliko::db {

void SchemaUpgrade::create(const char* table) {
    _actions.createTable(QString::fromLatin1(table));
    // Recorded so that later add() calls on this table are skipped.
    _created.insert(QString::fromLatin1(table));
}

void SchemaUpgrade::add(const char* table, const char* column) {
    if (_created.contains(QString::fromLatin1(table))) return;
    _actions.addColumn(QString::fromLatin1(table), QString::fromLatin1(column));
}

void SchemaUpgrade::run(int from, UpgradeActions& actions) {
    SchemaUpgrade u(from, actions);
    const int f = from;
    if (f < 16) u.create("audit_logs");
    if (f < 2) {
        u.create("restaurant_tables");
        actions.seedTables();
    }
    if (f < 3) u.add("products", "stock_quantity");
    if (f < 5) u.add("products", "min_stock");
    if (f < 6) u.create("stock_movements");
    if (f < 7) {
        u.add("orders", "client_name");
        u.add("orders", "client_phone");
    }
    if (f < 8) u.create("expenses");
    if (f < 9) u.create("app_users");
    if (f < 10) u.add("app_users", "remote_id");
    if (f < 11) {
        // uuid is added before the index, the triggers and the outbox entries, since all of them
        // read it. enqueueAllExisting runs last, after the triggers, so each existing row is
        // queued once, including the movements added by reconciliation.
        for (const char* t : {"categories", "products", "orders", "order_items", "restaurant_tables",
                              "stock_movements", "payments", "expenses"})
            u.add(t, "uuid");
        u.create("sync_outbox");
        u.create("sync_cursors");
        actions.createSyncIndexes();
        actions.createSyncFlags();
        actions.reconcileStockMovements();
        actions.createSyncTriggers();
        actions.enqueueAllExisting();
    }
    if (f < 13) u.add("app_users", "login");
    if (f < 12) {
        for (const char* t : {"orders", "payments", "expenses"}) {
            u.add(t, "created_by");
            u.add(t, "created_by_name");
        }
    }
    if (f < 14) {
        u.add("products", "purchase_price_in_fcfa");
        u.add("order_items", "unit_cost_in_fcfa");
        // Below 6, stock_movements was created earlier in this run with every current column.
        if (f > 5) u.add("stock_movements", "unit_cost_in_fcfa");
        // Triggers are rebuilt so that the products watch list includes purchase_price_in_fcfa.
        // Files below 11 got the current triggers at step 11.
        if (f >= 11) actions.createSyncTriggers();
    }
    if (f < 15) u.add("categories", "parent_id");
    if (f < 16 && f >= 11) {
        actions.createSyncIndexes();
        actions.createSyncTriggers();
    }
    if (f < 17) {
        u.add("products", "kit_size");
        u.add("products", "kit_price_in_fcfa");
        u.add("order_items", "pack_size");
        if (f >= 11) actions.createSyncTriggers();
    }
}

} // namespace sovaliko::db
