/*
 * Tests corrections on one served sale at Table 3: the removal limit for a product's lines,
 * removing units with SaleCorrections::removeLine, and cancelling the whole sale. Each test starts
 * from eight beers sold as a pack of six plus two units, with the table occupied. It then pays,
 * removes or cancels through the stores. Finally it checks the order's status and total, the
 * table's occupancy, the stock and the audit trail.
 */
#include "StoreFixture.h"

#include "stores/RemovalLimit.h"
#include "stores/SaleCorrections.h"

using namespace sovaliko;
using namespace sovaliko::testing;
using db::OrderStatus;
using db::PaymentMethod;

namespace {

class CorrectionsTest : public StoreFixture {
public:
    // 3 700 at Table 3: a pack of 6 at 2 700 and 2 units at 500 of the same beer.
    void SetUp() override {
        beer = addProduct(QStringLiteral("Bière"), 500, 30, 6, 2700);
        orderId = sell(beer, 8, QStringLiteral("Table 3"));
        await(tables.occupyByLabel(QStringLiteral("Table 3")));
    }
    // Builds the limit from this order's beer lines, their product and what is left to pay, which
    // is the order total minus the total paid.
    stores::RemovalLimit limit() {
        const stores::OrderWithItems o = await(orders.getOrderWithItems(orderId));
        QList<db::OrderItem> lines;
        db::Product p;
        for (const auto& i : o.items)
            if (i.item.productId == beer) {
                lines << i.item;
                p = i.product;
            }
        return stores::RemovalLimit(p, lines, o.order.totalInFcfa - await(payments.getTotalPaid(orderId)));
    }
    // Reads the flag from the table rows; false when no Table 3 row exists.
    bool occupied() {
        for (const auto& t : sync([](db::Connection& c) { return stores::TableDao::all(c); }))
            if (t.label == QStringLiteral("Table 3")) return t.isOccupied;
        return false;
    }
    qint64 beer = 0;
    qint64 orderId = 0;
};

} // namespace

TEST_F(CorrectionsTest, RemovalLimitFollowsWhatIsLeftToPay) {
    // drop(n) is how far the order total falls when n units are removed. drop(3) = 3 700 − 5 × 500
    // = 1 200, since five units no longer form a pack of six. maximum is the largest n whose drop
    // fits in what is left to pay: with 3 000 paid, 700 remain, so drop(1) = 500 fits and drop(2)
    // = 1 000 does not.
    const struct {
        qint64 paid;
        qint64 maximum;
        QList<QPair<qint64, qint64>> drops; // n → drop(n)
    } cases[] = {
        {0, 8, {{1, 500}, {2, 1000}, {3, 1200}, {8, 3700}}},
        {3000, 1, {{1, 500}, {2, 1000}}},
        {3700, 0, {{1, 500}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paid);
        const qint64 pay = c.paid ? await(payments.createPayment(c.paid, PaymentMethod::cash, orderId)) : 0;
        const stores::RemovalLimit l = limit();
        EXPECT_EQ(l.totalUnits(), 8);
        EXPECT_EQ(l.lineValue(), 3700);
        EXPECT_EQ(l.unitPrice(), 500);
        EXPECT_EQ(l.value(5), 2500);
        EXPECT_EQ(l.maximum(), c.maximum);
        for (auto [n, drop] : c.drops)
            EXPECT_EQ(l.drop(n), drop) << n;
        // startCount is the suggested count, clamped to maximum.
        EXPECT_EQ(l.startCount(6), std::min<qint64>(6, c.maximum));
        // Each case cancels its payment, so the next case starts from the unpaid order.
        if (pay) await(payments.cancelPayment(pay));
    }
}

TEST_F(CorrectionsTest, RemovingDownToWhatWasPaidClosesTheSaleAndFreesTheTable) {
    await(payments.createPayment(3000, PaymentMethod::cash, orderId));
    ASSERT_EQ(limit().maximum(), 1);
    // 3 700 − 500 = 3 200 > 3 000: still open.
    EXPECT_FALSE(await(
        stores::SaleCorrections::removeLine(orders, tables, orderId, beer, 1, QStringLiteral("Table 3"))));
    // removeLine returned false here: the sale was not cancelled, and it stays served at an
    // occupied table.
    EXPECT_EQ(order(orderId).status, OrderStatus::served);
    EXPECT_TRUE(occupied());
    // One more unit: 3 200 − 500 = 2 700 ≤ 3 000 paid. Nothing is left to pay, so the sale is
    // paid in the same transaction and the table is freed.
    await(payments.createPayment(200, PaymentMethod::cash, orderId));
    EXPECT_FALSE(await(
        stores::SaleCorrections::removeLine(orders, tables, orderId, beer, 1, QStringLiteral("Table 3"))));
    EXPECT_EQ(order(orderId).totalInFcfa, 2700);
    EXPECT_EQ(order(orderId).status, OrderStatus::paid);
    EXPECT_FALSE(occupied());
}

TEST_F(CorrectionsTest, RemovingEveryUnitCancelsAndFreesUnlessAnotherSaleIsOpen) {
    const qint64 other = addProduct(QStringLiteral("Coca"), 500, 5);
    // A second open order under the same label keeps the table occupied.
    sync([&](db::Connection& c) {
        c.execute(QStringLiteral(
            "INSERT INTO orders (table_label, status, total_in_fcfa) VALUES ('Table 3', 0, 0)"));
    });
    // true here: all eight units are removed and the sale is cancelled, yet the table stays
    // occupied because of the open order inserted above.
    EXPECT_TRUE(await(
        stores::SaleCorrections::removeLine(orders, tables, orderId, beer, 8, QStringLiteral("Table 3"))));
    EXPECT_EQ(order(orderId).status, OrderStatus::cancelled);
    EXPECT_TRUE(occupied());
    (void)other;
}

TEST_F(CorrectionsTest, CancellingASaleDeletesPaymentsThenCancelsInThatOrder) {
    await(payments.createPayment(1000, PaymentMethod::cash, orderId));
    await(payments.createPayment(2000, PaymentMethod::wave, orderId));
    const auto paid = sync([this](db::Connection& c) { return stores::PaymentDao::byOrder(c, orderId); });
    // Audit entries are counted first, so only those added by cancelSale are compared.
    const int before = audit().size();
    await(stores::SaleCorrections::cancelSale(payments, orders, tables, orderId, paid,
                                              QStringLiteral("Table 3")));
    QStringList actions;
    for (const auto& a : audit().mid(before))
        actions << a.action;
    EXPECT_EQ(actions, (QStringList{QStringLiteral("payment_delete"), QStringLiteral("payment_delete"),
                                    QStringLiteral("order_cancel")}));
    EXPECT_EQ(order(orderId).status, OrderStatus::cancelled);
    EXPECT_EQ(await(payments.getTotalPaid(orderId)), 0);
    // Stock reads 30, the figure given to addProduct in SetUp.
    EXPECT_EQ(product(beer).stockQuantity, 30);
    EXPECT_FALSE(occupied());
}
