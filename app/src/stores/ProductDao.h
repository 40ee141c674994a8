#pragma once

#include "db/Records.h"
#include "stores/ProductDetails.h"
#include "stores/Store.h"

namespace sovaliko::stores {

// The products of the menu and their stock. Every stock change made here leaves one movement.
class ProductDao : public Store {
public:
    using Store::Store;

    using Products = QList<db::Product>;
    std::unique_ptr<db::LiveQuery<Products>> watchAll(QObject* parent = nullptr) const;
    std::unique_ptr<db::LiveQuery<Products>> watchByCategory(qint64 categoryId,
                                                             QObject* parent = nullptr) const;
    // The category's own products and those of its direct sub-categories.
    std::unique_ptr<db::LiveQuery<Products>> watchInTree(qint64 categoryId, QObject* parent = nullptr) const;
    // Available products at or under their threshold, lowest stock first.
    std::unique_ptr<db::LiveQuery<Products>> watchLowStock(QObject* parent = nullptr) const;

    QCoro::Task<db::Product> getById(qint64 productId);
    QCoro::Task<qint64> insertProduct(db::ProductRecord product);
    QCoro::Task<void> updateDetails(qint64 productId, ProductDetails details);
    QCoro::Task<void> moveToCategory(qint64 productId, qint64 categoryId);
    QCoro::Task<void> toggleAvailability(qint64 productId, bool available);
    QCoro::Task<void> deleteProduct(db::Product product);
    QCoro::Task<void> restock(qint64 productId, qint64 quantity, qint64 unitCostInFcfa);
    QCoro::Task<void> setStock(qint64 productId, qint64 newStock);
    QCoro::Task<void> setMinStock(qint64 productId, qint64 threshold);

    // The synchronous bodies, for a caller already on the worker (tests, the demo generator).
    static Products all(db::Connection& c);
    static Products byCategory(db::Connection& c, qint64 categoryId);
    static Products inTree(db::Connection& c, qint64 categoryId);
    static Products lowStock(db::Connection& c);
    // Throws NotFoundError when the product does not exist.
    static db::Product getById(db::Connection& c, qint64 productId);
    static std::optional<db::Product> find(db::Connection& c, qint64 productId);
    static qint64 insertProduct(db::Connection& c, const WriteStamp& stamp, db::ProductRecord product);
    static void updateDetails(db::Connection& c, qint64 productId, const ProductDetails& details);
    static void restock(db::Connection& c, const WriteStamp& stamp, qint64 productId, qint64 quantity,
                        qint64 unitCostInFcfa);
    static void setStock(db::Connection& c, const WriteStamp& stamp, qint64 productId, qint64 newStock);

    // Average cost of one unit after receiving `quantity` units at `newCost` on top of `stock` units
    // that cost `currentCost` each; an unknown cost (0) or an empty (or oversold) stock takes the
    // new cost as it is.
    static qint64 weightedCost(qint64 currentCost, qint64 quantity, qint64 stock, qint64 newCost);
};

} // namespace sovaliko::stores
