#pragma once

#include <QString>

namespace sovaliko::stores {

// One product of a cart sent to an order: units to add and the unit price the cart showed.
struct LineRequest {
    QString note; // kept for the cart; the order store does not use it
    qint64 productId = 0;
    qint64 quantity = 0;
    qint64 unitPrice = 0;
};

} // namespace sovaliko::stores
