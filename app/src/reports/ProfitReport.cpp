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

// Over a long range most lines qualify: one pass over the lines, each order found by its key,
// reads far fewer pages than a walk of the orders' date index followed by a lookup of each
// order's lines (about a quarter less time on a year of sales).
const char* const kProfitBySoldProductLongRangeSql =
    "SELECT p.id AS pid, p.name AS name,"
    " SUM(i.quantity * i.pack_size) AS qty,"
    " SUM(i.quantity * i.unit_price_in_fcfa) AS revenue,"
    " SUM(i.quantity * COALESCE(i.unit_cost_in_fcfa, NULLIF(p.purchase_price_in_fcfa, 0) * i.pack_size, 0)) "
    "AS cost,"
    " SUM(CASE WHEN i.unit_cost_in_fcfa IS NULL AND p.purchase_price_in_fcfa = 0"
    " THEN i.quantity * i.pack_size ELSE 0 END) AS unknown"
    " FROM order_items i"
    " CROSS JOIN orders o ON o.id = i.order_id"
    " JOIN products p ON p.id = i.product_id"
    " WHERE o.created_at >= ? AND o.created_at < ? AND o.status <> ?"
    " GROUP BY p.id, p.name"
    " ORDER BY revenue DESC, qty DESC";

const char* profitStatementFor(const QDateTime& start, const QDateTime& end) {
    return start.daysTo(end) > 62 ? kProfitBySoldProductLongRangeSql : kProfitBySoldProductSql;
}

qint64 divideRounded(qint64 numerator, qint64 denominator) {
    const qint64 q = numerator / denominator;
    const qint64 r = numerator % denominator;
    // |r| * 2 >= denominator rounds away from zero (r carries the sign of the numerator).
    if (r != 0 && (r < 0 ? -r : r) * 2 >= denominator) return numerator < 0 ? q - 1 : q + 1;
    return q;
}

// The total of one field over the report's product rows.
template <class Row>
qint64 sumOver(const QList<Row>& rows, qint64 Row::*field) {
    qint64 s = 0;
    for (const auto& row : rows)
        s += row.*field;
    return s;
}

qint64 ProfitReport::revenue() const {
    return sumOver(products, &ProductSales::revenue);
}

qint64 ProfitReport::cost() const {
    return sumOver(products, &ProductSales::cost);
}

qint64 ProfitReport::quantity() const {
    return sumOver(products, &ProductSales::quantity);
}

qint64 ProfitReport::unknownCostQuantity() const {
    return sumOver(products, &ProductSales::unknown);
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
        db::Statement s = c.prepare(QString::fromLatin1(profitStatementFor(start, end)));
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
