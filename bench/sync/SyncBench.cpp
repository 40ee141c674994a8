// Sync figures against the real service: the first sync of a device joining a workspace that
// holds a year of sales, the raw cost of writing the same rows locally, a push of journalled
// changes and an idle refresh (requests counted by a relay).
//   bench_sync [--orders N]   (default 100000; SOVALIKO_CLOUD_BIN must name the service binary)
#include "CloudService.h"
#include "FaultProxy.h"
#include "support/Fakes.h"
#include "support/RunTask.h"

#include "cloud/BackendClient.h"
#include "cloud/SaasApi.h"
#include "db/AppDatabase.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "state/CloudDevice.h"
#include "state/WorkspaceNotifier.h"
#include "sync/BackendSyncRemote.h"
#include "sync/SyncEngine.h"
#include "sync/SyncMapping.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

using namespace sovaliko;
using sovaliko::testing::runTask;

namespace {

// One linked device whose backend points at the given port, started to completion in the
// constructor.
struct Dev {
    explicit Dev(int port) {
        state::CloudDevice::Options o;
        // main passes the relay's port, so every request of this device goes through the relay and
        // is counted.
        o.backend.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        o.backend.publishableKey = QString::fromStdString(cloud::test::CloudService::instance().key());
        o.guardLimit = std::chrono::milliseconds(3'600'000); // measuring, not guarding
        device = std::make_unique<state::CloudDevice>(platform.platform, o);
        // runTask blocks until the device has started.
        runTask(device->start());
    }
    // Declared before the device, which is built from it, so it is constructed first and destroyed
    // last.
    sovaliko::testing::FakePlatform platform;
    std::unique_ptr<state::CloudDevice> device;
};

// A year of sales: `orders` orders of 3 lines, one payment each, over 365 days.
void generateYear(db::AppDatabase& database, int orders) {
    database.runSync([orders](db::Connection& c) {
        db::Transaction t(c);
        // The smallest category id, or 1 when the table holds none.
        const qint64 category = c.queryInt(QStringLiteral("SELECT MIN(id) FROM categories")).value_or(1);
        QList<qint64> products;
        // Forty products priced 300, 350 and so on up to 300 + 50 × 39 = 2 250.
        for (int p = 0; p < 40; ++p) {
            c.execute(
                QStringLiteral("INSERT INTO products (name, price_in_fcfa, category_id) VALUES (?, ?, ?)"),
                QStringLiteral("Produit %1").arg(p), qint64(300 + 50 * p), category);
            products << c.lastInsertRowId();
        }
        const qint64 start = QDateTime(QDate(2026, 1, 1), QTime(8, 0)).toSecsSinceEpoch();
        for (int i = 0; i < orders; ++i) {
            // The spacing is computed before multiplying: with 100 000 orders, 31 536 000 / 100
            // 000 gives 315 s, so order i is placed 315 × i seconds after the start.
            const qint64 at = start + qint64(i) * (365LL * 86400 / orders);
            c.execute(QStringLiteral(
                          "INSERT INTO orders (table_label, status, total_in_fcfa, created_at, updated_at) "
                          "VALUES (?, 1, ?, ?, ?)"),
                      QStringLiteral("Table %1").arg(i % 8 + 1), qint64(3000), at, at);
            const qint64 order = c.lastInsertRowId();
            for (int l = 0; l < 3; ++l)
                c.execute(QStringLiteral(
                              "INSERT INTO order_items (order_id, product_id, quantity, unit_price_in_fcfa, "
                              "unit_cost_in_fcfa, pack_size) VALUES (?, ?, 2, 500, 300, 1)"),
                          order, products[(i + l) % products.size()]);
            // Each order gets one payment of its full 3 000, so every order accounts for 5 rows,
            // which is the orders × 5 that rawInsertRate writes.
            c.execute(QStringLiteral("INSERT INTO payments (order_id, amount_in_fcfa, method, paid_at) "
                                     "VALUES (?, 3000, 0, ?)"),
                      order, at);
        }
        t.commit();
        return 0;
    });
}

// Sums the row counts of every synced table; a count that comes back empty adds 0.
qint64 rowCount(db::AppDatabase& database) {
    return database.runSync([](db::Connection& c) {
        qint64 n = 0;
        for (const auto& t : sync::SyncMapping::tables())
            n += c.queryInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.local)).value_or(0);
        return n;
    });
}

