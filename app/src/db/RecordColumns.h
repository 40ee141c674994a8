/*
 * Gathers a record's present fields as column-name and SQL-value pairs, in the order add() is
 * called, with toSql choosing the stored form of each type.
 */
#pragma once

#include "db/SqlValue.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <type_traits>

namespace sovaliko::db {

// The present columns of an insert-or-update record, with their values converted for SQL.
class RecordColumns {
public:
    template <class T>
    void add(const char* column, const std::optional<T>& value) {
        // An absent field adds no pair, so the column is left out of the statement. A present but
        // empty inner optional goes through the optional overload and is added as NULL.
        if (value) _items.append({QString::fromLatin1(column), toSql(*value)});
    }
    const QList<QPair<QString, SqlValue>>& items() const { return _items; }

    static SqlValue toSql(qint64 v) { return v; }
    static SqlValue toSql(bool v) { return qint64(v ? 1 : 0); }
    static SqlValue toSql(const QString& v) { return v; }
    static SqlValue toSql(const QDateTime& v) {
        // An invalid date is written as NULL. A valid one is written as whole seconds since the
        // epoch, so milliseconds are lost.
        if (!v.isValid()) return std::monostate{};
        return qint64(v.toSecsSinceEpoch());
    }
    template <class E>
    requires std::is_enum_v<E>
    static SqlValue toSql(E v) { return qint64(v); }
    template <class T>
    static SqlValue toSql(const std::optional<T>& v) {
        if (!v) return std::monostate{};
        return toSql(*v);
    }

private:
    QList<QPair<QString, SqlValue>> _items;
};

} // namespace sovaliko::db
