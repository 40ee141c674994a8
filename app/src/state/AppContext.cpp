/*
 * Creates each service on its first request and keeps it for the run. The stores share the
 * database and the system clock, the cloud objects wrap platform services, and the state holders
 * are QObject children seeded from the start-up values. The getters call one another to build
 * their dependencies, so asking for the workspace also builds the API, the trusted clock, the user
 * store and several state holders. Range queries go through RangeEntries factories, which reach
 * the stores only when a range is first requested.
 */
#include "state/AppContext.h"

#include "build_settings.h"
#include "cloud/ApiGuard.h"
#include "cloud/BackendClient.h"
#include "cloud/SaasApi.h"
#include "cloud/TrustedClock.h"
#include "core/SystemClock.h"
#include "db/AppDatabase.h"
#include "platform/Feedback.h"
#include "platform/Platform.h"
#include "state/AppNoticesNotifier.h"
#include "state/CurrentUserNotifier.h"
#include "state/LastSyncNotifier.h"
#include "state/NavNotifier.h"
#include "state/PendingSyncCount.h"
#include "state/ReportProviders.h"
#include "state/ShopSettingsNotifier.h"
#include "state/ShopSettingsStore.h"
#include "state/WorkspaceNotifier.h"
#include "stores/CategoryDao.h"
#include "stores/ExpenseDao.h"
#include "stores/OrderDao.h"
#include "stores/PaymentDao.h"
#include "stores/ProductDao.h"
#include "stores/StockMovementDao.h"
#include "stores/TableDao.h"
#include "stores/UserDao.h"

