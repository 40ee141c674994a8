/*
 * Declares one record struct per table, each naming its table in kTable and listing its fields
 * through collect(). The insertRecord, insertOrReplaceRecord and updateRecord templates drive
 * every write in the same three steps: collect the present fields, validate them for the table,
 * then build and run the statement.
 */
#pragma once

// Insert-or-update records: every field absent (std::nullopt) or present. A nullable column is
// `Maybe<std::optional<T>>`, so it can be present and carry "none". An insert leaves absent
// columns to their defaults and must supply the table's required columns; an update writes only
// the present columns. Lengths and required columns are checked before any SQL runs.

#include "db/Enums.h"
#include "db/RecordColumns.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace sovaliko::db {

class Connection;

// Assigning std::nullopt to a Maybe<std::optional<T>> field makes it absent, so the column is
// skipped. To write NULL, assign an empty std::optional<T>, which is present but carries none.
template <class T>
using Maybe = std::optional<T>;

struct CategoryRecord {
    // The templates paste kTable into the SQL and look it up in SchemaTables, so it must equal the
    // schema's table name.
    static constexpr const char* kTable = "categories";
    Maybe<qint64> id;
    Maybe<std::optional<QString>> uuid;
    Maybe<QString> name;
    Maybe<qint64> sortOrder;
    Maybe<QDateTime> createdAt;
    Maybe<std::optional<qint64>> parentId;
    void collect(RecordColumns& c) const;
};

struct ProductRecord {
    static constexpr const char* kTable = "products";
    Maybe<qint64> id;
    Maybe<std::optional<QString>> uuid;
    Maybe<QString> name;
    Maybe<qint64> priceInFcfa;
    Maybe<qint64> categoryId;
    Maybe<qint64> stockQuantity;
    // Booleans are stored as 1 or 0.
    Maybe<bool> isAvailable;
    Maybe<qint64> minStock;
    Maybe<QString> description;
    Maybe<QDateTime> createdAt;
    Maybe<qint64> purchasePriceInFcfa;
    Maybe<std::optional<qint64>> kitSize;
    Maybe<std::optional<qint64>> kitPriceInFcfa;
    void collect(RecordColumns& c) const;
};

struct OrderRecord {
    static constexpr const char* kTable = "orders";
    Maybe<qint64> id;
    Maybe<std::optional<QString>> uuid;
    Maybe<QString> tableLabel;
    // Enum fields are stored as their position, so OrderStatus::credit is written as 3.
    Maybe<OrderStatus> status;
    Maybe<qint64> totalInFcfa;
    Maybe<QString> clientName;
    Maybe<QString> clientPhone;
    // A present but invalid QDateTime is written as NULL, not rejected.
    Maybe<QDateTime> createdAt;
    Maybe<QDateTime> updatedAt;
    Maybe<std::optional<QString>> createdBy;
    Maybe<std::optional<QString>> createdByName;
    void collect(RecordColumns& c) const;
};

struct OrderItemRecord {
    static constexpr const char* kTable = "order_items";
    Maybe<qint64> id;
    Maybe<std::optional<QString>> uuid;
    Maybe<qint64> orderId;
    Maybe<qint64> productId;
    Maybe<qint64> quantity;
    Maybe<qint64> unitPriceInFcfa;
    Maybe<QString> note;
    Maybe<std::optional<qint64>> unitCostInFcfa;
    Maybe<qint64> packSize;
    void collect(RecordColumns& c) const;
};

struct PaymentRecord {
    static constexpr const char* kTable = "payments";
    Maybe<qint64> id;
    Maybe<std::optional<QString>> uuid;
    Maybe<qint64> orderId;
    Maybe<qint64> amountInFcfa;
    Maybe<PaymentMethod> method;
    Maybe<QString> reference;
    Maybe<QDateTime> paidAt;
    Maybe<std::optional<QString>> createdBy;
    Maybe<std::optional<QString>> createdByName;
    void collect(RecordColumns& c) const;
};

struct RestaurantTableRecord {
    static constexpr const char* kTable = "restaurant_tables";
    Maybe<qint64> id;
    Maybe<std::optional<QString>> uuid;
    Maybe<QString> label;
    Maybe<qint64> capacity;
    Maybe<bool> isOccupied;
    Maybe<qint64> sortOrder;
    Maybe<QDateTime> createdAt;
    void collect(RecordColumns& c) const;
};

