// The worker runs functions in order off the UI thread, delivers results and errors to the
// awaiting coroutine, and tells the UI thread once per task which tables its commits changed.

#include "DbTestSupport.h"

#include "db/DatabaseError.h"
#include "db/DatabaseSchema.h"
#include "db/Transaction.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using namespace sovaliko;
using namespace sovaliko::db;
using sovaliko::testing::count;
using sovaliko::testing::TestDatabase;

namespace {

// Pumps the UI thread's events until `done` (the till's own event loop, in miniature).
void pumpUntil(const bool& done) {
    // QEventLoop::WaitForMoreEvents makes each pass sleep until an event arrives, so the loop does
    // not spin. `done` must therefore be set by something this thread handles as an event, or the
    // call never returns.
    QEventLoop loop;
    while (!done)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

QCoro::Task<qint64> insertThenCount(AppDatabase& db, QStringList* order) {
    // In the fresh test database this is the first expense, so lastInsertRowId gives 1. The order
    // list below expects that as "inserted 1".
    const qint64 id = co_await db.run([](Connection& c) {
        c.execute("INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('a', 1, 0, 0)");
        return c.lastInsertRowId();
    });
    order->append(QStringLiteral("inserted %1").arg(id));
    try {
        // Table nowhere does not exist, so the statement fails on the worker. The failure comes
        // back as a DatabaseError thrown out of this co_await, and the coroutine carries on after
        // the catch.
        co_await db.run([](Connection& c) { c.execute("INSERT INTO nowhere VALUES (1)"); });
    } catch (const DatabaseError& e) {
        order->append(QStringLiteral("error"));
    }
    // Captures that own memory, as the stores' functions have.
    const QString label = QStringLiteral("a label long enough to live on the heap, not in a small buffer");
    // The label is captured by value and the lambda runs on the worker. The only row has label
    // 'a', which differs from this label, so the count is 1.
    const qint64 matching = co_await db.run([label](Connection& c) {
        return count(c, "SELECT count(*) FROM expenses WHERE label <> '" + label + "'");
    });
    co_return matching;
}

} // namespace

TEST(Worker, CoroutinesReceiveResultsAndErrorsOnTheUiThread) {
    TestDatabase t;
    AppDatabase& db = t.open();
    QStringList order;
    bool done = false;
    qint64 total = -1;
    // The lambda captures the test's locals by reference. They stay alive because pumpUntil does
    // not return until the last step sets done.
    auto driver = [&]() -> QCoro::Task<void> {
        total = co_await insertThenCount(db, &order);
        // db.thread() is the thread the AppDatabase object belongs to. The check shows the
        // coroutine resumes there, not on the worker.
        EXPECT_EQ(QThread::currentThread(), db.thread());
        done = true;
    };
    // The task is kept in a local so it lives until pumpUntil returns.
    auto task = driver();
    pumpUntil(done);
    EXPECT_EQ(total, 1);
    // "error" after "inserted 1" shows the failing call was reported in turn and did not end the
    // coroutine.
    EXPECT_EQ(order, QStringList({"inserted 1", "error"}));
}

TEST(Worker, FunctionsRunInOrderOnTheWorkerThread) {
    TestDatabase t;
    AppDatabase& db = t.open();
    QList<int> seen;
    QThread* uiThread = QThread::currentThread();
    bool offUi = true;
    bool done = false;
    for (int i = 0; i < 20; ++i)
        db.post({[&, i](Connection&) {
                     seen << i;
                     // offUi stays true only if each of the 20 functions ran on a thread other
                     // than the UI thread.
                     offUi = offUi && QThread::currentThread() != uiThread;
                 },
                 // The completion runs on the worker: hand it to this thread as an event, so the
                 // loop below wakes up to see it.
                 [&, i] {
                     // Each completion queues an event that sets done to i == 19. Only the
                     // twentieth one leaves done true and lets the loop below return.
                     QMetaObject::invokeMethod(
                         &db, [&done, i] { done = i == 19; }, Qt::QueuedConnection);
                 },
                 [](std::exception_ptr) {}});
    pumpUntil(done);
    QList<int> expected;
    for (int i = 0; i < 20; ++i)
        expected << i;
    // The list 0..19 shows the functions ran in the order they were posted.
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(offUi);
}

TEST(Worker, RolledBackTransactionNotifiesNothingAndKeepsNoRow) {
    TestDatabase t;
    AppDatabase& db = t.open();
    // An empty task runs before the spy is attached, so the spy only sees what the failing task
    // does.
    db.runSync([](Connection&) {});
    QSignalSpy spy(&db, &AppDatabase::tablesChanged);
    EXPECT_THROW(db.runSync([](Connection& c) {
        // The Transaction is destroyed by the throw without commit. The count at the end of this
        // test expects its insert to be gone.
        Transaction tx(c);
        c.execute("INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('a', 1, 0, 0)");
        throw DatabaseError("stop");
    }),
                 DatabaseError);
    // Queued tablesChanged events are handled here first, so a count of zero means nothing was
    // sent, not merely nothing delivered yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(db.runSync([](Connection& c) { return count(c, "SELECT count(*) FROM expenses"); }), 0);
    // A task that forgets to commit is rolled back and reported as a failure.
    EXPECT_THROW(db.runSync([](Connection& c) {
        c.exec("BEGIN");
        c.execute("INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('a', 1, 0, 0)");
    }),
                 DatabaseError);
    // The uncommitted insert is not kept.
    EXPECT_EQ(db.runSync([](Connection& c) { return count(c, "SELECT count(*) FROM expenses"); }), 0);
}

// Every kind of write the program makes must reach the UI thread, including the DELETE without
// WHERE that SQLite performs as a truncation without calling its update hook.
TEST(Worker, EveryKindOfWriteIsAnnouncedOncePerTask) {
    TestDatabase t;
    AppDatabase& db = t.open();
    // These rows give later cases something to act on: user id 1 for the update and truncation,
    // and the orders cursor for the replace.
    db.runSync([](Connection& c) {
        c.execute("INSERT INTO app_users (name, role, pin_hash, pin_salt) VALUES ('Awa', 0, 'h', 's')");
        c.execute("INSERT INTO sync_cursors (tbl, at) VALUES ('orders', 1)");
    });
    // Notifications from the seeding writes are handled before any spy exists.
    QCoreApplication::processEvents();

    struct Case {
        const char* what;
        std::function<void(Connection&)> write;
        QSet<QString> expected;
    };
    // All cases share one database and run in list order, so each acts on whatever rows the
    // earlier ones left.
    const QList<Case> cases{
        {"insert with trigger",
         [](Connection& c) { c.execute("INSERT INTO orders (table_label, status) VALUES ('T', 0)"); },
         {"orders", "sync_outbox"}},
        {"update",
         [](Connection& c) { c.execute("UPDATE app_users SET name = 'Awa K' WHERE id = 1"); },
         {"app_users"}},
        {"insert or replace",
         [](Connection& c) {
             c.execute("INSERT OR REPLACE INTO sync_cursors (tbl, at) VALUES ('orders', 2)");
         },
         {"sync_cursors"}},
        {"delete with where",
         [](Connection& c) { c.execute("DELETE FROM sync_outbox WHERE id = 1"); },
         {"sync_outbox"}},
        {"truncating delete", [](Connection& c) { c.exec("DELETE FROM app_users"); }, {"app_users"}},
        {"truncating delete, prepared",
         [](Connection& c) { c.execute("DELETE FROM sync_cursors"); },
         {"sync_cursors"}},
        {"transaction of several tables",
         [](Connection& c) {
             Transaction tx(c);
             c.execute("INSERT INTO products (name, price_in_fcfa, category_id) VALUES ('P', 1, 1)");
             c.execute("UPDATE products SET stock_quantity = 3 WHERE id = 1");
             c.execute("INSERT INTO stock_movements (product_id, type, quantity, stock_before, stock_after) "
                       "VALUES (1, 0, 3, 0, 3)");
             tx.commit();
         },
         {"products", "stock_movements", "sync_outbox"}},
        {"seeding",
         [](Connection& c) {
             // Emptying restaurant_tables first lets seedDefaultsIfEmpty write rows, so the table
             // shows up as changed.
             c.exec("DELETE FROM restaurant_tables WHERE id > 0");
             DatabaseSchema::seedDefaultsIfEmpty(c);
         },
         {"restaurant_tables", "sync_outbox"}},
        {"clearing",
         [](Connection& c) { DatabaseSchema::clearAllBusinessData(c); },
         // the tables that still had rows
         {"orders", "products", "categories", "restaurant_tables", "stock_movements", "sync_outbox"}},
    };
    for (const Case& k : cases) {
        QSignalSpy spy(&db, &AppDatabase::tablesChanged);
        db.runSync(k.write);
        // Delivered before the result: nothing left to wait for.
        ASSERT_EQ(spy.count(), 1) << k.what;
        // Argument 0 of the first emission is the set of changed table names.
        QSet<QString> got = spy.at(0).at(0).value<QSet<QString>>();
        // sqlite_sequence is SQLite's own table for AUTOINCREMENT counters. The check only demands
        // that each expected table is present, so extra names are allowed.
        got.remove("sqlite_sequence");
        for (const QString& table : k.expected)
            EXPECT_TRUE(got.contains(table)) << k.what << " " << table.toStdString();
    }
    // An empty app_users shows the truncating delete really removed the row.
    EXPECT_EQ(db.runSync([](Connection& c) { return count(c, "SELECT count(*) FROM app_users"); }), 0);
}

TEST(Worker, ReadsAnnounceNothing) {
    TestDatabase t;
    AppDatabase& db = t.open();
    db.runSync([](Connection&) {});
    QCoreApplication::processEvents();
    QSignalSpy spy(&db, &AppDatabase::tablesChanged);
    db.runSync([](Connection& c) { return count(c, "SELECT count(*) FROM categories"); });
    // The fresh database has no expense 42, so this DELETE changes nothing and, like the count,
    // must not be announced.
    db.runSync([](Connection& c) { c.execute("DELETE FROM expenses WHERE id = 42"); });
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
}

TEST(Worker, SharedInstanceIsCreatedOnce) {
    sovaliko::testing::FakePlatform platform;
    auto first = AppDatabase::shared(platform.platform);
    auto second = AppDatabase::shared(platform.platform);
    // Two calls with the same platform give the same object.
    EXPECT_EQ(first.get(), second.get());
    // The database file sits in the platform's support folder under the name sovaliko.sqlite.
    EXPECT_EQ(first->path(), platform.directories->supportDir() + "/sovaliko.sqlite");
}
