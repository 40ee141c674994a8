// Devices that share a workspace through the real service: what one sells, the other sees.
#include "SyncDevices.h"

#include "core/SystemClock.h"
#include "db/Transaction.h"
#include "reports/DailyReport.h"
#include "reports/DailyReportText.h"
#include "state/CurrentUserNotifier.h"
#include "state/LastSyncNotifier.h"
#include "state/PendingSyncCount.h"
#include "state/ShopSettingsNotifier.h"
#include "stores/ExpenseDao.h"
#include "stores/OrderDao.h"
#include "stores/PaymentDao.h"
#include "stores/ProductDao.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sovaliko::sync::test {

using cloud::test::CloudService;
using Fault = FaultProxy::Fault;

namespace {

// Starts the shared service once before the first test and stops it after the last; every test
// talks to that one instance, so each creates its own workspace and filters cloud queries by its
// id.
class ServiceEnvironment : public ::testing::Environment {
public:
    void SetUp() override { CloudService::instance().start(); }
    void TearDown() override { CloudService::instance().stop(); }
};
// Registering at namespace scope adds the environment before the tests run; gtest owns it from
// here, and the returned pointer is kept only so the call has something to initialise.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new ServiceEnvironment);

// Runs a query straight on the service's database and returns the result as text, so cloud counts
// are compared as strings such as "2".
std::string sql(const std::string& query) {
    return CloudService::instance().sql(query);
}

// A shop's day on one device: a product sold by the unit and by the crate of 12, restocked,
// a table's sale with kit lines partly paid, a credit, an expense.
struct ShopDay {
    // Local row id of the product that sellADay inserts.
    qint64 beer = 0;
    // Local id of the open, partly paid sale.
    qint64 order = 0;
    // Local id of the order closed as a credit.
    qint64 credit = 0;
};

// All store calls run inside one transaction on the database worker, committed after the last
// write: 48 units come in and 14 + 2 = 16 go out, leaving the 32 checked on the other device.
ShopDay sellADay(Device& d) {
    ShopDay day;
    // Categories exist only once linking and a first sync have seeded them; count() yields 0 when
    // there are none.
    const qint64 category = d.count(QStringLiteral("SELECT MIN(id) FROM categories"));
    // The product starts at stock 0, so its later stock is only what the restock and the sales
    // made of it.
    day.beer = d.exec(
        QStringLiteral("INSERT INTO products (name, price_in_fcfa, category_id, stock_quantity, "
                       "purchase_price_in_fcfa, kit_size, kit_price_in_fcfa) VALUES (?, ?, ?, 0, ?, ?, ?)"),
        QStringLiteral("Bière Flag 65 cl"), qint64(700), category, qint64(450), qint64(12), qint64(7800));
    // The stores' own operations, run on the worker as their tasks do.
    stores::ProductDao products(d.db(), core::SystemClock::instance());
    // The stamp is taken on this thread and captured by value, because the static store functions
    // need it together with the worker's connection.
    const stores::WriteStamp stamp = products.stamp();
    const qint64 beer = day.beer;
    // runSync blocks until the lambda has run and hands back its result, here both order ids.
    const auto ids = d.db().runSync([stamp, beer](db::Connection& c) {
        db::Transaction t(c);
        stores::ProductDao::restock(c, stamp, beer, 48, 450);
        // 14 units: one crate of 12 and 2 single units.
        const qint64 order = stores::OrderDao::createOrder(c, stamp, {stores::LineRequest{{}, beer, 14, 700}},
                                                           QStringLiteral("Table 3"));
        // Paying 5000 against 14 × 700 = 9800 leaves the sale partly unpaid, so it stays open and
        // its table stays occupied.
        stores::PaymentDao::createPayment(c, stamp, 5000, db::PaymentMethod::cash, order, QString());
        // 2 × 700 = 1400 on another table, which is then closed as a credit and so frees that
        // table.
        const qint64 credit = stores::OrderDao::createOrder(c, stamp, {stores::LineRequest{{}, beer, 2, 700}},
                                                            QStringLiteral("Table 5"));
        stores::OrderDao::closeOrderAsCredit(c, stamp, credit, QStringLiteral("Koffi"),
                                             QStringLiteral("0708091011"));
        stores::ExpenseInput expense;
        expense.amountInFcfa = 2500;
        expense.category = db::ExpenseCategory::transport;
        expense.label = QStringLiteral("Taxi livraison");
        expense.method = db::PaymentMethod::wave;
        // Spent now, so the expense falls on the day that dayText reports.
        expense.spentAt = QDateTime::currentDateTime();
        stores::ExpenseDao::addExpense(c, stamp, expense);
        t.commit();
        return qMakePair(order, credit);
    });
    day.order = ids.first;
    day.credit = ids.second;
    return day;
}

// Builds today's report from this device's own database and renders it with the shop name from its
// settings; equal texts on two devices mean equal totals, whatever their local ids.
QString dayText(Device& d) {
    const reports::DailyReport report = runTask(reports::buildDailyReport(d.db(), QDate::currentDate()));
    return reports::reportAsText(report, d.cloud().shopSettings().state().name);
}

// A single worker call writes all n rows; amounts of 100 + i keep each row distinct, while
// category 6 and method 0 are the same for every row.
void addExpenses(Device& d, int n) {
    d.db().runSync([n](db::Connection& c) {
        for (int i = 0; i < n; ++i)
            c.execute(
                QStringLiteral(
                    "INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES (?, ?, 6, 0)"),
                QStringLiteral("Dépense %1").arg(i), qint64(100 + i));
        return 0;
    });
}

// Each test gets a fresh fault proxy in front of the service; devices connect to the proxy's port,
// so a test's faults touch only its own requests.
class SyncCloud : public ::testing::Test {
protected:
    SyncCloud() : proxy(CloudService::instance().port()) {}
    FaultProxy proxy;
};

} // namespace

