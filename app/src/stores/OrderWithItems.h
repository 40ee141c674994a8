#pragma once

#include "stores/OrderItemWithProduct.h"

#include <QList>

namespace sovaliko::stores {

// An order and its lines, each with its product.
struct OrderWithItems {
    db::Order order;
    QList<OrderItemWithProduct> items;
};

} // namespace sovaliko::stores
