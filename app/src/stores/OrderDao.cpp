/*
 * Keeps orders, their lines and product stock in step. Each product on an order is held as at most
 * one single-unit line and one kit line. `_setProductUnits` turns a unit count into that shape.
 * Each write operation changes stock, records a stock movement and refreshes the stored order
 * total inside one savepoint. The coroutine forms take a write stamp on the calling side and run
 * the bodies through `transact`, or through `database().run` for single-statement updates. Watched
 * queries re-run when their listed tables change, and an order with status served is the open
 * order of its table.
 */
#include "stores/OrderDao.h"

#include "core/Money.h"
#include "db/Records.h"
#include "db/ValidationError.h"
#include "stores/AuditWriter.h"
#include "stores/InsufficientStockException.h"
#include "stores/NotFoundError.h"
#include "stores/PaymentDao.h"
#include "stores/ProductDao.h"
#include "stores/Savepoint.h"
#include "stores/StockMovementDao.h"

#include <cmath>

namespace sovaliko::stores {

using db::Connection;
using db::Order;
using db::OrderItem;
using db::OrderStatus;
using db::Product;

namespace {

QString selectOrders(const QString& rest) {
    return QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("orders")) +
           QStringLiteral(" FROM orders ") + rest;
}

// Lines come back in id order, so `_setProductUnits` always keeps the oldest single line and the
// oldest kit line.
QList<OrderItem> linesOf(Connection& c, qint64 orderId, qint64 productId) {
    db::Statement s =
        c.prepare(QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("order_items")) +
                  QStringLiteral(" FROM order_items WHERE order_id = ? AND product_id = ? ORDER BY id"));
    s.bindAll(orderId, productId);
    return readRows<OrderItem>(s);
}

// Makes `existing` (or a new line) hold `quantity` packs of `packSize` at `price`; a quantity of
// 0 removes the line. Writes nothing when the line already says exactly that.
void writeLine(Connection& c, qint64 orderId, qint64 productId, const std::optional<OrderItem>& existing,
               qint64 quantity, qint64 packSize, qint64 price, std::optional<qint64> cost) {
    // A quantity of 0 with no existing line falls through every branch and writes nothing.
    if (quantity > 0 && !existing) {
        c.execute(QStringLiteral(
                      "INSERT INTO order_items (order_id, product_id, quantity, unit_price_in_fcfa, note, "
                      "unit_cost_in_fcfa, pack_size) VALUES (?, ?, ?, ?, '', ?, ?)"),
                  orderId, productId, quantity, price, cost, packSize);
    } else if (quantity > 0) {
        // An identical line is left untouched, so re-expressing an unchanged product causes no
        // write.
        if (existing->quantity == quantity && existing->unitPriceInFcfa == price &&
            existing->unitCostInFcfa == cost)
            return;
        c.execute(QStringLiteral(
                      "UPDATE order_items SET quantity = ?, unit_price_in_fcfa = ?, unit_cost_in_fcfa = ? "
                      "WHERE id = ?"),
                  quantity, price, cost, existing->id);
    } else if (existing) {
        c.execute(QStringLiteral("DELETE FROM order_items WHERE id = ?"), existing->id);
    }
}

} // namespace

// Internal steps.

qint64 OrderDao::_unitsOnOrder(Connection& c, qint64 orderId, qint64 productId) {
    // Counts units over every line of the product: 2 kits of 6 plus 3 singles give 15. COALESCE
    // gives 0 when the product has no line on the order.
    return c
        .queryInt(QStringLiteral("SELECT COALESCE(SUM(quantity * pack_size), 0) FROM order_items "
                                 "WHERE order_id = ? AND product_id = ?"),
                  orderId, productId)
        .value_or(0);
}

