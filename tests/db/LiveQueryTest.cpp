// Live queries: first run, re-runs only for their tables, bursts coalesced, errors exposed, and
// the audit log list of the 300 newest entries stamped with the current actor.

#include "DbTestSupport.h"

#include "db/LiveQuery.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sovaliko;
using namespace sovaliko::db;
using sovaliko::testing::count;
using sovaliko::testing::TestDatabase;

namespace {

// Counts expenses and re-runs only when the expenses table changes; the parent owns the query, so
// it dies with the test's owner.
LiveQuery<qint64>* expenseCount(AppDatabase& db, QObject* parent) {
    return new LiveQuery<qint64>(
        db, {"expenses"}, [](Connection& c) { return count(c, "SELECT count(*) FROM expenses"); }, parent);
}

// A minimal valid row: each call adds exactly one expense.
void addExpense(Connection& c) {
    c.execute("INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('a', 1, 0, 0)");
}

} // namespace

TEST(LiveQueryTest, LoadsThenFollowsItsTablesOnly) {
    TestDatabase t;
    AppDatabase& db = t.open();
    QObject owner;
    auto* q = expenseCount(db, &owner);
    // loading is already true at construction, before the worker has run anything.
    EXPECT_TRUE(q->loading());
    // The first run happens on the database worker, so the event loop is spun until it reports
    // back, up to 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !q->loading(); }, 30000));
    EXPECT_EQ(q->value(), 0);
    EXPECT_EQ(q->runCount(), 1);

    // A write to categories alone must not wake a query that listens only to expenses.
    db.runSync([](Connection& c) { c.execute("UPDATE categories SET name = 'Bières!' WHERE id = 2"); });
    QCoreApplication::processEvents();
    // Processing events and waiting briefly gives a wrongly triggered re-run time to be counted.
    QTest::qWait(50);
    EXPECT_EQ(q->runCount(), 1); // another table: no re-run

    // The spy is attached before the write so that a signal sent during runSync is still recorded.
    QSignalSpy spy(q, &LiveQueryBase::changed);
    db.runSync(addExpense);
    // The change may already have been announced while the write was awaited.
    ASSERT_TRUE(!spy.isEmpty() || spy.wait(30000));
    EXPECT_EQ(q->value(), 1);
    EXPECT_EQ(q->runCount(), 2);
    EXPECT_FALSE(q->error());
}

TEST(LiveQueryTest, BurstOfWritesCostsAtMostOneRunInFlightAndOneQueued) {
    TestDatabase t;
    AppDatabase& db = t.open();
    QObject owner;
    auto* q = expenseCount(db, &owner);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !q->loading(); }, 30000));
    bool done = false;
    // Twenty-five writes are posted without waiting; done turns true only in the success callback
    // of the last one, i = 24.
    for (int i = 0; i < 25; ++i)
        db.post({addExpense, [&, i] { done = i == 24; }, [](std::exception_ptr) {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return q->value() == 25; }, 30000));
    QTest::qWait(50);
    EXPECT_EQ(q->value(), 25);
    EXPECT_LE(q->runCount(), 1 + 25);
    // One run in flight plus one queued, after the first run, caps a burst delivered at once at
    // three runs.
    EXPECT_LE(q->runCount(), 3) << "a burst delivered at once must coalesce";
}

TEST(LiveQueryTest, ErrorIsExposedAndClearedByTheNextGoodRun) {
    TestDatabase t;
    AppDatabase& db = t.open();
    QObject owner;
    // Captured by reference, so the same query fails on its first run and succeeds on later ones.
    bool fail = true;
    auto* q = new LiveQuery<qint64>(
        db, {"expenses"},
        [&fail](Connection& c) {
            if (fail) throw DatabaseError("Lecture impossible");
            return count(c, "SELECT count(*) FROM expenses");
        },
        &owner);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !q->loading(); }, 30000));
    EXPECT_TRUE(q->error());
    EXPECT_EQ(q->errorMessage(), "Lecture impossible");
    // A failed first run leaves no value at all rather than a zero.
    EXPECT_FALSE(q->hasValue());
    fail = false;
    QSignalSpy spy(q, &LiveQueryBase::changed);
    db.runSync(addExpense);
    // The change may already have been announced while the write was awaited.
    ASSERT_TRUE(!spy.isEmpty() || spy.wait(30000));
    EXPECT_FALSE(q->error());
    EXPECT_EQ(q->value(), 1);
}