// Writing the same kinds of rows into SQLCipher in transactions of 500, nothing else; the uuid
// index kept up to date row by row, or built once after the rows as a first pull does.
double rawInsertRate(db::AppDatabase& database, int orders, bool indexAfter) {
    return database.runSync([orders, indexAfter](db::Connection& c) {
        c.exec(QStringLiteral(
            "CREATE TABLE raw_items (id INTEGER PRIMARY KEY, uuid TEXT, order_id INTEGER, "
            "product_id INTEGER, quantity INTEGER, unit_price_in_fcfa INTEGER, unit_cost_in_fcfa "
            "INTEGER, pack_size INTEGER, note TEXT)"));
        // The same unique index is created before the rows or after them, depending on indexAfter.
        const QString index = QStringLiteral("CREATE UNIQUE INDEX raw_items_uuid ON raw_items (uuid)");
        if (!indexAfter) c.exec(index);
        const int rows = orders * 5;
        QElapsedTimer timer;
        timer.start();
        // 100 000 orders give 500 000 rows, written as 1 000 transactions of 500.
        for (int page = 0; page * 500 < rows; ++page) {
            db::Transaction t(c);
            for (int i = page * 500; i < std::min(rows, (page + 1) * 500); ++i)
                c.execute(QStringLiteral("INSERT INTO raw_items (uuid, order_id, product_id, quantity, "
                                         "unit_price_in_fcfa, unit_cost_in_fcfa, pack_size, note) VALUES (?, "
                                         "?, ?, 2, 500, 300, 1, '')"),
                          sync::SyncEngine::randomUuid(), qint64(i / 3 + 1), qint64(i % 40 + 1));
            t.commit();
        }
        // Building the index afterwards is still inside the timed span.
        if (indexAfter) c.exec(index);
        const double seconds = timer.nsecsElapsed() / 1e9;
        // Dropped after the timer is read, so the second call can create the table again.
        c.exec(QStringLiteral("DROP TABLE raw_items"));
        return rows / seconds;
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int orders = 100000;
    const QStringList args = app.arguments();
    // The value is taken only when a word follows the flag; toInt gives 0 for text that is not a
    // number.
    if (const qsizetype i = args.indexOf(QStringLiteral("--orders")); i >= 0 && i + 1 < args.size())
        orders = args[i + 1].toInt();
    auto& service = cloud::test::CloudService::instance();
    // The service must be running before the relay is built on its port.
    service.start();
    QTextStream out(stdout);
    sync::test::FaultProxy relay(service.port());

    const std::string created =
        service.admin("workspace-create --name 'Maquis Banc' --manager 'Awa' --login bancsync"
                      " --pin 1234");
    // Logs in by code and enters the workspace with the answer, so the device is linked and can
    // sync.
    auto linkDevice = [&](Dev& d) {
        const cloud::CodeLogin answer =
            runTask(d.device->api().loginByCode(QStringLiteral("bancsync"), QStringLiteral("1234")));
        runTask(d.device->workspace().enterWorkspace(answer));
    };

    Dev a(relay.port());
    linkDevice(a);
    // A first sync of the fresh device, untimed, before any data is written.
    runTask(a.device->workspace().syncNow());

    // Push of 10 000 journalled changes.
    {
        a.device->database().runSync([](db::Connection& c) {
            db::Transaction t(c);
            // Ten thousand expenses in one transaction, with amounts 100 to 10 099.
            for (int i = 0; i < 10000; ++i)
                c.execute(
                    QStringLiteral(
                        "INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES (?, ?, 6, 0)"),
                    QStringLiteral("Dépense %1").arg(i), qint64(100 + i));
            t.commit();
            return 0;
        });
        QElapsedTimer timer;
        timer.start();
        // The rate printed is rows sent divided by elapsed seconds.
        const auto report = runTask(a.device->workspace().syncNow());
        const double s = timer.nsecsElapsed() / 1e9;
        out << "push 10000 changes: " << s << " s, " << qRound(report->sent / s) << " rows/s (sent "
            << report->sent << ")\n";
    }

    QElapsedTimer gen;
    gen.start();
    // Generated after the timed push, so the year is not part of those 10 000 changes.
    generateYear(a.device->database(), orders);
    out << "generated " << orders << " orders in " << gen.elapsed() << " ms\n";
    out.flush();
    {
        QElapsedTimer timer;
        timer.start();
        const auto report = runTask(a.device->workspace().syncNow());
        const double s = timer.nsecsElapsed() / 1e9;
        out << "push of the year: " << s << " s, " << qRound(report->sent / s) << " rows/s (sent "
            << report->sent << ")\n";
        out.flush();
    }

    // Transport and parsing alone: every page of every table, nothing written.
    {
        // A separate device used only for fetching; linking it supplies the workspace id.
        Dev probe(relay.port());
        linkDevice(probe);
        sync::BackendSyncRemote remote(probe.device->backend());
        const QString ws = probe.device->workspace().link()->workspaceId;
        QElapsedTimer timer;
        timer.start();
        qint64 rows = 0;
        for (const auto& t : sync::SyncMapping::tables()) {
            // Stops at the first short page; a table whose row count is a multiple of 500 costs
            // one extra empty request.
            for (qint64 offset = 0;; offset += 500) {
                const QJsonArray page = runTask(remote.changes(
                    t.remote, ws, QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC), offset, 500));
                rows += page.size();
                if (page.size() < 500) break;
            }
        }
        const double s = timer.nsecsElapsed() / 1e9;
        out << "fetch and parse only: " << rows << " rows in " << s << " s, " << qRound(rows / s)
            << " rows/s\n";
        out.flush();
    }

    // Joins after the year has been pushed, so its first sync pulls all of it.
    Dev b(relay.port());
    linkDevice(b);
    {
        // Requests are counted by difference, since the relay's count covers every earlier step.
        const int before = relay.requestsSeen();
        QElapsedTimer timer;
        timer.start();
        const auto report = runTask(b.device->workspace().syncNow());
        const double s = timer.nsecsElapsed() / 1e9;
        out << "first sync: " << report->received << " rows in " << s << " s, "
            << qRound(report->received / s) << " rows/s end to end, " << relay.requestsSeen() - before
            << " requests; local rows " << rowCount(b.device->database()) << "\n";
        const double rate = report->received / s;
        // Measured on the joined device's database after its first sync, with the order count
        // taken from --orders.
        const double raw = rawInsertRate(b.device->database(), orders, false);
        out << "raw SQLCipher insert, pages of 500, uuid index kept row by row: " << qRound(raw)
            << " rows/s; first sync = " << qRound(100.0 * rate / raw) << " % of it\n";
        const double rawAfter = rawInsertRate(b.device->database(), orders, true);
        out << "raw SQLCipher insert, pages of 500, uuid index built after: " << qRound(rawAfter)
            << " rows/s; first sync = " << qRound(100.0 * rate / rawAfter) << " % of it\n";
        out.flush();
    }
    {
        // Brings the device up to date before the cursors are moved and before the timing.
        runTask(b.device->workspace().syncNow());
        // Every pull reaches 5 minutes behind its cursor, and the whole year was written in the
        // last minutes: until then an "idle" refresh would fetch it all again. A till's steady
        // state is a shop whose last changes are older than that; the cursors are moved
        // 10 minutes on to stand for it (the service still runs all nine queries).
        b.device->database().runSync([](db::Connection& c) {
            c.exec(QStringLiteral("UPDATE sync_cursors SET at = at + 600"));
            return 0;
        });
        const int before = relay.requestsSeen();
        QElapsedTimer timer;
        timer.start();
        const int n = 20;
        for (int i = 0; i < n; ++i)
            runTask(b.device->workspace().syncNow());
        // The request count is divided as integers, so a fraction of a request per refresh is
        // dropped.
        out << "idle refresh: " << timer.elapsed() / double(n) << " ms, "
            << (relay.requestsSeen() - before) / n << " requests\n";
    }
    service.stop();
    return 0;
}
