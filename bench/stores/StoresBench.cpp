// Store latency against the same statements on a bare connection, and re-emission of the main
// watched queries after a sale, on a year of generated sales (about 100 000 orders). The
// database is generated once with the demo generator and kept under the build folder.

#include "core/LocalTimeZone.h"
#include "core/ManualClock.h"
#include "db/AppDatabase.h"
#include "db/BlockingWait.h"
#include "db/Connection.h"
#include "db/EncryptedDatabase.h"
#include "db/LiveQuery.h"
#include "platform/SecureStorage.h"
#include "stores/DemoGenerator.h"
#include "stores/OrderDao.h"
#include "stores/PaymentDao.h"
#include "stores/ProductDao.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace sovaliko;

namespace {

// Keeps the passphrase in a file beside the database, so that the cached file can be reopened.
class FileSecureStorage : public platform::SecureStorage {
public:
    explicit FileSecureStorage(QString path) : _path(std::move(path)) {}
    // The key argument is ignored, so every key maps to the one file; a file that cannot be opened
    // for reading, such as one not written yet, yields nullopt.
    QCoro::Task<std::optional<QString>> read(QString) override {
        QFile f(_path);
        if (!f.open(QIODevice::ReadOnly)) co_return std::nullopt;
        co_return QString::fromUtf8(f.readAll());
    }
    // The write replaces the whole file with the UTF-8 bytes of the value; if the open fails,
    // nothing is written and the coroutine still completes.
    QCoro::Task<void> write(QString, QString value) override {
        QFile f(_path);
        if (f.open(QIODevice::WriteOnly)) f.write(value.toUtf8());
        co_return;
    }
    // Deletes the single file whatever key is passed.
    QCoro::Task<void> remove(QString) override {
        QFile::remove(_path);
        co_return;
    }

private:
    QString _path;
};

// State shared by every benchmark, built once by setUp before any of them runs and reached through
// the global pointer; the counter keeps growing across all benchmarks, so labels never repeat
// within one process.
struct World {
    QString path;
    std::shared_ptr<FileSecureStorage> storage;
    std::unique_ptr<db::AppDatabase> db;
    // Fixed at start-up and handed to each DAO; the bare benchmarks take
    // QDateTime::currentDateTime() for their timestamps instead.
    core::ManualClock clock{QDateTime::currentDateTime()};
    std::unique_ptr<stores::OrderDao> orders;
    std::unique_ptr<stores::PaymentDao> payments;
    // A second connection opened directly on the same file, outside AppDatabase, used by the bare
    // benchmarks and by lastOrder.
    std::unique_ptr<db::Connection> bare;
    // Ids of every product, read once in setUp; fiveLines picks from it by index, so it must not
    // be empty.
    QList<qint64> products;
    qint64 counter = 0;
};

// Never deleted: main resets only the bare connection before returning.
World* world = nullptr;

void setUp() {
    world = new World;
    const QString dir = qEnvironmentVariable("SOVALIKO_BENCH_DIR", QDir::currentPath());
    // An unset or non-positive value gives 365; because the count is in the file name, a run with
    // 30 days uses stores-30-days.sqlite and never reuses the year file.
    const int days = qEnvironmentVariableIntValue("SOVALIKO_BENCH_DAYS") > 0
                         ? qEnvironmentVariableIntValue("SOVALIKO_BENCH_DAYS")
                         : 365;
    world->path = QDir(dir).filePath(QStringLiteral("stores-%1-days.sqlite").arg(days));
    world->storage = std::make_shared<FileSecureStorage>(world->path + QStringLiteral(".key"));
    // Checked before AppDatabase is constructed, so whether to generate is decided by the file as
    // it was found.
    const bool exists = QFile::exists(world->path);
    world->db = std::make_unique<db::AppDatabase>(db::AppDatabase::Options{world->path, world->storage});
    if (!exists) {
        stores::DemoOptions options;
        // SOVALIKO_BENCH_DAYS shortens the history for a quick run (the file name says how long).
        options.days = qEnvironmentVariableIntValue("SOVALIKO_BENCH_DAYS") > 0
                           ? qEnvironmentVariableIntValue("SOVALIKO_BENCH_DAYS")
                           : 365;
        // 275 orders a day over 365 days gives 100 375 orders, the year of sales the benchmarks
        // run on.
        options.ordersPerDay = 275;
        options.products = 200;
        options.seed = 2026;
        // runSync runs the generator with the database's connection and blocks until the summary
        // comes back.
        const stores::DemoSummary s = world->db->runSync([options](db::Connection& c) {
            return stores::DemoGenerator(c, options).run([](int day) {
                // Progress on stderr for days 0, 30, 60 and so on.
                if (day % 30 == 0) std::fprintf(stderr, "day %d\n", day);
            });
        });
        std::fprintf(stderr, "generated %lld orders, %lld lines, %lld payments, %lld products in %lld ms\n",
                     (long long)s.orders, (long long)s.lines, (long long)s.payments, (long long)s.products,
                     (long long)s.elapsedMs);
    }
    // The DAOs are built whether or not the file was just generated.
    world->orders = std::make_unique<stores::OrderDao>(*world->db, world->clock);
    world->payments = std::make_unique<stores::PaymentDao>(*world->db, world->clock);
    world->products = world->db->runSync([](db::Connection& c) {
        QList<qint64> ids;
        for (const auto& p : stores::ProductDao::all(c))
            ids << p.id;
        // Plenty of stock, so that no sale of the run is refused.
        c.exec(QStringLiteral("UPDATE products SET stock_quantity = 1000000 WHERE stock_quantity < 1000000"));
        return ids;
    });
    // Reads back the passphrase file written when the database was first opened; if that file is
    // absent, value() throws std::bad_optional_access and setUp stops.
    const QString passphrase = db::blockingWait(world->storage->read(QString())).value();
    world->bare = db::EncryptedDatabase::openWorking(world->path, passphrase);
}

// Chooses five products by stride from the counter: with counter 0 and 200 products the indices
// are 0, 13, 26, 39 and 52, with quantities 1, 2, 3, 1, 2 at price 500; each sale moves the start
// by 7.
QList<stores::LineRequest> fiveLines() {
    QList<stores::LineRequest> lines;
    for (int i = 0; i < 5; ++i) {
        const qint64 id = world->products[int((world->counter * 7 + i * 13) % world->products.size())];
        lines << stores::LineRequest{QString(), id, 1 + i % 3, 500};
    }
    return lines;
}

// Pre-increments, so the first label carries number 1; every label begins with "Banc", which is
// what reEmission deletes by.
QString nextLabel() {
    return QStringLiteral("Banc n°%1").arg(++world->counter);
}

void BM_CreateOrder5_Store(benchmark::State& state) {
    for (auto _ : state) {
        const auto lines = fiveLines();
        // blockingWait keeps each timed iteration until the store's coroutine has finished.
        benchmark::DoNotOptimize(db::blockingWait(world->orders->createOrder(lines, nextLabel())));
    }
}

// The statements createOrder runs, written out on a connection of its own: no worker, no store.
void BM_CreateOrder5_Bare(benchmark::State& state) {
    db::Connection& c = *world->bare;
    for (auto _ : state) {
        const auto lines = fiveLines();
        const QString label = nextLabel();
        const QDateTime now = QDateTime::currentDateTime();
        // IMMEDIATE takes the write lock when the transaction begins rather than at its first
        // write.
        c.exec(QStringLiteral("BEGIN IMMEDIATE"));
        // Its result is only passed to DoNotOptimize; an order is inserted whatever this lookup
        // returns.
        auto open = c.queryInt(
            QStringLiteral("SELECT id FROM orders WHERE table_label = ? AND status = 0 ORDER BY id "
                           "LIMIT 1"),
            label);
        c.execute(QStringLiteral(
                      "INSERT INTO orders (table_label, status, total_in_fcfa, client_name, client_phone, "
                      "created_at, updated_at) VALUES (?, 0, 0, '', '', ?, ?)"),
                  label, now, now);
        const qint64 order = c.lastInsertRowId();
        for (const auto& l : lines) {
            // Dereferenced without a check: the product id always comes from the list read in
            // setUp.
            const qint64 stock =
                *c.queryInt(QStringLiteral("SELECT stock_quantity FROM products WHERE id = ?"), l.productId);
            // This and the next query are run for their cost only; their results are discarded.
            c.queryInt(
                QStringLiteral(
                    "SELECT COALESCE(SUM(quantity * pack_size), 0) FROM order_items WHERE order_id = ? "
                    "AND product_id = ?"),
                order, l.productId);
            c.queryInt(QStringLiteral("SELECT id FROM order_items WHERE order_id = ? AND product_id = ?"),
                       order, l.productId);
            c.execute(
                QStringLiteral(
                    "INSERT INTO order_items (order_id, product_id, quantity, unit_price_in_fcfa, note, "
                    "pack_size) VALUES (?, ?, ?, ?, '', 1)"),
                order, l.productId, l.quantity, l.unitPrice);
            c.execute(QStringLiteral("UPDATE products SET stock_quantity = ? WHERE id = ?"),
                      stock - l.quantity, l.productId);
            // Records the sale as a negative movement with the stock on both sides: stock 1 000
            // 000 and quantity 3 give -3, 1 000 000 and 999 997.
            c.execute(
                QStringLiteral(
                    "INSERT INTO stock_movements (product_id, type, quantity, stock_before, stock_after, "
                    "created_at) VALUES (?, 2, ?, ?, ?, ?)"),
                l.productId, -l.quantity, stock, stock - l.quantity, now);
        }
        // With the quantities 1, 2, 3, 1, 2 at 500 each the total is 9 × 500 = 4 500.
        const qint64 total = *c.queryInt(
            QStringLiteral(
                "SELECT COALESCE(SUM(quantity * unit_price_in_fcfa), 0) FROM order_items WHERE order_id = ?"),
            order);
        c.execute(QStringLiteral("UPDATE orders SET total_in_fcfa = ?, updated_at = ? WHERE id = ?"), total,
                  now, order);
        c.exec(QStringLiteral("COMMIT"));
        benchmark::DoNotOptimize(open);
    }
}

// Read on the bare connection once, before timing starts.
qint64 lastOrder() {
    return *world->bare->queryInt(QStringLiteral("SELECT max(id) FROM orders"));
}

void BM_CreatePayment_Store(benchmark::State& state) {
    // Every iteration pays 100 on this same order.
    const qint64 order = lastOrder();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            db::blockingWait(world->payments->createPayment(100, db::PaymentMethod::cash, order)));
}

