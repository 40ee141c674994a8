/*
 * Chains store calls for the two sale corrections, awaiting each one before starting the next, so
 * that every step sees what the previous one committed. The table is always handled last, and only
 * through _freeIfNoOpenSale.
 */
#include "stores/SaleCorrections.h"

#include "stores/OrderDao.h"
#include "stores/PaymentDao.h"
#include "stores/TableDao.h"

namespace sovaliko::stores {

QCoro::Task<bool> SaleCorrections::removeLine(OrderDao& orders, TableDao& tables, qint64 orderId,
                                              qint64 productId, qint64 count, QString tableLabel) {
    // Each task is named before it is awaited: GCC 12 destroys the temporaries of an awaited
    // temporary twice.
    auto removal = orders.removeUnits(orderId, productId, count);
    // The result is passed back as it is; the table check runs whether or not the order emptied.
    const bool empty = co_await removal;
    auto free = _freeIfNoOpenSale(orders, tables, tableLabel);
    co_await free;
    co_return empty;
}

QCoro::Task<void> SaleCorrections::cancelSale(PaymentDao& payments, OrderDao& orders, TableDao& tables,
                                              qint64 orderId, QList<db::Payment> orderPayments,
                                              QString tableLabel) {
    for (const db::Payment& p : orderPayments) {
        auto cancel = payments.cancelPayment(p.id);
        co_await cancel;
    }
    auto cancelOrder = orders.cancelOrder(orderId);
    co_await cancelOrder;
    auto free = _freeIfNoOpenSale(orders, tables, tableLabel);
    co_await free;
}

QCoro::Task<void> SaleCorrections::_freeIfNoOpenSale(OrderDao& orders, TableDao& tables, QString tableLabel) {
    auto open = orders.hasUnpaidOrdersForTable(tableLabel);
    // Any unpaid order still carrying this label keeps the table occupied. The check runs after
    // the removal or cancellation has committed, so the changed order is already counted.
    const bool stillOpen = co_await open;
    if (stillOpen) co_return;
    auto free = tables.freeByLabel(tableLabel);
    co_await free;
}

} // namespace sovaliko::stores
