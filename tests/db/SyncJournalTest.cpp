// The triggers journal every change a store makes, except the bookkeeping columns, and stay
// silent while the applying flag is raised.

#include "DbTestSupport.h"

#include "db/DatabaseError.h"
#include "db/DatabaseSchema.h"
#include "db/SchemaTables.h"
#include "db/SyncSchema.h"

#include <gtest/gtest.h>

using namespace sovaliko;
using namespace sovaliko::db;
using sovaliko::testing::count;
using sovaliko::testing::queryTexts;
using sovaliko::testing::TestDatabase;

namespace {

// Each test gets a fresh database with its journal emptied, so the 19 seed entries do not appear
// in the expected lists.
class SyncJournal : public ::testing::Test {
protected:
    TestDatabase t;
    AppDatabase* db = nullptr;
    void SetUp() override {
        db = &t.open();
        db->runSync([](Connection& c) { c.exec("DELETE FROM sync_outbox"); });
    }
    // The journal is rendered as tbl:row_id:op:uuid in insertion order, with null shown for a
    // missing uuid.
    QStringList outbox() {
        return db->runSync([](Connection& c) {
            return queryTexts(c, "SELECT tbl || ':' || row_id || ':' || op || ':' || ifnull(row_uuid, 'null') "
                                 "FROM sync_outbox ORDER BY id");
        });
    }
};

} // namespace

// Five statements give three entries: the insert, the price change and the kit change. Stock and
// uuid are not watched on products.
TEST_F(SyncJournal, ProductStockAloneIsNotJournalledButItsPriceIs) {
    db->runSync([](Connection& c) {
        c.execute("INSERT INTO products (name, price_in_fcfa, category_id) VALUES ('Bière', 1000, 2)");
        c.execute("UPDATE products SET stock_quantity = 24 WHERE id = 1");
        c.execute("UPDATE products SET uuid = 'p-1' WHERE id = 1");
        c.execute("UPDATE products SET price_in_fcfa = 1100 WHERE id = 1");
        c.execute("UPDATE products SET kit_size = 6, kit_price_in_fcfa = 6000 WHERE id = 1");
    });
    // The uuid change writes no entry of its own, but the later entries read the row's current
    // uuid, p-1.
    EXPECT_EQ(outbox(), QStringList({"products:1:upsert:null", "products:1:upsert:p-1", "products:1:upsert:p-1"}));
}

TEST_F(SyncJournal, TableOccupancyIsNotJournalledButItsLabelIs) {
    db->runSync([](Connection& c) {
        c.execute("UPDATE restaurant_tables SET is_occupied = 1 WHERE id = 3");
        c.execute("UPDATE restaurant_tables SET uuid = 't-3' WHERE id = 3");
        c.execute("UPDATE restaurant_tables SET label = 'Table 3 bis' WHERE id = 3");
    });
    // Only the label change is journalled, and it carries the uuid set just before it.
    EXPECT_EQ(outbox(), QStringList({"restaurant_tables:3:upsert:t-3"}));
}

TEST_F(SyncJournal, EveryColumnOfOtherTablesIsWatchedAndDeletesCarryTheOldUuid) {
    db->runSync([](Connection& c) {
        c.execute("INSERT INTO orders (table_label, status) VALUES ('Table 1', 0)");
        c.execute("INSERT INTO order_items (order_id, product_id, unit_price_in_fcfa) VALUES (1, 1, 500)");
        c.execute("UPDATE order_items SET uuid = 'oi-1' WHERE id = 1");
        c.execute("DELETE FROM order_items WHERE id = 1");
        // Even the updated_at column is watched on orders, so this touch alone adds an entry.
        c.execute("UPDATE orders SET updated_at = updated_at + 1 WHERE id = 1");
    });
    // The delete entry carries the uuid the row had just before it was removed.
    EXPECT_EQ(outbox(), QStringList({"orders:1:upsert:null", "order_items:1:upsert:null", "order_items:1:upsert:oi-1",
                                     "order_items:1:delete:oi-1", "orders:1:upsert:null"}));
}

