// Database figures: opening an encrypted file, a small write awaited through the worker versus
// the same statements on a bare connection, and the re-emission of a live query after a write.
//   bench_db --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "db/AppDatabase.h"
#include "db/Connection.h"
#include "db/EncryptedDatabase.h"
#include "db/LiveQuery.h"
#include "db/Transaction.h"
#include "platform/SecureStorage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sovaliko;
using namespace sovaliko::db;

namespace {

class MemoryStorage : public platform::SecureStorage {
public:
    QMap<QString, QString> values;
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!values.contains(key)) co_return std::nullopt;
        co_return values.value(key);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        values[key] = value;
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        values.remove(key);
        co_return;
    }
};

// One encrypted database file shared by the benchmarks, created once.
struct BenchFile {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/sovaliko.sqlite");
    std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
    BenchFile() {
        AppDatabase db(AppDatabase::Options{path, storage});
        db.runSync([](Connection& c) {
            c.execute("INSERT INTO orders (table_label, status) VALUES ('Table 1', 0)");
        });
    }
    QString key() const { return storage->values.value(QStringLiteral("sovaliko_db_key")); }
};

BenchFile& benchFile() {
    static BenchFile file;
    return file;
}

void pumpUntil(const bool& done) {
    QEventLoop loop;
    while (!done)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void smallWrite(Connection& c) {
    Transaction t(c);
    c.execute(
        "INSERT INTO order_items (order_id, product_id, quantity, unit_price_in_fcfa) VALUES (1, 1, 1, 500)");
    c.execute("UPDATE orders SET total_in_fcfa = total_in_fcfa + 500, updated_at = updated_at WHERE id = 1");
    t.commit();
}

// The till's path: the AppDatabase object, its probe of the file, the working connection with
// the passphrase, the schema check, and the first query.
void BM_OpenExistingAndFirstQuery(benchmark::State& state) {
    BenchFile& f = benchFile();
    for (auto _ : state) {
        AppDatabase db(AppDatabase::Options{f.path, f.storage});
        benchmark::DoNotOptimize(
            db.runSync([](Connection& c) { return c.queryInt("SELECT count(*) FROM orders"); }));
    }
}
BENCHMARK(BM_OpenExistingAndFirstQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

// One connection with the text passphrase and one query: the cost of the key derivation alone.
void BM_KeyedConnectionAndFirstQuery(benchmark::State& state) {
    BenchFile& f = benchFile();
    for (auto _ : state) {
        auto c = Connection::open(f.path);
        c->exec(EncryptedDatabase::keyPragma(f.key()));
        benchmark::DoNotOptimize(c->queryInt("SELECT count(*) FROM orders"));
    }
}
BENCHMARK(BM_KeyedConnectionAndFirstQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

// One insert and one update in one transaction, awaited by a coroutine on this (UI) thread.
void BM_SmallWriteThroughWorker(benchmark::State& state) {
    BenchFile& f = benchFile();
    AppDatabase db(AppDatabase::Options{f.path, f.storage});
    db.runSync([](Connection&) {});
    for (auto _ : state) {
        bool done = false;
        auto task = [&]() -> QCoro::Task<void> {
            co_await db.run(smallWrite);
            done = true;
        }();
        pumpUntil(done);
    }
}
BENCHMARK(BM_SmallWriteThroughWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same statements on a bare connection with the same settings (WAL, synchronous FULL).
void BM_SmallWriteBareConnection(benchmark::State& state) {
    BenchFile& f = benchFile();
    auto c = EncryptedDatabase::openWorking(f.path, f.key());
    for (auto _ : state)
        smallWrite(*c);
}
BENCHMARK(BM_SmallWriteBareConnection)->Unit(benchmark::kMicrosecond)->UseRealTime();

// From a write sent by the UI thread to the new value of a live query watching that table.
void BM_LiveQueryReemission(benchmark::State& state) {
    BenchFile& f = benchFile();
    AppDatabase db(AppDatabase::Options{f.path, f.storage});
    LiveQuery<qint64> query(db, {"order_items"}, [](Connection& c) {
        return c.queryInt("SELECT count(*) FROM order_items WHERE order_id = 1").value_or(0);
    });
    bool loaded = false;
    QObject::connect(&query, &LiveQueryBase::changed, [&] { loaded = true; });
    pumpUntil(loaded);
    for (auto _ : state) {
        const qint64 before = query.value().value_or(0);
        bool seen = false;
        auto connection =
            QObject::connect(&query, &LiveQueryBase::changed, [&] { seen = query.value() != before; });
        db.post({smallWrite, [] {}, [](std::exception_ptr) {}});
        pumpUntil(seen);
        QObject::disconnect(connection);
    }
}
BENCHMARK(BM_LiveQueryReemission)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
