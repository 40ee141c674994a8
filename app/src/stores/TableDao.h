#pragma once

#include "db/Records.h"
#include "stores/Store.h"

namespace sovaliko::stores {

// The shop's tables and their occupied flag. Orders name a table by its label, so the flag is
// kept in step by label.
class TableDao : public Store {
public:
    using Store::Store;

    using Tables = QList<db::RestaurantTable>;

    std::unique_ptr<db::LiveQuery<Tables>> watchAll(QObject* parent = nullptr) const;
    QCoro::Task<qint64> insertTable(db::RestaurantTableRecord table);
    QCoro::Task<void> updateTable(db::RestaurantTable table);
    QCoro::Task<void> deleteTable(db::RestaurantTable table);
    QCoro::Task<void> setOccupied(qint64 tableId, bool occupied);
    QCoro::Task<void> occupyByLabel(QString label);
    QCoro::Task<void> freeByLabel(QString label);

    static Tables all(db::Connection& c);
    static qint64 insertTable(db::Connection& c, const WriteStamp& stamp, db::RestaurantTableRecord table);
    static void updateTable(db::Connection& c, const db::RestaurantTable& table);
    static void setOccupiedByLabel(db::Connection& c, const QString& label, bool occupied);
};

} // namespace sovaliko::stores