TEST_F(SyncJournal, RaisedFlagSilencesEveryTableUntilLowered) {
    const QStringList tables{"categories",      "products", "restaurant_tables", "orders",    "order_items",
                             "payments",        "expenses", "stock_movements",   "audit_logs"};
    // For each table this makes one insert, one update and one delete. products and
    // restaurant_tables update name and label because uuid is not watched there.
    auto touchAll = [](Connection& c) {
        c.execute("INSERT INTO categories (name) VALUES ('C')");
        c.execute("INSERT INTO products (name, price_in_fcfa, category_id) VALUES ('P', 1, 1)");
        c.execute("INSERT INTO restaurant_tables (label) VALUES ('T')");
        c.execute("INSERT INTO orders (table_label, status) VALUES ('T', 0)");
        c.execute("INSERT INTO order_items (order_id, product_id, unit_price_in_fcfa) VALUES (1, 1, 1)");
        c.execute("INSERT INTO payments (order_id, amount_in_fcfa, method) VALUES (1, 1, 0)");
        c.execute("INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('E', 1, 0, 0)");
        c.execute("INSERT INTO stock_movements (product_id, type, quantity, stock_before, stock_after) "
                  "VALUES (1, 0, 1, 0, 1)");
        c.execute("INSERT INTO audit_logs (action, summary) VALUES ('x', 'y')");
        for (const auto& [table, cloud] : syncedTables()) {
            const QString column = table == "products" ? "name" : table == "restaurant_tables" ? "label" : "uuid";
            // The value is written back unchanged (for a fresh NULL uuid, NULL || '' stays NULL),
            // yet the update is still expected to be journalled.
            c.exec("UPDATE " + table + " SET " + column + " = " + column + " || '' WHERE id = (SELECT max(id) FROM " +
                   table + ")");
            c.exec("DELETE FROM " + table + " WHERE id = (SELECT max(id) FROM " + table + ")");
        }
    };
    db->runSync([&](Connection& c) {
        // The flag is raised on the same connection before any change, so every trigger sees it
        // set.
        setApplyingRemote(c, true);
        touchAll(c);
    });
    EXPECT_TRUE(outbox().isEmpty());
    db->runSync([&](Connection& c) {
        setApplyingRemote(c, false);
        touchAll(c);
        // Three entries per table are expected: the insert, the update and the delete made by
        // touchAll.
        for (const QString& table : tables)
            EXPECT_EQ(count(c, "SELECT count(*) FROM sync_outbox WHERE tbl = '" + table + "'"), 3)
                << table.toStdString();
    });
}

