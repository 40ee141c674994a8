/*
 * Turns the current row of a Statement into the row structs, and builds the column lists their
 * selects need. Each read takes consecutive columns f, f + 1, … and picks a typed getter per
 * column: opt getters for nullable columns, dateTime for epoch-second integers, and enumFromIndex
 * for enums stored as integers. The argument order here, the field order in Rows.h and the column
 * order in SchemaTables must change together. The getters do not check column types, so a shifted
 * column is read without any error.
 */
#include "db/Rows.h"

#include "db/SchemaTables.h"

namespace sovaliko::db {

// Example: columnsOf("categories", "c") gives "c.id, c.uuid, c.name, c.sort_order, c.created_at,
// c.parent_id", and an empty alias adds neither prefix nor dot. An unknown table name makes
// SchemaTables::table throw DatabaseError.
QString columnsOf(const QString& table, const QString& alias) {
    QStringList names;
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    for (const ColumnDef& c : SchemaTables::table(table).columns)
        names << prefix + c.name;
    return names.join(QStringLiteral(", "));
}

// Aggregate initialisation: the arguments are assigned in field order, so they must follow the
// declaration in Rows.h exactly.
Category Category::read(const Statement& s, int f) {
    return Category{s.int64(f),     s.optText(f + 1),  s.text(f + 2),
                    s.int64(f + 3), s.dateTime(f + 4), s.optInt64(f + 5)};
}

// Thirteen columns. is_available at f + 6 is true for any non-zero integer, and the two nullable
// kit columns come last.
Product Product::read(const Statement& s, int f) {
    return Product{s.int64(f),      s.optText(f + 1),   s.text(f + 2),     s.int64(f + 3), s.int64(f + 4),
                   s.int64(f + 5),  s.boolean(f + 6),   s.int64(f + 7),    s.text(f + 8),  s.dateTime(f + 9),
                   s.int64(f + 10), s.optInt64(f + 11), s.optInt64(f + 12)};
}

// The status integer at f + 3 is turned into OrderStatus by enumFromIndex. created_at and
// updated_at at f + 7 and f + 8 are epoch seconds.
Order Order::read(const Statement& s, int f) {
    return Order{
        s.int64(f),        s.optText(f + 1), s.text(f + 2),    enumFromIndex<OrderStatus>(s.int64(f + 3)),
        s.int64(f + 4),    s.text(f + 5),    s.text(f + 6),    s.dateTime(f + 7),
        s.dateTime(f + 8), s.optText(f + 9), s.optText(f + 10)};
}

OrderItem OrderItem::read(const Statement& s, int f) {
    return OrderItem{s.int64(f),     s.optText(f + 1), s.int64(f + 2),    s.int64(f + 3), s.int64(f + 4),
                     s.int64(f + 5), s.text(f + 6),    s.optInt64(f + 7), s.int64(f + 8)};
}

// method at f + 4 is stored as an integer index of PaymentMethod.
Payment Payment::read(const Statement& s, int f) {
    return Payment{s.int64(f),
                   s.optText(f + 1),
                   s.int64(f + 2),
                   s.int64(f + 3),
                   enumFromIndex<PaymentMethod>(s.int64(f + 4)),
                   s.text(f + 5),
                   s.dateTime(f + 6),
                   s.optText(f + 7),
                   s.optText(f + 8)};
}

RestaurantTable RestaurantTable::read(const Statement& s, int f) {
    return RestaurantTable{s.int64(f),       s.optText(f + 1), s.text(f + 2),    s.int64(f + 3),
                           s.boolean(f + 4), s.int64(f + 5),   s.dateTime(f + 6)};
}

StockMovement StockMovement::read(const Statement& s, int f) {
    return StockMovement{
        s.int64(f),       s.optText(f + 1), s.int64(f + 2), enumFromIndex<StockMovementType>(s.int64(f + 3)),
        s.int64(f + 4),   s.int64(f + 5),   s.int64(f + 6), s.dateTime(f + 7),
        s.optInt64(f + 8)};
}

// Two enums sit side by side here: the category at f + 4 and the method at f + 5.
Expense Expense::read(const Statement& s, int f) {
    return Expense{s.int64(f),
                   s.optText(f + 1),
                   s.text(f + 2),
                   s.int64(f + 3),
                   enumFromIndex<ExpenseCategory>(s.int64(f + 4)),
                   enumFromIndex<PaymentMethod>(s.int64(f + 5)),
                   s.text(f + 6),
                   s.dateTime(f + 7),
                   s.optText(f + 8),
                   s.optText(f + 9)};
}

AuditLog AuditLog::read(const Statement& s, int f) {
    return AuditLog{s.int64(f),        s.optText(f + 1), s.text(f + 2),    s.text(f + 3),    s.text(f + 4),
                    s.optInt64(f + 5), s.optText(f + 6), s.optText(f + 7), s.dateTime(f + 8)};
}

AppUser AppUser::read(const Statement& s, int f) {
    return AppUser{s.int64(f),        s.text(f + 1),    enumFromIndex<UserRole>(s.int64(f + 2)),
                   s.text(f + 3),     s.text(f + 4),    s.boolean(f + 5),
                   s.dateTime(f + 6), s.optText(f + 7), s.optText(f + 8)};
}

// op is plain text, written as 'upsert' or 'delete' by the triggers and the enqueue in SyncSchema.
SyncOutboxData SyncOutboxData::read(const Statement& s, int f) {
    return SyncOutboxData{s.int64(f), s.text(f + 1), s.int64(f + 2), s.optText(f + 3), s.text(f + 4)};
}

// There is no id column: the row is keyed by the table-name text at f.
SyncCursor SyncCursor::read(const Statement& s, int f) {
    return SyncCursor{s.text(f), s.dateTime(f + 1)};
}

} // namespace sovaliko::db
