/*
 * Tests of the order store. They cover how sold units are regrouped into pack and single lines
 * when a product has a kit, and how line costs are averaged. They check that a stock shortfall
 * undoes the whole request with an exact message, and that a label's open order is reused. They
 * also cover removals, cancellations, direct-sale label numbering, per-table queries and the
 * queries fixed to today. Each test builds products and sales through fixture helpers, then reads
 * orders, lines, stock and audit rows back; shape() turns an order's lines into a compact text so
 * expected layouts can be written as strings.
 */
#include "StoreFixture.h"

#include "stores/InsufficientStockException.h"

#include <functional>

using namespace sovaliko;
using namespace sovaliko::testing;
using stores::LineRequest;

namespace {

// "1×6@2700 2×1@500": quantity × pack size @ price of each line, packs first.
QString shape(QList<db::OrderItem> lines) {
    // Sorting by pack size, largest first, makes the text independent of the order rows come back
    // in. Lines of equal pack size keep no guaranteed order, since std::sort is not stable.
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.packSize > b.packSize; });
    QStringList parts;
    // Each part is quantity × pack size @ unit price; for example, a single pack line of six at 2
    // 700 gives "1×6@2700".
    for (const auto& l : lines)
        parts << QStringLiteral("%1×%2@%3").arg(l.quantity).arg(l.packSize).arg(l.unitPriceInFcfa);
    return parts.join(QLatin1Char(' '));
}

class OrderDaoTest : public StoreFixture {};

} // namespace

TEST_F(OrderDaoTest, KitArithmeticReexpressesUnitsAsPacksAndSingles) {
    using Step = std::function<void(OrderDaoTest&, qint64 product)>;
    // A case is a list of steps, so it can mix sales with a reprice in between. add sells the
    // given number of units on the fixture's default label.
    auto add = [](qint64 units) -> Step { return [units](OrderDaoTest& t, qint64 p) { t.sell(p, units); }; };
    // reprice rewrites the product's details with a new unit price, kit size and kit price,
    // keeping the name and the two fields passed as 0 and 5.
    auto reprice = [](qint64 price, std::optional<qint64> kitSize, std::optional<qint64> kitPrice) -> Step {
        return [=](OrderDaoTest& t, qint64 p) {
            await(t.products.updateDetails(p, stores::ProductDetails{QStringLiteral("Bière"), price, 0, 5, kitSize,
                                                                     kitPrice}));
        };
    };
    // Each product starts at unit price 500 and stock 100 and, when it has a kit, kit price 2 700.
    // For example, 8 units with a kit of 6 give one pack at 2 700 plus two singles at 500, for a
    // total of 3 700.
    const struct {
        const char* name;
        std::optional<qint64> kitSize;
        QList<Step> steps;
        const char* lines;
        qint64 total;
    } cases[] = {
        {"8 units: one pack and two singles", 6, {add(8)}, "1×6@2700 2×1@500", 3700},
        {"4 more: two packs, the unit line goes", 6, {add(8), add(4)}, "2×6@2700", 5400},
        {"exactly one pack", 6, {add(6)}, "1×6@2700", 2700},
        {"no kit: one unit line", std::nullopt, {add(3), add(9)}, "12×1@500", 6000},
        {"kit removed later: the pack folds into units at the unit line price",
         6,
         {add(8), reprice(650, std::nullopt, std::nullopt), add(1)},
         "9×1@500",
         4500},
        {"unit price stays, pack takes the current kit price",
         6,
         {add(2), reprice(600, 6, 3000), add(5)},
         "1×6@3000 1×1@500",
         3500},
    };
    // In the reprice cases, the existing unit line keeps its price 500, while a pack line formed
    // afterwards takes the kit price current at that time. For example, 2 + 5 = 7 units become one
    // pack at 3 000 and one single at 500, for a total of 3 500.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 p = addProduct(QStringLiteral("Bière"), 500, 100, c.kitSize,
                                    c.kitSize ? std::optional<qint64>(2700) : std::nullopt);
        for (const Step& step : c.steps) step(*this, p);
        // The case's order is found as the newest order id, which holds because each case closes
        // its order before the next case opens one.
        const qint64 orderId = sync([](db::Connection& conn) { return *conn.queryInt(QStringLiteral("SELECT max(id) FROM orders")); });
        EXPECT_EQ(shape(lines(orderId)), QString::fromUtf8(c.lines));
        EXPECT_EQ(order(orderId).totalInFcfa, c.total);
        // Whatever the lines, stock counts units: every unit sold left it once.
        qint64 sold = 0;
        // Summed over the lines, units() must equal the drop from 100. For example, 8 units leave
        // 92 whether held as 1×6 plus 2×1 or as 8×1.
        for (const auto& l : lines(orderId)) sold += l.units();
        EXPECT_EQ(product(p).stockQuantity, 100 - sold);
        // Close the order so that the next case opens its own.
        await(orders.closeOrderAsCredit(orderId, QStringLiteral("x"), QString()));
    }
}