// Rewrites the product's lines so they hold exactly `units` units. `unitPrice` is used only when
// no single line exists yet.
void OrderDao::_setProductUnits(Connection& c, qint64 orderId, const Product& product, qint64 units,
                                std::optional<qint64> unitPrice) {
    const QList<OrderItem> lines = linesOf(c, orderId, product.id);
    const bool hasKit = product.hasKit();
    const qint64 kitSize = hasKit ? *product.kitSize : 0;

    std::optional<OrderItem> unitLine, packLine;
    QList<OrderItem> surplus;
    // Any line that is neither the first single line nor the first kit-size line becomes surplus.
    // This includes a line whose pack size no longer matches the product's kit. Surplus lines are
    // deleted at the end, and the caller has already counted their units in `units`.
    for (const OrderItem& line : lines) {
        if (!unitLine && line.packSize == 1)
            unitLine = line;
        else if (hasKit && !packLine && line.packSize == kitSize)
            packLine = line;
        else
            surplus << line;
    }

    // The cost of one unit: what the lines already carry, averaged over their units, so that a
    // re-expression never changes the cost of what was sold; the purchase price otherwise.
    std::optional<qint64> unitCost;
    // The kit line stores its cost per pack, so quantity × cost is summed and then divided by
    // units. For example, 3 singles at 400 plus 1 kit of 6 at 2 700 give 3 900 / 9, rounded to
    // 433.
    qint64 costedUnits = 0, costTotal = 0;
    for (const OrderItem& line : lines) {
        if (!line.unitCostInFcfa) continue;
        costedUnits += line.quantity * line.packSize;
        costTotal += line.quantity * *line.unitCostInFcfa;
    }
    // With no costed line and a purchase price of 0, `unitCost` stays empty and the lines are
    // written without a cost.
    if (costedUnits >= 1)
        unitCost = std::llround(double(costTotal) / double(costedUnits));
    else if (product.purchasePriceInFcfa > 0)
        unitCost = product.purchasePriceInFcfa;

    // For example, 15 units with a kit size of 6 give 2 packs and 3 singles. Without a kit every
    // unit is a single.
    const qint64 packs = hasKit ? units / kitSize : 0;
    const qint64 singles = units - packs * kitSize;
    // A unit price once on the order stays, even when the menu price changes later.
    const qint64 price = unitLine ? unitLine->unitPriceInFcfa : unitPrice.value_or(product.priceInFcfa);

    // A single count of 0 deletes the single line, so 6 units with a kit of 6 leave only one kit
    // line.
    writeLine(c, orderId, product.id, unitLine, singles, 1, price, unitCost);
    // The kit line always takes the product's current kit price; only the single line keeps a
    // price it already had.
    if (hasKit)
        writeLine(c, orderId, product.id, packLine, packs, kitSize, *product.kitPriceInFcfa,
                  unitCost ? std::optional<qint64>(kitSize * *unitCost) : std::nullopt);
    // The surplus units were folded into the new counts above, so these rows can go without
    // changing the total.
    for (const OrderItem& line : surplus)
        c.execute(QStringLiteral("DELETE FROM order_items WHERE id = ?"), line.id);
}

qint64 OrderDao::_refreshTotal(Connection& c, const QDateTime& now, qint64 orderId) {
    // For a kit line the unit price is the price of one pack, so 2 kits at 3 000 add 6 000. An
    // order with no lines gets a total of 0.
    const qint64 total =
        c.queryInt(QStringLiteral("SELECT COALESCE(SUM(quantity * unit_price_in_fcfa), 0) FROM order_items "
                                  "WHERE order_id = ?"),
                   orderId)
            .value_or(0);
    c.execute(QStringLiteral("UPDATE orders SET total_in_fcfa = ?, updated_at = ? WHERE id = ?"), total, now,
              orderId);
    return total;
}

// Writing bodies.

qint64 OrderDao::createOrder(Connection& c, const WriteStamp& stamp, const QList<LineRequest>& requests,
                             const QString& tableLabel) {
    // Every write below happens inside a savepoint, and the savepoint is released only once all
    // lines and the total are written.
    Savepoint sp(c);
    // New lines join the table's oldest open order; a new order is created only when the table has
    // none.
    std::optional<qint64> orderId = c.queryInt(
        QStringLiteral("SELECT id FROM orders WHERE table_label = ? AND status = ? ORDER BY id LIMIT 1"),
        tableLabel, OrderStatus::served);
    if (!orderId) {
        db::OrderRecord r;
        r.tableLabel = tableLabel;
        r.status = OrderStatus::served;
        r.totalInFcfa = 0;
        r.clientName = QString();
        r.clientPhone = QString();
        r.createdAt = stamp.now;
        r.updatedAt = stamp.now;
        r.createdBy = stamp.actor.id;
        r.createdByName = stamp.actor.name;
        orderId = db::insertRecord(c, r);
    }
    // The product is read again for each request. A second request for the same product is
    // therefore checked against the stock the first one left.
    for (const LineRequest& request : requests) {
        // A zero or negative quantity would turn a sale into a silent return to stock.
        if (request.quantity < 1)
            throw db::ValidationError(QStringLiteral("order_items"), QStringLiteral("quantity"),
                                      QStringLiteral("Quantité invalide : au moins 1 unité."));
        const Product product = ProductDao::getById(c, request.productId);
        if (product.stockQuantity < request.quantity)
            throw InsufficientStockException(product.name, std::max<qint64>(product.stockQuantity, 0));
        // The product's whole count is rebuilt. For example, 5 singles on the order plus 1 more
        // unit with a kit of 6 become one kit line.
        const qint64 units = _unitsOnOrder(c, *orderId, product.id) + request.quantity;
        _setProductUnits(c, *orderId, product, units, request.unitPrice);
        // The stock movement records the stock before and after, here lowered by the units asked
        // for.
        const qint64 after = product.stockQuantity - request.quantity;
        c.execute(QStringLiteral("UPDATE products SET stock_quantity = ? WHERE id = ?"), after, product.id);
        StockMovementDao::record(c, stamp, product.id, db::StockMovementType::sale, product.stockQuantity,
                                 after, std::nullopt);
    }
    // The total is refreshed once, after every request is written.
    _refreshTotal(c, stamp.now, *orderId);
    sp.release();
    return *orderId;
}

