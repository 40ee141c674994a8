// The reports on a year of sales (about 100 000 orders and 300 000 lines in an encrypted file),
// each next to the bare SQL of its statements on the same connection.
//
// The database is generated once by plain SQL (a fast generator of the demo's size) and kept
// at $SOVALIKO_BENCH_DB (default: the temporary folder). SOVALIKO_BENCH_EXTRA_INDEXES=1 adds the
// covering indexes studied for the year's aggregate before measuring.
#include "db/Connection.h"
#include "db/DatabaseSchema.h"
#include "db/EncryptedDatabase.h"
#include "db/Transaction.h"
#include "reports/DailyReport.h"
#include "reports/ProfitReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace sovaliko;

namespace {

const QString kPassphrase = QStringLiteral("bench-passphrase");
const QDate kFirstDay(2025, 1, 1);
const QDate kBusyDay(2025, 6, 14);

QString databasePath() {
    const QString env = qEnvironmentVariable("SOVALIKO_BENCH_DB");
    return env.isEmpty() ? QDir::temp().filePath(QStringLiteral("sovaliko-bench-year.sqlite")) : env;
}

void generate(db::Connection& c) {
    QRandomGenerator rng(20250101);
    db::Transaction t(c);
    const qint64 category = c.queryInt(QStringLiteral("SELECT MIN(id) FROM categories")).value_or(1);
    QList<qint64> prices;
    for (int p = 0; p < 40; ++p) {
        const qint64 price = 300 + 100 * rng.bounded(40);
        prices << price;
        c.execute(
            QStringLiteral("INSERT INTO products (name, price_in_fcfa, category_id, purchase_price_in_fcfa,"
                           " stock_quantity, kit_size, kit_price_in_fcfa) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            QStringLiteral("Produit %1").arg(p + 1), price, category, p % 7 == 0 ? 0 : price * 6 / 10,
            qint64(500), p % 4 == 0 ? std::optional<qint64>(6) : std::nullopt,
            p % 4 == 0 ? std::optional<qint64>(price * 5) : std::nullopt);
    }
    const QStringList cashiers{QStringLiteral("Awa"), QStringLiteral("Moussa"), QStringLiteral("Fanta")};
    int orders = 0;
    for (int day = 0; day < 365; ++day) {
        const QDate date = kFirstDay.addDays(day);
        const int perDay = 250 + rng.bounded(50); // about 100 000 over the year
        for (int n = 0; n < perDay; ++n, ++orders) {
            const QDateTime at(date, QTime(10 + n * 13 / perDay, rng.bounded(60), rng.bounded(60)));
            const int roll = rng.bounded(100);
            const db::OrderStatus status = roll < 85   ? db::OrderStatus::paid
                                           : roll < 92 ? db::OrderStatus::credit
                                           : roll < 96 ? db::OrderStatus::served
                                                       : db::OrderStatus::cancelled;
            c.execute(QStringLiteral(
                          "INSERT INTO orders (table_label, status, created_at, updated_at, created_by_name)"
                          " VALUES (?, ?, ?, ?, ?)"),
                      QStringLiteral("Table %1").arg(1 + rng.bounded(12)), status, at, at, cashiers[n % 3]);
            const qint64 orderId = c.lastInsertRowId();
            qint64 total = 0;
            for (int line = 0; line < 3; ++line) {
                const int p = rng.bounded(40);
                const bool kit = p % 4 == 0 && line == 2;
                const qint64 quantity = 1 + rng.bounded(3);
                const qint64 unitPrice = kit ? prices[p] * 5 : prices[p];
                c.execute(QStringLiteral(
                              "INSERT INTO order_items (order_id, product_id, quantity, unit_price_in_fcfa,"
                              " pack_size, unit_cost_in_fcfa) VALUES (?, ?, ?, ?, ?, ?)"),
                          orderId, qint64(p + 1), quantity, unitPrice, qint64(kit ? 6 : 1),
                          line == 0 ? std::optional<qint64>(prices[p] / 2) : std::nullopt);
                total += quantity * unitPrice;
            }
            c.execute(QStringLiteral("UPDATE orders SET total_in_fcfa = ? WHERE id = ?"), total, orderId);
            if (status == db::OrderStatus::paid)
                c.execute(
                    QStringLiteral(
                        "INSERT INTO payments (order_id, amount_in_fcfa, method, paid_at, created_by_name)"
                        " VALUES (?, ?, ?, ?, ?)"),
                    orderId, total, n % 3 == 0 ? db::PaymentMethod::wave : db::PaymentMethod::cash,
                    at.addSecs(600), cashiers[n % 3]);
        }
        for (int e = 0; e < 3; ++e)
            c.execute(
                QStringLiteral("INSERT INTO expenses (label, amount_in_fcfa, category, method, spent_at)"
                               " VALUES (?, ?, ?, ?, ?)"),
                QStringLiteral("Dépense %1").arg(e), qint64(5000 + 1000 * e), qint64(e * 2), qint64(e % 2),
                QDateTime(date, QTime(9 + e, 0)));
    }
    t.commit();
}

db::Connection& connection() {
    static std::unique_ptr<db::Connection> c = [] {
        const QString path = databasePath();
        const bool fresh = !QFileInfo::exists(path);
        auto conn = db::EncryptedDatabase::openWorking(path, kPassphrase);
        db::DatabaseSchema::migrate(*conn);
        if (fresh) generate(*conn);
        if (qEnvironmentVariable("SOVALIKO_BENCH_EXTRA_INDEXES") == u"1") {
            conn->exec(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS bench_orders_created_status ON orders (created_at, status)"));
            conn->exec(
                QStringLiteral("CREATE INDEX IF NOT EXISTS bench_items_order_cover ON order_items (order_id,"
                               " product_id, quantity, pack_size, unit_price_in_fcfa, unit_cost_in_fcfa)"));
        } else {
            conn->exec(QStringLiteral("DROP INDEX IF EXISTS bench_orders_created_status"));
            conn->exec(QStringLiteral("DROP INDEX IF EXISTS bench_items_order_cover"));
        }
        conn->exec(QStringLiteral("ANALYZE"));
        return conn;
    }();
    return *c;
}

qint64 secs(const QDate& d) {
    return QDateTime(d, QTime(0, 0)).toSecsSinceEpoch();
}

// Steps through every row of one statement on the raw handle, reading each column once.
qint64 bare(const char* sql, std::initializer_list<qint64> args) {
    sqlite3* h = connection().handle();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
    int i = 0;
    for (qint64 a : args)
        sqlite3_bind_int64(s, ++i, a);
    qint64 sum = 0;
    const int n = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int col = 0; col < n; ++col)
            sum += sqlite3_column_int64(s, col) + sqlite3_column_bytes(s, col);
    sqlite3_finalize(s);
    return sum;
}

const char* const kOrdersOfDay =
    "SELECT * FROM orders WHERE created_at >= ? AND created_at < ? ORDER BY created_at, id";
const char* const kPaymentsOfDay =
    "SELECT * FROM payments WHERE paid_at >= ? AND paid_at < ? ORDER BY paid_at, id";
const char* const kCredits = "SELECT * FROM orders WHERE status = ? ORDER BY created_at, id";
const char* const kPaidByOrder =
    "SELECT order_id, SUM(amount_in_fcfa) FROM payments WHERE order_id IN (SELECT id FROM orders WHERE "
    "status = ?"
    " UNION SELECT id FROM orders WHERE created_at >= ? AND created_at < ? AND status = ?) GROUP BY order_id";
const char* const kExpenses =
    "SELECT * FROM expenses WHERE spent_at >= ? AND spent_at < ? ORDER BY spent_at, id";

void BM_DailyReport(benchmark::State& state) {
    auto& c = connection();
    for (auto _ : state)
        benchmark::DoNotOptimize(reports::buildDailyReport(c, kBusyDay));
}

void BM_DailyReportBareSql(benchmark::State& state) {
    connection();
    const qint64 s = secs(kBusyDay), e = secs(kBusyDay.addDays(1));
    for (auto _ : state) {
        qint64 sum = bare(kOrdersOfDay, {s, e}) + bare(kPaymentsOfDay, {s, e}) +
                     bare(reports::kSoldItemsSql, {s, e, 2}) + bare(kCredits, {3}) +
                     bare(kPaidByOrder, {3, s, e, 0}) + bare(kExpenses, {s, e}) +
                     bare(reports::kProfitBySoldProductSql, {s, e, 2}) + bare(kExpenses, {s, e});
        benchmark::DoNotOptimize(sum);
    }
}

void BM_ProfitReport(benchmark::State& state) {
    auto& c = connection();
    const QDate from = kFirstDay.addMonths(int(state.range(0)) == 12 ? 0 : 5);
    const QDate to = from.addMonths(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            reports::buildProfitReport(c, QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))));
}

void BM_ProfitReportBareSql(benchmark::State& state) {
    connection();
    const QDate from = kFirstDay.addMonths(int(state.range(0)) == 12 ? 0 : 5);
    const QDate to = from.addMonths(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bare(reports::kProfitBySoldProductSql, {secs(from), secs(to), 2}) +
                                 bare(kExpenses, {secs(from), secs(to)}));
}

} // namespace

BENCHMARK(BM_DailyReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DailyReportBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfitReport)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfitReportBareSql)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    connection(); // generate or open before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
