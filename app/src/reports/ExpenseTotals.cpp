/*
 * Splits a list of expenses into the total, cash and goods sums that the profit computation needs.
 * It also reads the expenses of a half-open time range from the database, ordered by time spent
 * and then by id.
 */
#include "reports/ExpenseTotals.h"

#include "stores/ExpenseDao.h"

namespace sovaliko::reports {

ExpenseTotals ExpenseTotals::of(const QList<db::Expense>& expenses) {
    ExpenseTotals t;
    t.total = stores::ExpenseDao::total(expenses);
    t.cashTotal = stores::ExpenseDao::cashTotal(expenses);
    for (const db::Expense& e : expenses)
        if (isGoods(e.category)) t.goodsTotal += e.amountInFcfa;
    return t;
}

QList<db::Expense> readExpenses(db::Connection& c, const QDateTime& start, const QDateTime& end) {
    db::Statement s = c.prepare(
        QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("expenses")) +
        QStringLiteral(" FROM expenses WHERE spent_at >= ? AND spent_at < ? ORDER BY spent_at, id"));
    s.bindAll(start, end);
    QList<db::Expense> out;
    while (s.step())
        out.append(db::Expense::read(s));
    return out;
}

} // namespace sovaliko::reports