namespace sovaliko::state {

AppContext::AppContext(platform::Platform& platform, std::shared_ptr<db::AppDatabase> database,
                       std::shared_ptr<cloud::BackendClient> backend, StartupValues initial, QObject* parent)
    : QObject(parent), _platform(platform), _database(std::move(database)), _backend(std::move(backend)),
      _initial(std::move(initial)), _ordersInRange([this](const QDateTime& s, const QDateTime& e) {
          return orderDao().watchOrdersBetween(s, e);
      }),
      _topSellingInRange([this](const QDateTime& s, const QDateTime& e) {
          // The top-selling list is limited to 10 items per range.
          return orderDao().watchTopSellingBetween(s, e, 10);
      }),
      _paymentsInRange(
          [this](const QDateTime& s, const QDateTime& e) { return paymentDao().watchPaymentsBetween(s, e); }),
      _expensesInRange(
          [this](const QDateTime& s, const QDateTime& e) { return expenseDao().watchBetween(s, e); }) {}

AppContext::~AppContext() {
    // The workspace holder may still be running a refresh that uses the others: it goes first.
    delete _workspace;
    // Deleting a QObject child removes it from this object's children, so the base destructor will
    // not delete it a second time.
    _workspace = nullptr;
}

const core::Clock& AppContext::clock() const {
    // Every store built by _store gets this same process-wide clock.
    return core::SystemClock::instance();
}

template <class T>
T& AppContext::_store(std::unique_ptr<T>& slot) {
    // Every store type is built from the database and the clock. Each slot is filled once, so the
    // reference it returns stays valid for the context's lifetime.
    if (!slot) slot = std::make_unique<T>(*_database, clock());
    return *slot;
}

stores::OrderDao& AppContext::orderDao() {
    return _store(_orders);
}
stores::PaymentDao& AppContext::paymentDao() {
    return _store(_payments);
}
stores::TableDao& AppContext::tableDao() {
    return _store(_tables);
}
stores::ProductDao& AppContext::productDao() {
    return _store(_products);
}
stores::CategoryDao& AppContext::categoryDao() {
    return _store(_categories);
}
stores::ExpenseDao& AppContext::expenseDao() {
    return _store(_expenses);
}
stores::StockMovementDao& AppContext::stockMovementDao() {
    return _store(_movements);
}
stores::UserDao& AppContext::userDao() {
    return _store(_users);
}

cloud::TrustedClock& AppContext::trustedClock() {
    if (!_trustedClock)
        _trustedClock =
            std::make_unique<cloud::TrustedClock>(_platform.preferences, _platform.monotonicClock);
    return *_trustedClock;
}

cloud::SaasApi& AppContext::saasApi() {
    if (!_api) {
        // The guard's callback captures its own copy of the feedback handle rather than this
        // context. When there is no feedback service, the alert is skipped.
        auto feedback = _platform.feedback;
        cloud::ApiGuard guard([feedback] {
            if (feedback) feedback->alertSound();
        });
        _api = std::make_unique<cloud::SaasApi>(*_backend, guard, QString::fromUtf8(build::kWebsiteUrl));
    }
    return *_api;
}

CurrentUserNotifier& AppContext::currentUser() {
    if (!_currentUser)
        _currentUser = new CurrentUserNotifier(_database->currentActor(), *_platform.preferences,
                                               _initial.currentUser, this);
    return *_currentUser;
}

LastSyncNotifier& AppContext::lastSync() {
    if (!_lastSync)
        _lastSync = new LastSyncNotifier(
            *_platform.preferences, [this] { return trustedClock().now(); }, _initial.lastSync, this);
    return *_lastSync;
}

ShopSettingsNotifier& AppContext::shopSettings() {
    if (!_shopSettings)
        _shopSettings = new ShopSettingsNotifier(
            ShopSettingsStore(*_platform.preferences, *_platform.directories), _initial.shopSettings, this);
    return *_shopSettings;
}

AppNoticesNotifier& AppContext::notices() {
    if (!_notices) _notices = new AppNoticesNotifier(*_platform.preferences, _initial.notices, this);
    return *_notices;
}

NavNotifier& AppContext::nav() {
    if (!_nav) _nav = new NavNotifier(this);
    return *_nav;
}

WorkspaceNotifier& AppContext::workspace() {
    if (!_workspace) {
        // Calling the getters here builds every lazy dependency before the workspace holder
        // exists, so the first call can create several other services.
        WorkspaceNotifier::Services services{
            *_database,     *_backend,           saasApi(),  *_platform.preferences, *_platform.secureStorage,
            trustedClock(), currentUser(),       lastSync(), shopSettings(),         notices(),
            userDao(),      _platform.push.get()};
        _workspace = new WorkspaceNotifier(services, _initial.workspace, this);
    }
    return *_workspace;
}

db::LiveQuery<QList<db::Product>>& AppContext::lowStock() {
    // Built once; every later call returns the same live query.
    if (!_lowStock) _lowStock = productDao().watchLowStock();
    return *_lowStock;
}

std::shared_ptr<db::LiveQuery<QList<db::Order>>> AppContext::ordersInRange(const QDateTime& start,
                                                                           const QDateTime& end) {
    return _ordersInRange.get(start, end);
}

std::shared_ptr<db::LiveQuery<QList<stores::TopSellingItem>>>
AppContext::topSellingInRange(const QDateTime& start, const QDateTime& end) {
    return _topSellingInRange.get(start, end);
}

std::shared_ptr<db::LiveQuery<QList<db::Payment>>> AppContext::paymentsInRange(const QDateTime& start,
                                                                               const QDateTime& end) {
    return _paymentsInRange.get(start, end);
}

std::shared_ptr<db::LiveQuery<QList<db::Expense>>> AppContext::expensesInRange(const QDateTime& start,
                                                                               const QDateTime& end) {
    return _expensesInRange.get(start, end);
}

ReportProviders& AppContext::reports() {
    if (!_reports) _reports = std::make_unique<ReportProviders>(*_database);
    return *_reports;
}

db::LiveQuery<qint64>& AppContext::pendingSync() {
    if (!_pendingSync) _pendingSync = PendingSyncCount::watch(*_database);
    return *_pendingSync;
}

} // namespace sovaliko::state
