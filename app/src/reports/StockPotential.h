#pragma once

#include "db/Rows.h"

#include <QList>

namespace sovaliko::reports {

// What the goods now in stock would bring if all were sold. Products with no stock (or a
// negative count) are left out, available or not.
struct StockPotential {
    QList<db::Product> products; // the kept products, in the given order

    static StockPotential of(const QList<db::Product>& products);

    qint64 units() const;
    qint64 saleValue() const;
    qint64 costValue() const; // a product of unknown cost adds 0
    qint64 potentialProfit() const { return saleValue() - costValue(); }
    QList<db::Product> unknownCost() const; // purchase price below 1
    // The kept products by stock × (price − purchase price), largest first (stable).
    QList<db::Product> byValue() const;
    static qint64 valueOf(const db::Product& p) {
        return p.stockQuantity * (p.priceInFcfa - p.purchasePriceInFcfa);
    }
};

} // namespace sovaliko::reports
