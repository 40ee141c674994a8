#pragma once

#include "db/Rows.h"

#include <QCoroTask>
#include <QList>

namespace sovaliko::stores {

class OrderDao;
class PaymentDao;
class TableDao;

// The two corrections of a sale as the screens run them, after the user confirmed: taking units
// off an order, and cancelling the whole sale. Each store call is its own transaction.
class SaleCorrections {
public:
    // Removes `count` units of the product and frees the table when no open order carries its
    // label any more (the order emptied, or the removal left nothing to pay). Returns whether the
    // order has no line left.
    static QCoro::Task<bool> removeLine(OrderDao& orders, TableDao& tables, qint64 orderId, qint64 productId,
                                        qint64 count, QString tableLabel);

    // Deletes each payment in the list's order, then cancels the order (units back to stock),
    // then frees the table when no open order carries its label. A failure stops the sequence;
    // the payments deleted so far stay deleted.
    static QCoro::Task<void> cancelSale(PaymentDao& payments, OrderDao& orders, TableDao& tables,
                                        qint64 orderId, QList<db::Payment> orderPayments, QString tableLabel);

private:
    static QCoro::Task<void> _freeIfNoOpenSale(OrderDao& orders, TableDao& tables, QString tableLabel);
};

} // namespace sovaliko::stores
