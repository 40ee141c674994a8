/*
 * Builds a device's cloud service graph without any screen. The constructor creates the database,
 * backend client, API and trusted clock from the platform. start() then awaits the backend and the
 * session user, and creates the state holders in order. The workspace notifier comes last because
 * it takes references to every earlier service. The notifier accessors dereference pointers that
 * start() sets, so they are usable only after start() has run.
 */
#include "state/CloudDevice.h"

#include "cloud/BackendClient.h"
#include "cloud/SaasApi.h"
#include "cloud/SecureSessionStorage.h"
#include "cloud/TrustedClock.h"
#include "core/SystemClock.h"
#include "db/AppDatabase.h"
#include "platform/Feedback.h"
#include "platform/Preferences.h"
#include "state/AppNoticesNotifier.h"
#include "state/CurrentUserNotifier.h"
#include "state/LastSyncNotifier.h"
#include "state/SessionRestore.h"
#include "state/ShopSettingsNotifier.h"
#include "state/ShopSettingsStore.h"
#include "state/WorkspaceNotifier.h"
#include "stores/UserDao.h"

#include <stdexcept>

namespace sovaliko::state {

CloudDevice::CloudDevice(const platform::Platform& platform, Options options, QObject* parent)
    : QObject(parent), _platform(platform), _options(std::move(options)) {
    // Each of the three is dereferenced below or in start(), so a missing one stops construction
    // with invalid_argument.
    if (!platform.secureStorage || !platform.preferences || !platform.directories)
        throw std::invalid_argument("the platform lacks secure storage, preferences or directories");
    QString path = _options.databasePath;
    if (path.isEmpty()) path = db::AppDatabase::defaultPath(*platform.directories);
    _database = std::make_shared<db::AppDatabase>(db::AppDatabase::Options{path, platform.secureStorage});
    _backend = std::make_unique<cloud::BackendClient>(
        _options.backend, std::make_shared<cloud::SecureSessionStorage>(platform.secureStorage));
    // The guard callback captures the feedback handle by value and does nothing when it is empty.
    auto feedback = platform.feedback;
    _api = std::make_unique<cloud::SaasApi>(*_backend,
                                            cloud::ApiGuard(
                                                [feedback] {
                                                    if (feedback) feedback->alertSound();
                                                },
                                                _options.guardLimit),
                                            _options.websiteUrl);
    // The last-sync notifier in start() reads its time from this clock.
    _clock = std::make_unique<cloud::TrustedClock>(platform.preferences, platform.monotonicClock);
    _users = std::make_unique<stores::UserDao>(*_database, core::SystemClock::instance());
}

// Defined here, where the forward-declared types are complete, so the unique_ptr members can be
// destroyed. Members are destroyed in reverse order, so the workspace notifier goes before the
// services it refers to.
CloudDevice::~CloudDevice() = default;

QCoro::Task<void> CloudDevice::start() {
    platform::Preferences& prefs = *_platform.preferences;
    // The backend is initialized before the session user is restored and the workspace link is
    // loaded.
    co_await _backend->initialize();
    const std::optional<db::AppUser> user = co_await restoreSessionUser(*_users, prefs);
    _currentUser = std::make_unique<CurrentUserNotifier>(_database->currentActor(), prefs, user);
    // A raw pointer is used because _clock lives as long as this object and its notifiers.
    cloud::TrustedClock* clock = _clock.get();
    _lastSync = std::make_unique<LastSyncNotifier>(prefs, [clock] { return clock->now(); },
                                                   LastSyncNotifier::loadLastSync(prefs));
    ShopSettingsStore store(prefs, *_platform.directories);
    _shopSettings = std::make_unique<ShopSettingsNotifier>(store, store.load());
    _notices = std::make_unique<AppNoticesNotifier>(prefs, AppNoticesNotifier::load(prefs));
    // Loading the link reads both the preferences and the secure storage.
    const std::optional<WorkspaceLink> link = co_await WorkspaceLink::load(prefs, *_platform.secureStorage);
    _workspace = std::make_unique<WorkspaceNotifier>(
        WorkspaceNotifier::Services{*_database, *_backend, *_api, prefs, *_platform.secureStorage, *_clock,
                                    *_currentUser, *_lastSync, *_shopSettings, *_notices, *_users,
                                    _platform.push.get()},
        link);
}

} // namespace sovaliko::state
