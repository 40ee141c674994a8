// The engine against an in-memory cloud: identities, folding, the journal during a push, apply
// rules and the failures that must not lose or corrupt anything.
#include "support/Fakes.h"
#include "support/RunTask.h"

#include "db/AppDatabase.h"
#include "db/Connection.h"
#include "db/DatabaseSchema.h"
#include "db/SyncSchema.h"
#include "state/LastSyncNotifier.h"
#include "state/PendingSyncCount.h"
#include "sync/SyncEngine.h"
#include "sync/SyncMapping.h"
#include "sync/SyncRemote.h"
#include "sync/SyncTime.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

namespace sovaliko::sync {
namespace {

using testing::runTask;

// The cloud tables in memory, newest first by a logical clock standing for updated_at.
class MemoryRemote : public SyncRemote {
public:
    // Maps cloud table name → row id → row, as put has merged it.
    QMap<QString, QMap<QString, QJsonObject>> tables; // cloud table → id → row
    // A logical clock in milliseconds; each put moves it 1000 ms forward, so every write gets a
    // later updated_at than the one before.
    qint64 clockMs = QDateTime(QDate(2026, 12, 15), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch();
    // Awaited inside upsert before any row is stored, so a test can write locally while a push is
    // in flight.
    std::function<QCoro::Task<void>()> duringUpsert; // runs while an upsert is in flight
    // Counts calls to upsert; a push made only of deletions leaves it unchanged.
    int upserts = 0;
    // Counts calls to changes, one per page asked for.
    int pageRequests = 0;

    // Stamps the row with the next clock value, defaults deleted to false and merges its fields
    // into any stored row with that id, so a tombstone of just {id, deleted: true} keeps the row's
    // other fields.
    void put(const QString& table, QJsonObject row) {
        clockMs += 1000;
        row.insert(QStringLiteral("updated_at"), SyncTime::toCloud(clockMs));
        if (!row.contains(QStringLiteral("deleted"))) row.insert(QStringLiteral("deleted"), false);
        // operator[] creates the row when the id is new.
        QJsonObject& target = tables[table][row.value(QStringLiteral("id")).toString()];
        for (auto it = row.begin(); it != row.end(); ++it)
            target.insert(it.key(), it.value());
    }

    // Returns rows whose updated_at is at or after since, newest first, from offset up to limit;
    // because the bound is inclusive, a row stamped exactly at the cursor comes again. The second
    // argument is ignored.
    QCoro::Task<QJsonArray> changes(QString table, QString, QDateTime since, qint64 offset,
                                    int limit) override {
        ++pageRequests;
        QList<QJsonObject> rows;
        for (const QJsonObject& r : tables.value(table))
            if (*SyncTime::parse(r.value(QStringLiteral("updated_at")).toString()) >=
                since.toMSecsSinceEpoch())
                rows << r;
        // Comparing the strings orders rows by time, because toCloud writes one fixed-width UTC
        // format.
        std::sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value(QStringLiteral("updated_at")).toString() >
                   b.value(QStringLiteral("updated_at")).toString();
        });
        QJsonArray page;
        for (qsizetype i = offset; i < rows.size() && page.size() < limit; ++i)
            page.append(rows[i]);
        co_return page;
    }
    // Rows are stored only once the hook has returned.
    QCoro::Task<void> upsert(QString table, QJsonArray rows) override {
        ++upserts;
        if (duringUpsert) co_await duringUpsert();
        for (const QJsonValue& v : rows)
            put(table, v.toObject());
    }
    // Each id becomes a tombstone put, with a fresh updated_at like any other change.
    QCoro::Task<void> markDeleted(QString table, QStringList ids) override {
        for (const QString& id : ids)
            put(table, QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("deleted"), true}});
        co_return;
    }
};

// Each test gets its own fake platform and so its own database file; platform is declared before
// database, so it already exists when database's options read its directory and secure storage.
class EngineTest : public ::testing::Test {
protected:
    EngineTest()
        : database(db::AppDatabase::Options{platform.directories->supportDir() + QStringLiteral("/s.sqlite"),
                                            platform.secureStorage}) {}

