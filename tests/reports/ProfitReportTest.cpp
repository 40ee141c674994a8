/*
 * Checks the profit figures in four parts: buildProfitReport over one day's range, marginPercent
 * rounding on a report filled by hand, StockPotential over a list of products, and ExpenseTotals
 * over a list of expenses. profitOfDay turns a date into the start and end of its day Period, so
 * each test only needs to name a date.
 */
#include "ReportFixture.h"

#include "reports/ExpenseTotals.h"
#include "reports/Period.h"
#include "reports/ProfitReport.h"
#include "reports/StockPotential.h"

#include <gtest/gtest.h>

using namespace sovaliko;
using db::ExpenseCategory;
using db::OrderStatus;
using db::PaymentMethod;
using reports::buildProfitReport;
using reports::Period;
using sovaliko::testing::at;

namespace {
reports::ProfitReport profitOfDay(sovaliko::testing::ReportDb& f, const QDate& day) {
    const Period p = Period::day(day);
    return buildProfitReport(*f.c, p.start(), p.end());
}
} // namespace

TEST(ProfitReport, CostsFromTheLineThenThePurchasePriceAndCountsUnknownUnits) {
    sovaliko::testing::ReportDb f;
    // Bière has a purchase price of 350, Soda 100 and Poisson none, so the three lines below test
    // each source of cost.
    const qint64 beer = f.product(QStringLiteral("Bière"), 600, 350);
    const qint64 soda = f.product(QStringLiteral("Soda"), 500, 100);
    const qint64 fish = f.product(QStringLiteral("Poisson"), 3000, 0);
    const qint64 o = f.order(QStringLiteral("Table 1"), OrderStatus::paid, 0, at(2025, 3, 3, 12));
    f.item(o, beer, 10, 600, 1, 300); // cost recorded at sale time wins over today's price
    f.item(o, soda, 2, 2700, 6);      // kit: 12 units at 100
    f.item(o, fish, 1, 3000);         // cost unknown
    const qint64 cancelled =
        f.order(QStringLiteral("Table 2"), OrderStatus::cancelled, 0, at(2025, 3, 3, 13));
    f.item(cancelled, beer, 5, 600);
    const qint64 otherDay = f.order(QStringLiteral("Table 3"), OrderStatus::paid, 0, at(2025, 3, 4, 0, 0));
    f.item(otherDay, beer, 5, 600);

    // Only the paid order of 3 March counts; the cancelled order and the order at midnight on 4
    // March are left out. Revenue comes from the lines, even though every order total here is 0.
    const auto r = profitOfDay(f, QDate(2025, 3, 3));
    ASSERT_EQ(r.products.size(), 3);
    // Revenue descending: 6 000, 5 400, 3 000.
    EXPECT_EQ(r.products[0], (reports::ProductSales{beer, QStringLiteral("Bière"), 10, 6000, 3000, 0}));
    // Soda: 2 kits × 2 700 = 5 400 over 12 units, with a cost of 12 × 100 = 1 200.
    EXPECT_EQ(r.products[1], (reports::ProductSales{soda, QStringLiteral("Soda"), 12, 5400, 1200, 0}));
    EXPECT_EQ(r.products[2], (reports::ProductSales{fish, QStringLiteral("Poisson"), 1, 3000, 0, 1}));
    EXPECT_EQ(r.revenue(), 14400);
    EXPECT_EQ(r.cost(), 4200);
    EXPECT_EQ(r.quantity(), 23);
    EXPECT_EQ(r.unknownCostQuantity(), 1);
    // 14 400 − 4 200. The fish line adds revenue but no cost.
    EXPECT_EQ(r.grossProfit(), 10200);
}

TEST(ProfitReport, GoodsPurchasesAreNotSubtractedTwice) {
    sovaliko::testing::ReportDb f;
    f.expense(QStringLiteral("Casiers de bière"), 20000, ExpenseCategory::drinks, PaymentMethod::cash,
              at(2025, 3, 3, 9));
    f.expense(QStringLiteral("Loyer"), 20000, ExpenseCategory::rent, PaymentMethod::wave, at(2025, 3, 3, 10));
    f.expense(QStringLiteral("Hier"), 999, ExpenseCategory::rent, PaymentMethod::cash,
              at(2025, 3, 2, 23, 59));
    const auto r = profitOfDay(f, QDate(2025, 3, 3));
    EXPECT_TRUE(r.products.isEmpty());
    EXPECT_EQ(r.revenue(), 0);
    // The drinks purchase counts as goods and the rent as a running cost. The 999 expense of 2
    // March falls outside the day.
    EXPECT_EQ(r.goodsExpensesTotal, 20000);
    EXPECT_EQ(r.otherExpensesTotal, 20000);
    EXPECT_EQ(r.netProfit(), -20000); // a period without sales: minus the running expenses
    // With zero revenue, no margin is given.
    EXPECT_FALSE(r.marginPercent().has_value());
}