void BM_CreatePayment_Bare(benchmark::State& state) {
    db::Connection& c = *world->bare;
    const qint64 order = lastOrder();
    for (auto _ : state) {
        const QDateTime now = QDateTime::currentDateTime();
        c.exec(QStringLiteral("BEGIN IMMEDIATE"));
        c.execute(QStringLiteral(
                      "INSERT INTO payments (order_id, amount_in_fcfa, method, reference, paid_at) VALUES "
                      "(?, 100, 0, '', ?)"),
                  order, now);
        // Result discarded; the read is there for its cost.
        c.queryInt(QStringLiteral("SELECT total_in_fcfa, status FROM orders WHERE id = ?"), order);
        // The sum grows with each iteration, since every payment lands on the same order.
        const qint64 paid = *c.queryInt(
            QStringLiteral("SELECT COALESCE(SUM(amount_in_fcfa), 0) FROM payments WHERE order_id = ?"),
            order);
        // The status changes only once the payments reach the total: with no earlier payment on a
        // 4 500 total, the 45th iteration is the first to match.
        c.execute(QStringLiteral(
                      "UPDATE orders SET status = 1, updated_at = ? WHERE id = ? AND ? >= total_in_fcfa"),
                  now, order, paid);
        c.exec(QStringLiteral("COMMIT"));
    }
}

