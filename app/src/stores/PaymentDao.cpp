/*
 * Records payments against orders and keeps each order's status in step with what has been paid.
 * Each operation has a synchronous static body that takes a Connection, plus a coroutine wrapper.
 * Write wrappers take a WriteStamp on the calling side, then run the body through transact. Each
 * body that writes works inside a Savepoint that is released only once every step has run. Editing
 * or deleting a payment goes through _refreshOrderStatus and then appends an audit entry with the
 * signed change in takings; the watch methods rerun their query when the payments table changes.
 */
#include "stores/PaymentDao.h"

#include "core/Money.h"
#include "stores/AuditWriter.h"
#include "stores/NotFoundError.h"
#include "stores/OrderDao.h"
#include "stores/Savepoint.h"

namespace sovaliko::stores {

using db::Connection;
using db::Order;
using db::OrderStatus;
using db::Payment;

// Only cash is told apart: every other method gets the same label, and updatePayment compares
// these labels to decide whether the takings changed.
QString PaymentDao::methodLabel(db::PaymentMethod method) {
    return method == db::PaymentMethod::cash ? QStringLiteral("Espèces") : QStringLiteral("Mobile Money");
}

// The suffix is empty when the payment has no recorded cashier name, so the audit text then ends
// at the method label.
QString PaymentDao::_by(const Payment& payment) {
    if (!payment.createdByName) return {};
    return QStringLiteral(" (encaissé par ") + *payment.createdByName + QStringLiteral(")");
}

// COALESCE turns the empty sum of an order with no payments into 0.
qint64 PaymentDao::totalPaid(Connection& c, qint64 orderId) {
    return c
        .queryInt(QStringLiteral("SELECT COALESCE(SUM(amount_in_fcfa), 0) FROM payments WHERE order_id = ?"),
                  orderId)
        .value_or(0);
}

Payment PaymentDao::getPayment(Connection& c, qint64 paymentId) {
    db::Statement s = c.prepare(QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("payments")) +
                                QStringLiteral(" FROM payments WHERE id = ?"));
    s.bindAll(paymentId);
    if (!s.step()) throw NotFoundError(QStringLiteral("Paiement"), paymentId);
    return Payment::read(s);
}

// The order is read after the insert, so a missing order throws NotFoundError before sp.release().
// Unlike _refreshOrderStatus, this check has no total of at least 1. Example: total 5000, 3000
// already paid, a new payment of 2000 gives 5000 >= 5000, so the order becomes paid.
qint64 PaymentDao::createPayment(Connection& c, const WriteStamp& stamp, qint64 amountInFcfa,
                                 db::PaymentMethod method, qint64 orderId, const QString& reference) {
    Savepoint sp(c);
    c.execute(QStringLiteral(
                  "INSERT INTO payments (order_id, amount_in_fcfa, method, reference, paid_at, created_by, "
                  "created_by_name) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              orderId, amountInFcfa, method, reference, stamp.now, stamp.actor.id, stamp.actor.name);
    const qint64 id = c.lastInsertRowId();
    const Order order = OrderDao::getOrder(c, orderId);
    // A cancelled sale stays cancelled: its total is 0 after cancellation, so any payment would
    // otherwise "cover" it and turn it into a paid sale.
    if (order.status != OrderStatus::cancelled && totalPaid(c, orderId) >= order.totalInFcfa)
        c.execute(QStringLiteral("UPDATE orders SET status = ?, updated_at = ? WHERE id = ?"),
                  OrderStatus::paid, stamp.now, orderId);
    sp.release();
    return id;
}

// Cancelled orders are returned as they are. An order whose total is at least 1 and is fully
// covered becomes paid. A paid order that is no longer covered falls back to credit when it has a
// client name, otherwise to served. Every other status stays. Example: a paid order of 5000 that
// loses a 2000 payment and has no client name becomes served. Only a real change is written, and
// it stamps updatedAt.
Order PaymentDao::_refreshOrderStatus(Connection& c, const QDateTime& now, qint64 orderId) {
    Order order = OrderDao::getOrder(c, orderId);
    if (order.status == OrderStatus::cancelled) return order;
    const qint64 paid = totalPaid(c, orderId);
    OrderStatus wanted = order.status;
    if (order.totalInFcfa >= 1 && paid >= order.totalInFcfa)
        wanted = OrderStatus::paid;
    else if (order.status == OrderStatus::paid)
        wanted = order.clientName.isEmpty() ? OrderStatus::served : OrderStatus::credit;
    if (wanted != order.status) {
        c.execute(QStringLiteral("UPDATE orders SET status = ?, updated_at = ? WHERE id = ?"), wanted, now,
                  orderId);
        order.status = wanted;
        order.updatedAt = now;
    }
    return order;
}

// The payment is read before the delete, so an unknown id throws before anything changes, and its
// amount, method and cashier remain available for the audit text. The audit amount is negative
// because the takings shrink by that sum.
Order PaymentDao::cancelPayment(Connection& c, const WriteStamp& stamp, qint64 paymentId) {
    Savepoint sp(c);
    const Payment payment = getPayment(c, paymentId);
    c.execute(QStringLiteral("DELETE FROM payments WHERE id = ?"), paymentId);
    const Order order = _refreshOrderStatus(c, stamp.now, payment.orderId);
    AuditWriter::append(c, stamp, QStringLiteral("payment_delete"),
                        core::fcfa(payment.amountInFcfa) + QStringLiteral(" ") + methodLabel(payment.method) +
                            _by(payment),
                        -payment.amountInFcfa, order.tableLabel);
    sp.release();
    return order;
}

// The payment keeps its order, so the status is refreshed for old.orderId. The audit amount is the
// signed difference: 2000 edited to 1500 records -500.
Order PaymentDao::updatePayment(Connection& c, const WriteStamp& stamp, qint64 paymentId, qint64 amountInFcfa,
                                db::PaymentMethod method, const QString& reference) {
    Savepoint sp(c);
    const Payment old = getPayment(c, paymentId);
    c.execute(
        QStringLiteral("UPDATE payments SET amount_in_fcfa = ?, method = ?, reference = ? WHERE id = ?"),
        amountInFcfa, method, reference, paymentId);
    const Order order = _refreshOrderStatus(c, stamp.now, old.orderId);
    // Between two mobile methods, or for the reference alone, the takings do not change.
    if (amountInFcfa != old.amountInFcfa || methodLabel(method) != methodLabel(old.method)) {
        AuditWriter::append(c, stamp, QStringLiteral("payment_edit"),
                            core::fcfa(old.amountInFcfa) + QStringLiteral(" ") + methodLabel(old.method) +
                                QStringLiteral(" → ") + core::fcfa(amountInFcfa) + QStringLiteral(" ") +
                                methodLabel(method) + _by(old),
                            amountInFcfa - old.amountInFcfa, order.tableLabel);
    }
    sp.release();
    return order;
}

// Oldest first; the id breaks ties between payments with the same paid_at.
PaymentDao::Payments PaymentDao::byOrder(Connection& c, qint64 orderId) {
    db::Statement s =
        c.prepare(QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("payments")) +
                  QStringLiteral(" FROM payments WHERE order_id = ? ORDER BY paid_at ASC, id ASC"));
    s.bindAll(orderId);
    return readRows<Payment>(s);
}

// The range is half-open, from start inclusive to end exclusive. With no end, it returns
// everything from start onward, newest first.
PaymentDao::Payments PaymentDao::paymentsBetween(Connection& c, const QDateTime& start,
                                                 const std::optional<QDateTime>& end) {
    const QString select = QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("payments")) +
                           QStringLiteral(" FROM payments WHERE paid_at >= ?");
    const QString order = QStringLiteral(" ORDER BY paid_at DESC, id DESC");
    if (!end) {
        db::Statement s = c.prepare(select + order);
        s.bindAll(start);
        return readRows<Payment>(s);
    }
    db::Statement s = c.prepare(select + QStringLiteral(" AND paid_at < ?") + order);
    s.bindAll(start, *end);
    return readRows<Payment>(s);
}

