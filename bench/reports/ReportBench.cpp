// The reports on a year of sales (about 100 000 orders and 300 000 lines in an encrypted file),
// each next to the bare SQL of its statements on the same connection.
//
// The database is generated once by the demo generator and kept at $SOVALIKO_BENCH_DB (default:
// the temporary folder). SOVALIKO_BENCH_EXTRA_INDEXES=1 adds the
// covering indexes studied for the year's aggregate before measuring.
#include "core/LocalTimeZone.h"
#include "db/Connection.h"
#include "db/DatabaseSchema.h"
#include "db/EncryptedDatabase.h"
#include "reports/DailyReport.h"
#include "reports/ProfitReport.h"
#include "stores/DemoGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

using namespace sovaliko;

namespace {

// The file is opened and, when new, created with this passphrase. A file left at the path by
// another passphrase cannot be opened.
const QString kPassphrase = QStringLiteral("bench-passphrase");
const QDate kFirstDay(2025, 1, 1);
const QDate kBusyDay(2025, 6, 14);

// An empty variable counts as unset and falls back to the temporary folder.
QString databasePath() {
    const QString env = qEnvironmentVariable("SOVALIKO_BENCH_DB");
    return env.isEmpty() ? QDir::temp().filePath(QStringLiteral("sovaliko-bench-year.sqlite")) : env;
}

// The year of the demo: 365 days of about 275 sales (100 000 orders, 300 000 lines) ending on
// the last day of 2025, written through the stores by the demo generator.
void generate(db::Connection& c) {
    stores::DemoOptions options;
    options.days = 365;
    options.ordersPerDay = 275;
    // 364 days after the first day gives the last day of 2025.
    options.lastDay = kFirstDay.addDays(364);
    options.products = 60;
    const auto summary = stores::DemoGenerator(c, options).run();
    std::fprintf(stderr, "demo: %lld orders, %lld lines, %lld payments in %lld ms\n",
                 qlonglong(summary.orders), qlonglong(summary.lines), qlonglong(summary.payments),
                 qlonglong(summary.elapsedMs));
}

// The function-local static opens the file once, on first use, and later calls return the same
// connection. Existence is checked before opening because opening creates the file.
db::Connection& connection() {
    static std::unique_ptr<db::Connection> c = [] {
        const QString path = databasePath();
        const bool fresh = !QFileInfo::exists(path);
        auto conn = db::EncryptedDatabase::openWorking(path, kPassphrase);
        // The schema is migrated before generating, so a fresh file gets its tables and an old
        // file gets any newer schema.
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
        return conn;
    }();
    return *c;
}

// Local midnight of the day as epoch seconds. `main` pins the time zone first, so day boundaries
// match the till's.
qint64 secs(const QDate& d) {
    return QDateTime(d, QTime(0, 0)).toSecsSinceEpoch();
}

// Steps through every row of one statement on the raw handle, reading each column once.
qint64 bare(const char* sql, std::initializer_list<qint64> args) {
    // Arguments are bound in order to placeholders 1, 2, …
    sqlite3* h = connection().handle();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
    int i = 0;
    for (qint64 a : args)
        sqlite3_bind_int64(s, ++i, a);
    qint64 sum = 0;
    const int n = sqlite3_column_count(s);
    // Each column's integer value and byte length are added, so every value is read and the result
    // depends on all the rows.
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
// The unary + on `created_at` keeps SQLite from using an index on that column for the ordering.
const char* const kCredits = "SELECT * FROM orders WHERE status = ? ORDER BY +created_at, id";
// Bound as status, range start, range end, status: the payments of orders with the first status,
// together with those created in the range with the fourth status.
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
        // The eight statements are summed so that none of their results can be dropped.
        qint64 sum = bare(kOrdersOfDay, {s, e}) + bare(kPaymentsOfDay, {s, e}) +
                     bare(reports::kSoldItemsSql, {s, e, 2}) + bare(kCredits, {3}) +
                     bare(kPaidByOrder, {3, s, e, 0}) + bare(kExpenses, {s, e}) +
                     bare(reports::kProfitBySoldProductSql, {s, e, 2}) + bare(kExpenses, {s, e});
        benchmark::DoNotOptimize(sum);
    }
}

