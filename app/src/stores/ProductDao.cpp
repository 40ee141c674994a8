/*
 * Reads and writes the products table through static bodies that take a connection, with thin
 * asynchronous wrappers that run those bodies on the database worker. Every read selects the same
 * product column list through selectProducts and turns the rows into Product values with readRows.
 * Writes that change stock open a Savepoint and record a StockMovementDao movement holding the
 * stock before and after, so the product update and its journal row succeed or fail together.
 * Their wrappers take a WriteStamp on the caller's side and run inside transact; every other write
 * is a single statement run through database().run without a transaction.
 */
#include "stores/ProductDao.h"

#include "stores/NotFoundError.h"
#include "stores/Savepoint.h"
#include "stores/StockMovementDao.h"

#include <cmath>

namespace sovaliko::stores {

using db::Connection;
using db::Product;

namespace {

// Each product query shares this column list under the alias p, so that inTree can join
// categories; rest supplies the WHERE, JOIN and ORDER BY text.
QString selectProducts(const QString& rest) {
    return QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("products"), QStringLiteral("p")) +
           QStringLiteral(" FROM products p ") + rest;
}

} // namespace

ProductDao::Products ProductDao::all(Connection& c) {
    db::Statement s = c.prepare(selectProducts(QStringLiteral("ORDER BY p.name")));
    return readRows<Product>(s);
}

ProductDao::Products ProductDao::byCategory(Connection& c, qint64 categoryId) {
    db::Statement s = c.prepare(selectProducts(QStringLiteral("WHERE p.category_id = ? ORDER BY p.name")));
    s.bindAll(categoryId);
    return readRows<Product>(s);
}

// Both placeholders take the same id: a product matches when its category is that one or is a
// direct child of it, so grandchildren are not included.
ProductDao::Products ProductDao::inTree(Connection& c, qint64 categoryId) {
    db::Statement s = c.prepare(selectProducts(QStringLiteral(
        "JOIN categories c ON c.id = p.category_id WHERE c.id = ? OR c.parent_id = ? ORDER BY p.name")));
    s.bindAll(categoryId, categoryId);
    return readRows<Product>(s);
}

// Each product is compared with its own min_stock, so one sitting exactly at its threshold counts
// as low; unavailable products are left out.
ProductDao::Products ProductDao::lowStock(Connection& c) {
    db::Statement s = c.prepare(selectProducts(QStringLiteral(
        "WHERE p.stock_quantity <= p.min_stock AND p.is_available = 1 ORDER BY p.stock_quantity ASC")));
    return readRows<Product>(s);
}

std::optional<Product> ProductDao::find(Connection& c, qint64 productId) {
    db::Statement s = c.prepare(selectProducts(QStringLiteral("WHERE p.id = ?")));
    s.bindAll(productId);
    if (!s.step()) return std::nullopt;
    return Product::read(s);
}

Product ProductDao::getById(Connection& c, qint64 productId) {
    auto p = find(c, productId);
    if (!p) throw NotFoundError(QStringLiteral("Produit"), productId);
    return *p;
}

// createdAt falls back to the stamp time only when the caller left it unset.
qint64 ProductDao::insertProduct(Connection& c, const WriteStamp& stamp, db::ProductRecord product) {
    Savepoint sp(c);
    if (!product.createdAt) product.createdAt = stamp.now;
    const qint64 id = db::insertRecord(c, product);
    const qint64 opening = product.stockQuantity.value_or(0);
    const qint64 cost = product.purchasePriceInFcfa.value_or(0);
    // A zero or missing opening stock records no movement. Otherwise it records an adjustment from
    // 0 to the opening quantity, carrying the purchase price as unit cost only when that price is
    // positive.
    if (opening != 0)
        StockMovementDao::record(c, stamp, id, db::StockMovementType::adjustment, 0, opening,
                                 cost > 0 ? std::optional<qint64>(cost) : std::nullopt);
    sp.release();
    return id;
}

// Only the form's six columns are put in the record; stock, category and availability change
// through their own methods.
void ProductDao::updateDetails(Connection& c, qint64 productId, const ProductDetails& d) {
    db::ProductRecord r;
    r.name = d.name;
    r.priceInFcfa = d.priceInFcfa;
    r.purchasePriceInFcfa = d.purchasePriceInFcfa;
    r.minStock = d.minStock;
    r.kitSize = d.kitSize;
    r.kitPriceInFcfa = d.kitPriceInFcfa;
    db::updateRecord(c, productId, r);
}

// Example: 10 units on hand at 500, receiving 5 at 800: (500×10 + 5×800) / 15 = 9000 / 15 = 600. A
// negative stock is treated as empty. When the combined unit count is zero, the new cost is kept
// rather than divided by zero.
qint64 ProductDao::weightedCost(qint64 currentCost, qint64 quantity, qint64 stock, qint64 newCost) {
    if (stock < 0) stock = 0;
    if (currentCost > 0 && stock != 0 && quantity + stock != 0) {
        const double average = (double(currentCost) * double(stock) + double(quantity) * double(newCost)) /
                               double(quantity + stock);
        return std::llround(average); // halves away from zero
    }
    return newCost;
}