TEST_F(OrderDaoTest, UnitCostIsTheWeightedAverageOfTheLinesRoundedHalfAwayFromZero) {
    // The last argument, 999, plays no part in the expected cost, which comes only from the costed
    // lines.
    const qint64 p = addProduct(QStringLiteral("Bière"), 500, 50, 6, 2700, 999);
    // An order whose lines came from elsewhere: 2 units at 300 and one pack of 6 at 1 920, plus
    // a second unit line that must be folded.
    const qint64 orderId = sell(p, 1);
    sync([=](db::Connection& c) {
        c.execute(QStringLiteral("DELETE FROM order_items WHERE order_id = ?"), orderId);
        // The planted lines are 2 singles at cost 300 and one pack of 6 at cost 1 920, so the 8
        // costed units carry 2 520 of cost.
        for (auto [q, size, price, cost] : {std::tuple<qint64, qint64, qint64, qint64>{2, 1, 500, 300},
                                            {1, 6, 2700, 1920}})
            c.execute(QStringLiteral("INSERT INTO order_items (order_id, product_id, quantity, unit_price_in_fcfa, "
                                     "unit_cost_in_fcfa, pack_size) VALUES (?, ?, ?, ?, ?, ?)"),
                      orderId, p, q, price, cost, size);
    });
    sell(p, 1); // 9 units: (600 + 1 920) ÷ 8 = 315 a unit
    QList<db::OrderItem> l = lines(orderId);
    // The planted singles and the new sale merge into one unit line of 3 beside the pack, 6 + 3 =
    // 9 units.
    ASSERT_EQ(shape(l), QStringLiteral("1×6@2700 3×1@500"));
    // Singles carry the averaged unit cost, 315, and the pack carries six times it, 1 890.
    for (const auto& line : l) EXPECT_EQ(line.unitCostInFcfa, line.packSize == 1 ? 315 : 6 * 315);

    // 300.5 rounds to 301; the surplus unit line is deleted.
    const qint64 q = addProduct(QStringLiteral("Jus"), 500, 50);
    // This product's first line is forced to cost 301 and a 1-unit line at cost 300 is planted.
    // The next sale averages them, (301 + 300) ÷ 2 = 300.5, which rounds half away from zero to
    // 301.
    const qint64 other = sell(q, 1, QStringLiteral("Table 2"));
    sync([=](db::Connection& c) {
        c.execute(QStringLiteral("UPDATE order_items SET unit_cost_in_fcfa = 301 WHERE order_id = ?"), other);
        c.execute(QStringLiteral("INSERT INTO order_items (order_id, product_id, quantity, unit_price_in_fcfa, "
                                 "unit_cost_in_fcfa, pack_size) VALUES (?, ?, 1, 500, 300, 1)"),
                  other, q);
    });
    sell(q, 1, QStringLiteral("Table 2"));
    l = lines(other);
    // The two unit lines collapse into one of quantity 3.
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].quantity, 3);
    EXPECT_EQ(l[0].unitCostInFcfa, 301);

    // No costed line and no purchase price: no cost.
    const qint64 r = addProduct(QStringLiteral("Eau"), 300, 10);
    EXPECT_EQ(lines(sell(r, 2, QStringLiteral("Table 3")))[0].unitCostInFcfa, std::nullopt);
}

