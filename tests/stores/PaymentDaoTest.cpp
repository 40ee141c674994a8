/*
 * Tests of the payment store. Each payment re-derives its order's status from the sum paid against
 * the order total. Deleting or lowering a payment reopens the order and is written to the audit
 * log. The query of today's payments starts at local midnight. The fixture helpers open an order
 * of a chosen total with one product, and can force a status and client name directly in SQL, so
 * each status rule can be reached without the normal flow.
 */
#include "StoreFixture.h"

using namespace sovaliko;
using namespace sovaliko::testing;
using db::OrderStatus;
using db::PaymentMethod;

namespace {

class PaymentDaoTest : public StoreFixture {
public:
    // An open order of `total` at Table 1 (one product at that price).
    qint64 openOrder(qint64 total, const QString& label = QStringLiteral("Table 1")) {
        // A fresh product priced at the total, with stock 10, is sold once on the label, giving an
        // open order whose total equals that price.
        const qint64 p = addProduct(QStringLiteral("Plat"), total, 10);
        return sell(p, 1, label);
    }
    // Writing the status and client directly lets a case start from credit or cancelled.
    void setStatus(qint64 orderId, OrderStatus s, const QString& client = {}) {
        sync([=](db::Connection& c) {
            c.execute(QStringLiteral("UPDATE orders SET status = ?, client_name = ? WHERE id = ?"), s, client,
                      orderId);
        });
    }
};

} // namespace

