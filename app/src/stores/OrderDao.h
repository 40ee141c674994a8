#pragma once

#include "stores/LineRequest.h"
#include "stores/OrderWithItems.h"
#include "stores/Store.h"
#include "stores/TopSellingItem.h"

#include <QMap>

namespace sovaliko::stores {

// Orders and their lines. Adding units takes them out of stock, removing or cancelling gives
// them back, always with one stock movement per product change; a product's units on an order
// are kept as at most one single-unit line and one pack (kit) line.
class OrderDao : public Store {
public:
    using Store::Store;

    using Orders = QList<db::Order>;

    static inline const QString kDirectSale = QStringLiteral("Vente directe");

    // Adds the cart to the open order of the label (or opens one); returns the order id. Throws
    // InsufficientStockException, and then nothing of the call remains.
    QCoro::Task<qint64> createOrder(QList<LineRequest> requests, QString tableLabel);
    // Gives `count` units of the product back to stock; true when the order has no line left.
    QCoro::Task<bool> removeUnits(qint64 orderId, qint64 productId, qint64 count);
    QCoro::Task<void> cancelOrder(qint64 orderId);
    QCoro::Task<void> closeOrderAsCredit(qint64 orderId, QString clientName, QString clientPhone);
    QCoro::Task<void> updateClientPhone(qint64 orderId, QString phone);
    QCoro::Task<QString> nextDirectSaleLabel();
    QCoro::Task<bool> hasUnpaidOrdersForTable(QString tableLabel);
    QCoro::Task<QMap<qint64, qint64>> activeUnitsForTable(QString tableLabel);
    QCoro::Task<OrderWithItems> getOrderWithItems(qint64 orderId);

    std::unique_ptr<db::LiveQuery<Orders>> watchTodayOrders(QObject* parent = nullptr) const;
    std::unique_ptr<db::LiveQuery<Orders>> watchActiveOrders(QObject* parent = nullptr) const;
    std::unique_ptr<db::LiveQuery<Orders>> watchCredits(QObject* parent = nullptr) const;
    std::unique_ptr<db::LiveQuery<std::optional<db::Order>>>
    watchActiveOrderForTable(QString tableLabel, QObject* parent = nullptr) const;
    std::unique_ptr<db::LiveQuery<Orders>> watchOrdersBetween(QDateTime start, QDateTime end,
                                                              QObject* parent = nullptr) const;
    std::unique_ptr<db::LiveQuery<QList<OrderItemWithProduct>>>
    watchOrderItems(qint64 orderId, QObject* parent = nullptr) const;
    std::unique_ptr<db::LiveQuery<QList<TopSellingItem>>>
    watchTopSellingBetween(QDateTime start, QDateTime end, int limit, QObject* parent = nullptr) const;
    std::unique_ptr<db::LiveQuery<QList<TopSellingItem>>>
    watchTopSellingToday(QObject* parent = nullptr) const;

    // The synchronous bodies, for a caller already on the worker. The writing ones are atomic on
    // their own (a savepoint) and may run inside a larger transaction.
    static qint64 createOrder(db::Connection& c, const WriteStamp& stamp, const QList<LineRequest>& requests,
                              const QString& tableLabel);
    static bool removeUnits(db::Connection& c, const WriteStamp& stamp, qint64 orderId, qint64 productId,
                            qint64 count);
    static void cancelOrder(db::Connection& c, const WriteStamp& stamp, qint64 orderId);
    static void closeOrderAsCredit(db::Connection& c, const WriteStamp& stamp, qint64 orderId,
                                   const QString& clientName, const QString& clientPhone);
    static QString nextDirectSaleLabel(db::Connection& c, const QDateTime& today);
    static bool hasUnpaidOrdersForTable(db::Connection& c, const QString& tableLabel);
    static QMap<qint64, qint64> activeUnitsForTable(db::Connection& c, const QString& tableLabel);
    static OrderWithItems getOrderWithItems(db::Connection& c, qint64 orderId);
    // Throws NotFoundError when the order does not exist.
    static db::Order getOrder(db::Connection& c, qint64 orderId);
    static QList<OrderItemWithProduct> orderItems(db::Connection& c, qint64 orderId);
    static Orders ordersSince(db::Connection& c, const QDateTime& start);
    static Orders ordersBetween(db::Connection& c, const QDateTime& start, const QDateTime& end);
    static Orders ordersWithStatus(db::Connection& c, db::OrderStatus status, const QString& orderBy);
    static std::optional<db::Order> activeOrderForTable(db::Connection& c, const QString& tableLabel);
    static QList<TopSellingItem> topSellingBetween(db::Connection& c, const QDateTime& start,
                                                   const QDateTime& end, int limit);

private:
    static qint64 _unitsOnOrder(db::Connection& c, qint64 orderId, qint64 productId);
    static void _setProductUnits(db::Connection& c, qint64 orderId, const db::Product& product, qint64 units,
                                 std::optional<qint64> unitPrice);
    static qint64 _refreshTotal(db::Connection& c, const QDateTime& now, qint64 orderId);
};

} // namespace sovaliko::stores
