#include "db/DatabaseSchema.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/SchemaTables.h"
#include "db/SchemaUpgrade.h"
#include "db/SyncSchema.h"
#include "db/Transaction.h"
#include "db/UpgradeActions.h"

namespace sovaliko::db {

namespace {

class SqlUpgradeActions : public UpgradeActions {
public:
    explicit SqlUpgradeActions(Connection& c) : _c(c) {}
    void createTable(const QString& table) override {
        _c.exec(SchemaTables::createSql(SchemaTables::table(table)));
    }
    void addColumn(const QString& table, const QString& column) override {
        _c.exec(SchemaTables::addColumnSql(table, column));
    }
    void seedTables() override { DatabaseSchema::seedTables(_c); }
    void createSyncIndexes() override { db::createSyncIndexes(_c); }
    void createSyncFlags() override { db::createSyncFlags(_c); }
    void reconcileStockMovements() override { db::reconcileStockMovements(_c); }
    void createSyncTriggers() override { db::createSyncTriggers(_c); }
    void enqueueAllExisting() override { db::enqueueAllExisting(_c); }

private:
    Connection& _c;
};

struct QueryIndex {
    const char* name;
    const char* table;
    const char* columns;
};

// Lists and reports that grow with the shop's history read through these.
constexpr QueryIndex kQueryIndexes[] = {
    {"idx_orders_created_at", "orders", "created_at"},
    {"idx_orders_status", "orders", "status"},
    // An open tab is found by label and status: by label alone, the lookup read every sale the
    // table ever had, and each new order at that table got slower as the year went by.
    {"idx_orders_table_label_status", "orders", "table_label, status"},
    {"idx_order_items_order_id", "order_items", "order_id"},
    {"idx_payments_order_id", "payments", "order_id"},
    {"idx_payments_paid_at", "payments", "paid_at"},
    {"idx_expenses_spent_at", "expenses", "spent_at"},
    {"idx_stock_movements_product_id", "stock_movements", "product_id"},
    {"idx_audit_logs_created_at", "audit_logs", "created_at"},
};

} // namespace

void DatabaseSchema::migrate(Connection& c) {
    const int version = c.userVersion();
    if (version > kVersion)
        throw DatabaseError(
            QStringLiteral("Cette base de données a été écrite par une version plus récente de "
                           "Sovaliko (schéma %1) : mettez l’application à jour.")
                .arg(version));
    if (version < kVersion) {
        Transaction t(c);
        if (version == 0)
            create(c);
        else
            upgrade(c, version);
        c.setUserVersion(kVersion);
        t.commit();
    }
    // A crash while pulled rows were being written leaves the flag raised, which would silence
    // the journal for good: nothing can be applying while the database is only being opened.
    c.exec(QStringLiteral("UPDATE sync_flags SET applying = 0 WHERE id = 1 AND applying <> 0"));
    // Likewise a first pull cut short leaves a uuid index set aside.
    createSyncIndexes(c);
    createQueryIndexes(c);
}

void DatabaseSchema::create(Connection& c) {
    for (const TableDef& t : SchemaTables::all())
        c.exec(SchemaTables::createSql(t));
    createSyncIndexes(c);
    createSyncFlags(c);
    createSyncTriggers(c);
    seedCategories(c);
    seedTables(c);
}

void DatabaseSchema::upgrade(Connection& c, int from) {
    SqlUpgradeActions actions(c);
    SchemaUpgrade::run(from, actions);
}

void DatabaseSchema::createQueryIndexes(Connection& c) {
    // Replaced by the (label, status) index of the same name prefix.
    c.exec(QStringLiteral("DROP INDEX IF EXISTS idx_orders_table_label"));
    for (const QueryIndex& i : kQueryIndexes)
        c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(QString::fromLatin1(i.name), QString::fromLatin1(i.table),
                        QString::fromLatin1(i.columns)));
}

QStringList DatabaseSchema::queryIndexNames() {
    QStringList names;
    for (const QueryIndex& i : kQueryIndexes)
        names << QString::fromLatin1(i.name);
    return names;
}

namespace {
const QStringList kTopCategories{QStringLiteral("Boissons"), QStringLiteral("Grillades"),
                                 QStringLiteral("Accompagnements"), QStringLiteral("Sauces"),
                                 QStringLiteral("Desserts")};
const QStringList kDrinkCategories{QStringLiteral("Bières"), QStringLiteral("Sucreries"),
                                   QStringLiteral("Vins"),   QStringLiteral("Liqueurs"),
                                   QStringLiteral("Eau"),    QStringLiteral("Autres")};
} // namespace

const QStringList& DatabaseSchema::defaultTableLabels() {
    static const QStringList labels{QStringLiteral("Table 1"),    QStringLiteral("Table 2"),
                                    QStringLiteral("Table 3"),    QStringLiteral("Table 4"),
                                    QStringLiteral("Table 5"),    QStringLiteral("Terrasse 1"),
                                    QStringLiteral("Terrasse 2"), QStringLiteral("Comptoir")};
    return labels;
}

const QStringList& DatabaseSchema::defaultCategoryNames() {
    static const QStringList names = kTopCategories + kDrinkCategories;
    return names;
}

void DatabaseSchema::seedTables(Connection& c) {
    const QStringList& labels = defaultTableLabels();
    for (int i = 0; i < labels.size(); ++i)
        c.execute(QStringLiteral("INSERT INTO restaurant_tables (label, capacity, is_occupied, sort_order) "
                                 "VALUES (?, 0, 0, ?)"),
                  labels[i], qint64(i));
}

void DatabaseSchema::seedCategories(Connection& c) {
    const QString insertTop = QStringLiteral("INSERT INTO categories (name, sort_order) VALUES (?, ?)");
    const QStringList& top = kTopCategories;
    const QStringList& drinks = kDrinkCategories;
    for (int i = 0; i < top.size(); ++i) {
        c.execute(insertTop, top[i], qint64(i));
        if (i == 0) {
            const qint64 parent = c.lastInsertRowId();
            for (int j = 0; j < drinks.size(); ++j)
                c.execute(
                    QStringLiteral("INSERT INTO categories (name, sort_order, parent_id) VALUES (?, ?, ?)"),
                    drinks[j], qint64(j), parent);
        }
    }
}

void DatabaseSchema::seedDefaultsIfEmpty(Connection& c) {
    if (c.queryInt(QStringLiteral("SELECT count(*) FROM categories")).value_or(0) == 0) seedCategories(c);
    if (c.queryInt(QStringLiteral("SELECT count(*) FROM restaurant_tables")).value_or(0) == 0) seedTables(c);
}

void DatabaseSchema::clearAllBusinessData(Connection& c) {
    static const char* const kOrder[] = {
        "order_items", "payments",   "stock_movements",   "orders",    "products",    "categories",
        "expenses",    "audit_logs", "restaurant_tables", "app_users", "sync_outbox", "sync_cursors"};
    try {
        // One transaction: a failed deletion leaves every row (and the flag) as it was.
        Transaction t(c);
        setApplyingRemote(c, true);
        for (const char* table : kOrder)
            c.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        setApplyingRemote(c, false);
        t.commit();
    } catch (...) {
        // The rollback restored the flag; lower it anyway in case it was raised before we came.
        try {
            setApplyingRemote(c, false);
        } catch (...) {
        }
        throw;
    }
}

} // namespace sovaliko::db
