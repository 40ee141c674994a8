#include "reports/ProfitReport.h"

#include "db/Enums.h"
#include "reports/ExpenseTotals.h"

namespace sovaliko::reports {

using db::Connection;

// The line's own cost when it was recorded at sale time, else today's average purchase price
// of one unit times the pack size; a purchase price of 0 means "not known" and costs nothing
// but counts the units as of unknown cost.
const char* const kProfitBySoldProductSql =
    "SELECT p.id AS pid, p.name AS name,"
    " SUM(i.quantity * i.pack_size) AS qty,"
    " SUM(i.quantity * i.unit_price_in_fcfa) AS revenue,"
    " SUM(i.quantity * COALESCE(i.unit_cost_in_fcfa, NULLIF(p.purchase_price_in_fcfa, 0) * i.pack_size, 0)) "
    "AS cost,"
    " SUM(CASE WHEN i.unit_cost_in_fcfa IS NULL AND p.purchase_price_in_fcfa = 0"
    " THEN i.quantity * i.pack_size ELSE 0 END) AS unknown"
    " FROM order_items i"
    " JOIN orders o ON o.id = i.order_id"
    " JOIN products p ON p.id = i.product_id"
    " WHERE o.created_at >= ? AND o.created_at < ? AND o.status <> ?"
    " GROUP BY p.id, p.name"
    " ORDER BY revenue DESC, qty DESC";

qint64 divideRounded(qint64 numerator, qint64 denominator) {
    const qint64 q = numerator / denominator;
    const qint64 r = numerator % denominator;
    // |r| * 2 >= denominator rounds away from zero (r carries the sign of the numerator).
    if (r != 0 && (r < 0 ? -r : r) * 2 >= denominator) return numerator < 0 ? q - 1 : q + 1;
    return q;
}

qint64 ProfitReport::revenue() const {
    qint64 s = 0;
    for (const auto& p : products)
        s += p.revenue;
    return s;
}

qint64 ProfitReport::cost() const {
    qint64 s = 0;
    for (const auto& p : products)
        s += p.cost;
    return s;
}

qint64 ProfitReport::quantity() const {
    qint64 s = 0;
    for (const auto& p : products)
        s += p.quantity;
    return s;
}

qint64 ProfitReport::unknownCostQuantity() const {
    qint64 s = 0;
    for (const auto& p : products)
        s += p.unknown;
    return s;
}

std::optional<qint64> ProfitReport::marginPercent() const {
    const qint64 r = revenue();
    if (r == 0) return std::nullopt;
    // A negative revenue (refund lines) keeps the sign arithmetic right.
    return r > 0 ? divideRounded(grossProfit() * 100, r) : divideRounded(-grossProfit() * 100, -r);
}

ProfitReport buildProfitReport(Connection& c, const QDateTime& start, const QDateTime& end) {
    ProfitReport report;
    {
        db::Statement s = c.prepare(QString::fromLatin1(kProfitBySoldProductSql));
        s.bindAll(start, end, db::OrderStatus::cancelled);
        while (s.step()) {
            report.products.append(ProductSales{s.int64(0), s.isNull(1) ? QString() : s.text(1), s.int64(2),
                                                s.int64(3), s.int64(4), s.int64(5)});
        }
    }
    const ExpenseTotals totals = ExpenseTotals::of(readExpenses(c, start, end));
    report.goodsExpensesTotal = totals.goodsTotal;
    report.otherExpensesTotal = totals.otherTotal();
    return report;
}

QCoro::Task<ProfitReport> buildProfitReport(db::AppDatabase& database, QDateTime start, QDateTime end) {
    co_return co_await database.run([start, end](Connection& c) { return buildProfitReport(c, start, end); });
}

} // namespace sovaliko::reports
