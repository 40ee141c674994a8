#pragma once

#include "db/Connection.h"
#include "db/Enums.h"
#include "db/Rows.h"

#include <QDateTime>
#include <QList>
#include <QPair>

namespace sovaliko::reports {

// Totals over a list of expenses, as the expenses screen and the reports show them.
struct ExpenseTotals {
    qint64 total = 0;
    qint64 cashTotal = 0;  // paid in cash: it left the drawer
    qint64 goodsTotal = 0; // drinks and food bought for resale
    // One (category, sum) per category present, largest sum first; equal sums keep the order in
    // which the categories first occur in the list.
    QList<QPair<db::ExpenseCategory, qint64>> byCategory;

    static ExpenseTotals of(const QList<db::Expense>& expenses);
    static bool isGoods(db::ExpenseCategory category) {
        return category == db::ExpenseCategory::drinks || category == db::ExpenseCategory::food;
    }
};

// Expenses spent in [start, end), by time spent.
QList<db::Expense> readExpenses(db::Connection& c, const QDateTime& start, const QDateTime& end);

} // namespace sovaliko::reports