// `count` is capped at the units on the order. The result tells whether the order has no lines
// left.
bool OrderDao::removeUnits(Connection& c, const WriteStamp& stamp, qint64 orderId, qint64 productId,
                           qint64 count) {
    Savepoint sp(c);
    const qint64 current = _unitsOnOrder(c, orderId, productId);
    count = std::min(count, current);
    // When the product has no units on the order, or `count` is below 1, nothing is written and
    // the result is false.
    if (count < 1) {
        sp.release();
        return false;
    }
    // The order is read before the change, so its stored total gives the old amount for the audit
    // entry.
    const Order order = getOrder(c, orderId);
    const Product product = ProductDao::getById(c, productId);
    // A `unitPrice` of nullopt keeps the existing single-line price, or falls back to the menu
    // price.
    _setProductUnits(c, orderId, product, current - count, std::nullopt);

    const qint64 after = product.stockQuantity + count;
    c.execute(QStringLiteral("UPDATE products SET stock_quantity = ? WHERE id = ?"), after, productId);
    StockMovementDao::record(c, stamp, productId, db::StockMovementType::cancellation, product.stockQuantity,
                             after, std::nullopt);

    const qint64 newTotal = _refreshTotal(c, stamp.now, orderId);
    const bool empty =
        c.queryInt(QStringLiteral("SELECT count(*) FROM order_items WHERE order_id = ?"), orderId)
            .value_or(0) == 0;
    // For example, an old total of 5 000 and a new one of 3 500 give a drop of 1 500, logged with
    // the amount −1 500.
    const qint64 drop = order.totalInFcfa - newTotal;
    AuditWriter::append(c, stamp, QStringLiteral("line_remove"),
                        QString::number(count) + QStringLiteral(" × ") + product.name + QStringLiteral(" (") +
                            core::fcfa(drop) + QStringLiteral(")"),
                        -drop, order.tableLabel);

    // Only an open order changes status here; a paid or credit order keeps its status even when it
    // becomes empty.
    if (order.status == OrderStatus::served) {
        // An open order with no lines left is cancelled.
        if (empty) {
            c.execute(QStringLiteral("UPDATE orders SET status = ? WHERE id = ?"), OrderStatus::cancelled,
                      orderId);
        } else if (newTotal >= 1 && PaymentDao::totalPaid(c, orderId) >= newTotal) {
            // The removal brought the total down to what was already paid: nothing is left to pay,
            // and an open order with nothing to pay could never be closed from any screen.
            c.execute(QStringLiteral("UPDATE orders SET status = ?, updated_at = ? WHERE id = ?"),
                      OrderStatus::paid, stamp.now, orderId);
        }
    }
    sp.release();
    return empty;
}

