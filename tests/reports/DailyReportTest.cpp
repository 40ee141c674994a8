/*
 * Checks buildDailyReport against the hand-worked GoldenShop day and against smaller fixtures. The
 * tests cover what counts as a sale, which payments count as taken on the day, how expenses split
 * the drawer from mobile money, and how kits are totalled. They also check how open and credit
 * balances are clamped. Each test fills a ReportDb and then reads the report's derived figures.
 */
#include "GoldenShop.h"
#include "ReportFixture.h"

#include "reports/DailyReport.h"

#include <gtest/gtest.h>

using namespace sovaliko;
using db::OrderStatus;
using db::PaymentMethod;
using reports::buildDailyReport;
using reports::CashierTotal;
using sovaliko::testing::at;

TEST(DailyReport, FiguresOfAFullDay) {
    sovaliko::testing::ReportDb f;
    const sovaliko::testing::GoldenShop g(f);
    const auto r = buildDailyReport(*f.c, g.day());

    EXPECT_EQ(r.orders.size(), 4);
    // The cancelled order is among the orders but is not a sale. Revenue is 13 000 + 3 000 + 2 500
    // = 18 500 over 3 sales, and 6 166.67 rounds to 6 167.
    EXPECT_EQ(r.salesCount(), 3);
    EXPECT_EQ(r.revenue(), 18500);
    EXPECT_EQ(r.averageBasket(), 6167);
    EXPECT_EQ(r.countByStatus(OrderStatus::cancelled), 1);
    EXPECT_EQ(r.countByStatus(OrderStatus::credit), 1);
    EXPECT_EQ(r.countByStatus(OrderStatus::served), 1);
    EXPECT_EQ(r.countByStatus(OrderStatus::paid), 1);

    // Only payments dated 3 March count: 5 000 + 3 000 + 2 000 in cash and 1 000 by Orange Money.
    // The Wave payment of 5 March is not counted.
    EXPECT_EQ(r.cashed(), 11000);
    EXPECT_EQ(r.cash(), 10000);
    EXPECT_EQ(r.mobile(), 1000);
    EXPECT_EQ(r.creditRepayments(), 2000); // yesterday's credit, repaid today
    EXPECT_EQ(r.byCashier(), (QList<CashierTotal>{{QStringLiteral("Awa"), 8000, 0, 2},
                                                  {QStringLiteral("Non renseigné"), 2000, 0, 1},
                                                  {QStringLiteral("Moussa"), 0, 1000, 1}}));

    EXPECT_EQ(r.expensesTotal(), 22000);
    EXPECT_EQ(r.cashExpenses(), 2000); // the rent paid by Wave leaves the drawer alone
    EXPECT_EQ(r.cashInDrawer(), 8000);

    ASSERT_EQ(r.soldItems.size(), 2);
    EXPECT_EQ(r.soldItems[0], (reports::SoldItem{QStringLiteral("Poulet braisé"), 4, 10000}));
    // Bière totals 2 + 6 from the kit + 4 = 12 units, worth 1 500 + 4 000 + 3 000. The beers of
    // the cancelled order are not counted.
    EXPECT_EQ(r.soldItems[1],
              (reports::SoldItem{QStringLiteral("Bière"), 12, 8500})); // the kit counts 6 units
    EXPECT_EQ(r.itemsQuantity(), 16);
    EXPECT_EQ(r.itemsAmount(), 18500);

    ASSERT_EQ(r.openOrders.size(), 1);
    EXPECT_EQ(r.openOrders[0].remaining(), 1500);
    EXPECT_EQ(r.openTotal(), 1500);
    ASSERT_EQ(r.allCredits.size(), 2);
    EXPECT_EQ(r.allCredits[0].order.id, g.oldCredit); // creation order
    // The credit of 2 March keeps 5 000 − 1 000 − 2 000. The 13 000 credit keeps 13 000 − 5 000 −
    // 2 000.
    EXPECT_EQ(r.allCredits[0].remaining(), 2000);
    EXPECT_EQ(r.allCredits[1].remaining(), 6000); // payments of any date count
    ASSERT_EQ(r.creditsOfDay.size(), 1);
    EXPECT_EQ(r.creditsOfDay[0].creditName(), QStringLiteral("Koffi (Table 3)"));
    EXPECT_EQ(r.allCredits[0].creditName(), QStringLiteral("Table 4"));
    EXPECT_EQ(r.creditsOfDayTotal(), 6000);
    EXPECT_EQ(r.allCreditsTotal(), 8000);

    // Cost is 8 beers × 500 at the purchase price plus 4 × 450 from the line, giving 5 800. The
    // chickens have no purchase price, so they count as unknown. Net profit subtracts rent and
    // transport but not the drinks expense.
    EXPECT_EQ(r.profit.cost(), 5800);
    EXPECT_EQ(r.profit.unknownCostQuantity(), 4);
    EXPECT_EQ(r.netProfit(), 12700 - 20500);
}

