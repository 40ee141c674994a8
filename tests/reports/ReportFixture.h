/*
 * Gives report tests a fresh SQLite database in memory, migrated before use, and one helper per
 * table that writes a row with bound parameters. ReportDb holds the single connection that every
 * helper writes through. product and order return lastInsertRowId, so their ids can be passed on
 * to item and payment. at and nbsp only build values for the expected results.
 */
#pragma once

// A real database (in memory, current schema) and short helpers that insert rows with plain,
// bound SQL, as another device's sync or the stores would have left them.

#include "db/Connection.h"
#include "db/DatabaseSchema.h"
#include "db/Enums.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace sovaliko::testing {

// Hour and minute default to zero and seconds are always zero, so at(2025, 3, 3) is midnight at
// the start of that day, in local time.
inline QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

class ReportDb {
public:
    ReportDb() : c(db::Connection::open(QStringLiteral(":memory:"))) {
        db::DatabaseSchema::migrate(*c);
        // Reuses the lowest category the migration may have created. An empty table gives no
        // value, read as 0, and only then is a category inserted, so product() has an id to link
        // to.
        category = c->queryInt(QStringLiteral("SELECT MIN(id) FROM categories")).value_or(0);
        if (category == 0) {
            c->execute(QStringLiteral("INSERT INTO categories (name) VALUES (?)"),
                       QStringLiteral("Boissons"));
            category = c->lastInsertRowId();
        }
    }

    // Every product goes into the constructor's category; purchase price and stock default to 0.
    qint64 product(const QString& name, qint64 price, qint64 purchasePrice = 0, qint64 stock = 0) {
        c->execute(
            QStringLiteral("INSERT INTO products (name, price_in_fcfa, category_id, purchase_price_in_fcfa,"
                           " stock_quantity) VALUES (?, ?, ?, ?, ?)"),
            name, price, category, purchasePrice, stock);
        return c->lastInsertRowId();
    }

    // created_at and updated_at both get createdAt, so the order looks unchanged since it was
    // made.
    qint64 order(const QString& label, db::OrderStatus status, qint64 total, const QDateTime& createdAt,
                 const QString& client = {}, const QString& phone = {}) {
        c->execute(QStringLiteral(
                       "INSERT INTO orders (table_label, status, total_in_fcfa, client_name, client_phone,"
                       " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   label, status, total, client, phone, createdAt, createdAt);
        return c->lastInsertRowId();
    }

    // packSize defaults to 1 and unitCost to an empty optional, so lines without a recorded cost
    // can be set up.
    void item(qint64 orderId, qint64 productId, qint64 quantity, qint64 unitPrice, qint64 packSize = 1,
              std::optional<qint64> unitCost = std::nullopt) {
        c->execute(
            QStringLiteral("INSERT INTO order_items (order_id, product_id, quantity, unit_price_in_fcfa,"
                           " pack_size, unit_cost_in_fcfa) VALUES (?, ?, ?, ?, ?, ?)"),
            orderId, productId, quantity, unitPrice, packSize, unitCost);
    }

    void payment(qint64 orderId, qint64 amount, db::PaymentMethod method, const QDateTime& paidAt,
                 std::optional<QString> byName = std::nullopt, const QString& reference = {}) {
        c->execute(
            QStringLiteral("INSERT INTO payments (order_id, amount_in_fcfa, method, reference, paid_at,"
                           " created_by_name) VALUES (?, ?, ?, ?, ?, ?)"),
            orderId, amount, method, reference, paidAt, byName);
    }

    // category_ is named apart from the member category, which holds the product category id.
    void expense(const QString& label, qint64 amount, db::ExpenseCategory category_, db::PaymentMethod method,
                 const QDateTime& spentAt) {
        c->execute(QStringLiteral("INSERT INTO expenses (label, amount_in_fcfa, category, method, spent_at)"
                                  " VALUES (?, ?, ?, ?, ?)"),
                   label, amount, category_, method, spentAt);
    }

    std::unique_ptr<db::Connection> c;
    qint64 category = 0;
};

// Writes expected texts with '_' for U+00A0 so that tables stay readable.
inline QString nbsp(const char* s) {
    return QString::fromUtf8(s).replace(QLatin1Char('_'), QChar(0x00A0));
}

} // namespace sovaliko::testing
