/*
 * Checks how the product store keeps stock: the weighted purchase cost on restock, one movement
 * per stock change, the live low-stock list, and category positions with the product tree. Each
 * fixture test starts from a fresh database and a manual clock that never moves. Watched queries
 * are read through current(), which first lets pending re-runs arrive.
 */
#include "StoreFixture.h"

using namespace sovaliko;
using namespace sovaliko::testing;
using stores::ProductDao;

namespace {
class StockTest : public StoreFixture {
public:
    // Prepending each match reverses the order all() returns, which the tests index as oldest
    // first.
    QList<db::StockMovement> movementsOf(qint64 productId) {
        QList<db::StockMovement> out;
        for (const auto& m : sync([](db::Connection& c) { return stores::StockMovementDao::all(c); }))
            if (m.productId == productId) out.prepend(m); // oldest first
        return out;
    }
};
} // namespace

// The cost per unit of the stock left is weighed against the new cost of the quantity received: in
// the first case 450 × 10 + 500 × 24 = 16 500 over 34 units. When the stock left is zero or
// negative, or its cost is 0, the new cost is taken as is.
TEST(WeightedCost, AveragesTheStockLeftWithWhatIsReceived) {
    const struct {
        qint64 cost, quantity, stock, newCost, expected;
    } cases[] = {
        {450, 24, 10, 500, 485}, // 16 500 ÷ 34 = 485.29
        {100, 1, 1, 101, 101},   // 100.5 rounds away from zero
        {0, 5, 10, 300, 300},    // no known cost
        {400, 10, -3, 500, 500}, // oversold: nothing left to average with
        {400, 10, 0, 500, 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductDao::weightedCost(c.cost, c.quantity, c.stock, c.newCost), c.expected) << c.expected;
}

// Opening stock at insert, two restocks and two setStock calls give five movements, and
// setMinStock writes none. A setStock to the same value still leaves a movement of 0. A restock
// with cost 0 keeps the purchase price and stores no unit cost.
TEST_F(StockTest, EveryStockChangeLeavesOneMovement) {
    const qint64 p = addProduct(QStringLiteral("Bière"), 700, 10, std::nullopt, std::nullopt, 450);
    await(products.restock(p, 24, 500));
    EXPECT_EQ(product(p).stockQuantity, 34);
    EXPECT_EQ(product(p).purchasePriceInFcfa, 485);
    await(products.restock(p, 12, 0)); // no cost given: price unchanged, movement without cost
    EXPECT_EQ(product(p).purchasePriceInFcfa, 485);
    await(products.setStock(p, 40));
    await(products.setStock(p, 40));
    await(products.setMinStock(p, 50));

    const auto m = movementsOf(p);
    ASSERT_EQ(m.size(), 5);
    const struct {
        db::StockMovementType type;
        qint64 quantity, before, after;
        std::optional<qint64> cost;
    } expected[] = {
        {db::StockMovementType::adjustment, 10, 0, 10, 450}, // opening stock with the purchase price
        {db::StockMovementType::restock, 24, 10, 34, 500},
        {db::StockMovementType::restock, 12, 34, 46, std::nullopt},
        {db::StockMovementType::adjustment, -6, 46, 40, std::nullopt},
        {db::StockMovementType::adjustment, 0, 40, 40, std::nullopt},
    };
    for (int i = 0; i < m.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m[i].type, expected[i].type);
        EXPECT_EQ(m[i].quantity, expected[i].quantity);
        EXPECT_EQ(m[i].stockBefore, expected[i].before);
        EXPECT_EQ(m[i].stockAfter, expected[i].after);
        EXPECT_EQ(m[i].unitCostInFcfa, expected[i].cost);
        // The clock is never advanced, so each movement carries the fixture's fixed time.
        EXPECT_EQ(m[i].createdAt, clock.now());
    }
    // No opening stock, no movement; an oversold product restocks from its negative stock.
    const qint64 q = addProduct(QStringLiteral("Coca"), 500, 0, std::nullopt, std::nullopt, 400);
    EXPECT_TRUE(movementsOf(q).isEmpty());
    await(products.setStock(q, -3));
    // From −3, receiving 10 leaves 7, and with nothing left to average, the purchase price becomes
    // the new cost of 500.
    await(products.restock(q, 10, 500));
    EXPECT_EQ(product(q).stockQuantity, 7);
    EXPECT_EQ(product(q).purchasePriceInFcfa, 500);
    // A missing product writes nothing.
    EXPECT_THROW(await(products.restock(9999, 5, 100)), db::DatabaseError);
}

TEST_F(StockTest, LowStockListFollowsThresholdAndAvailability) {
    const qint64 a = addProduct(QStringLiteral("A"), 500, 5); // default threshold 5: already low
    const qint64 b = addProduct(QStringLiteral("B"), 500, 0);
    addProduct(QStringLiteral("C"), 500, 6);
    await(products.toggleAvailability(b, false));
    auto low = products.watchLowStock();
    auto names = [&] {
        QStringList n;
        for (const auto& p : current(low))
            n << p.name;
        return n;
    };
    // A is listed because stock equal to the threshold counts as low. Unavailable B is left out
    // though its stock is 0, and C is above 5.
    EXPECT_EQ(names(), QStringList{QStringLiteral("A")});
    await(products.toggleAvailability(b, true));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    // Lowering A's threshold below its stock of 5 takes it off the list.
    await(products.setMinStock(a, 4));
    EXPECT_EQ(names(), QStringList{QStringLiteral("B")});
}

TEST_F(StockTest, CategoryTreeAndSubcategoryPositions) {
    const qint64 parent = await(categories.insertCategory([] {
        db::CategoryRecord r;
        r.name = QStringLiteral("Cocktails");
        return r;
    }()));
    // On a fresh database the first subcategory takes the id right after its parent.
    EXPECT_EQ(await(categories.insertSubcategory(parent, QStringLiteral("Rhum"))), parent + 1);
    const qint64 second = await(categories.insertSubcategory(parent, QStringLiteral("Gin")));
    auto children = categories.watchChildren(parent);
    ASSERT_EQ(current(children).size(), 2);
    EXPECT_EQ(current(children)[1].sortOrder, 1);
    await(categories.deleteCategory(current(children)[1]));
    // With Gin deleted, only Rhum at position 0 remains, so Vodka gets position 1 again rather
    // than 2.
    const qint64 third = await(categories.insertSubcategory(parent, QStringLiteral("Vodka")));
    EXPECT_EQ(sync([=](db::Connection& c) {
                  return *c.queryInt(QStringLiteral("SELECT sort_order FROM categories WHERE id = ?"), third);
              }),
              1);
    EXPECT_EQ(await(categories.childCount(parent)), 2);
    (void)second;

    db::ProductRecord r;
    r.name = QStringLiteral("Mojito");
    r.priceInFcfa = 2500;
    r.categoryId = third;
    await(products.insertProduct(r));
    // The parent's tree finds a product filed under one of its subcategories. An insert that set
    // neither minStock nor kitSize comes back with 5 and no pack.
    auto tree = products.watchInTree(parent);
    ASSERT_EQ(current(tree).size(), 1);
    EXPECT_EQ(current(tree)[0].minStock, 5);
    EXPECT_EQ(current(tree)[0].kitSize, std::nullopt);
}