// Time from the change notice of a sale to the watched query's new value.
template <class Q>
void reEmission(benchmark::State& state, Q make) {
    // The latency benchmarks leave thousands of extra sales in today's list; a maquis makes a few
    // hundred a day. They go, so that each watched query sees the generated day it would see.
    world->db->runSync([](db::Connection& c) {
        // Payments and items are deleted before their orders, so no remaining row refers to a
        // deleted order.
        c.exec(
            QStringLiteral("DELETE FROM payments WHERE order_id IN (SELECT id FROM orders WHERE table_label "
                           "LIKE 'Banc%')"));
        c.exec(QStringLiteral("DELETE FROM order_items WHERE order_id IN (SELECT id FROM orders WHERE "
                              "table_label LIKE 'Banc%')"));
        c.exec(QStringLiteral("DELETE FROM orders WHERE table_label LIKE 'Banc%'"));
    });
    // Built after the clean-up, so its first load already reflects the trimmed data.
    auto query = make();
    // The initial load completes before the slots are connected, so its emission is never taken
    // for a sale's.
    while (query->loading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // One timer for the whole run; both stamps are read from it and only their difference is used.
    QElapsedTimer clock;
    clock.start();
    qint64 noticed = 0, emitted = 0;
    auto c1 = QObject::connect(world->db.get(), &db::AppDatabase::tablesChanged,
                               [&] { noticed = clock.nsecsElapsed(); });
    auto c2 =
        QObject::connect(query.get(), &db::LiveQueryBase::changed, [&] { emitted = clock.nsecsElapsed(); });
    for (auto _ : state) {
        // Cleared so that the loop below waits for this iteration's emission and not an earlier
        // one.
        emitted = 0;
        const auto lines = fiveLines();
        db::blockingWait(world->orders->createOrder(lines, nextLabel()));
        while (emitted == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // For example noticed at 2 000 000 ns and emitted at 2 350 000 ns gives 0.00035 s,
        // reported as 350 µs.
        state.SetIterationTime(double(emitted - noticed) / 1e9);
    }
    // The lambdas capture locals by reference, so both connections must go before the function
    // returns.
    QObject::disconnect(c1);
    QObject::disconnect(c2);
}

void BM_ReEmit_ActiveOrders(benchmark::State& s) {
    reEmission(s, [] { return world->orders->watchActiveOrders(); });
}
void BM_ReEmit_TodayOrders(benchmark::State& s) {
    reEmission(s, [] { return world->orders->watchTodayOrders(); });
}
void BM_ReEmit_LowStock(benchmark::State& s) {
    reEmission(s, [] {
        // Static: built on the first call and kept until exit, so the DAO behind the watched query
        // lives past the benchmark.
        static stores::ProductDao products(*world->db, world->clock);
        return products.watchLowStock();
    });
}

} // namespace

// Picks the upper middle for an even count: {3, 1, 4, 2} sorts to {1, 2, 3, 4} and gives s[2] = 3.
BENCHMARK(BM_CreateOrder5_Store)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
        std::vector<double> s(v);
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    });
BENCHMARK(BM_CreateOrder5_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreatePayment_Store)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreatePayment_Bare)->Unit(benchmark::kMicrosecond);
// Manual time takes each iteration's duration from SetIterationTime, over a fixed 50 sales.
BENCHMARK(BM_ReEmit_ActiveOrders)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_ReEmit_TodayOrders)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_ReEmit_LowStock)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

int main(int argc, char** argv) {
    core::pinLocalTimeZone(); // as the till does
    // Set before the QApplication is constructed, which is when the platform plugin is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Runs after Initialize has consumed the benchmark flags and before any benchmark, whatever
    // filter is given.
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed explicitly before returning; the rest of World is never destroyed.
    world->bare.reset();
    return 0;
}
