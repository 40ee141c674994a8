// Every older schema (1..16) is rebuilt from the upgrade table itself, filled with a few rows,
// upgraded, and compared with a freshly created version-17 file.

#include "DbTestSupport.h"

#include "db/DatabaseSchema.h"
#include "db/SchemaTables.h"
#include "db/SchemaUpgrade.h"
#include "db/SyncSchema.h"
#include "db/UpgradeActions.h"

#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sovaliko;
using namespace sovaliko::db;
using sovaliko::testing::count;
using sovaliko::testing::queryTexts;
using sovaliko::testing::TestDatabase;

namespace {

// Records what an upgrade from a version would do instead of doing it.
struct RecordingActions : UpgradeActions {
    // log keeps every action in call order, created keeps the tables made whole, and added maps
    // each table to the columns added to it.
    QStringList log;
    QSet<QString> created;
    QMap<QString, QSet<QString>> added;
    void createTable(const QString& table) override {
        log << "create " + table;
        created.insert(table);
    }
    void addColumn(const QString& table, const QString& column) override {
        log << "add " + table + "." + column;
        added[table].insert(column);
    }
    // These steps are only logged; they touch no database.
    void seedTables() override { log << "seedTables"; }
    void createSyncIndexes() override { log << "createSyncIndexes"; }
    void createSyncFlags() override { log << "createSyncFlags"; }
    void reconcileStockMovements() override { log << "reconcileStockMovements"; }
    void createSyncTriggers() override { log << "createSyncTriggers"; }
    void enqueueAllExisting() override { log << "enqueueAllExisting"; }
};

// The schema of `version`: everything the upgrade from it would create or add is taken away
// from the current schema; the journal exists when that upgrade would not set it up.
void buildOldSchema(Connection& c, int version) {
    RecordingActions rec;
    // Running the upgrade against the recorder shows what a file at this version still lacks.
    SchemaUpgrade::run(version, rec);
    QSet<QString> existing;
    for (const TableDef& t : SchemaTables::all()) {
        // A table the upgrade would create did not exist yet at that version.
        if (rec.created.contains(t.name)) continue;
        // The current table is created minus the columns the upgrade would add.
        c.exec(SchemaTables::createSql(t, rec.added.value(t.name)));
        existing.insert(t.name);
    }
    // An upgrade that enqueues all existing rows is the one that sets up the journal, so the
    // journal is built here only when no such step appears.
    if (!rec.log.contains("enqueueAllExisting")) {
        createSyncFlags(c);
        for (const auto& [table, cloud] : syncedTables()) {
            if (!existing.contains(table)) continue;
            c.exec("CREATE UNIQUE INDEX IF NOT EXISTS idx_" + table + "_uuid ON " + table + " (uuid)");
            QStringList watched;
            for (const QString& col : syncWatchedColumns(table))
                if (!rec.added.value(table).contains(col)) watched << col;
            for (const QString& sql : syncTriggerStatements(table, watched)) c.exec(sql);
        }
    }
    // The version is stamped last, once the schema matches it.
    c.setUserVersion(version);
}

bool hasColumn(Connection& c, const QString& table, const QString& column) {
    Statement s = c.prepare("PRAGMA table_info(" + table + ")");
    while (s.step())
        if (s.text(1) == column) return true;
    return false;
}

// A few rows in every table the old version has, with only the columns it has.
void fillOldRows(Connection& c) {
    // The table list decides which of the optional inserts below this version supports.
    const QStringList tables = queryTexts(c, "SELECT name FROM sqlite_master WHERE type = 'table'");
    auto has = [&](const char* t) { return tables.contains(QString::fromLatin1(t)); };
    c.execute("INSERT INTO categories (name) VALUES ('Boissons')");
    c.execute("INSERT INTO products (name, price_in_fcfa, category_id) VALUES ('Bière', 1000, 1)");
    // stock_quantity is set to 12 only when the column exists; later the upgrade reconciles it
    // against the movement of 5.
    if (hasColumn(c, "products", "stock_quantity")) c.execute("UPDATE products SET stock_quantity = 12");
    c.execute("INSERT INTO orders (table_label, status, total_in_fcfa) VALUES ('Table 1', 1, 2000)");
    c.execute("INSERT INTO order_items (order_id, product_id, quantity, unit_price_in_fcfa) VALUES (1, 1, 2, 1000)");
    c.execute("INSERT INTO payments (order_id, amount_in_fcfa, method) VALUES (1, 2000, 0)");
    if (has("stock_movements"))
        c.execute("INSERT INTO stock_movements (product_id, type, quantity, stock_before, stock_after) "
                  "VALUES (1, 0, 5, 0, 5)");
    if (has("expenses"))
        c.execute("INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('Glace', 500, 1, 0)");
    if (has("app_users"))
        c.execute("INSERT INTO app_users (name, role, pin_hash, pin_salt) VALUES ('Awa', 0, 'h', 's')");
}

struct ColumnShape {
    QString type;
    qint64 notNull;
    QString defaultValue;
    qint64 pk;
    bool operator==(const ColumnShape&) const = default;
};

QMap<QString, ColumnShape> columnShapes(Connection& c, const QString& table) {
    QMap<QString, ColumnShape> out;
    Statement s = c.prepare("PRAGMA table_info(" + table + ")");
    while (s.step()) out.insert(s.text(1), ColumnShape{s.text(2), s.int64(3), s.text(4), s.int64(5)});
    return out;
}

QString normalised(QString sql) {
    // Whitespace runs are collapsed, so "CREATE  TABLE\n x" and "CREATE TABLE x" compare equal.
    return sql.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

QMap<QString, QString> objects(Connection& c, const char* type) {
    QMap<QString, QString> out;
    // ifnull turns the NULL sql of automatic indexes into an empty string.
    Statement s = c.prepare("SELECT name, ifnull(sql, '') FROM sqlite_master WHERE type = ?");
    s.bind(1, QString::fromLatin1(type));
    while (s.step()) out.insert(s.text(0), normalised(s.text(1)));
    return out;
}

struct SchemaSnapshot {
    QMap<QString, QMap<QString, ColumnShape>> tables;
    QMap<QString, QString> triggers;
    QMap<QString, QString> indexes;
};

SchemaSnapshot snapshot(Connection& c) {
    SchemaSnapshot s;
    for (const QString& t : queryTexts(c, "SELECT name FROM sqlite_master WHERE type = 'table'"))
        s.tables.insert(t, columnShapes(c, t));
    s.triggers = objects(c, "trigger");
    s.indexes = objects(c, "index");
    return s;
}

SchemaSnapshot freshSnapshot() {
    // The fresh schema is built once through a function-local static and reused by every version
    // being tested.
    static const SchemaSnapshot fresh = [] {
        TestDatabase t;
        return t.open().runSync([](Connection& c) { return snapshot(c); });
    }();
    return fresh;
}

// Writes a plain file of the old version (as before encryption), then opens it like the till.
struct UpgradedDatabase {
    TestDatabase t;
    explicit UpgradedDatabase(int version) {
        // A plain connection with no key writes the old file, and it closes at the end of the
        // constructor before the till opens it.
        auto c = Connection::open(t.path);
        buildOldSchema(*c, version);
        fillOldRows(*c);
    }
};

} // namespace

class UpgradeFromEveryVersion : public ::testing::TestWithParam<int> {};

TEST_P(UpgradeFromEveryVersion, EndsWithTheFreshSchemaAndKeepsTheRows) {
    const int version = GetParam();
    UpgradedDatabase u(version);
    AppDatabase& db = u.t.open();
    const SchemaSnapshot upgraded = db.runSync([](Connection& c) { return snapshot(c); });
    const SchemaSnapshot fresh = freshSnapshot();

    // QMap keys are sorted, so table and column names are compared as sets and column order is not
    // checked here.
    EXPECT_EQ(upgraded.tables.keys(), fresh.tables.keys());
    for (const QString& table : fresh.tables.keys()) {
        const auto a = upgraded.tables.value(table);
        const auto b = fresh.tables.value(table);
        EXPECT_EQ(a.keys(), b.keys()) << table.toStdString();
        for (const QString& col : b.keys())
            EXPECT_TRUE(a.value(col) == b.value(col)) << table.toStdString() << "." << col.toStdString();
    }
    EXPECT_EQ(upgraded.triggers, fresh.triggers);
    EXPECT_EQ(upgraded.indexes, fresh.indexes);

    db.runSync([version](Connection& c) {
        EXPECT_EQ(c.userVersion(), 17);
        EXPECT_EQ(count(c, "SELECT count(*) FROM orders"), 1);
        // pack_size is added by the upgrade and must read 1 on the existing item.
        EXPECT_EQ(count(c, "SELECT count(*) FROM order_items WHERE quantity = 2 AND pack_size = 1"), 1);
        EXPECT_EQ(count(c, "SELECT count(*) FROM payments WHERE amount_in_fcfa = 2000"), 1);
        EXPECT_EQ(count(c, "SELECT count(*) FROM products WHERE min_stock = 5 AND kit_size IS NULL"), 1);
        EXPECT_EQ(count(c, "SELECT applying FROM sync_flags"), 0);
        // Upgrades seed tables only when they create them (v1), never categories.
        EXPECT_EQ(count(c, "SELECT count(*) FROM categories"), 1);
        // Only the upgrade from version 1 creates restaurant_tables and seeds 8 rows; files from
        // later versions already have the table empty.
        EXPECT_EQ(count(c, "SELECT count(*) FROM restaurant_tables"), version < 2 ? 8 : 0);
        // Every row of a synchronised table is in the journal exactly once: queued by the
        // upgrade that introduces the journal (after stock was reconciled with its movements),
        // or by the triggers of a file that already had it.
        const qint64 rows = count(c, "SELECT (SELECT count(*) FROM categories) + (SELECT count(*) FROM products)"
                                     " + (SELECT count(*) FROM restaurant_tables) + (SELECT count(*) FROM orders)"
                                     " + (SELECT count(*) FROM order_items) + (SELECT count(*) FROM payments)"
                                     " + (SELECT count(*) FROM expenses) + (SELECT count(*) FROM stock_movements)"
                                     " + (SELECT count(*) FROM audit_logs)");
        // One upsert per row, together with the distinct count matching, means no row is
        // journalled twice.
        EXPECT_EQ(count(c, "SELECT count(*) FROM sync_outbox WHERE op = 'upsert'"), rows);
        EXPECT_EQ(count(c, "SELECT count(*) FROM (SELECT DISTINCT tbl, row_id FROM sync_outbox)"), rows);
        // Versions 3 to 10 reconcile before enqueueing, so stock 12 equals the movements 5 plus
        // the added 7.
        if (version < 11 && version >= 3)
            EXPECT_EQ(count(c, "SELECT stock_quantity - (SELECT sum(quantity) FROM stock_movements) FROM products"),
                      0);
    });
}

// Range(1, 17) stops before 17, so versions 1 to 16 are tested.
INSTANTIATE_TEST_SUITE_P(Versions, UpgradeFromEveryVersion, ::testing::Range(1, 17));

TEST(UpgradeTable, VersionTenSetsUpTheJournalOnceAndAddsTheLaterColumns) {
    RecordingActions rec;
    SchemaUpgrade::run(10, rec);
    // The journal steps run once and in this order: indexes, flags, stock reconciliation,
    // triggers, then enqueueing every existing row.
    EXPECT_EQ(rec.log, QStringList({"create audit_logs", "add categories.uuid", "add products.uuid",
                                    "add orders.uuid", "add order_items.uuid", "add restaurant_tables.uuid",
                                    "add stock_movements.uuid", "add payments.uuid", "add expenses.uuid",
                                    "create sync_outbox", "create sync_cursors", "createSyncIndexes",
                                    "createSyncFlags", "reconcileStockMovements", "createSyncTriggers",
                                    "enqueueAllExisting", "add app_users.login", "add orders.created_by",
                                    "add orders.created_by_name", "add payments.created_by",
                                    "add payments.created_by_name", "add expenses.created_by",
                                    "add expenses.created_by_name", "add products.purchase_price_in_fcfa",
                                    "add order_items.unit_cost_in_fcfa", "add stock_movements.unit_cost_in_fcfa",
                                    "add categories.parent_id", "add products.kit_size",
                                    "add products.kit_price_in_fcfa", "add order_items.pack_size"}));
}

TEST(UpgradeTable, VersionFourteenRecreatesIndexesAndTriggersThenTriggersAgain) {
    RecordingActions rec;
    SchemaUpgrade::run(14, rec);
    // createSyncTriggers runs a second time after the kit and pack columns are added.
    EXPECT_EQ(rec.log, QStringList({"create audit_logs", "add categories.parent_id", "createSyncIndexes",
                                    "createSyncTriggers", "add products.kit_size", "add products.kit_price_in_fcfa",
                                    "add order_items.pack_size", "createSyncTriggers"}));
}

TEST(UpgradeTable, VersionFiveCreatesStockMovementsWholeAndNeverAddsToIt) {
    RecordingActions rec;
    SchemaUpgrade::run(5, rec);
    EXPECT_TRUE(rec.created.contains("stock_movements"));
    EXPECT_FALSE(rec.added.contains("stock_movements"));
    EXPECT_FALSE(rec.added.contains("expenses"));
    // Triggers are created exactly once along this path.
    EXPECT_EQ(rec.log.count("createSyncTriggers"), 1);
}

TEST(UpgradeTable, VersionOneSeedsTablesButNotCategories) {
    RecordingActions rec;
    SchemaUpgrade::run(1, rec);
    // restaurant_tables is seeded right after it is created, and no column is ever added to it.
    EXPECT_EQ(rec.log.mid(0, 3), QStringList({"create audit_logs", "create restaurant_tables", "seedTables"}));
    EXPECT_FALSE(rec.added.contains("restaurant_tables"));
}

TEST(Upgrade, FailingStepLeavesTheVersionAndTheSchemaAsTheyWere) {
    TestDatabase t;
    {
        auto c = Connection::open(t.path);
        buildOldSchema(*c, 12);
        fillOldRows(*c);
        // A column the upgrade will add already exists: the ALTER fails half-way.
        c->exec("ALTER TABLE categories ADD COLUMN parent_id INTEGER");
    }
    AppDatabase& db = t.open();
    // The upgrade failure shows up on the first use of the opened database.
    EXPECT_THROW(db.runSync([](Connection& c) { return c.userVersion(); }), DatabaseError);
    t.close();
    // A raw connection reads the file without running the upgrade again.
    auto c = t.rawConnection();
    EXPECT_EQ(c->userVersion(), 12);
    // Earlier steps, such as adding purchase_price_in_fcfa and creating audit_logs, were undone
    // along with the rest.
    EXPECT_FALSE(hasColumn(*c, "products", "purchase_price_in_fcfa"));
    EXPECT_EQ(count(*c, "SELECT count(*) FROM sqlite_master WHERE name = 'audit_logs'"), 0);
}

TEST(Upgrade, NewerFileIsRefused) {
    TestDatabase t;
    // 18 is past the 17 this code builds, so the next open must refuse the file.
    t.open().runSync([](Connection& c) { c.setUserVersion(18); });
    t.close();
    EXPECT_THROW(t.open().runSync([](Connection& c) { return c.userVersion(); }), DatabaseError);
}
