#pragma once

#include "stores/Store.h"

namespace sovaliko::stores {

// Payments taken against orders. Keeps each order's status in line with what was paid; every
// correction (a payment changed or deleted) writes an audit entry in the same transaction.
class PaymentDao : public Store {
public:
    using Store::Store;

    using Payments = QList<db::Payment>;

    QCoro::Task<qint64> createPayment(qint64 amountInFcfa, db::PaymentMethod method, qint64 orderId,
                                      QString reference = {});
    // Both return the order after its status was brought in line with the payments left.
    QCoro::Task<db::Order> updatePayment(qint64 paymentId, qint64 amountInFcfa, db::PaymentMethod method,
                                         QString reference);
    QCoro::Task<db::Order> cancelPayment(qint64 paymentId);
    QCoro::Task<qint64> getTotalPaid(qint64 orderId);

    std::unique_ptr<db::LiveQuery<Payments>> watchByOrder(qint64 orderId, QObject* parent = nullptr) const;
    std::unique_ptr<db::LiveQuery<Payments>> watchTodayPayments(QObject* parent = nullptr) const;
    std::unique_ptr<db::LiveQuery<Payments>> watchPaymentsBetween(QDateTime start, QDateTime end,
                                                                  QObject* parent = nullptr) const;

    // "Espèces" for cash, "Mobile Money" for every other method.
    static QString methodLabel(db::PaymentMethod method);
    // " (encaissé par Moussa)" when the payment records who took it, else empty.
    static QString _by(const db::Payment& payment);

    // The synchronous bodies, for a caller already on the worker.
    static qint64 createPayment(db::Connection& c, const WriteStamp& stamp, qint64 amountInFcfa,
                                db::PaymentMethod method, qint64 orderId, const QString& reference);
    static db::Order updatePayment(db::Connection& c, const WriteStamp& stamp, qint64 paymentId,
                                   qint64 amountInFcfa, db::PaymentMethod method, const QString& reference);
    static db::Order cancelPayment(db::Connection& c, const WriteStamp& stamp, qint64 paymentId);
    static qint64 totalPaid(db::Connection& c, qint64 orderId);
    // Throws NotFoundError when the payment does not exist.
    static db::Payment getPayment(db::Connection& c, qint64 paymentId);
    static Payments byOrder(db::Connection& c, qint64 orderId);
    static Payments paymentsBetween(db::Connection& c, const QDateTime& start,
                                    const std::optional<QDateTime>& end);
    static db::Order _refreshOrderStatus(db::Connection& c, const QDateTime& now, qint64 orderId);
};

} // namespace sovaliko::stores