    // A new engine for workspace ws-1 on every call: only the database and the remote carry state
    // from one run to the next.
    SyncReport run() {
        SyncEngine engine(database, remote, QStringLiteral("ws-1"));
        return runTask(engine.run());
    }
    template <class... A>
    qint64 exec(const QString& sql, const A&... args) {
        return database.runSync([sql, args...](db::Connection& c) {
            c.execute(sql, args...);
            return c.lastInsertRowId();
        });
    }
    qint64 value(const QString& sql) {
        // Returns -1 for no row or null, telling a missing value apart from 0, unlike
        // Device::count.
        return database.runSync([sql](db::Connection& c) { return c.queryInt(sql).value_or(-1); });
    }
    QString text(const QString& sql) {
        return database.runSync([sql](db::Connection& c) {
            db::Statement s = c.prepare(sql);
            // An empty string when the query returns no row.
            return s.step() ? s.text(0) : QString();
        });
    }

    testing::FakePlatform platform;
    db::AppDatabase database;
    MemoryRemote remote;
};

// stableUuid trims and folds case, so " boissons " and "Boissons" give one id while another
// workspace gives another; stableUuid yields version 5, randomUuid yields version 4, and 200
// random draws are all different.
TEST(SyncIdentity, StableUuidsIgnoreCaseAndSpacesAndCarryTheirVersion) {
    const QString a = SyncEngine::stableUuid(QStringLiteral("w1"), QStringLiteral("categories"),
                                             QStringLiteral("Boissons"));
    EXPECT_EQ(a, SyncEngine::stableUuid(QStringLiteral("w1"), QStringLiteral("categories"),
                                        QStringLiteral(" boissons ")));
    EXPECT_NE(a, SyncEngine::stableUuid(QStringLiteral("w2"), QStringLiteral("categories"),
                                        QStringLiteral("Boissons")));
    const QRegularExpression v5(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    const QRegularExpression v4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    EXPECT_TRUE(v5.match(a).hasMatch()) << a.toStdString();
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString r = SyncEngine::randomUuid();
        EXPECT_TRUE(v4.match(r).hasMatch()) << r.toStdString();
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 200);
}

// Times go out with milliseconds and Z. parse takes Z or any offset, so a time one hour later at
// +01:00 is the same instant; it drops digits past the millisecond (.123456 gives .123), reads a
// time without a fraction as .000, and refuses other formats and the empty string.
TEST(SyncIdentity, WireTimesRoundTripAndAcceptAnyOffset) {
    EXPECT_EQ(SyncTime::toCloud(0), QStringLiteral("1970-01-01T00:00:00.000Z"));
    const qint64 ms = QDateTime(QDate(2026, 12, 15), QTime(4, 3, 12, 123), Qt::UTC).toMSecsSinceEpoch();
    EXPECT_EQ(SyncTime::toCloud(ms), QStringLiteral("2026-12-15T04:03:12.123Z"));
    EXPECT_EQ(SyncTime::parse(QStringLiteral("2026-12-15T04:03:12.123456+00:00")), ms);
    EXPECT_EQ(SyncTime::parse(QStringLiteral("2026-12-15T05:03:12.123+01:00")), ms);
    EXPECT_EQ(SyncTime::parse(QStringLiteral("2026-12-15T04:03:12.123Z")), ms);
    EXPECT_EQ(SyncTime::parse(QStringLiteral("1999-12-31T23:59:59Z")), 946684799000);
    EXPECT_FALSE(SyncTime::parse(QStringLiteral("15/12/2026")).has_value());
    EXPECT_FALSE(SyncTime::parse(QString()).has_value());
}

