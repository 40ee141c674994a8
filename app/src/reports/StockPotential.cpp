/*
 * Keeps only the products that have stock and computes every figure from that kept list. Each
 * accessor recomputes from products on every call; nothing is cached.
 */
#include "reports/StockPotential.h"

#include <algorithm>

namespace sovaliko::reports {

StockPotential StockPotential::of(const QList<db::Product>& products) {
    StockPotential s;
    for (const auto& p : products)
        if (p.stockQuantity > 0) s.products.append(p);
    return s;
}

qint64 StockPotential::units() const {
    qint64 n = 0;
    for (const auto& p : products)
        n += p.stockQuantity;
    return n;
}

qint64 StockPotential::saleValue() const {
    qint64 n = 0;
    for (const auto& p : products)
        n += p.stockQuantity * p.priceInFcfa;
    return n;
}

qint64 StockPotential::costValue() const {
    qint64 n = 0;
    for (const auto& p : products)
        n += p.stockQuantity * std::max<qint64>(p.purchasePriceInFcfa, 0);
    return n;
}

QList<db::Product> StockPotential::unknownCost() const {
    QList<db::Product> out;
    for (const auto& p : products)
        if (p.purchasePriceInFcfa < 1) out.append(p);
    return out;
}

QList<db::Product> StockPotential::byValue() const {
    QList<db::Product> out = products;
    // The sort is stable so products of equal value keep their input order.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return valueOf(a) > valueOf(b); });
    return out;
}

} // namespace sovaliko::reports