TEST_F(PaymentDaoTest, PaymentsThatCoverTheTotalMarkTheOrderPaid) {
    // Reaching the total marks the order paid, including on overpayment (6 000 on 5 000) and from
    // credit. A cancelled order keeps its status whatever is paid, while getTotalPaid still sums
    // every payment.
    const struct {
        const char* name;
        OrderStatus start;
        QList<qint64> amounts;
        QList<OrderStatus> after; // status after each payment
        qint64 paid;
    } cases[] = {
        {"3 000 then 2 000",
         OrderStatus::served,
         {3000, 2000},
         {OrderStatus::served, OrderStatus::paid},
         5000},
        {"3 000 then 3 000: overpaid",
         OrderStatus::served,
         {3000, 3000},
         {OrderStatus::served, OrderStatus::paid},
         6000},
        {"a credit settled",
         OrderStatus::credit,
         {1000, 4000},
         {OrderStatus::credit, OrderStatus::paid},
         5000},
        {"a cancelled sale stays cancelled", OrderStatus::cancelled, {5000}, {OrderStatus::cancelled}, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the table label, so each case opens its own order.
        const qint64 id = openOrder(5000, QString::fromUtf8(c.name));
        setStatus(id, c.start);
        for (int i = 0; i < c.amounts.size(); ++i) {
            await(payments.createPayment(c.amounts[i], PaymentMethod::cash, id));
            EXPECT_EQ(order(id).status, c.after[i]) << "after payment " << i;
        }
        EXPECT_EQ(await(payments.getTotalPaid(id)), c.paid);
    }
    // A payment for an order id that does not exist throws, and the count below shows that no
    // payment row for that id remains.
    EXPECT_THROW(await(payments.createPayment(100, PaymentMethod::cash, 9999)), db::DatabaseError);
    EXPECT_TRUE(sync([](db::Connection& c) {
                    return *c.queryInt(QStringLiteral("SELECT count(*) FROM payments WHERE order_id = 9999"));
                }) == 0); // the insert was undone with the failed read of the order
}

TEST_F(PaymentDaoTest, RemovingOrLoweringAPaymentReopensTheOrderAndIsAudited) {
    db.currentActor().set(QStringLiteral("r-7"), QStringLiteral("Moussa"));
    // Deleting a payment of a paid order: back to served without a client, to credit with one.
    for (const char* client : {"", "Fatou"}) {
        // The label is built from the client text so the two passes open separate orders. Without
        // a client name the reopened order goes back to served; with one it goes to credit.
        const qint64 id = openOrder(5000, QStringLiteral("Table %1").arg(QString::fromUtf8(client)));
        const qint64 pay = await(payments.createPayment(5000, PaymentMethod::cash, id));
        sync([=](db::Connection& c) {
            c.execute(QStringLiteral("UPDATE orders SET client_name = ? WHERE id = ?"),
                      QString::fromUtf8(client), id);
        });
        const db::Order back = await(payments.cancelPayment(pay));
        EXPECT_EQ(back.status, *client ? OrderStatus::credit : OrderStatus::served);
        EXPECT_EQ(order(id).status, back.status);
        const db::AuditLog a = audit().last();
        EXPECT_EQ(a.action, QStringLiteral("payment_delete"));
        EXPECT_EQ(a.summary, nbsp("5_000_FCFA Espèces (encaissé par Moussa)"));
        EXPECT_EQ(a.amountInFcfa, -5000);
        // The audit names the actor set before the loop, both in its summary and as its creator.
        EXPECT_EQ(a.createdByName, QStringLiteral("Moussa"));
    }

    // Edits: a change of mobile method alone is not audited; a change of amount is, with the
    // collector of the old payment (here none).
    db.currentActor().clear();
    const qint64 id = openOrder(5000);
    const qint64 pay = await(payments.createPayment(5000, PaymentMethod::cash, id));
    const int before = audit().size();
    // Keeping the amount and method and only adding a reference writes no audit row.
    await(payments.updatePayment(pay, 5000, PaymentMethod::cash, QStringLiteral("ref")));
    EXPECT_EQ(audit().size(), before);
    // Lowering 5 000 to 4 000 leaves the order short of its total, so it returns to served. The
    // audit amount is the difference, 4 000 − 5 000 = −1 000.
    const db::Order edited = await(payments.updatePayment(pay, 4000, PaymentMethod::wave, QString()));
    EXPECT_EQ(edited.status, OrderStatus::served);
    const db::AuditLog a = audit().last();
    EXPECT_EQ(a.action, QStringLiteral("payment_edit"));
    EXPECT_EQ(a.summary, nbsp("5_000_FCFA Espèces → 4_000_FCFA Mobile Money"));
    EXPECT_EQ(a.amountInFcfa, -1000);
    // Switching between mobile methods at an unchanged amount adds no audit row, so the count
    // stays at one more than before.
    await(payments.updatePayment(pay, 4000, PaymentMethod::orangeMoney, QString()));
    EXPECT_EQ(audit().size(), before + 1);

    // A missing payment changes nothing.
    EXPECT_THROW(await(payments.cancelPayment(9999)), db::DatabaseError);
}

TEST_F(PaymentDaoTest, StatusRefreshNeverPaysATotalOfZeroAndLeavesCancelledAlone) {
    const qint64 id = openOrder(5000);
    const qint64 pay = await(payments.createPayment(5000, PaymentMethod::cash, id));
    // The total fell to 0 behind the order's back: a paid order of 0 goes back to served.
    sync([=](db::Connection& c) {
        // With the total forced to 0, the update recomputes the status and returns served, not
        // paid, even though 5 000 has been paid.
        c.execute(QStringLiteral("UPDATE orders SET total_in_fcfa = 0 WHERE id = ?"), id);
    });
    EXPECT_EQ(await(payments.updatePayment(pay, 5000, PaymentMethod::cash, QString())).status,
              OrderStatus::served);

    const qint64 other = openOrder(2000, QStringLiteral("Table 2"));
    const qint64 p2 = await(payments.createPayment(1000, PaymentMethod::cash, other));
    // Removing a payment from a cancelled order leaves it cancelled.
    setStatus(other, OrderStatus::cancelled);
    EXPECT_EQ(await(payments.cancelPayment(p2)).status, OrderStatus::cancelled);
}

TEST_F(PaymentDaoTest, TodaysPaymentsStartAtLocalMidnight) {
    const qint64 id = openOrder(5000);
    clock.set(QDateTime(QDate(2026, 3, 13), QTime(23, 59, 59)));
    await(payments.createPayment(1000, PaymentMethod::cash, id));
    clock.set(QDateTime(QDate(2026, 3, 14), QTime(0, 0, 0)));
    const qint64 today = await(payments.createPayment(1000, PaymentMethod::wave, id));
    // Created after midnight, the query of today's payments lists only the payment stamped at
    // 00:00:00, while the per-order query still returns both.
    auto q = payments.watchTodayPayments();
    ASSERT_EQ(current(q).size(), 1);
    EXPECT_EQ(current(q).first().id, today);
    EXPECT_EQ(current(q).first().paidAt, clock.now());
    auto byOrder = payments.watchByOrder(id);
    EXPECT_EQ(current(byOrder).size(), 2);
}