struct StockMovementRecord {
    static constexpr const char* kTable = "stock_movements";
    Maybe<qint64> id;
    Maybe<std::optional<QString>> uuid;
    Maybe<qint64> productId;
    Maybe<StockMovementType> type;
    Maybe<qint64> quantity;
    Maybe<qint64> stockBefore;
    Maybe<qint64> stockAfter;
    Maybe<QDateTime> createdAt;
    Maybe<std::optional<qint64>> unitCostInFcfa;
    void collect(RecordColumns& c) const;
};

struct ExpenseRecord {
    static constexpr const char* kTable = "expenses";
    Maybe<qint64> id;
    Maybe<std::optional<QString>> uuid;
    Maybe<QString> label;
    Maybe<qint64> amountInFcfa;
    Maybe<ExpenseCategory> category;
    Maybe<PaymentMethod> method;
    Maybe<QString> note;
    Maybe<QDateTime> spentAt;
    Maybe<std::optional<QString>> createdBy;
    Maybe<std::optional<QString>> createdByName;
    void collect(RecordColumns& c) const;
};

struct AuditLogRecord {
    static constexpr const char* kTable = "audit_logs";
    Maybe<qint64> id;
    Maybe<std::optional<QString>> uuid;
    Maybe<QString> action;
    Maybe<QString> summary;
    Maybe<QString> tableLabel;
    Maybe<std::optional<qint64>> amountInFcfa;
    Maybe<std::optional<QString>> createdBy;
    Maybe<std::optional<QString>> createdByName;
    Maybe<QDateTime> createdAt;
    void collect(RecordColumns& c) const;
};

struct AppUserRecord {
    static constexpr const char* kTable = "app_users";
    Maybe<qint64> id;
    Maybe<QString> name;
    Maybe<UserRole> role;
    Maybe<QString> pinHash;
    Maybe<QString> pinSalt;
    Maybe<bool> isActive;
    Maybe<QDateTime> createdAt;
    Maybe<std::optional<QString>> remoteId;
    Maybe<std::optional<QString>> login;
    void collect(RecordColumns& c) const;
};

struct SyncOutboxRecord {
    static constexpr const char* kTable = "sync_outbox";
    Maybe<qint64> id;
    Maybe<QString> tbl;
    Maybe<qint64> rowId;
    Maybe<std::optional<QString>> rowUuid;
    Maybe<QString> op;
    void collect(RecordColumns& c) const;
};

struct SyncCursorRecord {
    static constexpr const char* kTable = "sync_cursors";
    Maybe<QString> tbl;
    Maybe<QDateTime> at;
    void collect(RecordColumns& c) const;
};

// Throws ValidationError when a present text breaks its length bounds or, for an insert, a
// required column is absent. Nothing is written.
void validateRecord(const QString& table, const RecordColumns& columns, bool forInsert);

// These run the statement as given and do no validation of their own. The templates below call
// validateRecord before either of them.
qint64 insertColumns(Connection& c, const QString& table, const RecordColumns& columns, bool orReplace);
int updateColumns(Connection& c, const QString& table, qint64 id, const RecordColumns& columns);

// Inserts the record and returns the new row's id (its rowid).
template <class R>
qint64 insertRecord(Connection& c, const R& record) {
    RecordColumns columns;
    record.collect(columns);
    // Validation runs as an insert, so a missing required column or a bad text length throws
    // before any statement is prepared.
    validateRecord(QString::fromLatin1(R::kTable), columns, true);
    return insertColumns(c, QString::fromLatin1(R::kTable), columns, false);
}

// INSERT OR REPLACE (for keyed tables such as sync_cursors).
template <class R>
void insertOrReplaceRecord(Connection& c, const R& record) {
    RecordColumns columns;
    record.collect(columns);
    // This is also validated as an insert, so replacing a row still needs every required column.
    // SQLite's OR REPLACE deletes the conflicting row, so omitted columns take their defaults, not
    // the old values.
    validateRecord(QString::fromLatin1(R::kTable), columns, true);
    insertColumns(c, QString::fromLatin1(R::kTable), columns, true);
}

// Writes the present columns of the row with this id; returns the number of rows changed.
template <class R>
int updateRecord(Connection& c, qint64 id, const R& record) {
    RecordColumns columns;
    record.collect(columns);
    // Not an insert, so required columns are not demanded, but present texts must still meet their
    // length bounds. The id argument picks the row, and any id field in the record is ignored.
    validateRecord(QString::fromLatin1(R::kTable), columns, false);
    return updateColumns(c, QString::fromLatin1(R::kTable), id, columns);
}

} // namespace sovaliko::db
