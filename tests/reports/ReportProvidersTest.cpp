/*
 * Checks that the report providers follow writes made after they were created. A profit provider
 * for 3 March and the stock provider start on an empty database, rows are then inserted through
 * the database, and after settling both show the new sale. It also checks that asking twice for
 * one range returns the same provider object, and it reads one daily report directly.
 */
#include "support/Fakes.h"

#include "db/BlockingWait.h"
#include "state/ReportProviders.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace sovaliko;

namespace {
struct Fixture {
    sovaliko::testing::FakePlatform fake;
    db::AppDatabase db{db::AppDatabase::Options{
        QDir(fake.directories->supportDir()).filePath(QStringLiteral("r.sqlite")), fake.secureStorage}};
    template <class F>
    auto sync(F fn) {
        // Runs fn on the database and blocks the test until its result is back.
        return db::blockingWait(db.run(std::move(fn)));
    }
    void settle() {
        // Four rounds of an empty job followed by event processing give queued results time to
        // reach the providers.
        for (int i = 0; i < 4; ++i) {
            sync([](db::Connection&) {});
            QCoreApplication::processEvents();
        }
    }
};
} // namespace

TEST(ReportProviders, ProfitFollowsCommittedSalesAndIsSharedPerRange) {
    Fixture f;
    state::ReportProviders providers(f.db);
    const QDateTime start(QDate(2025, 3, 3), QTime(0, 0)), end(QDate(2025, 3, 4), QTime(0, 0));
    auto profit = providers.profitReportProvider(start, end);
    EXPECT_EQ(providers.profitReportProvider(start, end), profit); // one computation per range while held
    auto stock = providers.stockPotentialProvider();
    f.settle();
    ASSERT_TRUE(profit->hasValue());
    EXPECT_EQ(profit->value()->revenue(), 0);

    f.sync([](db::Connection& c) {
        c.execute(QStringLiteral(
            "INSERT INTO products (name, price_in_fcfa, category_id, purchase_price_in_fcfa,"
            " stock_quantity) VALUES ('Bière', 750, (SELECT MIN(id) FROM categories), 500, 10)"));
        c.execute(
            QStringLiteral("INSERT INTO orders (table_label, status, total_in_fcfa, created_at, updated_at)"
                           " VALUES ('Table 1', 1, 1500, ?, ?)"),
            QDateTime(QDate(2025, 3, 3), QTime(12, 0)), QDateTime(QDate(2025, 3, 3), QTime(12, 0)));
        c.execute(
            QStringLiteral("INSERT INTO order_items (order_id, product_id, quantity, unit_price_in_fcfa)"
                           " VALUES (1, 1, 2, 750)"));
    });
    f.settle();
    EXPECT_EQ(profit->value()->revenue(), 1500);
    // Two beers sold at 750 and bought at 500 give 1 500 − 1 000 = 500.
    EXPECT_EQ(profit->value()->grossProfit(), 500);
    ASSERT_TRUE(stock->hasValue());
    // 10 in stock × 750 = 7 500; the raw inserts leave stock_quantity at 10.
    EXPECT_EQ(stock->value()->saleValue(), 7500);

    const auto daily = db::blockingWait(providers.dailyReportProvider(QDate(2025, 3, 3)));
    EXPECT_EQ(daily.revenue(), 1500);
}