// Today and yesterday are named with HHhMM, any other day is written dd/MM/yyyy, and no time at
// all reads as never synchronised.
TEST(SyncLabel, SaysTodayYesterdayOrTheDate) {
    const QDateTime now(QDate(2026, 12, 15), QTime(10, 0));
    using state::LastSyncNotifier;
    EXPECT_EQ(LastSyncNotifier::syncLabel(std::nullopt, now), QStringLiteral("Jamais synchronisé"));
    EXPECT_EQ(LastSyncNotifier::syncLabel(QDateTime(QDate(2026, 12, 15), QTime(7, 5)), now),
              QStringLiteral("Synchronisé aujourd'hui à 07h05"));
    EXPECT_EQ(LastSyncNotifier::syncLabel(QDateTime(QDate(2026, 12, 14), QTime(23, 50)), now),
              QStringLiteral("Synchronisé hier à 23h50"));
    EXPECT_EQ(LastSyncNotifier::syncLabel(QDateTime(QDate(2026, 12, 3), QTime(9, 0)), now),
              QStringLiteral("Synchronisé le 03/12/2026 à 09h00"));
}

TEST(LastSync, MarkAndClearAreKeptInMilliseconds) {
    testing::MemoryPreferences prefs;
    // The clock is injected, so markNow stores exactly this time, milliseconds included.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(1'765'000'000'123, Qt::UTC);
    state::LastSyncNotifier n(
        prefs, [t] { return t; }, std::nullopt);
    n.markNow();
    EXPECT_EQ(prefs.getInt(QStringLiteral("last_sync_at_ms")), 1'765'000'000'123);
    EXPECT_EQ(state::LastSyncNotifier::loadLastSync(prefs), t);
    n.clear();
    EXPECT_FALSE(state::LastSyncNotifier::loadLastSync(prefs).has_value());
}

TEST_F(EngineTest, FirstRunSeedsAndPushesDefaultsWithStableIds) {
    // With categories, tables and outbox emptied, the database looks freshly installed, and the
    // first run seeds the defaults and pushes them.
    exec(QStringLiteral("DELETE FROM categories"));
    exec(QStringLiteral("DELETE FROM restaurant_tables"));
    exec(QStringLiteral("DELETE FROM sync_outbox"));
    const SyncReport r = run();
    EXPECT_GT(r.sent, 0);
    EXPECT_EQ(r.pending, 0);
    EXPECT_EQ(remote.tables.value(QStringLiteral("categories")).size(),
              value(QStringLiteral("SELECT COUNT(*) FROM categories")));
    // Seeded restaurant tables take stableUuid(workspace, table, label), so devices that seed the
    // same defaults make the same ids.
    const QString label = text(QStringLiteral("SELECT label FROM restaurant_tables ORDER BY id LIMIT 1"));
    EXPECT_TRUE(remote.tables.value(QStringLiteral("restaurant_tables"))
                    .contains(SyncEngine::stableUuid(QStringLiteral("ws-1"),
                                                     QStringLiteral("restaurant_tables"), label)));
    EXPECT_EQ(r.text(), QStringLiteral("envoyées %1, reçues %2, en attente 0").arg(r.sent).arg(r.received));
}

TEST_F(EngineTest, AChangeMadeWhilePushingStaysJournalled) {
    run();
    const qint64 category = value(QStringLiteral("SELECT MIN(id) FROM categories"));
    const qint64 id = exec(
        QStringLiteral("INSERT INTO products (name, price_in_fcfa, category_id) VALUES ('Coca', 500, ?)"),
        category);
    // The hook clears itself first so the next run's push leaves the price alone, then updates the
    // product through the worker while the push is waiting.
    remote.duringUpsert = [this, id]() -> QCoro::Task<void> {
        remote.duringUpsert = nullptr;
        co_await database.run([id](db::Connection& c) {
            c.execute(QStringLiteral("UPDATE products SET price_in_fcfa = 600 WHERE id = ?"), id);
        });
    };
    const SyncReport r = run();
    // The change made mid-push is still pending after this run.
    EXPECT_EQ(r.pending, 1);
    const SyncReport next = run();
    // The next run sends it, and the cloud ends with 600.
    EXPECT_EQ(next.pending, 0);
    const QString uuid = text(QStringLiteral("SELECT uuid FROM products WHERE id = %1").arg(id));
    EXPECT_EQ(remote.tables[QStringLiteral("products")][uuid].value(QStringLiteral("price_xof")).toInteger(),
              600);
}

