#pragma once

#include "db/LiveQuery.h"
#include "db/Rows.h"
#include "state/RangeEntries.h"
#include "state/StartupValues.h"
#include "stores/TopSellingItem.h"

#include <QObject>

#include <memory>

namespace sovaliko::platform {
struct Platform;
}
namespace sovaliko::core {
class Clock;
}
namespace sovaliko::db {
class AppDatabase;
}
namespace sovaliko::cloud {
class BackendClient;
class SaasApi;
class TrustedClock;
} // namespace sovaliko::cloud
namespace sovaliko::stores {
class CategoryDao;
class ExpenseDao;
class OrderDao;
class PaymentDao;
class ProductDao;
class StockMovementDao;
class TableDao;
class UserDao;
} // namespace sovaliko::stores

namespace sovaliko::state {

class AppNoticesNotifier;
class CurrentUserNotifier;
class LastSyncNotifier;
class NavNotifier;
class ReportProviders;
class ShopSettingsNotifier;
class WorkspaceNotifier;

// The service graph of one run: the shared database, one instance of each store, the state
// holders and the watched queries every screen reads. Permanent entries are built on first use
// and kept for the run; each state holder starts from the value start-up loaded. Used from the
// UI thread only; no widgets here.
class AppContext : public QObject {
    Q_OBJECT

public:
    AppContext(platform::Platform& platform, std::shared_ptr<db::AppDatabase> database,
               std::shared_ptr<cloud::BackendClient> backend, StartupValues initial,
               QObject* parent = nullptr);
    ~AppContext() override;

    platform::Platform& platform() const { return _platform; }
    const core::Clock& clock() const;
    db::AppDatabase& database() const { return *_database; }
    cloud::BackendClient& backend() const { return *_backend; }
    const StartupValues& initialValues() const { return _initial; }

    stores::OrderDao& orderDao();
    stores::PaymentDao& paymentDao();
    stores::TableDao& tableDao();
    stores::ProductDao& productDao();
    stores::CategoryDao& categoryDao();
    stores::ExpenseDao& expenseDao();
    stores::StockMovementDao& stockMovementDao();
    stores::UserDao& userDao();

    cloud::SaasApi& saasApi();
    cloud::TrustedClock& trustedClock();

    CurrentUserNotifier& currentUser();
    WorkspaceNotifier& workspace();
    LastSyncNotifier& lastSync();
    ShopSettingsNotifier& shopSettings();
    AppNoticesNotifier& notices();
    NavNotifier& nav();

    // Available products at or under their minimum stock; re-emits on every product change.
    db::LiveQuery<QList<db::Product>>& lowStock();
    // The number of distinct rows waiting in the sync journal, re-counted on every change of it.
    db::LiveQuery<qint64>& pendingSync();

    // Transient entries keyed by a date range [start, end): shared while a screen holds them,
    // dropped with the last holder.
    std::shared_ptr<db::LiveQuery<QList<db::Order>>> ordersInRange(const QDateTime& start,
                                                                   const QDateTime& end);
    std::shared_ptr<db::LiveQuery<QList<stores::TopSellingItem>>> topSellingInRange(const QDateTime& start,
                                                                                    const QDateTime& end);
    std::shared_ptr<db::LiveQuery<QList<db::Payment>>> paymentsInRange(const QDateTime& start,
                                                                       const QDateTime& end);
    std::shared_ptr<db::LiveQuery<QList<db::Expense>>> expensesInRange(const QDateTime& start,
                                                                       const QDateTime& end);
    // The daily report of a day, the profit report of a range and the stock value.
    ReportProviders& reports();

private:
    template <class T>
    T& _store(std::unique_ptr<T>& slot);

    platform::Platform& _platform;
    std::shared_ptr<db::AppDatabase> _database;
    std::shared_ptr<cloud::BackendClient> _backend;
    StartupValues _initial;

    std::unique_ptr<stores::OrderDao> _orders;
    std::unique_ptr<stores::PaymentDao> _payments;
    std::unique_ptr<stores::TableDao> _tables;
    std::unique_ptr<stores::ProductDao> _products;
    std::unique_ptr<stores::CategoryDao> _categories;
    std::unique_ptr<stores::ExpenseDao> _expenses;
    std::unique_ptr<stores::StockMovementDao> _movements;
    std::unique_ptr<stores::UserDao> _users;

    std::unique_ptr<cloud::TrustedClock> _trustedClock;
    std::unique_ptr<cloud::SaasApi> _api;

    // Owned as children; pointers kept for lazy creation.
    CurrentUserNotifier* _currentUser = nullptr;
    WorkspaceNotifier* _workspace = nullptr;
    LastSyncNotifier* _lastSync = nullptr;
    ShopSettingsNotifier* _shopSettings = nullptr;
    AppNoticesNotifier* _notices = nullptr;
    NavNotifier* _nav = nullptr;
    std::unique_ptr<db::LiveQuery<QList<db::Product>>> _lowStock;
    std::unique_ptr<db::LiveQuery<qint64>> _pendingSync;
    RangeEntries<QList<db::Order>> _ordersInRange;
    RangeEntries<QList<stores::TopSellingItem>> _topSellingInRange;
    RangeEntries<QList<db::Payment>> _paymentsInRange;
    RangeEntries<QList<db::Expense>> _expensesInRange;
    std::unique_ptr<ReportProviders> _reports;
};

} // namespace sovaliko::state