TEST_F(OrderDaoTest, NotEnoughStockUndoesTheWholeCallWithTheExactText) {
    const struct {
        qint64 stock;
        const char* text;
    } cases[] = {{2, "Coca : il n’en reste que 2 en stock."}, {0, "Coca : plus en stock."}};
    for (const auto& c : cases) {
        const qint64 water = addProduct(QStringLiteral("Eau"), 300, 10);
        const qint64 coca = addProduct(QStringLiteral("Coca"), 500, c.stock);
        const qint64 ordersBefore = sync([](db::Connection& conn) { return *conn.queryInt(QStringLiteral("SELECT count(*) FROM orders")); });
        try {
            // The first request, 3 units of a well-stocked product, would succeed alone. The
            // second asks for one more than the stock, for example 3 when 2 remain.
            await(orders.createOrder({LineRequest{QString(), water, 3, 300}, LineRequest{QString(), coca, c.stock + 1, 500}},
                                     QStringLiteral("Table 9")));
            FAIL() << "no exception";
        } catch (const stores::InsufficientStockException& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.text));
            EXPECT_EQ(e.available(), c.stock);
        }
        EXPECT_EQ(product(water).stockQuantity, 10); // the earlier request is undone too
        EXPECT_EQ(sync([](db::Connection& conn) { return *conn.queryInt(QStringLiteral("SELECT count(*) FROM orders")); }),
                  ordersBefore); // and the order it opened
    }
    // Exactly the stock is accepted and leaves 0.
    const qint64 coca = addProduct(QStringLiteral("Coca"), 500, 2);
    sell(coca, 2);
    EXPECT_EQ(product(coca).stockQuantity, 0);
}

TEST_F(OrderDaoTest, OpenOrderOfALabelIsReusedOtherwiseANewOneIsStamped) {
    fake.secureStorage->values.clear();
    // The actor set on the database is what a new order records as its creator, both id and name.
    db.currentActor().set(QStringLiteral("r-1"), QStringLiteral("Moussa"));
    const qint64 p = addProduct(QStringLiteral("Coca"), 500, 100);
    const qint64 first = sell(p, 1);
    db.currentActor().set(QStringLiteral("r-2"), QStringLiteral("Awa"));
    // A second sale on the same label returns the same order id while that order is open, even
    // under another actor.
    EXPECT_EQ(sell(p, 1), first);
    EXPECT_EQ(order(first).createdByName, QStringLiteral("Moussa")); // the creator does not change
    // Each closed status in turn ends the label's open order, so the next sale must open a new
    // order stamped with the current actor and the clock time.
    for (db::OrderStatus closed : {db::OrderStatus::paid, db::OrderStatus::credit, db::OrderStatus::cancelled}) {
        sync([&](db::Connection& c) {
            // The update targets the label rather than an id, so every earlier order of the label
            // is closed, including the one opened in the previous pass.
            c.execute(QStringLiteral("UPDATE orders SET status = ? WHERE table_label = 'Table 1'"), closed);
        });
        const qint64 next = sell(p, 1);
        EXPECT_NE(next, first);
        EXPECT_EQ(order(next).createdBy, QStringLiteral("r-2"));
        EXPECT_EQ(order(next).createdAt, clock.now());
    }
    // Selling zero units is expected to throw a validation error.
    EXPECT_THROW(sell(p, 0), db::ValidationError);
}

