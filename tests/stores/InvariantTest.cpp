/*
 * Property tests for the store layer. The first test runs random sequences of sales, unit
 * removals, cancellations, restocks, kit edits and stock resets against a fresh database. After
 * every step, one pair of queries checks that each product's stock equals the sum of its stock
 * movements and that each order's total equals the sum of its lines. The second test runs the demo
 * generator twice with the same options on two separate databases and expects identical digests of
 * the business tables, no broken row, and a history containing the kinds of rows counted at the
 * end. The invariant check is a static helper shared by both tests.
 */
#include "StoreFixture.h"

#include "stores/DemoGenerator.h"
#include "stores/InsufficientStockException.h"

#include <QCryptographicHash>

#include <random>

using namespace sovaliko;
using namespace sovaliko::testing;
using stores::WriteStamp;

namespace {

// Adds only the invariant check to the shared store fixture. Both tests call it inside a database
// callback, so it reads the rows just written through the same connection.
class InvariantTest : public StoreFixture {
public:
    // Every product's stock equals the sum of its movements; every order's total equals the sum
    // of its lines. Returns the first broken row, or an empty text.
    static QString broken(db::Connection& c) {
        // COALESCE turns the SUM of a product with no movements, which SQL returns as NULL, into
        // 0. So a product with stock 0 and no movements passes, while one with stock 5 and no
        // movements reports "stock 5, movements 0".
        db::Statement s = c.prepare(QStringLiteral(
            "SELECT p.id, p.stock_quantity, COALESCE((SELECT SUM(quantity) FROM stock_movements m "
            "WHERE m.product_id = p.id), 0) FROM products p"));
        // Columns are id, stored stock and summed movements. The scan returns at the first
        // mismatch, so a failure names one row rather than all of them.
        while (s.step())
            if (s.int64(1) != s.int64(2))
                return QStringLiteral("product %1: stock %2, movements %3")
                    .arg(s.int64(0))
                    .arg(s.int64(1))
                    .arg(s.int64(2));
        db::Statement o = c.prepare(QStringLiteral("SELECT o.id, o.total_in_fcfa, COALESCE((SELECT "
                                                   "SUM(quantity * unit_price_in_fcfa) FROM order_items i "
                                                   "WHERE i.order_id = o.id), 0) FROM orders o"));
        while (o.step())
            if (o.int64(1) != o.int64(2))
                return QStringLiteral("order %1: total %2, lines %3")
                    .arg(o.int64(0))
                    .arg(o.int64(1))
                    .arg(o.int64(2));
        // An empty QString means every product and every order passed; callers test it with
        // isEmpty or compare it with QString().
        return {};
    }
};

} // namespace