void ProductDao::restock(Connection& c, const WriteStamp& stamp, qint64 productId, qint64 quantity,
                         qint64 unitCostInFcfa) {
    // A unit cost below 1 means none was given, so the purchase price stays as it is and the
    // movement carries no cost. Otherwise the price becomes the weighted average of the old and
    // received units. The movement's stockBefore is the stock read here under the same savepoint.
    Savepoint sp(c);
    const Product p = getById(c, productId);
    const qint64 price = unitCostInFcfa < 1
                             ? p.purchasePriceInFcfa
                             : weightedCost(p.purchasePriceInFcfa, quantity, p.stockQuantity, unitCostInFcfa);
    const qint64 after = p.stockQuantity + quantity;
    c.execute(
        QStringLiteral("UPDATE products SET stock_quantity = ?, purchase_price_in_fcfa = ? WHERE id = ?"),
        after, price, productId);
    StockMovementDao::record(c, stamp, productId, db::StockMovementType::restock, p.stockQuantity, after,
                             unitCostInFcfa >= 1 ? std::optional<qint64>(unitCostInFcfa) : std::nullopt);
    sp.release();
}

// The stock is overwritten with an absolute value, and the adjustment records the difference; the
// purchase price is left unchanged.
void ProductDao::setStock(Connection& c, const WriteStamp& stamp, qint64 productId, qint64 newStock) {
    Savepoint sp(c);
    const Product p = getById(c, productId);
    c.execute(QStringLiteral("UPDATE products SET stock_quantity = ? WHERE id = ?"), newStock, productId);
    StockMovementDao::record(c, stamp, productId, db::StockMovementType::adjustment, p.stockQuantity,
                             newStock, std::nullopt);
    sp.release();
}

// Watched queries.

std::unique_ptr<db::LiveQuery<ProductDao::Products>> ProductDao::watchAll(QObject* parent) const {
    return watch<Products>({QStringLiteral("products")}, &ProductDao::all, parent);
}

std::unique_ptr<db::LiveQuery<ProductDao::Products>> ProductDao::watchByCategory(qint64 categoryId,
                                                                                 QObject* parent) const {
    return watch<Products>(
        {QStringLiteral("products")}, [categoryId](Connection& c) { return byCategory(c, categoryId); },
        parent);
}

std::unique_ptr<db::LiveQuery<ProductDao::Products>> ProductDao::watchInTree(qint64 categoryId,
                                                                             QObject* parent) const {
    // Categories are watched as well, since changing a category's parent changes which products
    // belong to the tree.
    return watch<Products>(
        {QStringLiteral("products"), QStringLiteral("categories")},
        [categoryId](Connection& c) { return inTree(c, categoryId); }, parent);
}

std::unique_ptr<db::LiveQuery<ProductDao::Products>> ProductDao::watchLowStock(QObject* parent) const {
    return watch<Products>({QStringLiteral("products")}, &ProductDao::lowStock, parent);
}

// Operations.

QCoro::Task<Product> ProductDao::getById(qint64 productId) {
    return database().run([productId](Connection& c) { return getById(c, productId); });
}

QCoro::Task<qint64> ProductDao::insertProduct(db::ProductRecord product) {
    // The stamp is taken when this method is called, before the task is queued, so the movement
    // carries the time and actor of the request.
    const WriteStamp s = stamp();
    return transact([s, product](Connection& c) { return insertProduct(c, s, product); });
}

QCoro::Task<void> ProductDao::updateDetails(qint64 productId, ProductDetails details) {
    return database().run([productId, details](Connection& c) { updateDetails(c, productId, details); });
}

QCoro::Task<void> ProductDao::moveToCategory(qint64 productId, qint64 categoryId) {
    return database().run([productId, categoryId](Connection& c) {
        c.execute(QStringLiteral("UPDATE products SET category_id = ? WHERE id = ?"), categoryId, productId);
    });
}

QCoro::Task<void> ProductDao::toggleAvailability(qint64 productId, bool available) {
    return database().run([productId, available](Connection& c) {
        c.execute(QStringLiteral("UPDATE products SET is_available = ? WHERE id = ?"), available, productId);
    });
}

// Only the id of the passed product is used; its stock movements are not deleted here.
QCoro::Task<void> ProductDao::deleteProduct(Product product) {
    const qint64 id = product.id;
    return database().run(
        [id](Connection& c) { c.execute(QStringLiteral("DELETE FROM products WHERE id = ?"), id); });
}

QCoro::Task<void> ProductDao::restock(qint64 productId, qint64 quantity, qint64 unitCostInFcfa) {
    const WriteStamp s = stamp();
    return transact([s, productId, quantity, unitCostInFcfa](Connection& c) {
        restock(c, s, productId, quantity, unitCostInFcfa);
    });
}

QCoro::Task<void> ProductDao::setStock(qint64 productId, qint64 newStock) {
    const WriteStamp s = stamp();
    return transact([s, productId, newStock](Connection& c) { setStock(c, s, productId, newStock); });
}

QCoro::Task<void> ProductDao::setMinStock(qint64 productId, qint64 threshold) {
    return database().run([productId, threshold](Connection& c) {
        c.execute(QStringLiteral("UPDATE products SET min_stock = ? WHERE id = ?"), threshold, productId);
    });
}

} // namespace sovaliko::stores
