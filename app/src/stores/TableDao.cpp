/*
 * Reads and writes the restaurant tables, with static bodies that take a connection and
 * asynchronous wrappers that run them on the database worker without a transaction. The occupied
 * flag can be set by table id or by label; the label variants change every row that bears that
 * label.
 */
#include "stores/TableDao.h"

namespace sovaliko::stores {

using db::Connection;
using db::RestaurantTable;

TableDao::Tables TableDao::all(Connection& c) {
    db::Statement s =
        c.prepare(QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("restaurant_tables")) +
                  QStringLiteral(" FROM restaurant_tables ORDER BY sort_order ASC"));
    return readRows<RestaurantTable>(s);
}

qint64 TableDao::insertTable(Connection& c, const WriteStamp& stamp, db::RestaurantTableRecord table) {
    // createdAt falls back to the stamp time only when the record arrives without one.
    if (!table.createdAt) table.createdAt = stamp.now;
    return db::insertRecord(c, table);
}

// Every stored column is written back from the given row, isOccupied included, so the caller's
// copy must hold the current flag.
void TableDao::updateTable(Connection& c, const RestaurantTable& t) {
    db::RestaurantTableRecord r;
    r.uuid = t.uuid;
    r.label = t.label;
    r.capacity = t.capacity;
    r.isOccupied = t.isOccupied;
    r.sortOrder = t.sortOrder;
    r.createdAt = t.createdAt;
    db::updateRecord(c, t.id, r);
}

void TableDao::setOccupiedByLabel(Connection& c, const QString& label, bool occupied) {
    // The match is on label, so a label that names no table changes nothing, and a label shared by
    // several tables sets all of them.
    c.execute(QStringLiteral("UPDATE restaurant_tables SET is_occupied = ? WHERE label = ?"), occupied,
              label);
}

std::unique_ptr<db::LiveQuery<TableDao::Tables>> TableDao::watchAll(QObject* parent) const {
    return watch<Tables>({QStringLiteral("restaurant_tables")}, &TableDao::all, parent);
}

QCoro::Task<qint64> TableDao::insertTable(db::RestaurantTableRecord table) {
    const WriteStamp s = stamp();
    // Only the stamp's time is used, and it is taken when the call is made.
    return database().run([s, table](Connection& c) { return insertTable(c, s, table); });
}

QCoro::Task<void> TableDao::updateTable(RestaurantTable table) {
    return database().run([table](Connection& c) { updateTable(c, table); });
}

QCoro::Task<void> TableDao::deleteTable(RestaurantTable table) {
    const qint64 id = table.id;
    return database().run(
        [id](Connection& c) { c.execute(QStringLiteral("DELETE FROM restaurant_tables WHERE id = ?"), id); });
}

QCoro::Task<void> TableDao::setOccupied(qint64 tableId, bool occupied) {
    return database().run([tableId, occupied](Connection& c) {
        c.execute(QStringLiteral("UPDATE restaurant_tables SET is_occupied = ? WHERE id = ?"), occupied,
                  tableId);
    });
}

QCoro::Task<void> TableDao::occupyByLabel(QString label) {
    return database().run([label](Connection& c) { setOccupiedByLabel(c, label, true); });
}

QCoro::Task<void> TableDao::freeByLabel(QString label) {
    return database().run([label](Connection& c) { setOccupiedByLabel(c, label, false); });
}

} // namespace sovaliko::stores
