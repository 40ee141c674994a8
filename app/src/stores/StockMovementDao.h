#pragma once

#include "stores/Store.h"

namespace sovaliko::stores {

// The stock journal: every change of a product's stock leaves exactly one row here.
class StockMovementDao : public Store {
public:
    using Store::Store;

    // Every movement, newest first.
    std::unique_ptr<db::LiveQuery<QList<db::StockMovement>>> watchAll(QObject* parent = nullptr) const;
    static QList<db::StockMovement> all(db::Connection& c);

    // Appends one movement; quantity is after − before by construction.
    static qint64 record(db::Connection& c, const WriteStamp& stamp, qint64 productId,
                         db::StockMovementType type, qint64 stockBefore, qint64 stockAfter,
                         std::optional<qint64> unitCostInFcfa);
};

} // namespace sovaliko::stores