// Returns every unit to stock, deletes the lines, logs the old total and sets the total to 0. This
// happens whatever the order's status.
void OrderDao::cancelOrder(Connection& c, const WriteStamp& stamp, qint64 orderId) {
    Savepoint sp(c);
    db::Statement s = c.prepare(QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("order_items")) +
                                QStringLiteral(" FROM order_items WHERE order_id = ? ORDER BY id"));
    s.bindAll(orderId);
    const QList<OrderItem> lines = readRows<OrderItem>(s);
    qint64 units = 0;
    for (const OrderItem& line : lines) {
        const qint64 lineUnits = line.quantity * line.packSize;
        units += lineUnits;
        // A product deleted from the menu has no stock left to return to; its lines must not keep
        // the sale from being cancelled.
        const std::optional<Product> product = ProductDao::find(c, line.productId);
        // A missing product still counts toward `units` in the audit text, but no stock or
        // movement is written for it.
        if (!product) continue;
        const qint64 after = product->stockQuantity + lineUnits;
        c.execute(QStringLiteral("UPDATE products SET stock_quantity = ? WHERE id = ?"), after, product->id);
        StockMovementDao::record(c, stamp, product->id, db::StockMovementType::cancellation,
                                 product->stockQuantity, after, std::nullopt);
    }
    c.execute(QStringLiteral("DELETE FROM order_items WHERE order_id = ?"), orderId);
    // The order is read after its lines are gone but before its total is zeroed, so the audit
    // shows the total as it stood. A missing order throws NotFoundError here, after the stock has
    // already been changed inside the savepoint.
    const Order order = getOrder(c, orderId);
    AuditWriter::append(c, stamp, QStringLiteral("order_cancel"),
                        QStringLiteral("Vente de ") + core::fcfa(order.totalInFcfa) +
                            QStringLiteral(" annulée (") + QString::number(units) +
                            QStringLiteral(" article(s))"),
                        -order.totalInFcfa, order.tableLabel);
    c.execute(QStringLiteral("UPDATE orders SET status = ?, total_in_fcfa = 0, updated_at = ? WHERE id = ?"),
              OrderStatus::cancelled, stamp.now, orderId);
    sp.release();
}

void OrderDao::closeOrderAsCredit(Connection& c, const WriteStamp& stamp, qint64 orderId,
                                  const QString& clientName, const QString& clientPhone) {
    // A single UPDATE with no existence check; an unknown id changes no row.
    c.execute(
        QStringLiteral("UPDATE orders SET status = ?, client_name = ?, client_phone = ?, updated_at = ? "
                       "WHERE id = ?"),
        OrderStatus::credit, clientName, clientPhone, stamp.now, orderId);
}

// Reading bodies.

QString OrderDao::nextDirectSaleLabel(Connection& c, const QDateTime& today) {
    // Numbering continues after today's direct sales: with 3 already created since `today`, the
    // first label tried is n°4.
    qint64 n = 1 + c.queryInt(QStringLiteral("SELECT count(*) FROM orders WHERE created_at >= ? AND "
                                             "table_label LIKE 'Vente directe%'"),
                              today)
                       .value_or(0);
    auto label = [](qint64 i) -> QString { return kDirectSale + QStringLiteral(" n°") + QString::number(i); };
    // A number whose order is still open is skipped, so the label never joins an existing open
    // sale.
    while (hasUnpaidOrdersForTable(c, label(n)))
        ++n;
    return label(n);
}

bool OrderDao::hasUnpaidOrdersForTable(Connection& c, const QString& tableLabel) {
    return c.queryInt(
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM orders WHERE table_label = ? AND status = ?)"),
                tableLabel, OrderStatus::served)
               .value_or(0) != 0;
}

// Sums the units per product over every open order at the table, using the same units count as the
// line rules.
QMap<qint64, qint64> OrderDao::activeUnitsForTable(Connection& c, const QString& tableLabel) {
    db::Statement s = c.prepare(QStringLiteral(
        "SELECT oi.product_id, SUM(oi.quantity * oi.pack_size) FROM order_items oi JOIN orders o ON o.id = "
        "oi.order_id WHERE o.table_label = ? AND o.status = ? GROUP BY oi.product_id"));
    s.bindAll(tableLabel, OrderStatus::served);
    QMap<qint64, qint64> out;
    while (s.step())
        out.insert(s.int64(0), s.int64(1));
    return out;
}

Order OrderDao::getOrder(Connection& c, qint64 orderId) {
    db::Statement s = c.prepare(selectOrders(QStringLiteral("WHERE id = ?")));
    s.bindAll(orderId);
    // A missing order raises NotFoundError rather than returning an empty order.
    if (!s.step()) throw NotFoundError(QStringLiteral("Commande"), orderId);
    return Order::read(s);
}

