/*
 * Derives a receipt's total, amount paid, amount remaining and status word from one order's lines
 * and payments, and provides the line and payment method labels. loadReceiptData fills the struct
 * for an order id with three statements on one connection: the order row, the lines joined to
 * their products in id order, and the payments by time and then id.
 */
#include "reports/ReceiptData.h"

#include "stores/NotFoundError.h"

#include <algorithm>

namespace sovaliko::reports {

using db::Connection;

qint64 ReceiptData::total() const {
    qint64 s = 0;
    for (const auto& l : items)
        s += l.item.quantity * l.item.unitPriceInFcfa;
    return s;
}

qint64 ReceiptData::paid() const {
    qint64 s = 0;
    for (const auto& p : payments)
        s += p.amountInFcfa;
    return s;
}

qint64 ReceiptData::remaining() const {
    const qint64 t = total();
    // The upper bound is never negative: with total 1 000 and 1 500 paid this gives 0, and with a
    // negative total it is always 0.
    return std::clamp<qint64>(t - paid(), 0, std::max<qint64>(t, 0));
}

// The order of these tests matters: cancelled wins over everything, and a fully paid credit shows
// "PAYÉ". An empty order with no payments has remaining 0, but its total is not positive, so it
// reads "À PAYER".
QString ReceiptData::statusLabel() const {
    if (order.status == db::OrderStatus::cancelled) return QStringLiteral("ANNULÉE");
    if (remaining() == 0 && total() > 0) return QStringLiteral("PAYÉ");
    if (order.status == db::OrderStatus::credit) return QStringLiteral("CRÉDIT");
    // A payment sum of zero or less counts as nothing paid.
    if (paid() < 1) return QStringLiteral("À PAYER");
    return QStringLiteral("PAIEMENT PARTIEL");
}

QString lineLabel(const QString& productName, qint64 packSize) {
    if (packSize > 1) return productName + QStringLiteral(" (kit de %1)").arg(packSize);
    return productName;
}

QString paymentMethodLabel(db::PaymentMethod method) {
    return method == db::PaymentMethod::cash ? QStringLiteral("Espèces") : QStringLiteral("Mobile Money");
}

ReceiptData loadReceiptData(Connection& c, qint64 orderId) {
    ReceiptData r;
    {
        db::Statement s = c.prepare(QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("orders")) +
                                    QStringLiteral(" FROM orders WHERE id = ?"));
        s.bindAll(orderId);
        // A missing order raises stores::NotFoundError with "Vente" and the id; nothing else is
        // read.
        if (!s.step()) throw stores::NotFoundError(QStringLiteral("Vente"), orderId);
        r.order = db::Order::read(s);
    }
    {
        db::Statement s = c.prepare(
            QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("order_items"), QStringLiteral("i")) +
            QStringLiteral(", ") + db::columnsOf(QStringLiteral("products"), QStringLiteral("p")) +
            QStringLiteral(" FROM order_items i JOIN products p ON p.id = i.product_id"
                           " WHERE i.order_id = ? ORDER BY i.id"));
        s.bindAll(orderId);
        while (s.step())
            r.items.append(
                ReceiptLine{db::OrderItem::read(s), db::Product::read(s, db::OrderItem::kColumnCount)});
    }
    {
        db::Statement s = c.prepare(QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("payments")) +
                                    QStringLiteral(" FROM payments WHERE order_id = ? ORDER BY paid_at, id"));
        s.bindAll(orderId);
        while (s.step())
            r.payments.append(db::Payment::read(s));
    }
    return r;
}

QCoro::Task<ReceiptData> loadReceiptData(db::AppDatabase& database, qint64 orderId) {
    // Runs the synchronous load through database.run and hands back its result, or its exception,
    // to the awaiting coroutine.
    co_return co_await database.run([orderId](Connection& c) { return loadReceiptData(c, orderId); });
}

} // namespace sovaliko::reports