TEST_F(EngineTest, DeletesTravelAsSoftDeletesAndUnsentRowsVanishQuietly) {
    run();
    const qint64 category = value(QStringLiteral("SELECT MIN(id) FROM categories"));
    // kept is pushed before the deletes, while gone never leaves the device.
    const qint64 kept = exec(
        QStringLiteral("INSERT INTO products (name, price_in_fcfa, category_id) VALUES ('Fanta', 500, ?)"),
        category);
    run();
    const QString uuid = text(QStringLiteral("SELECT uuid FROM products WHERE id = %1").arg(kept));
    const qint64 gone =
        exec(QStringLiteral("INSERT INTO products (name, price_in_fcfa, category_id) VALUES ('Essai', 1, ?)"),
             category);
    // gone is created and edited between two runs.
    exec(QStringLiteral("UPDATE products SET price_in_fcfa = 2 WHERE id = ?"), gone);
    exec(QStringLiteral("DELETE FROM products WHERE id IN (?, ?)"), kept, gone);
    const int upsertsBefore = remote.upserts;
    const SyncReport r = run();
    // Only kept's deletion is sent; gone leaves no trace.
    EXPECT_EQ(r.sent, 1);
    EXPECT_EQ(r.pending, 0);
    // A push made only of deletions makes no upsert call.
    EXPECT_EQ(remote.upserts, upsertsBefore);
    EXPECT_TRUE(remote.tables[QStringLiteral("products")][uuid].value(QStringLiteral("deleted")).toBool());
    // The cloud holds one product, kept, marked as deleted.
    EXPECT_EQ(remote.tables[QStringLiteral("products")].size(), 1);
}