QList<OrderItemWithProduct> OrderDao::orderItems(Connection& c, qint64 orderId) {
    db::Statement s = c.prepare(
        QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("order_items"), QStringLiteral("oi")) +
        QStringLiteral(", ") + db::columnsOf(QStringLiteral("products"), QStringLiteral("p")) +
        QStringLiteral(" FROM order_items oi JOIN products p ON p.id = oi.product_id WHERE oi.order_id = ? "
                       "ORDER BY oi.id"));
    s.bindAll(orderId);
    QList<OrderItemWithProduct> out;
    while (s.step())
        out << OrderItemWithProduct{OrderItem::read(s), Product::read(s, OrderItem::kColumnCount)};
    return out;
}

OrderWithItems OrderDao::getOrderWithItems(Connection& c, qint64 orderId) {
    return OrderWithItems{getOrder(c, orderId), orderItems(c, orderId)};
}

OrderDao::Orders OrderDao::ordersSince(Connection& c, const QDateTime& start) {
    db::Statement s =
        c.prepare(selectOrders(QStringLiteral("WHERE created_at >= ? ORDER BY created_at DESC, id DESC")));
    s.bindAll(start);
    return readRows<Order>(s);
}

OrderDao::Orders OrderDao::ordersBetween(Connection& c, const QDateTime& start, const QDateTime& end) {
    db::Statement s = c.prepare(selectOrders(
        QStringLiteral("WHERE created_at >= ? AND created_at < ? ORDER BY created_at DESC, id DESC")));
    s.bindAll(start, end);
    return readRows<Order>(s);
}

OrderDao::Orders OrderDao::ordersWithStatus(Connection& c, OrderStatus status, const QString& orderBy) {
    // `orderBy` goes into the statement text as written; only `status` is bound.
    db::Statement s = c.prepare(selectOrders(QStringLiteral("WHERE status = ? ORDER BY ") + orderBy));
    s.bindAll(status);
    return readRows<Order>(s);
}

std::optional<Order> OrderDao::activeOrderForTable(Connection& c, const QString& tableLabel) {
    // Picks the oldest open order by creation time, with id breaking ties.
    db::Statement s = c.prepare(selectOrders(
        QStringLiteral("WHERE table_label = ? AND status = ? ORDER BY created_at ASC, id ASC LIMIT 1")));
    s.bindAll(tableLabel, OrderStatus::served);
    if (!s.step()) return std::nullopt;
    return Order::read(s);
}

QList<TopSellingItem> OrderDao::topSellingBetween(Connection& c, const QDateTime& start, const QDateTime& end,
                                                  int limit) {
    // Cancelled orders are left out, so paid, credit and open orders all count. The products are
    // ranked by units sold and cut at `limit`.
    db::Statement s = c.prepare(
        QStringLiteral("SELECT p.name, SUM(oi.quantity * oi.pack_size) AS units FROM order_items oi "
                       "JOIN orders o ON o.id = oi.order_id JOIN products p ON p.id = oi.product_id "
                       "WHERE o.created_at >= ? AND o.created_at < ? AND o.status <> ? "
                       "GROUP BY p.id, p.name ORDER BY units DESC LIMIT ?"));
    s.bindAll(start, end, OrderStatus::cancelled, qint64(limit));
    QList<TopSellingItem> out;
    while (s.step())
        out << TopSellingItem{s.optText(0).value_or(QString()), s.optInt64(1).value_or(0)};
    return out;
}

// Watched queries ("today" is fixed when the query is created).

std::unique_ptr<db::LiveQuery<OrderDao::Orders>> OrderDao::watchTodayOrders(QObject* parent) const {
    // "Today" is taken once here, so after midnight the query still lists orders since the earlier
    // start of day.
    const QDateTime today = clock().today();
    return watch<Orders>(
        {QStringLiteral("orders")}, [today](Connection& c) { return ordersSince(c, today); }, parent);
}

std::unique_ptr<db::LiveQuery<OrderDao::Orders>> OrderDao::watchActiveOrders(QObject* parent) const {
    return watch<Orders>(
        {QStringLiteral("orders")},
        [](Connection& c) {
            return ordersWithStatus(c, OrderStatus::served, QStringLiteral("created_at DESC, id DESC"));
        },
        parent);
}

std::unique_ptr<db::LiveQuery<OrderDao::Orders>> OrderDao::watchCredits(QObject* parent) const {
    return watch<Orders>(
        {QStringLiteral("orders")},
        [](Connection& c) {
            return ordersWithStatus(c, OrderStatus::credit, QStringLiteral("updated_at DESC, id DESC"));
        },
        parent);
}

