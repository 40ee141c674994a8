#include "stores/SaleCorrections.h"

#include "stores/OrderDao.h"
#include "stores/PaymentDao.h"
#include "stores/TableDao.h"

namespace sovaliko::stores {

QCoro::Task<bool> SaleCorrections::removeLine(OrderDao& orders, TableDao& tables, qint64 orderId, qint64 productId,
                                              qint64 count, QString tableLabel) {
    const bool empty = co_await orders.removeUnits(orderId, productId, count);
    if (!co_await orders.hasUnpaidOrdersForTable(tableLabel)) co_await tables.freeByLabel(tableLabel);
    co_return empty;
}

QCoro::Task<void> SaleCorrections::cancelSale(PaymentDao& payments, OrderDao& orders, TableDao& tables,
                                              qint64 orderId, QList<db::Payment> orderPayments, QString tableLabel) {
    for (const db::Payment& p : orderPayments) co_await payments.cancelPayment(p.id);
    co_await orders.cancelOrder(orderId);
    if (!co_await orders.hasUnpaidOrdersForTable(tableLabel)) co_await tables.freeByLabel(tableLabel);
}

} // namespace sovaliko::stores