TEST_F(InvariantTest, RandomSequencesKeepStockAndTotalsInStep) {
    // Three fixed seeds keep each run reproducible, and SCOPED_TRACE adds the seed to any failure
    // message so the failing sequence can be replayed.
    for (quint64 seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const QString failure = sync([this, seed](db::Connection& c) -> QString {
            std::mt19937_64 random(seed);
            // pick returns a value in lo..hi inclusive by taking the 64-bit output modulo the
            // width hi − lo + 1. For example, pick(0, 6) has width 7, so a raw value of 23 gives
            // 2.
            auto pick = [&](qint64 lo, qint64 hi) { return lo + qint64(random() % quint64(hi - lo + 1)); };
            // All writes share one stamp taken once from the fixture clock, so no step depends on
            // time passing between steps.
            const WriteStamp stamp{clock.now(), {}};
            QList<qint64> ids;
            // Every product is placed in the lowest-numbered existing category.
            const qint64 category = *c.queryInt(QStringLiteral("SELECT min(id) FROM categories"));
            for (int i = 0; i < 4; ++i) {
                db::ProductRecord r;
                r.name = QStringLiteral("P%1-%2").arg(seed).arg(i);
                r.priceInFcfa = 100 * pick(3, 9);
                r.categoryId = category;
                // A starting stock of 0..30 lets early sales be refused for lack of stock, which
                // exercises the catch below.
                r.stockQuantity = pick(0, 30);
                r.purchasePriceInFcfa = pick(0, 1) * 250;
                // Even indices get a kit of 2..6 units priced at nine tenths of that many singles;
                // for example, price 500 and kit 4 give 500 × 4 × 9 / 10 = 1 800. Odd indices have
                // no kit, so pack and single lines are both in play.
                if (i % 2 == 0) {
                    r.kitSize = std::optional<qint64>(pick(2, 6));
                    r.kitPriceInFcfa =
                        std::optional<qint64>(r.priceInFcfa.value() * *r.kitSize.value() * 9 / 10);
                }
                ids << stores::ProductDao::insertProduct(c, stamp, r);
            }
            // Three labels allow several orders at once, and repeated draws of a label send new
            // sales to that label's open order.
            QStringList labels{QStringLiteral("Table 1"), QStringLiteral("Table 2"),
                               QStringLiteral("Comptoir")};
            for (int step = 0; step < 300; ++step) {
                const qint64 product = ids[int(pick(0, ids.size() - 1))];
                const QString label = labels[int(pick(0, labels.size() - 1))];
                // The open order is read before the action, so a removal or cancellation targets
                // whatever order the label holds at this step. When there is none, those cases do
                // nothing.
                const auto openOrder = stores::OrderDao::activeOrderForTable(c, label);
                try {
                    // Cases 0 to 2 sell, so a sale comes up three times in seven and orders grow
                    // faster than they shrink or get cancelled.
                    switch (pick(0, 6)) {
                    case 0:
                    case 1:
                    case 2:
                        stores::OrderDao::createOrder(
                            c, stamp, {stores::LineRequest{QString(), product, pick(1, 8), 100 * pick(3, 9)}},
                            label);
                        break;
                    case 3:
                        // pick(0, 9) can ask to remove zero units or more than the line holds,
                        // covering both edges of a removal.
                        if (openOrder)
                            stores::OrderDao::removeUnits(c, stamp, openOrder->id, product, pick(0, 9));
                        break;
                    case 4:
                        // Cancellation fires only one time in four when this case is drawn, so
                        // most open orders live on to receive more lines.
                        if (openOrder && pick(0, 3) == 0)
                            stores::OrderDao::cancelOrder(c, stamp, openOrder->id);
                        break;
                    case 5:
                        // A restock adds 1..20 units with a purchase price of either 0 or 300.
                        stores::ProductDao::restock(c, stamp, product, pick(1, 20), pick(0, 1) * 300);
                        break;
                    // Case 6 either rewrites the product details with a kit size of 0..6 and an
                    // optional kit price of 2 000, or sets the stock to an absolute value in
                    // 0..25. Only setStock takes the stamp.
                    default:
                        // Kits change under open orders too.
                        if (pick(0, 2) == 0)
                            stores::ProductDao::updateDetails(
                                c, product,
                                {QStringLiteral("P"), 500, 0, 5, std::optional<qint64>(pick(0, 6)),
                                 pick(0, 1) ? std::optional<qint64>(2000) : std::nullopt});
                        else
                            stores::ProductDao::setStock(c, stamp, product, pick(0, 25));
                    }
                } catch (const stores::InsufficientStockException&) {
                    // Refused as a whole; the invariants must still hold.
                }
                // The check runs after every step, refused or not, so the reported step is the
                // first one that broke an invariant.
                const QString b = broken(c);
                if (!b.isEmpty()) return QStringLiteral("step %1: ").arg(step) + b;
            }
            return QString();
        });
        // An empty failure text means all 300 steps of this seed kept both invariants.
        EXPECT_EQ(failure, QString());
    }
}