// This watch depends only on the payments table, so an order change on its own does not rerun it.
std::unique_ptr<db::LiveQuery<PaymentDao::Payments>> PaymentDao::watchByOrder(qint64 orderId,
                                                                              QObject* parent) const {
    return watch<Payments>(
        {QStringLiteral("payments")}, [orderId](Connection& c) { return byOrder(c, orderId); }, parent);
}

// today is taken once when the watch is created, so the query keeps that start even after the day
// rolls over.
std::unique_ptr<db::LiveQuery<PaymentDao::Payments>> PaymentDao::watchTodayPayments(QObject* parent) const {
    const QDateTime today = clock().today();
    return watch<Payments>(
        {QStringLiteral("payments")},
        [today](Connection& c) { return paymentsBetween(c, today, std::nullopt); }, parent);
}

std::unique_ptr<db::LiveQuery<PaymentDao::Payments>>
PaymentDao::watchPaymentsBetween(QDateTime start, QDateTime end, QObject* parent) const {
    return watch<Payments>(
        {QStringLiteral("payments")}, [start, end](Connection& c) { return paymentsBetween(c, start, end); },
        parent);
}

// The stamp is taken before transact, so the recorded time and actor are those of the call, not of
// when the worker runs the body.
QCoro::Task<qint64> PaymentDao::createPayment(qint64 amountInFcfa, db::PaymentMethod method, qint64 orderId,
                                              QString reference) {
    const WriteStamp s = stamp();
    return transact(
        [=](Connection& c) { return createPayment(c, s, amountInFcfa, method, orderId, reference); });
}

QCoro::Task<Order> PaymentDao::updatePayment(qint64 paymentId, qint64 amountInFcfa, db::PaymentMethod method,
                                             QString reference) {
    const WriteStamp s = stamp();
    return transact(
        [=](Connection& c) { return updatePayment(c, s, paymentId, amountInFcfa, method, reference); });
}

QCoro::Task<Order> PaymentDao::cancelPayment(qint64 paymentId) {
    const WriteStamp s = stamp();
    return transact([=](Connection& c) { return cancelPayment(c, s, paymentId); });
}

// This read-only query goes through database().run rather than transact.
QCoro::Task<qint64> PaymentDao::getTotalPaid(qint64 orderId) {
    return database().run([orderId](Connection& c) { return totalPaid(c, orderId); });
}

} // namespace sovaliko::stores