TEST(ProfitReport, MarginRoundsHalfAwayFromZero) {
    const struct {
        qint64 revenue;
        qint64 cost;
        qint64 margin;
    } cases[] = {{10000, 6667, 33}, {10000, 7500, 25}, {200, 199, 1} /* 0.5 % */, {200, 201, -1}, {3, 1, 67}};
    // The margin is (revenue − cost) / revenue as a percentage. So 33.33 gives 33, 0.5 gives 1,
    // −0.5 gives −1, and 66.67 gives 67.
    for (const auto& c : cases) {
        reports::ProfitReport r;
        r.products.append({1, QStringLiteral("x"), 1, c.revenue, c.cost, 0});
        EXPECT_EQ(r.marginPercent(), c.margin) << c.revenue << " " << c.cost;
    }
}

TEST(ProfitReport, LinesOfDeletedProductsAreNotCounted) {
    sovaliko::testing::ReportDb f;
    const qint64 beer = f.product(QStringLiteral("Bière"), 600, 300);
    const qint64 o = f.order(QStringLiteral("Table 1"), OrderStatus::paid, 1200, at(2025, 3, 3, 12));
    f.item(o, beer, 1, 600);
    f.item(o, 9999, 1, 600); // product gone
    const auto r = profitOfDay(f, QDate(2025, 3, 3));
    // The line for the missing product 9999 is dropped, so revenue stays at 600 even though the
    // order total is 1 200.
    EXPECT_EQ(r.revenue(), 600);
}

TEST(StockPotential, KeepsProductsInStockAndValuesThem) {
    auto product = [](const char* name, qint64 stock, qint64 price, qint64 purchase) {
        db::Product p;
        p.name = QString::fromUtf8(name);
        p.stockQuantity = stock;
        p.priceInFcfa = price;
        p.purchasePriceInFcfa = purchase;
        return p;
    };
    const auto s =
        reports::StockPotential::of({product("Négatif", -2, 1000, 500), product("Vide", 0, 1000, 500),
                                     product("Sans coût", 5, 1000, 0), product("Bière", 10, 600, 350)});
    // Products with a stock of 0 or less are left out, leaving Sans coût and Bière.
    ASSERT_EQ(s.products.size(), 2);
    EXPECT_EQ(s.units(), 15);
    EXPECT_EQ(s.saleValue(), 5000 + 6000);
    // Only Bière has a known cost, 10 × 350. Sans coût's 5 × 1 000 counts in full as potential
    // profit, next to Bière's 6 000 − 3 500.
    EXPECT_EQ(s.costValue(), 3500);
    EXPECT_EQ(s.potentialProfit(), 5000 + 2500);
    ASSERT_EQ(s.unknownCost().size(), 1);
    EXPECT_EQ(s.unknownCost()[0].name, QStringLiteral("Sans coût"));
    EXPECT_EQ(s.byValue()[0].name, QStringLiteral("Sans coût")); // 5 000 before 2 500
}

TEST(ExpenseTotals, SplitsGoodsFromRunningCosts) {
    auto expense = [](qint64 amount, ExpenseCategory category, PaymentMethod method) {
        db::Expense e;
        e.amountInFcfa = amount;
        e.category = category;
        e.method = method;
        return e;
    };
    const auto t =
        reports::ExpenseTotals::of({expense(5000, ExpenseCategory::rent, PaymentMethod::cash),
                                    expense(5000, ExpenseCategory::drinks, PaymentMethod::cash),
                                    expense(3000, ExpenseCategory::food, PaymentMethod::mobileMoney),
                                    expense(4000, ExpenseCategory::salary, PaymentMethod::cash)});
    // The total is 5 000 + 5 000 + 3 000 + 4 000. Goods are the drinks and food, 5 000 + 3 000,
    // and the rest is rent and salary.
    EXPECT_EQ(t.total, 17000);
    EXPECT_EQ(t.cashTotal, 14000); // the mobile-money expense leaves the drawer alone
    EXPECT_EQ(t.goodsTotal, 8000);
    EXPECT_EQ(t.otherTotal(), 9000);
}