TEST(LiveQueryTest, QueryDestroyedWhileRunningReceivesNothing) {
    TestDatabase t;
    AppDatabase& db = t.open();
    // One round-trip first so that the worker is running before the query is made.
    db.runSync([](Connection&) {});
    auto* q = expenseCount(db, nullptr);
    delete q; // its first run is still queued on the worker
    bool done = false;
    // An empty job posted after it completes only once the worker has passed the deleted query's
    // queued run.
    db.post({[](Connection&) {}, [&] { done = true; }, [](std::exception_ptr) {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    QTest::qWait(20); // the orphaned result is dropped without touching freed memory
}

TEST(AuditLogTest, EntriesAreStampedWithTheActorAndTheListHoldsThe300Newest) {
    TestDatabase t;
    AppDatabase& db = t.open();
    // The actor set here is stamped on every entry logged until clear().
    db.currentActor().set(QStringLiteral("staff-7"), QStringLiteral("Awa"));
    // blockingWait waits for the asynchronous logAudit and yields the new row's id.
    const qint64 id = blockingWait(
        db.logAudit("payment_delete", "2 500 FCFA Espèces (encaissé par Awa)", -2500, "Table 3"));
    db.runSync([id](Connection& c) {
        Statement s = c.prepare("SELECT " + columnsOf("audit_logs") + " FROM audit_logs WHERE id = ?");
        s.bind(1, id);
        ASSERT_TRUE(s.step());
        const AuditLog log = AuditLog::read(s);
        EXPECT_EQ(log.action, "payment_delete");
        EXPECT_EQ(log.amountInFcfa, -2500);
        EXPECT_EQ(log.tableLabel, "Table 3");
        EXPECT_EQ(log.createdBy, "staff-7");
        EXPECT_EQ(log.createdByName, "Awa");
        EXPECT_FALSE(log.uuid.has_value());
        // One outbox row shows that each audit entry is queued for sync.
        EXPECT_EQ(count(c, "SELECT count(*) FROM sync_outbox WHERE tbl = 'audit_logs'"), 1);
    });

    db.currentActor().clear();
    db.runSync([&db](Connection& c) {
        // Rows in all: one logged above, these 300 with rising created_at, and one more below make
        // 302; listing the 300 newest leaves out n1 and n2 and ends at n3.
        for (int i = 1; i <= 300; ++i)
            c.execute("INSERT INTO audit_logs (action, summary, created_at) VALUES ('order_cancel', ?, ?)",
                      QStringLiteral("n%1").arg(i), qint64(1'700'000'000 + i));
        // Inside a store's own transaction, with nobody signed in.
        db.logAudit(c, "line_remove", "1 × Bière (1 000 FCFA)", -1000, "");
    });
    QObject owner;
    auto list = db.watchAuditLogs(&owner);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasValue(); }, 30000));
    ASSERT_EQ(list->value()->size(), 300);
    EXPECT_EQ(list->value()->first().action, "line_remove");
    EXPECT_FALSE(list->value()->first().createdBy.has_value());
    // The two oldest (n1, n2) are not listed but stay stored.
    EXPECT_EQ(list->value()->last().summary, "n3");
    EXPECT_EQ(db.runSync([](Connection& c) { return count(c, "SELECT count(*) FROM audit_logs"); }), 302);

    QSignalSpy spy(list.get(), &LiveQueryBase::changed);
    // A new entry must make the list re-run and appear at its head.
    blockingWait(db.logAudit("payment_edit", "x", 100, "Table 1"));
    // The change may already have been announced while the write was awaited.
    ASSERT_TRUE(!spy.isEmpty() || spy.wait(30000));
    EXPECT_EQ(list->value()->first().action, "payment_edit");
}