TEST_F(SyncCloud, ADayOfSalesOnOneDeviceAppearsIdenticallyOnTheOther) {
    const Workspace ws = createWorkspace("Maquis Le Baobab");
    Device a(proxy.port()), b(proxy.port());
    a.link(ws);
    // The first device of a new workspace gives it the default categories and tables.
    const SyncReport first = a.sync();
    EXPECT_GT(first.sent, 0);
    EXPECT_EQ(first.pending, 0);
    // B links only after A has pushed, so it finds the workspace filled and takes A's categories
    // instead of seeding its own.
    b.link(ws);
    b.sync();
    EXPECT_EQ(b.count(QStringLiteral("SELECT COUNT(*) FROM categories")),
              a.count(QStringLiteral("SELECT COUNT(*) FROM categories")));

    sellADay(a);
    // sent and received count rows; the test bounds them from below instead of pinning how many
    // rows a day produces.
    const SyncReport pushed = a.sync();
    EXPECT_EQ(pushed.pending, 0);
    EXPECT_GT(pushed.sent, 8);
    const SyncReport pulled = b.sync();
    EXPECT_GT(pulled.received, 8);

    // snapshot holds rows in their cloud form keyed by table and uuid, so equal snapshots mean
    // every synchronised row matches even though local ids differ.
    EXPECT_EQ(a.snapshot(), b.snapshot());
    EXPECT_EQ(a.stock(), b.stock());
    // 48 restocked, 16 sold; the crate of 12 travelled as a kit line.
    EXPECT_EQ(b.count(QStringLiteral("SELECT stock_quantity FROM products WHERE name = 'Bière Flag 65 cl'")),
              32);
    EXPECT_EQ(b.count(QStringLiteral("SELECT COUNT(*) FROM order_items WHERE pack_size = 12")), 1);
    EXPECT_EQ(b.count(QStringLiteral("SELECT status FROM orders WHERE client_name = 'Koffi'")),
              qint64(db::OrderStatus::credit));
    EXPECT_EQ(dayText(a), dayText(b));
    // The table of the open sale is occupied on B too; the credit's table is free.
    EXPECT_EQ(b.count(QStringLiteral("SELECT is_occupied FROM restaurant_tables WHERE label = 'Table 3'")),
              1);
    EXPECT_EQ(b.count(QStringLiteral("SELECT is_occupied FROM restaurant_tables WHERE label = 'Table 5'")),
              0);
    // Staff names are looked up on each device, never sent.
    EXPECT_EQ(b.count(QStringLiteral("SELECT COUNT(*) FROM orders WHERE created_by_name = 'Awa Koné'")), 2);
    // The cloud holds exactly this workspace's two orders: the open sale and the credit.
    EXPECT_EQ(sql("SELECT count(*) FROM orders WHERE workspace_id = '" + ws.id + "'"), "2");
}