void BM_ProfitReport(benchmark::State& state) {
    auto& c = connection();
    // Argument 12 covers the whole year from January 1. Argument 1 starts five months later: June
    // 1 to July 1.
    const QDate from = kFirstDay.addMonths(int(state.range(0)) == 12 ? 0 : 5);
    const QDate to = from.addMonths(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            reports::buildProfitReport(c, QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))));
}

// The same window as `BM_ProfitReport`, with the report's statement and the expenses query run
// bare.
void BM_ProfitReportBareSql(benchmark::State& state) {
    connection();
    const QDate from = kFirstDay.addMonths(int(state.range(0)) == 12 ? 0 : 5);
    const QDate to = from.addMonths(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            bare(reports::profitStatementFor(QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))),
                 {secs(from), secs(to), 2}) +
            bare(kExpenses, {secs(from), secs(to)}));
}

// The year's aggregate in other shapes, bare: 0 as the report writes it (the planner picks the
// orders' date index, then each order's lines), 1 with the lines as the outer loop (a full scan
// of order_items, each order found by its key).
const char* const kProfitItemsOuterSql =
    "SELECT p.id AS pid, p.name AS name,"
    " SUM(i.quantity * i.pack_size) AS qty,"
    " SUM(i.quantity * i.unit_price_in_fcfa) AS revenue,"
    " SUM(i.quantity * COALESCE(i.unit_cost_in_fcfa, NULLIF(p.purchase_price_in_fcfa, 0) * i.pack_size, 0)) "
    "AS cost,"
    " SUM(CASE WHEN i.unit_cost_in_fcfa IS NULL AND p.purchase_price_in_fcfa = 0"
    " THEN i.quantity * i.pack_size ELSE 0 END) AS unknown"
    " FROM order_items i CROSS JOIN orders o ON o.id = i.order_id"
    " JOIN products p ON p.id = i.product_id"
    " WHERE o.created_at >= ? AND o.created_at < ? AND o.status <> ?"
    " GROUP BY p.id, p.name"
    " ORDER BY revenue DESC, qty DESC";

// The window is the whole of 2025: local midnight January 1, 2025 to January 1, 2026.
void BM_ProfitYearShape(benchmark::State& state) {
    connection();
    const char* sql = state.range(0) == 0 ? reports::kProfitBySoldProductSql : kProfitItemsOuterSql;
    for (auto _ : state)
        benchmark::DoNotOptimize(bare(sql, {secs(kFirstDay), secs(kFirstDay.addYears(1)), 2}));
}

// Prints the query plan to stderr. Column 3 of each EXPLAIN QUERY PLAN row is its text
// description.
void explain(const char* label, const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(connection().handle(), QByteArray(QByteArray("EXPLAIN QUERY PLAN ") + sql).constData(),
                       -1, &s, nullptr);
    std::fprintf(stderr, "%s:\n", label);
    while (sqlite3_step(s) == SQLITE_ROW)
        std::fprintf(stderr, "  %s\n", reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    sqlite3_finalize(s);
}

} // namespace

// Each Arg becomes `state.range(0)` of its benchmark: the shape in `BM_ProfitYearShape` and the
// number of months in the profit benchmarks.
BENCHMARK(BM_ProfitYearShape)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DailyReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DailyReportBareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfitReport)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfitReportBareSql)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Pinned before anything computes a local midnight.
    core::pinLocalTimeZone(); // as the till does
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Generating a fresh year takes much longer than any benchmark, so the file is created or
    // opened before any timing starts.
    connection(); // generate or open before any timing
    std::fprintf(
        stderr, "orders: %lld, lines: %lld\n",
        qlonglong(connection().queryInt(QStringLiteral("SELECT COUNT(*) FROM orders")).value_or(0)),
        qlonglong(connection().queryInt(QStringLiteral("SELECT COUNT(*) FROM order_items")).value_or(0)));
    // The plans are printed once before the timings, so a change of index or planner choice shows
    // next to the figures.
    explain("profit", reports::kProfitBySoldProductSql);
    explain("profit, lines outer", kProfitItemsOuterSql);
    explain("sold items", reports::kSoldItemsSql);
    explain("orders of the day", kOrdersOfDay);
    explain("payments of the day", kPaymentsOfDay);
    explain("credits", kCredits);
    explain("paid by order", kPaidByOrder);
    explain("expenses", kExpenses);
    std::fprintf(stderr, "credits: %lld\n",
                 qlonglong(connection()
                               .queryInt(QStringLiteral("SELECT COUNT(*) FROM orders WHERE status = 3"))
                               .value_or(0)));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
