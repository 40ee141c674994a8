/*
 * Declares a value struct for each table that SchemaTables declares, and each struct carries its
 * table name and column count. Callers build selects with columnsOf, then move the first-column
 * offset across joined rows by kColumnCount. Field defaults follow the SQL defaults where a column
 * has one (min_stock 5, quantity 1, pack_size 1, is_available 1, is_occupied 0, is_active 1). A
 * default-built struct therefore agrees with a row inserted without those columns. Defaulted
 * operator== compares every field, so a row read back can be compared whole with an expected
 * value.
 */
#pragma once

// One plain struct per table, one field per column in column order. Date-times are local
// QDateTime values of whole seconds; nullable columns are std::optional. `read` takes the
// columns in table order starting at `first`, so "SELECT * FROM t" or "SELECT t.*, u.* …" rows
// can be read part by part. Never read `SELECT *` by position: an upgraded file has its added
// columns at the end. Select `columnsOf(Row::kTable, alias)`, which lists them in declared order.

#include "db/Enums.h"
#include "db/Statement.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace sovaliko::db {

// "a.id, a.uuid, a.name, …": the columns of `table` in declared order, prefixed by `alias.`.
QString columnsOf(const QString& table, const QString& alias = {});

struct Category {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString name;
    qint64 sortOrder = 0;
    QDateTime createdAt;
    std::optional<qint64> parentId;

    static constexpr const char* kTable = "categories";
    // Also the offset of the next struct in a joined select. For example, after
    // columnsOf("categories", "c") and then columnsOf("products", "p"), the Product is read with
    // first = 6.
    static constexpr int kColumnCount = 6;
    static Category read(const Statement& s, int first = 0);
    bool operator==(const Category&) const = default;
};

struct Product {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString name;
    // Amounts are whole FCFA in an INTEGER column, with no fractional part.
    qint64 priceInFcfa = 0;
    qint64 categoryId = 0;
    // Changing it fires no sync trigger, because it is not in the watch list for products in
    // SyncSchema.
    qint64 stockQuantity = 0;
    bool isAvailable = true;
    qint64 minStock = 5;
    QString description;
    QDateTime createdAt;
    qint64 purchasePriceInFcfa = 0;
    std::optional<qint64> kitSize;
    std::optional<qint64> kitPriceInFcfa;

    static constexpr const char* kTable = "products";
    static constexpr int kColumnCount = 13;
    static Product read(const Statement& s, int first = 0);
    bool operator==(const Product&) const = default;
    // A pack exists only with a size of at least 2 and a pack price.
    bool hasKit() const { return kitSize && *kitSize >= 2 && kitPriceInFcfa.has_value(); }
};

struct Order {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString tableLabel;
    OrderStatus status = OrderStatus::served;
    qint64 totalInFcfa = 0;
    QString clientName;
    QString clientPhone;
    QDateTime createdAt;
    QDateTime updatedAt;
    // These TEXT columns have no NOT NULL and no default, so a row inserted without them reads
    // back as nullopt.
    std::optional<QString> createdBy;
    std::optional<QString> createdByName;

    static constexpr const char* kTable = "orders";
    static constexpr int kColumnCount = 11;
    static Order read(const Statement& s, int first = 0);
    bool operator==(const Order&) const = default;
};

struct OrderItem {
    qint64 id = 0;
    std::optional<QString> uuid;
    qint64 orderId = 0;
    qint64 productId = 0;
    qint64 quantity = 1;
    qint64 unitPriceInFcfa = 0;
    QString note;
    // Nullable, unlike unitPriceInFcfa, which every insert must supply.
    std::optional<qint64> unitCostInFcfa;
    qint64 packSize = 1;

    static constexpr const char* kTable = "order_items";
    static constexpr int kColumnCount = 9;
    static OrderItem read(const Statement& s, int first = 0);
    bool operator==(const OrderItem&) const = default;
    // units() counts stock units, so 3 items of pack size 6 give 18. valueInFcfa multiplies by
    // quantity only, so the price is per counted item: 3 × 2500 = 7500.
    qint64 units() const { return quantity * packSize; }
    qint64 valueInFcfa() const { return quantity * unitPriceInFcfa; }
};