std::unique_ptr<db::LiveQuery<std::optional<Order>>>
OrderDao::watchActiveOrderForTable(QString tableLabel, QObject* parent) const {
    return watch<std::optional<Order>>(
        {QStringLiteral("orders")},
        [tableLabel](Connection& c) { return activeOrderForTable(c, tableLabel); }, parent);
}

std::unique_ptr<db::LiveQuery<OrderDao::Orders>> OrderDao::watchOrdersBetween(QDateTime start, QDateTime end,
                                                                              QObject* parent) const {
    return watch<Orders>(
        {QStringLiteral("orders")}, [start, end](Connection& c) { return ordersBetween(c, start, end); },
        parent);
}

std::unique_ptr<db::LiveQuery<QList<OrderItemWithProduct>>> OrderDao::watchOrderItems(qint64 orderId,
                                                                                      QObject* parent) const {
    // Products are watched too, because their columns are part of each result row.
    return watch<QList<OrderItemWithProduct>>(
        {QStringLiteral("order_items"), QStringLiteral("products")},
        [orderId](Connection& c) { return orderItems(c, orderId); }, parent);
}

std::unique_ptr<db::LiveQuery<QList<TopSellingItem>>>
OrderDao::watchTopSellingBetween(QDateTime start, QDateTime end, int limit, QObject* parent) const {
    return watch<QList<TopSellingItem>>(
        {QStringLiteral("orders"), QStringLiteral("order_items"), QStringLiteral("products")},
        [start, end, limit](Connection& c) { return topSellingBetween(c, start, end, limit); }, parent);
}

std::unique_ptr<db::LiveQuery<QList<TopSellingItem>>> OrderDao::watchTopSellingToday(QObject* parent) const {
    const QDateTime today = clock().today();
    // Covers today to the same time a day later, keeping the top 5.
    return watchTopSellingBetween(today, today.addDays(1), 5, parent);
}

// Operations.

QCoro::Task<qint64> OrderDao::createOrder(QList<LineRequest> requests, QString tableLabel) {
    // The stamp is taken before `transact`, so the write carries the caller's time and actor.
    const WriteStamp s = stamp();
    return transact(
        [s, requests, tableLabel](Connection& c) { return createOrder(c, s, requests, tableLabel); });
}

QCoro::Task<bool> OrderDao::removeUnits(qint64 orderId, qint64 productId, qint64 count) {
    const WriteStamp s = stamp();
    return transact([s, orderId, productId, count](Connection& c) {
        return removeUnits(c, s, orderId, productId, count);
    });
}

QCoro::Task<void> OrderDao::cancelOrder(qint64 orderId) {
    const WriteStamp s = stamp();
    return transact([s, orderId](Connection& c) { cancelOrder(c, s, orderId); });
}

QCoro::Task<void> OrderDao::closeOrderAsCredit(qint64 orderId, QString clientName, QString clientPhone) {
    const WriteStamp s = stamp();
    // Runs without `transact`, since the body is a single UPDATE.
    return database().run([s, orderId, clientName, clientPhone](Connection& c) {
        closeOrderAsCredit(c, s, orderId, clientName, clientPhone);
    });
}

QCoro::Task<void> OrderDao::updateClientPhone(qint64 orderId, QString phone) {
    return database().run([orderId, phone](Connection& c) {
        c.execute(QStringLiteral("UPDATE orders SET client_phone = ? WHERE id = ?"), phone, orderId);
    });
}

QCoro::Task<QString> OrderDao::nextDirectSaleLabel() {
    const QDateTime today = clock().today();
    return database().run([today](Connection& c) { return nextDirectSaleLabel(c, today); });
}

QCoro::Task<bool> OrderDao::hasUnpaidOrdersForTable(QString tableLabel) {
    return database().run(
        [tableLabel](Connection& c) { return hasUnpaidOrdersForTable(c, tableLabel); });
}

QCoro::Task<QMap<qint64, qint64>> OrderDao::activeUnitsForTable(QString tableLabel) {
    return database().run(
        [tableLabel](Connection& c) { return activeUnitsForTable(c, tableLabel); });
}

QCoro::Task<OrderWithItems> OrderDao::getOrderWithItems(qint64 orderId) {
    return database().run([orderId](Connection& c) { return getOrderWithItems(c, orderId); });
}

} // namespace sovaliko::stores
