// The date-range entries of the service graph: one watched list per range while a screen holds
// it, a fresh one after the last holder let go, and each list limited to its own range.

#include "support/Fakes.h"

#include "db/AppDatabase.h"
#include "db/BlockingWait.h"
#include "state/AppContext.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace sovaliko;

namespace {

struct GraphFixture {
    sovaliko::testing::FakePlatform fake;
    std::shared_ptr<db::AppDatabase> db = std::make_shared<db::AppDatabase>(db::AppDatabase::Options{
        QDir(fake.directories->supportDir()).filePath(QStringLiteral("g.sqlite")), fake.secureStorage});
    state::AppContext context{fake.platform, db, nullptr, state::StartupValues{}};

    void settle() {
        for (int i = 0; i < 4; ++i) {
            db::blockingWait(db->run([](db::Connection&) {}));
            QCoreApplication::processEvents();
        }
    }
    void sale(const QDateTime& at, qint64 total) {
        db::blockingWait(db->run([at, total](db::Connection& c) {
            c.execute(QStringLiteral(
                          "INSERT INTO orders (table_label, status, total_in_fcfa, created_at, updated_at)"
                          " VALUES ('Table 1', 1, ?, ?, ?)"),
                      total, at, at);
        }));
    }
};

} // namespace

TEST(RangeEntries, OneListPerRangeWhileHeldAndEachKeepsToItsRange) {
    GraphFixture f;
    const QDateTime monday(QDate(2025, 3, 3), QTime(0, 0)), tuesday(QDate(2025, 3, 4), QTime(0, 0)),
        wednesday(QDate(2025, 3, 5), QTime(0, 0));
    auto mondayOrders = f.context.ordersInRange(monday, tuesday);
    EXPECT_EQ(f.context.ordersInRange(monday, tuesday), mondayOrders) << "same range, same list";
    auto twoDays = f.context.ordersInRange(monday, wednesday);
    EXPECT_NE(twoDays, mondayOrders);

    f.sale(QDateTime(QDate(2025, 3, 3), QTime(12, 0)), 1500);
    f.sale(QDateTime(QDate(2025, 3, 4), QTime(9, 0)), 800);
    f.settle();
    ASSERT_TRUE(mondayOrders->hasValue());
    ASSERT_TRUE(twoDays->hasValue());
    EXPECT_EQ(mondayOrders->value()->size(), 1);
    EXPECT_EQ(twoDays->value()->size(), 2);

    // Once no screen holds the Monday list it is dropped; asking again builds a new one.
    std::weak_ptr<db::LiveQuery<QList<db::Order>>> dropped = mondayOrders;
    mondayOrders.reset();
    EXPECT_TRUE(dropped.expired());
    auto again = f.context.ordersInRange(monday, tuesday);
    f.settle();
    ASSERT_TRUE(again->hasValue());
    EXPECT_EQ(again->value()->size(), 1);
}
