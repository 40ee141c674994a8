#pragma once

#include "db/Connection.h"
#include "db/Enums.h"
#include "db/Rows.h"

#include <QDateTime>
#include <QList>

namespace sovaliko::reports {

// The split of a period's expenses that the profit computation needs; the screen's totals by
// category are ExpenseDao's.
struct ExpenseTotals {
    qint64 total = 0;
    qint64 cashTotal = 0;  // paid in cash: it left the drawer
    qint64 goodsTotal = 0; // drinks and food bought for resale
    qint64 otherTotal() const { return total - goodsTotal; }

    static ExpenseTotals of(const QList<db::Expense>& expenses);
    static bool isGoods(db::ExpenseCategory category) {
        return category == db::ExpenseCategory::drinks || category == db::ExpenseCategory::food;
    }
};

// Expenses spent in [start, end), by time spent.
QList<db::Expense> readExpenses(db::Connection& c, const QDateTime& start, const QDateTime& end);

} // namespace sovaliko::reports