struct Payment {
    qint64 id = 0;
    std::optional<QString> uuid;
    qint64 orderId = 0;
    qint64 amountInFcfa = 0;
    PaymentMethod method = PaymentMethod::cash;
    QString reference;
    QDateTime paidAt;
    std::optional<QString> createdBy;
    std::optional<QString> createdByName;

    static constexpr const char* kTable = "payments";
    static constexpr int kColumnCount = 9;
    static Payment read(const Statement& s, int first = 0);
    bool operator==(const Payment&) const = default;
};

struct RestaurantTable {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString label;
    qint64 capacity = 0;
    // Changing it fires no sync trigger; only label, capacity and sort_order are watched for this
    // table.
    bool isOccupied = false;
    qint64 sortOrder = 0;
    QDateTime createdAt;

    static constexpr const char* kTable = "restaurant_tables";
    static constexpr int kColumnCount = 7;
    static RestaurantTable read(const Statement& s, int first = 0);
    bool operator==(const RestaurantTable&) const = default;
};

struct StockMovement {
    qint64 id = 0;
    std::optional<QString> uuid;
    qint64 productId = 0;
    StockMovementType type = StockMovementType::restock;
    qint64 quantity = 0;
    // stockBefore and stockAfter are the product's stock around the movement. In the
    // reconciliation rows, stockBefore is the sum of earlier movements and stockAfter is the
    // stored stock.
    qint64 stockBefore = 0;
    qint64 stockAfter = 0;
    QDateTime createdAt;
    std::optional<qint64> unitCostInFcfa;

    static constexpr const char* kTable = "stock_movements";
    static constexpr int kColumnCount = 9;
    static StockMovement read(const Statement& s, int first = 0);
    bool operator==(const StockMovement&) const = default;
};

struct Expense {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString label;
    qint64 amountInFcfa = 0;
    ExpenseCategory category = ExpenseCategory::other;
    PaymentMethod method = PaymentMethod::cash;
    QString note;
    QDateTime spentAt;
    std::optional<QString> createdBy;
    std::optional<QString> createdByName;

    static constexpr const char* kTable = "expenses";
    static constexpr int kColumnCount = 10;
    static Expense read(const Statement& s, int first = 0);
    bool operator==(const Expense&) const = default;
};

struct AuditLog {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString action;
    QString summary;
    QString tableLabel;
    std::optional<qint64> amountInFcfa;
    std::optional<QString> createdBy;
    std::optional<QString> createdByName;
    QDateTime createdAt;

    static constexpr const char* kTable = "audit_logs";
    static constexpr int kColumnCount = 9;
    static AuditLog read(const Statement& s, int first = 0);
    bool operator==(const AuditLog&) const = default;
};

// app_users has no uuid column and is not in syncedTables, so no trigger queues its rows.
struct AppUser {
    qint64 id = 0;
    QString name;
    UserRole role = UserRole::cashier;
    QString pinHash;
    QString pinSalt;
    bool isActive = true;
    QDateTime createdAt;
    std::optional<QString> remoteId;
    std::optional<QString> login;

    static constexpr const char* kTable = "app_users";
    static constexpr int kColumnCount = 9;
    static AppUser read(const Statement& s, int first = 0);
    bool operator==(const AppUser&) const = default;
};

// One queued change. rowId and rowUuid come from NEW for inserts and updates and from OLD for
// deletes, and rowUuid is null when the row had none.
struct SyncOutboxData {
    qint64 id = 0;
    QString tbl;
    qint64 rowId = 0;
    std::optional<QString> rowUuid;
    QString op;

    static constexpr const char* kTable = "sync_outbox";
    static constexpr int kColumnCount = 5;
    static SyncOutboxData read(const Statement& s, int first = 0);
    bool operator==(const SyncOutboxData&) const = default;
};

struct SyncCursor {
    QString tbl;
    // Read and bound as whole epoch seconds in an INTEGER column.
    QDateTime at;

    static constexpr const char* kTable = "sync_cursors";
    static constexpr int kColumnCount = 2;
    static SyncCursor read(const Statement& s, int first = 0);
    bool operator==(const SyncCursor&) const = default;
};

} // namespace sovaliko::db