namespace {
// A digest of the business rows, to compare two generated databases.
QString digest(db::Connection& c) {
    // The hash covers every selected column of five business tables in id order. Two databases
    // therefore hash alike only if their rows come out in the same order with the same values.
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const char* sql :
         {"SELECT id, table_label, status, total_in_fcfa, created_at, created_by_name FROM orders ORDER BY "
          "id",
          "SELECT id, order_id, product_id, quantity, pack_size, unit_price_in_fcfa, unit_cost_in_fcfa FROM "
          "order_items ORDER BY id",
          "SELECT id, order_id, amount_in_fcfa, method, paid_at FROM payments ORDER BY id",
          "SELECT id, product_id, type, quantity, created_at FROM stock_movements ORDER BY id",
          "SELECT id, label, amount_in_fcfa, spent_at FROM expenses ORDER BY id"}) {
        db::Statement s = c.prepare(QString::fromLatin1(sql));
        // Each value is followed by '|' so neighbouring values cannot merge; for example, "12","3"
        // hashes "12|3|" while "1","23" hashes "1|23|".
        while (s.step())
            for (int i = 0; i < s.columnCount(); ++i)
                h.addData(QByteArray(s.text(i).toUtf8() + '|'));
    }
    // The hex form of a SHA-256 result is 64 characters, which the size check below relies on.
    return QString::fromLatin1(h.result().toHex());
}
} // namespace

TEST_F(InvariantTest, DemoIsDeterministicAndKeepsTheInvariants) {
    // Fixing the days, orders per day, seed and last day is what should make two runs produce the
    // same rows.
    stores::DemoOptions options;
    options.days = 20;
    options.ordersPerDay = 25;
    options.seed = 7;
    options.lastDay = QDate(2026, 3, 10);
    const auto run = [&](db::AppDatabase& database) {
        return await(database.run([options](db::Connection& c) {
            const stores::DemoSummary summary = stores::DemoGenerator(c, options).run();
            // The digest and the invariant text are concatenated. An empty broken() leaves exactly
            // 64 hex characters, and any broken row lengthens the string and fails the size check.
            return std::make_pair(summary, QString(digest(c) + broken(c)));
        }));
    };
    const auto [summary, first] = run(db);
    EXPECT_GT(summary.orders, 400);
    EXPECT_GT(summary.lines, summary.orders);
    EXPECT_GT(summary.payments, summary.orders / 2);
    EXPECT_EQ(summary.products, 38);
    EXPECT_EQ(first.size(), 64) << first.toStdString(); // a digest and no broken row

    // A second fake platform gives a separate support directory, so the second database file
    // starts empty. Matching digests then show that the same options regenerate the same rows.
    FakePlatform other;
    db::AppDatabase second(
        {QDir(other.directories->supportDir()).filePath(QStringLiteral("d.sqlite")), other.secureStorage});
    EXPECT_EQ(run(second).second, first);

    // The generated history has the kinds of rows a real shop has.
    const auto count = [&](const char* sql) {
        return sync([sql](db::Connection& c) { return *c.queryInt(QString::fromUtf8(sql)); });
    };
    EXPECT_GT(count("SELECT count(*) FROM order_items WHERE pack_size > 1"), 0);
    EXPECT_GT(count("SELECT count(*) FROM orders WHERE status = 3"), 0);
    EXPECT_GT(count("SELECT count(*) FROM orders WHERE status = 2"), 0);
    EXPECT_GT(count("SELECT count(*) FROM orders WHERE status = 0"), 0); // left open at the end
    EXPECT_GT(count("SELECT count(*) FROM audit_logs WHERE action = 'line_remove'"), 0);
    EXPECT_GT(count("SELECT count(*) FROM stock_movements WHERE type = 0"), 0);
    EXPECT_GT(count("SELECT count(DISTINCT method) FROM payments"), 2);
    EXPECT_GT(count("SELECT count(DISTINCT category) FROM expenses"), 3);
    EXPECT_EQ(count("SELECT count(DISTINCT created_by_name) FROM orders"), 2);
}
