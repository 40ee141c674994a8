#pragma once

// The enumerations stored in the database as their 0-based position. The order of the values is
// part of the file format (and of every other device's file): never reorder, only append.

#include "db/DatabaseError.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sovaliko::db {

enum class OrderStatus { served, paid, cancelled, credit };
enum class PaymentMethod { cash, mobileMoney, wave, orangeMoney, other };
enum class StockMovementType { restock, adjustment, sale, cancellation };
enum class ExpenseCategory { drinks, food, salary, rent, utilities, transport, other };
enum class UserRole { manager, cashier };

// The names the cloud receives, in declaration order.
template <class E>
const QStringList& enumNames();
template <>
inline const QStringList& enumNames<OrderStatus>() {
    static const QStringList names{"served", "paid", "cancelled", "credit"};
    return names;
}
template <>
inline const QStringList& enumNames<PaymentMethod>() {
    static const QStringList names{"cash", "mobileMoney", "wave", "orangeMoney", "other"};
    return names;
}
template <>
inline const QStringList& enumNames<StockMovementType>() {
    static const QStringList names{"restock", "adjustment", "sale", "cancellation"};
    return names;
}
template <>
inline const QStringList& enumNames<ExpenseCategory>() {
    static const QStringList names{"drinks", "food", "salary", "rent", "utilities", "transport", "other"};
    return names;
}
template <>
inline const QStringList& enumNames<UserRole>() {
    static const QStringList names{"manager", "cashier"};
    return names;
}

template <class E>
qint64 enumIndex(E value) {
    return static_cast<qint64>(value);
}

template <class E>
QString enumName(E value) {
    return enumNames<E>().at(static_cast<int>(value));
}

// The value stored at `index`; a position this build does not know (a damaged row or a newer
// device's value) is an error rather than a silent wrong value.
template <class E>
E enumFromIndex(qint64 index) {
    if (index < 0 || index >= enumNames<E>().size())
        throw DatabaseError(QStringLiteral("Valeur d’énumération inconnue : %1").arg(index));
    return static_cast<E>(index);
}

template <class E>
std::optional<E> enumFromName(const QString& name) {
    const qsizetype i = enumNames<E>().indexOf(name);
    if (i < 0) return std::nullopt;
    return static_cast<E>(i);
}

} // namespace sovaliko::db