TEST_F(EngineTest, PulledMovementsAddStockOnceAndOpenOrdersOccupyTables) {
    run();
    const QString catUuid = text(QStringLiteral("SELECT uuid FROM categories ORDER BY id LIMIT 1"));
    // A product made elsewhere, whose category reference is a local category's uuid.
    remote.put(QStringLiteral("products"), {{"id", "11111111-1111-4111-8111-111111111111"},
                                            {"name", "Castel"},
                                            {"price_xof", 600},
                                            {"category_id", catUuid},
                                            {"kit_size", QJsonValue()}});
    run();
    // Local stock is set to 10 so that the pulled movement of -3 leaves 7.
    exec(QStringLiteral("UPDATE products SET stock_quantity = 10 WHERE name = 'Castel'"));
    remote.put(QStringLiteral("stock_movements"), {{"id", "22222222-2222-4222-8222-222222222222"},
                                                   {"product_id", "11111111-1111-4111-8111-111111111111"},
                                                   {"type", "sale"},
                                                   {"quantity", -3},
                                                   {"stock_before", 10},
                                                   {"stock_after", 7}});
    run();
    EXPECT_EQ(value(QStringLiteral("SELECT stock_quantity FROM products WHERE name = 'Castel'")), 7);
    // With cursors gone, the whole history is pulled again; the movement already applied must not
    // take 3 more.
    exec(QStringLiteral("DELETE FROM sync_cursors"));
    run();
    EXPECT_EQ(value(QStringLiteral("SELECT stock_quantity FROM products WHERE name = 'Castel'")), 7);

    // Table 4 is created and pushed here, before the pulled order refers to it by label.
    exec(QStringLiteral("INSERT INTO restaurant_tables (label) VALUES ('Table 4')"));
    run();
    // A served order pulled from another device occupies its table.
    remote.put(QStringLiteral("orders"), {{"id", "33333333-3333-4333-8333-333333333333"},
                                          {"table_label", "Table 4"},
                                          {"status", "served"},
                                          {"total_xof", 1200}});
    run();
    EXPECT_EQ(value(QStringLiteral("SELECT is_occupied FROM restaurant_tables WHERE label = 'Table 4'")), 1);
    // Occupancy is derived: it journals nothing.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM sync_outbox")), 0);
    // A tombstone for the order removes it locally and frees the table.
    remote.put(QStringLiteral("orders"), {{"id", "33333333-3333-4333-8333-333333333333"}, {"deleted", true}});
    run();
    EXPECT_EQ(value(QStringLiteral("SELECT is_occupied FROM restaurant_tables WHERE label = 'Table 4'")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM orders")), 0);
}

TEST_F(EngineTest, APulledRowNeverOverwritesAnUnsentLocalChange) {
    run();
    const qint64 id = exec(QStringLiteral(
        "INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('Glace', 1000, 1, 0)"));
    // Pushed so that the row has its uuid in the cloud.
    run();
    const QString uuid = text(QStringLiteral("SELECT uuid FROM expenses WHERE id = %1").arg(id));
    // This local edit is not yet sent when the remote version arrives.
    exec(QStringLiteral("UPDATE expenses SET amount_in_fcfa = 1500 WHERE id = ?"), id);
    // Another device changes the same row; this one's push happens first and wins.
    remote.put(
        QStringLiteral("expenses"),
        {{"id", uuid}, {"label", "Glace"}, {"amount_xof", 900}, {"category", "food"}, {"method", "cash"}});
    // One run pushes 1500 and keeps it; the pulled 900 does not overwrite it.
    run();
    EXPECT_EQ(value(QStringLiteral("SELECT amount_in_fcfa FROM expenses")), 1500);
    EXPECT_EQ(remote.tables[QStringLiteral("expenses")][uuid].value(QStringLiteral("amount_xof")).toInteger(),
              1500);
}

TEST_F(EngineTest, AMalformedPageRollsBackLowersTheFlagAndKeepsTheCursor) {
    run();
    // The first expense is valid and the second has an unknown category, and both land in the same
    // page.
    remote.put(QStringLiteral("expenses"), {{"id", "44444444-4444-4444-8444-444444444444"},
                                            {"label", "Bon"},
                                            {"amount_xof", 10},
                                            {"category", "food"},
                                            {"method", "cash"}});
    remote.put(QStringLiteral("expenses"), {{"id", "55555555-5555-4555-8555-555555555555"},
                                            {"label", "Mauvais"},
                                            {"amount_xof", 10},
                                            {"category", "bijoux"},
                                            {"method", "cash"}});
    // The cursor before the run, or -1 if there is none.
    const qint64 cursor = value(QStringLiteral("SELECT at FROM sync_cursors WHERE tbl = 'expenses'"));
    SyncEngine engine(database, remote, QStringLiteral("ws-1"));
    EXPECT_THROW(runTask(engine.run()), SyncDataError);
    // The whole page is rolled back, the valid expense included.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenses")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT applying FROM sync_flags")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT at FROM sync_cursors WHERE tbl = 'expenses'")), cursor);
    // Local writes are journalled again at once.
    exec(QStringLiteral(
        "INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('Pain', 300, 1, 0)"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM sync_outbox WHERE tbl = 'expenses'")), 1);
}

// A table pulled for the first time is written with its uuid index set aside: rows already here
// and references inside the same page are still found by uuid, and afterwards every index is there
// and local writes are journalled again, also when the pull fails.
class FirstPullTest : public EngineTest {
protected:
    // Every uuid index and query index there, the uuid ones still unique.
    bool allIndexesThere() {
        // Expected are every query index plus idx_<table>_uuid for each synced table; each must
        // exist once, and those ending in _uuid must have been created UNIQUE.
        QStringList expected = db::DatabaseSchema::queryIndexNames();
        for (const auto& [table, cloud] : db::syncedTables())
            expected << QStringLiteral("idx_%1_uuid").arg(table);
        for (const QString& name : expected)
            if (value(
                    QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '%1' "
                                   "AND (name NOT GLOB '*_uuid' OR sql GLOB 'CREATE UNIQUE*')")
                        .arg(name)) != 1)
                return false;
        return true;
    }
    // Writes one expense and counts its outbox entries: 1 means the journal triggers are working
    // again.
    qint64 journalledExpenseAfterwards() {
        exec(QStringLiteral(
            "INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('Gaz', 100, 4, 0)"));
        return value(QStringLiteral("SELECT COUNT(*) FROM sync_outbox WHERE tbl = 'expenses'"));
    }
};

TEST_F(FirstPullTest, FindsRowsByUuidWithoutTheIndexAndPutsItBack) {
    // A local expense already carries this uuid and its outbox is cleared, so the pulled version
    // must update it, not add a second row.
    const QString known = QStringLiteral("11111111-1111-4111-8111-111111111111");
    const qint64 local = exec(QStringLiteral(
        "INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('Glace', 1000, 1, 0)"));
    exec(QStringLiteral("UPDATE expenses SET uuid = ? WHERE id = ?"), known, local);
    exec(QStringLiteral("DELETE FROM sync_outbox")); // sent from here long ago
    remote.put(
        QStringLiteral("expenses"),
        {{"id", known}, {"label", "Glace"}, {"amount_xof", 900}, {"category", "food"}, {"method", "cash"}});
    remote.put(QStringLiteral("expenses"), {{"id", "22222222-2222-4222-8222-222222222222"},
                                            {"label", "Pain"},
                                            {"amount_xof", 300},
                                            {"category", "food"},
                                            {"method", "cash"}});
    // The child is newer, so it comes first in the page.
    remote.put(QStringLiteral("categories"),
               {{"id", "33333333-3333-4333-8333-333333333333"}, {"name", "Boissons"}, {"sort_order", 1}});
    remote.put(QStringLiteral("categories"), {{"id", "44444444-4444-4444-8444-444444444444"},
                                              {"name", "Bières"},
                                              {"sort_order", 2},
                                              {"parent_id", "33333333-3333-4333-8333-333333333333"}});
    run();
    // Two expenses: the known one updated and the new one added.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenses")), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT amount_in_fcfa FROM expenses WHERE id = %1").arg(local)), 900);
    // The child category comes first in its page yet still finds its parent written in the same
    // page.
    EXPECT_EQ(value(QStringLiteral("SELECT parent_id FROM categories WHERE name = 'Bières'")),
              value(QStringLiteral("SELECT id FROM categories WHERE name = 'Boissons'")));
    EXPECT_TRUE(allIndexesThere());
    EXPECT_EQ(journalledExpenseAfterwards(), 1);
}

TEST_F(FirstPullTest, ThatFailsStillPutsTheIndexBack) {
    remote.put(QStringLiteral("expenses"), {{"id", "55555555-5555-4555-8555-555555555555"},
                                            {"label", "Mauvais"},
                                            {"amount_xof", 10},
                                            {"category", "bijoux"},
                                            {"method", "cash"}});
    // The unknown category makes the first pull of expenses fail.
    SyncEngine engine(database, remote, QStringLiteral("ws-1"));
    EXPECT_THROW(runTask(engine.run()), SyncDataError);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM expenses")), 0);
    // Nothing is written, yet every index is back and local writes are journalled again.
    EXPECT_TRUE(allIndexesThere());
    EXPECT_EQ(journalledExpenseAfterwards(), 1);
}

TEST_F(EngineTest, RowsWithUnknownReferencesAreSkippedUntilTheyAreKnown) {
    run();
    // An order line whose order and product do not exist on this device.
    remote.put(QStringLiteral("order_items"), {{"id", "66666666-6666-4666-8666-666666666666"},
                                               {"order_id", "77777777-7777-4777-8777-777777777777"},
                                               {"product_id", "88888888-8888-4888-8888-888888888888"},
                                               {"quantity", 1},
                                               {"unit_price_xof", 500}});
    run();
    // The line is skipped; the run completes without writing it.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM order_items")), 0);
}

TEST_F(EngineTest, PendingCountIsDistinctRows) {
    run();
    auto watched = state::PendingSyncCount::watch(database);
    const qint64 id = exec(QStringLiteral(
        "INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('A', 1, 1, 0)"));
    // Three writes to one row are three changes but one pending row.
    exec(QStringLiteral("UPDATE expenses SET amount_in_fcfa = 2 WHERE id = ?"), id);
    exec(QStringLiteral("UPDATE expenses SET amount_in_fcfa = 3 WHERE id = ?"), id);
    // QTRY keeps the event loop running for up to 3000 ms, because the watched count updates
    // asynchronously.
    QTRY_COMPARE_WITH_TIMEOUT(watched->value().value_or(-1), qint64(1), 3000);
}

} // namespace
} // namespace sovaliko::sync