// Calling the setup functions again must not duplicate triggers or the single flags row.
TEST_F(SyncJournal, CreatingTriggersAgainKeepsThreePerTable) {
    db->runSync([](Connection& c) {
        createSyncTriggers(c);
        createSyncTriggers(c);
        createSyncIndexes(c);
        createSyncFlags(c);
        EXPECT_EQ(count(c, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 27);
        EXPECT_EQ(count(c, "SELECT count(*) FROM sync_flags"), 1);
    });
}

// Product A holds 12 but its movements add up to 5, so one type-1 adjustment of 7 from 5 to 12 is
// added. B's 4 already matches, so it gets none.
TEST_F(SyncJournal, ReconcileAddsOneAdjustmentPerProductOutOfStep) {
    db->runSync([](Connection& c) {
        c.execute("INSERT INTO products (name, price_in_fcfa, category_id, stock_quantity) VALUES ('A', 1, 1, 12)");
        c.execute("INSERT INTO products (name, price_in_fcfa, category_id, stock_quantity) VALUES ('B', 1, 1, 4)");
        c.execute("INSERT INTO stock_movements (product_id, type, quantity, stock_before, stock_after) "
                  "VALUES (1, 0, 5, 0, 5), (2, 0, 4, 0, 4)");
        reconcileStockMovements(c);
        EXPECT_EQ(queryTexts(c, "SELECT product_id || ':' || type || ':' || quantity || ':' || stock_before || ':' || "
                                "stock_after FROM stock_movements WHERE id > 2"),
                  QStringList({"1:1:7:5:12"}));
    });
}

// Both rows start with a NULL uuid and coexist, while a second 'same' breaks the unique index.
TEST_F(SyncJournal, UuidIndexIsUniqueButAllowsManyNulls) {
    db->runSync([](Connection& c) {
        c.execute("INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('a', 1, 0, 0)");
        c.execute("INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('b', 1, 0, 0)");
        c.execute("UPDATE expenses SET uuid = 'same' WHERE id = 1");
        EXPECT_THROW(c.execute("UPDATE expenses SET uuid = 'same' WHERE id = 2"), DatabaseError);
    });
}

// Clearing empties every declared table, including users, cursors and the journal, and leaves the
// flag lowered.
TEST(BusinessData, ClearEmptiesEveryTableWithoutJournalling) {
    TestDatabase t;
    AppDatabase& db = t.open();
    db.runSync([](Connection& c) {
        c.execute("INSERT INTO app_users (name, role, pin_hash, pin_salt) VALUES ('Awa', 0, 'h', 's')");
        c.execute("INSERT INTO sync_cursors (tbl, at) VALUES ('orders', 5)");
        c.execute("INSERT INTO audit_logs (action, summary) VALUES ('x', 'y')");
    });
    // blockingWait waits for the asynchronous operation and rethrows its error, as the failing
    // test below relies on.
    blockingWait(db.clearAllBusinessData());
    db.runSync([](Connection& c) {
        for (const TableDef& d : SchemaTables::all())
            EXPECT_EQ(count(c, "SELECT count(*) FROM " + d.name), 0) << d.name.toStdString();
        EXPECT_EQ(count(c, "SELECT applying FROM sync_flags"), 0);
    });
    // Nothing seeds afterwards; seeding on demand restores the defaults.
    blockingWait(db.seedDefaultsIfEmpty());
    db.runSync([](Connection& c) {
        EXPECT_EQ(count(c, "SELECT count(*) FROM categories"), 11);
        EXPECT_EQ(count(c, "SELECT count(*) FROM restaurant_tables"), 8);
    });
}

TEST(BusinessData, FailedDeletionKeepsEveryRowAndLowersTheFlag) {
    TestDatabase t;
    AppDatabase& db = t.open();
    db.runSync([](Connection& c) {
        c.execute("INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('a', 1, 0, 0)");
        // The temporary trigger aborts any delete from expenses, so clearing fails part-way
        // through.
        c.exec("CREATE TEMP TRIGGER refuse BEFORE DELETE ON expenses BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    EXPECT_THROW(blockingWait(db.clearAllBusinessData()), DatabaseError);
    db.runSync([](Connection& c) {
        // 11 seeded categories plus no order items: both tables are exactly as they were before
        // the failed clear.
        EXPECT_EQ(count(c, "SELECT count(*) FROM order_items") + count(c, "SELECT count(*) FROM categories"), 11);
        EXPECT_EQ(count(c, "SELECT count(*) FROM restaurant_tables"), 8);
        // 19 seed entries plus the expense insert make 20, so the failed clear left nothing in the
        // journal.
        EXPECT_EQ(count(c, "SELECT count(*) FROM sync_outbox"), 20);
        // The flag is back down after the failure, so later local changes are journalled again.
        EXPECT_EQ(count(c, "SELECT applying FROM sync_flags"), 0);
    });
}

TEST(BusinessData, SeedDefaultsOnlyFillsEmptyTables) {
    TestDatabase t;
    AppDatabase& db = t.open();
    // Only the restaurant tables are emptied, which leaves categories non-empty.
    db.runSync([](Connection& c) { c.exec("DELETE FROM restaurant_tables"); });
    blockingWait(db.seedDefaultsIfEmpty());
    db.runSync([](Connection& c) {
        EXPECT_EQ(count(c, "SELECT count(*) FROM categories"), 11);
        EXPECT_EQ(count(c, "SELECT count(*) FROM restaurant_tables"), 8);
        // The new tables start at id 9, so ids of deleted rows are not reused.
        EXPECT_EQ(count(c, "SELECT min(id) FROM restaurant_tables"), 9);
    });
}