TEST_F(OrderDaoTest, RemoveUnitsGivesStockBackAuditsAndCancelsAnEmptiedOpenOrder) {
    const qint64 p = addProduct(QStringLiteral("Bière"), 500, 20, 6, 2700);
    const qint64 id = sell(p, 8); // 1 × 2 700 + 2 × 500
    // This call returns false because the order keeps lines. Taking 3 of 8 leaves 5, fewer than a
    // pack, so the pack dissolves into 5 singles and the total falls from 3 700 to 2 500, the 1
    // 200 written in the audit.
    EXPECT_FALSE(await(orders.removeUnits(id, p, 3)));
    EXPECT_EQ(shape(lines(id)), QStringLiteral("5×1@500"));
    EXPECT_EQ(order(id).totalInFcfa, 2500);
    EXPECT_EQ(product(p).stockQuantity, 15);
    const db::AuditLog a = audit().last();
    EXPECT_EQ(a.action, QStringLiteral("line_remove"));
    EXPECT_EQ(a.summary, nbsp("3 × Bière (1_200_FCFA)"));
    EXPECT_EQ(a.amountInFcfa, -1200);
    EXPECT_EQ(a.tableLabel, QStringLiteral("Table 1"));

    // Zero units, or a product not on the order: nothing written.
    const int audits = audit().size();
    // Neither a zero count nor a product id absent from the order adds an audit row.
    EXPECT_FALSE(await(orders.removeUnits(id, p, 0)));
    EXPECT_FALSE(await(orders.removeUnits(id, 9999, 2)));
    EXPECT_EQ(audit().size(), audits);

    // More than held removes them all and cancels the open order, total left as it is.
    EXPECT_TRUE(await(orders.removeUnits(id, p, 50)));
    EXPECT_EQ(order(id).status, db::OrderStatus::cancelled);
    EXPECT_EQ(product(p).stockQuantity, 20);

    // On a paid or credit order the status stays.
    for (db::OrderStatus s : {db::OrderStatus::paid, db::OrderStatus::credit}) {
        const qint64 o = sell(p, 2, QStringLiteral("Table 2"));
        sync([&](db::Connection& c) { c.execute(QStringLiteral("UPDATE orders SET status = ? WHERE id = ?"), s, o); });
        // Emptying a paid or credit order still returns true, so true signals an emptied order,
        // not a status change.
        EXPECT_TRUE(await(orders.removeUnits(o, p, 2)));
        EXPECT_EQ(order(o).status, s);
    }
}

TEST_F(OrderDaoTest, CancelOrderReturnsEveryUnitAndAudits) {
    const qint64 beer = addProduct(QStringLiteral("Bière"), 500, 20, 6, 2700);
    const qint64 coca = addProduct(QStringLiteral("Coca"), 500, 10);
    // 8 units of the kit product become a pack at 2 700 plus 2 singles, 3 700, and 2 units of the
    // second product add 1 000. The cancelled sale is therefore worth 4 700 and holds 10 units.
    const qint64 id = await(orders.createOrder(
        {LineRequest{QString(), beer, 8, 500}, LineRequest{QString(), coca, 2, 500}}, QStringLiteral("Table 4")));
    // Cancelling empties the lines, sets the total to 0 and returns every unit to stock, so both
    // products are back at their starting 20 and 10.
    await(orders.cancelOrder(id));
    EXPECT_TRUE(lines(id).isEmpty());
    EXPECT_EQ(order(id).status, db::OrderStatus::cancelled);
    EXPECT_EQ(order(id).totalInFcfa, 0);
    EXPECT_EQ(product(beer).stockQuantity, 20);
    EXPECT_EQ(product(coca).stockQuantity, 10);
    const db::AuditLog a = audit().last();
    EXPECT_EQ(a.action, QStringLiteral("order_cancel"));
    EXPECT_EQ(a.summary, nbsp("Vente de 4_700_FCFA annulée (10 article(s))"));
    EXPECT_EQ(a.amountInFcfa, -4700);

    // A product deleted from the menu does not block the cancellation of a sale naming it.
    const qint64 other = sell(coca, 1, QStringLiteral("Table 5"));
    await(products.deleteProduct(product(coca)));
    await(orders.cancelOrder(other));
    EXPECT_EQ(order(other).status, db::OrderStatus::cancelled);
}

