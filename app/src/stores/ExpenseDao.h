#pragma once

#include "stores/ExpenseInput.h"
#include "stores/Store.h"

namespace sovaliko::stores {

// Money that leaves the business other than through refunds.
class ExpenseDao : public Store {
public:
    using Store::Store;

    using Expenses = QList<db::Expense>;

    struct CategoryTotal {
        db::ExpenseCategory category;
        qint64 sumInFcfa = 0;
        bool operator==(const CategoryTotal&) const = default;
    };

    // Expenses with start ≤ spent_at < end, newest first.
    std::unique_ptr<db::LiveQuery<Expenses>> watchBetween(QDateTime start, QDateTime end,
                                                          QObject* parent = nullptr) const;
    QCoro::Task<qint64> addExpense(ExpenseInput expense);
    QCoro::Task<void> updateExpense(db::Expense expense);
    QCoro::Task<void> deleteExpense(qint64 expenseId);

    static Expenses between(db::Connection& c, const QDateTime& start, const QDateTime& end);
    static qint64 addExpense(db::Connection& c, const WriteStamp& stamp, const ExpenseInput& expense);
    static void updateExpense(db::Connection& c, const db::Expense& expense);

    // Totals over a list, for the expenses screen.
    static qint64 total(const Expenses& expenses);
    static qint64 cashTotal(const Expenses& expenses);
    // One entry per category present, largest sum first; equal sums keep the order in which the
    // categories first occur in the list.
    static QList<CategoryTotal> byCategory(const Expenses& expenses);
};

} // namespace sovaliko::stores
