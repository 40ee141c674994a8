#pragma once

#include "db/Rows.h"

namespace sovaliko::stores {

// "Coca" for single units, "Coca (kit de 6)" for a pack line.
inline QString lineLabel(const QString& name, qint64 packSize) {
    if (packSize < 2) return name;
    return name + QStringLiteral(" (kit de ") + QString::number(packSize) + QStringLiteral(")");
}

// An order line with its product.
struct OrderItemWithProduct {
    db::OrderItem item;
    db::Product product;

    QString label() const { return lineLabel(product.name, item.packSize); }
    bool operator==(const OrderItemWithProduct&) const = default;
};

} // namespace sovaliko::stores
