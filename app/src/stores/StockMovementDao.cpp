/*
 * Keeps the stock journal: record appends one row for each stock change, and all reads every row
 * back for the live list.
 */
#include "stores/StockMovementDao.h"

namespace sovaliko::stores {

using db::Connection;

QList<db::StockMovement> StockMovementDao::all(Connection& c) {
    db::Statement s = c.prepare(QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("stock_movements")) +
                                QStringLiteral(" FROM stock_movements ORDER BY created_at DESC, id DESC"));
    return readRows<db::StockMovement>(s);
}

std::unique_ptr<db::LiveQuery<QList<db::StockMovement>>> StockMovementDao::watchAll(QObject* parent) const {
    return watch<QList<db::StockMovement>>({QStringLiteral("stock_movements")}, &StockMovementDao::all,
                                           parent);
}

qint64 StockMovementDao::record(Connection& c, const WriteStamp& stamp, qint64 productId,
                                db::StockMovementType type, qint64 stockBefore, qint64 stockAfter,
                                std::optional<qint64> unitCostInFcfa) {
    // The quantity is derived as after minus before (a change from 12 to 7 stores −5), so it
    // always agrees with the two stock values. No savepoint is opened here: callers wrap this
    // insert together with their own stock update.
    c.execute(
        QStringLiteral("INSERT INTO stock_movements (product_id, type, quantity, stock_before, stock_after, "
                       "created_at, unit_cost_in_fcfa) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        productId, type, stockAfter - stockBefore, stockBefore, stockAfter, stamp.now, unitCostInFcfa);
    return c.lastInsertRowId();
}

} // namespace sovaliko::stores