TEST_F(SyncCloud, LocalChangesWinDeletionsTravelAndMovementsCountOnce) {
    const Workspace ws = createWorkspace("Maquis Chez Tantie");
    Device a(proxy.port()), b(proxy.port());
    a.link(ws);
    a.sync();
    b.link(ws);
    b.sync();
    const ShopDay day = sellADay(a);
    a.sync();
    b.sync();
    // Both change the price; B has not sent its change when A's arrives: B's stands everywhere.
    a.exec(QStringLiteral("UPDATE products SET price_in_fcfa = 750 WHERE id = ?"), day.beer);
    // A pushes 750 first.
    a.sync();
    // B edits before pulling: its unsent change keeps the pulled 750 from overwriting it, then B
    // pushes 800 and A's next sync pulls it.
    b.exec(QStringLiteral("UPDATE products SET price_in_fcfa = 800 WHERE name = 'Bière Flag 65 cl'"));
    b.sync();
    a.sync();
    EXPECT_EQ(a.count(QStringLiteral("SELECT price_in_fcfa FROM products WHERE id = %1").arg(day.beer)), 800);
    // price_xof is the cloud column behind the local price_in_fcfa.
    EXPECT_EQ(sql("SELECT price_xof FROM products WHERE name = 'Bière Flag 65 cl' AND workspace_id = '" +
                  ws.id + "'"),
              "800");

    // A deletes its expense: gone on B, kept as deleted in the cloud.
    a.exec(QStringLiteral("DELETE FROM expenses"));
    // One row was deleted, so exactly one row is sent.
    EXPECT_EQ(a.sync().sent, 1);
    b.sync();
    EXPECT_EQ(b.count(QStringLiteral("SELECT COUNT(*) FROM expenses")), 0);
    // The cloud keeps the expense with its deleted flag set instead of removing it.
    EXPECT_EQ(sql("SELECT count(*) FROM expenses WHERE deleted AND workspace_id = '" + ws.id + "'"), "1");

    // Pulling the same movements again (overlap, then cursors reset) changes no stock.
    const auto stockBefore = b.stock();
    b.sync();
    // With no cursors, the next sync pulls every table from the start, movements included; stock
    // still comes out unchanged because each movement counts only once.
    b.exec(QStringLiteral("DELETE FROM sync_cursors"));
    b.sync();
    EXPECT_EQ(b.stock(), stockBefore);
    EXPECT_EQ(a.stock(), stockBefore);
    EXPECT_EQ(a.snapshot(), b.snapshot());
}

TEST_F(SyncCloud, ServiceGoneMidPushFailsOfflineLosesNothingAndConverges) {
    const Workspace ws = createWorkspace("Maquis Le Carrefour");
    Device a(proxy.port()), b(proxy.port());
    a.link(ws);
    a.sync();
    b.link(ws);
    b.sync();
    // At 200 rows per batch, 450 rows need three batches: 200 + 200 + 50.
    addExpenses(a, 450);
    // The first batch of 200 gets through, then the service is gone.
    proxy.arm(Fault::CutRequest, "POST /rest/v1/expenses", -1, 0, 1);
    // syncFailure expects the sync to throw and returns its message and code.
    const auto [error, code] = a.syncFailure();
    EXPECT_EQ(code, "offline");
    // Rows are counted distinct because one row may hold several outbox entries: 450 − 200 = 250
    // are still to send.
    EXPECT_EQ(a.count(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT tbl, row_id FROM sync_outbox)")),
              250);
    // Only the first batch reached the cloud.
    EXPECT_EQ(sql("SELECT count(*) FROM expenses WHERE workspace_id = '" + ws.id + "'"), "200");
    proxy.disarm();
    const SyncReport next = a.sync();
    // The next run sends only the 250 left, none of the first 200 a second time.
    EXPECT_EQ(next.sent, 250);
    EXPECT_EQ(next.pending, 0);
    b.sync();
    EXPECT_EQ(b.count(QStringLiteral("SELECT COUNT(*) FROM expenses")), 450);
}

