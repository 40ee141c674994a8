/*
 * Holds the declared schema as data. buildTables lists each table's columns with their SQL
 * definitions and insert checks, and SchemaTables serves that list for table creation,
 * single-column additions and name lookups. The list is built once, on the first call to all(),
 * and is kept for the life of the program. References and pointers into it therefore stay valid.
 * SQL is made by pasting names and definitions into text, so every name here must be a valid SQL
 * identifier.
 */
#include "db/SchemaTables.h"

#include "db/DatabaseError.h"

namespace sovaliko::db {

namespace {

// AUTOINCREMENT keeps SQLite from reusing the ids of deleted rows.
const QString kId = QStringLiteral("INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT");
// The current Unix time in whole seconds, the same unit Statement binds and reads for QDateTime.
const QString kNow =
    QStringLiteral("INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))");

// With the defaults (false, 0), an insert record need not supply the column and its length is not
// bounded.
ColumnDef col(const char* name, const QString& definition, bool required = false, int maxLength = 0) {
    return ColumnDef{QString::fromLatin1(name), definition, required, maxLength};
}

// Example: boolean("is_available", 1) gives "INTEGER NOT NULL DEFAULT 1 CHECK (is_available IN (0,
// 1))", so the database rejects any other stored value.
ColumnDef boolean(const char* name, int defaultValue) {
    return col(name, QStringLiteral("INTEGER NOT NULL DEFAULT %1 CHECK (%2 IN (0, 1))")
                         .arg(defaultValue)
                         .arg(QString::fromLatin1(name)));
}

QList<TableDef> buildTables() {
    const QString text = QStringLiteral("TEXT");
    const QString textRequired = QStringLiteral("TEXT NOT NULL");
    const QString textEmpty = QStringLiteral("TEXT NOT NULL DEFAULT ''");
    const QString intRequired = QStringLiteral("INTEGER NOT NULL");
    const QString intNullable = QStringLiteral("INTEGER");
    auto intDefault = [](int v) { return QStringLiteral("INTEGER NOT NULL DEFAULT %1").arg(v); };
    // Example: ref("categories", false) gives the nullable "INTEGER REFERENCES categories (id)".
    // With true, " NOT NULL" follows INTEGER.
    auto ref = [](const char* table, bool required) {
        return QStringLiteral("INTEGER%1 REFERENCES %2 (id)")
            .arg(required ? QStringLiteral(" NOT NULL") : QString(), QString::fromLatin1(table));
    };

    // Columns passed required = true are exactly the NOT NULL ones without a default, except the
    // primary keys. categories.parent_id refers back to categories itself, and sync_cursors is
    // keyed by its tbl text instead of an id.
    return {
        {QStringLiteral("categories"),
         {col("id", kId), col("uuid", text), col("name", textRequired, true, 100),
          col("sort_order", intDefault(0)), col("created_at", kNow),
          col("parent_id", ref("categories", false))}},
        {QStringLiteral("products"),
         {col("id", kId), col("uuid", text), col("name", textRequired, true, 200),
          col("price_in_fcfa", intRequired, true), col("category_id", ref("categories", true), true),
          col("stock_quantity", intDefault(0)), boolean("is_available", 1), col("min_stock", intDefault(5)),
          col("description", textEmpty), col("created_at", kNow),
          col("purchase_price_in_fcfa", intDefault(0)), col("kit_size", intNullable),
          col("kit_price_in_fcfa", intNullable)}},
        {QStringLiteral("orders"),
         {col("id", kId), col("uuid", text), col("table_label", textRequired, true, 50),
          col("status", intRequired, true), col("total_in_fcfa", intDefault(0)),
          col("client_name", textEmpty), col("client_phone", textEmpty), col("created_at", kNow),
          col("updated_at", kNow), col("created_by", text), col("created_by_name", text)}},
        {QStringLiteral("order_items"),
         {col("id", kId), col("uuid", text), col("order_id", ref("orders", true), true),
          col("product_id", ref("products", true), true), col("quantity", intDefault(1)),
          col("unit_price_in_fcfa", intRequired, true), col("note", textEmpty),
          col("unit_cost_in_fcfa", intNullable), col("pack_size", intDefault(1))}},
        {QStringLiteral("payments"),
         {col("id", kId), col("uuid", text), col("order_id", ref("orders", true), true),
          col("amount_in_fcfa", intRequired, true), col("method", intRequired, true),
          col("reference", textEmpty), col("paid_at", kNow), col("created_by", text),
          col("created_by_name", text)}},
        {QStringLiteral("restaurant_tables"),
         {col("id", kId), col("uuid", text), col("label", textRequired, true, 50),
          col("capacity", intDefault(0)), boolean("is_occupied", 0), col("sort_order", intDefault(0)),
          col("created_at", kNow)}},
        {QStringLiteral("stock_movements"),
         {col("id", kId), col("uuid", text), col("product_id", ref("products", true), true),
          col("type", intRequired, true), col("quantity", intRequired, true),
          col("stock_before", intRequired, true), col("stock_after", intRequired, true),
          col("created_at", kNow), col("unit_cost_in_fcfa", intNullable)}},
        {QStringLiteral("expenses"),
         {col("id", kId), col("uuid", text), col("label", textRequired, true, 200),
          col("amount_in_fcfa", intRequired, true), col("category", intRequired, true),
          col("method", intRequired, true), col("note", textEmpty), col("spent_at", kNow),
          col("created_by", text), col("created_by_name", text)}},
        {QStringLiteral("audit_logs"),
         {col("id", kId), col("uuid", text), col("action", textRequired, true),
          col("summary", textRequired, true), col("table_label", textEmpty),
          col("amount_in_fcfa", intNullable), col("created_by", text), col("created_by_name", text),
          col("created_at", kNow)}},
        {QStringLiteral("app_users"),
         {col("id", kId), col("name", textRequired, true, 60), col("role", intRequired, true),
          col("pin_hash", textRequired, true), col("pin_salt", textRequired, true), boolean("is_active", 1),
          col("created_at", kNow), col("remote_id", text), col("login", text)}},
        {QStringLiteral("sync_outbox"),
         {col("id", kId), col("tbl", textRequired, true), col("row_id", intRequired, true),
          col("row_uuid", text), col("op", textRequired, true)}},
        {QStringLiteral("sync_cursors"),
         {col("tbl", QStringLiteral("TEXT NOT NULL PRIMARY KEY"), true), col("at", intRequired, true)}},
    };
}

} // namespace

// Linear search by exact name; nullptr when absent.
const ColumnDef* TableDef::column(const QString& columnName) const {
    for (const ColumnDef& c : columns)
        if (c.name == columnName) return &c;
    return nullptr;
}

// Function-local static: C++ initialises it once, on first use, even with several threads.
const QList<TableDef>& SchemaTables::all() {
    static const QList<TableDef> tables = buildTables();
    return tables;
}

// Throws instead of returning null, so callers such as columnsOf and addColumnSql need no check
// for an unknown table.
const TableDef& SchemaTables::table(const QString& name) {
    for (const TableDef& t : all())
        if (t.name == name) return t;
    throw DatabaseError(QStringLiteral("Table inconnue : ") + name);
}

// Example: for sync_cursors this gives "CREATE TABLE IF NOT EXISTS sync_cursors (tbl TEXT NOT NULL
// PRIMARY KEY, at INTEGER NOT NULL)". Names in omitted that match no column are ignored.
QString SchemaTables::createSql(const TableDef& table, const QSet<QString>& omitted) {
    QStringList parts;
    for (const ColumnDef& c : table.columns)
        if (!omitted.contains(c.name)) parts << c.name + QLatin1Char(' ') + c.definition;
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(table.name, parts.join(QStringLiteral(", ")));
}

// Reuses the full definition, so an added column gets the same default and checks as in a new
// table, e.g. "ALTER TABLE products ADD COLUMN min_stock INTEGER NOT NULL DEFAULT 5". SQLite
// refuses to add a PRIMARY KEY or UNIQUE column, or a NOT NULL column without a non-NULL default.
QString SchemaTables::addColumnSql(const QString& table, const QString& column) {
    const ColumnDef* c = SchemaTables::table(table).column(column);
    if (!c) throw DatabaseError(QStringLiteral("Colonne inconnue : %1.%2").arg(table, column));
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, c->name, c->definition);
}

} // namespace sovaliko::db