TEST_F(OrderDaoTest, DirectSaleLabelsCountTheDayAndSkipOpenOnes) {
    const qint64 p = addProduct(QStringLiteral("Coca"), 500, 100);
    // Yesterday's direct sales do not count.
    clock.set(QDateTime(QDate(2026, 3, 13), QTime(23, 59, 59)));
    sell(p, 1, QStringLiteral("Vente directe n°1"));
    clock.set(QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
    // n°1 was yesterday's and is still open: today's count gives 1, which is taken, so 2.
    EXPECT_EQ(await(orders.nextDirectSaleLabel()), QStringLiteral("Vente directe n°2"));
    // Order 1 is the sale made just before midnight; closing it as credit means it no longer holds
    // its label open.
    await(orders.closeOrderAsCredit(1, QStringLiteral("A"), QString()));
    const qint64 one = sell(p, 1, QStringLiteral("Vente directe n°1"));
    // Once paid, n°1 is a closed sale of today and n°2 an open one. Today's count is then 2, and
    // the next free number is 3.
    await(payments.createPayment(500, db::PaymentMethod::cash, one));
    sell(p, 1, QStringLiteral("Vente directe n°2")); // still open
    EXPECT_EQ(await(orders.nextDirectSaleLabel()), QStringLiteral("Vente directe n°3"));
    const qint64 three = sell(p, 1, QStringLiteral("Vente directe n°3"));
    await(orders.cancelOrder(three)); // cancelled ones count
    EXPECT_EQ(await(orders.nextDirectSaleLabel()), QStringLiteral("Vente directe n°4"));
}

TEST_F(OrderDaoTest, TablesUnitsAndTopSellers) {
    const qint64 beer = addProduct(QStringLiteral("Bière"), 500, 100, 6, 2700);
    const qint64 coca = addProduct(QStringLiteral("Coca"), 500, 100);
    sell(beer, 12, QStringLiteral("Table 1")); // 2 packs of 6
    sell(coca, 3, QStringLiteral("Table 1"));
    // A cancelled sale of 40 units must not appear in the top sellers.
    const qint64 cancelled = sell(coca, 40, QStringLiteral("Table 2"));
    await(orders.cancelOrder(cancelled));
    const qint64 credit = sell(coca, 2, QStringLiteral("Table 3"));
    await(orders.closeOrderAsCredit(credit, QStringLiteral("Fatou"), QStringLiteral("07")));

    EXPECT_TRUE(await(orders.hasUnpaidOrdersForTable(QStringLiteral("Table 1"))));
    EXPECT_FALSE(await(orders.hasUnpaidOrdersForTable(QStringLiteral("Table 3")))); // credit is not open
    // Units are counted per product over the label's open order, with the two packs counted as 12
    // units, not 2.
    EXPECT_EQ(await(orders.activeUnitsForTable(QStringLiteral("Table 1"))), (QMap<qint64, qint64>{{beer, 12}, {coca, 3}}));

    auto top = orders.watchTopSellingToday();
    // Today's top sellers exclude the cancelled 40 but include the credit sale: 12 units of the
    // kit product, and 3 + 2 = 5 of the second.
    EXPECT_EQ(current(top), (QList<stores::TopSellingItem>{{QStringLiteral("Bière"), 12}, {QStringLiteral("Coca"), 5}}));
}

TEST_F(OrderDaoTest, TodayIsFixedAtLocalMidnightWhenTheQueryIsCreated) {
    const qint64 p = addProduct(QStringLiteral("Coca"), 500, 100);
    clock.set(QDateTime(QDate(2026, 3, 13), QTime(23, 59, 59)));
    sell(p, 1, QStringLiteral("Table 1"));
    clock.set(QDateTime(QDate(2026, 3, 14), QTime(0, 0, 0)));
    const qint64 today = sell(p, 1, QStringLiteral("Table 2"));
    // The query is created after midnight, so the sale at 23:59:59 falls before its start and only
    // today's sale is listed.
    auto q = orders.watchTodayOrders();
    ASSERT_EQ(current(q).size(), 1);
    EXPECT_EQ(current(q).first().id, today);

    // A sale re-emits the query; the one that sold is at the top.
    const int runs = q->runCount();
    const qint64 later = sell(p, 1, QStringLiteral("Table 3"));
    ASSERT_EQ(current(q).size(), 2);
    EXPECT_EQ(current(q).first().id, later);
    // runCount must grow after the new sale, showing that the query re-ran rather than the list
    // being patched.
    EXPECT_GT(q->runCount(), runs);
}