TEST_F(SyncCloud, ConnectionCutMidPageLeavesTheCursorAndTheNextRunConverges) {
    const Workspace ws = createWorkspace("Maquis La Terrasse");
    Device a(proxy.port()), b(proxy.port());
    a.link(ws);
    // 700 expenses fill one page of 500 and part of a second.
    addExpenses(a, 700);
    a.sync();
    b.link(ws);
    proxy.arm(Fault::CutAnswer, "GET /rest/v1/expenses", 1, 20'000, 1); // the second page dies halfway
    EXPECT_EQ(b.syncFailure().second, "offline");
    // No cursor for expenses is stored after the failed pull, so the next run starts that table
    // again from the beginning.
    EXPECT_EQ(b.count(QStringLiteral("SELECT COUNT(*) FROM sync_cursors WHERE tbl = 'expenses'")), 0);
    EXPECT_EQ(b.count(QStringLiteral("SELECT COUNT(*) FROM expenses")), 500); // the first page stays
    EXPECT_EQ(b.count(QStringLiteral("SELECT applying FROM sync_flags")), 0);
    proxy.disarm();
    b.sync();
    // Pulling the first page again updates its 500 rows instead of adding them a second time: the
    // count is 700, not 1200.
    EXPECT_EQ(b.count(QStringLiteral("SELECT COUNT(*) FROM expenses")), 700);
    EXPECT_EQ(a.snapshot(), b.snapshot());
}

TEST_F(SyncCloud, RefusedBatchFallsBackToSingleRows) {
    const Workspace ws = createWorkspace("Maquis Le Palmier");
    Device a(proxy.port());
    a.link(ws);
    a.sync();
    addExpenses(a, 250);
    // The first batch POST is answered with a 500.
    proxy.arm(Fault::Answer500, "POST /rest/v1/expenses", 1);
    const SyncReport report = a.sync();
    EXPECT_EQ(report.sent, 250);
    EXPECT_EQ(report.pending, 0);
    // One refused batch of 200, then those 200 rows one at a time, then the remaining 50 in one
    // batch: 1 + 200 + 1 requests.
    EXPECT_EQ(proxy.count("POST /rest/v1/expenses"), 1 + 200 + 1);
    EXPECT_EQ(sql("SELECT count(*) FROM expenses WHERE workspace_id = '" + ws.id + "'"), "250");
}

TEST_F(SyncCloud, PagesOfExactly500AskOnceMore) {
    const Workspace ws = createWorkspace("Maquis Cinq Cents");
    Device a(proxy.port()), b(proxy.port()), c(proxy.port());
    a.link(ws);
    addExpenses(a, 500);
    a.sync();
    b.link(ws);
    const int before = proxy.count("GET /rest/v1/expenses");
    b.sync();
    // A page of exactly 500 may not be the last, so the engine asks once more and gets an empty
    // page: two requests.
    EXPECT_EQ(proxy.count("GET /rest/v1/expenses") - before, 2);
    a.exec(QStringLiteral("DELETE FROM expenses WHERE id = (SELECT MAX(id) FROM expenses)"));
    a.sync();
    // 499 live rows and one deleted: still 500 rows changed, two requests; with 499, one.
    c.link(ws);
    const int beforeC = proxy.count("GET /rest/v1/expenses");
    c.sync();
    EXPECT_EQ(proxy.count("GET /rest/v1/expenses") - beforeC, 2);
    // The deleted row arrives as a deletion, so C keeps 499 rows.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM expenses")), 499);
}

TEST_F(SyncCloud, FirstRunSeedsOnlyAnEmptyWorkspaceAndRowsNeverSentMakeNoTraffic) {
    const Workspace ws = createWorkspace("Maquis Semence");
    Device a(proxy.port()), b(proxy.port());
    a.link(ws);
    EXPECT_EQ(a.count(QStringLiteral("SELECT COUNT(*) FROM categories")), 0); // wiped at linking
    // The workspace is still empty, so A's first run seeds the defaults and pushes them.
    a.sync();
    const std::string categories =
        sql("SELECT count(*) FROM categories WHERE workspace_id = '" + ws.id + "'");
    EXPECT_NE(categories, "0");
    b.link(ws);
    // B finds categories in the cloud and seeds nothing: the cloud count is unchanged and B holds
    // exactly those rows.
    b.sync();
    EXPECT_EQ(sql("SELECT count(*) FROM categories WHERE workspace_id = '" + ws.id + "'"), categories);
    EXPECT_EQ(QString::number(b.count(QStringLiteral("SELECT COUNT(*) FROM categories"))).toStdString(),
              categories);

    // Created, edited and deleted between two runs: nothing reaches the cloud.
    const qint64 category = b.count(QStringLiteral("SELECT MIN(id) FROM categories"));
    const qint64 id =
        b.exec(QStringLiteral("INSERT INTO products (name, price_in_fcfa, category_id) VALUES (?, ?, ?)"),
               QStringLiteral("Essai"), qint64(100), category);
    b.exec(QStringLiteral("UPDATE products SET price_in_fcfa = 200 WHERE id = ?"), id);
    b.exec(QStringLiteral("DELETE FROM products WHERE id = ?"), id);
    // Both POST and PATCH requests are counted before the run, so any write of the product would
    // show in the total.
    const int posts = proxy.count("POST /rest/v1/products") + proxy.count("PATCH /rest/v1/products");
    const SyncReport report = b.sync();
    // Inserting, updating and deleting a row that was never sent leaves nothing to send and
    // nothing pending.
    EXPECT_EQ(report.sent, 0);
    EXPECT_EQ(report.pending, 0);
    EXPECT_EQ(proxy.count("POST /rest/v1/products") + proxy.count("PATCH /rest/v1/products"), posts);
}

TEST_F(SyncCloud, TwoSyncRequestsShareOneRefresh) {
    const Workspace ws = createWorkspace("Maquis Duo");
    Device a(proxy.port());
    a.link(ws);
    const int before = proxy.count("/functions/v1/workspace-status");
    // The second call is made while the first refresh is still running.
    auto first = a.workspace().syncNow();
    auto second = a.workspace().syncNow();
    EXPECT_TRUE(a.workspace().isRefreshing());
    const auto r1 = runTask(std::move(first));
    const auto r2 = runTask(std::move(second));
    // Only one workspace-status call serves both requests, because they shared one refresh.
    EXPECT_EQ(proxy.count("/functions/v1/workspace-status") - before, 1);
    ASSERT_TRUE(r1 && r2);
    // Both callers receive the same report.
    EXPECT_EQ(r1->sent, r2->sent);
    EXPECT_TRUE(a.cloud().lastSync().state().has_value());
}

TEST_F(SyncCloud, GuardMapsServerErrorsAndTimeOuts) {
    const Workspace ws = createWorkspace("Maquis Garde");
    // A guard limit of 3000 ms instead of the default 25 000 keeps the hang below short.
    Device a(proxy.port(), std::chrono::milliseconds(3000));
    a.link(ws);
    a.sync();
    // Cleared so that the check after the hang shows the failed run marked no time.
    a.cloud().lastSync().clear();

    // A 500 from the status function becomes an "error" whose message carries the status.
    proxy.arm(Fault::Answer500, "/functions/v1/workspace-status", 1);
    EXPECT_EQ(a.syncFailure(),
              std::make_pair(QStringLiteral("Erreur serveur (500)."), QStringLiteral("error")));

    // A service that never answers: the refresh fails offline at the limit and no time is marked.
    proxy.arm(Fault::Hang, "GET /rest/v1/categories", 1);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(a.syncFailure(),
              std::make_pair(QStringLiteral("Le serveur ne répond pas. Vérifie ta connexion internet."),
                             QStringLiteral("offline")));
    // At least the guard limit of 3000 ms, with 100 ms of slack.
    EXPECT_GE(timer.elapsed(), 2900);
    EXPECT_FALSE(a.cloud().lastSync().state().has_value());

    // A wrong PIN buzzes and says so.
    const int alerts = a.platform().feedback->alerts;
    try {
        runTask(a.cloud().api().loginByCode(QString::fromStdString(ws.login), QStringLiteral("0000")));
        ADD_FAILURE() << "wrong PIN accepted";
    } catch (const cloud::ApiException& e) {
        EXPECT_EQ(e.code(), "bad_credentials");
    }
    EXPECT_EQ(a.platform().feedback->alerts, alerts + 1);
}

TEST_F(SyncCloud, DeviceRemovedElsewhereIsUnlinkedAndSignedOut) {
    const Workspace ws = createWorkspace("Maquis Retrait");
    Device a(proxy.port());
    a.link(ws);
    a.sync();
    const std::string devices = CloudService::instance().admin("devices --workspace " + ws.id);
    // The first whitespace-separated column of the admin listing is taken as the id of the device
    // to revoke.
    const std::string firstColumn = devices.substr(0, devices.find_first_of(" \t"));
    CloudService::instance().admin("revoke-device " + firstColumn);
    // The service refuses the revoked device, and the client then drops its link, its user, its
    // last sync time and the stored workspace id.
    EXPECT_EQ(a.syncFailure().second, "device_unlinked");
    EXPECT_FALSE(a.workspace().link().has_value());
    EXPECT_FALSE(a.cloud().currentUser().user().has_value());
    EXPECT_FALSE(a.cloud().lastSync().state().has_value());
    EXPECT_FALSE(a.platform().preferences->contains(QStringLiteral("ws_id")));
}

TEST_F(SyncCloud, SignOutPushesThenUnlinksAndAnotherWorkspaceKeepsACopyOfUnsentData) {
    const Workspace first = createWorkspace("Maquis Premier");
    const Workspace second = createWorkspace("Maquis Second");
    Device a(proxy.port());
    // A fresh till holds nothing of its own but its seeded defaults: nothing is set aside.
    QString aside;
    // dataSetAside carries the path of the set-aside copy, and the lambda keeps it in aside.
    QObject::connect(&a.workspace(), &state::WorkspaceNotifier::dataSetAside,
                     [&aside](const QString& path, const QString&) { aside = path; });
    a.link(first);
    EXPECT_TRUE(aside.isEmpty()) << aside.toStdString();
    a.sync();
    addExpenses(a, 3);
    // Signing out pushes first: the 3 expenses reach the first workspace before the link goes.
    runTask(a.workspace().logoutUser());
    EXPECT_FALSE(a.workspace().link().has_value());
    EXPECT_EQ(sql("SELECT count(*) FROM expenses WHERE workspace_id = '" + first.id + "'"), "3");

    // Offline sales, then a sign-in to another shop: the data goes, a copy stays beside it.
    addExpenses(a, 2);
    // Linking another workspace moves the unsent data into a copy whose path names the first
    // workspace, then empties the tables and the outbox.
    a.link(second);
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(aside));
    EXPECT_TRUE(aside.contains(QString::fromStdString(first.id)));
    EXPECT_EQ(a.count(QStringLiteral("SELECT COUNT(*) FROM expenses")), 0);
    EXPECT_EQ(a.count(QStringLiteral("SELECT COUNT(*) FROM sync_outbox")), 0);
    EXPECT_GT(QFileInfo(aside).size(), 0);
    // local_data_ws_id now names the second workspace, whose data the database holds.
    EXPECT_EQ(a.platform().preferences->getString(QStringLiteral("local_data_ws_id")),
              QString::fromStdString(second.id));
}

} // namespace sovaliko::sync::test
