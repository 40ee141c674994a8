#pragma once

#include <QString>

#include <optional>

namespace sovaliko::stores {

// The six columns the product form edits. A missing kit size or kit price removes the kit.
struct ProductDetails {
    QString name;
    qint64 priceInFcfa = 0;
    qint64 purchasePriceInFcfa = 0;
    qint64 minStock = 5;
    std::optional<qint64> kitSize;
    std::optional<qint64> kitPriceInFcfa;
};

} // namespace sovaliko::stores
