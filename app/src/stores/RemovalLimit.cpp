/*
 * Computes everything once at construction: the totals of a product's lines on an order, the price
 * of a single unit and the largest removal whose fall in order value stays within the unpaid
 * remainder.
 */
#include "stores/RemovalLimit.h"

#include <algorithm>

namespace sovaliko::stores {

RemovalLimit::RemovalLimit(const db::Product& product, const QList<db::OrderItem>& productLines,
                           qint64 unpaidRemainder) {
    std::optional<qint64> singlePrice;
    for (const db::OrderItem& line : productLines) {
        _totalUnits += line.quantity * line.packSize;
        _lineValue += line.quantity * line.unitPriceInFcfa;
        // The first line sold by the single unit fixes the unit price; when there is no such line,
        // the product's current price is used.
        if (!singlePrice && line.packSize == 1) singlePrice = line.unitPriceInFcfa;
    }
    _unitPrice = singlePrice.value_or(product.priceInFcfa);
    if (product.hasKit()) {
        _kitSize = *product.kitSize;
        _kitPrice = *product.kitPriceInFcfa;
    }
    // The search runs downward from all units and stops at the first fit, which is the largest;
    // when none fits, the maximum stays 0.
    for (qint64 n = _totalUnits; n >= 1; --n) {
        if (drop(n) <= unpaidRemainder) {
            _maximum = n;
            break;
        }
    }
}

qint64 RemovalLimit::value(qint64 units) const {
    // Example: a kit of 3 at 1000 with a unit price of 400 makes 7 units worth 2 kits plus 1
    // single unit, 2×1000 + 400 = 2400.
    if (_kitSize >= 2) {
        const qint64 packs = units / _kitSize;
        return packs * _kitPrice + (units - _kitSize * packs) * _unitPrice;
    }
    return units * _unitPrice;
}

qint64 RemovalLimit::startCount(qint64 tappedLineUnits) const {
    if (_maximum < 1) return 0;
    return std::clamp<qint64>(tappedLineUnits, 1, _maximum);
}

} // namespace sovaliko::stores
