#pragma once

#include "db/AppDatabase.h"
#include "db/Connection.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

namespace sovaliko::reports {

// One product's sales over a period.
struct ProductSales {
    qint64 productId = 0;
    QString name;
    qint64 quantity = 0; // units sold
    qint64 revenue = 0;
    qint64 cost = 0;
    qint64 unknown = 0; // units sold whose purchase cost is not known
    qint64 profit() const { return revenue - cost; }
    bool operator==(const ProductSales&) const = default;
};

// What the sales of a period earned once the cost of the goods sold and the running expenses
// are taken off. Goods purchases (drinks, food) are reported apart and not subtracted: the goods
// sold already carry their cost.
struct ProfitReport {
    QList<ProductSales> products; // revenue descending, then quantity descending
    qint64 otherExpensesTotal = 0;
    qint64 goodsExpensesTotal = 0;

    qint64 revenue() const;
    qint64 cost() const;
    qint64 quantity() const;
    qint64 unknownCostQuantity() const;
    qint64 grossProfit() const { return revenue() - cost(); }
    qint64 netProfit() const { return grossProfit() - otherExpensesTotal; }
    // grossProfit × 100 ÷ revenue rounded half away from zero; nullopt without revenue.
    std::optional<qint64> marginPercent() const;
};

// Orders created and expenses spent in [start, end). A one-time read on the given connection.
ProfitReport buildProfitReport(db::Connection& c, const QDateTime& start, const QDateTime& end);
QCoro::Task<ProfitReport> buildProfitReport(db::AppDatabase& database, QDateTime start, QDateTime end);

// The aggregate statement behind the report, for measurements against the bare SQL.
extern const char* const kProfitBySoldProductSql;

// Integer division rounded to the nearest, halves away from zero (denominator > 0).
qint64 divideRounded(qint64 numerator, qint64 denominator);

} // namespace sovaliko::reports
