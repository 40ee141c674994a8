#include "reports/ExpenseTotals.h"

#include <algorithm>

namespace sovaliko::reports {

ExpenseTotals ExpenseTotals::of(const QList<db::Expense>& expenses) {
    ExpenseTotals t;
    for (const db::Expense& e : expenses) {
        t.total += e.amountInFcfa;
        if (e.method == db::PaymentMethod::cash) t.cashTotal += e.amountInFcfa;
        if (isGoods(e.category)) t.goodsTotal += e.amountInFcfa;
        auto it = std::find_if(t.byCategory.begin(), t.byCategory.end(),
                               [&](const auto& entry) { return entry.first == e.category; });
        if (it == t.byCategory.end())
            t.byCategory.append({e.category, e.amountInFcfa});
        else
            it->second += e.amountInFcfa;
    }
    std::stable_sort(t.byCategory.begin(), t.byCategory.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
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
