/*
 * Turns records into SQL writes. Each collect() lists a record's present fields. validateRecord
 * checks that list against the table's definition in SchemaTables. insertColumns and updateColumns
 * then build one parameterised statement from the same list and bind the values in that order.
 * Table and column names are pasted into the SQL text, and only values are bound.
 */
#include "db/Records.h"

#include "db/Connection.h"
#include "db/SchemaTables.h"
#include "db/ValidationError.h"

namespace sovaliko::db {

// The order of add() calls becomes the column order of the INSERT and of the SET list, and the
// bind order follows it.
void CategoryRecord::collect(RecordColumns& c) const {
    c.add("id", id);
    c.add("uuid", uuid);
    c.add("name", name);
    c.add("sort_order", sortOrder);
    c.add("created_at", createdAt);
    c.add("parent_id", parentId);
}

void ProductRecord::collect(RecordColumns& c) const {
    c.add("id", id);
    c.add("uuid", uuid);
    c.add("name", name);
    c.add("price_in_fcfa", priceInFcfa);
    c.add("category_id", categoryId);
    c.add("stock_quantity", stockQuantity);
    c.add("is_available", isAvailable);
    c.add("min_stock", minStock);
    c.add("description", description);
    c.add("created_at", createdAt);
    c.add("purchase_price_in_fcfa", purchasePriceInFcfa);
    c.add("kit_size", kitSize);
    c.add("kit_price_in_fcfa", kitPriceInFcfa);
}

void OrderRecord::collect(RecordColumns& c) const {
    c.add("id", id);
    c.add("uuid", uuid);
    c.add("table_label", tableLabel);
    c.add("status", status);
    c.add("total_in_fcfa", totalInFcfa);
    c.add("client_name", clientName);
    c.add("client_phone", clientPhone);
    c.add("created_at", createdAt);
    c.add("updated_at", updatedAt);
    c.add("created_by", createdBy);
    c.add("created_by_name", createdByName);
}

void OrderItemRecord::collect(RecordColumns& c) const {
    c.add("id", id);
    c.add("uuid", uuid);
    c.add("order_id", orderId);
    c.add("product_id", productId);
    c.add("quantity", quantity);
    c.add("unit_price_in_fcfa", unitPriceInFcfa);
    c.add("note", note);
    c.add("unit_cost_in_fcfa", unitCostInFcfa);
    c.add("pack_size", packSize);
}

void PaymentRecord::collect(RecordColumns& c) const {
    c.add("id", id);
    c.add("uuid", uuid);
    c.add("order_id", orderId);
    c.add("amount_in_fcfa", amountInFcfa);
    c.add("method", method);
    c.add("reference", reference);
    c.add("paid_at", paidAt);
    c.add("created_by", createdBy);
    c.add("created_by_name", createdByName);
}

void RestaurantTableRecord::collect(RecordColumns& c) const {
    c.add("id", id);
    c.add("uuid", uuid);
    c.add("label", label);
    c.add("capacity", capacity);
    c.add("is_occupied", isOccupied);
    c.add("sort_order", sortOrder);
    c.add("created_at", createdAt);
}

void StockMovementRecord::collect(RecordColumns& c) const {
    c.add("id", id);
    c.add("uuid", uuid);
    c.add("product_id", productId);
    c.add("type", type);
    c.add("quantity", quantity);
    c.add("stock_before", stockBefore);
    c.add("stock_after", stockAfter);
    c.add("created_at", createdAt);
    c.add("unit_cost_in_fcfa", unitCostInFcfa);
}

void ExpenseRecord::collect(RecordColumns& c) const {
    c.add("id", id);
    c.add("uuid", uuid);
    c.add("label", label);
    c.add("amount_in_fcfa", amountInFcfa);
    c.add("category", category);
    c.add("method", method);
    c.add("note", note);
    c.add("spent_at", spentAt);
    c.add("created_by", createdBy);
    c.add("created_by_name", createdByName);
}

void AuditLogRecord::collect(RecordColumns& c) const {
    c.add("id", id);
    c.add("uuid", uuid);
    c.add("action", action);
    c.add("summary", summary);
    c.add("table_label", tableLabel);
    c.add("amount_in_fcfa", amountInFcfa);
    c.add("created_by", createdBy);
    c.add("created_by_name", createdByName);
    c.add("created_at", createdAt);
}

// Unlike the other row records, this one has no uuid field.
void AppUserRecord::collect(RecordColumns& c) const {
    c.add("id", id);
    c.add("name", name);
    c.add("role", role);
    c.add("pin_hash", pinHash);
    c.add("pin_salt", pinSalt);
    c.add("is_active", isActive);
    c.add("created_at", createdAt);
    c.add("remote_id", remoteId);
    c.add("login", login);
}

void SyncOutboxRecord::collect(RecordColumns& c) const {
    c.add("id", id);
    c.add("tbl", tbl);
    c.add("row_id", rowId);
    c.add("row_uuid", rowUuid);
    c.add("op", op);
}

void SyncCursorRecord::collect(RecordColumns& c) const {
    c.add("tbl", tbl);
    c.add("at", at);
}

// Checks every column definition of the table, not only the present items. For each column it
// looks up the record's pair by name with a linear scan.
void validateRecord(const QString& table, const RecordColumns& columns, bool forInsert) {
    const TableDef& def = SchemaTables::table(table);
    for (const ColumnDef& col : def.columns) {
        const QPair<QString, SqlValue>* present = nullptr;
        for (const auto& item : columns.items())
            if (item.first == col.name) present = &item;
        if (!present) {
            // For an update, an absent column keeps its stored value, so required columns are
            // enforced only on insert.
            if (forInsert && col.required)
                throw ValidationError(table, col.name,
                                      QStringLiteral("La colonne « %1 » de la table « %2 » est obligatoire.")
                                          .arg(col.name, table));
            continue;
        }
        // A maxLength of zero or less means the column has no length rule.
        if (col.maxLength <= 0) continue;
        const auto* text = std::get_if<QString>(&present->second);
        if (!text) continue; // a NULL or a number is left to the database's own constraints
        const qsizetype length = text->size();
        // The lower bound rejects an empty text in any length-limited column, even one that is not
        // required. With maxLength 40, "" fails with 0 received, 41 characters fail and 1 to 40
        // pass. size() counts UTF-16 units, so a character outside the BMP counts as two.
        if (length < 1 || length > col.maxLength)
            throw ValidationError(
                table, col.name,
                QStringLiteral("La colonne « %1 » doit contenir entre 1 et %2 caractères (%3 reçus).")
                    .arg(col.name)
                    .arg(col.maxLength)
                    .arg(length));
    }
}

// Inserts the present columns and returns the connection's last insert rowid. With OR REPLACE, a
// row that conflicts is replaced by the new one.
qint64 insertColumns(Connection& c, const QString& table, const RecordColumns& columns, bool orReplace) {
    // Column names come from the record types, never from input; values are bound.
    const QString verb =
        orReplace ? QStringLiteral("INSERT OR REPLACE INTO ") : QStringLiteral("INSERT INTO ");
    QString sql;
    // An empty column list cannot form a "(…) VALUES (…)" clause, so the table's defaults fill the
    // whole row.
    if (columns.items().isEmpty()) {
        sql = verb + table + QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList names, marks;
        for (const auto& item : columns.items()) {
            names << item.first;
            marks << QStringLiteral("?");
        }
        // With name and price present this builds "INSERT INTO products (name, price_in_fcfa)
        // VALUES (?, ?)".
        sql = verb + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
              QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    Statement s = c.prepare(sql);
    int i = 0;
    for (const auto& item : columns.items())
        s.bind(++i, item.second);
    s.run();
    return c.lastInsertRowId();
}

// Skips id in SET, so a record carrying its id never rewrites the key, and binds the id argument
// last for WHERE. With {id, name} and id 7 this gives "UPDATE t SET name = ? WHERE id = ?", bound
// with the name and then 7.
int updateColumns(Connection& c, const QString& table, qint64 id, const RecordColumns& columns) {
    QStringList sets;
    for (const auto& item : columns.items())
        if (item.first != u"id") sets << item.first + QStringLiteral(" = ?");
    // A record with only id, or with nothing, runs no statement and reports 0 rows.
    if (sets.isEmpty()) return 0;
    Statement s = c.prepare(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                            sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?"));
    int i = 0;
    for (const auto& item : columns.items())
        if (item.first != u"id") s.bind(++i, item.second);
    s.bind(++i, id);
    return s.run();
}

} // namespace sovaliko::db
