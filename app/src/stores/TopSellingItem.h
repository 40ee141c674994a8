#pragma once

#include <QString>

namespace sovaliko::stores {

// A product and the units sold of it over a period.
struct TopSellingItem {
    QString productName; // empty when the product row is gone
    qint64 units = 0;
    bool operator==(const TopSellingItem&) const = default;
};

} // namespace sovaliko::stores