TEST(DailyReport, EmptyDay) {
    sovaliko::testing::ReportDb f;
    const qint64 old = f.order(QStringLiteral("Table 4"), OrderStatus::credit, 5000, at(2025, 3, 1, 12));
    const auto r = buildDailyReport(*f.c, QDate(2025, 3, 3));
    EXPECT_EQ(r.salesCount(), 0);
    EXPECT_EQ(r.revenue(), 0);
    // With no sales the average is 0, yet the credit from 1 March still appears in allCredits.
    EXPECT_EQ(r.averageBasket(), 0);
    EXPECT_TRUE(r.soldItems.isEmpty());
    EXPECT_TRUE(r.byCashier().isEmpty());
    EXPECT_EQ(r.creditsOfDayTotal(), 0);
    ASSERT_EQ(r.allCredits.size(), 1);
    EXPECT_EQ(r.allCredits[0].order.id, old);
}

TEST(DailyReport, AverageBasketRoundsHalfUp) {
    const struct {
        QList<qint64> totals;
        qint64 average;
    } cases[] = {{{1000, 1000, 1001}, 1000}, {{1000, 1001}, 1001}, {{999}, 999}};
    for (const auto& c : cases) {
        sovaliko::testing::ReportDb f;
        for (qint64 t : c.totals)
            f.order(QStringLiteral("T"), OrderStatus::paid, t, at(2025, 3, 3, 12));
        EXPECT_EQ(buildDailyReport(*f.c, QDate(2025, 3, 3)).averageBasket(), c.average);
    }
}

TEST(DailyReport, BalancesAreClampedAndSettledCreditsDropOut) {
    sovaliko::testing::ReportDb f;
    const qint64 settled = f.order(QStringLiteral("A"), OrderStatus::credit, 3000, at(2025, 3, 3, 10));
    f.payment(settled, 3500, PaymentMethod::cash, at(2025, 3, 3, 11)); // overpaid, status still credit
    const qint64 zero = f.order(QStringLiteral("B"), OrderStatus::credit, 0, at(2025, 3, 3, 10));
    const qint64 refunded = f.order(QStringLiteral("C"), OrderStatus::served, 5000, at(2025, 3, 3, 10));
    f.payment(refunded, 2000, PaymentMethod::cash, at(2025, 3, 3, 11));
    f.payment(refunded, -4000, PaymentMethod::cash, at(2025, 3, 3, 12)); // refunds exceed payments
    const auto r = buildDailyReport(*f.c, QDate(2025, 3, 3));
    // The overpaid credit and the zero-total credit both have nothing left to pay, so neither one
    // is listed.
    EXPECT_TRUE(r.allCredits.isEmpty()) << zero;
    ASSERT_EQ(r.openOrders.size(), 1);
    // The payments net to −2 000, which would leave 7 000, but the remaining amount is capped at
    // the 5 000 total.
    EXPECT_EQ(r.openOrders[0].remaining(), 5000); // never above the total
}

TEST(DailyReport, MissingCashWhenCashExpensesExceedTakings) {
    sovaliko::testing::ReportDb f;
    const qint64 o = f.order(QStringLiteral("T"), OrderStatus::paid, 10000, at(2025, 3, 3, 12));
    f.payment(o, 10000, PaymentMethod::cash, at(2025, 3, 3, 12));
    f.expense(QStringLiteral("Salaire"), 12000, db::ExpenseCategory::salary, PaymentMethod::cash,
              at(2025, 3, 3, 18));
    f.expense(QStringLiteral("Courant"), 5000, db::ExpenseCategory::utilities, PaymentMethod::mobileMoney,
              at(2025, 3, 3, 18));
    // 10 000 in cash minus the 12 000 cash salary. The 5 000 mobile-money expense does not count
    // against the drawer.
    EXPECT_EQ(buildDailyReport(*f.c, QDate(2025, 3, 3)).cashInDrawer(), -2000);
}
